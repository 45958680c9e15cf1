/*
 * Drives the ISO18092 window through its controls against a simulated board and compares what the
 * board received, what the log lists and what the boxes and labels show. A test first selects the
 * product, which opens the window and makes four logged set-up calls; later log counts start from
 * those four. A click on REQC returns only when its whole run is over, so whatever must happen
 * during a run is armed beforehand as a hook on its pauses. The loop flags are shared through the
 * test context, where a test can set or read them behind the window's back.
 */
#include "iso14443b/iso18092_window.hpp"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <map>
#include <string>

#include "core/run_guard.hpp"
#include "paint_record.hpp"
#include "simboard/combiner.hpp"
#include "tag_window_fixture.hpp"

namespace {

using iso14443b::Iso18092Window;
using iso14443btest::duringNextPump;
using iso14443btest::LogLine;
using reader::ReaderFunction;

using Driver = iso14443btest::TagWindowDriver<Iso18092Window, core::WindowKind::Iso18092>;

// The labels are cut from this string by position: after four leading bytes come the eight of the
// Manuf ID (01 to 08), then the eight of the Manuf Parameter (11 to 18). The last byte is the
// transceiver's status, 00 here; the fault test expects 20 in its place.
const std::string kPollAnswer = "80151201010203040506070811121314151617189EC600";

// The members depend on their order: the context takes the board's address and the driver takes
// both, so the board must be declared first, to be built first and destroyed last.
class Iso18092OnBoard : public ::testing::Test {
  protected:
    iso14443btest::RecordedBoard b;
    testsupport::TestContext tc{&b.bounded};
    Driver d{tc, &b.bounded};
};

TEST_F(Iso18092OnBoard, LoadSetsTheTransceiverUpForFelica) {
    ASSERT_NE(d.select("ISO18092 Cards commands"), nullptr);
    EXPECT_EQ(d.w->windowTitle(), "   ISO18092  user interface  ISO18092");
    // The whole log is compared, so an extra, missing or reordered set-up call fails here. Tests
    // that expect 4 entries before their own rely on this list.
    EXPECT_EQ(
        d.log(),
        (std::vector<LogLine>{
            {"", "TQ73RNDLL_ECHO", "5500"},
            {"TQ73RN CONFIGURATION : ISO18092 protocol", "TQ73RNDLL_SELECT, 0451", "0000"},
            {"TQ73RN CONFIGURATION : Index modulation & Gain adjust",
             "TQ73RNDLL_KVCMD, 01 090468010150", "0000"},
            {"TQ73RN CONFIGURATION : Auto FDet", "TQ73RNDLL_KVCMD, 01 09040A0102A1", "0000"}}));
    // The library gets the register writes without the blank the log shows.
    const auto writes = b.recorder.callsTo(ReaderFunction::KvCmd);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].request, "0109040A0102A1");
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO18092_request")), "");
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO18092_answer")), "");
}

TEST_F(Iso18092OnBoard, LoadClearsTheScriptAndReqcLoopsAndUnloadOnlyTheReqcLoop) {
    // Both flags are raised before the window exists, so finding them false afterwards shows that
    // loading cleared them.
    tc.values().ScriptLoopEnabled = true;
    tc.values().ReqCLoopEnabled = true;
    ASSERT_NE(d.select("ISO18092 Cards commands"), nullptr);
    EXPECT_FALSE(tc.values().ScriptLoopEnabled);
    EXPECT_FALSE(tc.values().ReqCLoopEnabled);

    d.tick(QStringLiteral("chkReqCLoop"), true);
    // Raised only now, because loading would have cleared it; it must survive the close that drops
    // the REQC flag.
    tc.values().ScriptLoopEnabled = true;
    d.w->close();
    EXPECT_FALSE(tc.values().ReqCLoopEnabled);
    EXPECT_TRUE(tc.values().ScriptLoopEnabled);
}

