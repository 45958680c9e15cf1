// Switching to another program, or opening a menu, is not leaving a box: a byte half typed
// stays as typed, no rule rewrites it or the boxes beside it, and no message about it comes
// up over the program the user went to. Nor is a click where no control takes the focus (a
// control that is off, the window between its controls): the keys stay in the box with the
// half byte as typed. The rule runs when he really leaves the box.
//
// What the rule then makes of the box's text is the box's own: the windows give each hex
// box its kind, a byte left empty stays empty in one box and becomes "00" in the next, a
// count becomes "0", data gets its last half byte, a mask length past its longest mask
// becomes "00", an address past the memory shows red. So what every hex box the user can
// type into shows once he has left it with Tab, emptied, with one digit and with two where
// a byte takes them, is held against a reviewed file per window in tests/app/leave_rules/:
// under the first view that shows the box on (headed "== view"), a line with its Tab-order
// name and, for each text typed, what the box shows after it ("red" where it shows it red,
// and any message that came up). A window without such a box has no file; a line that only
// one of the walk's boards shows ends in "<- library N only". TQ_WRITE_LEAVE_RULES=1 writes
// the files from what the boxes show instead of comparing; a file so written is read against
// what each box is for before it is committed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "every_view.hpp"
#include "keyboard.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "tab_stops.hpp"
#include "view_files.hpp"
#include "widgets/hex_entry_box.hpp"

namespace {

// The text of every one-line box of the window, by its place.
std::map<QString, QString> boxTexts(const core::ToolWindow* w) {
    std::map<QString, QString> texts;
    for (const QLineEdit* box : w->findChildren<QLineEdit*>())
        texts[apptest::pathOf(w, box)] = box->text();
    return texts;
}

// Where a click in the view takes no focus: on a control that is off, else on the window
// between its controls.
std::pair<QWidget*, QPoint> spotTakingNoFocus(core::ToolWindow* w) {
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isEnabled() && apptest::isInputControl(c, w) && c->isVisible())
            return {c, c->rect().center()};
    }
    for (int y = 4; y < w->height(); y += 8) {
        if (!w->childAt(4, y)) return {w, QPoint(4, y)};
    }
    return {nullptr, QPoint()};
}

TEST(LeaveRule, AnotherProgramAMenuOrAClickThatTakesNoFocusIsNotLeavingABox) {
    apptest::Program program;
    shell::MainWindow main{*program.tc.ctx};
    ASSERT_TRUE(apptest::showActive(main, QSize(1600, 1000)));
    const testsupport::ScriptedUi& ui = program.tc.ui;
    int clicksOnAControlOff = 0;
    std::set<std::pair<std::string, QString>> tried;
    int typedInto = 0;
    apptest::forEveryViewOfEveryWindow(
        program,
        [&](const apptest::WindowCase& c, core::ToolWindow* w, const QString&) {
            for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
                if (!box->isVisibleTo(w) || !box->isEnabled() || box->isReadOnly() ||
                    !tried.emplace(apptest::caseName(c), apptest::pathOf(w, box)).second)
                    continue;
                SCOPED_TRACE(box->objectName().toStdString());
                const QString was = box->text();
                // One digit where a byte takes two: what each box's leave rule completes,
                // pads or refuses.
                box->setFocus(Qt::MouseFocusReason);
                box->selectAll();
                QTest::keyClick(box, Qt::Key_1);
                if (box->text() == was) continue;
                ++typedInto;
                const std::map<QString, QString> typed = boxTexts(w);
                const std::size_t messages = ui.messages().size();
                for (const Qt::FocusReason reason :
                     {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
                    SCOPED_TRACE(reason == Qt::PopupFocusReason ? "a menu" : "another program");
                    QFocusEvent away(QEvent::FocusOut, reason);
                    QCoreApplication::sendEvent(box, &away);
                    QCoreApplication::processEvents();
                    EXPECT_EQ(ui.messages().size(), messages) << "a message came up";
                    EXPECT_TRUE(boxTexts(w) == typed)
                        << "\"" << box->displayText().toStdString() << "\" was rewritten";
                }
                const auto [spot, at] = spotTakingNoFocus(w);
                if (spot) {
                    SCOPED_TRACE("a click on " + apptest::describe(spot));
                    clicksOnAControlOff += spot != w;
                    QTest::mouseClick(spot, Qt::LeftButton, {}, at);
                    QCoreApplication::processEvents();
                    EXPECT_EQ(QApplication::focusWidget(), box)
                        << "the keys went to " << apptest::describe(QApplication::focusWidget());
                    EXPECT_EQ(ui.messages().size(), messages) << "a message came up";
                    EXPECT_TRUE(boxTexts(w) == typed)
                        << "\"" << box->displayText().toStdString() << "\" was rewritten";
                }
                box->setText(was);
            }
        },
        [](core::ToolWindow* w, const std::function<void(const QString&)>& show) {
            apptest::forEveryActionView(w, show);
        });
    // The entry boxes of every window, the page-write panel's fill box and rows among them.
    EXPECT_GT(typedInto, 150);
    // The boxes of the write panels, beside the address boxes the set-up switches off.
    EXPECT_GT(clicksOnAControlOff, 0);
}

