#include "core/repaint_gate.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace core {

RepaintGate& RepaintGate::of(QWidget* topLevel) {
    if (auto* gate = topLevel->findChild<RepaintGate*>(QString(), Qt::FindDirectChildrenOnly))
        return *gate;
    return *new RepaintGate(topLevel);
}

RepaintGate::RepaintGate(QWidget* topLevel) : QObject(topLevel), window_(topLevel) {
    releaseTimer_.setSingleShot(true);
    connect(&releaseTimer_, &QTimer::timeout, this, &RepaintGate::release);
    topLevel->installEventFilter(this);
}

void RepaintGate::hold(int intervalMs) {
    if (!sinceDrawn_.isValid() || sinceDrawn_.elapsed() >= intervalMs) {
        release();
        return;
    }
    held_ = true;
    if (!releaseTimer_.isActive())
        releaseTimer_.start(std::max(0, intervalMs - static_cast<int>(sinceDrawn_.elapsed())));
}

void RepaintGate::release() {
    releaseTimer_.stop();
    held_ = false;
    if (!pending_) return;
    pending_ = false;
    // The request kept back, handed on now rather than posted for the next pass of events:
    // the run's next exchange may hold the window again before that pass, and the screen
    // would then never catch up. Qt draws nothing of a window that is hidden or minimised.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
}

bool RepaintGate::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::UpdateRequest) return false;
    if (held_) {
        pending_ = true;
        return true;
    }
    sinceDrawn_.restart();
    return false;
}

}  // namespace core
