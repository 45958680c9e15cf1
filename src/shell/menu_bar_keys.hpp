#pragma once

class QMenuBar;

namespace shell {

// After Alt the arrow keys go along the menu bar's titles before any menu opens. Some styles
// (the one Qt picks on Linux among them) draw the title they are on plain until its menu
// opens, so the user sees nothing of where the keys are, nor that a second Alt ended it.
// From here on `bar` draws that title as the title of an open menu, for as long as the keys
// hold it; a title the pointer rests on keeps the style's own look.
void showKeyboardTitle(QMenuBar* bar);

}  // namespace shell
