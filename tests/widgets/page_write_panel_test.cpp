/*
 * Drives the page write panel and the block range helpers through in-process test contexts, with
 * no real dialog or device. The first tests open a panel for a byte count, type or paste into its
 * rows and fill box, and read the result back as the text that would be written. The range tests
 * run the write loop with a callback that records addresses and, in two of them, interrupts the
 * loop from inside. The last tests are table driven and compare the range typed into two boxes,
 * and its wording, with what a write over them does.
 */
#include "widgets/page_write_panel.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <optional>
#include <string>
#include <utility>

#include "core/hex_checks.hpp"
#include "core/run_guard.hpp"
#include "core/tool_window.hpp"
#include "entry_keys.hpp"
#include "test_context.hpp"
#include "transceiver/hex_text.hpp"

namespace {

using widgets::PageWritePanel;

// The panel is built by each test rather than by the fixture, because the fill trigger is fixed at
// construction and the tests need both kinds.
class PageWritePanelTest : public ::testing::Test {
  protected:
    // Four bytes to a block gives the four-byte rows that the expected texts below rely on; it is
    // set before any panel exists.
    PageWritePanelTest() { t.values().BlockSizeBytes = 4; }

    // Replaces any earlier panel, so a reference from a previous call dangles. It must run before
    // shownRows(), which dereferences panel_ unchecked.
    PageWritePanel& panel(PageWritePanel::FillTrigger trigger) {
        panel_ = std::make_unique<PageWritePanel>(*t.ctx, trigger);
        return *panel_;
    }
    QStringList shownRows() const {
        QStringList s;
        // The panel is never shown in these tests, so isVisible() would be false for all rows.
        // isHidden() still tells the rows the layout hid from those it uses.
        for (int i = 0; i < PageWritePanel::kRows; ++i) {
            if (!panel_->row(i)->isHidden()) s << panel_->row(i)->displayText();
        }
        return s;
    }

