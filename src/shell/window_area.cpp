#include "shell/window_area.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRubberBand>
#include <QShortcut>
#include <algorithm>

#include "core/tool_window.hpp"
#include "core/window_kind.hpp"
#include "shell/tool_frame.hpp"

namespace shell {

WindowArea::WindowArea(QWidget* parent) : QMdiArea(parent) {
    setObjectName(QStringLiteral("MainFormArea"));
    // The keys rest here when no window shows: a screen reader announces the area by it.
    setAccessibleName(QStringLiteral("Tool windows"));
    // Each frame keeps its own state as the user gave it: Qt would maximise every window
    // that comes to the front over a maximised one, the About box too, and restore the one
    // it covers, which then comes back in its small frame.
    setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    connect(this, &QMdiArea::subWindowActivated, this, &WindowArea::workedIn);

    // Ctrl+F4 closes the tool window in front, during its runs too, as its close box does.
    // The frames' own close shortcut is the desktop's Close key, which is Ctrl+F4 on some
    // desktops only (on others Ctrl+W); where it is, a second one would make both void. The
    // start-up detection's frame has no close box, and no key closes it either.
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(ctrlF4)) {
        auto* closeActive = new QShortcut(ctrlF4, this);
        closeActive->setObjectName(QStringLiteral("closeActiveWindow"));
        connect(closeActive, &QShortcut::activated, this, [this] {
            QMdiSubWindow* frame = activeSubWindow();
            if (frame && !frame->windowFlags().testFlag(Qt::FramelessWindowHint)) frame->close();
        });
    }
}

WindowArea::~WindowArea() {
    // The frames outlive this part of the area: what they do while they go (a frame made
    // active as the others go, the state of the one that was active, the keys handed on)
    // must not reach it.
    disconnect(this, nullptr, this, nullptr);
    for (QMdiSubWindow* frame : subWindowList()) {
        disconnect(frame, &QMdiSubWindow::windowStateChanged, this,
                   &WindowArea::menuBarFollowsFront);
        if (auto* tool = dynamic_cast<ToolFrame*>(frame)) tool->detach();
    }
}

void WindowArea::addToolWindow(core::ToolWindow* w) {
    const bool placed = w->testAttribute(Qt::WA_Moved);
    QPoint position = w->pos();
    const QSize client = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    const auto keysGoBack = [this](QMdiSubWindow* from) { handKeysOn(from); };
    // The start-up detection window has no caption and no frame, and always fits.
    if (w->kind() == core::WindowKind::StartupDetection) {
        auto* frame = new ToolFrame(keysGoBack, Qt::FramelessWindowHint | Qt::SubWindow);
        frame->setWidget(w);
        addSubWindow(frame);
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        const QSize extra = frame->sizeHint() - w->sizeHint();
        frame->resize(client + QSize(std::max(0, extra.width()), std::max(0, extra.height())));
        if (placed) frame->move(position);
        return;
    }
    w->resize(client);
    w->move(0, 0);
    auto* scroll = new ToolScrollArea(w);
    scroll->resize(client);
    // The About box is a dialog: it opens in its own size and has no maximise button.
    const Qt::WindowFlags flags = w->kind() == core::WindowKind::About
                                      ? Qt::SubWindow | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                                      : Qt::WindowFlags();
    // A window opens as the one in front shows: maximised over a maximised window, where
    // the user works with the whole area, unless it cannot fill the area.
    const QMdiSubWindow* over = front();
    const bool overMaximised = over && over->isMaximized();
    auto* frame = new ToolFrame(keysGoBack, flags);
    frame->setWidget(scroll);
    addSubWindow(frame);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->setWindowTitle(w->windowTitle());
    connect(w, &QWidget::windowTitleChanged, frame, &QWidget::setWindowTitle);
    // Restored, maximised or minimised in front, the frame takes the menu bar or leaves it.
    connect(frame, &QMdiSubWindow::windowStateChanged, this, &WindowArea::menuBarFollowsFront);
    const QSize extra = frame->sizeHint() - scroll->sizeHint();
    scroll->wholeFrameSize =
        client + QSize(std::max(0, extra.width()), std::max(0, extra.height()));
    QSize size = scroll->wholeFrameSize;
    // A window larger than the area gets the whole area and scrolls inside it.
    const QSize room = viewport()->size();
    if (room.isValid() && !room.isEmpty()) size = size.boundedTo(room);
    frame->show();
    frame->resize(size);
    scroll->fittedFrameSize = size;
    if (placed) {
        position.setX(std::max(0, std::min(position.x(), room.width() - size.width())));
        position.setY(std::max(0, std::min(position.y(), room.height() - size.height())));
        frame->move(position);
    }
    if (overMaximised && frame->canFillArea()) frame->showMaximized();
}

