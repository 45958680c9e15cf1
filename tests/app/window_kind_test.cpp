// Each window tells the kind it was opened as. The registry forgets a closed window by the
// kind the window tells, and the main window frames it by that kind: the start-up
// detection gets a frame without a caption or close button, since closing it during the
// detection would leave every menu off for good. A window constructed with another kind's
// name would be framed, closed and found again as that other kind.

#include <gtest/gtest.h>

#include <QMdiSubWindow>

#include "sending_buttons.hpp"
#include "shell/main_window.hpp"

namespace {

using apptest::WindowCase;

std::string kindName(core::WindowKind kind) { return apptest::caseName({kind, {}}); }

// The program as it starts: the main window, whose load opens the start-up detection.
struct StartedProgram : apptest::Program {
    StartedProgram() { main.load(); }
    shell::MainWindow main{*tc.ctx};
};

TEST(WindowKind, TheWindowShownForAKindTellsThatKind) {
    StartedProgram p;
    core::ToolWindow* detection = p.tc.ctx->windows().find(core::WindowKind::StartupDetection);
    ASSERT_NE(detection, nullptr);
    EXPECT_EQ(kindName(detection->kind()), "StartupDetection");
    p.close(core::WindowKind::StartupDetection);

    const int checked = p.forEveryWindow([](const WindowCase& c, core::ToolWindow* w) {
        EXPECT_EQ(kindName(w->kind()), kindName(c.kind));
    });
    EXPECT_GT(checked, 0);
}

TEST(WindowKind, TheStartUpDetectionsFrameHasNoCloseButton) {
    StartedProgram p;
    core::ToolWindow* detection = p.tc.ctx->windows().find(core::WindowKind::StartupDetection);
    ASSERT_NE(detection, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(detection->outerFrame());
    ASSERT_NE(frame, nullptr) << "the detection is not framed in the main window";
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    // Its menu offers Close too.
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
}

}  // namespace
