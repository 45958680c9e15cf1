#include "core/tool_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

#include "core/app_context.hpp"
#include "core/reading_order.hpp"

namespace core {

ToolWindow::ToolWindow(AppContext& ctx, WindowKind kind, QWidget* parent)
    : QWidget(parent), ctx_(ctx), kind_(kind) {
    // Deletion is the registry's decision: a run may still be on the stack.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

bool ToolWindow::tryEnterExclusiveRun() {
    if (exclusiveRun_) return false;
    exclusiveRun_ = true;
    return true;
}

void ToolWindow::leaveExclusiveRun() { exclusiveRun_ = false; }

void ToolWindow::holdRepaints() {
    if (closing_ || !isVisible()) return;
    if (!sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= kRepaintIntervalMs) {
        releaseRepaints();
        return;
    }
    if (!updatesEnabled()) return;
    setUpdatesEnabled(false);
    if (!repaintTimer_) {
        repaintTimer_ = new QTimer(this);
        repaintTimer_->setSingleShot(true);
        connect(repaintTimer_, &QTimer::timeout, this, &ToolWindow::releaseRepaints);
    }
    repaintTimer_->start(
        std::max(0, kRepaintIntervalMs - static_cast<int>(sinceRepaint_.elapsed())));
}

void ToolWindow::releaseRepaints() {
    if (repaintTimer_) repaintTimer_->stop();
    sinceRepaint_.restart();
    if (updatesEnabled()) return;
    setUpdatesEnabled(true);
    // Drawn now rather than at the next pass of events: the run's next exchange may hold
    // the repaints again before that pass, and the screen would then never catch up.
    if (isVisible()) repaint();
}

void ToolWindow::leaveRun() {
    if (runDepth_ > 0) --runDepth_;
    if (runDepth_ == 0 && closing_) scheduleDeletion();
}

QWidget* ToolWindow::outerFrame() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) return frame;
    }
    return this;
}

void ToolWindow::bringForward() {
    QWidget* frame = outerFrame();
    if (frame->isMinimized()) frame->showNormal();
    frame->show();
    show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
    }
    frame->raise();
    frame->activateWindow();
}

void ToolWindow::scheduleDeletion() {
    // Inside the main window the frame owns the window: deleting it deletes both.
    outerFrame()->deleteLater();
}

ToolWindow* ToolWindow::of(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (auto* tool = qobject_cast<ToolWindow*>(w)) return tool;
    }
    return nullptr;
}

void ToolWindow::parkFocus(QWidget* from) {
    parkedFrom_ = from;
    setFocus(Qt::OtherFocusReason);
}

bool ToolWindow::focusParked() const {
    const QWidget* focus = window()->focusWidget();
    return !focus || focus == this;
}

void ToolWindow::showInFrame(QWidget* control) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(control);
            return;
        }
    }
}

bool ToolWindow::focusNextPrevChild(bool next) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* from = controlOf(focus, this);
    // Qt asks the same when the control holding the focus goes off or hides.
    if (from && (!from->isEnabled() || !from->isVisibleTo(this))) {
        parkFocus(from);
        return true;
    }
    if (!from && focus == this) from = controlOf(parkedFrom_, this);
    // The box is left before the next control is chosen: what its leave rule brings up
    // (the bytes of a mask whose length was just typed) is where the Tab goes next.
    if (focus && focus != this && isAncestorOf(focus)) focus->clearFocus();

    const std::vector<QWidget*> order = readingOrder(this, from);
    const auto at = std::find(order.begin(), order.end(), from);
    QWidget* target = nullptr;
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t start = at == order.end() ? (next ? n - 1 : 0) : at - order.begin();
    for (std::ptrdiff_t step = 1; step <= n && !target; ++step) {
        QWidget* w = order[static_cast<std::size_t>(((start + (next ? step : -step)) % n + n) % n)];
        if (w != from || isTabStop(w, this)) target = w;
    }
    if (!target) {
        // Nothing else to go to: the focus stays where it was.
        if (from && isTabStop(from, this)) {
            from->setFocus(Qt::OtherFocusReason);
        } else {
            parkFocus(from);
        }
        return true;
    }
    parkedFrom_ = nullptr;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    showInFrame(target);
    return true;
}

void ToolWindow::closeEvent(QCloseEvent* event) {
    // The registry decides what closing means (unload, hide, deferred deletion).
    event->ignore();
    ctx_.windows().windowClosed(this);
}

}  // namespace core
