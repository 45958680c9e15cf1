#include "core/tool_window.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "core/announcement_pace.hpp"
#include "core/app_context.hpp"
#include "core/application_filter.hpp"
#include "core/input_names.hpp"
#include "core/option_arrows.hpp"
#include "core/reading_order.hpp"
#include "core/repaint_gate.hpp"

namespace core {

namespace {

// The focus drawn around a list, a log or a grid, which show none of their own while no
// line of theirs is current: a frame in the highlight colour over the control's edge, that
// the pointer passes through.
class FocusRing : public QWidget {
  public:
    explicit FocusRing(QWidget* control) : QWidget(control) {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        control->installEventFilter(this);
        fit();
    }

    // The ring of `control`, made the first time.
    static FocusRing* of(QWidget* control) {
        for (QObject* child : control->children()) {
            if (auto* ring = dynamic_cast<FocusRing*>(child)) return ring;
        }
        return new FocusRing(control);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) fit();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), kWidth));
        painter.drawRect(
            QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
    }

  private:
    static constexpr int kWidth = 2;
    void fit() {
        setGeometry(parentWidget()->rect());
        raise();
    }
};

// Brings a control that a key gave the focus to (Tab, an arrow through a group of options,
// a shortcut) into sight in its window's frame. The focus a run or a window moves on its
// own scrolls nothing: the window must not jump away from the pointer.
class KeyFocusInSight : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
            reason != Qt::ShortcutFocusReason)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (ToolWindow* tool = ToolWindow::of(w)) tool->showInFrame(controlOf(w, tool));
        return false;
    }
};

// A click where no control takes the focus (a caption, a control that is off, the window
// between its controls) makes the window the focus widget for a moment before it gives the
// focus straight back. The control is not told it lost the focus: a box would drop its
// selection and its half typed edit would end, when the user never left it.
class ClickBesideKeepsControl : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusOut || !watched->isWidgetType() ||
            static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // Qt makes the window the focus widget before it tells the control.
        ToolWindow* tool = ToolWindow::of(w);
        return tool && tool != w && QApplication::focusWidget() == tool &&
               tool->givesFocusBackTo(controlOf(w, tool));
    }
};

// A view that changes (a page turned, a panel opened, a command's controls brought up)
// names its inputs for a screen reader's review, which moves no keys through them.
class ShownInputsNamed : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The ring a list takes with the focus changes no view.
        if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) &&
            watched->isWidgetType() && !dynamic_cast<FocusRing*>(watched)) {
            if (ToolWindow* tool = ToolWindow::of(static_cast<QWidget*>(watched)))
                tool->nameInputsSoon();
        }
        return false;
    }
};

}  // namespace

ToolWindow::ToolWindow(AppContext& ctx, WindowKind kind, QWidget* parent)
    : QWidget(parent), ctx_(ctx), kind_(kind) {
    // Deletion is the registry's decision: a run may still be on the stack.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::ClickFocus);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { focusMoved(now); });
    installApplicationFilterOnce<KeyFocusInSight>();
    letArrowsChooseOptions();
    installApplicationFilterOnce<ClickBesideKeepsControl>();
    installApplicationFilterOnce<ShownInputsNamed>();
    paceAnnouncements();
}

ToolWindow::~ToolWindow() {
    // The widget's own destruction moves the focus off its controls, when this window is
    // a plain widget already.
    disconnect(focusWatch_);
    // A window deleted under a run of its own (a test's) holds the announcements no longer.
    if (runDepth_ > 0) releaseAnnouncements();
}

void ToolWindow::focusMoved(QWidget* now) {
    QWidget* control = controlOf(now, this);
    auto* area = qobject_cast<QAbstractScrollArea*>(control);
    if (focusRing_ && (!area || focusRing_->parentWidget() != area)) focusRing_->hide();
    if (!control) return;
    // The focus is on a control again: a Tab goes on from there, not from where a control
    // gave it up some time before.
    parkedFrom_ = nullptr;
    lastFocused_ = control;
    // The caption that stands for the control in the view as it is now: a window may change
    // a caption's text without showing or hiding anything.
    nameByCaption(control);
    if (area) {
        focusRing_ = FocusRing::of(area);
        focusRing_->show();
    }
}

void ToolWindow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason) return;
    if (givesFocusBackTo(lastFocused_)) {
        lastFocused_->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* first = stopAfter(nullptr, true)) {
        first->setFocus(Qt::OtherFocusReason);
    }
}

