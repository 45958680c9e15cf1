#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace core {

// Paces the drawing of one top-level window while runs in it let events run. Qt gathers
// what the window's controls mark changed (update(), repaint()) in the window's backing
// store and draws all of it, and only that, when the window takes its update request.
// While held, the gate keeps that request back until one interval after the window was
// last drawn, then lets one through: every control that changed in between is drawn
// once, the others not at all.
class RepaintGate : public QObject {
    Q_OBJECT
  public:
    // The gate of `topLevel`, made the first time it is asked for; it goes with the window.
    static RepaintGate& of(QWidget* topLevel);

    // Draws no more of the window until one interval after it was drawn last; then what
    // changed meanwhile is drawn at once. Drawn now, as usual, when that is over already.
    void hold(int intervalMs);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit RepaintGate(QWidget* topLevel);
    void release();

    QWidget* window_;
    QElapsedTimer sinceDrawn_;
    QTimer releaseTimer_;
    bool held_ = false;
    // An update request came while held: the window has changes waiting to be drawn.
    bool pending_ = false;
};

}  // namespace core
