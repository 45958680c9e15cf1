// The keys follow the user between windows. When the window in front closes or is
// minimised, the keys go back to the window the user worked in last that is still shown,
// onto the control that had them there, drawn with the focus: not to whichever window was
// made first, where the next Space would act on a control nobody chose. A window maximised
// and restored keeps the keys on the control that had them.
//
// Each window is met three windows deep, both in front and just behind: opened after two
// others, and opened second with one more in front of it. The window made first is never
// the one the keys must go back to, so going back in the order the windows were made shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <string>
#include <vector>

#include "core/reading_order.hpp"
#include "keyboard.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "title_bar.hpp"

namespace {

using apptest::describe;
using apptest::WindowCase;
using K = core::WindowKind;

// What the user does to the window in front.
enum class Action { Close, Minimise, MaximiseAndRestore };

const char* nameOf(Action a) {
    switch (a) {
        case Action::Close:
            return "closed";
        case Action::Minimise:
            return "minimised";
        case Action::MaximiseAndRestore:
            return "maximised and restored";
    }
    return "";
}

class KeysReturn : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Looks at the focus and the controls, and reads pixels through grab() only.
    testsupport::ScreenUnpainted unpainted;
    void SetUp() override { ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768))); }

    // Two windows that stay open beside any other: the first is made before the others,
    // the second is the window's neighbour in the two orders.
    static std::pair<WindowCase, WindowCase> companionsOf(K kind) {
        const WindowCase console{K::Console, {}}, tools{K::BoardTools, {}}, help{K::ScriptHelp, {}};
        if (kind == K::Console) return {tools, help};
        if (kind == K::BoardTools) return {console, help};
        return {console, tools};
    }

    // Opens the window and puts the keys where a user who worked in it left them: on its
    // last stop (not the one it opens on), or on the window itself when it has none.
    QWidget* openAndWorkIn(const WindowCase& c) {
        core::ToolWindow* w = p.open(c);
        EXPECT_NE(w, nullptr) << apptest::caseName(c);
        if (!w) return nullptr;
        const std::vector<QWidget*> stops = core::readingOrder(w);
        QWidget* control = stops.empty() ? w : stops.back();
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), control) << apptest::caseName(c);
        return control;
    }

    static QMdiSubWindow* frameOf(QWidget* control) {
        return qobject_cast<QMdiSubWindow*>(core::ToolWindow::of(control)->outerFrame());
    }

    // The window `front` opened last, over `behind`, over the window made first; `action`
    // done to `front` through the buttons of its frame.
    void expectAfter(Action action, const WindowCase& first, const WindowCase& behind,
                     const WindowCase& front) {
        const std::string what = apptest::caseName(front) + " " + nameOf(action) + " over " +
                                 apptest::caseName(behind) + " (made after " +
                                 apptest::caseName(first) + ")";
        SCOPED_TRACE(what);
        ASSERT_NE(openAndWorkIn(first), nullptr);
        QWidget* back = openAndWorkIn(behind);
        QWidget* worked = openAndWorkIn(front);
        ASSERT_TRUE(back && worked);
        QMdiSubWindow* frame = frameOf(worked);
        ASSERT_EQ(main.area()->activeSubWindow(), frame);

        QWidget* expected = back;
        switch (action) {
            case Action::Close:
                apptest::clickTitleBarButton(frame, QStyle::SC_TitleBarCloseButton);
                break;
            case Action::Minimise:
                apptest::clickTitleBarButton(frame, QStyle::SC_TitleBarMinButton);
                ASSERT_TRUE(frame->isMinimized());
                break;
            case Action::MaximiseAndRestore:
                apptest::clickTitleBarButton(frame, QStyle::SC_TitleBarMaxButton);
                ASSERT_TRUE(frame->isMaximized());
                QCoreApplication::processEvents();
                expectKeysOn(worked, "maximised");
                ASSERT_TRUE(
                    apptest::clickMenuBarFrameButton(main.menuBar(), QStyle::SC_MdiNormalButton));
                ASSERT_FALSE(frame->isMaximized());
                expected = worked;
                break;
        }
        QCoreApplication::processEvents();
        expectKeysOn(expected, "after");
        // Seen: the control draws the focus it has.
        core::ToolWindow* window = core::ToolWindow::of(expected);
        if (expected != window && QApplication::focusWidget() == expected) {
            const QImage with = looks(expected);
            window->setFocus(Qt::OtherFocusReason);
            EXPECT_NE(with, looks(expected)) << describe(expected) << " shows nothing of the keys";
        }
        apptest::closeEveryWindow(p);
    }

    static QImage looks(QWidget* c) {
        QCoreApplication::processEvents();
        return c->grab().toImage();
    }

    // The keys on `control`, in the window in front.
    void expectKeysOn(QWidget* control, const char* when) {
        QWidget* f = QApplication::focusWidget();
        EXPECT_EQ(f, control) << when << ": the keys are on " << describe(f) << " in "
                              << describe(core::ToolWindow::of(f)) << ", not on "
                              << describe(control);
        EXPECT_EQ(main.area()->activeSubWindow(), frameOf(control))
            << when << ": the window in front is not " << describe(core::ToolWindow::of(control));
    }

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
};

TEST_P(KeysReturn, CloseMinimiseAndRestoreLeaveTheKeysWhereTheUserWorkedLast) {
    const WindowCase w = GetParam();
    const auto [first, neighbour] = companionsOf(w.kind);
    for (const Action action : {Action::Close, Action::Minimise, Action::MaximiseAndRestore}) {
        // The About box is a dialog, without a maximise button.
        const bool maximises = w.kind != K::About;
        if (action == Action::MaximiseAndRestore && !maximises) continue;
        expectAfter(action, first, neighbour, w);
        expectAfter(action, first, w, neighbour);
    }
}

// A restore and a minimise handled in one pass (clicked while the program was busy): the
// window stays minimised, the keys stay in the window behind, and the next restore brings
// the window back as it was before the first minimise, maximised, with its keys.
using FrameComeBack = KeysReturn;

TEST_F(FrameComeBack, ARestoreUndoneInTheSamePassLeavesTheWindowMinimised) {
    const WindowCase console{K::Console, {}}, tools{K::BoardTools, {}};
    QWidget* back = openAndWorkIn(tools);
    QWidget* worked = openAndWorkIn(console);
    ASSERT_TRUE(back && worked);
    QMdiSubWindow* frame = frameOf(worked);
    apptest::clickTitleBarButton(frame, QStyle::SC_TitleBarMaxButton);
    ASSERT_TRUE(frame->isMaximized());
    frame->showMinimized();
    QCoreApplication::processEvents();
    expectKeysOn(back, "minimised");

    frame->showNormal();
    frame->showMinimized();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isMinimized());
    expectKeysOn(back, "restored and minimised again at once");

    frame->showNormal();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isMaximized());
    expectKeysOn(worked, "restored");
    apptest::closeEveryWindow(p);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, KeysReturn, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
