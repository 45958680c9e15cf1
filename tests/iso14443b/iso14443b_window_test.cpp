/*
 * Drives the ISO14443-B window through its widgets and checks what it sends, logs and shows. A
 * driver opens the window for a product, fills boxes and clicks buttons; the requests are then
 * read back from a journal or a call list and compared with the log and the boxes. One group of
 * tests runs on a simulated board whose tags answer by themselves, the other on a scripted reader
 * that gives queued answers, for exact requests and error paths. Opening the window already talks
 * to the reader and writes three log entries, so tests skip or clear those first. Loop tests act
 * from inside the window's event pumps, because the click that starts a loop returns only when the
 * loop has ended.
 */
#include "iso14443b/iso14443b_window.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/run_guard.hpp"
#include "core/status_bar.hpp"
#include "entry_keys.hpp"
#include "iso14443b/answers.hpp"
#include "tag_window_fixture.hpp"
#include "transceiver/sola_answers.hpp"

namespace {

using iso14443b::Iso14443bWindow;
using iso14443btest::duringNextPump;
using iso14443btest::LogLine;
using reader::ReaderFunction;

using Driver = iso14443btest::TagWindowDriver<Iso14443bWindow, core::WindowKind::Iso14443B>;

const char* const kSendRecv = "TQ73RNDLL_SENDRECV, ";

// Builds the log entry a command is expected to leave: its title, the call name followed by the
// request, and the answer text. Comparing whole entries checks all three at once.
LogLine sendRecv(const char* title, const std::string& request, const std::string& answer) {
    return {QLatin1String(title), QLatin1String(kSendRecv) + QString::fromStdString(request),
            QString::fromStdString(answer)};
}

// ---- On the simulated board -----------------------------------------------------------------

class Iso14443bOnBoard : public ::testing::Test {
  protected:
    // The order of these members matters: the context takes the address of the board's bounded
    // reader and the driver takes both, so the board has to be built first and destroyed last.
    iso14443btest::RecordedBoard b;
    testsupport::TestContext tc{&b.bounded};
    Driver d{tc, &b.bounded};

    // The log entries after the load's three.
    std::vector<LogLine> commandLog() {
        // Needs an opened window: with fewer than three entries in the log, begin() + 3 would run
        // past the end.
        auto all = d.log();
        return {all.begin() + 3, all.end()};
    }
    // Finds the cell through the same slotRow and slotColumn the window's layout is tested with.
    // QTableWidget::item returns null for a cell without an item, so this relies on the load
    // having filled the grid.
    QString cell(int slot) {
        auto* grid = d.get<QTableWidget>(QStringLiteral("fgISO14443Banticol"));
        return grid->item(iso14443b::slotRow(slot), iso14443b::slotColumn(slot))->text();
    }
};

TEST_F(Iso14443bOnBoard, LoadSetsTheTransceiverUpAndShowsTheMemoryTagLayout) {
    ASSERT_NE(d.select("SOLA-A"), nullptr);
    // Compares the whole log as one string, so the order of the three entries, the line breaks and
    // the tabs all count. The times can be compared because every entry carries the same fixed
    // stamp.
    EXPECT_EQ(d.w->windowLogText(),
              iso14443btest::kStamp + ">>> TQ73RNDLL_ECHO\r\n\t\t\t<<< 5500" +
                  iso14443btest::kStamp +
                  "TQ73RN CONFIGURATION : ISO14443-B protocol\r\n\t\t\t>>> TQ73RNDLL_SELECT, "
                  "03010180\r\n\t\t\t<<< 0000" +
                  iso14443btest::kStamp +
                  "TQ73RN CONFIGURATION : INCREASE DEMOD GAIN\r\n\t\t\t>>> TQ73RNDLL_KVCMD, 01 "
                  "090468010130\r\n\t\t\t<<< 0000");
    ASSERT_EQ(b.recorder.journal().size(), 3u);
    // The log shows this command as "01 090468010130"; in the journal its two parts are joined
    // without the blank.
    EXPECT_EQ(b.recorder.journal()[2].request, "01090468010130");
    // The set-up commands of the load are logged but leave the request and answer boxes empty;
    // those belong to the commands the user gives.
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_request")), "");
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_answer")), "");
    EXPECT_EQ(d.w->windowTitle(), "   ISO14443-B  user interface  SOLA-A");
    EXPECT_EQ(d.label(QStringLiteral("lbl_title_ISO14443B")),
              "ISO14443-B Cards user interface (SOLAxxx) :");
    EXPECT_FALSE(d.shown(QStringLiteral("Fra_14443B_ReqBWupB")));
    EXPECT_TRUE(d.shown(QStringLiteral("Frame1")));
    EXPECT_TRUE(d.shown(QStringLiteral("FraAnticol")));
    EXPECT_TRUE(d.shown(QStringLiteral("cmd_ISO14443B_SendFrame")));
    // Before any anticollision a cell holds just its slot number. The sample takes the first and
    // last slots and two between them.
    for (int slot : {0, 1, 7, 15}) EXPECT_EQ(cell(slot), iso14443b::slotCellText(slot));
}

TEST_F(Iso14443bOnBoard, OnlyTheExactGenericReferenceGetsTheCardLayout) {
    ASSERT_NE(d.select("ISO14443-B Cards commands"), nullptr);
    EXPECT_TRUE(d.w->genericLayout());
    EXPECT_EQ(d.label(QStringLiteral("lbl_title_ISO14443B")), "ISO14443-B user interface : ");
    EXPECT_TRUE(d.shown(QStringLiteral("Fra_14443B_ReqBWupB")));
    EXPECT_FALSE(d.shown(QStringLiteral("Frame1")));
    EXPECT_FALSE(d.shown(QStringLiteral("FraAnticol")));
    EXPECT_TRUE(d.shown(QStringLiteral("cmd_ISO14443B_SendFrame")));

    // The layout is chosen when the window opens, so the old window is closed before the reference
    // is changed. The reference is written straight into the shared values, bypassing the product
    // selection, so that this lower-case spelling reaches the load as it stands.
    tc.ctx->windows().close(core::WindowKind::Iso14443B);
    tc.values().SelectedProduct.Reference = QStringLiteral("iso14443-B");
    // The driver still points at the closed window, so it must be given the new one before it is
    // used again.
    d.w = static_cast<Iso14443bWindow*>(tc.ctx->windows().show(core::WindowKind::Iso14443B));
    EXPECT_FALSE(d.w->genericLayout());
    EXPECT_TRUE(d.shown(QStringLiteral("Frame1")));
}

TEST_F(Iso14443bOnBoard, ReqbDecodesAnExtendedAtqbAndAttribAttachesThePolledCard) {
    d.select("ISO14443-B Cards commands");
    d.click(QStringLiteral("cmd_ISO14443B_ReqB"));
    // The length 10 is 16 bytes: 50, four of PUPI, four of application data, four of protocol
    // info, two of CRC and the status. The protocol info is one byte longer than in the short
    // form, which moves the CRC along by two digits.
    const std::string atqb = "801050A1B2C3D40000000000718500E81100";
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer")),
              "Answer : 50A1B2C3D40000000000718500E81100");
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer_FirstByte")), "First Byte : 50");
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer_Pupi")), "Pupi : A1B2C3D4");
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer_ApplicationData")),
              "Application data : 00000000");
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer_ProtocolInfo")), "Protocol Info : 00718500");
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer_Crc")), "Crc : E811");
    // REQB copies the PUPI it received into the ATTRIB box. The ATTRIB below relies on that copy:
    // its request is 1D, then this PUPI, then the parameter bytes 00070100.
    EXPECT_EQ(d.box(QStringLiteral("txtAttriBrequest_Pupi")), "A1B2C3D4");

    d.click(QStringLiteral("cmd_ISO14443B_Attrib"));
    // The first data byte of the answer 800410F9E000 is 10; its high digit is the MBLI and its low
    // digit the CID.
    EXPECT_EQ(d.label(QStringLiteral("lblAttriBanswer_MBLI_CID")),
              "MBLI(4 bits) CID(4 bits) : 1 0");
    EXPECT_EQ(d.label(QStringLiteral("lblAttriBanswer_Crc")), "CRC : F9E0");
    EXPECT_EQ(commandLog(),
              (std::vector<LogLine>{sendRecv("REQB", "0500F0", atqb),
                                    sendRecv("ATTRIB", "1DA1B2C3D400070100", "800410F9E000")}));
}