bool ToolWindow::givesFocusBackTo(const QWidget* control) const {
    return control && isTabStop(control, this);
}

void ToolWindow::nameInputsSoon() {
    if (namingDue_ || closing_) return;
    namingDue_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A window closing or a program quitting is reviewed by no one any more. The
            // labels that hold the lists' names, hidden as they are made, change no view.
            if (!closing_ && !ctx_.quitting()) nameEveryInput(this);
            namingDue_ = false;
        },
        Qt::QueuedConnection);
}

void ToolWindow::captionRenamed(QObject* object) {
    auto* caption = qobject_cast<QWidget*>(object);
    ToolWindow* tool = caption ? of(caption) : nullptr;
    // The inputs a naming pass renames are no captions, nor are the labels that hold the lists'
    // names, which are never shown: a pass asks for no other.
    if (tool && caption != tool && mayBeCaption(caption) && caption->isVisibleTo(tool))
        tool->nameInputsSoon();
}

void ToolWindow::focusFirstInput() {
    nameEveryInput(this);
    const std::vector<QWidget*> order = readingOrder(this);
    if (!order.empty()) {
        order.front()->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

bool ToolWindow::tryEnterExclusiveRun() {
    if (exclusiveRun_) return false;
    exclusiveRun_ = true;
    return true;
}

void ToolWindow::leaveExclusiveRun() { exclusiveRun_ = false; }

void ToolWindow::holdRepaints() {
    if (closing_ || !isVisible()) return;
    // The window moves into a frame of the main window after it is made, and may move out.
    QWidget* top = window();
    if (!repaintGate_ || repaintGate_->parent() != top) repaintGate_ = &RepaintGate::of(top);
    repaintGate_->hold(kRepaintIntervalMs);
}

void ToolWindow::enterRun() {
    if (runDepth_++ == 0) holdAnnouncements();
}

void ToolWindow::leaveRun() {
    const bool ran = runDepth_ > 0;
    if (runDepth_ > 0) --runDepth_;
    if (runDepth_ > 0) return;
    if (closing_) {
        scheduleDeletion();
    } else {
        settleFocus();
    }
    if (ran) releaseAnnouncements();
}

void ToolWindow::settleFocus() {
    if (closing_ || runDepth_ > 0 || !isVisible() || window()->focusWidget() != this) return;
    QWidget* from = controlOf(parkedFrom_, this);
    QWidget* to = from && isTabStop(from, this) ? from : stopAfter(from, true);
    // A window without a single stop holds the focus itself, so that the keys scroll it.
    if (to) to->setFocus(Qt::OtherFocusReason);
}

QWidget* ToolWindow::outerFrame() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) return frame;
    }
    return this;
}

void ToolWindow::bringForward() {
    QWidget* frame = outerFrame();
    if (frame->isMinimized()) frame->showNormal();
    frame->show();
    show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
    }
    frame->raise();
    frame->activateWindow();
}

void ToolWindow::scheduleDeletion() {
    // Inside the main window the frame owns the window: deleting it deletes both.
    outerFrame()->deleteLater();
}

ToolWindow* ToolWindow::of(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (auto* tool = qobject_cast<ToolWindow*>(w)) return tool;
    }
    return nullptr;
}

void ToolWindow::parkFocus(QWidget* from) {
    parkedFrom_ = from;
    setFocus(Qt::OtherFocusReason);
    // Outside a run, once the action that parked it is over: it may yet give the focus
    // back itself, as the controls coming on again do.
    if (runDepth_ == 0)
        QMetaObject::invokeMethod(this, &ToolWindow::settleFocus, Qt::QueuedConnection);
}

bool ToolWindow::focusParked() const {
    const QWidget* focus = window()->focusWidget();
    return !focus || focus == this;
}

namespace {

// How far the span [first, last] must move to lie in [roomFirst, roomLast], with `margin`
// round it where there is room for that too; its start wins where it cannot lie there whole.
int shiftInto(int first, int last, int roomFirst, int roomLast, int margin) {
    margin = std::clamp(((roomLast - roomFirst) - (last - first)) / 2, 0, margin);
    int shift = 0;
    if (last + margin > roomLast) shift = roomLast - last - margin;
    if (first + shift - margin < roomFirst) shift = roomFirst - first + margin;
    return shift;
}

}  // namespace

QScrollArea* ToolWindow::frameArea() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    }
    return nullptr;
}

