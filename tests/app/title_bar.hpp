#pragma once

// The buttons a user presses on a tool window's frame: those of its title bar, and, while
// it is maximised, those the frame puts at the right end of the main window's menu bar.

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QStyleOptionTitleBar>
#include <QTest>

namespace apptest {

// The pointer over `at` in `w`, then pressed and released there.
inline void clickAsUser(QWidget* w, const QPoint& at) {
    QMouseEvent hover(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &hover);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

// Clicks `button` (close, minimise, maximise) in the title bar of `frame`.
inline void clickTitleBarButton(QMdiSubWindow* frame, QStyle::SubControl button) {
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = frame->windowFlags();
    bar.titleBarState = frame->windowState();
    bar.text = frame->windowTitle();
    bar.rect = QRect(0, 0, frame->width(),
                     frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
    clickAsUser(frame,
                frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, button, frame).center());
}

// Clicks `button` (minimise, restore, close) among the buttons of the maximised frame at the
// right end of `bar`; false when the bar shows none.
inline bool clickMenuBarFrameButton(QMenuBar* bar, QStyle::SubControl button) {
    QWidget* buttons = bar->cornerWidget(Qt::TopRightCorner);
    if (!buttons || !buttons->isVisible()) return false;
    QStyleOptionComplex option;
    option.initFrom(buttons);
    option.subControls =
        QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    clickAsUser(buttons, buttons->style()
                             ->subControlRect(QStyle::CC_MdiControls, &option, button, buttons)
                             .center());
    return true;
}

}  // namespace apptest
