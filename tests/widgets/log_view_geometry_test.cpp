// Where a log's characters stand, as assistive technology hears it: a screen reader that
// follows the caret and a magnifier that brings a character into sight take the boxes the
// bus gives them for where the view drew it. So each box is read against the view's own
// pixels: a character selected alone lights up the cell the view paints for it, the ink of
// the character lies inside its box, the boxes of neighbours touch without overlapping, a
// point inside a box is that character's, and the caret stands where its character's box
// starts; all in screen coordinates, as the bus gives them, in a view scrolled down and
// across.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "widgets/log_text.hpp"
#include "widgets/log_view.hpp"

namespace {

// Colours far from each other, so that a pixel tells what put it there: plain text is
// grey on white, a selected character red on green.
const QColor kGround(255, 255, 255);
const QColor kText(0, 0, 0);
const QColor kHighlight(0, 170, 0);
const QColor kHighlightedText(210, 0, 0);

bool coloured(QRgb p) {
    const int r = qRed(p);
    const int g = qGreen(p);
    const int b = qBlue(p);
    return std::max({r, g, b}) - std::min({r, g, b}) >= 40;
}
// Ink of a character drawn unselected: grey, darker than half.
bool plainInk(QRgb p) { return !coloured(p) && qGray(p) < 128; }
// Ink of a selected character: nearer its red than the green it stands on.
bool selectedInk(QRgb p) { return coloured(p) && qRed(p) > qGreen(p); }

// The smallest rectangle round the pixels of `image` that `is` takes, inside `within`.
template <class Is>
QRect boundsOf(const QImage& image, Is is, const QRect& within) {
    QRect found;
    const QRect area = within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (is(image.pixel(x, y))) found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

std::string rectText(const QRect& r) {
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height()) + ")";
}

struct Case {
    const char* name;
    QStringList lines;
    QSize size;  // of the view
    int top;     // the first line shown; -1 as an append leaves it, at the end
    int across;  // pixels scrolled sideways; -1 as far as the bar goes
};

QStringList numberedLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1\tW.i|M\t\u20AC%2").arg(i).arg(QString(i % 7, QLatin1Char('l')));
    return lines;
}

QString longLine() {
    QString line;
    for (int i = 0; i < 30; ++i) line += QStringLiteral("WiM.\t%1\u4E2D").arg(i);
    return line;
}

const Case kCases[] = {
    {"tabs, wide and narrow characters, characters no byte carries",
     {QStringLiteral("05-09-2012 14:05:09\tREAD"),
      QStringLiteral("\t\t\t>>> TQ73RNDLL_SENDRECV, 0220"), QStringLiteral("WWMM iill ..,, 0000"),
      QStringLiteral("a\tb\t\tc"), QStringLiteral("\u03A9 \u20AC \u4E2D\u6587 \u2192 \u0416"),
      QString(), QStringLiteral("\tlast")},
     QSize(560, 200),
     0,
     0},
    {"scrolled down", numberedLines(80), QSize(320, 130), 37, 0},
    {"scrolled to the end", numberedLines(80), QSize(320, 130), -1, 0},
    {"a long line scrolled across",
     {QStringLiteral("above"), longLine(), QStringLiteral("\t\tbelow WiM")},
     QSize(300, 120),
     0,
     700},
    {"a long line scrolled to its end",
     {QStringLiteral("above"), longLine(), QStringLiteral("\t\tbelow WiM")},
     QSize(300, 120),
     0,
     -1},
};

class LogViewGeometry : public ::testing::Test {
  protected:
    void SetUp() override {
        // Away from the screen's corner, and the view away from its window's, so a box
        // given in the wrong coordinates shows.
        host.move(131, 77);
        view = new widgets::LogView(&host);
        view->move(23, 17);
        QPalette colours = view->palette();
        colours.setColor(QPalette::Base, kGround);
        colours.setColor(QPalette::Text, kText);
        colours.setColor(QPalette::Highlight, kHighlight);
        colours.setColor(QPalette::HighlightedText, kHighlightedText);
        view->setPalette(colours);
    }

