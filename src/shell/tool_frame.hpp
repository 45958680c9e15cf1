#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QSize>
#include <functional>

namespace core {
class ToolWindow;
}

namespace shell {

// Holds a tool window inside its frame, so that a window larger than the main window's
// area scrolls instead of hiding its lower controls. Closing the frame closes the tool
// window, which decides what closing means.
class ToolScrollArea : public QScrollArea {
  public:
    explicit ToolScrollArea(core::ToolWindow* window);

    // The frame's size that shows the whole window, without scroll bars.
    QSize wholeFrameSize;
    // The size the area last gave the frame; a frame the user has resized since keeps
    // the user's size.
    QSize fittedFrameSize;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // The keys scroll the window in its frame while the window itself holds the focus (it
    // has no inputs, or a run parked the focus there); a key that a control with the focus
    // leaves unused (an arrow on a lone option, say) must not scroll that control away.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPointer<core::ToolWindow> window_;
};

// The frame of a tool window in the main window's area. Qt hands the keys of a frame that
// hides with them down its focus chain: when the frame closes or is minimised, to the next
// window in the order the windows were made, and while it only changes its state (maximised,
// restored), to the next control of its own window. Neither is where the user was: the keys
// go back to the window the user worked in last (`handKeysOn`, the area's), or stay where
// they are. A frame keeps the state the user gave it: maximised, it comes back maximised
// from its minimised bar, as a desktop's window does.
class ToolFrame : public QMdiSubWindow {
  public:
    using HandKeysOn = std::function<void(QMdiSubWindow*)>;
    ToolFrame(HandKeysOn handKeysOn, Qt::WindowFlags flags);

    // A window without a maximise button (the About box) only ever shows in its own size.
    bool canFillArea() const { return windowFlags().testFlag(Qt::WindowMaximizeButtonHint); }

    // Back from the minimised bar in the state the frame had before it.
    void comeBack();

    // A maximised frame puts its icon and its minimise, restore and close buttons in the
    // main window's menu bar and its title in the main caption, and Qt leaves them there
    // while another window comes to the front in its own size. Takes them out: no button
    // acts on a window the user does not see, and the caption names no window behind. Qt
    // puts them back when the frame is in front again.
    void leaveMenuBar();

    // The area goes: nothing is handed on any more.
    void detach() { handKeysOn_ = nullptr; }

  protected:
    // Asked only when the frame, or the view inside it, hides with the keys: a Tab inside the
    // frame is its tool window's own.
    bool focusNextPrevChild(bool next) override;
    // Sent before Qt moves the keys off a frame that hides.
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void cameBack();
    // The keys on the control that had them, or on the window's first stop.
    void giveKeysBack();
    bool holdsKeys() const;
    bool isActiveFrame() const;
    bool hasKeysToGive() const { return holdsKeys() || isActiveFrame(); }
    void handKeysOn() {
        if (handKeysOn_) handKeysOn_(this);
    }

    HandKeysOn handKeysOn_;
    bool changingState_ = false;
    // The state the frame goes back to from its minimised bar: maximised or not.
    bool maximised_ = false;
    bool comingBack_ = false;
    // Minimised at the last change of state.
    bool minimised_ = false;
    // The control of the window that had the keys last.
    QPointer<QWidget> keys_;
};

// The frame within `room`: as large as it is or, when the area sized it last, as large
// as its window needs, and no larger than `room`; moved in so that none of it lies
// outside, where the area (which has no scroll bars) would never show it.
void fitFrame(QMdiSubWindow* frame, ToolScrollArea* scroll, const QSize& room);

}  // namespace shell
