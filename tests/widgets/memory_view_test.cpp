#include "widgets/memory_view.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "test_context.hpp"
#include "transceiver/hex_text.hpp"

namespace {

using widgets::MemoryView;

TEST(BlockRangeTest, CountsAndWrapsModuloTheBlockCount) {
    struct Case {
        std::uint32_t from, to;
        std::int32_t mask;
        std::int32_t count;
        std::vector<std::int32_t> first;  // the first addresses of the range
    };
    const Case cases[] = {
        {0x05, 0x05, 0x3F, 1, {0x05}},
        {0x3E, 0x01, 0x3F, 4, {0x3E, 0x3F, 0x00, 0x01}},
        {0x05, 0x04, 0x3F, 0x40, {0x05, 0x06}},  // the whole memory from "from" on
        {0x7F, 0x00, 0x3F, 2, {0x3F, 0x00}},     // typed above the memory: reduced
        // A memory of 96 blocks (not a power of two): 5F is the last block, 60 is 00.
        {0x5E, 0x01, 0x5F, 4, {0x5E, 0x5F, 0x00, 0x01}},
        {0x60, 0x61, 0x5F, 2, {0x00, 0x01}},
        // No product (no memory): everything is block 0, never a division by zero.
        {0x07, 0x03, -1, 1, {0x00}},
    };
    for (const Case& c : cases) {
        const widgets::BlockRange r = widgets::blockRange(c.from, c.to, c.mask);
        EXPECT_EQ(r.count, c.count) << c.from << " " << c.to;
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(r.address(i), c.first[i]);
    }
}

class MemoryViewTest : public ::testing::Test {
  protected:
    MemoryViewTest() : view(*t.ctx) {
        t.values().AddressMask = 0x3F;
        view.resize(400, 400);
    }
    // `n` memory lines "L1 " ... "Ln ".
    void lines(int n) {
        t.values().ReadViewLines.Clear();
        for (int i = 1; i <= n; ++i)
            t.values().ReadViewLines.AddItem(QStringLiteral("L%1 ").arg(i));
    }
    QStringList shown() const {
        QStringList s;
        for (int i = 0; i < view.count(); ++i) s << view.item(i)->text();
        return s;
    }
    QString top() const { return view.count() ? view.item(0)->text() : QString(); }
    void press(int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    }

