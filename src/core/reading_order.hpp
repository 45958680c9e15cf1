#pragma once

#include <QWidget>
#include <vector>

namespace core {

// The group of options `w` belongs to, or nullptr: its button group when that is
// exclusive, else its frame when it switches its neighbours off itself.
const QObject* optionGroupOf(const QWidget* w);

// A control the keyboard reaches with Tab in `window`: it takes the focus from Tab, is
// enabled and shown, and is not a part of one of Qt's compound controls (the line edit of
// a combo box is reached through its box).
bool isTabStop(const QWidget* w, const QWidget* window);

// The control of `window` that `w` is or is a part of (the combo box of its line edit);
// nullptr when `w` is not inside `window`.
QWidget* controlOf(QWidget* w, const QWidget* window);

// The tab stops of `window` in the order they are read: frame by frame, each frame's
// controls top to bottom and, along a row, left to right. Controls are placed by position,
// so the order comes from where they stand, not from when they were made: a row of byte
// boxes built least significant first is still reached most significant first. A control
// that is off is skipped but keeps its place: the rest are read as the frame shows them
// all, so a run that switches controls off leaves the order of the others as it was.
//
// Of a group of options only one is a stop: the chosen one (or, with none chosen, the
// first); the arrow keys move within the group, choosing as they go
// (`letArrowsChooseOptions`).
//
// `also`, when it is a control of the window that is no tab stop (one that has just gone
// off, say), takes its place in the order too, so that a Tab from it goes on from where
// it stands; an option of a group stands for its group then.
std::vector<QWidget*> readingOrder(const QWidget* window, const QWidget* also = nullptr);

// Where the places of the controls do not say how a person reads a frame, the frame says it
// itself:

// Its columns are read one after the other, each top to bottom: a column of buttons before
// the frames beside it, never back and forth between them along rows.
void readColumnsFirst(QWidget* frame);

// `sequence`, children of `frame`, are read in the order given, one after the other, as
// one block that stands where they stand together: the rows of a panel before the box
// beside them, the cells of a grid in the order of their numbers. A frame listed stands
// for the controls inside it.
void readInSequence(QWidget* frame, const std::vector<QWidget*>& sequence);

}  // namespace core