TEST_F(Iso14443bOnBoard, AThreeByteProtocolInfoIsNotMixedWithTheCrc) {
    // Tags are set before the window is opened, and this one reports three bytes of protocol info
    // in place of the four seen in the test above.
    b.setTags({{"iso14443b", {{"protocolinfo", "718500"}}}});
    d.select("ISO14443-B Cards commands");
    d.click(QStringLiteral("cmd_ISO14443B_ReqB"));
    const QString answer = QString::fromStdString(b.recorder.journal().back().answer);
    // 34 digits are 17 bytes: the first byte, the length and 15 more. Asserted first because the
    // CRC position used below holds for this size alone.
    ASSERT_EQ(answer.size(), 34) << answer.toStdString();
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer_ProtocolInfo")), "Protocol Info : 718500");
    // The CRC starts after 2 + 2 + 2 + 8 + 8 + 6 = 28 digits: first byte, length, 50, PUPI,
    // application data and protocol info. With four bytes of protocol info it would start at 30.
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer_Crc")), "Crc : " + answer.mid(28, 4));
}

TEST_F(Iso14443bOnBoard, WupbLeavesThePupiBoxAndABadPollKeepsOrClearsAsItsCommandSays) {
    d.select("ISO14443-B Cards commands");
    // Boxes 2 and 0 set make binary 101, which is 5. REQB therefore ends in F5, and WUPB, which
    // also sets the bit worth 8, ends in FD.
    d.type(QStringLiteral("txt_ISO14443B_ReqB_SN_2"), QStringLiteral("1"));
    d.type(QStringLiteral("txt_ISO14443B_ReqB_SN_0"), QStringLiteral("1"));
    d.type(QStringLiteral("txtAttriBrequest_Pupi"), QStringLiteral("1234"));
    EXPECT_EQ(d.box(QStringLiteral("txtAttriBrequest_Pupi")), "00001234");
    d.click(QStringLiteral("cmd_ISO14443B_WupB"));
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer_Pupi")), "Pupi : A1B2C3D4");
    // Unlike REQB, WUPB shows the PUPI in its label and does not touch the ATTRIB box, so what the
    // user typed there survives.
    EXPECT_EQ(d.box(QStringLiteral("txtAttriBrequest_Pupi")), "00001234");

    // The card, attached, no longer answers polls.
    d.type(QStringLiteral("txtAttriBrequest_Pupi"), QStringLiteral("A1B2C3D4"));
    // The PUPI has to be the card's own for it to attach; with the earlier 00001234 it would not
    // be the card addressed, and the polls below could still be answered.
    d.click(QStringLiteral("cmd_ISO14443B_Attrib"));
    d.click(QStringLiteral("cmd_ISO14443B_WupB"));
    // This WUPB got no good answer and left the labels of the last one standing. The REQB that
    // follows fails too, but it empties the labels and sets the PUPI box back to zeros.
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer_Pupi")), "Pupi : A1B2C3D4");
    d.click(QStringLiteral("cmd_ISO14443B_ReqB"));
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer_Pupi")), "Pupi : ");
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer")), "Answer : ");
    EXPECT_EQ(d.box(QStringLiteral("txtAttriBrequest_Pupi")), "00000000");

    EXPECT_EQ(b.sent(),
              (std::vector<std::string>{"0500FD", "1DA1B2C3D400070100", "0500FD", "0500F5"}));
}

