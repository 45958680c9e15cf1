// A control that is off draws as the style draws a control of its kind that is off, whatever
// was done with it before. A box colours its own text (its leave rule makes it red, or takes
// the red off); switched off in the colours of a box that is on, it looks as if it took the
// click that does nothing there, and the user types on into the control that still has the
// keys. So the focus goes through every input of each view before the view, the set-up or
// the run that may switch some of them off, and every input that is off is then looked at.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMetaEnum>
#include <QPalette>
#include <functional>
#include <string>
#include <vector>

#include "every_view.hpp"
#include "keyboard.hpp"
#include "loop_bound.hpp"
#include "run_pause.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"

namespace {

using apptest::describe;
using apptest::SendingButton;
using apptest::WindowCase;

std::string argb(const QColor& c) { return c.name(QColor::HexArgb).mid(1).toUpper().toStdString(); }

// The colours `c` draws with while it is off that are not the ones the style gives every
// control of its class that is off, as " Role AARRGGBB (the style's AARRGGBB)".
std::string ownColoursOff(const QWidget* c) {
    const QPalette style = QApplication::palette(c);
    const QMetaEnum names = QMetaEnum::fromType<QPalette::ColorRole>();
    std::string own;
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = static_cast<QPalette::ColorRole>(r);
        if (role == QPalette::NoRole) continue;
        const QColor drawn = c->palette().color(QPalette::Disabled, role);
        const QColor styles = style.color(QPalette::Disabled, role);
        if (drawn != styles) {
            own += std::string(" ") + names.valueToKey(r) + " " + argb(drawn) + " (the style's " +
                   argb(styles) + ")";
        }
    }
    return own;
}

// Whether the windows of `c` have a write set-up.
bool hasSetUps(const WindowCase& c) {
    return c.kind == core::WindowKind::Iso15693 || c.kind == core::WindowKind::Iso14443A ||
           (c.kind == core::WindowKind::Iso14443B && c.product != QLatin1String("ISO14443-B"));
}

class OffLook : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Looks at the focus and the controls, and reads pixels through grab() only.
    testsupport::ScreenUnpainted unpainted;
    void SetUp() override { ASSERT_TRUE(apptest::showActive(main, QSize(1600, 1000))); }

    // The focus through each input the window shows, as a user going through the view with
    // Tab takes it: each box it leaves runs its leave rule.
    static void focusThroughEveryInput(core::ToolWindow* w) {
        for (QWidget* input : apptest::inputsOf(w)) {
            // A leave rule may have switched it off or hidden it.
            if (apptest::isInput(input, w)) input->setFocus(Qt::TabFocusReason);
        }
        QCoreApplication::processEvents();
    }

    // Every input that `w` shows off draws as the style draws its kind off.
    void expectOffLooksOff(core::ToolWindow* w, const std::string& where) {
        for (const QWidget* c : w->findChildren<QWidget*>()) {
            if (c->isEnabled() || !apptest::isInputControl(c, w)) continue;
            ++off;
            const std::string own = ownColoursOff(c);
            EXPECT_TRUE(own.empty())
                << where << ": " << describe(c) << " is off and draws with" << own;
        }
    }

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
    int off = 0;
};

TEST_P(OffLook, EveryInputThatIsOffDrawsAsItsKindDrawsOff) {
    const WindowCase& c = GetParam();
    // Each run, started after the focus has been through its view, looked at in its first
    // pause with its loop on, then ended by a close.
    int runs = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, c)) {
        core::ToolWindow* w = apptest::freshWindow(p, c, s.view);
        ASSERT_NE(w, nullptr);
        apptest::switchLoopsOn(w);
        focusThroughEveryInput(w);
        QAbstractButton* b = apptest::buttonOf(w, s);
        ASSERT_NE(b, nullptr);
        {
            testsupport::LoopBound bound(w, testsupport::LoopBound::kPumpLimit);
            runs += apptest::eachPause(
                        w,
                        [b] {
                            if (b->focusPolicy() & Qt::ClickFocus)
                                b->setFocus(Qt::MouseFocusReason);
                            b->click();
                        },
                        [&](int pass) {
                            if (pass > 1) return;
                            expectOffLooksOff(w, s.where() + ", during its run");
                            p.close(c.kind);
                        }) > 0;
        }
        apptest::closeEveryWindow(p);
    }

    // Every view and every write set-up, on each board, each after the focus has been
    // through the view before it.
    int setUps = 0;
    for (const apptest::Board& board : apptest::kBoards) {
        SCOPED_TRACE("library revision " + std::to_string(board.dllRevision));
        apptest::useBoard(p, board);
        p.tc.ui.allowAnyMessage();
        p.tc.ui.cancelAnyDialog();
        core::ToolWindow* w = p.open(c);
        ASSERT_NE(w, nullptr);
        apptest::forEveryView(
            w,
            [&](const QString& view) {
                expectOffLooksOff(w, view.toStdString());
                focusThroughEveryInput(w);
            },
            [&setUps](core::ToolWindow* tool, const std::function<void(const QString&)>& show) {
                setUps += apptest::forEveryWriteSetUp(tool, show);
            });
        apptest::closeEveryWindow(p);
    }
    EXPECT_EQ(setUps > 0, hasSetUps(c));
    // Only the board tools, Script Help, the About box, the ISO18092 window and the plain
    // ISO14443-B card's window switch no input off, in a view or in a run.
    const core::WindowKind kind = c.kind;
    const bool switchesOff =
        kind != core::WindowKind::BoardTools && kind != core::WindowKind::ScriptHelp &&
        kind != core::WindowKind::About && kind != core::WindowKind::Iso18092 &&
        c.product != QLatin1String("ISO14443-B");
    EXPECT_EQ(off > 0, switchesOff);
    EXPECT_EQ(runs > 0, kind != core::WindowKind::ScriptHelp && kind != core::WindowKind::About);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, OffLook, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
