#pragma once

#include <QString>
#include <QWidget>

namespace core {

// A screen reader announces an input by its accessible name, or else by the label whose
// buddy it is (or the title of the frame right round it). The windows place their captions
// beside their inputs by hand, so an input is named by the caption that stands for it there.
// A list is another matter: Qt's bridge to the Linux accessibility bus gives a list the name
// of the entry it shows, whatever its accessible name, and says what it is only through a
// label whose buddy it is. So a list gets a label of its own, never shown, that holds its
// name.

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

// Whether `w` is of a kind whose text may stand for an input: a label, a button, a frame's
// title.
bool mayBeCaption(const QWidget* w);

// The name of one of several alike inputs that one caption stands for (a byte of a mask,
// a bit of a field, a slot of a result): the caption without the ":" or "=" it ends in,
// then the part: "Mask Value byte 7".
QString partName(const QString& caption, const QString& part);

// Marks `control` as the part `part` ("byte 7", "slot 3", "count") of whatever caption
// stands for it: `nameByCaption` names it `partName` of that caption, which a window may
// change as it shows another command.
void nameAsPart(QWidget* control, const QString& part);

// Gives `control`, unless the window named it itself (`setAccessibleName`, or a label made
// its buddy), the name the caption that stands for it now says:
// - the caption and its part, for a control marked as a part (`nameAsPart`);
// - for a control that another button stands for, the button's caption and what the
//   control is to it: "value" for a box or list the user fills in for the button (the
//   frame Send any frame sends, a loop's count), "answer" for one that shows what the
//   button got;
// - else the caption's text.
// A list gets the name in a label never shown, made its buddy (see above), unless a label of
// the window's is its buddy already; the name the window gave it goes there too.
void nameByCaption(QWidget* control);

// Names, as `nameByCaption` does, every input that `window` shows, reached by Tab or not (one
// that is off is read all the same). A window calls it whenever a page, a panel or a control
// of it shows or hides: a screen reader reviews a view without moving the keys through it.
void nameEveryInput(QWidget* window);

}  // namespace core
