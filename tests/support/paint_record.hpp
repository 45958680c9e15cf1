#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QStyleHints>
#include <QThread>
#include <QWidget>
#include <string>
#include <vector>

#include "core/tool_window.hpp"

namespace testsupport {

// Every paint of a widget inside `within`, in `within`'s coordinates. While it records, a
// text caret stays still: its blink would be drawn at whatever moment the watch falls on.
class PaintRecord : public QObject {
  public:
    explicit PaintRecord(QWidget* within)
        : within_(within), flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        QApplication::instance()->installEventFilter(this);
    }
    ~PaintRecord() override {
        QApplication::instance()->removeEventFilter(this);
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
    }
    PaintRecord(const PaintRecord&) = delete;
    PaintRecord& operator=(const PaintRecord&) = delete;

    struct Paint {
        QPointer<QWidget> widget;
        std::string name;
        QRegion region;
    };
    bool recording = false;
    std::vector<Paint> paints;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!recording || event->type() != QEvent::Paint || !receiver->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(receiver);
        if (widget != within_ && !within_->isAncestorOf(widget)) return false;
        const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className())
                                 : widget->objectName();
        paints.push_back({widget, name.toStdString(),
                          static_cast<QPaintEvent*>(event)->region().translated(
                              widget->mapTo(within_, QPoint(0, 0)))});
        return false;
    }

  private:
    QWidget* within_;
    int flashTime_;
};

// Lets events run for a few repaint intervals, as the screen would go on meanwhile.
inline void letTheScreenCatchUp() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 4 * core::ToolWindow::kRepaintIntervalMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// What the screen shows of `widget` now, out of its window's backing store, beside what
// the widget draws afresh: where the two differ, the screen was left with old pixels.
struct ScreenAndFresh {
    QImage shown;
    QImage fresh;
};
inline ScreenAndFresh screenAndFresh(QWidget* widget) {
    const QPoint corner = widget->mapTo(widget->window(), QPoint(0, 0));
    return {widget->screen()
                ->grabWindow(widget->window()->winId(), corner.x(), corner.y(), widget->width(),
                             widget->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32),
            widget->grab().toImage().convertToFormat(QImage::Format_RGB32)};
}

}  // namespace testsupport
