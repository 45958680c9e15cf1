#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

#include "core/window_kind.hpp"

namespace core {

class AppContext;
class RepaintGate;

// Base of every child window. The registry runs `load()` once after construction and
// `unload()` when the window is closed; a closed window is never reused.
class ToolWindow : public QWidget {
    Q_OBJECT
  public:
    ToolWindow(AppContext& ctx, WindowKind kind, QWidget* parent = nullptr);
    ~ToolWindow() override;

    AppContext& ctx() const { return ctx_; }
    WindowKind kind() const { return kind_; }

    virtual void load() {}
    virtual void unload() {}

    // Set once the window has been closed; a run inside it must stop touching it.
    bool isClosing() const { return closing_; }
    void markClosing() { closing_ = true; }

    // Number of runs of this window currently on the call stack. While any run of any window
    // lasts, what the controls tell assistive technology is held and passed on a few times a
    // second (announcement_pace.hpp).
    int runDepth() const { return runDepth_; }
    void enterRun();
    void leaveRun();
    // A run that switches the window's command controls off must not start again from
    // inside its own pumps (a queued click or a keyboard shortcut would slip past the
    // disabled controls). False when such a run is already under way.
    bool tryEnterExclusiveRun();
    void leaveExclusiveRun();
    bool exclusiveRunActive() const { return exclusiveRun_; }
    // Deletes the window (with its frame) once control is back in the event loop.
    void scheduleDeletion();
    // What the user sees as the window: the main window's frame around it, or the
    // window itself when it stands alone.
    QWidget* outerFrame();
    // Shows the window in front: restored if minimised, raised and active.
    void bringForward();

    // A run lets events run after every exchange, far more often than a screen can show
    // anything: between two repaints of the window, about 30 a second, what the run
    // changes is drawn at the next repaint rather than at once, and only what changed.
    // Runs call this before they let events run and when they end; the window is drawn
    // again within one repaint interval after the last call. The pace is the top-level
    // window's (the main window's, for a window in its area), whichever window's run holds it.
    void holdRepaints();
    static constexpr int kRepaintIntervalMs = 33;

    // Keeps the keyboard focus in the window itself when `from`, the control that holds
    // it, goes off or hides: Qt would hand it down its own chain, maybe to another window
    // or to a control out of sight, which a window that scrolls in its frame would scroll
    // to. The next Tab goes on from where `from` stands. The window holds it only while a
    // run of it is under way: when the last run ends, or outside a run once the action is
    // over, the focus goes back to a control.
    void parkFocus(QWidget* from);
    // The window, or nothing, holds the focus that one of its controls gave up.
    bool focusParked() const;

    // Whether a click where no control takes the focus (a caption, a control that is off,
    // the window between its controls), which gives the window the focus for a moment,
    // gives it straight back to `control`, the control of the window that had it.
    bool givesFocusBackTo(const QWidget* control) const;

    // The tool window that `w` stands in; nullptr when it stands in none.
    static ToolWindow* of(QWidget* w);

    // A window that opens takes the keyboard focus on the first control Tab reaches (a
    // dialog's OK); without any, the window holds the focus itself, so that the keys
    // scroll it in its frame.
    void focusFirstInput();
    // A page, a panel or a control of the window has shown or hidden: once the change is
    // over (a view shows its controls one after the other, and sets their captions as it
    // goes), every input the window shows is named by the caption that stands for it now,
    // before a key reaches any.
    void nameInputsSoon();
    // A control that may stand for inputs (a label, a button, a frame's title) took another
    // text, as assistive technology is told (`QAccessible::NameChanged`): the inputs of its
    // window are named again once the change is over, as after a show or a hide. A window
    // renames a caption without showing or hiding anything: a list's frame titled with what
    // a command found.
    static void captionRenamed(QObject* caption);
    // Scrolls the window's frame, when it scrolls, so that `control` is in sight.
    void showInFrame(QWidget* control);
    // The same for `part` of the control, in its own coordinates: the caret's line of a log
    // taller than what the frame shows, which the keys move out of sight of the frame.
    void showInFrame(QWidget* control, const QRect& part);
    // The same for a control the program gave the keys back to, only when some of it is
    // out of sight: one that shows whole does not move from under the pointer.
    void bringIntoSight(QWidget* control);
    // How far the window is scrolled in its frame, across and down; 0,0 for a window that
    // does not scroll in one. `scrollFrameTo` scrolls it there.
    QPoint frameScroll() const;
    void scrollFrameTo(const QPoint& at);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A click where no control takes the focus (a caption, the window between its
    // controls) reaches the window: the keys stay on the control that had them, where the
    // frame's scrolling view would otherwise take them and drop every key. The control is
    // not told it lost the focus for that moment, so a box keeps its selection and caret.
    void focusInEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab go through the window's own controls in reading order and never
    // leave the window; controls that are off or hidden are passed over.
    bool focusNextPrevChild(bool next) override;

  private:
    // The scrolling view that holds the window in its frame, if any.
    QScrollArea* frameArea() const;
    // The same, only when `control` stands in the window it scrolls.
    QScrollArea* frameAreaHolding(const QWidget* control) const;
    // The focus has moved to `now`: a control of the window that has it shows it, and a
    // Tab goes on from there.
    void focusMoved(QWidget* now);
    // The stop that Tab (`next`) or Shift+Tab reaches from `from`, which may be off or
    // hidden; nullptr when there is no other.
    QWidget* stopAfter(QWidget* from, bool next) const;
    // Once no run holds the window, a focus parked on the window itself goes back to a
    // control: the one that gave it up when it can take it again, else the stop a Tab
    // from there reaches. No key then goes nowhere and nothing is typed into the void.
    void settleFocus();

    AppContext& ctx_;
    WindowKind kind_;
    bool closing_ = false;
    int runDepth_ = 0;
    bool exclusiveRun_ = false;
    bool namingDue_ = false;
    QPointer<RepaintGate> repaintGate_;
    QPointer<QWidget> parkedFrom_;
    // The control of the window that had the focus last.
    QPointer<QWidget> lastFocused_;
    QPointer<QWidget> focusRing_;
    QMetaObject::Connection focusWatch_;
};

}  // namespace core
