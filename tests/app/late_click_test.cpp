// A click that reaches a window after it began to close, or while the program quits, does
// nothing: no call to the board, no line in the log, no box changed. Such a click is real:
// closing a window while one of its runs lets events run only hides it, and a click queued
// behind the close (or behind the main window's close) is delivered by that run's next
// pass of events. A handler that went on past its run's refusal would send its frame
// for a window the user has closed, or to a board the program is letting go of.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

#include "core/command_controls.hpp"
#include "core/run_guard.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"

namespace {

using apptest::SendingButton;
using apptest::WindowCase;

enum class Late { WindowClosing, ProgramQuitting };

// The fewest buttons found sending in a window of each kind (the fewest of its products).
std::size_t leastSendingButtons(core::WindowKind kind) {
    using K = core::WindowKind;
    switch (kind) {
        case K::Console:
            return 18;
        case K::BoardTools:
            return 14;
        case K::Iso15693:
            return 18;
        case K::Iso14443A:
        case K::Iso14443B:
            return 4;
        case K::Iso18092:
        case K::TagDetection:
            return 2;
        case K::AutoDetect:
            return 5;
        case K::Script:
            return 1;
        default:
            return 0;  // the help, the notes and the About box call no board
    }
}

// Every label and every box the user cannot type into shows a text no handler writes, so
// that a handler's write shows even where it would write what the box already held (an
// empty count, say). The boxes the user types into keep what he typed: a handler that
// reads them must find them as the user left them.
void markDisplays(core::ToolWindow* w) {
    const QString mark = QStringLiteral("(before the late click)");
    for (QLabel* l : w->findChildren<QLabel*>()) l->setText(mark);
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        if (e->isReadOnly()) e->setText(mark);
    }
}

// How the window stands when the late click comes: as the first click left it, or with
// its displays marked. Marked, a handler's write shows even where it writes what a box
// held; unmarked, a handler that reads a display (the board tools' gain setting) still
// finds there what it would send.
enum class Displays { AsLeft, Marked };

// Clicks `s` on a fresh window, then once more as the click arrives late: queued while a
// run of the window lets events run, then the window closed or the program told to quit,
// then delivered by that run's next pass of events. The first click leaves in the log and
// the boxes what a late one could add to or wipe.
void expectLateClickDoesNothing(apptest::Program& p, const SendingButton& s, Late late,
                                Displays displays) {
    core::ToolWindow* w = apptest::freshWindow(p, s.window, s.view);
    ASSERT_NE(w, nullptr);
    QAbstractButton* b = apptest::buttonOf(w, s);
    ASSERT_NE(b, nullptr);
    apptest::clickWatched(p, w, b);
    {
        // The run that keeps the window alive while it lets events run.
        core::RunScope pause(*w);
        ASSERT_TRUE(pause.started());
        QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
        if (late == Late::WindowClosing) {
            p.tc.ctx->windows().close(s.window.kind);
            ASSERT_TRUE(w->isClosing());
        } else {
            core::setShutdownFlags(p.tc.values());
            p.tc.ctx->setQuitting(true);
        }
        if (displays == Displays::Marked) markDisplays(w);
        const apptest::Boxes before = apptest::boxesOf(w);
        std::vector<std::string> calls;
        testsupport::LoopBound bound(w, apptest::kCallsPerClick, "calls");
        p.watched.before = [&](reader::ReaderFunction f, std::string_view request) {
            calls.push_back(std::string(reader::exportedName(f)) + " " + std::string(request));
            bound.pass();
        };
        const bool ends = pause.pumpEnds();
        p.watched.before = nullptr;
        EXPECT_TRUE(ends);
        EXPECT_EQ(calls, std::vector<std::string>{}) << "the click called the board";
        for (const std::string& changed : apptest::changedBoxes(before, apptest::boxesOf(w)))
            ADD_FAILURE() << "the click changed " << changed;
    }
    p.tc.ctx->setQuitting(false);
    p.tc.values().StopRequested = false;
    apptest::closeEveryWindow(p);
}

class LateClick : public ::testing::TestWithParam<WindowCase> {
  protected:
    // No test here looks at what the windows draw.
    testsupport::ScreenUnpainted unpainted;
};

TEST_P(LateClick, ASendingButtonDoesNothingOnceItsWindowClosesOrTheProgramQuits) {
    apptest::Program p;
    const std::vector<SendingButton> sending = apptest::sendingButtons(p, GetParam());
    EXPECT_GE(sending.size(), leastSendingButtons(GetParam().kind));
    for (const SendingButton& s : sending) {
        for (Late late : {Late::WindowClosing, Late::ProgramQuitting}) {
            for (Displays displays : {Displays::AsLeft, Displays::Marked}) {
                SCOPED_TRACE(
                    s.where() +
                    (late == Late::WindowClosing ? ", window closing" : ", program quitting") +
                    (displays == Displays::Marked ? ", displays marked" : ""));
                expectLateClickDoesNothing(p, s, late, displays);
            }
        }
    }
}

// The buttons that open a file dialog, by caption: each window's Save Log and the script's
// own two.
const char* const kDialogButtons[] = {"Save Log", "Load Script", "Save Script"};

// A late click on a button that opens a file dialog opens none: no dialog comes up for a
// window the user has closed, nor holds up the program's quit. The window's first sending
// button fills its log first, so that Save Log has something to save.
TEST_P(LateClick, AButtonThatOpensADialogOpensNoneOnceItsWindowClosesOrTheProgramQuits) {
    apptest::Program p;
    const std::vector<SendingButton> sending = apptest::sendingButtons(p, GetParam());
    if (sending.empty()) GTEST_SKIP() << "the window calls no board and keeps no log";
    const SendingButton& filler = sending.front();
    int checked = 0;
    for (const char* caption : kDialogButtons) {
        for (Late late : {Late::WindowClosing, Late::ProgramQuitting}) {
            SCOPED_TRACE(std::string(caption) +
                         (late == Late::WindowClosing ? ", window closing" : ", program quitting"));
            core::ToolWindow* w = apptest::freshWindow(p, filler.window, filler.view);
            ASSERT_NE(w, nullptr);
            QPushButton* b = nullptr;
            for (QPushButton* candidate : w->findChildren<QPushButton*>()) {
                if (candidate->text() == QLatin1String(caption)) b = candidate;
            }
            if (!b) {
                apptest::closeEveryWindow(p);
                continue;
            }
            if (QAbstractButton* f = apptest::buttonOf(w, filler)) apptest::clickWatched(p, w, f);
            const auto& dialogs = p.tc.ui.dialogRequests();
            const std::size_t before = dialogs.size();
            b->click();
            ASSERT_EQ(dialogs.size(), before + 1) << "an on-time click opens its dialog";
            {
                core::RunScope pause(*w);
                ASSERT_TRUE(pause.started());
                QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
                if (late == Late::WindowClosing) {
                    p.tc.ctx->windows().close(filler.window.kind);
                } else {
                    core::setShutdownFlags(p.tc.values());
                    p.tc.ctx->setQuitting(true);
                }
                EXPECT_TRUE(pause.pumpEnds());
                EXPECT_EQ(dialogs.size(), before + 1) << "the late click opened a dialog";
            }
            ++checked;
            p.tc.ctx->setQuitting(false);
            apptest::closeEveryWindow(p);
        }
    }
    EXPECT_GE(checked, 2) << "each window with a log has its Save Log";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, LateClick, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
