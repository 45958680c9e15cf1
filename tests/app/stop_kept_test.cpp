// A STOP clicked for a run is kept until that run has seen it, whatever runs in another
// window meanwhile: a run of a window that does not own the flag, nested in the first
// run's wait, must not clear it as it starts or ends, or the first run goes on after its
// STOP. The tag windows' command lists clear it as they switch (how their runs start with a
// clean flag), and the auto-detection's process takes it for its own loop as it starts;
// the tag detection and the script leave it alone.
//
// Held over every button of those windows that calls the board: with a STOP pending, the
// click leaves it pending.

#include <gtest/gtest.h>

#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"

namespace {

using apptest::SendingButton;
using apptest::WindowCase;

class StopKept : public ::testing::TestWithParam<WindowCase> {
  protected:
    testsupport::ScreenUnpainted unpainted;
};

TEST_P(StopKept, ARunOfAWindowThatDoesNotOwnTheFlagLeavesAPendingStop) {
    apptest::Program p;
    int clicked = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, GetParam())) {
        SCOPED_TRACE(s.where());
        core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
        ASSERT_NE(w, nullptr);
        QAbstractButton* b = apptest::buttonOf(w, s);
        ASSERT_NE(b, nullptr);
        p.tc.values().StopRequested = true;
        apptest::clickWatched(p, w, b);
        EXPECT_TRUE(p.tc.values().StopRequested) << "the pending STOP was cleared";
        ++clicked;
        apptest::closeEveryWindow(p);
    }
    EXPECT_GT(clicked, 0);
}

INSTANTIATE_TEST_SUITE_P(WindowsLeavingTheFlag, StopKept,
                         ::testing::Values(WindowCase{core::WindowKind::TagDetection, {}},
                                           WindowCase{core::WindowKind::Script, {}}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
