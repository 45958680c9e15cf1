/*
 * Drives the ISO 15693 window through its buttons against a simulated tag and checks what reaches
 * the reader, what the view shows and which controls are usable afterwards. A test opens a
 * product's page, sets the block range and clicks; the click returns once the run is over, so a
 * step in the middle of a run has to come from the hook called after an exchange. Results are then
 * compared at three places: the recorded requests, the stored result lines and the sixteen-line
 * view on them. The recorder, the hook and the window's values are shared by the steps of a test,
 * so lambdas are taken off the hook after the click and the journal or the exchange count is reset
 * where a step needs its own. Writes take two steps, a set-up that opens the panel and a Write
 * that sends.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "core/hex_checks.hpp"
#include "loop_bound.hpp"
#include "widgets/memory_view.hpp"
#include "widgets/page_write_panel.hpp"
#include "window_fixture.hpp"

namespace iso15693test {
namespace {

using reader::ReaderFunction;

// Fixture on the counting tag: 64 blocks whose bytes count up through the memory, so a line read
// from the wrong block shows. Block 01 is locked from the start, and the write, lock and security
// tests rely on that.
class MemoryTest : public SimWindowTest {
  public:
    MemoryTest() : SimWindowTest(countingTag()) {}

    widgets::MemoryView* readView() {
        return get<widgets::MemoryView>(QStringLiteral("lstReadView"));
    }
    // Requests of the Select calls in the order they were made. The fast commands switch the
    // reader's parameters with 011D and go back with 010D, so this list shows whether a run left
    // the reader as it found it.
    std::vector<std::string> selects() {
        std::vector<std::string> r;
        for (const auto& e : recorder.callsTo(ReaderFunction::Select)) r.push_back(e.request);
        return r;
    }
};

TEST_F(MemoryTest, ReadRunsOverARangeThatWraps) {
    // The order of the walk, not of the addresses: 3F is the last block of the tag, so a range
    // from 3E to 01 goes on at 00 and gives four blocks.
    const QStringList lines{blockLine(0x3E), blockLine(0x3F), blockLine(0x00), blockLine(0x01)};
    const QStringList shown{"003E   " + lines[0], "003F   " + lines[1], "0000   " + lines[2],
                            "0001   " + lines[3]};
    struct Case {
        const char* button;
        std::vector<std::string> requests;
        std::vector<std::string> selects;
    };
    // The multiple reads carry a start block and a count less one. 3E01 is therefore two blocks,
    // 3E and 3F, and 0001 the two after the wrap; one request cannot run across the end of the
    // memory. The plain reads expect an empty Select list.
    const Case cases[] = {
        {"cmdReadUser", {"02203E", "02203F", "022000", "022001"}, {}},
        {"cmdFastReadSingleBlock",
         {"02C0023E", "02C0023F", "02C00200", "02C00201"},
         {"011D", "010D"}},
        {"cmdReadMultipleBlock", {"02233E01", "02230001"}, {}},
        {"cmdFastReadMultipleBlock", {"02C3023E01", "02C3020001"}, {"011D", "010D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Typed short and in lower case on purpose: the boxes must hold 3E and 01 afterwards, and
        // the requests must carry the full bytes.
        openUserMode("VEL-C", "3e", "1");
        click(QLatin1String(c.button));
        EXPECT_EQ(sentToBoard(), c.requests);
        EXPECT_EQ(selects(), c.selects);
        EXPECT_EQ(memoryLines(), lines);
        EXPECT_EQ(view(), shown);
        EXPECT_TRUE(readView()->isEnabled());
        EXPECT_EQ(text(QStringLiteral("txtUserAddress_0")), QStringLiteral("3E"));
        EXPECT_EQ(text(QStringLiteral("txtUserAddress_1")), QStringLiteral("01"));
        // isVisibleTo(w) asks whether the button would show if the window did, so the answer does
        // not depend on the window being on the screen.
        EXPECT_FALSE(get<QWidget>(QStringLiteral("cmdStopCommand"))->isVisibleTo(w));
        EXPECT_TRUE(get<QWidget>(QStringLiteral("cmdReadUser"))->isEnabled());
    }
    EXPECT_TRUE(log().contains(QStringLiteral(
        "\tFAST READ MULTIPLE BLOCK\r\n\t\t\t>>> TQ73RNDLL_SENDRECV, 02C3023E01\r\n\t\t\t<<< ")));
    // Inside the memory a multiple read breaks at every multiple of eight: blocks 05-07,
    // then 08-0F, then 10-14.
    openUserMode("VEL-C", "05", "14");
    click(QStringLiteral("cmdReadMultipleBlock"));
    // Counts less one again: 02, 07 and 04 stand for 3, 8 and 5 blocks, which make the 16 lines
    // expected below.
    EXPECT_EQ(sentToBoard(), (std::vector<std::string>{"02230502", "02230807", "02231004"}));
    EXPECT_EQ(memoryLines().size(), 16);
    // One entry per block read: block 01 of the counting tag answers 00 04 05 06 07.
    openUserMode("VEL-C", "01", "01");
    click(QStringLiteral("cmdReadUser"));
    EXPECT_TRUE(
        log().endsWith(QStringLiteral("\r\n03-14-2026 09:26:53\tREAD SINGLE BLOCK\r\n"
                                      "\t\t\t>>> TQ73RNDLL_SENDRECV, 022001\r\n"
                                      "\t\t\t<<< 8008000405060749A400")));
}

TEST_F(MemoryTest, LockedAndOutOfRangeBlocksAndTheSecurityByte) {
    // A product of 128 blocks in front of a tag of 64: block 40 is not there.
    openUserMode("DUONX-C", "3F", "40");
    // The product lets address 40 through, so the refusal has to come from the tag, as error 10 on
    // that block's own line.
    click(QStringLiteral("cmdReadUser"));
    EXPECT_EQ(memoryLines(), (QStringList{blockLine(0x3F), "(10) Block address not available"}));
    // Block 40 is a multiple of eight and starts a request of its own, so its error cannot take
    // the line of 3F with it.
    click(QStringLiteral("cmdReadMultipleBlock"));
    EXPECT_EQ(memoryLines(), (QStringList{blockLine(0x3F), "(10) Block address not available"}));

    open("VEL-C");
    get<QTabBar>(QStringLiteral("tabStripchoice"))->setCurrentIndex(1);
    range("00", "02");
    // With the box ticked the tag is asked for the security byte too, and it stands in front of
    // the data: 01 for the locked block 01, 00 for its neighbours.
    tick(QStringLiteral("chkLockBits"));
    click(QStringLiteral("cmdReadUser"));
    EXPECT_EQ(memoryLines(), (QStringList{"00   " + blockLine(0), "01   " + blockLine(1),
                                          "00   " + blockLine(2)}));
    click(QStringLiteral("cmdReadMultipleBlock"));
    // The flag byte 42 is the usual 02 with the option flag 40 added; 0002 asks for three blocks
    // from block 00. The journal still holds the single reads before it, hence back().
    EXPECT_EQ(sentToBoard().back(), "42230002");
    EXPECT_EQ(memoryLines()[1], "01   " + blockLine(1));
}

TEST_F(MemoryTest, StopEndsTheRunAfterTheBlockUnderWay) {
    struct Case {
        const char* button;
        std::vector<std::string> selects;  // the fast run ends with the normal parameters
    };
    // The range 00 to 3F needs far more than three exchanges with each of these buttons (eight
    // even for the multiple read), so a count of three can come only from the stop.
    const Case cases[] = {{"cmdReadUser", {}},
                          {"cmdFastReadSingleBlock", {"011D", "010D"}},
                          {"cmdReadMultipleBlock", {}}};
    for (const Case& c : cases) {
        const char* button = c.button;
        SCOPED_TRACE(button);
        openUserMode("VEL-C", "00", "3F");
        // The count is set back for each case, so that the third exchange of this run is the one
        // that presses Stop.
        hook.sendReceives = 0;
        // Runs inside the click below, between two exchanges. The Stop button has to be visible at
        // that moment, since a click on it is the way to end the run early.
        hook.afterSendReceive = [&](int n) {
            auto* stop = get<QPushButton>(QStringLiteral("cmdStopCommand"));
            EXPECT_TRUE(stop->isVisibleTo(w));
            if (n == 3) stop->click();
        };
        click(QLatin1String(button));
        // Taken off before the lambda and the locals it refers to go out of scope, and before the
        // next case exchanges anything.
        hook.afterSendReceive = nullptr;
        EXPECT_EQ(hook.sendReceives, 3);
        // A stopped read leaves an empty, disabled view rather than the three answers it had. The
        // commands come back, and the stop request is cleared so that it cannot carry over into
        // the next run.
        EXPECT_TRUE(view().isEmpty());
        EXPECT_FALSE(readView()->isEnabled());
        EXPECT_FALSE(get<QWidget>(QStringLiteral("cmdStopCommand"))->isVisibleTo(w));
        EXPECT_TRUE(get<QWidget>(QStringLiteral("cmdReadUser"))->isEnabled());
        EXPECT_FALSE(tc.values().StopRequested);
        EXPECT_EQ(selects(), c.selects);
    }
}

TEST_F(MemoryTest, ViewKeysAndDoubleClickAfterARead) {
    openUserMode("VEL-C", "00", "3F");
    click(QStringLiteral("cmdReadUser"));
    EXPECT_EQ(tc.values().ReadViewTopLine, 49);
    EXPECT_EQ(view().first(), "0030   " + blockLine(0x30));
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    // sendEvent delivers the key before it returns and does not take ownership, so an event on the
    // stack will do and the view can be read on the next line.
    QApplication::sendEvent(readView(), &home);
    EXPECT_EQ(view().first(), "0000   " + blockLine(0));
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // One page is sixteen lines, so from the top the first line becomes block 10 hex.
    QApplication::sendEvent(readView(), &pageDown);
    EXPECT_EQ(view().first(), "0010   " + blockLine(0x10));
    // Rows count from zero within the visible part: row 2 under a first line of 0010 is block 12.
    // The copied text is the shown line, address included.
    readView()->setCurrentRow(2);
    readView()->copySelectedLine();
    EXPECT_EQ(QApplication::clipboard()->text(), "0012   " + blockLine(0x12));
}

TEST_F(MemoryTest, PageWritesOverARangeWithALockedBlock) {
    openUserMode("VEL-C", "00", "02");
    // Four bytes make one block. The same data goes to each block of the range, and the lower-case
    // digits are sent in upper case.
    setUpWrite("cmdWriteSingleBlock", "a1b2c3d4");
    EXPECT_EQ(get<QPushButton>(QStringLiteral("cmdWriteUser"))->text(),
              QStringLiteral("Write Single Block"));
    // While the panel is open the range must not change under it, so the address box and the old
    // lines are disabled until Write or Cancel ends the set-up.
    EXPECT_FALSE(get<QWidget>(QStringLiteral("txtUserAddress_0"))->isEnabled());
    EXPECT_FALSE(readView()->isEnabled());
    write();
    EXPECT_EQ(sentToBoard(),
              (std::vector<std::string>{"022100A1B2C3D4", "022101A1B2C3D4", "022102A1B2C3D4"}));
    // The refusal of block 01 takes a line of its own and does not end the walk; block 02 is still
    // written.
    EXPECT_EQ(memoryLines(), (QStringList{"(00) No error during Prog sequence",
                                          "(12) Block is locked, content cannot be changed",
                                          "(00) No error during Prog sequence"}));
    EXPECT_EQ(view(), (QStringList{"0000   (00) No error during Prog sequence",
                                   "0001   (12) Block is locked, content cannot be changed",
                                   "0002   (00) No error during Prog sequence"}));
    // The label shows one result for the whole range, and it reads OK although block 01 was
    // refused. The line per block is where the refusal can be seen.
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("OK"));
    EXPECT_FALSE(get<QWidget>(QStringLiteral("fraPageWrite"))->isVisibleTo(w));
    EXPECT_TRUE(get<QWidget>(QStringLiteral("cmdReadUser"))->isEnabled());
    EXPECT_TRUE(tc.values().PageWritePending);

    // Read back: the locked block kept its bytes.
    click(QStringLiteral("cmdReadUser"));
    EXPECT_EQ(memoryLines(), (QStringList{"A1 B2 C3 D4 ", blockLine(1), "A1 B2 C3 D4 "}));
}

TEST_F(MemoryTest, PageWriteAcrossTheWrapAndCancelInTheMiddle) {
    openUserMode("VEL-C", "3E", "01");
    // A read before: none of its lines may stand for what the cancelled write left.
    click(QStringLiteral("cmdReadUser"));
    ASSERT_EQ(view().size(), 4);
    // Drops the four read requests, so that the list below holds those of the write alone.
    recorder.clearJournal();
    setUpWrite("cmdWriteSingleBlock", "00000000");
    hook.sendReceives = 0;
    // A walk that misses its end would wrap on for ever.
    testsupport::LoopBound bound(w, 4);
    // Cancel is pressed from inside the second exchange. Block 3F is already sent by then and
    // stays sent; what Cancel prevents is the step across the wrap to block 00.
    hook.afterSendReceive = [&](int n) {
        if (bound.pass() && n == 2) click(QStringLiteral("cmdCancelWriteTest"));
    };
    write();
    hook.afterSendReceive = nullptr;
    EXPECT_EQ(sentToBoard(), (std::vector<std::string>{"02213E00000000", "02213F00000000"}));
    // After a cancelled write the view is emptied and disabled. The four lines of the earlier read
    // would otherwise look like the state of blocks that have been written since.
    EXPECT_TRUE(view().isEmpty());
    EXPECT_FALSE(readView()->isEnabled());
    EXPECT_FALSE(get<QWidget>(QStringLiteral("fraPageWrite"))->isVisibleTo(w));
    EXPECT_TRUE(get<QWidget>(QStringLiteral("cmdReadUser"))->isEnabled());

    // The whole range this time: 3E, 3F, 00, 01.
    recorder.clearJournal();
    setUpWrite("cmdWriteSingleBlock", "00000000");
    // A new bound, because the first one has already been passed in the cancelled run and is still
    // in scope.
    testsupport::LoopBound wholeBound(w, 4);
    hook.afterSendReceive = [&](int) { (void)wholeBound.pass(); };
    write();
    hook.afterSendReceive = nullptr;
    EXPECT_EQ(sentToBoard().size(), 4u);
    ASSERT_FALSE(view().isEmpty());
    EXPECT_EQ(view().first(), QStringLiteral("003E   (00) No error during Prog sequence"));
}

TEST_F(MemoryTest, RefusedDataOrAddressLeavesThePanelOpenForCancel) {
    openUserMode("VEL-C", "00", "00");
    setUpWrite("cmdWriteSingleBlock", "a1b2c3");  // the last byte not typed
    // Announced before the click, since the message comes up while write() is running.
    tc.ui.expectMessage();
    write();
    EXPECT_TRUE(sentToBoard().empty());
    // An assertion that ends the test, because the next line indexes the list.
    ASSERT_EQ(tc.ui.messages().size(), 1u);
    EXPECT_EQ(tc.ui.messages()[0].text, core::kInvalidDataText);
    // Refused data is not a finished write: the panel and its boxes stay usable so that the
    // missing byte can be typed, and the read commands stay off until Cancel.
    EXPECT_TRUE(get<QWidget>(QStringLiteral("fraPageWrite"))->isVisibleTo(w));
    EXPECT_TRUE(get<QWidget>(QStringLiteral("cmdWriteUser"))->isEnabled());
    EXPECT_TRUE(get<QWidget>(QStringLiteral("PWData_0"))->isEnabled());
    EXPECT_FALSE(get<QWidget>(QStringLiteral("cmdReadUser"))->isEnabled());
    click(QStringLiteral("cmdCancelWriteTest"));
    EXPECT_FALSE(get<QWidget>(QStringLiteral("fraPageWrite"))->isVisibleTo(w));
    EXPECT_TRUE(get<QWidget>(QStringLiteral("cmdReadUser"))->isEnabled());

    // Lock Sector Password opens without looking at the addresses; Write looks.
    open("DUONX-AE");
    get<QTabBar>(QStringLiteral("tabStripchoice"))->setCurrentIndex(1);
    // setText puts in what the keyboard would not let through, so the check made by the command
    // itself is the one under test.
    get<QLineEdit>(QStringLiteral("txtUserAddress_0"))->setText(QStringLiteral("zz"));
    click(QStringLiteral("cmdLockSectorPassword"));
    EXPECT_TRUE(get<QWidget>(QStringLiteral("fraPageWrite"))->isVisibleTo(w));
    tc.ui.expectMessage();
    write();
    EXPECT_EQ(tc.ui.messages().back().text, core::kInvalidAddressText);
    EXPECT_TRUE(get<QWidget>(QStringLiteral("cmdWriteUser"))->isEnabled());
    EXPECT_TRUE(get<QWidget>(QStringLiteral("cmdCancelWriteTest"))->isEnabled());
    click(QStringLiteral("cmdCancelWriteTest"));
    EXPECT_TRUE(get<QWidget>(QStringLiteral("cmdReadUser"))->isEnabled());

    // A set-up with an address that is not hex opens nothing.
    tc.ui.expectMessage();
    // The "from" box still holds zz from the step above. Unlike the lock, this set-up reads the
    // address before it opens the panel, so there is nothing to cancel afterwards.
    click(QStringLiteral("cmdPresentSectorPassword"));
    EXPECT_FALSE(get<QWidget>(QStringLiteral("fraPageWrite"))->isVisibleTo(w));
    EXPECT_TRUE(get<QWidget>(QStringLiteral("cmdReadUser"))->isEnabled());
}

TEST_F(MemoryTest, LockBlockOverARangeThatWraps) {
    // Four blocks across the end of the memory: 3F, 00, 01 and 02, with one lock request for each.
    openUserMode("VEL-C", "3F", "02");
    // A walk that misses its end would wrap on for ever.
    testsupport::LoopBound bound(w, 4);
    hook.afterSendReceive = [&](int) { (void)bound.pass(); };
    click(QStringLiteral("cmdLockBlock"));
    hook.afterSendReceive = nullptr;
    EXPECT_EQ(sentToBoard(), (std::vector<std::string>{"02223F", "022200", "022201", "022202"}));
    // Block 01 was locked already: the run went on, the last answer shows.
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("OK"));
    EXPECT_TRUE(log().contains(QStringLiteral("\tLOCK\r\n\t\t\t>>> TQ73RNDLL_SENDRECV, 022201")));
    // Asks the tag itself which blocks are locked, in the same order across the wrap; block 01
    // would read 01 even without the run.
    click(QStringLiteral("cmdGetMultipleBlockSecurityStatus"));
    EXPECT_EQ(memoryLines(), (QStringList{"01", "01", "01", "01"}));
}

// "to" past the memory is refused, never masked onto another block.
TEST_F(MemoryTest, AnAddressPastTheMemoryIsRefused) {
    struct Case {
        const char* product;
        const char* from;
        const char* to;
        const char* button;
    };
    // VEL-C ends at 3F and DUONX-AE at 07FF. Cut down to the width of the memory, 7F would become
    // 3F and a lock would run over blocks 10 to 3F, which cannot be undone.
    const Case cases[] = {
        {"VEL-C", "10", "7F", "cmdLockBlock"},
        {"DUONX-AE", "0010", "800", "cmdReadUser"},
        {"DUONX-AE", "0010", "800", "cmdGetMultipleBlockSecurityStatus"},
    };
    tc.ui.allowAnyMessage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        openUserMode(c.product, c.from, c.to);
        // The box must still show the address as it was typed; a value shortened on the way in
        // would turn the refusal below into a test of another address.
        EXPECT_EQ(text(QStringLiteral("txtUserAddress_1")), QLatin1String(c.to));
        // Counted after the page is set up, so that the one message expected is that of the click.
        const std::size_t messages = tc.ui.messages().size();
        click(QLatin1String(c.button));
        EXPECT_TRUE(sentToBoard().empty());
        ASSERT_EQ(tc.ui.messages().size(), messages + 1);
        EXPECT_EQ(tc.ui.messages().back().text,
                  QStringLiteral("Invalid Address: check for Hexadecimal format or Adress value"));
    }
}

TEST_F(MemoryTest, SecurityStatusOverMoreThan32BlocksAcrossTheWrap) {
    // From 30 to 3F are 16 blocks and from 00 to 1F another 32, 48 in all. The count bytes are one
    // less: 0F and 1F.
    openUserMode("VEL-C", "30", "1F");
    click(QStringLiteral("cmdGetMultipleBlockSecurityStatus"));
    // The pieces end at the last block, the next one starts at block 0.
    EXPECT_EQ(sentToBoard(), (std::vector<std::string>{"022C300F", "022C001F"}));
    ASSERT_EQ(memoryLines().size(), 48);
    // The first sixteen lines belong to blocks 30 to 3F, so index 16 is block 00 and index 17 the
    // locked block 01.
    EXPECT_EQ(memoryLines()[16], QStringLiteral("00"));
    EXPECT_EQ(memoryLines()[17], QStringLiteral("01"));
    EXPECT_EQ(tc.values().ReadViewTopLine, 33);
    EXPECT_EQ(view().first(), QStringLiteral("0010   00"));
    EXPECT_TRUE(readView()->isEnabled());
}

// Each run that fills the read view shows its own lines only, as it does in a fresh
// window, however many lines a run before it left.
TEST_F(MemoryTest, EveryViewRunShowsItsOwnLinesAfterALongerRun) {
    for (const char* button : {"cmdReadUser", "cmdFastReadSingleBlock", "cmdReadMultipleBlock",
                               "cmdFastReadMultipleBlock", "cmdGetMultipleBlockSecurityStatus"}) {
        SCOPED_TRACE(button);
        openUserMode("VEL-C", "02", "03");
        click(QLatin1String(button));
        // The reference: the same command on the same range with no longer run before it on the
        // page.
        const QStringList alone = memoryLines();
        const QStringList shownAlone = view();
        ASSERT_FALSE(alone.isEmpty());

        openUserMode("VEL-C", "00", "1F");
        click(QStringLiteral("cmdReadUser"));
        ASSERT_EQ(memoryLines().size(), 32);
        // Changes the range without opening the page again. The 32 lines of the long read are
        // still stored, and any that the short run failed to drop would show up in the comparison.
        range("02", "03");
        click(QLatin1String(button));
        // Joined into one string so that a failure prints both lists in readable form.
        EXPECT_EQ(memoryLines().join(u'|').toStdString(), alone.join(u'|').toStdString());
        EXPECT_EQ(view().join(u'|').toStdString(), shownAlone.join(u'|').toStdString());
    }
}

TEST_F(MemoryTest, KillWithWrongAndRightCode) {
    openUserMode("VEL-C", "00", "00");
    setUpWrite("cmdWriteKill", "11223344");
    EXPECT_EQ(get<QPushButton>(QStringLiteral("cmdWriteUser"))->text(),
              QStringLiteral("Write Single Block"));
    write();
    // The byte after 02B102 is the password number; 00 is the kill code, and the sector passwords
    // start at 01.
    EXPECT_EQ(sentToBoard().back(), "02B1020011223344");
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("OK"));

    setUpWrite("cmdKill", "99999999");
    EXPECT_EQ(get<QPushButton>(QStringLiteral("cmdWriteUser"))->text(),
              QStringLiteral("Write Single Block"));
    write();
    EXPECT_EQ(sentToBoard().back(), "02A6020099999999");
    // A wrong code is answered with an error and the tag lives on, which the right code in the
    // next step depends on.
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("0F : unknown error code"));

    setUpWrite("cmdKill", "11223344");
    write();
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("OK"));
    click(QStringLiteral("cmdReadUser"));
    EXPECT_EQ(memoryLines(), QStringList{"8700"});  // killed: silent for good
}

TEST_F(MemoryTest, EnergyHarvestingReadsAndWrites) {
    openUserMode("DUONX-AE", "0000", "0000");
    // One digit is enough: the box gives 05, which is the byte sent and the one read back below.
    type(QStringLiteral("txtEHconfig"), QStringLiteral("5"));
    click(QStringLiteral("cmdWriteEHCfg"));
    EXPECT_EQ(sentToBoard().back(), "02A10205");
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("OK"));
    click(QStringLiteral("cmdReadEHconfig"));
    EXPECT_EQ(sentToBoard().back(), "02A002");
    EXPECT_EQ(text(QStringLiteral("txtEHstatus")), QStringLiteral("05"));
    click(QStringLiteral("cmdSetEHenable"));
    click(QStringLiteral("cmdCheckEHenable"));
    EXPECT_EQ(text(QStringLiteral("txtCheckEHenable")), QStringLiteral("01"));
    click(QStringLiteral("cmdResetEHenable"));
    EXPECT_EQ(sentToBoard().back(), "02A20200");
    click(QStringLiteral("cmdCheckEHenable"));
    EXPECT_EQ(text(QStringLiteral("txtCheckEHenable")), QStringLiteral("00"));
    tick(QStringLiteral("chkLockBits"));
    type(QStringLiteral("txtWriteDOconfig"), QStringLiteral("01"));
    click(QStringLiteral("cmdWriteDOconfig"));
    // The ticked box adds the option flag 40 to the flag byte 02, as it does for the block reads.
    EXPECT_EQ(sentToBoard().back(), "42A40201");
    click(QStringLiteral("cmdReadEHconfig"));  // the reads clear the option flag
    EXPECT_EQ(sentToBoard().back(), "02A002");

    // An empty byte box: the data message, nothing sent.
    const std::size_t before = sentToBoard().size();
    type(QStringLiteral("txtEHconfig"), QString());
    tc.ui.expectMessage();
    click(QStringLiteral("cmdWriteEHCfg"));
    EXPECT_EQ(sentToBoard().size(), before);
    EXPECT_EQ(tc.ui.messages().back().text, core::kInvalidDataText);
}

// A set-up over the lines of a read: the single-block write keeps them greyed under its
// panel, since its rows are those blocks; every other write has nothing to do with them
// and takes them away.
TEST_F(MemoryTest, EachWriteSetUpOverAReadGreysOrTakesAwayTheReadLines) {
    // One row per write set-up. The two flags are independent: Lock Sector Password takes the
    // lines away like the others, yet opens without a look at the addresses.
    const struct {
        const char* product;
        const char* button;
        bool keepsLines;
        // Checks the address boxes before it opens, and holds "from" while open: every
        // set-up but Lock Sector Password, whose Write looks at them instead.
        bool checksAddresses;
    } cases[] = {
        {"VEL-C", "cmdWriteSingleBlock", true, true},
        {"VEL-C", "cmdWriteAFI", false, true},
        {"VEL-C", "cmdWriteDSFID", false, true},
        {"VEL-C", "cmdWriteKill", false, true},
        {"VEL-C", "cmdKill", false, true},
        {"DUONX-C", "cmdWriteSectorPassword", false, true},
        {"DUONX-C", "cmdLockSectorPassword", false, false},
        {"DUONX-C", "cmdPresentSectorPassword", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        openUserMode(c.product, "00", "01");
        click(QStringLiteral("cmdReadUser"));
        // Without two lines in the view beforehand, the check that they are greyed or gone would
        // prove nothing.
        ASSERT_EQ(view().size(), 2);
        click(QLatin1String(c.button));
        ASSERT_TRUE(get<QWidget>(QStringLiteral("fraPageWrite"))->isVisibleTo(w));
        EXPECT_EQ(readView()->isVisibleTo(w), c.keepsLines);
        if (c.keepsLines) {
            EXPECT_FALSE(readView()->isEnabled());
        }
        auto* from = get<QLineEdit>(QStringLiteral("txtUserAddress_0"));
        EXPECT_EQ(from->isReadOnly(), c.checksAddresses);
        click(QStringLiteral("cmdCancelWriteTest"));
        // Second half of the case: the same button with a "from" that is not hex. A set-up that
        // checks must give one message and stay shut; the other must open without a word.
        from->setText(QStringLiteral("zz"));
        if (c.checksAddresses) tc.ui.expectMessage();
        const std::size_t messages = tc.ui.messages().size();
        click(QLatin1String(c.button));
        EXPECT_EQ(tc.ui.messages().size(), messages + (c.checksAddresses ? 1 : 0));
        const bool opened = get<QWidget>(QStringLiteral("fraPageWrite"))->isVisibleTo(w);
        EXPECT_EQ(opened, !c.checksAddresses);
        // Closes the panel that did open, so that the next product starts with none.
        if (opened) click(QStringLiteral("cmdCancelWriteTest"));
    }
}

TEST_F(MemoryTest, ClosingTheWindowDuringAReadEndsTheRun) {
    openUserMode("VEL-C", "00", "3F");
    hook.sendReceives = 0;
    // Closes the window from inside its own fifth exchange, while the click that started the read
    // has not returned. The run has to notice this and send no sixth request.
    hook.afterSendReceive = [&](int n) {
        if (n == 5) tc.ctx->windows().close(core::WindowKind::Iso15693);
    };
    click(QStringLiteral("cmdFastReadSingleBlock"));
    hook.afterSendReceive = nullptr;
    EXPECT_EQ(hook.sendReceives, 5);
    // The window is closed, so the fixture must not go on using its pointer to it.
    w = nullptr;
}

// The default tag: sector 1 (blocks 20 to 3F) read-protected by password 1 = 11223344.
using PasswordTest = SimWindowTest;

// Follows one tag through its password states, so the order matters: the read is refused, a wrong
// password changes nothing, the right one opens the sector for the next read, and the change and
// the lock build on that.
TEST_F(PasswordTest, PresentWrongAndRightPasswordThenWriteAndLockOne) {
    open("DUONX-AE");
    get<QTabBar>(QStringLiteral("tabStripchoice"))->setCurrentIndex(1);
    type(QStringLiteral("txtUserAddress_0"), QStringLiteral("20"));
    type(QStringLiteral("txtUserAddress_1"), QStringLiteral("20"));
    click(QStringLiteral("cmdReadUser"));
    EXPECT_EQ(tc.values().ReadViewLines.Contenu(), QStringList{"(15) Block is read-protected"});

    click(QStringLiteral("cmdPresentSectorPassword"));
    get<QLineEdit>(QStringLiteral("PWData_0"))->setText(QStringLiteral("00000000"));
    click(QStringLiteral("cmdWriteUser"));
    // The number byte 01 is that of the first option; the second one, ticked further down, sends
    // 02.
    EXPECT_EQ(sentToBoard().back(), "02B3020100000000");
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("0F : unknown error code"));

    click(QStringLiteral("cmdPresentSectorPassword"));
    get<QLineEdit>(QStringLiteral("PWData_0"))->setText(QStringLiteral("11223344"));
    click(QStringLiteral("cmdWriteUser"));
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("OK"));
    click(QStringLiteral("cmdReadUser"));
    EXPECT_NE(tc.values().ReadViewLines.item(1), QStringLiteral("(15) Block is read-protected"));

    // Password "2": a fresh one, 00000000, presented before it is changed.
    tick(QStringLiteral("OptPasswordNumber_1"));
    click(QStringLiteral("cmdWriteSectorPassword"));
    EXPECT_EQ(get<QPushButton>(QStringLiteral("cmdWriteUser"))->text(),
              QStringLiteral("Write Password"));
    get<QLineEdit>(QStringLiteral("PWData_0"))->setText(QStringLiteral("55667788"));
    click(QStringLiteral("cmdWriteUser"));
    EXPECT_EQ(sentToBoard().back(), "02B1020255667788");

    // Lock Sector Password: one byte for the sector of the "from" block, two address bytes.
    click(QStringLiteral("cmdLockSectorPassword"));
    get<QLineEdit>(QStringLiteral("PWData_0"))->setText(QStringLiteral("00"));
    click(QStringLiteral("cmdWriteUser"));
    // The flag byte is 0A instead of 02 because the address takes two bytes, low one first: block
    // 0020 goes out as 2000. The last 00 is the byte typed into the panel.
    EXPECT_EQ(sentToBoard().back(), "0AB202200000");
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("OK"));
}

TEST_F(PasswordTest, AfiAndDsfidWritesAndLocks) {
    open("VEL-C");
    get<QTabBar>(QStringLiteral("tabStripchoice"))->setCurrentIndex(1);
    click(QStringLiteral("cmdWriteAFI"));
    // The panel of an AFI write has no rows that stand for blocks, so the view is hidden and not
    // just greyed.
    EXPECT_FALSE(get<QWidget>(QStringLiteral("lstReadView"))->isVisibleTo(w));
    get<QLineEdit>(QStringLiteral("PWData_0"))->setText(QStringLiteral("12"));
    click(QStringLiteral("cmdWriteUser"));
    EXPECT_EQ(sentToBoard().back(), "022712");
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("OK"));
    click(QStringLiteral("cmdLockAFI"));
    EXPECT_EQ(sentToBoard().back(), "0228");
    click(QStringLiteral("cmdWriteAFI"));
    get<QLineEdit>(QStringLiteral("PWData_0"))->setText(QStringLiteral("34"));
    click(QStringLiteral("cmdWriteUser"));
    // The lock is proved by a second write that the tag refuses with error 12. The label gives the
    // bare code, where the lines of a block write spell out the same code as a locked block.
    EXPECT_EQ(label(QStringLiteral("lblWriteTime")), QStringLiteral("12 : unknown error code"));
    click(QStringLiteral("cmdLockDSFID"));
    EXPECT_EQ(sentToBoard().back(), "022A");
}

TEST_F(MemoryTest, ReadViewErrorAnswerOfTheEnergyReadsShowsXX) {
    openUserMode("DUONX-AE", "0000", "0000");
    // Replaces the tag's next answer. In it 01 is the response flag for an error and 0F the error
    // code, so there is no configuration byte to show.
    board->faults().queue(ReaderFunction::SendReceive, {0, std::string("8005010F68EE00")});
    click(QStringLiteral("cmdReadEHconfig"));
    EXPECT_EQ(text(QStringLiteral("txtEHstatus")), QStringLiteral("XX"));
    board->faults().queue(ReaderFunction::SendReceive, {0, std::string("8700")});
    click(QStringLiteral("cmdReadEHconfig"));
    EXPECT_EQ(text(QStringLiteral("txtEHstatus")), QStringLiteral("XX"));  // no answer: kept
}

// Whatever a page left open is gone after a change of page, whichever way the change goes:
// a page change starts from the window's resting state, never from the last page's.
TEST_F(MemoryTest, APageChangeLeavesNothingOfThePageBefore) {
    // leave() brings the window into the state to be cleaned up. An ASSERT that fails in it
    // returns from the lambda alone, and the checks of the page change still run.
    struct Case {
        const char* leftover;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"a read in the view",
         [&] {
             openUserMode("VEL-C", "00", "01");
             click(QStringLiteral("cmdReadUser"));
             ASSERT_TRUE(readView()->isVisibleTo(w));
         }},
        {"a write set-up with a fill byte typed",
         [&] {
             openUserMode("VEL-C", "00", "01");
             click(QStringLiteral("cmdReadUser"));
             click(QStringLiteral("cmdWriteSingleBlock"));
             get<QLineEdit>(QStringLiteral("mskFillPage"))->setText(QStringLiteral("5A"));
             ASSERT_TRUE(get<QWidget>(QStringLiteral("fraPageWrite"))->isVisibleTo(w));
         }},
        {"AUTO LOOP ticked",
         [&] {
             open("VEL-C");
             tick(QStringLiteral("chkUserLoop"));
             ASSERT_TRUE(tc.values().AutoLoopEnabled);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftover);
        c.leave();
        auto* tabs = get<QTabBar>(QStringLiteral("tabStripchoice"));
        const int first = tabs->currentIndex();
        // To the other page first, then back. The tab bar signals a change only when the index
        // differs, and the way back shows that nothing was merely hidden along with its page.
        for (const int page : {1 - first, first}) {
            SCOPED_TRACE(page);
            tabs->setCurrentIndex(page);
            // The tabs count from zero and the mode frames from one.
            EXPECT_EQ(get<QWidget>(QStringLiteral("fraMode_1"))->isVisibleTo(w), page == 0);
            EXPECT_EQ(get<QWidget>(QStringLiteral("fraMode_2"))->isVisibleTo(w), page == 1);
            EXPECT_FALSE(get<QWidget>(QStringLiteral("fraPageWrite"))->isVisibleTo(w));
            EXPECT_FALSE(readView()->isVisibleTo(w));
            EXPECT_FALSE(get<QCheckBox>(QStringLiteral("chkUserLoop"))->isChecked());
            // isHidden looks at the widget's own state. isVisibleTo would also be false just
            // because the page around it is hidden, and a leftover would go unseen.
            EXPECT_TRUE(get<QWidget>(QStringLiteral("txtLOOPnumber"))->isHidden());
            EXPECT_TRUE(get<QWidget>(QStringLiteral("lblLOOPnumber"))->isHidden());
            EXPECT_FALSE(tc.values().AutoLoopEnabled);
            EXPECT_EQ(tc.values().PageWriteMode, 0);
            // displayText includes the blanks of the input mask, so two underscores mean that no
            // digit of the fill byte 5A is left.
            EXPECT_EQ(get<QLineEdit>(QStringLiteral("mskFillPage"))->displayText(),
                      QStringLiteral("__"));
        }
    }
}

}  // namespace
}  // namespace iso15693test
