// A screen reader reviews a view without moving the keys through it, so every input the
// view shows must carry, as soon as the events after a change have run, the name the same
// view gives it however the user came there: a caption that hid, a panel that closed, a
// choice taken back leave no name behind that only the view before had. Every change the
// walk of every view makes is held to that two ways:
// - each time a view comes again (the same controls showing, with the same captions,
//   places and choices), its inputs have the names they had the first time it came: A,
//   then B, then back to A gives A's names, and B then A gives what C then A gave;
// - after each change, a naming of the whole view afresh changes no name;
// - in each view, each caption that stands for an input hidden on its own and shown again:
//   hidden, the inputs have the names a naming of the whole view gives them afresh; shown
//   again, the names the view had;
// - in each view, each caption that stands for an input (a label, a frame's title, a button
//   that names a box) given another text and then its own again, told to assistive technology
//   as the caption tells it: the same both ways. A window renames a caption without showing
//   or hiding anything, as a list's frame titled with what a command found.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/announcement_pace.hpp"
#include "core/input_names.hpp"
#include "every_view.hpp"
#include "keyboard.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "tab_stops.hpp"

namespace {

using apptest::WindowCase;

// What a view shows that its names may follow: each control in sight, where it stands, its
// caption, whether it is on, takes typing, is chosen. What a box holds is left out: a name
// never follows it.
QString viewKey(const core::ToolWindow* w) {
    QStringList lines;
    for (const QWidget* c : apptest::visibleControls(w)) {
        QString line = apptest::pathOf(w, c) + QLatin1Char(' ') +
                       QString::fromLatin1(c->metaObject()->className()) + QLatin1Char(' ');
        const QRect at(c->mapTo(w, QPoint(0, 0)), c->size());
        line +=
            QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
        if (!c->isEnabled()) line += QStringLiteral(" off");
        if (const auto* box = qobject_cast<const QLineEdit*>(c)) {
            if (box->isReadOnly()) line += QStringLiteral(" read-only");
        } else if (const auto* list = qobject_cast<const QComboBox*>(c)) {
            line += QStringLiteral(" at %1").arg(list->currentIndex());
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(c)) {
            line += QStringLiteral(" at %1").arg(tabs->currentIndex());
        } else {
            const auto* button = qobject_cast<const QAbstractButton*>(c);
            if (button && button->isChecked()) line += QStringLiteral(" chosen");
            if (button || qobject_cast<const QLabel*>(c) || qobject_cast<const QGroupBox*>(c))
                line += QStringLiteral(" \"") + apptest::ownText(c) + QLatin1Char('"');
        }
        lines << line;
    }
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

// The name a screen reader announces for each input the view shows, on or off.
std::map<QString, QString> namesOf(const core::ToolWindow* w) {
    std::map<QString, QString> names;
    for (const QWidget* c : w->findChildren<QWidget*>()) {
        if (!apptest::isInputControl(c, w)) continue;
        QString& name = names[apptest::pathOf(w, c)];
        // Two unnamed controls of one frame share a path: both names are kept.
        name += (name.isEmpty() ? QString() : QStringLiteral(" | ")) + apptest::announcedName(c);
    }
    return names;
}

// Each input whose name differs between `now` and `expected`, as lines for a failure.
std::string differences(const std::map<QString, QString>& now,
                        const std::map<QString, QString>& expected) {
    std::string lines;
    for (const auto& [path, name] : now) {
        const auto was = expected.find(path);
        if (was == expected.end() || was->second == name) continue;
        lines += "\n  " + path.toStdString() + " \"" + name.toStdString() + "\", not \"" +
                 was->second.toStdString() + "\"";
    }
    return lines;
}

// The controls of the view that stand for an input it shows, other than the input itself; only
// the labels when `labelsOnly`.
std::vector<QWidget*> captionsOf(core::ToolWindow* w, bool labelsOnly) {
    std::vector<QWidget*> captions;
    for (const QWidget* c : w->findChildren<QWidget*>()) {
        if (!apptest::isInputControl(c, w)) continue;
        auto* caption = const_cast<QWidget*>(core::captionFor(c));
        if (!caption || caption == c || (labelsOnly && !qobject_cast<QLabel*>(caption))) continue;
        if (std::find(captions.begin(), captions.end(), caption) == captions.end())
            captions.push_back(caption);
    }
    return captions;
}

// Hides each caption of the view on its own and shows it again, the events run after each:
// the names follow both ways.
void hideEachCaption(core::ToolWindow* w, const std::map<QString, QString>& names) {
    for (QWidget* caption : captionsOf(w, true)) {
        caption->hide();
        QCoreApplication::processEvents();
        const std::map<QString, QString> hidden = namesOf(w);
        core::nameEveryInput(w);
        EXPECT_EQ(differences(hidden, namesOf(w)), "")
            << caption->objectName().toStdString() << " hidden left names behind";
        caption->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(differences(namesOf(w), names), "")
            << caption->objectName().toStdString() << " shown again left names behind";
    }
}

// Gives `caption` the text `text` as a window does, tells assistive technology as the caption
// does, and lets the events run; returns the text it had.
QString retitle(QWidget* caption, const QString& text) {
    QString was;
    if (auto* label = qobject_cast<QLabel*>(caption)) {
        was = label->text();
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(caption)) {
        was = button->text();
        button->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(caption)) {
        was = frame->title();
        frame->setTitle(text);
    }
    QAccessibleEvent renamed(caption, QAccessible::NameChanged);
    core::announce(&renamed);
    QCoreApplication::processEvents();
    return was;
}

// Renames each caption of the view and gives it its own text again: renamed, the inputs have
// the names a naming of the whole view gives them afresh; named as before, the names the view
// had.
void renameEachCaption(core::ToolWindow* w, const std::map<QString, QString>& names) {
    for (QWidget* caption : captionsOf(w, false)) {
        const QString was =
            retitle(caption, QStringLiteral("Renamed ") + core::captionText(caption));
        const std::map<QString, QString> renamed = namesOf(w);
        core::nameEveryInput(w);
        EXPECT_EQ(differences(renamed, namesOf(w)), "")
            << caption->objectName().toStdString() << " renamed left names behind";
        retitle(caption, was);
        EXPECT_EQ(differences(namesOf(w), names), "")
            << caption->objectName().toStdString() << " named as before left names behind";
    }
}

struct FirstCame {
    QString after;  // the change it first came after
    std::map<QString, QString> names;
};

class NamesAfterChange : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Reads no pixel of the screen.
    testsupport::ScreenUnpainted unpainted;
    apptest::Program p;
};

TEST_P(NamesAfterChange, AfterEveryChangeEachInputHasTheNameItsViewGives) {
    for (const apptest::Board& board : apptest::kBoards) {
        SCOPED_TRACE("library revision " + std::to_string(board.dllRevision));
        apptest::useBoard(p, board);
        core::ToolWindow* w = p.open(GetParam());
        ASSERT_NE(w, nullptr);
        std::map<QString, FirstCame> views;
        // A write set-up names the page-write panel's rows by what it types there, and two
        // set-ups may show the panel alike: the panel of each set-up is a view of its own.
        QString setUp;
        const auto look = [&](const QString& change) {
            QCoreApplication::processEvents();
            for (const char* button : apptest::kPanelSetUps) {
                if (change == QStringLiteral("clicked ") + QLatin1String(button)) setUp = change;
            }
            const auto* panel = w->findChild<QWidget*>(QStringLiteral("fraPageWrite"));
            const QString key =
                viewKey(w) +
                (panel && panel->isVisibleTo(w) ? QLatin1Char('\n') + setUp : QString());
            const std::map<QString, QString> names = namesOf(w);
            core::nameEveryInput(w);
            EXPECT_EQ(differences(names, namesOf(w)), "")
                << "after " << change.toStdString() << ", named afresh";
            const auto [first, isNew] = views.try_emplace(key, FirstCame{change, names});
            if (isNew) {
                hideEachCaption(w, names);
                renameEachCaption(w, names);
                return;
            }
            EXPECT_EQ(differences(names, first->second.names), "")
                << "after " << change.toStdString() << ", of the view that came first after "
                << first->second.after.toStdString();
        };
        look(QStringLiteral("the window opened"));
        {
            apptest::ChangeWatch watch(look);
            apptest::forEveryView(
                w, [](const QString&) {}, apptest::forEveryActionView);
        }
        apptest::closeEveryWindow(p);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, NamesAfterChange,
                         ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
