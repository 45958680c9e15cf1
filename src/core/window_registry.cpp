#include "core/window_registry.hpp"

#include <QMdiSubWindow>
#include <vector>

#include "core/announcement_pace.hpp"
#include "core/app_context.hpp"
#include "core/input_names.hpp"

namespace core {

WindowRegistry::~WindowRegistry() {
    // A window that outlives its program's context (a test's program ends before Qt has
    // deleted the window) must not act on that context again: a naming pass or a click
    // still queued for it would reach what is gone. A closing window does neither.
    for (const auto& [kind, w] : open_) {
        if (!w.isNull()) w->markClosing();
    }
}

ToolWindow* WindowRegistry::find(WindowKind kind) const {
    auto it = open_.find(kind);
    if (it == open_.end() || it->second.isNull() || it->second->isClosing()) return nullptr;
    return it->second.data();
}

ToolWindow* WindowRegistry::show(WindowKind kind) {
    if (ToolWindow* w = find(kind)) {
        w->bringForward();
        return w;
    }
    // No new window once the program is on its way out.
    if (ctx_.quitting()) return nullptr;
    auto f = factories_.find(kind);
    if (f == factories_.end()) return nullptr;
    // A screen reader meets the window when it shows, with the control that takes the keys:
    // what each control says while the window is built, named and shown is not heard.
    WindowOpening opening;
    ToolWindow* w = f->second(ctx_);
    if (!w) return nullptr;
    open_[kind] = w;
    // The load may pump events and the window be closed inside it: counting the load as a
    // run keeps the window alive until the load has returned.
    w->enterRun();
    w->load();
    const bool closedDuringLoad = w->isClosing() || ctx_.quitting();
    w->leaveRun();
    if (closedDuringLoad) return nullptr;
    // Named before it shows: the names are there when a screen reader first reads them.
    nameEveryInput(w);
    if (host_) host_(w);
    opening.opened(w->outerFrame());
    // The main window's area marks its frames delete-on-close; closing must only hide
    // them while a run of the window may still be on the stack.
    w->outerFrame()->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    // What the user types at once goes into the window that has just opened.
    w->focusFirstInput();
    return w;
}

void WindowRegistry::closeAll() {
    // An unload may let events run, and a window further down the list may be closed
    // and deleted there before its turn comes.
    std::vector<QPointer<ToolWindow>> windows;
    for (const auto& [kind, w] : open_) {
        if (!w.isNull() && !w->isClosing()) windows.push_back(w);
    }
    for (const QPointer<ToolWindow>& w : windows) windowClosed(w.data());
}

void WindowRegistry::close(WindowKind kind) {
    if (ToolWindow* w = find(kind)) windowClosed(w);
}

void WindowRegistry::windowClosed(ToolWindow* w) {
    if (!w || w->isClosing()) return;
    w->markClosing();
    auto it = open_.find(w->kind());
    if (it != open_.end() && it->second == w) open_.erase(it);
    // Each of its controls hides with it: what a listener hears is the window hiding, once.
    holdAnnouncements();
    w->unload();
    // A window inside a subwindow frame hides with its frame.
    w->outerFrame()->hide();
    releaseAnnouncements();
    if (w->runDepth() == 0) w->scheduleDeletion();
}

}  // namespace core