void WindowArea::fitFrames() {
    const QSize room = viewport()->size();
    if (!room.isValid() || room.isEmpty()) return;
    for (QMdiSubWindow* frame : subWindowList()) {
        // A maximised or minimised frame is the area's to place.
        if (frame->isHidden() || frame->isMaximized() || frame->isMinimized()) continue;
        if (auto* scroll = dynamic_cast<ToolScrollArea*>(frame->widget()))
            fitFrame(frame, scroll, room);
    }
}

QMdiSubWindow* WindowArea::front() const {
    QMdiSubWindow* frame = activeSubWindow();
    return frame && frame->isVisible() && !frame->isMinimized() ? frame : nullptr;
}

void WindowArea::workedIn(QMdiSubWindow* frame) {
    menuBarFollowsFront();
    if (!frame) return;
    std::erase_if(worked_, [frame](const QPointer<QMdiSubWindow>& f) { return !f || f == frame; });
    worked_.insert(worked_.begin(), frame);
    // Qt makes a minimised bar active when the window in front closes and only minimised
    // ones are left, and when the program comes back to the front; a press on the bar is
    // the user's own choice.
    if (frame->isMinimized() && !switching_ && QApplication::mouseButtons() == Qt::NoButton)
        QMetaObject::invokeMethod(this, &WindowArea::leaveNoMinimisedBarActive,
                                  Qt::QueuedConnection);
}

void WindowArea::leaveNoMinimisedBarActive() {
    QMdiSubWindow* active = activeSubWindow();
    if (!active || !active->isMinimized() || QApplication::mouseButtons() != Qt::NoButton) return;
    const QList<QMdiSubWindow*> frames = subWindowList();
    if (std::any_of(frames.begin(), frames.end(),
                    [](const QMdiSubWindow* f) { return f->isVisible() && !f->isMinimized(); }))
        return;
    setActiveSubWindow(nullptr);
}

void WindowArea::handKeysOn(QMdiSubWindow* from) {
    for (const QPointer<QMdiSubWindow>& frame : std::vector(worked_)) {
        if (!frame || frame == from || !frame->isVisible() || frame->isMinimized()) continue;
        setActiveSubWindow(frame);
        if (activeSubWindow() == frame) return;
    }
    // No other window shows: the keys rest on the empty area, as after the start-up
    // detection, not on a control out of sight, and no window is the one in front. A screen
    // reader hears the area; with no control holding them it said nothing at all.
    QWidget* f = QApplication::focusWidget();
    if (f && (f == from || from->isAncestorOf(f))) setFocus(Qt::OtherFocusReason);
    if (activeSubWindow() == from && from->isMinimized())
        QMetaObject::invokeMethod(this, &WindowArea::leaveNoMinimisedBarActive,
                                  Qt::QueuedConnection);
}

void WindowArea::menuBarFollowsFront() {
    const auto* main = qobject_cast<const QMainWindow*>(window());
    const auto* bar = main ? qobject_cast<const QMenuBar*>(main->menuWidget()) : nullptr;
    if (!bar) return;
    const QMdiSubWindow* inFront = front();
    // A frame that leaves hands the bar back to the one it took it from, when that one is
    // still maximised: one at a time until the bar is the front window's or no one's.
    const QList<QMdiSubWindow*> frames = subWindowList();
    for (qsizetype round = 0; round <= frames.size(); ++round) {
        const QWidget* buttons = bar->cornerWidget(Qt::TopRightCorner);
        const QWidget* icon = bar->cornerWidget(Qt::TopLeftCorner);
        const auto owns = [&](const QMdiSubWindow* f) {
            const QWidget* b = f->maximizedButtonsWidget();
            const QWidget* i = f->maximizedSystemMenuIconWidget();
            return (b && b == buttons) || (i && i == icon);
        };
        const auto owner = std::find_if(frames.begin(), frames.end(), owns);
        if (owner == frames.end() || *owner == inFront) return;
        auto* frame = dynamic_cast<ToolFrame*>(*owner);
        if (!frame) return;
        frame->leaveMenuBar();
    }
}

