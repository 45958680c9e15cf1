#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <utility>

#include "widgets/log_text.hpp"

class QTextLayout;
class QTextLine;

namespace widgets {

// A read-only view of a log text that may grow to hundreds of thousands of lines. It
// keeps no copy of the text and no layout of it: the text knows its lines, and the view
// lays out just the lines on screen when it paints. So an entry costs the same at the
// hundred-thousandth line as at the first. Lines end with CR LF or LF; tabs go to fixed
// tab stops. The user moves a caret with the keys, as in a read-only text edit, selects
// text with the mouse or the keyboard and copies it. Assistive technology reads it as
// read-only multi-line text (log_view_accessible.hpp); the view tells it of appended
// text, the caret and the selection only while it listens.
class LogView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit LogView(QWidget* parent = nullptr);

    // The text shown; the view reads it when it paints, so it must outlive the view's use
    // of it. Call textAppended() after characters were added at its end, textReset()
    // after any other change.
    void setSource(const LogText* text);
    const LogText* source() const { return source_; }
    void textAppended();
    void textReset();

    // What the view shows, lines joined by LF.
    QString toPlainText() const;
    bool isReadOnly() const { return true; }
    int lineCount() const;
    QString selectedText() const;
    void selectAll();
    void copy() const;
    void setTabStopDistance(qreal distance);
    // Where the character at `column` of `line` is drawn, across the viewport, as a text
    // edit's cursorRect() tells it: whether the tab stops keep a line's text in sight.
    qreal xOf(int line, int column) const;
    // Shows the last line (what an append does).
    void scrollToEnd();

    // Offsets count in the text shown (toPlainText()).
    qsizetype caretOffset() const { return offsetOf(cursor_); }
    // Where the selection starts and ends (equal when nothing is selected).
    std::pair<qsizetype, qsizetype> selectionOffsets() const;
    // Selects from `anchor` to `caret`, which ends there; the caret comes into sight.
    void select(qsizetype anchor, qsizetype caret);
    // The box the character at `offset` is drawn in, in the viewport.
    QRect characterRect(qsizetype offset) const;
    qsizetype offsetAt(const QPoint& inViewport) const;
    // Scrolls so that the character at `offset` is in sight.
    void showOffset(qsizetype offset);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    struct Position {
        int line = 0;
        int column = 0;
        bool operator<(const Position& o) const {
            return line < o.line || (line == o.line && column < o.column);
        }
        bool operator==(const Position& o) const = default;
    };

    QString lineText(int line) const;
    qsizetype offsetOf(const Position& p) const;
    Position positionOf(qsizetype offset) const;
    Position endPosition() const;
    // The caret moved or the selection changed from what they were: redraws, and tells
    // assistive technology when it listens.
    void caretMoved(const Position& oldAnchor, const Position& oldCursor);
    // Where a key moves the caret to.
    Position moved(const QKeyEvent* event) const;
    int columnAtX(int line, qreal x) const;
    // Scrolls so that `p` is in sight.
    void showPosition(const Position& p);
    // The one line of `layout` as the view draws it: tabs at its stops, never wrapped.
    QTextLine layOutLine(QTextLayout& layout) const;
    // Where a line's first character is drawn, across the viewport.
    qreal textLeft() const;
    void updateScrollRanges();
    int lineHeight() const;
    int visibleLines() const;
    // Marks the lines from `first` to `last` to be drawn again, as far as they are in sight.
    void updateLines(int first, int last);
    // The caret's place nearest to `point`, or the character it is on.
    Position positionAt(const QPoint& point, bool onCharacter = false) const;
    // A step of the view towards where the drag's pointer stands past its edge.
    void scrollTowardsDrag();

    const LogText* source_ = nullptr;
    // How far the text had come when the view last looked.
    qsizetype known_ = 0;
    // Where the text ended then.
    Position end_;
    qreal tabStop_ = 80;
    int widest_ = 0;
    // The selection runs from the anchor to the caret, the end the user moves.
    Position anchor_;
    Position cursor_;
    bool selecting_ = false;
    // While a drag's pointer stands past the view's edge, the view keeps scrolling that
    // way, the selection with it, without the pointer moving.
    QTimer dragScroll_;
    QPoint dragPoint_;
};

}  // namespace widgets
