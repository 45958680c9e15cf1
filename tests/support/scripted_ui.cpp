/*
 * Stands in for the user: each dialog call is recorded, then answered from the front of the queue
 * for its kind. With an empty queue the answer is Ok or a cancel, and the test fails unless it
 * allowed unscripted dialogs of that sort.
 */
#include "scripted_ui.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace testsupport {

using namespace core;

namespace {
// Moves the first reply out; a plain copy of the optional trips a false
// maybe-uninitialized warning in optimised builds.
std::optional<core::FileDialogResult> takeFront(
    std::deque<std::optional<core::FileDialogResult>>& q) {
    // The queue must not be empty here; callers check that. An empty optional at the front is a
    // scripted cancel and comes out as nullopt.
    std::optional<core::FileDialogResult> reply;
    if (q.front()) reply.emplace(std::move(*q.front()));
    q.pop_front();
    return reply;
}
}  // namespace

bool ScriptedUi::allRepliesUsed() const {
    return messageReplies_.empty() && saveReplies_.empty() && openReplies_.empty() &&
           colorReplies_.empty();
}

core::MsgResult ScriptedUi::messageBox(const QString& text, const QString& title,
                                       core::MsgIcon icon, core::MsgButtons buttons) {
    messages_.push_back({text, title, icon, buttons});
    // Events run before the reply is taken, so a message box opened by one of them takes the front
    // reply ahead of this one.
    if (pumpAtMessages_) QCoreApplication::processEvents();
    if (!messageReplies_.empty()) {
        const core::MsgResult r = messageReplies_.front();
        messageReplies_.pop_front();
        return r;
    }
    if (!allowAnyMessage_) {
        ADD_FAILURE() << "unscripted message box: title \"" << title.toStdString() << "\" text \""
                      << text.toStdString() << "\"";
    }
    return core::MsgResult::Ok;
}

std::optional<core::FileDialogResult> ScriptedUi::saveFileDialog(const core::FileDialogRequest& r) {
    dialogRequests_.push_back(r);
    // Pushed together with the request, so both lists share an index, across save and open dialogs
    // alike.
    busyAtDialogs_.push_back(busy_);
    if (saveReplies_.empty()) {
        // A cancel scripted by the test and this one look the same to the program.
        if (cancelAnyDialog_) return std::nullopt;
        ADD_FAILURE() << "unscripted save dialog: " << r.title.toStdString();
        return std::nullopt;
    }
    return takeFront(saveReplies_);
}

std::optional<core::FileDialogResult> ScriptedUi::openFileDialog(const core::FileDialogRequest& r) {
    dialogRequests_.push_back(r);
    busyAtDialogs_.push_back(busy_);
    if (openReplies_.empty()) {
        if (cancelAnyDialog_) return std::nullopt;
        ADD_FAILURE() << "unscripted open dialog: " << r.title.toStdString();
        return std::nullopt;
    }
    return takeFront(openReplies_);
}

std::optional<QColor> ScriptedUi::colorDialog(const QColor& initial) {
    colourDialogPresets_.push_back(initial);
    if (colorReplies_.empty()) {
        if (cancelAnyDialog_) return std::nullopt;
        ADD_FAILURE() << "unscripted colour dialog";
        return std::nullopt;
    }
    auto reply = colorReplies_.front();
    colorReplies_.pop_front();
    return reply;
}

}  // namespace testsupport