    testsupport::TestContext t;
    MemoryView view;
};

TEST_F(MemoryViewTest, FillShowsTheLastSixteenLinesBehindTheirAddresses) {
    lines(3);
    view.fill(0x3E, 3);
    EXPECT_EQ(shown(), (QStringList{"003E   L1 ", "003F   L2 ", "0000   L3 "}));
    EXPECT_EQ(t.values().ReadViewTopLine, 1);

    lines(17);
    view.fill(0x10, 17);
    EXPECT_EQ(t.values().ReadViewTopLine, 2);
    EXPECT_EQ(view.count(), 16);
    EXPECT_EQ(top(), QStringLiteral("0011   L2 "));
    EXPECT_EQ(view.item(15)->text(), QStringLiteral("0020   L17 "));
}

TEST_F(MemoryViewTest, PagingKeysMoveTheWindowOverTheLines) {
    // A read from 3E to 10 (19 blocks) that wraps: the window starts at item 4 (0001).
    lines(19);
    view.fill(0x3E, 19);
    EXPECT_EQ(top(), QStringLiteral("0001   L4 "));
    view.setCurrentRow(0);
    press(Qt::Key_Up);
    EXPECT_EQ(top(), QStringLiteral("0000   L3 "));
    press(Qt::Key_Up);
    EXPECT_EQ(top(), QStringLiteral("003F   L2 "));
    EXPECT_EQ(view.currentRow(), 0);
    press(Qt::Key_Home);
    EXPECT_EQ(top(), QStringLiteral("003E   L1 "));
    press(Qt::Key_End);
    EXPECT_EQ(t.values().ReadViewTopLine, 4);

    // Down moves the window only from the last shown line, and not past the end.
    view.setCurrentRow(15);
    press(Qt::Key_Down);
    EXPECT_EQ(t.values().ReadViewTopLine, 4);
    press(Qt::Key_Home);
    view.setCurrentRow(15);
    press(Qt::Key_Down);
    EXPECT_EQ(t.values().ReadViewTopLine, 2);
    EXPECT_EQ(view.currentRow(), 15);
    view.setCurrentRow(5);
    press(Qt::Key_Down);  // inside the window: only the selection moves
    EXPECT_EQ(t.values().ReadViewTopLine, 2);
    EXPECT_EQ(view.currentRow(), 6);
}

// Every key the view takes, from a window in the middle of a long read, on its first and on
// its last shown line: the arrows move the window a line only past the edge they point at,
// Left as Up and Right as Down; the others move it whatever the line. The list then moves
// the selection as it always does, within the lines the window shows: End onto the last
// line at once, Home onto the first, also from no selected line.
TEST_F(MemoryViewTest, EveryKeyMovesTheWindowFromEitherEdgeLine) {
    lines(50);
    view.fill(0x00, 50);
    const struct {
        const char* name;
        int key;
        int row;
        int top;   // from 10
        int line;  // the line selected after the key
    } cases[] = {
        {"Up", Qt::Key_Up, 0, 9, 0},
        {"Up", Qt::Key_Up, 15, 10, 14},
        {"Left", Qt::Key_Left, 0, 9, 0},
        {"Left", Qt::Key_Left, 15, 10, 15},
        {"Down", Qt::Key_Down, 15, 11, 15},
        {"Down", Qt::Key_Down, 0, 10, 1},
        {"Right", Qt::Key_Right, 15, 11, 15},
        {"Right", Qt::Key_Right, 0, 10, 0},
        {"Page Up", Qt::Key_PageUp, 0, 1, 0},
        {"Page Up", Qt::Key_PageUp, 15, 1, 0},
        {"Page Down", Qt::Key_PageDown, 15, 26, 15},
        {"Page Down", Qt::Key_PageDown, 0, 26, 15},
        {"Home", Qt::Key_Home, 15, 1, 0},
        {"Home", Qt::Key_Home, 0, 1, 0},
        {"End", Qt::Key_End, 0, 35, 15},
        {"End", Qt::Key_End, 15, 35, 15},
        {"End", Qt::Key_End, -1, 35, 15},  // no line selected yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on line " + std::to_string(c.row));
        press(Qt::Key_Home);
        for (int i = 1; i < 10; ++i) {
            view.setCurrentRow(15);
            press(Qt::Key_Down);
        }
        ASSERT_EQ(t.values().ReadViewTopLine, 10);
        view.setCurrentRow(c.row);
        press(c.key);
        EXPECT_EQ(t.values().ReadViewTopLine, c.top);
        EXPECT_TRUE(shown().front().endsWith(QStringLiteral("L%1 ").arg(c.top)))
            << shown().front().toStdString();
        EXPECT_EQ(view.currentRow(), c.line);
        ASSERT_EQ(view.selectedItems().size(), 1);
        EXPECT_EQ(view.selectedItems().front(), view.item(c.line));
    }
}

TEST_F(MemoryViewTest, PageDownStopsAtTheLastWindowAndPageUpAtTheFirst) {
    lines(20);
    view.fill(0x00, 20);
    press(Qt::Key_Home);
    view.setCurrentRow(3);
    view.navigate(Qt::Key_PageDown);
    EXPECT_EQ(t.values().ReadViewTopLine, 5);  // size - 15, not 17
    EXPECT_EQ(view.currentRow(), 3);           // the selection is restored
    view.navigate(Qt::Key_PageUp);
    EXPECT_EQ(t.values().ReadViewTopLine, 1);

    lines(50);
    view.fill(0x00, 50);
    press(Qt::Key_Home);
    view.navigate(Qt::Key_PageDown);
    EXPECT_EQ(t.values().ReadViewTopLine, 17);
    EXPECT_EQ(top(), QStringLiteral("0010   L17 "));
    view.navigate(Qt::Key_PageDown);
    EXPECT_EQ(t.values().ReadViewTopLine, 33);
    view.navigate(Qt::Key_PageDown);
    EXPECT_EQ(t.values().ReadViewTopLine, 35);  // size - 15
    view.navigate(Qt::Key_PageUp);
    EXPECT_EQ(t.values().ReadViewTopLine, 19);
}

// From every top line of a long view, Page Up and Page Down move the window by a whole
// page, stop at the first and the last window, and always show sixteen lines in a row.
TEST_F(MemoryViewTest, PageKeysFromEveryTopMoveAWholePageAndKeepTheWindowWhole) {
    lines(50);
    view.fill(0x00, 50);
    const int lastTop = 50 - 15;
    for (int from = 1; from <= lastTop; ++from) {
        for (const auto& [key, to] : {std::pair{Qt::Key_PageUp, std::max(from - 16, 1)},
                                      std::pair{Qt::Key_PageDown, std::min(from + 16, lastTop)}}) {
            SCOPED_TRACE(QStringLiteral("%1 from the top line %2")
                             .arg(key == Qt::Key_PageUp ? "Page Up" : "Page Down")
                             .arg(from)
                             .toStdString());
            press(Qt::Key_Home);
            for (int i = 1; i < from; ++i) {
                view.setCurrentRow(15);
                press(Qt::Key_Down);
            }
            ASSERT_EQ(t.values().ReadViewTopLine, from);
            press(key);
            EXPECT_EQ(t.values().ReadViewTopLine, to);
            const QStringList window = shown();
            ASSERT_EQ(window.size(), 16);
            EXPECT_TRUE(window.front().endsWith(QStringLiteral("L%1 ").arg(to)))
                << window.front().toStdString();
            EXPECT_TRUE(window.back().endsWith(QStringLiteral("L%1 ").arg(to + 15)))
                << window.back().toStdString();
        }
    }
}

// Up and Left on the top line of the first window have nowhere to go: the view keeps its
// sixteen lines from the first one, none of them scrolled out of sight.
TEST_F(MemoryViewTest, UpOnTheFirstLineOfTheFirstWindowLeavesTheViewWhole) {
    lines(20);
    view.fill(0x00, 20);
    press(Qt::Key_Home);
    QStringList first;
    for (int i = 1; i <= 16; ++i)
        first << widgets::readViewLine(i - 1, QStringLiteral("L%1 ").arg(i));
    for (int key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Up}) {
        view.setCurrentRow(0);
        press(key);
        EXPECT_EQ(t.values().ReadViewTopLine, 1);
        EXPECT_EQ(shown(), first);
        EXPECT_EQ(view.currentRow(), 0);
        EXPECT_EQ(view.indexAt(QPoint(1, 1)).row(), 0);
        EXPECT_TRUE(view.viewport()->rect().contains(view.visualItemRect(view.item(15))));
    }
}

