// A command that refuses what the user gave it (an address or a frame that is no hex, a
// script a file cannot keep) says why and ends. Whatever its run took on its way to the
// check is given back: the controls it switched off, the boxes it made read-only, the
// hourglass and the keys. The user then corrects the input the message has just named,
// where it stands, and clicks again; a box left read-only after the refusal of the
// address it holds could only be corrected after some other command or a Cancel.
//
// The refusals are found by clicking: every button that calls the board (each in the view
// it sends from) and every write set-up, on a fresh window whose entry boxes hold text
// that is not of their kind, all of them at once, then, for a click so refused, each box
// alone (the second check of a command, past a first that passes). A click that shows a
// message or beeps was refused; the window must then be as the user had it before the
// click, the keys back on the control pressed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <functional>
#include <string>
#include <vector>

#include "core/ui.hpp"
#include "keyboard.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"

namespace {

using apptest::describe;
using apptest::View;
using apptest::WindowCase;

// What no entry box takes as its kind: neither a hex digit nor a decimal one.
const QString kNotOfAnyKind = QStringLiteral("G");

// A button clicked in a view of the window.
struct Target {
    View view;
    std::function<QAbstractButton*(core::ToolWindow*)> button;
    std::string where;
    // What the user has done before the click, past the view (a file chosen, a text typed).
    std::function<void(apptest::Program&, core::ToolWindow*)> setUp;
};

bool takesTyping(const QWidget* c) {
    if (auto* line = qobject_cast<const QLineEdit*>(c)) return !line->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(c)) return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(c)) return !rich->isReadOnly();
    return false;
}

// A control the user could work with before the click: shown and on, and whether it took
// typing.
struct Usable {
    QPointer<QWidget> control;
    bool typing;
};

std::vector<Usable> usableControls(core::ToolWindow* w) {
    std::vector<Usable> usable;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isWindow() && c->isVisibleTo(w) && c->isEnabled())
            usable.push_back({c, takesTyping(c)});
    }
    return usable;
}

// The entry boxes the user can type into, by their window's own names.
std::vector<QLineEdit*> typingBoxes(core::ToolWindow* w) {
    std::vector<QLineEdit*> boxes;
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
        if (!box->objectName().isEmpty() && !box->objectName().startsWith(QLatin1String("qt_")) &&
            box->isVisibleTo(w) && box->isEnabled() && !box->isReadOnly())
            boxes.push_back(box);
    }
    return boxes;
}

// Where the keys go after a refusal, by what the refusal says: a judgement, one row for
// each kind of refusal the walk meets, so that a new kind fails the test until someone
// decides. Every kind met sends them back to the control pressed (the one with the keys at
// the click): the user stays where he acted, as if the click had not happened, and
// corrects the box the message names from there; the boxes stand next to their command,
// and a message that names no box (the address, the data, a file) leaves no better place.
struct KeysAfterRefusal {
    const char* says;  // the start of the message, or "(a beep)"
    const char* why;
};
const KeysAfterRefusal kKeysAfterRefusal[] = {
    {"Invalid Address: ", "the address row stands beside the command"},
    {"Invalid Data: ", "the data stand in the panel or row of the command"},
    {"Not sent: the box ", "the box named stands in the command's own row"},
    {"The box ", "the parameter boxes of the command's frame"},
    {"The script ", "a file, no box of the window"},
    {"(a beep)", "the frame bytes of the command shown"},
};

const KeysAfterRefusal* ruleFor(const QString& says) {
    for (const KeysAfterRefusal& rule : kKeysAfterRefusal) {
        if (says.startsWith(QLatin1String(rule.says))) return &rule;
    }
    return nullptr;
}

