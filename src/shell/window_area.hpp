#pragma once

#include <QMdiArea>
#include <QPointer>
#include <vector>

class QKeyEvent;
class QRubberBand;

namespace core {
class ToolWindow;
}

namespace shell {

// The main window's area, where the tool windows live, each in a `ToolFrame`. It treats its
// windows as a desktop does:
// - each frame keeps the state the user gave it (a maximised window stays maximised
//   behind the others);
// - the keys follow the user: a window that hides or is minimised with them hands them to
//   the window worked in last that still shows;
// - the caption and the buttons beside the menus belong to the window in front: a window in
//   front in its own size shows no other window's title or buttons;
// - Ctrl+Tab goes round the windows in the order the user last worked in them, Ctrl+Shift+Tab
//   the other way round; holding Ctrl, each Tab goes one further, and the window reached
//   comes to the front when Ctrl is let go, back from its minimised bar if it was there;
//   Escape, a click, or the program losing the focus ends the switch where it started, and a
//   window reached that closes or is minimised before Ctrl is let go is not brought back.
class WindowArea : public QMdiArea {
    Q_OBJECT
  public:
    explicit WindowArea(QWidget* parent = nullptr);
    ~WindowArea() override;

    // A tool window in a frame of its own, in the size it asks for, within the area.
    void addToolWindow(core::ToolWindow* window);

  protected:
    // Installed on the application by the area itself: the keys of Ctrl+Tab wherever they
    // go in this window, and the view's size.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // After the area changed its size: every tool window's frame inside it, scrolling
    // where the area is now smaller than the window, whole again where there is room.
    void fitFrames();
    // The frame the area has just made active is the one the user works in now.
    void workedIn(QMdiSubWindow* frame);
    // The keys of `from`, which hides or is minimised with them, go to the window the user
    // worked in last that still shows, onto the control that had them there.
    void handKeysOn(QMdiSubWindow* from);
    // The window in front: active, shown and not minimised.
    QMdiSubWindow* front() const;
    void menuBarFollowsFront();
    // A minimised bar made active while no window shows holds no keys and is not the
    // window in front: it does not draw as one.
    void leaveNoMinimisedBarActive();

    // Ctrl+Tab.
    bool switchKey(QObject* watched, QEvent* event);
    void stepSwitch(bool back);
    void endSwitch(bool go);

    // The frames the user has worked in, the latest first.
    std::vector<QPointer<QMdiSubWindow>> worked_;
    // While Ctrl is held after a Ctrl+Tab: the order it goes round, taken when it started,
    // and the window it has reached (none yet when no window was in front).
    bool switching_ = false;
    std::vector<QPointer<QMdiSubWindow>> switchOrder_;
    int switchAt_ = -1;
    // Whether the window reached was on its minimised bar when the switch reached it: one
    // minimised only since then was put away by the user or a run, and stays there.
    bool reachedMinimised_ = false;
    QRubberBand* reached_ = nullptr;
};

}  // namespace shell
