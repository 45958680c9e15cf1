// The hourglass pointer tells the user that a tag window is busy with a tag's memory: it
// shows over the program at every exchange of the ISO15693 window's counted-loop commands
// and of the Read and Write of the ISO14443-A and ISO14443-B windows, and at no exchange
// of any other button (the probes, loops and single commands keep the normal pointer).

#include <gtest/gtest.h>

#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"

namespace {

using apptest::SendingButton;
using apptest::WindowCase;

struct Busy {
    core::WindowKind kind;
    const char* button;
};
const Busy kHourglass[] = {
    {core::WindowKind::Iso15693, "cmdStayQuiet"},
    {core::WindowKind::Iso15693, "cmdResetToReady"},
    {core::WindowKind::Iso15693, "cmdSelect"},
    {core::WindowKind::Iso15693, "cmdReadUser"},
    {core::WindowKind::Iso15693, "cmdFastReadSingleBlock"},
    {core::WindowKind::Iso15693, "cmdReadMultipleBlock"},
    {core::WindowKind::Iso15693, "cmdFastReadMultipleBlock"},
    {core::WindowKind::Iso15693, "cmdLockBlock"},
    {core::WindowKind::Iso15693, "cmdGetMultipleBlockSecurityStatus"},
    {core::WindowKind::Iso15693, "cmdLockAFI"},
    {core::WindowKind::Iso15693, "cmdLockDSFID"},
    {core::WindowKind::Iso15693, "cmdLockKill"},
    {core::WindowKind::Iso15693, "cmdWriteUser"},
    {core::WindowKind::Iso14443A, "cmd_ISO14443A_Read"},
    {core::WindowKind::Iso14443A, "cmdWriteUser"},
    {core::WindowKind::Iso14443B, "cmd_ISO14443B_Read"},
    {core::WindowKind::Iso14443B, "cmdWriteUser"},
};

// The fewest buttons of a window of each kind that show the hourglass, so that the walk
// is seen to meet them.
int leastBusyButtons(const WindowCase& c) {
    switch (c.kind) {
        case core::WindowKind::Iso15693:
            return 10;
        case core::WindowKind::Iso14443A:
            return 2;
        case core::WindowKind::Iso14443B:
            // The generic card's layout has no memory view.
            return c.product == QLatin1String("ISO14443-B") ? 0 : 2;
        default:
            return 0;
    }
}

class Hourglass : public ::testing::TestWithParam<WindowCase> {
  protected:
    // No test here looks at what the windows draw.
    testsupport::ScreenUnpainted unpainted;
};

TEST_P(Hourglass, ShowsAtEveryExchangeOfATagMemoryCommandAndOfNoOtherButton) {
    const WindowCase& c = GetParam();
    apptest::Program p;
    int busyButtons = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, c)) {
        SCOPED_TRACE(s.where());
        const bool busy = apptest::namesButton(kHourglass, c.kind, s.name);
        busyButtons += busy ? 1 : 0;
        for (std::size_t i = 0; i < s.normal.calls.size(); ++i) {
            const apptest::Click::Call& call = s.normal.calls[i];
            // A fast read puts the link back to its normal setting once the read is over.
            const bool backToNormal = i + 1 == s.normal.calls.size() &&
                                      call.function == reader::ReaderFunction::Select &&
                                      call.request == "010D";
            EXPECT_EQ(call.hourglass, busy && !backToNormal)
                << "call " << i << ": " << reader::exportedName(call.function) << " "
                << call.request;
        }
        EXPECT_FALSE(s.normal.hourglassAfter) << "the hourglass stays after the click";
    }
    EXPECT_GE(busyButtons, leastBusyButtons(c));
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, Hourglass, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
