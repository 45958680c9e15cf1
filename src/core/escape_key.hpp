#pragma once

class QAbstractButton;
class QWidget;

namespace core {

// Escape pressed anywhere in `frame`, or in the tool window that holds it, that no
// control takes for itself (a button, a box, a list ignore it) does what a click on
// `button` does, while the button shows: the button takes the focus, as a click gives it,
// so the boxes it leaves run their leave rules and the focus ends where the click would
// leave it, then it is clicked. A button that is off or hidden is not pressed: Escape then
// does nothing. The one way a frame with a button that closes it without acting (OK of a
// box that shows only, Cancel of a panel) answers Escape.
void escapePresses(QWidget* frame, QAbstractButton* button);

}  // namespace core
