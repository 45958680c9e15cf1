#pragma once

namespace core {

// From then on, in every group of options of the program, an arrow key chooses the option
// it moves the focus to, whether an option of the group was chosen before or not. Qt
// chooses as it moves only from a chosen option: from a group with nothing chosen yet the
// focus moved on alone, and the next Tab and Shift+Tab came back to the group's first
// option, not to the one the user had moved to. Called again, it does nothing more.
void letArrowsChooseOptions();

}  // namespace core
