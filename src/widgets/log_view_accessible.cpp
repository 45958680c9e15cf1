/*
 * Answers assistive technology's questions about a LogView: its state, text, caret, selection and
 * where characters stand on the screen. Once the factory is installed, Qt gets a LogViewAccessible
 * for a view, and that object asks the view or its source text at the time of the call. Reads by
 * character, word, sentence or line meet in piece(), which the before and after variants call
 * twice. Announcements go the other way, through announceLogView(), to Qt or to the listener set
 * in its place.
 */
#include "widgets/log_view_accessible.hpp"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>
#include <utility>

#include "widgets/log_view.hpp"

namespace widgets {

namespace {

// Qt's text interface counts in int, the view in qsizetype. A larger value stops at the highest
// int instead of wrapping to a negative offset.
int clampedInt(qsizetype n) {
    return static_cast<int>(std::min<qsizetype>(n, std::numeric_limits<int>::max()));
}

// A log as text. It reads the view's own text on each call and keeps nothing of it, so a
// log of millions of lines costs assistive technology only what it asks for.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    // The role is that of an editable text; state() adds readOnly, so the two must be kept
    // together.
    explicit LogViewAccessible(LogView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    // The cast matters: with two base classes the text interface lies at its own address within
    // the object, and a bare `this` turned into void* would point at the other base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        s.focused = view()->hasFocus();
        return s;
    }

    // The text is read through the text interface; its bars are the view's own affair.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // With no children to name, the object itself holds the focus. The const_cast is there because
    // Qt wants a non-const pointer from a const method.
    QAccessibleInterface* focusChild() const override {
        return view()->hasFocus() ? const_cast<LogViewAccessible*>(this) : nullptr;
    }