struct AnticollisionCase {
    const char* name;
    // Each entry becomes one memory tag on the board. In these cases the low digit of the chip ID
    // gives the slot the tag answers in: 37 goes to slot 7, 40 to slot 0, 0F to slot 15.
    std::vector<const char*> chipIds;
    std::vector<std::pair<int, const char*>> cells;  // slots that show a chip ID
    const char* uid;                                 // of a lone tag
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name rather
// than as raw bytes, so it must stay in the namespace of the struct.
void PrintTo(const AnticollisionCase& c, std::ostream* os) { *os << c.name; }

class Iso14443bAnticollision : public Iso14443bOnBoard,
                               public ::testing::WithParamInterface<AnticollisionCase> {};

TEST_P(Iso14443bAnticollision, GridShowsTheSlotsThatAnsweredAndALoneTagIsSelected) {
    const AnticollisionCase& c = GetParam();
    std::vector<simboard::TagSpec> tags;
    for (const char* id : c.chipIds) tags.push_back({"sola", {{"chipid", id}}});
    b.setTags(tags);
    d.select("SOLA-A");
    d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));

    // All sixteen cells are checked, not just those that answered: a silent slot is expected to
    // show its bare number, which catches a chip ID written to a second cell.
    for (int slot = 0; slot < iso14443b::kSlotCount; ++slot) {
        QString chipId;
        for (const auto& [s, id] : c.cells) {
            if (s == slot) chipId = QLatin1String(id);
        }
        EXPECT_EQ(cell(slot), iso14443b::slotCellText(slot, chipId)) << "slot " << slot;
    }
    // Slot 0 is called by PCALL16, its tag answering it itself; the others by their slot marker.
    std::vector<std::string> expected{"0C", "0600", "0604"};
    for (int slot = 1; slot <= 15; ++slot)
        expected.push_back(transceiver::solaSlotMarkerRequest(slot));
    // Counts the slots that answered, not the tags present. Two tags that collide in one slot
    // leave no cell at all, so that case expects no SELECT although the field is not empty.
    const bool lone = c.cells.size() == 1;
    if (lone) {
        // SELECT is 0E followed by the chip ID found, and GET UID is 0B; it comes second because
        // it is addressed to the tag just selected.
        expected.push_back(std::string("0E") + c.cells.front().second);
        expected.push_back("0B");
    }
    EXPECT_EQ(b.sent(), expected);
    EXPECT_EQ(d.box(QStringLiteral("txtAnticolUID")), QLatin1String(c.uid));
    // Without a lone tag the pass has nothing to put in the chip ID box, and it still reads 00.
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_ChipID")),
              lone ? QLatin1String(c.cells.front().second) : QLatin1String("00"));
    const auto log = commandLog();
    // The index checks below need this size. Entries 0 and 1 are RESET TO INVENTORY and INITIATE,
    // so PCALL16 is entry 2 and the marker of slot n is entry 2 + n: slot 15 is entry 17.
    ASSERT_EQ(log.size(), expected.size());
    EXPECT_EQ(log[2].title, "PCALL16");
    EXPECT_EQ(log[3].title, "SLOT MARKER (1)");
    EXPECT_EQ(log[17].title, "SLOT MARKER (15)");
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(
    Tags, Iso14443bAnticollision,
    ::testing::Values(
        AnticollisionCase{"One", {"37"}, {{7, "37"}}, "1C2B3A4958677685"},
        AnticollisionCase{"Three", {"12", "37", "5E"}, {{2, "12"}, {7, "37"}, {14, "5E"}}, ""},
        // Two tags in slot 5 answer at once: a garbled frame, which names no tag.
        AnticollisionCase{"TwoColliding", {"15", "25"}, {}, ""},
        AnticollisionCase{"SlotZeroBesideSeven", {"40", "37"}, {{0, "40"}, {7, "37"}}, ""},
        AnticollisionCase{"SlotZeroAlone", {"40"}, {{0, "40"}}, "1C2B3A4958677685"},
        AnticollisionCase{"None", {}, {}, ""},
        // A tag in every slot: each cell shows its own, the first and the last included.
        AnticollisionCase{"EverySlot",
                          {"10", "21", "32", "43", "54", "65", "76", "87", "98", "A9", "BA", "CB",
                           "DC", "ED", "FE", "0F"},
                          {{0, "10"},
                           {1, "21"},
                           {2, "32"},
                           {3, "43"},
                           {4, "54"},
                           {5, "65"},
                           {6, "76"},
                           {7, "87"},
                           {8, "98"},
                           {9, "A9"},
                           {10, "BA"},
                           {11, "CB"},
                           {12, "DC"},
                           {13, "ED"},
                           {14, "FE"},
                           {15, "0F"}},
                          ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The exchanges of an anticollision pass before its SELECT: RESET TO INVENTORY, INITIATE
// and the sixteen slots; a pass that finds a lone tag adds SELECT and GET UID.
constexpr std::size_t kInventoryExchanges = 18;
constexpr std::size_t kLoneTagPass = kInventoryExchanges + 2;
// GET UID returns the bytes in reverse order, so this UID arrives as 85766758493A2B1C, the data of
// a canned answer further down.
const QString kDefaultSolaUid = QStringLiteral("1C2B3A4958677685");

TEST_F(Iso14443bOnBoard, AnticollisionEmptiesTheUidAtEveryPassAndTheGridOnlyAtTheClick) {
    d.select("SOLA-A");  // the default antenna's memory tag: chip ID 37, slot 7
    const QString tagCell = iso14443b::slotCellText(7, QStringLiteral("37"));
    d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));
    ASSERT_EQ(cell(7), tagCell);
    ASSERT_EQ(d.box(QStringLiteral("txtAnticolUID")), kDefaultSolaUid);

    // A second click, looping for two passes: the UID box and the tag's cell as the first
    // pump after each number of exchanges found them.
    d.tick(QStringLiteral("chkAnticollisionLoop"), true);
    b.bounded.bound(d.w, 2);
    // Drops the load and the first click, so that the number of requests sent counts from 0 for
    // the looping run.
    b.recorder.clearJournal();
    std::map<std::size_t, std::pair<QString, QString>> seen;
    // Acts for a single pump and registers itself again at its end, which is why it is a named
    // std::function that captures itself by reference. Once 40 exchanges have gone out, two passes
    // of 20, it unticks the loop box instead and the run ends.
    std::function<void()> watch = [&] {
        const std::size_t sent = b.sent().size();
        // try_emplace keeps the first sighting for each count. Many pumps can happen at the same
        // count, and a later one may already see boxes that the pass has filled.
        seen.try_emplace(sent, d.box(QStringLiteral("txtAnticolUID")), cell(7));
        if (sent >= 2 * kLoneTagPass) {
            d.tick(QStringLiteral("chkAnticollisionLoop"), false);
        } else {
            duringNextPump(d.w, watch);
        }
    };
    duringNextPump(d.w, watch);
    d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));
    ASSERT_EQ(b.sent().size(), 2 * kLoneTagPass);

    // The first pump of a pass comes after its third exchange.
    const std::pair<QString, QString> firstPass{QString(), iso14443b::slotCellText(7)};
    const std::pair<QString, QString> afterFirstPass{kDefaultSolaUid, tagCell};
    const std::pair<QString, QString> secondPass{QString(), tagCell};
    // A count that was never seen yields a pair of empty strings here, which differs from every
    // expected pair because a cell shows at least its slot number. A missing sighting therefore
    // fails the test.
    EXPECT_EQ(seen[3], firstPass) << "the grid is reset at the click";
    // At 20 exchanges the first pass is complete, with the UID and the cell filled. At 23, three
    // exchanges into the second pass, the UID box is empty again while the cell still shows chip
    // ID 37.
    EXPECT_EQ(seen[kLoneTagPass], afterFirstPass);
    EXPECT_EQ(seen[kLoneTagPass + 3], secondPass) << "the UID box, not the grid, at every pass";
    EXPECT_EQ(d.box(QStringLiteral("txtAnticolUID")), kDefaultSolaUid);
}