// The wheel pages as Page Down and Page Up do, one page a notch, over the lines and over
// the bar beside them; a finer wheel pages once its turns add up to a notch.
TEST_F(MemoryViewTest, TheWheelPagesTheViewANotchAPage) {
    lines(50);
    view.fill(0x00, 50);
    press(Qt::Key_Home);
    view.setCurrentRow(3);
    const struct {
        QWidget* over;
        int angle;
        int top;
    } turns[] = {
        {view.viewport(), -120, 17},    {view.viewport(), -120, 33}, {view.viewport(), -120, 35},
        {view.viewport(), -120, 35},    {view.viewport(), 120, 19},  {view.positionBar(), 120, 3},
        {view.positionBar(), -120, 19}, {view.viewport(), 60, 19},   {view.viewport(), 60, 3},
        {view.viewport(), 240, 1},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(std::to_string(turn.angle) + " to " + std::to_string(turn.top));
        const QPointF at(4, 4);
        QWheelEvent e(at, turn.over->mapToGlobal(at), QPoint(), QPoint(0, turn.angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(turn.over, &e);
        EXPECT_EQ(t.values().ReadViewTopLine, turn.top);
        EXPECT_EQ(top(), widgets::readViewLine(turn.top - 1, QStringLiteral("L%1 ").arg(turn.top)));
        EXPECT_EQ(view.count(), 16);
        EXPECT_EQ(view.currentRow(), 3);
        EXPECT_EQ(view.positionBar()->value(), turn.top);
    }
}

// What the view does not take for its window goes on, and is seen to act: a sideways turn
// of the wheel (or a sideways swipe of a touchpad) scrolls a line too long for the view
// sideways, over the lines and over the bar beside them alike, and leaves the window where
// it stands; a key the view has no use for goes on to its window.
TEST_F(MemoryViewTest, EveryInputTheViewPassesOnActs) {
    t.values().ReadViewLines.Clear();
    for (int i = 1; i <= 50; ++i)
        t.values().ReadViewLines.AddItem(QStringLiteral("L%1 ").arg(i) + QString(200, u'D'));
    view.resize(300, 300);
    view.show();
    view.fill(0x00, 50);
    press(Qt::Key_Home);
    view.setCurrentRow(3);
    QScrollBar* sideways = view.horizontalScrollBar();
    QCoreApplication::processEvents();
    ASSERT_GT(sideways->maximum(), 0) << "no line too long for the view";

    const auto turn = [](QWidget* over, QPoint angle, QPoint pixels) {
        const QPointF at(4, 4);
        QWheelEvent e(at, over->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &e);
    };
    const struct {
        const char* name;
        QWidget* over;
        QPoint angle;
        QPoint pixels;
        int direction;  // where the sideways bar goes: +1 right, -1 left
    } turns[] = {
        {"a notch right over the lines", view.viewport(), {-120, 0}, {}, +1},
        {"a notch left over the lines", view.viewport(), {120, 0}, {}, -1},
        {"a swipe right over the lines", view.viewport(), {-40, 8}, {-20, 4}, +1},
        {"a notch right over the bar", view.positionBar(), {-120, 0}, {}, +1},
        {"a notch left over the bar", view.positionBar(), {120, 0}, {}, -1},
    };
    for (const auto& c : turns) {
        SCOPED_TRACE(c.name);
        if (c.direction < 0) sideways->setValue(sideways->maximum());
        if (c.direction > 0) sideways->setValue(0);
        const int before = sideways->value();
        turn(c.over, c.angle, c.pixels);
        EXPECT_GT((sideways->value() - before) * c.direction, 0) << "the line did not scroll";
        EXPECT_EQ(t.values().ReadViewTopLine, 1);
        EXPECT_EQ(view.positionBar()->value(), 1);
        EXPECT_EQ(view.currentRow(), 3);
    }

    for (int key : {Qt::Key_Escape, Qt::Key_F5}) {
        SCOPED_TRACE(key);
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
        EXPECT_FALSE(e.isAccepted()) << "the view kept a key it has no use for";
        EXPECT_EQ(t.values().ReadViewTopLine, 1);
        EXPECT_EQ(view.currentRow(), 3);
    }
}

// The bar shows where the sixteen lines stand among all the lines read, and moving it
// moves them; with nothing more to show it stands still.
TEST_F(MemoryViewTest, TheBarBesideTheLinesShowsAndMovesTheWindow) {
    QScrollBar* bar = view.positionBar();
    view.show();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->isEnabled());  // nothing read yet

    lines(40);
    view.fill(0x10, 40);
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 25);  // the last window starts at line 40 - 15
    EXPECT_EQ(bar->pageStep(), 16);
    EXPECT_EQ(bar->value(), 25);
    const QRect shown = view.viewport()->geometry();
    EXPECT_EQ(bar->geometry().left(), shown.right() + 1);
    EXPECT_EQ(bar->geometry().height(), shown.height());
    // Dragged up and down, as the lines it moves run.
    EXPECT_EQ(bar->orientation(), Qt::Vertical);

    view.setCurrentRow(2);
    bar->setValue(10);
    EXPECT_EQ(t.values().ReadViewTopLine, 10);
    EXPECT_EQ(top(), QStringLiteral("0019   L10 "));
    EXPECT_EQ(view.currentRow(), 2);
    press(Qt::Key_End);
    EXPECT_EQ(bar->value(), 25);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(t.values().ReadViewTopLine, 9);

    for (int n : {16, 3}) {
        lines(n);
        view.fill(0x00, n);
        EXPECT_FALSE(bar->isEnabled()) << n;
    }
    lines(40);
    view.fill(0x00, 40);
    view.empty();
    EXPECT_FALSE(bar->isEnabled());
}

