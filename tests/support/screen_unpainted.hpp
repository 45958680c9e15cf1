#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>

namespace testsupport {

// While it lives, the windows are not drawn to the screen: they open, show, lay out, take
// the focus and run as before, and a grab() still draws what it asks for, but no update
// of a window reaches its backing store. Drawing a whole main window and the frames in it
// at each window a test opens is most of the time of a test that opens hundreds of
// windows and looks at none of their pixels; a test that reads the screen, or what a
// control works out as it is drawn (a line box's scrolled text, the log's width), does
// without it.
class ScreenUnpainted : public QObject {
  public:
    ScreenUnpainted() { QApplication::instance()->installEventFilter(this); }
    ~ScreenUnpainted() override { QApplication::instance()->removeEventFilter(this); }
    ScreenUnpainted(const ScreenUnpainted&) = delete;
    ScreenUnpainted& operator=(const ScreenUnpainted&) = delete;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
            // A window's update and repaint() both come as this request to the window,
            // which then draws the dirty parts and puts them on the screen.
            case QEvent::UpdateRequest:
                return receiver->isWidgetType();
            // A window shown for the first time is drawn whole when the screen says it is
            // exposed: the screen's word, and the draw it asks for, go to the window's
            // surface, never to a widget (which a grab() draws).
            case QEvent::Expose:
            case QEvent::Paint:
                return receiver->isWindowType();
            default:
                return false;
        }
    }
};

}  // namespace testsupport
