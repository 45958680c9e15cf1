#pragma once

#include <QString>
#include <QWidget>

namespace core {

// A screen reader announces an input by its accessible name, or else by the label whose
// buddy it is (or the title of the frame right round it). The windows place their captions
// beside their inputs by hand, so an input is named by the caption that stands for it there.

// The caption that stands for `control` in its own frame, nearest first: a button's own
// caption is its own; for any other control
// - a label on its left in its row, unless it only reaches into the row and the one
//   caption over it names it (a loop's count under its check box, beside a heading);
// - a label over it (just above it, over it alone or it under the label alone, or starting
//   where it starts) that names nothing in a row of its own ("data for Select" over the box
//   the three Select buttons send);
// - a button on its left in its row (a row may hold two buttons each with its answer box);
// - the caption of a box like it just over it (a column of boxes under one label);
// - for a box, a button on its right in its row: the box before its Send (a log is not
//   named by the Save Log beside it);
// - the one label or button over it (a loop's check box over its count; a row of buttons
//   over a list names none of it);
// - the titled frame it stands in.
// Nullptr when nothing stands for it.
const QWidget* captionFor(const QWidget* control);

// The text of a caption as the user reads it: "&&" is an ampersand, a single "&" marks the
// shortcut.
QString shownText(QString text);
QString captionText(const QWidget* caption);

// Gives `control`, unless the window named it itself (`setAccessibleName`, or a label made
// its buddy), the text of the caption that stands for it now as its accessible name.
void nameByCaption(QWidget* control);

}  // namespace core
