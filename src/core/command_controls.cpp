#include "core/command_controls.hpp"

#include "core/program_values.hpp"
#include "core/run_guard.hpp"
#include "core/tool_window.hpp"

namespace core {

void setShutdownFlags(ProgramValues& values) {
    values.StopRequested = true;
    values.ScriptLoopEnabled = false;
    values.ReqBLoopEnabled = false;
    values.AnticollisionLoopEnabled = false;
    values.ReqCLoopEnabled = false;
}

void releaseFocusWithin(QWidget* w) {
    QWidget* focus = w ? w->window()->focusWidget() : nullptr;
    if (!focus || (focus != w && !w->isAncestorOf(focus))) return;
    if (ToolWindow* tool = ToolWindow::of(w)) {
        tool->parkFocus(focus);
    } else {
        focus->clearFocus();
    }
}

void hideStopButton(QWidget* stopButton) {
    if (!stopButton) return;
    releaseFocusWithin(stopButton);
    stopButton->hide();
}

void CommandControls::setControls(const QList<QWidget*>& controls) {
    controls_.clear();
    for (QWidget* c : controls) controls_.append(c);
}

QWidget* CommandControls::focusGoingOff() const {
    for (const QPointer<QWidget>& c : controls_) {
        if (!c || !c->isEnabled()) continue;
        QWidget* focus = c->window()->focusWidget();
        if (focus && (focus == c || c->isAncestorOf(focus))) return focus;
    }
    return nullptr;
}

void CommandControls::EnableCommandControls(bool enabled) {
    if (!enabled) {
        if (QWidget* focus = focusGoingOff()) {
            heldFocus_ = focus;
            releaseFocusWithin(focus);
        }
    }
    for (const QPointer<QWidget>& c : controls_) {
        if (c) c->setEnabled(enabled);
    }
    if (enabled && heldFocus_) {
        // Unless the run gave the focus somewhere on purpose (a write panel's first row),
        // or the user moved it to another control meanwhile.
        if (focusHeldForRun() && heldFocus_->isEnabled() && heldFocus_->isVisible()) {
            heldFocus_->setFocus(Qt::OtherFocusReason);
            // The frame may have scrolled away from it meanwhile (to a write panel at its
            // right edge, now closed): the keys come back where the user sees them.
            if (ToolWindow* tool = ToolWindow::of(heldFocus_)) tool->bringIntoSight(heldFocus_);
        }
        heldFocus_ = nullptr;
    }
    if (enabled) runFocus_ = nullptr;
    if (stop_ == StopFlag::Clears) values_.StopRequested = false;
}

bool CommandControls::focusHeldForRun() const {
    const QWidget* focus = heldFocus_->window()->focusWidget();
    if (focus && focus == runFocus_) return true;
    const ToolWindow* tool = ToolWindow::of(heldFocus_);
    return tool ? tool->focusParked() : !focus;
}

void CommandControls::giveRunFocus(QWidget* control) {
    if (!control || !control->isVisible() || !control->isEnabled()) return;
    ToolWindow* tool = ToolWindow::of(control);
    if (!tool) return;
    // The keyboard of another window, or of another program, stays where it is.
    QWidget* focus = tool->window()->focusWidget();
    if (!tool->focusParked() && !tool->isAncestorOf(focus)) return;
    // A button that stays on through its own run (one that may run inside another's loop)
    // gives the focus up here, and takes it back when the run is over.
    if (!heldFocus_ && focus && focus != tool) heldFocus_ = focus;
    runFocus_ = control;
    control->setFocus(Qt::OtherFocusReason);
}

void CommandControls::stopClicked(QWidget* stopButton) {
    // The focus first leaves STOP, so that the controls coming on give it back.
    releaseFocusWithin(stopButton);
    EnableCommandControls(true);
    values_.StopRequested = true;
    hideStopButton(stopButton);
}

CommandLock::CommandLock(const RunScope& run, CommandControls& controls, QWidget* stopButton,
                         QWidget* endsRun)
    : run_(run), controls_(controls), stopButton_(stopButton) {
    controls_.EnableCommandControls(false);
    if (stopButton_) stopButton_->show();
    controls_.giveRunFocus(stopButton ? stopButton : endsRun);
}

CommandLock::~CommandLock() {
    if (run_.mustEnd()) return;
    controls_.EnableCommandControls(true);
    hideStopButton(stopButton_);
}

LoopKeys::LoopKeys(const RunScope& run, QAbstractButton* loopBox) : run_(run) {
    if (!loopBox || !loopBox->isChecked() || !loopBox->isVisible() || !loopBox->isEnabled()) return;
    const ToolWindow* tool = ToolWindow::of(loopBox);
    QWidget* focus = loopBox->window()->focusWidget();
    // The keyboard of another window, or of another program, stays where it is.
    if (!tool || !focus || focus == loopBox || !tool->isAncestorOf(focus)) return;
    box_ = loopBox;
    pressed_ = focus;
    loopBox->setFocus(Qt::OtherFocusReason);
}

LoopKeys::~LoopKeys() {
    if (!box_ || !pressed_ || run_.mustEnd()) return;
    // The user took the keys elsewhere meanwhile: they stay there.
    if (box_->window()->focusWidget() != box_) return;
    if (pressed_->isVisible() && pressed_->isEnabled()) pressed_->setFocus(Qt::OtherFocusReason);
}

}  // namespace core