TEST_F(MemoryViewTest, SixteenLinesOrFewerNeverScroll) {
    lines(16);
    view.fill(0x00, 16);
    for (int key : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home}) {
        view.navigate(key);
        EXPECT_EQ(t.values().ReadViewTopLine, 1);
        EXPECT_EQ(top(), QStringLiteral("0000   L1 "));
    }
}

TEST_F(MemoryViewTest, KeysOnAnEmptyViewDoNothing) {
    lines(40);
    t.values().ReadViewTopLine = 7;
    for (int key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Down})
        press(key);
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(t.values().ReadViewTopLine, 7);

    view.fill(0x00, 40);
    view.empty();
    press(Qt::Key_Home);
    EXPECT_EQ(view.count(), 0);
}

// The view acts on one line (the double-click copies it): whatever the click, one line
// shows selected, the one clicked.
TEST_F(MemoryViewTest, EveryClickLeavesOnlyTheLineClickedSelected) {
    lines(5);
    view.fill(0x00, 5);
    view.show();
    const struct {
        int row;
        Qt::KeyboardModifiers modifiers;
    } clicks[] = {{1, Qt::NoModifier},
                  {3, Qt::ShiftModifier},
                  {0, Qt::ControlModifier},
                  {4, Qt::ControlModifier | Qt::ShiftModifier}};
    for (const auto& c : clicks) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, c.modifiers,
                          view.visualItemRect(view.item(c.row)).center());
        const QList<QListWidgetItem*> selected = view.selectedItems();
        ASSERT_EQ(selected.size(), 1) << "after a click on line " << c.row;
        EXPECT_EQ(view.row(selected.front()), c.row);
    }
}

TEST_F(MemoryViewTest, DoubleClickCopiesTheSelectedLineWhole) {
    lines(5);
    view.fill(0x00, 5);
    view.setCurrentRow(3);
    view.copySelectedLine();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0003   L4 "));
    view.clearSelection();
    view.copySelectedLine();
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

}  // namespace
