#include "core/option_arrows.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "core/application_filter.hpp"
#include "core/reading_order.hpp"

namespace core {

namespace {

bool isArrow(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// Watches every key pressed on an option that is not chosen: Qt moves the focus as it
// always does (which option is next is its own judgement, from where they stand), and the
// option it moved to is then chosen, as Qt chooses from a chosen one.
class ArrowsChoose : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (delivering_ || event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* from = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(watched));
        if (!isArrow(key->key()) || !from || from->isChecked()) return false;
        const QObject* group = optionGroupOf(from);
        if (!group) return false;

        delivering_ = true;
        QCoreApplication::sendEvent(from, event);
        delivering_ = false;
        // Delivered and passed up to the parents already: not once more.
        event->accept();

        QPointer<QAbstractButton> to = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (!to || to == from || optionGroupOf(to) != group || to->isChecked()) return true;
        const Qt::FocusReason reason = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left
                                           ? Qt::BacktabFocusReason
                                           : Qt::TabFocusReason;
        to->click();
        // What the choice brings up does not take the focus from the option, as from an
        // option Qt chooses itself: it moves the focus after the click.
        if (to && to->isVisible() && to->isEnabled() && QApplication::focusWidget() != to)
            to->setFocus(reason);
        return true;
    }

  private:
    bool delivering_ = false;
};

}  // namespace

void letArrowsChooseOptions() { installApplicationFilterOnce<ArrowsChoose>(); }

}  // namespace core