    // The view showing `c`, scrolled as it says; false when it cannot be.
    bool show(const Case& c) {
        log.clear();
        log.append(c.lines.join(QStringLiteral("\r\n")));
        view->setSource(&log);
        view->resize(c.size);
        host.resize(c.size + QSize(60, 40));
        host.show();
        // The lines are measured as they are drawn; the sideways range follows.
        (void)view->grab();
        QCoreApplication::processEvents();
        QScrollBar* v = view->verticalScrollBar();
        QScrollBar* h = view->horizontalScrollBar();
        v->setValue(c.top < 0 ? v->maximum() : c.top);
        h->setValue(c.across < 0 ? h->maximum() : c.across);
        top = v->value();
        across = h->value();
        return (c.top < 0 || top == c.top) && (c.across < 0 || across == c.across);
    }

    // The view's picture, with the bars where the case put them.
    QImage picture() {
        view->verticalScrollBar()->setValue(top);
        view->horizontalScrollBar()->setValue(across);
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QAccessibleTextInterface* bus() {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
        return face ? face->textInterface() : nullptr;
    }
    // A box the bus gives, in the viewport's pixels.
    QRect inPort(const QRect& onScreen) const {
        return QRect(view->viewport()->mapFromGlobal(onScreen.topLeft()), onScreen.size());
    }
    QPoint onScreen(const QPoint& inPort) const { return view->viewport()->mapToGlobal(inPort); }

    // The offset of each line's start, in the text the bus reads.
    static std::vector<int> lineStarts(const QStringList& lines) {
        std::vector<int> starts;
        int at = 0;
        for (const QString& line : lines) {
            starts.push_back(at);
            at += static_cast<int>(line.size()) + 1;
        }
        return starts;
    }

    QWidget host;
    widgets::LogView* view = nullptr;
    widgets::LogText log;
    int top = 0;
    int across = 0;
};

// Every character on a row the view shows whole: its box is the cell the view lights up
// for it alone, holds its ink, touches its neighbours' and is what a point inside it reads
// as; the boxes of a line hold all the ink drawn on it.
TEST_F(LogViewGeometry, EachCharactersBoxIsWhereTheViewDrawsIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(show(c)) << "the bars do not go where the case says";
        QAccessibleTextInterface* text = bus();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->text(0, text->characterCount()), c.lines.join(QLatin1Char('\n')));
        const QImage plain = picture();
        const QRect port = view->viewport()->rect();
        const std::vector<int> starts = lineStarts(c.lines);
        const int rows = view->verticalScrollBar()->pageStep();
        ASSERT_GT(rows, 1);
        int wholeCells = 0;
        for (int line = top; line < std::min<int>(top + rows, c.lines.size()); ++line) {
            const int length = static_cast<int>(c.lines[line].size());
            std::vector<QRect> boxes;
            std::vector<bool> whole;
            for (int column = 0; column <= length; ++column) {
                const int offset = starts[line] + column;
                SCOPED_TRACE("line " + std::to_string(line) + ", column " + std::to_string(column));
                const QRect box = inPort(text->characterRect(offset));
                boxes.push_back(box);
                whole.push_back(false);
                if (column == length) continue;  // the line's end draws nothing
                view->select(offset, offset + 1);
                const QImage lit = picture();
                const QRect cell = boundsOf(lit, coloured, port);
                // A cell cut by the viewport's edge is not wholly where it is drawn.
                if (cell.isEmpty() || cell.left() <= port.left() || cell.right() >= port.right())
                    continue;
                whole.back() = true;
                ++wholeCells;
                // The view lays its characters out at fractions of a pixel: the pixel an edge
                // falls in is painted with either character, so a box may leave it to its
                // neighbour. Beyond that pixel the box is the cell across, and holds the ink.
                // Down, the box is the line's row; a line that takes a glyph from another font
                // is laid out taller and lights more than its row.
                const QRect shared(box.adjusted(-1, 0, 1, 0));
                EXPECT_TRUE(cell.contains(box) && cell.top() == box.top() &&
                            shared.left() <= cell.left() && cell.right() <= shared.right())
                    << "the bus gives " << rectText(box) << ", the view lights " << rectText(cell);
                const QRect ink = boundsOf(lit, selectedInk, cell);
                EXPECT_TRUE(ink.isEmpty() || shared.contains(ink))
                    << "ink " << rectText(ink) << " outside " << rectText(box);
                for (const QPoint inside : {box.topLeft(), box.center(), box.bottomRight(),
                                            QPoint(box.right(), box.top())}) {
                    EXPECT_EQ(text->offsetAtPoint(onScreen(inside)), offset)
                        << "at " << inside.x() << "," << inside.y() << " of " << rectText(box);
                }
            }
            // Neighbours on a line touch and do not overlap, each on the line's row.
            for (int column = 1; column <= length; ++column) {
                if (!whole[column - 1]) continue;
                const QRect& before = boxes[column - 1];
                const QRect& after = boxes[column];
                EXPECT_EQ(after.left(), before.right() + 1)
                    << "line " << line << ": column " << column - 1 << " " << rectText(before)
                    << ", column " << column << " " << rectText(after);
                EXPECT_EQ(after.top(), before.top());
                EXPECT_EQ(after.height(), before.height());
            }
            // No ink drawn on the line's row stands outside every box of the line.
            if (boxes.empty()) continue;
            QRect row(port.left(), boxes.front().top(), port.width(), boxes.front().height());
            row &= port;
            const QRect anyInk = boundsOf(plain, plainInk, row);
            if (anyInk.isEmpty()) continue;
            for (int x = anyInk.left(); x <= anyInk.right(); ++x) {
                const QRect inkHere =
                    boundsOf(plain, plainInk, QRect(x, row.top(), 1, row.height()));
                if (inkHere.isEmpty()) continue;
                EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                                        [&](const QRect& b) { return b.contains(inkHere); }))
                    << "line " << line << ": ink " << rectText(inkHere) << " in no character's box";
            }
        }
        // The case shows characters whole, or it checks nothing.
        EXPECT_GT(wholeCells, 10);
    }
}

