#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QThread>
#include <QWidget>
#include <string>
#include <vector>

#include "core/tool_window.hpp"

namespace testsupport {

// Every paint of a widget inside `within`, in `within`'s coordinates.
class PaintRecord : public QObject {
  public:
    explicit PaintRecord(QWidget* within) : within_(within) {
        QApplication::instance()->installEventFilter(this);
    }
    ~PaintRecord() override { QApplication::instance()->removeEventFilter(this); }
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

}  // namespace testsupport