TEST_F(Iso14443bOnBoard, AnticollisionAsksForTheUidOnlyAfterAGoodSelect) {
    d.select("SOLA-A");
    const QString earlierUid = QStringLiteral("0102030405060708");  // from an earlier Get UID
    const struct {
        const char* name;
        const char* selectAnswer;  // nullptr: the tag's own answer
        const char* getUidAnswer;
        bool getUidSent;
        reader::LibraryStatus getUidStatus;
        // Keeps the earlier UID as long as GET UID is not sent, and is empty once it is, even when
        // the tag answers well: the UID that a pass finds goes to the anticollision box.
        QString cardUid;  // txt_ISO14443B_UID afterwards
        QString anticolUid;
    } cases[] = {
        {"SELECT unanswered", "8700", nullptr, false, reader::kStatusOk, earlierUid, ""},
        {"SELECT with a CRC error", "80043744B520", nullptr, false, reader::kStatusOk, earlierUid,
         ""},
        {"GET UID unanswered", nullptr, "8700", true, reader::kStatusOk, "", ""},
        // A call the library reports as failed shows no UID, whatever its buffer holds.
        {"GET UID call failed", nullptr, "800B85766758493A2B1CABCD00", true, 1, "", ""},
        {"both answered", nullptr, nullptr, true, reader::kStatusOk, "", kDefaultSolaUid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the earlier UID back before every case, since a case that reaches GET UID leaves
        // this box empty for the next one.
        d.get<QLineEdit>(QStringLiteral("txt_ISO14443B_UID"))->setText(earlierUid);
        b.recorder.clearJournal();
        const auto answer = [](const char* text, reader::LibraryStatus status = reader::kStatusOk) {
            return simboard::CannedAnswer{status, std::string(text)};
        };
        // Calls are numbered from 1. The inventory takes calls 1 to 18, so SELECT is call 19 and
        // GET UID is call 20.
        const int selectCall = static_cast<int>(kInventoryExchanges) + 1;
        if (c.selectAnswer)
            b.board.faults().onCall(ReaderFunction::SendReceive, selectCall,
                                    answer(c.selectAnswer));
        if (c.getUidAnswer)
            b.board.faults().onCall(ReaderFunction::SendReceive, selectCall + 1,
                                    answer(c.getUidAnswer, c.getUidStatus));
        d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));

        const auto sent = b.sent();
        ASSERT_EQ(sent.size(), kInventoryExchanges + (c.getUidSent ? 2 : 1));
        // With the default tag, whose chip ID is 37, the last request is the SELECT 0E37 when the
        // pass stops there and the GET UID 0B when it goes on.
        EXPECT_EQ(sent.back(), c.getUidSent ? "0B" : "0E37");
        EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_UID")), c.cardUid);
        EXPECT_EQ(d.box(QStringLiteral("txtAnticolUID")), c.anticolUid);
    }
}

// A slot whose call the library reports as failed names no tag, whatever its buffer holds.
TEST_F(Iso14443bOnBoard, ASlotWhoseCallFailedNamesNoTag) {
    d.select("SOLA-A");  // chip ID 37, slot 7: the tenth exchange of the pass
    b.recorder.clearJournal();
    // Slot n is exchange 3 + n, after the reset, INITIATE and the PCALL16 that calls slot 0. The
    // text is a frame that would name chip ID 37 if the call's status 1 were ignored.
    b.board.faults().onCall(ReaderFunction::SendReceive, 10,
                            simboard::CannedAnswer{1, std::string("80043744B500")});
    d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));
    EXPECT_EQ(b.sent().size(), kInventoryExchanges) << "no SELECT follows";
    EXPECT_EQ(cell(7), iso14443b::slotCellText(7));
}

TEST_F(Iso14443bOnBoard, SelectAndGetUidAfterAnInventoryOfThreeTags) {
    b.setTags({{"sola", {{"chipid", "12"}}},
               {"sola", {{"chipid", "37"}}},
               {"sola", {{"chipid", "5E"}, {"uid", "0102030405060708"}}}});
    d.select("SOLA-A");
    d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));
    // Three tags answered, so the pass selected none of them and the chip ID must be typed.
    // Leaving the box turns 5e into 5E, the form the request carries.
    d.type(QStringLiteral("txt_ISO14443B_ChipID"), QStringLiteral("5e"));
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_ChipID")), "5E");
    d.click(QStringLiteral("cmd_ISO14443B_Select"));
    d.click(QStringLiteral("cmd_ISO14443B_GetUID"));
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_UID")), "0102030405060708");
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_request")), "0B");
    const auto log = commandLog();
    // The last entry is GET UID, so the SELECT is the one before it.
    EXPECT_EQ(log[log.size() - 2].call, QLatin1String(kSendRecv) + "0E5E");
}

