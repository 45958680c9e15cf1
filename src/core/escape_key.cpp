#include "core/escape_key.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include "core/tool_window.hpp"

namespace core {

namespace {

// Watches the frame itself and the window that holds it: a key reaches either only when
// the control with the focus has ignored it, so a control that answers Escape on its own
// (an open list) keeps it. The window is watched too because the user may have gone on
// working beside the frame (the log, a box that stays on while a panel is open).
class EscapeButton : public QObject {
  public:
    EscapeButton(QWidget* frame, QAbstractButton* button) : QObject(frame), button_(button) {
        frame->installEventFilter(this);
        if (QWidget* window = ToolWindow::of(frame); window && window != frame) {
            window_ = window;
            window->installEventFilter(this);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched != parent() && watched != window_) || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Cancel)) return false;
        if (!button_ || !button_->isVisible() || !button_->isEnabled()) return false;
        button_->setFocus(Qt::OtherFocusReason);
        // The box it takes the focus from runs its leave rule first, as at a click; what
        // that rule does may take the button away.
        if (button_ && button_->isVisible() && button_->isEnabled()) button_->click();
        return true;
    }

  private:
    QPointer<QAbstractButton> button_;
    QPointer<QWidget> window_;
};

}  // namespace

void escapePresses(QWidget* frame, QAbstractButton* button) { new EscapeButton(frame, button); }

}  // namespace core
