#include "shell/menu_bar_keys.hpp"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace shell {

namespace {

// The application's style, but for the title the keys are on.
class KeyboardTitleStyle : public QProxyStyle {
  public:
    explicit KeyboardTitleStyle(QStyle* base) : QProxyStyle(base) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // The bar takes the focus at the Alt that lets the keys go along it.
        if (element == CE_MenuBarItem && item && keys_ && widget && widget->hasFocus() &&
            item->state.testFlag(State_Selected)) {
            QStyleOptionMenuItem open = *item;
            open.state |= State_Sunken;
            QProxyStyle::drawControl(element, &open, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

  protected:
    // Who chose the current title: the keys (Alt, an arrow, Escape out of a menu, which
    // give the bar the focus and then go to it) or the pointer moving over the bar.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool before = keys_;
        switch (event->type()) {
            case QEvent::FocusIn:
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::MenuBarFocusReason)
                    keys_ = true;
                break;
            case QEvent::KeyPress:
                keys_ = true;
                break;
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
                keys_ = false;
                break;
            default:
                break;
        }
        // The bar repaints when its current title changes, not when the pointer comes to
        // rest on the title the keys are on: without this it would stay drawn as theirs.
        if (keys_ != before && watched->isWidgetType()) static_cast<QWidget*>(watched)->update();
        return QProxyStyle::eventFilter(watched, event);
    }

  private:
    bool keys_ = false;
};

}  // namespace

void showKeyboardTitle(QMenuBar* bar) {
    // A style of its own, the same kind as the application's: a proxy takes its base style
    // over, and the application's must stay the application's. The menus the bar opens keep
    // the application's style.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (!base) return;
    auto* style = new KeyboardTitleStyle(base);
    style->setParent(bar);
    bar->setStyle(style);
    bar->installEventFilter(style);
}

}  // namespace shell
