#pragma once

#include <QWidget>
#include <vector>

namespace core {

// A control the keyboard reaches with Tab in `window`: it takes the focus from Tab, is
// enabled and shown, and is not a part of one of Qt's compound controls (the line edit of
// a combo box is reached through its box).
bool isTabStop(const QWidget* w, const QWidget* window);

// The tab stops of `window` in the order they are read: frame by frame, each frame's
// controls top to bottom and, along a row, left to right. Controls are placed by position,
// so the order comes from where they stand, not from when they were made: a row of byte
// boxes built least significant first is still reached most significant first.
//
// `also`, when it is a control of the window that is no tab stop (one that has just gone
// off, say), takes its place in the order too, so that a Tab from it goes on from where
// it stands.
// The control of `window` that `w` is or is a part of (the combo box of its line edit);
// nullptr when `w` is not inside `window`.
QWidget* controlOf(QWidget* w, const QWidget* window);

std::vector<QWidget*> readingOrder(const QWidget* window, const QWidget* also = nullptr);

}  // namespace core
