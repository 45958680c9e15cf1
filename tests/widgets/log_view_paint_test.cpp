// What an entry costs the screen: a log that follows its end moves the lines it drew
// already as pixels and draws only the lines the entry changed, and what the screen then
// shows is exactly what the view would draw afresh, however the entries came.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "paint_record.hpp"
#include "widgets/log_text.hpp"
#include "widgets/log_view.hpp"

namespace {

constexpr int kTextInset = 4;

// A log view in a window of its own, already holding more lines than it shows.
class LogViewEntryPaint : public ::testing::Test {
  public:
    void SetUp() override {
        for (int i = 0; i < 60; ++i) add(entry(i) + QStringLiteral("\r\n"));
        view.setSource(&text);
        view.resize(420, 260);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        letPaintsRun();
    }

    static QString entry(int i) {
        return QStringLiteral("12:00:%1 READ SINGLE BLOCK\tSEND/RECV\t0220%2 0011223344")
            .arg(i % 60, 2, 10, QLatin1Char('0'))
            .arg(i % 256, 2, 16, QLatin1Char('0'));
    }
    void add(const QString& characters) {
        text.append(characters);
        view.textAppended();
    }
    static void letPaintsRun() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Puts the caret at the start of the line `lines` above the last, as a click there.
    void putCaretAbove(int lines) {
        const qsizetype at = view.toPlainText().lastIndexOf(QLatin1Char('\n'), -1);
        qsizetype from = at;
        for (int i = 0; i < lines && from > 0; ++i)
            from = view.toPlainText().lastIndexOf(QLatin1Char('\n'), from - 1);
        view.select(from + 1, from + 1);
    }
    // Where line `line` (of the whole text) is drawn in the viewport now.
    QRect rowOf(int line) const {
        const int h = view.fontMetrics().lineSpacing();
        const int y = kTextInset / 2 + (line - view.verticalScrollBar()->value()) * h;
        return QRect(0, y, view.viewport()->width(), h);
    }
    // What the screen shows of the viewport against what the view draws of it afresh: the
    // rows that differ, empty when none does.
    std::string rowsOffTheScreen() const {
        const auto [shown, fresh] = testsupport::screenAndFresh(view.viewport());
        if (shown.size() != fresh.size()) return "the screen shows no viewport";
        std::string rows;
        for (int y = 0; y < shown.height(); ++y) {
            if (std::memcmp(shown.constScanLine(y), fresh.constScanLine(y),
                            static_cast<std::size_t>(shown.bytesPerLine())) != 0) {
                rows += " " + std::to_string(y);
            }
        }
        return rows;
    }