TEST_F(Iso18092OnBoard, ReqcShowsTheIdmAndPmmOfAGoodAnswerOnly) {
    d.select("ISO18092 Cards commands");
    d.click(QStringLiteral("cmd_ISO18092_ReqC"));
    EXPECT_EQ(d.log().back(), (LogLine{"REQC", "TQ73RNDLL_SENDRECV, 00FFFF0000",
                                       QString::fromStdString(kPollAnswer)}));
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer")),
              "Answer : 12010102030405060708111213141516");
    EXPECT_EQ(d.label(QStringLiteral("lblReqCanswer_ManufID")), "Manuf ID : 0102030405060708");
    EXPECT_EQ(d.label(QStringLiteral("lblReqCanswer_ManufParameter")),
              "Manuf Parameter : 1112131415161718");
    // One pass, one pause of 10002 event passes.
    EXPECT_EQ(tc.timing.totalPaused(), core::timedPauseMs(10002));

    // A received frame with an error in the transceiver's status byte names no card.
    b.board.setAnswerFault({0x20, false});
    d.click(QStringLiteral("cmd_ISO18092_ReqC"));
    // The first click filled these labels, so empty values prove that a faulty answer wipes the
    // earlier card instead of leaving it on show. The answer box still gets the raw frame.
    EXPECT_EQ(d.label(QStringLiteral("lblReqBanswer")), "Answer : ");
    EXPECT_EQ(d.label(QStringLiteral("lblReqCanswer_ManufID")), "Manuf ID : ");
    EXPECT_EQ(d.label(QStringLiteral("lblReqCanswer_ManufParameter")), "Manuf Parameter : ");
    EXPECT_TRUE(d.box(QStringLiteral("txt_ISO18092_answer")).endsWith(QLatin1String("20")));
}

// REQC clicked in a pause of the loop makes one pass there, no loop of its own inside it.
TEST_F(Iso18092OnBoard, UntickingLoopEndsTheReqcRunAfterThatPass) {
    // The loop makes four passes of its own, one per counted pause, and the REQC clicked in the
    // first pause adds one: 4 + 1 = 5 exchanges. A nested click that started its own loop would
    // exceed that. The log then holds the four set-up entries plus these five.
    d.select("ISO18092 Cards commands");
    d.tick(QStringLiteral("chkReqCLoop"), true);
    EXPECT_TRUE(tc.values().ReqCLoopEnabled);
    b.bounded.bound(d.w, 5);
    int pauses = 0;
    // A named std::function, since the hook must refer to itself to be armed again for the next
    // pause. It re-arms only after the nested click has returned, so the pause of that nested pass
    // is not counted.
    std::function<void()> watch = [&] {
        ++pauses;
        if (pauses == 1) d.click(QStringLiteral("cmd_ISO18092_ReqC"));       // one pass, no loop
        if (pauses == 1) d.click(QStringLiteral("cmd_ISO18092_SendFrame"));  // empty: nothing
        if (pauses == 4) {
            d.tick(QStringLiteral("chkReqCLoop"), false);
        } else {
            duringNextPump(d.w, watch);
        }
    };
    duringNextPump(d.w, watch);
    d.click(QStringLiteral("cmd_ISO18092_ReqC"));
    EXPECT_EQ(b.recorder.callsTo(ReaderFunction::SendReceive).size(), 5u);
    EXPECT_EQ(d.log().size(), 4u + 5u);
    EXPECT_FALSE(tc.values().ReqCLoopEnabled);
}

// Pass after pass the same card answers: the screen redraws the new log entry and what the
// exchange itself empties and fills again (the answer box), not the labels that show the
// same card nor the frames they stand on.
TEST_F(Iso18092OnBoard, AReqcLoopOnTheSameCardRedrawsOnlyTheLogAndTheAnswerBox) {
    ASSERT_NE(d.select("ISO18092 Cards commands"), nullptr);
    ASSERT_TRUE(d.w->isVisible());
    d.tick(QStringLiteral("chkReqCLoop"), true);
    QWidget* top = d.w->window();
    testsupport::PaintRecord record(top);
    // The first passes show the card; from the third on nothing but the log should change.
    constexpr int kFirstWatched = 3;
    constexpr int kLastWatched = 7;
    int pass = 0;
    // The hook runs once per pass and ends the run itself by unticking the loop in pause 7;
    // without that the click below would not return.
    tc.timing.setPauseHook([&] {
        ++pass;
        // What the pass changed is drawn in its pause, as the screen goes on during it.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // Set after the pending paints are processed, so the drawing of pass 3 is left out while
        // that of pass 7 still counts: the record covers passes 4 to 7.
        record.recording = pass >= kFirstWatched && pass < kLastWatched;
        if (pass == kLastWatched) d.tick(QStringLiteral("chkReqCLoop"), false);
    });
    d.click(QStringLiteral("cmd_ISO18092_ReqC"));
    // The hook holds references to locals of this test, while the context that stores it lives on
    // into the teardown.
    tc.timing.setPauseHook({});
    ASSERT_EQ(pass, kLastWatched);

    auto* log = d.get<widgets::LogView>(QStringLiteral("rtfISO18092LogEdit"));
    auto* answer = d.get<QLineEdit>(QStringLiteral("txt_ISO18092_answer"));
    ASSERT_TRUE(log && answer);
    // Gives a control's rectangle in the coordinates of the top window, so that areas of controls
    // with different parents can be joined and compared with the recorded paints.
    const auto area = [top](QWidget* control) {
        return QRegion(QRect(control->mapTo(top, QPoint(0, 0)), control->size()));
    };
    const QRegion changed = area(log) + area(answer);
    bool logDrawn = false;
    std::map<std::string, int> strays;
    for (const testsupport::PaintRecord::Paint& p : record.paints) {
        // Without this check a record with no paints at all would pass, as it has no strays
        // either. The log draws its text on its viewport, hence the comparison with that widget.
        logDrawn = logDrawn || p.widget == log->viewport();
        // A paint is a stray as soon as part of it falls outside the two allowed areas, even if
        // the rest lies within them.
        if (!p.region.subtracted(changed).isEmpty()) ++strays[p.name];
    }
    std::string named;
    for (const auto& [name, paints] : strays) named += "\n  " + name + " " + std::to_string(paints);
    EXPECT_TRUE(strays.empty()) << "drawn though unchanged:" << named;
    EXPECT_TRUE(logDrawn) << "the entries were not drawn";
}

