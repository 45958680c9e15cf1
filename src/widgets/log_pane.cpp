#include "widgets/log_pane.hpp"

#include <QTextCursor>
#include <QTextEdit>
#include <optional>

#include "core/app_context.hpp"
#include "core/busy_pointer.hpp"
#include "core/file_dialogs.hpp"
#include "core/log_entry.hpp"
#include "core/native_path.hpp"
#include "core/run_guard.hpp"
#include "core/single_byte_text.hpp"
#include "core/tool_window.hpp"

namespace widgets {

namespace {

// The box keeps paragraphs; the log text keeps the CR LF pairs it is saved with.
QString forBox(const QString& text) {
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

// The tool window a log is shown in; none for a pane on its own.
core::ToolWindow* windowOf(QObject* shown) {
    for (QObject* o = shown; o; o = o->parent()) {
        if (auto* w = qobject_cast<core::ToolWindow*>(o)) return w;
    }
    return nullptr;
}

}  // namespace

LogPane::LogPane(core::AppContext& ctx) : core::LogSink(ctx.clock()), ctx_(ctx) {}

LogPane::~LogPane() {
    // The view reads the text it shows from here.
    if (view_) view_->setSource(nullptr);
}

void LogPane::attach(LogView* view) {
    view_ = view;
    box_ = nullptr;
    editable_ = false;
    text_.clear();
    if (!view_) return;
    view_->setSource(&text_);
    view_->setVisible(true);
}

void LogPane::attach(QTextEdit* box, bool editable) {
    view_ = nullptr;
    box_ = box;
    editable_ = editable;
    text_.clear();
    if (!box_) return;
    box_->setAcceptRichText(false);
    box_->clear();
    box_->setReadOnly(!editable);
    box_->setVisible(true);
    box_->document()->setModified(false);
}

void LogPane::append(const QString& entry) {
    text_.append(entry);
    if (view_) view_->textAppended();
    if (!box_) return;
    QTextDocument* doc = box_->document();
    if (editable_ && doc->isModified()) {
        // What the user typed into the box goes: the box shows the log again.
        box_->setPlainText(forBox(text_.toString()));
    } else {
        QTextCursor end(doc);
        end.movePosition(QTextCursor::End);
        end.insertText(forBox(entry));
    }
    doc->setModified(false);
    box_->moveCursor(QTextCursor::End);
}

void LogPane::clear() {
    text_.clear();
    if (view_) view_->textReset();
    if (box_) {
        box_->clear();
        box_->document()->setModified(false);
    }
}

QByteArray LogPane::savedBytes() const {
    // An editable box saves what it shows, the user's typing included.
    if (editable_ && box_ && box_->document()->isModified()) {
        QString shown = box_->toPlainText();
        shown.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return core::singleByteOrMarkedUtf8(shown);
    }
    // The kept bytes are the single-byte text itself: written as they are, uncopied.
    if (text_.isSingleByte()) return text_.bytes();
    return core::singleByteOrMarkedUtf8(text_.toString());
}

LogPane::SaveOutcome LogPane::save() {
    // As every handler of a window: a click queued behind the window's close, or the
    // program's quit, does nothing; and the window outlives the dialog.
    std::optional<core::RunScope> run;
    if (core::ToolWindow* w = windowOf(view_ ? static_cast<QObject*>(view_.data()) : box_.data())) {
        run.emplace(*w);
        if (!run->started()) return SaveOutcome::Refused;
    }
    const QByteArray content = savedBytes();
    if (content.isEmpty()) return SaveOutcome::NothingToSave;

    core::BusyPointer busy(ctx_.ui());
    core::FileDialogRequest request;
    request.filter = kLogFileFilter;
    request.defaultSuffix = kLogFileSuffix;
    request.initialFolder = core::dialogFolder(ctx_);
    const std::optional<core::FileDialogResult> chosen = ctx_.ui().saveFileDialog(request);
    if (!chosen) return SaveOutcome::Cancelled;
    const QString path = core::withDefaultSuffix(chosen->fullPath.trimmed(), kLogFileSuffix);
    if (path.isEmpty()) return SaveOutcome::Cancelled;

    if (const auto failure = core::writeWholeFile(path, content)) {
        ctx_.ui().messageBox(kSaveLogFailedText.arg(core::nativePath(path), *failure),
                             kSaveLogTitle, core::MsgIcon::Exclamation);
        return SaveOutcome::WriteFailed;
    }
    if (const auto recorded = core::recordChosenFolder(ctx_, path); !recorded) {
        ctx_.ui().messageBox(kSaveLogFolderNotRecordedText.arg(recorded.error()), kSaveLogTitle,
                             core::MsgIcon::Exclamation);
    }
    return SaveOutcome::Saved;
}

}  // namespace widgets