    // Selection: the view has one, or none.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        const auto [from, to] = view()->selectionOffsets();
        // Both offsets were set to 0 before, so another index or an empty selection reads as 0 to
        // 0.
        if (selectionIndex != 0 || from == to) return;
        *startOffset = clampedInt(from);
        *endOffset = clampedInt(to);
    }
    int selectionCount() const override {
        const auto [from, to] = view()->selectionOffsets();
        return from == to ? 0 : 1;
    }
    // The view holds one selection, so an added one replaces what was selected.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    // Selecting from the caret to the caret empties the selection and leaves the caret where it
    // stands.
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) view()->select(view()->caretOffset(), view()->caretOffset());
    }
    // The start becomes the anchor and the end becomes the caret, so the caret lands on endOffset.
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) return;
        view()->select(startOffset, endOffset);
    }

    int cursorPosition() const override { return clampedInt(view()->caretOffset()); }
    // Anchor and caret get the same place, so moving the caret this way also drops a selection.
    void setCursorPosition(int position) override { view()->select(position, position); }

    QString text(int startOffset, int endOffset) const override {
        const LogText* t = view()->source();
        return t ? t->shownText(startOffset, endOffset) : QString();
    }
    int characterCount() const override {
        const LogText* t = view()->source();
        return t ? clampedInt(t->shownSize()) : 0;
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        return piece(offset, type, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        int from = -1;
        int to = -1;
        piece(offset, type, &from, &to);
        *startOffset = *endOffset = -1;
        if (from <= 0) return {};
        return piece(from - 1, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        int from = -1;
        int to = -1;
        piece(offset, type, &from, &to);
        *startOffset = *endOffset = -1;
        // The end of a piece is exclusive, so `to` is already the first offset of the next piece.
        // At the end of the text there is none, and the offsets stay -1.
        if (to < 0 || to >= characterCount()) return {};
        return piece(to, type, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override {
        const QRect inPort = view()->characterRect(offset);
        return QRect(view()->viewport()->mapToGlobal(inPort.topLeft()), inPort.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint inPort = view()->viewport()->mapFromGlobal(point);
        // A point over the frame or a scroll bar is on no character; offsetAt() is asked just for
        // points within the viewport.
        if (!view()->viewport()->rect().contains(inPort)) return -1;
        return clampedInt(view()->offsetAt(inPort));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The start is shown last, so it is the end that may go out of sight when the two don't
        // fit together.
        view()->showOffset(endIndex);
        view()->showOffset(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // One font and one colour throughout.
        *startOffset = 0;
        *endOffset = characterCount();
        (void)offset;
        return {};
    }

  private:
    LogView* view() const { return static_cast<LogView*>(widget()); }

    // The piece of `type` that holds `offset`: a line with its LF, as a text edit gives it;
    // a word or a character found within the lines around it, never in the whole log.
    QString piece(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                  int* endOffset) const {
        *startOffset = *endOffset = -1;
        const LogText* t = view()->source();
        const int count = characterCount();
        // Two negative offsets have a meaning: -2 is the caret and -1 the end of the text. They
        // are replaced before the range check, which turns away other negative values. An offset
        // equal to the count is valid, as the caret can stand behind the last character.
        if (offset == -2) offset = cursorPosition();
        if (offset == -1) offset = count;
        if (!t || offset < 0 || offset > count) return {};
        if (type == QAccessible::NoBoundary) {
            *startOffset = 0;
            *endOffset = count;
            return text(0, count);
        }
        const int line = t->lineAtShown(offset);
        const auto lineStart = [t](int l) { return t->shownStart(l); };
        // A line runs to the next one's start; the last to the end.
        const auto lineEnd = [&](int l) {
            return l + 1 < t->lineCount() ? lineStart(l + 1) : static_cast<qsizetype>(count);
        };
        // Lines are never wrapped in the view, so a line and a paragraph are the same piece.
        if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
            *startOffset = clampedInt(lineStart(line));
            *endOffset = clampedInt(lineEnd(line));
            return text(*startOffset, *endOffset);
        }
        // The window takes in one line on either side, cut off at the first and last line, so the
        // finder sees what borders on the line while the cost stays that of three lines.
        const qsizetype from = lineStart(std::max(0, line - 1));
        const qsizetype to = lineEnd(std::min(t->lineCount() - 1, line + 1));
        const QString around = t->shownText(from, to);
        QTextBoundaryFinder::BoundaryType kind = QTextBoundaryFinder::Grapheme;
        if (type == QAccessible::WordBoundary) kind = QTextBoundaryFinder::Word;
        if (type == QAccessible::SentenceBoundary) kind = QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(kind, around);
        // From here on positions count within `around`; `from` is added back when the offsets are
        // reported.
        const qsizetype at = offset - from;
        qsizetype start = at;
        qsizetype end = at;
        if (kind == QTextBoundaryFinder::Grapheme) {
            finder.setPosition(at);
            // An offset may fall inside a character made of several code units. With a surrogate
            // pair at 10 and 11, offset 11 goes back to 10 and the piece ends at 12.
            if (!finder.isAtBoundary()) finder.toPreviousBoundary();
            start = finder.position();
            end = finder.toNextBoundary();
            // The finder gives -1 when no boundary follows, as at the end of the text; start and
            // end are then equal and the piece is empty.
            if (end < 0) end = around.size();
        } else {
            // As a text edit: from the start or end of an item to the next one.
            const auto edge = [&finder] {
                return finder.boundaryReasons() &
                       (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
            };
            finder.setPosition(at);
            // Steps back over boundaries that neither start nor end an item. In "foo bar", offset
            // 5 goes back to 4 and the piece is "bar", 4 to 7; offset 3 is itself an edge, so the
            // blank is a piece of its own, 3 to 4.
            while (!edge() && finder.toPreviousBoundary() > 0) {
            }
            start = std::max<qsizetype>(0, finder.position());
            while (finder.toNextBoundary() >= 0 && finder.position() < around.size() && !edge()) {
            }
            end = finder.position() < 0 ? around.size() : finder.position();
        }
        *startOffset = clampedInt(from + start);
        *endOffset = clampedInt(from + end);
        return around.mid(start, end - start);
    }
};

// Qt calls a factory with the class name of the object and then those of its base classes, so a
// subclass of LogView is served too. A null result leaves the object to other factories.
QAccessibleInterface* logViewInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(LogView::staticMetaObject.className())) {
        if (auto* view = qobject_cast<LogView*>(object)) return new LogViewAccessible(view);
    }
    return nullptr;
}

}  // namespace

namespace {
// Shared by the three functions below; while set, it also counts as somebody listening.
LogViewListener listener_ = nullptr;
}  // namespace

bool logViewHeard() { return listener_ || QAccessible::isActive(); }

void announceLogView(QAccessibleEvent* event) {
    if (listener_) return listener_(event);
    QAccessible::updateAccessibility(event);
}

// The caller gets the former listener back and can restore it when done.
LogViewListener setLogViewListener(LogViewListener listener) {
    return std::exchange(listener_, listener);
}

void installLogViewAccessibility() {
    // A local static is initialised once, so the factory is installed on the first call, whichever
    // view makes it.
    static const bool installed = [] {
        QAccessible::installFactory(logViewInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace widgets