    testsupport::TestContext t;
    std::unique_ptr<PageWritePanel> panel_;
};

TEST_F(PageWritePanelTest, LaysOutFullRowsAndARowForTheRest) {
    PageWritePanel& p = panel(PageWritePanel::FillTrigger::OnLeave);
    struct Case {
        int bytes;
        QStringList rows;
    };
    // Rows are filled four bytes at a time and the remainder gets a shorter row: 6 bytes make one
    // row of 4 and one of 2. One panel is reopened for all cases, so a row left over from a longer
    // layout would show up here.
    const Case cases[] = {
        {1, {"00 "}},
        {4, {"00 00 00 00 "}},
        {6, {"00 00 00 00 ", "00 00 "}},
        {16, {"00 00 00 00 ", "00 00 00 00 ", "00 00 00 00 ", "00 00 00 00 "}},
    };
    for (const Case& c : cases) {
        p.open(c.bytes, QStringLiteral("Write"));
        EXPECT_EQ(shownRows(), c.rows) << c.bytes;
        // The data is the row texts joined in order; the space that ends a row also separates its
        // last byte from the next row's first.
        EXPECT_EQ(p.data(c.bytes), c.rows.join(QString()));
        EXPECT_FALSE(p.writeButton()->isHidden());
    }
    // More bytes than sixteen rows hold: sixteen full rows, no more.
    p.open(100, QStringLiteral("Write"));
    EXPECT_EQ(shownRows().size(), 16);
    // 100 bytes would need 25 rows of 4; the 16 rows hold 16 * 4 = 64, and layoutBytes() reports
    // that figure, not the one asked for.
    EXPECT_EQ(p.layoutBytes(), 64);
    // The ISO15693 window shows Write only on its User Mode page.
    p.open(4, QStringLiteral("Write AFI"), false);
    EXPECT_TRUE(p.writeButton()->isHidden());
    EXPECT_FALSE(p.cancelButton()->isHidden());
}

TEST_F(PageWritePanelTest, RowsReadWithTheirPromptsSoHalfTypedBytesAreRefused) {
    PageWritePanel& p = panel(PageWritePanel::FillTrigger::OnLeave);
    p.open(4, QStringLiteral("Write"));
    // Seven digits fill three bytes and half of the fourth, whose open place stays in the text as
    // an underscore. That underscore is what makes the hex check fail, so the gap must not be
    // stripped when the row is read.
    p.row(0)->setText(QStringLiteral("1a2b3c4"));
    EXPECT_EQ(p.data(4), QStringLiteral("1A 2B 3C 4_ "));
    EXPECT_FALSE(transceiver::isHexDataText(p.data(4)));
    p.row(0)->setText(QStringLiteral("11223344"));
    EXPECT_EQ(p.data(4), QStringLiteral("11 22 33 44 "));
}

TEST_F(PageWritePanelTest, FillOnLeaveRepeatsTheByteOverTheLaidOutBytes) {
    PageWritePanel& p = panel(PageWritePanel::FillTrigger::OnLeave);
    p.open(6, QStringLiteral("Write"));
    p.fillBox()->setText(QStringLiteral("5a"));
    EXPECT_EQ(shownRows(), (QStringList{"00 00 00 00 ", "00 00 "}));  // not before leaving
    // Called directly in place of a real focus change, which would need a shown and active window.
    p.fillBoxLeft();
    EXPECT_EQ(shownRows(), (QStringList{"5A 5A 5A 5A ", "5A 5A "}));

    // One digit: the data message, the rows keep their text.
    t.ui.expectMessage();
    p.fillBox()->setText(QStringLiteral("7"));
    p.fillBoxLeft();
    // An assertion rather than an expectation, since the next line indexes the first message.
    ASSERT_EQ(t.ui.messages().size(), 1u);
    EXPECT_EQ(t.ui.messages()[0].text, core::kInvalidDataText);
    EXPECT_EQ(shownRows(), (QStringList{"5A 5A 5A 5A ", "5A 5A "}));

    // Nothing typed ("__", as closing the panel leaves it): nothing happens.
    p.dismiss();
    EXPECT_EQ(p.fillBox()->displayText(), widgets::kEmptyFill);
    p.fillBoxLeft();
    // The count runs over the whole test, so it staying at 1 means that this second leave added no
    // message.
    EXPECT_EQ(t.ui.messages().size(), 1u);
}

TEST_F(PageWritePanelTest, FillOnChangeActsOnceBothDigitsAreTyped) {
    PageWritePanel& p = panel(PageWritePanel::FillTrigger::OnChange);
    p.open(16, QStringLiteral("Write"));
    p.fillBox()->setText(QStringLiteral("A"));  // the first digit leaves a prompt: no verdict yet
    EXPECT_TRUE(t.ui.messages().empty());
    EXPECT_EQ(p.data(16), QString(QStringLiteral("00 ")).repeated(16));
    p.fillBox()->setText(QStringLiteral("A5"));
    EXPECT_EQ(p.data(16), QString(QStringLiteral("A5 ")).repeated(16));
    p.dismiss();  // emptying the fill box changes no row and shows no message
    EXPECT_EQ(p.data(16), QString(QStringLiteral("A5 ")).repeated(16));
    t.ui.expectMessage();
    p.fillBox()->setText(QStringLiteral("ZZ"));  // whole, and not hex
    EXPECT_EQ(t.ui.messages().size(), 1u);
    EXPECT_EQ(p.data(16), QString(QStringLiteral("A5 ")).repeated(16));
    p.fillBoxLeft();  // leaving does nothing more in this variant
    EXPECT_EQ(t.ui.messages().size(), 1u);
}

TEST_F(PageWritePanelTest, AClickIntoTheEmptyFillBoxStartsTheByteAtItsFirstPrompt) {
    PageWritePanel& p = panel(PageWritePanel::FillTrigger::OnLeave);
    p.open(4, QStringLiteral("Write"));
    QLineEdit* fill = p.fillBox();
    // The click lands at the far right, behind both prompts. Left there, the cursor would have no
    // place for a digit to go.
    const QPointF end(fill->width() - 2, fill->height() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The button state is the one after the event: the left button is down during the press
        // and no longer on the release.
        QMouseEvent click(type, end, fill->mapToGlobal(end), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(fill, &click);
    }
    for (QChar c : QStringLiteral("5a")) {
        // The key code is 0 because the line edit inserts the text the event carries.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(fill, &key);
    }
    EXPECT_EQ(fill->displayText(), "5A");
}

// Members are built in the order declared: the window takes the context, and the panel takes both.
// Reordering them would hand out references to objects not yet constructed.
class RangeWriteTest : public ::testing::Test {
  protected:
    RangeWriteTest() : window(*t.ctx, core::WindowKind::Iso15693) {}
    testsupport::TestContext t;
    core::ToolWindow window;
    PageWritePanel panel{*t.ctx, PageWritePanel::FillTrigger::OnLeave, &window};
    std::vector<std::int32_t> written;
};

TEST_F(RangeWriteTest, WritesFromFromToToAcrossTheWrap) {
    core::RunScope run(window);
    // The mask 0F means 16 blocks, so 0E to 02 counts 0E, 0F, 00, 01, 02: five blocks, with the
    // address going back to 0 after the last.
    const auto range = widgets::blockRange(0x0E, 0x02, 0x0F);
    const auto end =
        widgets::writeBlockRange(run, panel, range, [&](std::int32_t a) { written.push_back(a); });
    EXPECT_EQ(end, widgets::RangeWriteEnd::Completed);
    EXPECT_EQ(written, (std::vector<std::int32_t>{0x0E, 0x0F, 0x00, 0x01, 0x02}));
    // The pending flag is down again after a full run, though neither this test nor its callback
    // clears it.
    EXPECT_FALSE(t.values().PageWritePending);
}

TEST_F(RangeWriteTest, CancelEndsTheLoopAfterTheBlockInProgress) {
    core::RunScope run(window);
    const auto range = widgets::blockRange(0x00, 0x0F, 0x0F);
    const auto end = widgets::writeBlockRange(run, panel, range, [&](std::int32_t a) {
        written.push_back(a);
        // Clearing the flag inside the callback stands for a Cancel that arrives while block 03 is
        // being handled. That block still counts as written, and 04 is not started.
        if (a == 0x03) t.values().PageWritePending = false;  // Cancel in the pause
    });
    EXPECT_EQ(end, widgets::RangeWriteEnd::Cancelled);
    EXPECT_EQ(written, (std::vector<std::int32_t>{0x00, 0x01, 0x02, 0x03}));
}

TEST_F(RangeWriteTest, ClosingTheWindowAbandonsTheLoop) {
    core::RunScope run(window);
    const auto range = widgets::blockRange(0x00, 0x0F, 0x0F);
    const auto end = widgets::writeBlockRange(run, panel, range, [&](std::int32_t a) {
        written.push_back(a);
        // The window starts closing during the second block, so the loop ends after two addresses.
        // The result differs from a cancel, which lets a caller tell a closed window from a
        // stopped write.
        if (a == 0x01) window.markClosing();
    });
    EXPECT_EQ(end, widgets::RangeWriteEnd::Abandoned);
    EXPECT_EQ(written.size(), 2u);
}

// A row or the fill box takes a paste whole or not at all: a row that kept the bytes that
// fit would write data the user never pasted.
TEST_F(PageWritePanelTest, APasteLongerThanARowIsRefusedWholeWithABeep) {
    PageWritePanel& p = panel(PageWritePanel::FillTrigger::OnLeave);
    p.open(4, QStringLiteral("Write"));
    QLineEdit* row = p.row(0);
    QLineEdit* fill = p.fillBox();
    struct Case {
        QLineEdit* box;
        int cursor;  // -1: the whole text selected
        const char* pasted;
        const char* after;  // what the box shows; the box before the paste when refused
        bool refused;
    };
    const Case cases[] = {
        {row, -1, "11 22 33 44", "11 22 33 44 ", false},
        {row, -1, "11223344", "11 22 33 44 ", false},
        {row, -1, "11 22 33 44 55", "00 00 00 00 ", true},
        {row, -1, "112233445", "00 00 00 00 ", true},
        {row, 3, "22 33 44", "00 22 33 44 ", false},
        {row, 3, "22 33 44 55", "00 00 00 00 ", true},
        // From the middle of a byte: its second digit and the three bytes after it.
        {row, 1, "1223344", "01 22 33 44 ", false},
        {row, 1, "12233445", "00 00 00 00 ", true},
        {fill, -1, "AB", "AB", false},
        {fill, -1, "ABC", "__", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        // Each case starts from a known text, since a refused paste must leave exactly that
        // behind. Emptying the fill box makes it show its two prompts.
        c.box->setText(c.box == row ? QStringLiteral("00 00 00 00 ") : QString());
        if (c.cursor < 0) {
            c.box->selectAll();
        } else {
            // Position 3 is just behind "00 ", the start of the second byte, so three more bytes
            // fit and a fourth does not. Position 1 leaves seven digit places.
            c.box->setCursorPosition(c.cursor);
        }
        const int beeps = t.ui.beeps();
        testsupport::pasteWithKeys(c.box, QLatin1String(c.pasted));
        EXPECT_EQ(c.box->displayText(), QLatin1String(c.after));
        // The beep counter is shared by all cases, so the difference is compared: one beep for a
        // refusal, none for a paste that fits.
        EXPECT_EQ(t.ui.beeps() - beeps, c.refused ? 1 : 0);
    }
}

}  // namespace

namespace {

// The range the panel is heard with is the one a Write over the same boxes takes: none where
// the Write's own check refuses a box (with its message), else the blocks it writes.
TEST(BlocksTyped, TellsTheRangeTheWriteTakesAndNoneWhereItRefuses) {
    struct Case {
        const char* from;
        const char* to;
        std::int32_t memoryBytes;  // 0: a product without a memory size
        std::optional<std::pair<std::int32_t, std::int32_t>> blocks;
    };
    const Case cases[] = {
        {"05", "21", 256, std::pair{0x05, 0x21}},
        {"3F", "00", 256, std::pair{0x3F, 0x00}},
        {"40", "00", 256, std::nullopt},  // past the last block
        {"00", "40", 256, std::nullopt},
        {"0G", "01", 256, std::nullopt},  // no hex address
        {"01", "", 256, std::nullopt},
        {"01", " 1", 256, std::nullopt},
        {"0000000003", "000000003F", 256, std::pair{0x03, 0x3F}},  // leading zeros aside
        {"100000000", "01", 256, std::nullopt},                    // more than eight digits
        // Without a memory size any hex address goes, wrapped into the one block there is.
        {"FF", "1234", 0, std::pair{0x00, 0x00}},
        {"0G", "01", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + std::to_string(c.memoryBytes));
        testsupport::TestContext t;
        core::ProgramValues& v = t.values();
        v.MemorySizeBytes = c.memoryBytes;
        // Four bytes a block turn 256 bytes into 64 blocks, so the mask is 3F and 40 is the first
        // address refused. With no memory size the mask is 0, and both ends reduce to block 0.
        v.AddressMask = c.memoryBytes > 0 ? c.memoryBytes / 4 - 1 : 0;
        const QString from = QLatin1String(c.from);
        const QString to = QLatin1String(c.to);
        // Refused boxes bring up a message here; which one is not this test's subject.
        t.ui.allowAnyMessage();
        const bool writeTakes =
            core::IsMemoryAddress(t.ui, from, v) && core::IsMemoryAddress(t.ui, to, v);
        const auto range = widgets::blocksTyped(from, to, v);
        // Checked against the write's own test as well as the table, so the two cannot drift apart
        // unnoticed.
        EXPECT_EQ(range.has_value(), writeTakes);
        ASSERT_EQ(range.has_value(), c.blocks.has_value());
        if (range) {
            EXPECT_EQ(range->from, c.blocks->first);
            EXPECT_EQ(range->to, c.blocks->second);
        }
    }
}

TEST(BlocksWritten, SaysTheBlocksInTheOrderTheyAreWritten) {
    const struct {
        std::uint32_t from;
        std::uint32_t to;
        std::int32_t mask;
        int digits;
        // A range that wraps is told in two parts, split at the last block. With 3F to 05 and mask
        // 3F there are seven blocks: one up to the end, then six from 00. A part of one block uses
        // the singular and names no end.
        const char* told;
    } cases[] = {
        {0x05, 0x21, 0x3F, 2, "writes blocks 05 to 21"},
        {0x07, 0x07, 0x3F, 2, "writes block 07"},
        {0x00, 0x3F, 0x3F, 2, "writes blocks 00 to 3F"},
        {0x3E, 0x01, 0x3F, 2, "writes blocks 3E to 3F, then blocks 00 to 01"},
        {0x3F, 0x00, 0x3F, 2, "writes block 3F, then block 00"},
        {0x3F, 0x05, 0x3F, 2, "writes block 3F, then blocks 00 to 05"},
        {0x06, 0x05, 0x3F, 2, "writes blocks 06 to 3F, then blocks 00 to 05"},
        {0x01FF, 0x0000, 0x01FF, 4, "writes block 01FF, then block 0000"},
        {0x0012, 0x0100, 0x07FF, 4, "writes blocks 0012 to 0100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(widgets::blocksWritten(widgets::blockRange(c.from, c.to, c.mask), c.digits),
                  QLatin1String(c.told));
    }
}

}  // namespace