QScrollArea* ToolWindow::frameAreaHolding(const QWidget* control) const {
    QScrollArea* area = control ? frameArea() : nullptr;
    return area && area->widget() && area->widget()->isAncestorOf(control) ? area : nullptr;
}

QPoint ToolWindow::frameScroll() const {
    const QScrollArea* area = frameArea();
    return area ? QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value())
                : QPoint();
}

void ToolWindow::scrollFrameTo(const QPoint& at) {
    if (QScrollArea* area = frameArea()) {
        area->horizontalScrollBar()->setValue(at.x());
        area->verticalScrollBar()->setValue(at.y());
    }
}

void ToolWindow::bringIntoSight(QWidget* control) {
    const QScrollArea* area = frameAreaHolding(control);
    if (!area) return;
    const QWidget* view = area->viewport();
    if (!view->rect().contains(QRect(control->mapTo(view, QPoint(0, 0)), control->size())))
        showInFrame(control);
}

void ToolWindow::showInFrame(QWidget* control) {
    if (control) showInFrame(control, control->rect());
}

void ToolWindow::showInFrame(QWidget* control, const QRect& part) {
    QScrollArea* area = frameAreaHolding(control);
    if (!area) return;
    // Not QScrollArea::ensureWidgetVisible: of a box it brings the caret into sight, not
    // the box, and a box at the frame's right edge stayed cut beyond its first characters.
    // As far round it as that goes, while the whole control still fits.
    constexpr int kMargin = 50;
    QWidget* view = area->viewport();
    const QRect shown = view->rect();
    QRect at(control->mapTo(view, part.topLeft()), part.size());
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    across->setValue(across->value() -
                     shiftInto(at.left(), at.right(), shown.left(), shown.right(), kMargin));
    down->setValue(down->value() -
                   shiftInto(at.top(), at.bottom(), shown.top(), shown.bottom(), kMargin));

    // A frame the user dragged partly out of the main window's area, which does not scroll:
    // what its view shows of the control comes into sight with the frame, moved in as far
    // as it needs. A frame that lies inside the area stays where it is.
    QWidget* frame = outerFrame();
    QWidget* room = frame != this ? frame->parentWidget() : nullptr;
    if (!room) return;
    at = QRect(control->mapTo(view, part.topLeft()), part.size()) & view->rect();
    if (at.isEmpty()) return;
    at.moveTopLeft(view->mapTo(room, at.topLeft()));
    const QRect inside = room->rect();
    const QPoint move(shiftInto(at.left(), at.right(), inside.left(), inside.right(), 0),
                      shiftInto(at.top(), at.bottom(), inside.top(), inside.bottom(), 0));
    if (!move.isNull()) frame->move(frame->pos() + move);
}

QWidget* ToolWindow::stopAfter(QWidget* from, bool next) const {
    const std::vector<QWidget*> order = readingOrder(this, from);
    const auto at = std::find(order.begin(), order.end(), from);
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t start = at == order.end() ? (next ? n - 1 : 0) : at - order.begin();
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        QWidget* w = order[static_cast<std::size_t>(((start + (next ? step : -step)) % n + n) % n)];
        if (w != from || isTabStop(w, this)) return w;
    }
    return nullptr;
}

bool ToolWindow::focusNextPrevChild(bool next) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* from = controlOf(focus, this);
    // Qt asks the same when the control holding the focus goes off or hides.
    if (from && (!from->isEnabled() || !from->isVisibleTo(this))) {
        parkFocus(from);
        return true;
    }
    if (!from && focus == this) from = controlOf(parkedFrom_, this);
    // The box is left before the next control is chosen: what its leave rule brings up
    // (the bytes of a mask whose length was just typed) is where the Tab goes next.
    if (focus && focus != this && isAncestorOf(focus)) focus->clearFocus();

    QWidget* target = stopAfter(from, next);
    if (!target) {
        // Nothing else to go to: the focus stays where it was.
        if (from && isTabStop(from, this)) {
            from->setFocus(Qt::OtherFocusReason);
        } else {
            parkFocus(from);
        }
        return true;
    }
    parkedFrom_ = nullptr;
    // Its focus-in brings it into sight.
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ToolWindow::closeEvent(QCloseEvent* event) {
    // The registry decides what closing means (unload, hide, deferred deletion).
    event->ignore();
    ctx_.windows().windowClosed(this);
}

}  // namespace core