TEST_F(Iso14443bOnBoard, StatusFiveReconnectsSetsTheCardUpAgainAndRepeatsOnce) {
    d.select("SOLA-A");
    b.recorder.clearJournal();
    // Puts the panel into the disconnected state by hand, so that the connected text found at the
    // end can come only from the reconnection.
    tc.ctx->statusBar().setPanelText(1, QLatin1String(core::kBoardNotConnectedPhrase));
    // A single failure is queued, for the first send; the repeat is answered by the simulated tag.
    b.board.faults().queue(ReaderFunction::SendReceive, {reader::kStatusUnreachable, "8700"});
    d.click(QStringLiteral("cmd_ISO14443B_Initiate"));

    std::vector<std::pair<ReaderFunction, std::string>> calls;
    for (const auto& e : b.recorder.journal()) calls.emplace_back(e.function, e.request);
    // The order matters: the connection is made and checked first, then the protocol selection and
    // gain command of the load are sent again, and only then is the frame repeated. A frame sent
    // earlier would meet a transceiver that is not set up.
    const decltype(calls) expected{
        {ReaderFunction::SendReceive, "0600"},     {ReaderFunction::UsbConnect, ""},
        {ReaderFunction::UsbHandleCheck, ""},      {ReaderFunction::Select, "03010180"},
        {ReaderFunction::KvCmd, "01090468010130"}, {ReaderFunction::SendReceive, "0600"}};
    EXPECT_EQ(calls, expected);
    // One entry, with the repeat's answer, and the repeat's answer used.
    EXPECT_EQ(commandLog(), (std::vector<LogLine>{sendRecv("INITIATE", "0600", "80043744B500")}));
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_ChipID")), "37");
    EXPECT_EQ(tc.ctx->statusBar().panelText(1), QLatin1String(core::kBoardConnectedPhrase));
}

// ---- Exact requests and error paths on a scripted reader ------------------------------------

// The window opened for a product, on a scripted reader whose calls start after the load.
class ScriptedWindow : public ::testing::Test {
  protected:
    // The context needs the address of the bounded reader when it is built, while the bounded
    // reader needs the context's scripted one. The second link is therefore made in the
    // constructor's body, where both exist, and before SetUp opens the window.
    explicit ScriptedWindow(const char* product) : product_(product) {
        bounded.forwardTo(tc.scripted);
    }
    // The window is opened here and not in the constructor because a fatal ASSERT has to return
    // from a void function. The load's calls are then cleared, so a test counts from its own first
    // command; the log keeps its three entries.
    void SetUp() override {
        ASSERT_NE(d.select(product_), nullptr);
        r.clearCalls();
    }

    // The window calls the scripted reader through the pass bound.
    iso14443btest::PassBoundReader bounded;
    testsupport::TestContext tc{&bounded};
    Driver d{tc, &bounded};
    // Bound to a member of the context, so it must be declared after it.
    testsupport::ScriptedReader& r = tc.scripted;

  private:
    const char* product_;
};

class Iso14443bScripted : public ScriptedWindow {
  protected:
    Iso14443bScripted() : ScriptedWindow("SOLA-A") {}
};

TEST_F(Iso14443bScripted, EachMemoryTagButtonSendsItsFrameUnderItsTitle) {
    // With nothing queued the scripted reader answers 8700, no tag. The boxes are untouched, so
    // SELECT sends chip ID 00 and the slot marker is that of slot 0, 06.
    const struct {
        const char* button;
        const char* request;
        const char* title;
    } cases[] = {
        {"cmd_ISO14443B_Initiate", "0600", "INITIATE"},
        {"cmd_ISO14443B_Pcall16", "0604", "PCALL16"},
        {"cmd_ISO14443B_SlotMarker", "06", "SLOT MARKER"},
        {"cmd_ISO14443B_Select", "0E00", "SELECT"},
        {"cmd_ISO14443B_GetUID", "0B", "GET UID"},
        {"cmd_ISO14443B_Completion", "0F", "COMPLETION"},
        {"cmd_ISO14443B_ResetToInventory", "0C", "RESET TO INVENTORY"},
    };
    for (const auto& c : cases) {
        d.click(QLatin1String(c.button));
        ASSERT_FALSE(d.log().empty());
        EXPECT_EQ(d.log().back(), sendRecv(c.title, c.request, "8700")) << c.button;
    }
    // One request for every button: none of these commands sends a second frame after an
    // unanswered one.
    EXPECT_EQ(r.requestsTo(ReaderFunction::SendReceive).size(), std::size(cases));
}

TEST_F(Iso14443bScripted, SlotMarkerSpellsItsSlotFromTheBitBoxes) {
    const struct {
        const char* bits;  // indexes 3, 2, 1, 0
        const char* request;
    } cases[] = {{"0001", "16"}, {"1000", "86"}, {"1111", "F6"}, {"0000", "06"}};
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) {
            // The strings are written highest bit first, so character 0 goes to box 3. "1000" sets
            // box 3 alone, slot 8, and the slot digit comes before the 6: 86.
            d.type(QStringLiteral("txt_ISO14443B_SN_%1").arg(3 - i),
                   QString(QLatin1Char(c.bits[i])));
        }
        d.click(QStringLiteral("cmd_ISO14443B_SlotMarker"));
        EXPECT_EQ(r.requestsTo(ReaderFunction::SendReceive).back(), c.request) << c.bits;
    }
}

TEST_F(Iso14443bScripted, ChipIdAndUidComeOnlyFromAGoodAnswerOfStatusZero) {
    r.queue(ReaderFunction::SendReceive, 0, "80045AA70D00");
    d.click(QStringLiteral("cmd_ISO14443B_Initiate"));
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_ChipID")), "5A");
    // A failed call whose buffer happens to read like a frame is not an answer.
    r.queue(ReaderFunction::SendReceive, 1, "80046BA70D00");
    d.click(QStringLiteral("cmd_ISO14443B_Initiate"));
    r.queue(ReaderFunction::SendReceive, 0, "8700");
    d.click(QStringLiteral("cmd_ISO14443B_Initiate"));
    // Neither the failed call, whose buffer would have given 6B, nor the unanswered one changed
    // the box. A failed INITIATE keeps the last chip ID, whereas a failed GET UID, below, empties
    // its box.
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_ChipID")), "5A");

    d.click(QStringLiteral("cmd_ISO14443B_Select"));
    EXPECT_EQ(r.requestsTo(ReaderFunction::SendReceive).back(), "0E5A");
    d.type(QStringLiteral("txt_ISO14443B_ChipID"), QString());
    d.click(QStringLiteral("cmd_ISO14443B_Select"));
    // An empty box is not refused and not filled with zeros: the command goes out as the bare 0E.
    EXPECT_EQ(r.requestsTo(ReaderFunction::SendReceive).back(), "0E");

    r.queue(ReaderFunction::SendReceive, 0, "800B11223344556677884AF700");
    d.click(QStringLiteral("cmd_ISO14443B_GetUID"));
    // The eight data bytes 11 to 88 are shown in reverse order; the CRC 4AF7 and the status are
    // left out.
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_UID")), "8877665544332211");
    r.queue(ReaderFunction::SendReceive, 1, "800B11223344556677884AF700");
    d.click(QStringLiteral("cmd_ISO14443B_GetUID"));
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_UID")), "") << "a failed call";
    // Seven bytes: too short for a UID; the box shows none rather than CRC digits.
    r.queue(ReaderFunction::SendReceive, 0, "800A112233445566774AF700");
    d.click(QStringLiteral("cmd_ISO14443B_GetUID"));
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_UID")), "");
}

