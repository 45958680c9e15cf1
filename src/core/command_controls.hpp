#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace core {

struct ProgramValues;
class RunScope;

// Closing the main window: every run ends at its next test, every loop after its pass.
void setShutdownFlags(ProgramValues& values);

// Gives up the keyboard focus when it lies on `w` or inside it, so that `w` going off or
// hiding does not hand it down the tab chain, scrolling a window that scrolls in its frame:
// the tool window that holds `w` keeps it (`ToolWindow::parkFocus`).
void releaseFocusWithin(QWidget* w);

// Hides a run's STOP button. Clicked, it holds the focus, which Qt would pass down the tab
// chain as it hides, scrolling a window that scrolls in its frame; it gives the focus up
// instead, for the controls to hand back to the run's button as they come on again.
void hideStopButton(QWidget* stopButton);

// A window's command controls: the list it switches off while a run is under way.
// The tag windows' lists also clear `StopRequested` each time they are switched, which
// is how a run starts with a clean flag and how STOP clears it before setting it.
class CommandControls {
  public:
    enum class StopFlag { Clears, LeavesAlone };

    CommandControls(ProgramValues& values, StopFlag stopFlag) : values_(values), stop_(stopFlag) {}

    void setControls(const QList<QWidget*>& controls);
    const QList<QPointer<QWidget>>& controls() const { return controls_; }

    // Off, the control that has the keyboard focus (the clicked button, mostly) gives it
    // up to nothing, and on again it takes it back: Qt would hand it to the next control
    // in the tab chain and scroll a window that scrolls in its frame to that control.
    void EnableCommandControls(bool enabled);

    // STOP: controls back on (clearing the flag), then the flag set for the running
    // operation to see at its next test, then the button hides itself.
    void stopClicked(QWidget* stopButton);

    // While the controls are off, the focus that one of them gave up goes to `control`,
    // the one that ends the run (STOP, a loop's box): Space there ends it. The controls
    // coming on take the focus back from it.
    void giveRunFocus(QWidget* control);

  private:
    // The focus of the controls' window when a control about to go off holds it.
    QWidget* focusGoingOff() const;
    // The focus is still where the run put it: the window itself or `runFocus_`.
    bool focusHeldForRun() const;

    ProgramValues& values_;
    StopFlag stop_;
    QList<QPointer<QWidget>> controls_;
    // Where the focus was when the controls went off, while it waits to come back.
    QPointer<QWidget> heldFocus_;
    QPointer<QWidget> runFocus_;
};

// The controls of a run: off (and the STOP button shown) from the start, back on (and
// STOP hidden) at every exit, except when the run ends because its window is gone or the
// program is quitting: then nothing of the window is touched. The focus the controls give
// up goes to STOP, or else to `endsRun` (the box of a loop that is on).
class CommandLock {
  public:
    CommandLock(const RunScope& run, CommandControls& controls, QWidget* stopButton = nullptr,
                QWidget* endsRun = nullptr);
    ~CommandLock();
    CommandLock(const CommandLock&) = delete;
    CommandLock& operator=(const CommandLock&) = delete;

  private:
    const RunScope& run_;
    CommandControls& controls_;
    QPointer<QWidget> stopButton_;
};

// A loop that leaves its window's controls on (a command clicked in one of its pauses makes one
// pass there) still gives the keys to the box that ends it, as a run that switches its controls
// off does: started by Space with its box ticked, the keys leave the control pressed for the
// box, where the next Space ends the loop, and a screen reader says where they went. When the
// loop ends with the keys still on the box, they go back to the control pressed, as the
// controls of a run give them back as they come on again.
class LoopKeys {
  public:
    LoopKeys(const RunScope& run, QAbstractButton* loopBox);
    ~LoopKeys();
    LoopKeys(const LoopKeys&) = delete;
    LoopKeys& operator=(const LoopKeys&) = delete;

  private:
    const RunScope& run_;
    QPointer<QAbstractButton> box_;
    QPointer<QWidget> pressed_;
};

}  // namespace core