bool WindowArea::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
            if (watched == viewport()) fitFrames();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (switchKey(watched, event)) return true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::ApplicationDeactivate:
            // The switch goes nowhere once the user does something else.
            if (switching_) endSwitch(false);
            break;
        default:
            break;
    }
    return QMdiArea::eventFilter(watched, event);
}

bool WindowArea::switchKey(QObject* watched, QEvent* event) {
    const auto* to = qobject_cast<const QWidget*>(watched);
    if (!to || to->window() != window()) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool press = event->type() == QEvent::KeyPress;
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && key->modifiers().testFlag(Qt::ControlModifier)) {
        if (press)
            stepSwitch(key->key() == Qt::Key_Backtab ||
                       key->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    if (!switching_) return false;
    if (!press && key->key() == Qt::Key_Control) {
        endSwitch(true);
        return false;
    }
    if (press && key->key() == Qt::Key_Escape) {
        endSwitch(false);
        return true;
    }
    // Ctrl let go where its release was not seen (another program had the keys).
    if (press && !key->modifiers().testFlag(Qt::ControlModifier)) endSwitch(true);
    return false;
}

void WindowArea::stepSwitch(bool back) {
    if (!switching_) {
        switchOrder_.clear();
        for (const QPointer<QMdiSubWindow>& f : worked_) {
            if (f && f->isVisible()) switchOrder_.push_back(f);
        }
        // A window never made active yet goes last.
        for (QMdiSubWindow* f : subWindowList(QMdiArea::ActivationHistoryOrder)) {
            if (f->isVisible() &&
                std::find(switchOrder_.begin(), switchOrder_.end(), f) == switchOrder_.end())
                switchOrder_.push_back(f);
        }
        const auto at = std::find(switchOrder_.begin(), switchOrder_.end(), front());
        switchAt_ = at == switchOrder_.end() || !front()
                        ? -1
                        : static_cast<int>(std::distance(switchOrder_.begin(), at));
        switching_ = true;
    }
    const int n = static_cast<int>(switchOrder_.size());
    if (n == 0) return;
    if (switchAt_ < 0) {
        switchAt_ = back ? n - 1 : 0;
    } else {
        switchAt_ = (switchAt_ + (back ? n - 1 : 1)) % n;
    }
    QMdiSubWindow* reached = switchOrder_[static_cast<std::size_t>(switchAt_)];
    if (!reached) return;
    reachedMinimised_ = reached->isMinimized();
    if (!reached_) {
        reached_ = new QRubberBand(QRubberBand::Rectangle, this);
        reached_->setObjectName(QStringLiteral("windowReached"));
    }
    reached_->setGeometry(QRect(reached->mapTo(this, QPoint(0, 0)), reached->size()));
    reached_->raise();
    reached_->show();
}

void WindowArea::endSwitch(bool go) {
    switching_ = false;
    if (reached_) reached_->hide();
    const QPointer<QMdiSubWindow> reached =
        go && switchAt_ >= 0 && switchAt_ < static_cast<int>(switchOrder_.size())
            ? switchOrder_[static_cast<std::size_t>(switchAt_)]
            : nullptr;
    switchOrder_.clear();
    switchAt_ = -1;
    // A window closed or minimised since it was reached is gone from where the user saw it.
    if (!reached || reached->isHidden() || reached == front()) return;
    const bool minimised = reached->isMinimized();
    if (minimised && !reachedMinimised_) return;
    setActiveSubWindow(reached);
    // Back from its minimised bar in the state it had, the keys on the control that had them.
    if (!minimised || !reached) return;
    if (auto* frame = dynamic_cast<ToolFrame*>(reached.data())) {
        frame->comeBack();
    } else {
        reached->showNormal();
    }
}

}  // namespace shell