TEST_F(Iso14443bScripted, AnyFrameGoesAsTypedAndNothingGoesForAnEmptyOrNotHexBox) {
    d.click(QStringLiteral("cmd_ISO14443B_SendFrame"));
    EXPECT_TRUE(r.calls().empty());
    // Still the load's three entries: a command that sends nothing does not log anything either.
    EXPECT_EQ(d.log().size(), 3u);

    // One frame has an odd number of digits and the other lower-case letters; both go out
    // unchanged, without the padding and capitals that the parameter boxes apply.
    for (const char* frame : {"0", "0b1f"}) {
        d.type(QStringLiteral("txt_ISO14443B_AnyFrame"), QLatin1String(frame));
        d.click(QStringLiteral("cmd_ISO14443B_SendFrame"));
        EXPECT_EQ(r.requestsTo(ReaderFunction::SendReceive).back(), frame);
        EXPECT_EQ(d.log().back().title, "SEND FRAME");
        EXPECT_EQ(d.box(QStringLiteral("txt_ISO14443B_AnyFrame")), frame) << "never rewritten";
    }
    d.expectPastedFramesPackedOrRefused(QStringLiteral("txt_ISO14443B_AnyFrame"),
                                        QStringLiteral("cmd_ISO14443B_SendFrame"),
                                        [&] { return r.requestsTo(ReaderFunction::SendReceive); });
}

// A parameter box holding pasted text that is not hex: its command sends nothing and names
// the box.
TEST(Iso14443bBoxes, ACommandRefusesABoxThatIsNotHexByItsName) {
    const struct {
        const char* product;
        const char* box;
        const char* button;
        // The name the message must use for the box, which differs from the widget's own name.
        const char* name;
    } cases[] = {
        {"ISO14443-B Cards commands", "txt_iso14443B_reqB_afi", "cmd_ISO14443B_ReqB", "afi"},
        {"ISO14443-B Cards commands", "txt_iso14443B_reqB_afi", "cmd_ISO14443B_WupB", "afi"},
        {"ISO14443-B Cards commands", "txtAttriBrequest_Pupi", "cmd_ISO14443B_Attrib", "Pupi"},
        {"ISO14443-B Cards commands", "txtAttriBrequest_CID", "cmd_ISO14443B_Attrib",
         "CID(8bits) card identifier"},
        {"SOLA-A", "txt_ISO14443B_ChipID", "cmd_ISO14443B_Select", "Chip Id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // A new context for each case, so the one message counted below belongs to this click.
        testsupport::TestContext tc;
        Driver d{tc};
        ASSERT_NE(d.select(c.product), nullptr);
        tc.scripted.clearCalls();
        d.type(QLatin1String(c.box), QStringLiteral("g!"));
        // Has to come before the click, since the refusal is raised while the click is being
        // handled.
        tc.ui.expectMessage();
        d.click(QLatin1String(c.button));
        EXPECT_TRUE(tc.scripted.requestsTo(ReaderFunction::SendReceive).empty());
        ASSERT_EQ(tc.ui.messages().size(), 1u);
        EXPECT_EQ(tc.ui.messages()[0].text, core::notHexRefusalText(QLatin1String(c.name)));
    }
}

TEST_F(Iso14443bScripted, AnAnswerThatNeverCameShowsTheBlankBufferNotTheLastAnswer) {
    r.queue(ReaderFunction::SendReceive, 0, "80045AA70D00");
    d.click(QStringLiteral("cmd_ISO14443B_Initiate"));
    // Fails the call and leaves the buffer as the window handed it over. The 256 blanks expected
    // in the log show that the buffer is blanked before a call; otherwise the INITIATE answer
    // would appear again under PCALL16.
    r.queueUntouched(ReaderFunction::SendReceive, 1);
    d.click(QStringLiteral("cmd_ISO14443B_Pcall16"));
    EXPECT_EQ(d.log().back().answer, QString(256, QLatin1Char(' ')));
}

TEST_F(Iso14443bScripted, UntickingLoopEndsTheAnticollisionAfterItsPass) {
    d.tick(QStringLiteral("chkAnticollisionLoop"), true);
    bounded.bound(d.w, 2);
    EXPECT_TRUE(tc.values().AnticollisionLoopEnabled);
    std::function<void()> watch = [&] {
        // A pass here is 18 exchanges and not 20, because no tag answers on this reader and so
        // SELECT and GET UID are not sent. The box is unticked once the second pass has sent its
        // frames, and no third one may start.
        if (r.requestsTo(ReaderFunction::SendReceive).size() >= 2 * 18) {
            d.tick(QStringLiteral("chkAnticollisionLoop"), false);
        } else {
            duringNextPump(d.w, watch);
        }
    };
    duringNextPump(d.w, watch);
    d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));
    EXPECT_EQ(r.requestsTo(ReaderFunction::SendReceive).size(), 2u * 18u);
    // Unticking must also clear the shared flag that ticking the box set.
    EXPECT_FALSE(tc.values().AnticollisionLoopEnabled);
}

TEST_F(Iso14443bScripted, EveryAnticollisionPassEndsWithAPauseOfTenThousandAndOneEventPasses) {
    const qint64 pause = core::timedPauseMs(10001);
    d.tick(QStringLiteral("chkAnticollisionLoop"), true);
    bounded.bound(d.w, 3);
    // The time paused so far, as each pass opened; the third unticks the box.
    std::vector<qint64> pausedAtPass;
    // Runs as a pass opens and notes the time paused up to then. The expected values 0, one pause
    // and two pauses place the pauses between the passes; a pause inside a pass would raise the
    // later figures.
    bounded.atPass = [&] {
        pausedAtPass.push_back(tc.timing.totalPaused());
        if (pausedAtPass.size() == 3) d.tick(QStringLiteral("chkAnticollisionLoop"), false);
    };
    d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));
    EXPECT_EQ(pausedAtPass, (std::vector<qint64>{0, pause, 2 * pause}))
        << "one whole pause between two passes, none before the first or inside a pass";
    // The box is unticked as the third pass opens, yet that pass still sends all its frames and
    // pauses, which makes three pauses in total.
    EXPECT_EQ(tc.timing.totalPaused(), 3 * pause) << "the last pass pauses before the loop ends";
    EXPECT_EQ(r.requestsTo(ReaderFunction::SendReceive).size(), 3u * 18u);
}

