#include "shell/tool_frame.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QScrollBar>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <utility>

#include "core/reading_order.hpp"
#include "core/tool_window.hpp"

namespace shell {

ToolScrollArea::ToolScrollArea(core::ToolWindow* window) : window_(window) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setWidget(window);
    // A frame larger than its window (maximised) covers what lies behind it.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
}

void ToolScrollArea::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (window_) window_->close();
}

void ToolScrollArea::keyPressEvent(QKeyEvent* event) {
    if (window_ && QApplication::focusWidget() != window_.data()) {
        event->ignore();
        return;
    }
    // Home and End, with Ctrl or without, go to the window's top and foot, as in a
    // document; the area's own keys stop at the arrows and the page keys.
    const bool home = event->key() == Qt::Key_Home;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((home || event->key() == Qt::Key_End) &&
        (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
        verticalScrollBar()->triggerAction(home ? QAbstractSlider::SliderToMinimum
                                                : QAbstractSlider::SliderToMaximum);
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

ToolFrame::ToolFrame(HandKeysOn handKeysOn, Qt::WindowFlags flags)
    : QMdiSubWindow(nullptr, flags), handKeysOn_(std::move(handKeysOn)) {
    // While the frame is destroyed, the keys only ever move off its controls to none, which
    // this passes over before it looks at the frame.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != this && isAncestorOf(now) && !isMinimized()) keys_ = now;
    });
}

void ToolFrame::comeBack() {
    if (maximised_) {
        showMaximized();
    } else {
        showNormal();
    }
}

void ToolFrame::leaveMenuBar() {
    // Qt takes a frame's buttons and title out of the menu bar when the frame hides, and
    // only then; the frame stays as it is.
    QHideEvent leaving;
    QMdiSubWindow::hideEvent(&leaving);
}

bool ToolFrame::focusNextPrevChild(bool next) {
    // The frame shows again at once, with the same control.
    if (changingState_) return true;
    return QMdiSubWindow::focusNextPrevChild(next);
}

void ToolFrame::hideEvent(QHideEvent* event) {
    QMdiSubWindow::hideEvent(event);
    // Not when only the main window hides, nor while the frame changes its state.
    if (isHidden() && !changingState_ && hasKeysToGive()) handKeysOn();
}

void ToolFrame::changeEvent(QEvent* event) {
    if (event->type() != QEvent::WindowStateChange) {
        QMdiSubWindow::changeEvent(event);
        return;
    }
    // Qt's own restore from minimised sends a first change whose old state already reads
    // not minimised: the frame's own record is what tells it came back.
    const bool wasMinimised =
        minimised_ ||
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized);
    minimised_ = isMinimized();
    // Back from its minimised bar (its buttons): once Qt has
    // shown it, which changes its state again on the way, in the state it had and with
    // the keys of its window.
    if (wasMinimised && !isMinimized() && !comingBack_) {
        comingBack_ = true;
        QMetaObject::invokeMethod(this, &ToolFrame::cameBack, Qt::QueuedConnection);
    }
    const bool wasChanging = std::exchange(changingState_, true);
    QMdiSubWindow::changeEvent(event);
    changingState_ = wasChanging;
    if (isMinimized()) {
        // Qt leaves a minimised frame active, its keys on a control nobody sees.
        if (!wasMinimised && hasKeysToGive()) handKeysOn();
        return;
    }
    if (!comingBack_) maximised_ = isMaximized();
}

void ToolFrame::cameBack() {
    comingBack_ = false;
    if (isMinimized()) return;
    if (maximised_ && !isMaximized()) {
        showMaximized();
    } else {
        maximised_ = isMaximized();
    }
    // Qt gives the keys to the frame itself, where no key does anything.
    const QWidget* f = QApplication::focusWidget();
    if (isActiveFrame() && (!f || f == this)) giveKeysBack();
}

void ToolFrame::giveKeysBack() {
    auto* tool = widget() ? widget()->findChild<core::ToolWindow*>() : nullptr;
    if (!tool) return;
    if (keys_ && tool->givesFocusBackTo(core::controlOf(keys_, tool))) {
        keys_->setFocus(Qt::OtherFocusReason);
    } else {
        tool->focusFirstInput();
    }
}

bool ToolFrame::holdsKeys() const {
    const QWidget* f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f));
}

bool ToolFrame::isActiveFrame() const { return mdiArea() && mdiArea()->activeSubWindow() == this; }

void fitFrame(QMdiSubWindow* frame, ToolScrollArea* scroll, const QSize& room) {
    const QSize wanted =
        frame->size() == scroll->fittedFrameSize ? scroll->wholeFrameSize : frame->size();
    const QSize size = wanted.boundedTo(room);
    if (size != frame->size()) {
        frame->resize(size);
        scroll->fittedFrameSize = size;
    }
    const QPoint inside(std::max(0, std::min(frame->x(), room.width() - size.width())),
                        std::max(0, std::min(frame->y(), room.height() - size.height())));
    if (inside != frame->pos()) frame->move(inside);
}

}  // namespace shell