// The caret a screen reader follows: the bus gives its offset, and the box of the character
// there starts where the view draws the caret, on its row.
TEST_F(LogViewGeometry, TheCaretIsDrawnWhereItsCharactersBoxStarts) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(show(c));
        QApplication::setActiveWindow(&host);
        view->setFocus();
        ASSERT_TRUE(view->hasFocus());
        QAccessibleTextInterface* text = bus();
        ASSERT_NE(text, nullptr);
        const std::vector<int> starts = lineStarts(c.lines);
        const QRect port = view->viewport()->rect();
        int seen = 0;
        const int rows = view->verticalScrollBar()->pageStep();
        for (int line = top; line < std::min<int>(top + rows, c.lines.size()); ++line) {
            const int length = static_cast<int>(c.lines[line].size());
            for (int column = 0; column <= length; ++column) {
                const int offset = starts[line] + column;
                SCOPED_TRACE("line " + std::to_string(line) + ", column " + std::to_string(column));
                // The caret blinks nowhere in this view; without the focus it is not drawn.
                view->select(offset, offset);
                const QImage with = picture();
                view->clearFocus();
                const QImage without = picture();
                view->setFocus();
                ASSERT_EQ(text->cursorPosition(), offset);
                QRect caret;
                for (int y = 0; y < with.height(); ++y) {
                    for (int x = 0; x < with.width(); ++x) {
                        if (with.pixel(x, y) != without.pixel(x, y)) caret |= QRect(x, y, 1, 1);
                    }
                }
                // A caret at the viewport's edge, or scrolled out of it, is not wholly drawn.
                if (caret.isEmpty() || caret.left() <= port.left() || caret.right() >= port.right())
                    continue;
                ++seen;
                const QRect box = inPort(text->characterRect(text->cursorPosition()));
                EXPECT_EQ(caret.left(), box.left())
                    << "caret " << rectText(caret) << ", box " << rectText(box);
                EXPECT_EQ(caret.width(), 1);
                EXPECT_TRUE(caret.top() >= box.top() && caret.bottom() <= box.bottom())
                    << "caret " << rectText(caret) << ", box " << rectText(box);
            }
        }
        EXPECT_GT(seen, 10);
    }
}

}  // namespace