class RefusedStart : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Looks at the controls and the focus, not at the screen.
    testsupport::ScreenUnpainted unpainted;
    void SetUp() override {
        ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768)));
        // A message box's own loop runs what the refused command left queued.
        p.tc.ui.pumpAtMessages();
    }

    // Every button the walk clicks: the sending buttons in their views, and each write
    // set-up in the first view that shows it.
    std::vector<Target> targets() {
        std::vector<Target> all;
        for (const apptest::SendingButton& s : apptest::sendingButtons(p, GetParam())) {
            all.push_back({s.view,
                           [s](core::ToolWindow* w) { return apptest::buttonOf(w, s); },
                           s.where(),
                           {}});
        }
        core::ToolWindow* first =
            apptest::freshWindow(p, GetParam(), {QString(), [](core::ToolWindow*) {}});
        if (!first) return all;
        const std::vector<View> views = apptest::viewsOf(first);
        apptest::closeEveryWindow(p);
        const QString marker = QStringLiteral(", set-up ");
        for (const View& v : views) {
            const qsizetype at = v.name.indexOf(marker);
            if (at < 0) continue;
            const QString shownIn = v.name.left(at);
            const QString setUp = v.name.mid(at + marker.size());
            for (const View& page : views) {
                if (page.name != shownIn) continue;
                all.push_back(
                    {page,
                     [setUp](core::ToolWindow* w) { return w->findChild<QAbstractButton*>(setUp); },
                     page.name.toStdString() + ", " + setUp.toStdString(),
                     {}});
            }
        }
        for (Target& t : extraTargets()) all.push_back(std::move(t));
        return all;
    }

    // The refusals that no entry box brings: the script's files.
    std::vector<Target> extraTargets() {
        if (GetParam().kind != core::WindowKind::Script) return {};
        const View asOpened{QString(), [](core::ToolWindow*) {}};
        const auto named = [](const char* name) {
            return [name](core::ToolWindow* w) {
                return w->findChild<QAbstractButton*>(QLatin1String(name));
            };
        };
        const QString missing = p.tc.path(QStringLiteral("no-such-script.txt"));
        const QString saved = p.tc.path(QStringLiteral("saved-script.txt"));
        return {
            {asOpened, named("cmdScriptLoad"), "Load, a file that cannot be read",
             [missing](apptest::Program& p, core::ToolWindow*) {
                 p.tc.ui.expectOpenDialog(core::FileDialogResult{missing, {}});
             }},
            {asOpened, named("cmdScriptSave"), "Save, a character no single-byte file keeps",
             [saved](apptest::Program& p, core::ToolWindow* w) {
                 w->findChild<QPlainTextEdit*>(QStringLiteral("rtfScriptLoadFileEdit"))
                     ->setPlainText(QStringLiteral("TQ73RNDLL_SENDRECV,0600 \u4E2D"));
                 p.tc.ui.expectSaveDialog(core::FileDialogResult{saved, {}});
             }},
        };
    }

    // Which entry boxes hold text not of their kind when the button is clicked.
    struct NotOfTheirKind {
        bool all = false;
        QString only;  // a box's path, when not all
    };
    struct Clicked {
        bool refused = false;
        std::vector<QString> boxes;  // the paths of the boxes the user could type into
    };

    // Clicks the button of `t` on a fresh window, the boxes `bad` says holding text not of
    // their kind; when the click was refused, the window must be as before it.
    Clicked click(const Target& t, const NotOfTheirKind& bad) {
        Clicked clicked;
        core::ToolWindow* w = apptest::freshWindow(p, GetParam(), t.view);
        if (!w) return clicked;
        QAbstractButton* b = t.button(w);
        EXPECT_TRUE(b && apptest::clickable(w, b)) << "the button is not there to click";
        if (!b || !apptest::clickable(w, b)) {
            apptest::closeEveryWindow(p);
            return clicked;
        }
        for (QLineEdit* box : typingBoxes(w)) {
            const QString path = apptest::pathOf(w, box);
            clicked.boxes.push_back(path);
            if (bad.all || path == bad.only) box->setText(kNotOfAnyKind);
        }
        if (t.setUp) t.setUp(p, w);
        // Pressed as a user presses it, where he sees it, which gives it the keys.
        if (b->focusPolicy() & Qt::ClickFocus) b->setFocus(Qt::MouseFocusReason);
        w->showInFrame(b);
        QPointer<QWidget> hadKeys = QApplication::focusWidget();
        const QPoint scrolled = w->frameScroll();
        const std::vector<Usable> before = usableControls(w);
        const std::size_t messages = p.tc.ui.messages().size();
        const int beeps = p.tc.ui.beeps();
        apptest::clickWatched(p, w, b);
        QCoreApplication::processEvents();
        clicked.refused = p.tc.ui.messages().size() > messages || p.tc.ui.beeps() > beeps;
        if (clicked.refused && !w->isClosing()) {
            const QString says = p.tc.ui.messages().size() > messages
                                     ? p.tc.ui.messages().back().text
                                     : QStringLiteral("(a beep)");
            expectAsBefore(w, before, {hadKeys, scrolled, says});
        }
        apptest::closeEveryWindow(p);
        return clicked;
    }

    // Where the user stood at the click: the control with the keys (the one he pressed),
    // how far the window was scrolled in its frame, and what the refusal said.
    struct AtTheClick {
        QPointer<QWidget> keys;
        QPoint scrolled;
        QString says;
    };

    // The rule: every control that was shown and on is so again, every box that took
    // typing takes it again, the pointer is the normal one, the frame has not moved, and
    // the keys are where the table says for what the refusal said.
    void expectAsBefore(core::ToolWindow* w, const std::vector<Usable>& before,
                        const AtTheClick& at) {
        ++judged;
        for (const Usable& u : before) {
            if (!u.control) continue;
            QWidget* c = u.control;
            EXPECT_TRUE(c->isVisibleTo(w)) << describe(c) << " is hidden after the refusal";
            EXPECT_TRUE(c->isEnabled()) << describe(c) << " is off after the refusal";
            if (u.typing) {
                EXPECT_TRUE(takesTyping(c)) << describe(c) << " takes no typing after the refusal";
            }
        }
        EXPECT_FALSE(p.tc.ui.isBusy()) << "the hourglass stays after the refusal";
        EXPECT_EQ(w->frameScroll(), at.scrolled) << "the frame moved at the refusal";
        const KeysAfterRefusal* rule = ruleFor(at.says);
        if (!rule) {
            ADD_FAILURE() << "no row says where the keys go after \"" << at.says.toStdString()
                          << "\"";
            return;
        }
        QWidget* f = QApplication::focusWidget();
        EXPECT_EQ(f, at.keys.data())
            << "after \"" << at.says.toStdString() << "\" the keys are on " << describe(f)
            << ", not on " << describe(at.keys) << ", the control pressed (" << rule->why << ")";
    }

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
    int judged = 0;
};