TEST_F(Iso18092OnBoard, StatusFiveOnReqcReconnectsForFelicaAndRepeatsOnce) {
    d.select("ISO18092 Cards commands");
    // Drops the set-up calls made at load, so the journal compared below starts with the failing
    // REQC.
    b.recorder.clearJournal();
    // Only one fault is queued, so the repeated REQC reaches the board and gets the normal answer.
    b.board.faults().queue(ReaderFunction::SendReceive, {reader::kStatusUnreachable, "8700"});
    d.click(QStringLiteral("cmd_ISO18092_ReqC"));
    std::vector<std::string> requests;
    for (const auto& e : b.recorder.journal()) requests.push_back(e.request);
    // The order matters: the failed poll, two calls without request data, the same protocol
    // selection and two register writes as at load, then the poll once more. A second repeat would
    // add an eighth entry.
    EXPECT_EQ(requests, (std::vector<std::string>{"00FFFF0000", "", "", "0451", "01090468010150",
                                                  "0109040A0102A1", "00FFFF0000"}));
    EXPECT_EQ(d.log().back().answer, QString::fromStdString(kPollAnswer));
    EXPECT_EQ(d.label(QStringLiteral("lblReqCanswer_ManufID")), "Manuf ID : 0102030405060708");
}

TEST_F(Iso18092OnBoard, AnyFrameGoesAsTypedWithoutBlanksAndNotHexIsRefused) {
    d.select("ISO18092 Cards commands");
    d.click(QStringLiteral("cmd_ISO18092_SendFrame"));
    // The box is still empty, so the click must add nothing to the four set-up entries.
    EXPECT_EQ(d.log().size(), 4u);
    d.type(QStringLiteral("txt_ISO18092_AnyFrame"), QStringLiteral("0600ffff0000"));
    d.click(QStringLiteral("cmd_ISO18092_SendFrame"));
    EXPECT_EQ(d.log().back().title, "SEND FRAME");
    // The lower-case digits reach the call and the request box unchanged; the frame is not
    // converted to upper case.
    EXPECT_EQ(d.log().back().call, "TQ73RNDLL_SENDRECV, 0600ffff0000");
    EXPECT_EQ(d.box(QStringLiteral("txt_ISO18092_request")), "0600ffff0000");
    // The sent frames are handed over as a callable, so the helper reads the list afresh after its
    // own clicks rather than a copy taken before them.
    d.expectPastedFramesPackedOrRefused(QStringLiteral("txt_ISO18092_AnyFrame"),
                                        QStringLiteral("cmd_ISO18092_SendFrame"),
                                        [&] { return b.sent(); });
}

}  // namespace

namespace {

TEST_F(Iso18092OnBoard, SaveLogWritesTheLogAndClearLogEmptiesIt) {
    d.select("ISO18092 Cards commands");
    d.click(QStringLiteral("cmd_ISO18092_ReqC"));
    d.expectSaveAndClearLog(QStringLiteral("rtfISO18092LogEdit"));
}

}  // namespace