// Clicked again in the run's first pump, the anticollision makes one pass of its own there
// (the loop box is not ticked for the first run either), and so does any other command.
TEST_F(Iso14443bScripted, ASecondAnticollisionStartDuringTheRunIsOnePassOtherCommandsRun) {
    bounded.bound(d.w, 2);
    // The two clicks run nested inside the handler of the first click, which is waiting in its
    // pump. The outer pass goes on when they return.
    duringNextPump(d.w, [&] {
        d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));
        d.click(QStringLiteral("cmd_ISO14443B_Completion"));
    });
    d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));
    const auto sent = r.requestsTo(ReaderFunction::SendReceive);
    // 18 exchanges of the outer pass, 18 of the nested one and the single COMPLETION: 37.
    EXPECT_EQ(sent.size(), 2u * 18u + 1u);
    // Each pass opens with RESET TO INVENTORY; the one COMPLETION.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "0C"), 2);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "0F"), 1);
}

TEST_F(Iso14443bScripted, ClosingTheWindowEndsTheLoopAtItsNextPump) {
    d.tick(QStringLiteral("chkAnticollisionLoop"), true);
    bounded.bound(d.w, 1);
    // Becomes null when the window is deleted, which lets the last check ask about the window
    // without touching freed memory.
    QPointer<Iso14443bWindow> w = d.w;
    duringNextPump(d.w, [&] { w->close(); });
    d.click(QStringLiteral("cmd_ISO14443B_Anticollision"));
    // Ended at the pump after the pass's first call (RESET TO INVENTORY); the window waits
    // for deletion.
    EXPECT_EQ(r.requestsTo(ReaderFunction::SendReceive), std::vector<std::string>{"0C"});
    EXPECT_FALSE(tc.values().AnticollisionLoopEnabled);
    // Deferred deletion waits for an event loop, and the test runs none, so the event is delivered
    // by hand. After this line the driver's own pointer must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

class Iso14443bGenericScripted : public ScriptedWindow {
  protected:
    Iso14443bGenericScripted() : ScriptedWindow("ISO14443-B Cards commands") {}
};

// WUPB or REQB clicked in a pause of the loop makes one pass there, no loop of its own:
// the loop goes on after it and ends when the box is unticked.
TEST_F(Iso14443bGenericScripted,
       UntickingLoopEndsTheReqbRunAfterThatPassAndAClickInAPauseIsOnePass) {
    d.tick(QStringLiteral("chkReqBWupBLoop"), true);
    // Five passes in all: three of the loop and two made by the clicks inside its pauses.
    bounded.bound(d.w, 5);
    int pauses = 0;
    std::function<void()> watch = [&] {
        // Counts the loop's pauses. The function is registered again only after the click has
        // returned, so the pauses of the clicked command itself are not counted.
        ++pauses;
        if (pauses == 1) d.click(QStringLiteral("cmd_ISO14443B_WupB"));
        if (pauses == 2) d.click(QStringLiteral("cmd_ISO14443B_ReqB"));
        if (pauses == 3) {
            d.tick(QStringLiteral("chkReqBWupBLoop"), false);
        } else {
            duringNextPump(d.w, watch);
        }
    };
    duringNextPump(d.w, watch);
    d.click(QStringLiteral("cmd_ISO14443B_ReqB"));
    // In order: loop pass 1, the clicked WUPB, loop pass 2, the clicked REQB, loop pass 3. WUPB
    // differs from REQB by the bit worth 8 in the last digit, F8 against F0.
    EXPECT_EQ(r.requestsTo(ReaderFunction::SendReceive),
              (std::vector<std::string>{"0500F0", "0500F8", "0500F0", "0500F0", "0500F0"}));
    std::vector<QString> titles;
    for (const LogLine& l : d.log()) titles.push_back(l.title);
    // Fatal, because end() - 5 below would be out of range on a shorter log.
    ASSERT_GE(titles.size(), 5u);
    EXPECT_EQ(std::vector<QString>(titles.end() - 5, titles.end()),
              (std::vector<QString>{"REQB", "WUPB", "REQB", "REQB", "REQB"}));
    EXPECT_FALSE(tc.values().ReqBLoopEnabled);
    // Each pass of the loop paused through the timing source; the clicked ones paused in
    // the loop's pause.
    EXPECT_EQ(tc.timing.totalPaused(), 3 * core::timedPauseMs(10001));
}

TEST_F(Iso14443bGenericScripted, ABoxChangedDuringAPauseIsReadByTheNextPass) {
    d.tick(QStringLiteral("chkReqBWupBLoop"), true);
    bounded.bound(d.w, 2);
    duringNextPump(d.w, [&] {
        // Not left yet: its leave rule has not made it "03".
        d.get<QLineEdit>(QStringLiteral("txt_iso14443B_reqB_afi"))->setText(QStringLiteral("3"));
        // Registered from inside the first pause so that it runs in the second one, where it ends
        // the loop after two requests.
        duringNextPump(d.w, [&] { d.tick(QStringLiteral("chkReqBWupBLoop"), false); });
    });
    d.click(QStringLiteral("cmd_ISO14443B_ReqB"));
    // The second request is 05, the box text "3" and F0: five digits. A pass of the loop takes the
    // box as it stands, without applying the leave rule.
    EXPECT_EQ(r.requestsTo(ReaderFunction::SendReceive),
              (std::vector<std::string>{"0500F0", "053F0"}));
}

}  // namespace

