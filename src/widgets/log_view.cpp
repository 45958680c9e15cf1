#include "widgets/log_view.hpp"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <limits>

#include "core/tool_window.hpp"
#include "widgets/log_view_accessible.hpp"

namespace widgets {

namespace {

constexpr int kMargin = 4;
// How often a drag held past the edge scrolls a step.
constexpr int kDragScrollMs = 50;

QTextOption tabbedOption(qreal tabStop) {
    QTextOption option;
    option.setTabStopDistance(tabStop);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

// What assistive technology takes an offset as.
int accessibleOffset(qsizetype offset) {
    return static_cast<int>(std::min<qsizetype>(offset, std::numeric_limits<int>::max()));
}

}  // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    installLogViewAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    // No caption stands beside a log; its Save Log and Clear Log buttons call it so.
    setAccessibleName(QStringLiteral("Log"));
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabStop_ = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 8.0;
    dragScroll_.setInterval(kDragScrollMs);
    connect(&dragScroll_, &QTimer::timeout, this, [this] {
        if (!selecting_) return dragScroll_.stop();
        scrollTowardsDrag();
        const Position oldCursor = cursor_;
        cursor_ = positionAt(dragPoint_);
        caretMoved(anchor_, oldCursor);
    });
}

void LogView::setSource(const LogText* text) {
    source_ = text;
    textReset();
}

void LogView::textReset() {
    known_ = source_ ? source_->size() : 0;
    widest_ = 0;
    // The caret starts at the end, where the entries come.
    end_ = endPosition();
    anchor_ = cursor_ = end_;
    updateScrollRanges();
    scrollToEnd();
    viewport()->update();
    if (logViewHeard()) {
        // The bridge reads a text update as its own event class: a plain event of that type
        // would be read past its end. What was shown before is gone with the text it came
        // from, so the update says what is shown now.
        QAccessibleTextUpdateEvent event(this, 0, QString(), toPlainText());
        announceLogView(&event);
    }
}

void LogView::textAppended() {
    if (!source_) return;
    if (source_->size() < known_) {
        textReset();
        return;
    }
    // What was shown up to the old end is shown the same after it: the new text follows.
    const qsizetype shownBefore = offsetOf(end_);
    const bool caretAtEnd = anchor_ == cursor_ && cursor_ == end_;
    const int oldLast = end_.line;
    known_ = source_->size();
    end_ = endPosition();
    updateScrollRanges();
    // The lines already drawn move up as pixels; only the last line as it was (text may
    // have joined it, the caret may leave it) and the new ones are drawn.
    scrollToEnd();
    updateLines(oldLast, end_.line);
    const Position oldCursor = cursor_;
    // A caret left at the end stays there, as a text edit's that is appended to.
    if (caretAtEnd) anchor_ = cursor_ = end_;
    if (!logViewHeard()) return;
    const qsizetype shownAfter = source_->shownSize();
    if (shownAfter > shownBefore) {
        QAccessibleTextInsertEvent event(this, accessibleOffset(shownBefore),
                                         source_->shownText(shownBefore, shownAfter));
        announceLogView(&event);
    }
    if (cursor_ != oldCursor) {
        QAccessibleTextCursorEvent event(this, accessibleOffset(caretOffset()));
        announceLogView(&event);
    }
}

int LogView::lineCount() const { return source_ ? source_->lineCount() : 1; }

QString LogView::lineText(int line) const {
    if (!source_ || line < 0 || line >= lineCount()) return {};
    return source_->line(line);
}

QString LogView::toPlainText() const {
    return source_ ? source_->shownText(0, source_->shownSize()) : QString();
}

qsizetype LogView::offsetOf(const Position& p) const {
    if (!source_) return 0;
    return source_->shownStart(p.line) + p.column;
}

LogView::Position LogView::positionOf(qsizetype offset) const {
    if (!source_) return {};
    offset = std::clamp<qsizetype>(offset, 0, source_->shownSize());
    const int line = source_->lineAtShown(offset);
    const qsizetype column =
        std::min(offset - source_->shownStart(line), source_->lineLength(line));
    return Position{line, static_cast<int>(column)};
}

LogView::Position LogView::endPosition() const {
    if (!source_) return {};
    const int last = source_->lineCount() - 1;
    return Position{last, static_cast<int>(source_->lineLength(last))};
}

int LogView::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int LogView::visibleLines() const {
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

void LogView::updateScrollRanges() {
    verticalScrollBar()->setRange(0, std::max(0, lineCount() - visibleLines()));
    verticalScrollBar()->setPageStep(visibleLines());
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, std::max(0, widest_ + 2 * kMargin - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

void LogView::scrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

void LogView::updateLines(int first, int last) {
    const int top = kMargin / 2 + (first - verticalScrollBar()->value()) * lineHeight();
    const int bottom = kMargin / 2 + (last + 1 - verticalScrollBar()->value()) * lineHeight();
    const QRect lines = QRect(0, top, viewport()->width(), bottom - top) & viewport()->rect();
    if (!lines.isEmpty()) viewport()->update(lines);
}

void LogView::scrollContentsBy(int dx, int dy) {
    // What stays in sight is moved as it was drawn, and only what comes into sight is
    // drawn: a view that follows a run's entries draws a line an entry, not the whole
    // view. The margin above the first line is left out, as nothing is drawn there.
    const QRect lines(0, kMargin / 2, viewport()->width(), viewport()->height() - kMargin / 2);
    viewport()->scroll(dx, dy * lineHeight(), lines);
}

void LogView::setTabStopDistance(qreal distance) {
    tabStop_ = distance;
    viewport()->update();
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    updateScrollRanges();
    if (atEnd) scrollToEnd();
}

void LogView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int h = lineHeight();
    // Only the lines the paint covers are laid out: after a scroll or an entry, that is a
    // line or two of the view.
    const QRect asked = event->rect();
    const int top = verticalScrollBar()->value();
    const int first = top + std::max(0, (asked.top() - kMargin / 2) / h);
    const int count = top + std::max(0, (asked.bottom() - kMargin / 2) / h) - first + 1;
    const qreal x = textLeft();
    const Position from = std::min(anchor_, cursor_);
    const Position to = std::max(anchor_, cursor_);
    int widest = widest_;
    const QStringList shown = source_ ? source_->lines(first, count) : QStringList();
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const int line = first + i;
        const int y = kMargin / 2 + (line - top) * h;
        const QString& text = shown[i];
        QTextLayout layout(text, font());
        QTextLine l = layOutLine(layout);
        if (!l.isValid()) continue;
        widest = std::max(widest, static_cast<int>(l.naturalTextWidth()) + 1);
        QList<QTextLayout::FormatRange> selections;
        if (from != to && line >= from.line && line <= to.line) {
            const int start = line == from.line ? from.column : 0;
            const int end = line == to.line ? to.column : static_cast<int>(text.size());
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = std::max(0, end - start);
            range.format.setBackground(palette().highlight());
            range.format.setForeground(palette().highlightedText());
            selections << range;
        }
        layout.draw(&painter, QPointF(x, y), selections);
        if (line == cursor_.line && hasFocus()) {
            painter.fillRect(QRectF(x + l.cursorToX(cursor_.column), y, 1, h), palette().text());
        }
    }
    if (widest != widest_) {
        // Lines are measured when they are first shown; the horizontal range follows, but
        // not from inside this paint: a scroll bar that appears lays the view out again,
        // and what that asks to be drawn during a paint is not drawn.
        widest_ = widest;
        QMetaObject::invokeMethod(
            this, [this] { updateScrollRanges(); }, Qt::QueuedConnection);
    }
}

LogView::Position LogView::positionAt(const QPoint& point, bool onCharacter) const {
    Position p;
    const int line =
        verticalScrollBar()->value() + std::max(0, point.y() - kMargin / 2) / lineHeight();
    p.line = std::clamp(line, 0, lineCount() - 1);
    QTextLayout layout(lineText(p.line), font());
    const QTextLine l = layOutLine(layout);
    // A pixel is on the character its middle is on.
    p.column = !l.isValid() ? 0
               : onCharacter
                   ? l.xToCursor(point.x() + 0.5 - textLeft(), QTextLine::CursorOnCharacter)
                   : l.xToCursor(point.x() - textLeft());
    return p;
}

QTextLine LogView::layOutLine(QTextLayout& layout) const {
    layout.setTextOption(tabbedOption(tabStop_));
    layout.beginLayout();
    QTextLine l = layout.createLine();
    layout.endLayout();
    if (l.isValid()) l.setPosition(QPointF(0, 0));
    return l;
}

qreal LogView::textLeft() const { return kMargin - horizontalScrollBar()->value(); }

qreal LogView::xOf(int line, int column) const {
    QTextLayout layout(lineText(line), font());
    const QTextLine l = layOutLine(layout);
    return textLeft() + (l.isValid() ? l.cursorToX(column) : 0);
}

QString LogView::selectedText() const {
    const Position from = std::min(anchor_, cursor_);
    const Position to = std::max(anchor_, cursor_);
    if (from == to) return {};
    QStringList parts;
    for (int line = from.line; line <= to.line; ++line) {
        const QString text = lineText(line);
        const int start = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : static_cast<int>(text.size());
        parts << text.mid(start, std::max(0, end - start));
    }
    return parts.join(QLatin1Char('\n'));
}

void LogView::selectAll() {
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    anchor_ = Position{};
    cursor_ = endPosition();
    caretMoved(oldAnchor, oldCursor);
}

std::pair<qsizetype, qsizetype> LogView::selectionOffsets() const {
    return {offsetOf(std::min(anchor_, cursor_)), offsetOf(std::max(anchor_, cursor_))};
}

void LogView::select(qsizetype anchor, qsizetype caret) {
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    anchor_ = positionOf(anchor);
    cursor_ = positionOf(caret);
    showPosition(cursor_);
    caretMoved(oldAnchor, oldCursor);
}

void LogView::caretMoved(const Position& oldAnchor, const Position& oldCursor) {
    viewport()->update();
    if (!logViewHeard()) return;
    if (cursor_ != oldCursor) {
        QAccessibleTextCursorEvent event(this, accessibleOffset(caretOffset()));
        announceLogView(&event);
    }
    // An empty selection is none, wherever it stands.
    const bool wasNone = oldAnchor == oldCursor;
    const bool isNone = anchor_ == cursor_;
    if (wasNone != isNone ||
        (!isNone && std::minmax(anchor_, cursor_) != std::minmax(oldAnchor, oldCursor))) {
        const auto [from, to] = selectionOffsets();
        QAccessibleTextSelectionEvent event(this, accessibleOffset(from), accessibleOffset(to));
        announceLogView(&event);
    }
}

QRect LogView::characterRect(qsizetype offset) const {
    const Position p = positionOf(offset);
    const QString text = lineText(p.line);
    QTextLayout layout(text, font());
    const QTextLine l = layOutLine(layout);
    const qreal from = l.isValid() ? l.cursorToX(p.column) : 0;
    const qreal to = l.isValid() && p.column < text.size()
                         ? l.cursorToX(p.column + 1)
                         : from + fontMetrics().averageCharWidth();
    const int top = kMargin / 2 + (p.line - verticalScrollBar()->value()) * lineHeight();
    // Each edge rounded where the view lays it, as the painter rounds what it fills: a width
    // rounded apart from the left edge left a pixel between neighbours in no box.
    const int left = qRound(textLeft() + from);
    const int right = qRound(textLeft() + to);
    return QRect(left, top, std::max(1, right - left), lineHeight());
}

qsizetype LogView::offsetAt(const QPoint& inViewport) const {
    // The character the point is on, not the edge nearest to it that a click puts the
    // caret on.
    return offsetOf(positionAt(inViewport, true));
}

void LogView::showOffset(qsizetype offset) { showPosition(positionOf(offset)); }

void LogView::showPosition(const Position& p) {
    QScrollBar* v = verticalScrollBar();
    const int whole = std::max(1, (viewport()->height() - kMargin) / lineHeight());
    if (p.line < v->value()) v->setValue(p.line);
    if (p.line >= v->value() + whole) v->setValue(p.line - whole + 1);
    // The line may not have been drawn yet: the sideways range must reach it.
    QTextLayout layout(lineText(p.line), font());
    const QTextLine l = layOutLine(layout);
    if (!l.isValid()) return;
    const int width = static_cast<int>(l.naturalTextWidth()) + 1;
    if (width > widest_) {
        widest_ = width;
        updateScrollRanges();
    }
    QScrollBar* h = horizontalScrollBar();
    const int x = static_cast<int>(l.cursorToX(p.column));
    const int room = std::max(1, viewport()->width() - 2 * kMargin);
    if (x < h->value()) h->setValue(x);
    if (x >= h->value() + room) h->setValue(x - room + 1);
}

int LogView::columnAtX(int line, qreal x) const {
    QTextLayout layout(lineText(line), font());
    const QTextLine l = layOutLine(layout);
    return l.isValid() ? l.xToCursor(x) : 0;
}

void LogView::copy() const {
    const QString text = selectedText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    cursor_ = positionAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
    selecting_ = true;
    caretMoved(oldAnchor, oldCursor);
}

void LogView::scrollTowardsDrag() {
    const QRect port = viewport()->rect();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    // The farther past the edge, the faster, as far as a page a step.
    const auto lines = [this](int past) {
        return std::min(visibleLines(), 1 + past / lineHeight());
    };
    if (dragPoint_.y() < port.top()) v->setValue(v->value() - lines(port.top() - dragPoint_.y()));
    if (dragPoint_.y() > port.bottom())
        v->setValue(v->value() + lines(dragPoint_.y() - port.bottom()));
    if (dragPoint_.x() < port.left()) h->setValue(h->value() - h->singleStep());
    if (dragPoint_.x() > port.right()) h->setValue(h->value() + h->singleStep());
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    dragPoint_ = event->position().toPoint();
    // Dragging past the edge scrolls, so a selection can reach beyond the lines shown: a
    // step at once, then steps while the pointer stays out there.
    if (viewport()->rect().contains(dragPoint_)) {
        dragScroll_.stop();
    } else if (!dragScroll_.isActive()) {
        scrollTowardsDrag();
        dragScroll_.start();
    }
    const Position oldCursor = cursor_;
    cursor_ = positionAt(dragPoint_);
    caretMoved(anchor_, oldCursor);
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    if (!selecting_) return;  // a double click's: the line stays selected
    // The selection ends where the button went up, which the last move may not have
    // reached; after it, a move with the button held belongs to a press this view never
    // got (one an event filter took) and selects nothing.
    const Position oldCursor = cursor_;
    cursor_ = positionAt(event->position().toPoint());
    selecting_ = false;
    dragScroll_.stop();
    caretMoved(anchor_, oldCursor);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
    const Position at = positionAt(event->position().toPoint());
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    anchor_ = Position{at.line, 0};
    cursor_ = Position{at.line, static_cast<int>(lineText(at.line).size())};
    // The line is the selection: neither the moves nor the release of this press change it.
    selecting_ = false;
    dragScroll_.stop();
    caretMoved(oldAnchor, oldCursor);
}

LogView::Position LogView::moved(const QKeyEvent* event) const {
    const bool word = event->modifiers() & Qt::ControlModifier;
    const int last = lineCount() - 1;
    const int length = static_cast<int>(lineText(cursor_.line).size());
    // Up and down keep the caret's place across, as far as the line reaches.
    const auto across = [this](int line) {
        QTextLayout layout(lineText(cursor_.line), font());
        const QTextLine l = layOutLine(layout);
        const qreal x = l.isValid() ? l.cursorToX(cursor_.column) : 0;
        const int to = std::clamp(line, 0, lineCount() - 1);
        return Position{to, columnAtX(to, x)};
    };
    switch (event->key()) {
        case Qt::Key_Left: {
            if (cursor_.column == 0) {
                if (cursor_.line == 0) return cursor_;
                return Position{cursor_.line - 1,
                                static_cast<int>(lineText(cursor_.line - 1).size())};
            }
            if (!word) return Position{cursor_.line, cursor_.column - 1};
            QTextBoundaryFinder words(QTextBoundaryFinder::Word, lineText(cursor_.line));
            words.setPosition(cursor_.column);
            while (words.toPreviousBoundary() > 0 &&
                   !(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
            }
            return Position{cursor_.line,
                            static_cast<int>(std::max<qsizetype>(0, words.position()))};
        }
        case Qt::Key_Right: {
            if (cursor_.column >= length) {
                if (cursor_.line == last) return cursor_;
                return Position{cursor_.line + 1, 0};
            }
            if (!word) return Position{cursor_.line, cursor_.column + 1};
            QTextBoundaryFinder words(QTextBoundaryFinder::Word, lineText(cursor_.line));
            words.setPosition(cursor_.column);
            while (words.toNextBoundary() >= 0 && words.position() < length &&
                   !(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
            }
            const qsizetype at = words.position();
            return Position{cursor_.line, static_cast<int>(at < 0 ? length : at)};
        }
        case Qt::Key_Up:
            return across(cursor_.line - 1);
        case Qt::Key_Down:
            return across(cursor_.line + 1);
        case Qt::Key_PageUp:
            return across(cursor_.line - verticalScrollBar()->pageStep());
        case Qt::Key_PageDown:
            return across(cursor_.line + verticalScrollBar()->pageStep());
        case Qt::Key_Home:
            return word ? Position{} : Position{cursor_.line, 0};
        case Qt::Key_End:
            return word ? endPosition() : Position{cursor_.line, length};
        default:
            return Position{-1, -1};
    }
}

void LogView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) return copy();
    if (event->matches(QKeySequence::SelectAll)) return selectAll();
    const Position to = moved(event);
    if (to.line < 0) return QAbstractScrollArea::keyPressEvent(event);
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    // A page key turns a page of the view as well, the caret keeping its place on screen.
    QScrollBar* v = verticalScrollBar();
    if (event->key() == Qt::Key_PageUp) v->setValue(v->value() - v->pageStep());
    if (event->key() == Qt::Key_PageDown) v->setValue(v->value() + v->pageStep());
    cursor_ = to;
    if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
    showPosition(cursor_);
    // A log taller than what its window's frame shows: the caret's line comes into sight of
    // the frame too, however the keys came into the log (a click leaves the frame as it was).
    if (core::ToolWindow* window = core::ToolWindow::of(this)) {
        const QRect caret = characterRect(caretOffset());
        window->showInFrame(this, QRect(viewport()->mapTo(this, caret.topLeft()), caret.size()));
    }
    caretMoved(oldAnchor, oldCursor);
}

void LogView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, [this] { copy(); });
    copyAction->setEnabled(anchor_ != cursor_);
    menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

}  // namespace widgets
