// A keyboard user starts a run with Space, its loop switched on, and goes on with the
// keyboard while it runs. Whatever the run switched off, the focus stays in the running
// window, on a control that still works: STOP, or the box of the loop that is on. Tab goes
// round the window's working controls only and never brings another window forward (a
// Send there would go out between the run's exchanges), and Space on the control the run
// gave the focus to ends the run.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <string>
#include <vector>

#include "keyboard.hpp"
#include "loop_bound.hpp"
#include "run_pause.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"

namespace {

using apptest::describe;
using apptest::pressKey;
using apptest::SendingButton;
using apptest::WindowCase;

// The loops a run that holds its window goes round until the user ends them: the
// ISO15693 Inventory loop and AUTO LOOP (a count of 0 runs for ever), the tag detection's
// loop, the script's LOOP ON SCRIPT and the auto-detection's endless mode.
constexpr const char* kLoopSwitches[] = {"chkLoop", "chkUserLoop", "chkLoopOnScript",
                                         "optLoopAutoDetectionTool_1"};

void switchLoopsOn(core::ToolWindow* w) {
    for (const char* name : kLoopSwitches) {
        auto* b = w->findChild<QAbstractButton*>(QLatin1String(name));
        if (b && b->isVisibleTo(w) && b->isEnabled() && !b->isChecked()) b->click();
    }
}

class KeyboardDuringRun : public ::testing::TestWithParam<WindowCase> {
  protected:
    void SetUp() override {
        sending = apptest::sendingButtons(p, GetParam());
        ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768)));
    }

    apptest::Program p;
    std::vector<SendingButton> sending;
    shell::MainWindow main{*p.tc.ctx};
};

TEST_P(KeyboardDuringRun, TheFocusStaysOnTheRunsWorkingControlsAndSpaceThereEndsIt) {
    int held = 0;
    for (const SendingButton& s : sending) {
        SCOPED_TRACE(s.where());
        // The window the user came from stays open behind the running one.
        if (GetParam().kind != core::WindowKind::Console)
            p.tc.ctx->windows().show(core::WindowKind::Console);
        core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
        ASSERT_NE(w, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(w->outerFrame());
        ASSERT_NE(frame, nullptr);
        main.area()->setActiveSubWindow(frame);
        switchLoopsOn(w);
        QAbstractButton* b = apptest::buttonOf(w, s);
        ASSERT_NE(b, nullptr);
        b->setFocus(Qt::TabFocusReason);

        // A loop that no key can end goes on until the bound ends it, and fails the test.
        testsupport::LoopBound bound(w, testsupport::LoopBound::kPumpLimit);
        apptest::atFirstPause(
            w, [] { pressKey(Qt::Key_Space); },
            [&] {
                ++held;
                QWidget* start = QApplication::focusWidget();
                const bool onControl = start && start != w;
                EXPECT_TRUE(start == w || (onControl && apptest::isInput(start, w)))
                    << "the run left the focus on " << describe(start);
                // Once round the window with Tab, back where the run put the focus.
                const std::size_t inputs = apptest::inputsOf(w).size();
                for (std::size_t i = 0; i <= inputs; ++i) {
                    pressKey(Qt::Key_Tab);
                    QWidget* f = QApplication::focusWidget();
                    EXPECT_EQ(main.area()->activeSubWindow(), frame)
                        << "Tab brought " << describe(main.area()->activeSubWindow()) << " forward";
                    EXPECT_EQ(QApplication::activeWindow(), &main) << "Tab left the program";
                    if (!f || !apptest::isInput(f, w)) {
                        ADD_FAILURE() << "Tab went to " << describe(f);
                        return;
                    }
                    if (f == start) break;
                }
                if (!onControl) return;
                EXPECT_EQ(QApplication::focusWidget(), start) << "a round of Tab did not come back";
                pressKey(Qt::Key_Space);
            });
        EXPECT_FALSE(bound.tripped()) << "no key ended the run";
        apptest::closeEveryWindow(p);
    }
    // The windows whose runs hold their controls while they loop or read a range; the
    // plain ISO14443-B product has no memory to read.
    const core::WindowKind kind = GetParam().kind;
    if (kind != core::WindowKind::Console && kind != core::WindowKind::BoardTools &&
        kind != core::WindowKind::Iso18092 && kind != core::WindowKind::ScriptHelp &&
        kind != core::WindowKind::About && GetParam().product != QLatin1String("ISO14443-B")) {
        EXPECT_GT(held, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, KeyboardDuringRun,
                         ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