namespace {

TEST_F(Iso14443bOnBoard, EveryProductOfTheMenuOpensTheWindowWithItsLayoutAndClearsTheLoops) {
    const struct {
        const char* caption;
        bool generic;
    } cases[] = {{"ISO14443-B Cards commands", true},
                 {"SOLA-A", false},
                 {"SOLT-A", false},
                 {"SOLA-B", false},
                 {"SOLA-C", false},
                 {"SOLX-A", false}};
    for (const auto& c : cases) {
        // The three flags are set before each selection, so finding them false afterwards shows
        // that opening the window cleared them.
        tc.values().ScriptLoopEnabled = true;
        tc.values().ReqBLoopEnabled = true;
        tc.values().AnticollisionLoopEnabled = true;
        ASSERT_NE(d.select(c.caption), nullptr) << c.caption;
        EXPECT_EQ(d.w->genericLayout(), c.generic) << c.caption;
        EXPECT_EQ(d.shown(QStringLiteral("fraBlockRange")), !c.generic) << c.caption;
        EXPECT_FALSE(tc.values().ScriptLoopEnabled);
        EXPECT_FALSE(tc.values().ReqBLoopEnabled);
        EXPECT_FALSE(tc.values().AnticollisionLoopEnabled);
        EXPECT_FALSE(d.get<QCheckBox>(QStringLiteral("chkAnticollisionLoop"))->isChecked());
    }
    d.tick(QStringLiteral("chkAnticollisionLoop"), true);
    // Closing with the box still ticked must clear the flag as well, or it would stay set with no
    // window to untick it.
    d.w->close();
    EXPECT_FALSE(tc.values().AnticollisionLoopEnabled);
}

TEST_F(Iso14443bOnBoard, EntryBoxesTakeTheirKeysAndRewriteTheirValueOnLeaving) {
    d.select("ISO14443-B Cards commands");
    const struct {
        const char* box;
        // A refused key costs one beep and adds nothing. From "g1-" the digit 1 remains, with two
        // beeps, and leaving the box pads it to 00000001.
        const char* typed;  // keys typed into the emptied box
        const char* left;   // the text once the box is left
        int beeps;
    } cases[] = {
        {"txt_iso14443B_reqB_afi", "5", "05", 0},
        {"txtAttriBrequest_MaxFrameSize", "7", "07", 0},
        {"txtAttriBrequest_CID", "af", "AF", 0},
        {"txtAttriBrequest_CID", "", "", 0},
        {"txtAttriBrequest_Pupi", "1234", "00001234", 0},
        {"txtAttriBrequest_Pupi", "g1-", "00000001", 2},
        {"txt_ISO14443B_ReqB_SN_1", "2", "0", 1},
        {"txt_ISO14443B_ReqB_SN_1", "1", "1", 0},
        {"txt_ISO14443B_AnyFrame", "A1b", "A1b", 0},
    };
    for (const auto& c : cases) {
        auto* box = d.get<widgets::HexEntryBox>(QLatin1String(c.box));
        // A byte box takes two characters at most, so an old value left in it would block the new
        // keys.
        box->clear();
        const int before = tc.ui.beeps();
        for (const char* k = c.typed; *k; ++k) {
            // The key code is 0, so the box has only the event's text to judge the character by.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(*k)));
            QCoreApplication::sendEvent(box, &press);
        }
        // Applies the box's leave rule without moving the focus. The rules differ: an emptied bit
        // box becomes 0, an empty CID stays empty and the raw frame is left alone.
        box->commit();
        EXPECT_EQ(box->text(), QLatin1String(c.left)) << c.box << " " << c.typed;
        EXPECT_EQ(tc.ui.beeps() - before, c.beeps) << c.box << " " << c.typed;
    }
    // Two characters at most in a byte box.
    EXPECT_EQ(d.get<QLineEdit>(QStringLiteral("txtAttriBrequest_MaxFrameSize"))->maxLength(), 2);
    // An odd raw frame shows red; the button stays usable.
    auto* frame = d.get<widgets::HexEntryBox>(QStringLiteral("txt_ISO14443B_AnyFrame"));
    // Relies on the last case of the table, which left the three digits A1b in this box.
    EXPECT_TRUE(frame->showsRed());
    EXPECT_TRUE(d.get<QWidget>(QStringLiteral("cmd_ISO14443B_SendFrame"))->isEnabled());
}

}  // namespace

namespace {

TEST_F(Iso14443bOnBoard, SaveLogWritesTheLogAndClearLogEmptiesIt) {
    d.select("SOLA-A");
    d.click(QStringLiteral("cmd_ISO14443B_Initiate"));
    d.expectSaveAndClearLog(QStringLiteral("rtfISO14443BLogEdit"));
}

}  // namespace

// A command clicked while a box still has the focus reads the box as the user would leave
// it ("5" is the byte 05): the click does not take the focus, so no leave came first.
TEST(Iso14443bFocusedBox, ABoxStillBeingTypedIsReadAsIfLeft) {
    const struct {
        const char* product;
        const char* box;
        const char* typed;
        const char* button;
    } cases[] = {
        {"SOLA-A", "txt_ISO14443B_ChipID", "5", "cmd_ISO14443B_Select"},
        {"SOLA-A", "txt_ISO14443B_ChipID", "5", "cmd_ISO14443B_Initiate"},
        {"ISO14443-B Cards commands", "txt_iso14443B_reqB_afi", "5", "cmd_ISO14443B_ReqB"},
        {"ISO14443-B Cards commands", "txtAttriBrequest_CID", "3", "cmd_ISO14443B_Attrib"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + ", " + c.button);
        // What the click sends after the box was left, then while it still has the focus.
        std::vector<std::string> sent[2];
        for (const bool left : {true, false}) {
            testsupport::TestContext tc;
            Driver d{tc};
            ASSERT_NE(d.select(c.product), nullptr);
            QWidget* top = d.w->window();
            top->show();
            top->activateWindow();
            // A widget gets the keyboard focus only in an active window, so the window has to be
            // shown and activated before the typing means anything.
            ASSERT_TRUE(QTest::qWaitForWindowActive(top));
            auto* box = d.get<widgets::HexEntryBox>(QLatin1String(c.box));
            ASSERT_TRUE(testsupport::typeIntoFocusedBox(box, QLatin1String(c.typed), left));
            // Clears the calls made while the window was loading, leaving only what the click
            // sends.
            tc.scripted.clearCalls();
            d.click(QLatin1String(c.button));
            sent[left ? 0 : 1] = tc.scripted.requestsTo(ReaderFunction::SendReceive);
        }
        // Without this, two clicks that both sent nothing would compare as equal and the case
        // would prove nothing.
        ASSERT_FALSE(sent[0].empty());
        EXPECT_EQ(sent[1], sent[0]);
    }
}
