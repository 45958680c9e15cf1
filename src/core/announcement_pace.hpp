#pragma once

#include <QPointer>
#include <QWidget>

class QAccessibleEvent;

namespace core {

// What the controls tell assistive technology (a log's entries, a box's values, a caption's
// texts, a caret) goes through here on its way to the platform's bridge. A run lets events
// run after every exchange, and each exchange changes a log and a few boxes: told as it
// happens, that reached a screen reader a thousand times a second, far beyond what it reads,
// and it fell minutes behind the keys the user pressed. So while any run lasts, what the
// controls announce is held and passed on a few times a second, folded:
// - the text a log gained since the last time as one insert, however many entries it holds;
// - a box's value as it is then, not each one it took in between (none when it is back to
//   what it was); a caption's name and a state as they are then; a caret, a selection or a
//   value (a scroll bar's) as they are then where the keys are, and none where they are not;
// - where the keys are not, a box's value and a control's state wait for the end of the runs
//   and go as they are then: a control a run switched off and on again is not heard at all;
// - nothing for an object that is gone, and no insert whose offsets the text no longer has.
// A focus that moves is passed on as soon as the handler that moved it is over, ahead of
// everything held and where it ended, so that the keys the user presses are heard as they are
// pressed. When the last run ends, everything held goes. The focus Qt tells of a control that
// gives the keys up to none is not passed on: it would say the keys are where they just left.
//
// A window that opens (`WindowOpening`) holds everything while it is built, loaded, named
// and shown; then what its own controls announced is dropped, for a listener meets them all
// at once, as they are, with the window: what stays is the frame coming into sight and the
// control that takes the keys, which a screen reader announces with the window's title.

// How often held announcements are passed on while a run lasts.
inline constexpr int kAnnouncementIntervalMs = 500;

// Puts the pacing in front of the platform's bridge; later calls do nothing.
void paceAnnouncements();

// The way in, which the platform calls for every announcement once the pacing is in front
// of it: a test calls it with the events a control makes.
void announce(QAccessibleEvent* event);

// A run of a window starts and ends (or a window closes): announcements are held from the first
// start to the last end. What shows or hides with a frame round it that does the same goes with
// the frame's, as one.
void holdAnnouncements();
void releaseAnnouncements();

// Passes on now what is held (the interval does it during a run).
void passHeldAnnouncements();

// While it lives, a window is being opened: everything is held. `opened` names the window's
// outermost frame once it stands in it; at the end, what the frame and the controls in it
// announced is dropped, but for the frame's showing and the focus, and the rest passed on as
// the runs under way allow.
class WindowOpening {
  public:
    WindowOpening();
    ~WindowOpening();
    WindowOpening(const WindowOpening&) = delete;
    WindowOpening& operator=(const WindowOpening&) = delete;

    void opened(QWidget* frame) { frame_ = frame; }

  private:
    QPointer<QWidget> frame_;
};

// Where announcements passed on go while set (null for the platform's bridge): a test hears
// them there. The one set before is returned.
using AnnouncementSink = void (*)(QAccessibleEvent*);
AnnouncementSink setAnnouncementSink(AnnouncementSink sink);

}  // namespace core