// The fewest refused clicks of a window of each kind (the fewest of its products), so
// that the walk is seen to meet its checks: the address and data checks of the tag
// windows, their boxes of hex, the console's frame bytes, the tag detector's parameters,
// the script's files. The board tools refuse a raw command in their log, without a word
// or a sound, and take nothing for it; the auto-detection has no box to refuse.
int leastRefusals(const WindowCase& c) {
    using K = core::WindowKind;
    switch (c.kind) {
        case K::Iso15693:
            return 50;
        case K::Console:
            return 30;
        case K::Iso14443A:
        case K::Iso14443B:
        case K::TagDetection:
            return 12;
        case K::Iso18092:
        case K::Script:
            return 2;
        default:
            return 0;
    }
}

TEST_P(RefusedStart, ARefusalAtTheStartOfARunGivesBackEverythingTheRunTook) {
    for (const Target& t : targets()) {
        SCOPED_TRACE(t.where);
        if (t.setUp) {
            // Its own input is what is refused.
            EXPECT_TRUE(click(t, {}).refused) << "not refused";
            continue;
        }
        const Clicked allBad = click(t, {true, {}});
        if (!allBad.refused) continue;
        for (const QString& box : allBad.boxes) {
            SCOPED_TRACE("only " + box.toStdString() + " not of its kind");
            click(t, {false, box});
        }
    }
    EXPECT_GE(judged, leastRefusals(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, RefusedStart, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