// The texts typed into each box: none, one digit, and two where a byte takes them, past
// the longest mask a mask length takes and past the memory of most products.
const QString kTypedTexts[] = {QString(), QStringLiteral("1"), QStringLiteral("FF")};

// What the box shows once the user has typed `typed` over its text and left it with Tab.
QString leftWith(widgets::HexEntryBox* box, const QString& typed, testsupport::ScriptedUi& ui) {
    const std::size_t messages = ui.messages().size();
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
    apptest::pressKey(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), box) << "Tab did not leave the box";
    QString shown = apptest::quoted(box->displayText());
    if (box->showsRed()) shown += QStringLiteral(" red");
    for (std::size_t i = messages; i < ui.messages().size(); ++i)
        shown += QStringLiteral(" message ") + apptest::quoted(ui.messages()[i].text);
    return shown;
}

// The line of a box: its Tab-order name, then what it shows after each text typed. The
// box's text, and the tag a UID box names, are as before after it.
QString lineOf(core::ToolWindow* w, widgets::HexEntryBox* box) {
    SCOPED_TRACE(box->objectName().toStdString());
    auto& ui = dynamic_cast<testsupport::ScriptedUi&>(w->ctx().ui());
    ui.allowAnyMessage();
    const QString was = box->text();
    const QString tag = w->ctx().values.TransponderUID;
    QString outcomes;
    for (const QString& typed : kTypedTexts) {
        outcomes += (outcomes.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) +
                    apptest::quoted(typed) + QStringLiteral(" -> ") + leftWith(box, typed, ui);
    }
    box->setText(was);
    box->commit();
    w->ctx().values.TransponderUID = tag;
    // Named as a screen reader names it once it has had the focus (a box of a page shown
    // later is named as it takes it).
    return apptest::stopLine(box) + QLatin1Char(':') + outcomes;
}

// The lines of every hex box of a window the user can type into, each in the first view
// that shows it on. A box that shows off where a check box stands beside it in its frame
// is left with that check box ticked (the console's optional bytes); a box that shows in
// some view but on in none fails the walk, which would hold nothing of it.
class LeaveRuleWalk {
  public:
    void start() {
        left_.clear();
        shownOff_.clear();
    }

    void addView(const QString& window, core::ToolWindow* w, const QString& view,
                 apptest::Lines& out, bool throughTicks = true) {
        std::set<QString>& left = left_[window];
        apptest::Lines lines;
        for (auto* box : w->findChildren<widgets::HexEntryBox*>()) {
            if (!box->isVisibleTo(w) || box->isReadOnly()) continue;
            const QString path = apptest::pathOf(w, box);
            if (left.count(path)) continue;
            if (box->isEnabled()) {
                left.insert(path);
                lines.push_back(lineOf(w, box));
            } else {
                shownOff_[window].insert(path);
            }
        }
        if (!lines.empty()) {
            out.push_back(QStringLiteral("== ") + view);
            out.insert(out.end(), lines.begin(), lines.end());
        }
        if (!throughTicks) return;
        for (auto* tick : w->findChildren<QCheckBox*>()) {
            if (!tick->isVisibleTo(w) || !tick->isEnabled() || !holdsBoxOff(w, tick, left))
                continue;
            tick->click();
            addView(window, w, view + QStringLiteral(", ticked ") + tick->objectName(), out, false);
            tick->click();
        }
    }

    apptest::Lines end(const QString& window) {
        for (const QString& path : shownOff_[window]) {
            EXPECT_TRUE(left_[window].count(path))
                << path.toStdString() << " shows in " << window.toStdString()
                << " but is on in no view: nothing holds what leaving it does";
        }
        return {};
    }

  private:
    // The frame of `tick` holds a hex box that shows off and is not left yet.
    static bool holdsBoxOff(core::ToolWindow* w, const QCheckBox* tick,
                            const std::set<QString>& left) {
        for (auto* box : tick->parentWidget()->findChildren<widgets::HexEntryBox*>(
                 Qt::FindDirectChildrenOnly)) {
            if (box->isVisibleTo(w) && !box->isEnabled() && !box->isReadOnly() &&
                !left.count(apptest::pathOf(w, box)))
                return true;
        }
        return false;
    }

    // The boxes each window has shown on a board, left and shown off, by their place in it.
    std::map<QString, std::set<QString>> left_;
    std::map<QString, std::set<QString>> shownOff_;
};

const apptest::ReviewedFiles kLeaveRules{QStringLiteral(TQ_LEAVE_RULES_DIR),
                                         "TQ_WRITE_LEAVE_RULES"};

TEST(LeaveRule, EveryHexBoxLeftEmptyOrWithDigitsShowsWhatItsFileSays) {
    LeaveRuleWalk walk;
    apptest::holdEveryViewOfEveryWindow(
        kLeaveRules,
        {.start = [&walk] { walk.start(); },
         .addView = [&walk](const QString& window, core::ToolWindow* w, const QString& view,
                            apptest::Lines& out) { walk.addView(window, w, view, out); },
         .end = [&walk](const QString& window) { return walk.end(window); },
         .inMainWindow = true});
}

}  // namespace