    widgets::LogText text;
    widgets::LogView view;
};

TEST_F(LogViewEntryPaint, AnEntryDrawsOnlyTheLinesItChanged) {
    const struct {
        const char* name;
        bool focused;  // the caret is drawn
        std::function<void(LogViewEntryPaint&)> before;
        QString entry;
        int newLines;  // lines the entry begins
    } cases[] = {
        {"a line, the caret at the end", true, {}, QStringLiteral("12:01:00 REQC\r\n"), 1},
        {"a line, the caret put on a line higher up in sight", true,
         [](LogViewEntryPaint& t) { t.putCaretAbove(3); }, QStringLiteral("12:01:00 REQC\r\n"), 1},
        {"three lines in one entry",
         false,
         {},
         QStringLiteral("12:01:00 REQC\r\nanswer\r\n0011\r\n"),
         3},
        {"the end of the last line, no line begun", true, {}, QStringLiteral("12:01:00"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.focused) {
            view.activateWindow();
            view.setFocus();
        } else {
            view.clearFocus();
        }
        if (c.before) c.before(*this);
        letPaintsRun();
        const int lastBefore = text.lineCount() - 1;

        testsupport::PaintRecord record(&view);
        record.recording = true;
        add(c.entry);
        letPaintsRun();
        record.recording = false;

        ASSERT_EQ(text.lineCount() - 1, lastBefore + c.newLines);
        // The old last line (text joined it, the caret left it), the new ones and the
        // empty room below them.
        const QRect changed =
            QRect(QPoint(0, rowOf(lastBefore).top()), view.viewport()->rect().bottomRight());
        QRegion drawn;
        for (const testsupport::PaintRecord::Paint& p : record.paints) {
            if (p.widget == view.viewport()) drawn += p.region.translated(-view.viewport()->pos());
        }
        EXPECT_FALSE(drawn.isEmpty()) << "the entry was not drawn";
        const QRect beyond = drawn.subtracted(changed).boundingRect();
        EXPECT_TRUE(beyond.isEmpty())
            << "drawn beyond the changed lines: " << beyond.y() << " to " << beyond.bottom()
            << " of " << view.viewport()->height() << ", the changed lines " << changed.y()
            << " to " << changed.bottom();
        EXPECT_EQ(rowsOffTheScreen(), "");
    }
}

// The pixels moved up must be those a fresh paint draws there: lines whole, no caret or
// selection left behind where it was, nothing of the margin above the first line.
TEST_F(LogViewEntryPaint, TheScreenShowsWhatTheViewDrawsAfterEntries) {
    const struct {
        const char* name;
        std::function<void(LogViewEntryPaint&)> before;
        int entries;
        int linesAnEntry;
        bool paintBetween;  // else every entry comes before the screen is drawn, as in a run
    } cases[] = {
        {"a line an entry, drawn after each", {}, 12, 1, true},
        {"a line an entry, drawn once after all", {}, 12, 1, false},
        {"more lines in one entry than the view shows", {}, 1, 40, true},
        {"entries held back over more than a view", {}, 10, 5, false},
        {"the caret shown where the user put it",
         [](LogViewEntryPaint& t) {
             t.view.setFocus();
             t.putCaretAbove(2);
         },
         6, 1, true},
        {"a selection in sight",
         [](LogViewEntryPaint& t) {
             t.view.select(t.view.toPlainText().size() - 300, t.view.toPlainText().size() - 90);
         },
         6, 1, false},
        {"scrolled sideways",
         [](LogViewEntryPaint& t) {
             t.view.horizontalScrollBar()->setValue(t.view.horizontalScrollBar()->maximum());
         },
         6, 2, true},
    };
    int next = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.activateWindow();
        view.setFocus();
        if (c.before) c.before(*this);
        letPaintsRun();
        ASSERT_EQ(rowsOffTheScreen(), "") << "before the entries";
        for (int e = 0; e < c.entries; ++e) {
            QString lines;
            for (int l = 0; l < c.linesAnEntry; ++l)
                lines += entry(next++) + QStringLiteral("\r\n");
            add(lines);
            if (c.paintBetween) letPaintsRun();
        }
        letPaintsRun();
        EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum())
            << "the view no longer follows the end";
        EXPECT_EQ(rowsOffTheScreen(), "");
        // The next case starts from a plain view.
        const qsizetype end = view.toPlainText().size();
        view.select(end, end);
        view.horizontalScrollBar()->setValue(0);
    }
}

// A paint lays out the lines it covers, not those above them: a log of a long run scrolled
// to its end costs what it costs at its start. The fastest of a few paints is compared, so a
// busy machine does not judge it; a view that laid out every line above would take thousands
// of times longer.
TEST_F(LogViewEntryPaint, APaintCostsTheLinesItCoversWhereverTheViewStands) {
    QString many;
    for (int i = 0; i < 100000; ++i) many += entry(i) + QStringLiteral("\r\n");
    add(many);
    const auto fastestPaint = [this] {
        letPaintsRun();
        qint64 fastest = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            view.viewport()->repaint();
            fastest = std::min(fastest, timer.nsecsElapsed());
        }
        return fastest;
    };
    view.verticalScrollBar()->setValue(0);
    const qint64 atStart = fastestPaint();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const qint64 atEnd = fastestPaint();
    EXPECT_LT(atEnd, 10 * atStart + 20'000'000)
        << "a paint at the end took " << atEnd / 1000 << " us, at the start " << atStart / 1000;
}

}  // namespace
