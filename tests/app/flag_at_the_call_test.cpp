// An ISO14443-A frame goes out with its transmission flag as its last byte, and the flag
// box (with its bits) shows that flag while the frame is on its way: the user reads there
// how the frame is being sent. Looked at from inside
// every call of every sending button's click, so each step of a run that sends several
// frames (REQA, ANTICOL, SELECT of the anticollision process) is held to it.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"

namespace {

using apptest::SendingButton;
using apptest::WindowCase;

std::vector<WindowCase> iso14443aWindows() {
    std::vector<WindowCase> cases;
    const std::vector<WindowCase> all = apptest::builtWindows();
    std::copy_if(all.begin(), all.end(), std::back_inserter(cases),
                 [](const WindowCase& c) { return c.kind == core::WindowKind::Iso14443A; });
    return cases;
}

class FlagAtTheCall : public ::testing::TestWithParam<WindowCase> {
  protected:
    // No test here looks at what the windows draw.
    testsupport::ScreenUnpainted unpainted;
};

TEST_P(FlagAtTheCall, TheFlagBoxShowsTheLastByteOfEachFrameWhileItIsSent) {
    apptest::Program p;
    int checked = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, GetParam())) {
        // "Send any frame" sends the frame as the user typed it, flag byte included.
        if (s.name == QLatin1String("cmd_ISO14443A_SendFrame")) continue;
        SCOPED_TRACE(s.where());
        core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
        ASSERT_NE(w, nullptr);
        auto* flag = w->findChild<QLineEdit*>(QStringLiteral("txt_ISO14443A_transFlag"));
        ASSERT_NE(flag, nullptr);
        QAbstractButton* b = apptest::buttonOf(w, s);
        ASSERT_NE(b, nullptr);
        p.watched.before = [&](reader::ReaderFunction f, std::string_view request) {
            if (f != reader::ReaderFunction::SendReceive || request.size() < 2) return;
            EXPECT_EQ(
                flag->text().toUpper().toStdString(),
                QString::fromLatin1(request.substr(request.size() - 2)).toUpper().toStdString())
                << "while " << request << " was sent";
            ++checked;
        };
        b->click();
        p.watched.before = nullptr;
        apptest::closeEveryWindow(p);
    }
    // REQA, WUPA, HALT and the process's steps; the TOPAZ commands of the TOPAZ product.
    EXPECT_GE(checked, 5);
}

INSTANTIATE_TEST_SUITE_P(Iso14443aWindows, FlagAtTheCall, ::testing::ValuesIn(iso14443aWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
