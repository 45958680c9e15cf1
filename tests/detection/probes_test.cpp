/*
 * Runs the detection probes one at a time against a scripted reader and checks what each call
 * returns, sends to the board, logs and shows in its boxes. A test queues the board's answers,
 * runs a probe through withProbes, then compares the reader's call list, the sink's boxes and log
 * text, and the sink's journal where the order of the writes matters. The log, the boxes and the
 * reader's call list outlast a run, so tests with several runs clear them, note the log's length
 * or check only its end. In a probe's arguments the first bool asks for logging and the second for
 * the set-up calls; the policy picks the behaviour of the auto-detection or of the tag detection
 * window. Two tests also install a pump watcher and a hook on each call, to see the row in the
 * middle of a run.
 */
#include "detection/probes.hpp"

#include <gtest/gtest.h>

#include "core/pump.hpp"
#include "core/run_guard.hpp"
#include "core/tool_window.hpp"
#include "detection_support.hpp"
#include "test_context.hpp"
#include "watched_reader.hpp"

namespace {

using detection::kAutoDetectPolicy;
using detection::kTagDetectionPolicy;
using detection::ProbePolicy;
using detection::ResultBox;
using detectiontest::callList;
using detectiontest::entryTitles;
using reader::ReaderFunction;
using Calls = std::vector<std::string>;

// The head of a titled log entry, up to where its title starts. It has the same shape that
// entryTitles searches for, and the time is the one the fixture's clock gives to every entry
// compared with it.
const QString kStamp = QStringLiteral("\r\n03-14-2026 09:26:53\t");

// A tag with UID E002030405060708 answering INVENTORY, with its CRC and a status byte.
std::string inventoryAnswer(const std::string& crc, const std::string& status) {
    // After 80 comes the length 0D, 13 bytes: two zero bytes, the UID's eight with the lowest
    // first, two of CRC and one of status. The CRC 44FE fits these bytes, so a test passes 44FF to
    // get a failure.
    return "800D000008070605040302E0" + crc + status;
}

// Every probe the detection windows run, each from its first call.
using Probe = int (detection::Probes::*)(bool, bool);
// RfOff is not in this table: it takes no arguments and returns a status instead of a count, so it
// does not fit the Probe pointer type.
const struct {
    const char* name;
    // A pointer to a member function: a test calls it as (probes.*p.probe)(log, setUp).
    Probe probe;
} kEveryProbe[] = {
    {"ISO15693", &detection::Probes::ProbeISO15693},
    {"ISO14443-B INITIATE", &detection::Probes::ProbeISO14443BInitiate},
    {"ISO14443-B REQB", &detection::Probes::ProbeISO14443BReqB},
    {"ISO14443-A", &detection::Probes::ProbeISO14443A},
    {"FeliCa", &detection::Probes::ProbeFeliCa},
};

// Builds one chain for each test: the context hands the probes the watched reader, which passes
// their calls on to the scripted one. A test that sets no hook and queues nothing gets the healthy
// default answers.
class ProbeTest : public ::testing::Test {
  protected:
    // The window and the sink take the context and the clock from t, so t must stay declared above
    // both of them.
    ProbeTest() : window(*t.ctx, core::WindowKind::AutoDetect), sink(t.clock) {
        // This cannot be set any earlier: t takes the address of watched, so watched is built
        // first, and t.scripted exists only once t has been built.
        watched.inner = &t.scripted;
        t.scripted.setHealthyDefaults();
        // The gain ends one register write of the ISO14443-A set-up, which becomes 0109046801 01
        // D1 without the spaces. The expected calls of the status 5 test spell it out, so the two
        // must change together.
        t.values().DemodGainValue = QStringLiteral("D1");
    }

    // Runs `fn` on a fresh Probes object inside a run of the stand-in window.
    template <class Fn>
    auto withProbes(ProbePolicy policy, Fn fn) {
        // The scope is declared before the probes that refer to it, so it outlives them, and it
        // ends with this call. Nothing of a Probes object passes from one call to the next; what
        // carries over lies in the sink and in the context.
        core::RunScope run(window);
        detection::Probes probes(run, sink, policy);
        return fn(probes);
    }

    // The order of these four members matters: t is built from the address of watched, and window
    // and sink from parts of t. Members are destroyed in reverse, so the users go before what they
    // use.
    testsupport::WatchedReader watched;
    testsupport::TestContext t{&watched};
    core::ToolWindow window;
    detectiontest::MemorySink sink;
};

// Covers the whole course of a good poll: the select of the set-up, the inventory, the log text to
// the letter and the three boxes.
TEST_F(ProbeTest, Iso15693WithSetUpShowsTheUidAndTheCrcVerdictInTheLog) {
    const std::string answer = inventoryAnswer("44FE", "01");
    // Only the inventory answer is scripted; the select before it gets the default 0000, which the
    // expected log shows.
    t.scripted.queue(ReaderFunction::SendReceive, 0, answer);
    const int count =
        withProbes(kTagDetectionPolicy, [](auto& p) { return p.ProbeISO15693(true, true); });

    EXPECT_EQ(count, 1);
    EXPECT_EQ(callList(t.scripted), (Calls{"Select 010D", "SendReceive 260100"}));
    EXPECT_EQ(sink.logText(),
              kStamp +
                  "TQ73RN CONFIGURATION : ISO15693 High Datarate One Subcarrier\r\n\t\t\t>>> "
                  "TQ73RNDLL_SELECT, 010D\r\n\t\t\t<<< 0000" +
                  kStamp + "INVENTORY\r\n\t\t\t>>> TQ73RNDLL_SENDRECV, 260100\r\n\t\t\t<<< " +
                  QString::fromStdString(answer) + "  01 -> CRC OK");
    EXPECT_EQ(sink.results[0], "UID = E002030405060708");
    EXPECT_EQ(sink.request, "260100");
    EXPECT_EQ(sink.answer, QString::fromStdString(answer));
    // The tag detection copy empties its box before it sends anything.
    EXPECT_EQ(sink.journal.first(), "result0=");
}

TEST_F(ProbeTest, Iso15693ByHandCountsACrcFailureApartAndEmptiesTheBoxOnlyAtTheEnd) {
    // Written straight into the array and not through setResult, so this old UID leaves no journal
    // entry and the count of box writes below sees the probe's own alone.
    sink.results[0] = QStringLiteral("UID = 0102030405060708");
    const std::string answer = inventoryAnswer("44FF", "02");
    t.scripted.queue(ReaderFunction::SendReceive, 0, answer);
    const int count =
        withProbes(kAutoDetectPolicy, [](auto& p) { return p.ProbeISO15693(true, false); });

    // A CRC failure has a return value of its own, so a caller can tell a tag that was heard badly
    // from no tag at all.
    EXPECT_EQ(count, detection::kIso15693CrcFailed);
    EXPECT_EQ(callList(t.scripted), (Calls{"SendReceive 260100"}));
    EXPECT_EQ(entryTitles(sink.logText()), QStringList{"INVENTORY"});
    // The verdict starts with the answer's status byte, here 02, and names the CRC worked out from
    // the answer, 44FE, where 44FF was received.
    EXPECT_TRUE(sink.logText().endsWith("  02 -> CRC HS (expected=44FE)"));
    EXPECT_EQ(sink.results[0], "");
    // A single write means that the old UID stood in the box during the poll; clearing it at the
    // start as well would make two.
    EXPECT_EQ(sink.journal.filter(QStringLiteral("result0=")).size(), 1);
}

TEST_F(ProbeTest, Iso15693CountsAnInventoryAnswerOnly) {
    const struct {
        std::string answer;
        int count;
    } cases[] = {
        {inventoryAnswer("44FE", "00"), 1},
        {"800D010008070605040302E044FE00", 0},  // response flags 01
        {"80050101160700", 0},                  // an error answer
    };
    // Each case starts from an old UID, so an empty box after a miss shows that the probe cleared
    // it and not that it was empty before.
    for (const auto& c : cases) {
        sink.results[0] = QStringLiteral("UID = 0102030405060708");
        t.scripted.queue(ReaderFunction::SendReceive, 0, c.answer);
        EXPECT_EQ(
            withProbes(kAutoDetectPolicy, [](auto& p) { return p.ProbeISO15693(true, false); }),
            c.count)
            << c.answer;
        EXPECT_EQ(sink.results[0], c.count ? "UID = E002030405060708" : "") << c.answer;
    }
}

// Boxes and return value must not depend on logging. The second and third cases differ in the CRC
// alone, 44FE against 44FF: the first of them still counts and shows its UID, so the status byte
// 01 does not turn a tag down.
TEST_F(ProbeTest, WithoutLogTheBoxesStillShowTheExchange) {
    // The CRC verdict belongs to the log too: checked, but not written.
    const struct {
        std::string answer;
        int count;
        QString uid;
    } cases[] = {
        {inventoryAnswer("44FE", "00"), 1, "UID = E002030405060708"},
        {inventoryAnswer("44FE", "01"), 1, "UID = E002030405060708"},
        {inventoryAnswer("44FF", "01"), detection::kIso15693CrcFailed, ""},
    };
    for (const auto& c : cases) {
        t.scripted.queue(ReaderFunction::SendReceive, 0, c.answer);
        const int count =
            withProbes(kTagDetectionPolicy, [](auto& p) { return p.ProbeISO15693(false, false); });
        EXPECT_EQ(count, c.count) << c.answer;
        EXPECT_EQ(sink.logText(), "") << c.answer;
        EXPECT_EQ(sink.request, "260100");
        EXPECT_EQ(sink.answer, QString::fromStdString(c.answer));
        EXPECT_EQ(sink.results[0], c.uid) << c.answer;
    }

    // The tag detection copy's field-off is logged whatever the probe logs.
    withProbes(kTagDetectionPolicy, [](auto& p) { return p.ProbeISO14443A(false, true); });
    // The list holds one title although the set-up was asked for: its other calls and the REQA
    // follow the probe's logging flag, and the field-off does not.
    EXPECT_EQ(entryTitles(sink.logText()), QStringList{"TQ73RN RF OFF"});
}

// A verdict a probe adds after an answer (a CRC failure, several tags) belongs to the log:
// a probe run without log writes none, whatever its tags answer.
TEST_F(ProbeTest, WithoutLogNoProbeWritesAVerdict) {
    // The length byte 12 counts 18 bytes, itself included: 12, 01, then eight and eight more. With
    // two bytes of CRC and one of status the answer is 21 bytes long, hence the 8015 put in front
    // of it.
    const std::string felicaFrame =
        "1201"
        "0102030405060708"
        "1112131415161718";
    const struct {
        const char* what;
        Probe probe;
        std::vector<std::string> answers;
        const char* verdict;  // what the probe with log adds after the last answer
    } cases[] = {
        {"ISO15693, a CRC failure",
         &detection::Probes::ProbeISO15693,
         {inventoryAnswer("44FF", "01")},
         "  01 -> CRC HS (expected=44FE)"},
        {"ISO14443-A, several tags at level 1",
         &detection::Probes::ProbeISO14443A,
         {"80054400080000",
          "8008"
          "8CADB6F7F9"
          "880103"},
         "  88 -> collision at byte 1 bit 3 : several tags answered, no UID shown"},
        {"FeliCa, several tags",
         &detection::Probes::ProbeFeliCa,
         {"8015" + felicaFrame +
          "ABCD"
          "20"},
         "  20 -> collision : several tags answered, no IDm shown"},
    };
    // Each case runs with the log first, which proves that these answers do bring out the verdict.
    // Without that half, the empty log of the second run would prove nothing.
    for (const auto& c : cases) {
        for (const bool withLog : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (withLog ? ", with log" : ", without log"));
            // The log grows over all the cases, so only the text behind this mark belongs to the
            // run under test.
            const qsizetype before = sink.logText().size();
            for (const auto& a : c.answers) t.scripted.queue(ReaderFunction::SendReceive, 0, a);
            // Run without the set-up, so the scripted answers meet the probe's own polls and the
            // last one queued is also the last one logged.
            withProbes(kAutoDetectPolicy, [&](auto& p) { return (p.*c.probe)(withLog, false); });
            const QString added = sink.logText().mid(before);
            if (withLog) {
                EXPECT_TRUE(added.endsWith(QString::fromStdString(c.answers.back()) +
                                           QLatin1String(c.verdict)))
                    << added.toStdString();
            } else {
                EXPECT_EQ(added, QString());
            }
        }
    }
}

// Between its exchanges a probe lets events run; the row then never shows an answer beside
// an empty request. The set-up's exchanges show no request, so their answers go before the
// first pass after them. While the board is called, the row shows that call's request (or
// none, for a set-up's) and no answer: nothing of the probe before, whose row it takes over.
TEST_F(ProbeTest, AtEveryPassTheRowShowsNoAnswerWithoutItsRequest) {
    // The watcher below captures nothing and reaches the sink and its findings through these
    // statics. They keep their values between runs of the test, so row is set again here, and
    // passes and alone before each probe.
    static const detectiontest::MemorySink* row = nullptr;
    static int passes = 0;
    static QStringList alone;
    row = &sink;
    core::setPumpWatcher([] {
        ++passes;
        if (row->request.isEmpty() && !row->answer.isEmpty()) alone << row->answer;
    });
    QStringList staleAtCall;
    // Set on the reader and not on the pump, so it looks at the row at the moment of a call. The
    // answer box must be empty by then, and the request box empty or equal to what is being sent.
    watched.before = [&](ReaderFunction, std::string_view request) {
        const QString sent = QString::fromLatin1(request.data(), qsizetype(request.size()));
        if (!sink.answer.isEmpty() || (!sink.request.isEmpty() && sink.request != sent)) {
            staleAtCall << sent + QStringLiteral(" with ") + sink.request + QStringLiteral(" / ") +
                               sink.answer;
        }
    };
    // All ten runs share one sink and nothing is cleared between them, so each probe from the
    // second on starts with the row its forerunner left. That is what gives the check at each call
    // something to find.
    for (const ProbePolicy& policy : {kAutoDetectPolicy, kTagDetectionPolicy}) {
        for (const auto& p : kEveryProbe) {
            SCOPED_TRACE(p.name);
            passes = 0;
            alone.clear();
            withProbes(policy,
                       [&](detection::Probes& probes) { return (probes.*p.probe)(true, true); });
            // If the probe never let events run, the watcher would not be called and the empty
            // list below would pass without having checked anything.
            EXPECT_GT(passes, 0);
            EXPECT_EQ(alone, QStringList{});
            EXPECT_EQ(staleAtCall, QStringList{});
            staleAtCall.clear();
        }
    }
    // The watcher reads through row, which points at this test's sink. It has to be taken out
    // before the fixture is destroyed, and since the EXPECT checks do not leave the test, a failed
    // one still gets here.
    core::setPumpWatcher(nullptr);
}

// The pair of request and answer a log ends with: the request of its last call line
// (">>> name, request") and the answer line after it, verdict included.
std::pair<QString, QString> lastLoggedPair(const QString& log) {
    // A log that ends with ">>> TQ73RNDLL_SENDRECV, 260100" and then "<<< 8700" gives 260100 and
    // 8700. The request comes back as logged, so that of a KVCMD line keeps the space behind its
    // first byte.
    const QStringList lines = QString(log).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    // Searches from the end and stops above 0, because each step also reads the line before. The
    // offsets 2 and 4 skip the ", " and the "<<< " that were found.
    for (qsizetype i = lines.size() - 1; i > 0; --i) {
        const qsizetype answer = lines[i].indexOf(QLatin1String("<<< "));
        const qsizetype call = lines[i - 1].indexOf(QLatin1String(", "));
        if (answer >= 0 && call >= 0) return {lines[i - 1].mid(call + 2), lines[i].mid(answer + 4)};
    }
    // A log without any exchange gives two empty strings.
    return {};
}

// A click handled while a probe lets events run shows and logs an exchange of its own in
// the same row. Whatever the probe shows after that pass is its own exchange whole: at
// its call the row shows that call's request (or none) and no answer, and an answer the
// row shows stands beside the request it was given for, the last one logged.
TEST_F(ProbeTest, AnExchangeShownInAPassNeverLeavesItsRequestBesideTheProbesAnswer) {
    // Not const as in the test before: this watcher writes to the row and the log itself.
    static detectiontest::MemorySink* row = nullptr;
    static QStringList mixed;
    row = &sink;
    // Each pass first judges the row the probe left and then plays the click. The order matters,
    // as the click's own writes would otherwise hide what the probe had shown.
    core::setPumpWatcher([] {
        const auto [request, answer] = lastLoggedPair(row->logText());
        // An empty answer box is fine beside any request. Otherwise the request must be the last
        // one logged, and the logged answer must equal the box or go on with two spaces and a
        // verdict, as in "...44FE01  01 -> CRC OK".
        if (!row->answer.isEmpty() &&
            (row->request != request ||
             (answer != row->answer && !answer.startsWith(row->answer + QLatin1String("  "))))) {
            mixed << row->request + QStringLiteral(" / ") + row->answer;
        }
        // The click shows and logs the same pair, so a probe that leaves the row alone until the
        // next pass still agrees with the log. One that writes just its answer would leave it
        // beside 0B0B, and the next pass would record that.
        row->setRequest(QStringLiteral("0B0B"));
        row->setAnswer(QStringLiteral("800B"));
        row->log().appendTitled(QStringLiteral("CLICKED"), QStringLiteral("TQ73RNDLL_SENDRECV"),
                                QStringLiteral("0B0B"), QStringLiteral("800B"));
    });
    QStringList staleAtCall;
    // The click leaves 0B0B and 800B in the row, so a call made after a pass fails here unless the
    // probe has put its own request back, or emptied that box, and emptied the answer.
    watched.before = [&](ReaderFunction, std::string_view request) {
        const QString sent = QString::fromLatin1(request.data(), qsizetype(request.size()));
        if (!sink.answer.isEmpty() || (!sink.request.isEmpty() && sink.request != sent))
            staleAtCall << sent + QStringLiteral(" with ") + sink.request;
    };
    for (const auto& p : kEveryProbe) {
        SCOPED_TRACE(p.name);
        mixed.clear();
        staleAtCall.clear();
        withProbes(kAutoDetectPolicy,
                   [&](detection::Probes& probes) { return (probes.*p.probe)(true, true); });
        EXPECT_EQ(mixed, QStringList{});
        EXPECT_EQ(staleAtCall, QStringList{});
    }
    core::setPumpWatcher(nullptr);
}

TEST_F(ProbeTest, MemoryTagSlotsShowTheirChipIds) {
    // INITIATE, PCALL16 for slot 0, then slots 1 to 15: slots 0, 3 and 12 answer; slot 7
    // answers with a transceiver error, slot 9 with a frame too short to hold a chip ID
    // and slot 5 with an ISO15693 tag's error answer.
    t.scripted.queue(ReaderFunction::SendReceive, 0, "80043C970B00");
    // The answers are used up in the order the slots are polled, so the loop index is the slot
    // number; the answer queued above goes to INITIATE. A good one such as 8004407CB200 holds four
    // bytes: the chip ID 40, two of CRC and the status 00. The rest get 8700, which counts as no
    // tag.
    for (int slot = 0; slot <= 15; ++slot) {
        std::string a = "8700";
        if (slot == 0) a = "8004407CB200";
        if (slot == 3) a = "800433AB1200";
        if (slot == 12) a = "80043C970B00";
        if (slot == 7) a = "800437AB1220";
        if (slot == 9) a = "8000";
        if (slot == 5) a = "80050101160700";
        t.scripted.queue(ReaderFunction::SendReceive, 0, a);
    }
    // An earlier call's result that this one does not find again.
    sink.setSlot(5, QStringLiteral("5 : Chip ID = 35"));
    // Drops the write just made, so that positions in the journal count from the probe's first
    // write.
    sink.journal.clear();

    const int count = withProbes(kTagDetectionPolicy,
                                 [](auto& p) { return p.ProbeISO14443BInitiate(true, true); });

    EXPECT_EQ(count, 3);
    Calls expected{"Select 03010180", "KvCmd 01090468010130", "SendReceive 0600",
                   "SendReceive 0604"};
    // The high digit is the slot and the low one stays 6: slot 1 is 16 and slot 10 is A6. Slot 0
    // has no marker, as PCALL16 polls it.
    for (const char* m : {"16", "26", "36", "46", "56", "66", "76", "86", "96", "A6", "B6", "C6",
                          "D6", "E6", "F6"}) {
        expected.push_back(std::string("SendReceive ") + m);
    }
    EXPECT_EQ(callList(t.scripted), expected);
    const QStringList titles = entryTitles(sink.logText());
    // An ASSERT because last() further down must not be called on an empty list.
    ASSERT_EQ(titles.size(), 19) << "set-up, INITIATE, PCALL16 and fifteen slot markers";
    EXPECT_EQ(titles.mid(0, 5), (QStringList{"TQ73RN CONFIGURATION : ISO14443-B protocol",
                                             "TQ73RN CONFIGURATION : DEMO GAIN", "INITIATE",
                                             "PCALL16", "SLOT MARKER (1)"}));
    EXPECT_EQ(titles.last(), "SLOT MARKER (15)");
    // The log puts a space behind the first byte of a KVCMD request, while the reader gets it in
    // one piece.
    EXPECT_TRUE(sink.logText().contains(">>> TQ73RNDLL_KVCMD, 01 090468010130"));
    EXPECT_TRUE(
        sink.logText().contains("PCALL16\r\n\t\t\t>>> TQ73RNDLL_SENDRECV, 0604\r\n\t\t\t<<< "
                                "8004407CB200"));

    // The texts are compared to the letter, and the spacing is not uniform: slot 9 has a space
    // after its colon, slots 12 and 15 have none. MemorySink starts with "15 : ", so "15 :" also
    // shows that the probe wrote that box.
    const std::pair<int, const char*> shown[] = {{0, "0 : Chip ID = 40"},
                                                 {3, "3 : Chip ID = 33"},
                                                 {12, "12 :Chip ID = 3C"},
                                                 {5, "5 : "},
                                                 {7, "7 : "},
                                                 {9, "9 : "},
                                                 {15, "15 :"}};
    for (const auto& [slot, text] : shown)
        EXPECT_EQ(sink.slotTexts()[static_cast<std::size_t>(slot)], text) << slot;
    // Every box shows its label alone before INITIATE goes out.
    EXPECT_EQ(sink.journal.indexOf("slot5=5 : "), 5);
    EXPECT_EQ(sink.request, "F6");
}

TEST_F(ProbeTest, MemoryTagBoxesOfTheAutoDetectionWindowChangeAsTheirSlotIsPolled) {
    // One box for each way of polling: slot 0 by PCALL16, slot 5 by its slot marker.
    for (const int slot : {0, 5}) {
        sink.setSlot(slot, QStringLiteral("%1 : Chip ID = 35").arg(slot));
    }
    sink.journal.clear();
    const int count = withProbes(kAutoDetectPolicy,
                                 [](auto& p) { return p.ProbeISO14443BInitiate(true, false); });

    EXPECT_EQ(count, 0);
    // INITIATE, PCALL16 and fifteen slot markers; without the set-up its two entries are missing
    // from the nineteen. The polling goes through every slot although no tag answers.
    EXPECT_EQ(entryTitles(sink.logText()).size(), 17);
    // Each box keeps the earlier chip ID until its slot has been polled.
    const struct {
        int slot;
        const char* label;
        const char* request;
    } polled[] = {{0, "0 : ", "0604"}, {5, "5 : ", "56"}};
    for (const auto& p : polled) {
        EXPECT_EQ(sink.slotTexts()[static_cast<std::size_t>(p.slot)], p.label);
        const auto cut = sink.journal.indexOf(QStringLiteral("slot%1=").arg(p.slot) + p.label);
        const auto request = sink.journal.indexOf(QStringLiteral("request=") + p.request);
        // indexOf gives -1 for a request that was never shown, and the comparison below would then
        // pass for any write of the label. A missing label write needs no such check, since -1
        // fails it.
        EXPECT_GE(request, 0) << p.request;
        EXPECT_GT(cut, request) << p.slot;
    }
}

TEST_F(ProbeTest, ReqbShowsTheFrameOfAnAtqbOnly) {
    const std::string atqb =
        "8011"
        "50A1B2C3D4000000000071850000"
        "ABCD00";
    // The box gets what lies between the length byte and the last three bytes. 800F announces 15
    // bytes: 12 of frame, two of CRC and one of status. In 8003ABCD00 nothing is left for a frame,
    // so it is no card under either policy.
    const struct {
        const char* what;
        ProbePolicy policy;
        std::string answer;
        int count;
        QString box;
    } cases[] = {
        {"extended ATQB", kAutoDetectPolicy,
         "8010"
         "50A1B2C3D40000000000718500"
         "ABCD"
         "00",
         1, "50A1B2C3D40000000000718500"},
        {"ATQB", kTagDetectionPolicy,
         "800F"
         "50A1B2C3D400000000718500"
         "ABCD"
         "00",
         1, "50A1B2C3D400000000718500"},
        {"bad status byte", kAutoDetectPolicy,
         "8010"
         "50A1B2C3D40000000000718500"
         "ABCD"
         "01",
         0, ""},
        {"an ISO15693 tag's error answer", kAutoDetectPolicy, "80050101160700", 0, ""},
        {"no room for an ATQB, auto-detection", kAutoDetectPolicy, "8003ABCD00", 0, ""},
        {"no room for an ATQB, tag detection", kTagDetectionPolicy, "8003ABCD00", 0, ""},
        {"no card", kTagDetectionPolicy, "8700", 0, ""},
    };
    for (const auto& c : cases) {
        // An old text in the box lets the empty results prove that a miss clears it under both
        // policies.
        sink.results[2] = QStringLiteral("an earlier card");
        t.scripted.queue(ReaderFunction::SendReceive, 0, c.answer);
        const int count =
            withProbes(c.policy, [](auto& p) { return p.ProbeISO14443BReqB(true, false); });
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(sink.results[2], c.box) << c.what;
        EXPECT_EQ(sink.request, "0500F0") << c.what;
    }
    EXPECT_EQ(entryTitles(sink.logText()).size(), 7) << "one REQB entry a call";

    // From here on a run with the set-up is checked, so the calls and the journal of the seven
    // cases must be gone first.
    t.scripted.clearCalls();
    sink.journal.clear();
    withProbes(kAutoDetectPolicy, [](auto& p) { return p.ProbeISO14443BReqB(true, true); });
    EXPECT_EQ(callList(t.scripted),
              (Calls{"Select 03010180", "KvCmd 01090468010130", "SendReceive 0500F0"}));
    // Each exchange of the set-up shows its request beside an empty answer box, again after
    // the pass of events before its call, until its answer comes; the set-up leaves the
    // boxes empty; the REQB exchange fills them.
    EXPECT_EQ(sink.journal.mid(0, 12),
              (QStringList{"request=03010180", "answer=", "request=03010180", "answer=",
                           "answer=0000", "request=", "answer=", "request=01090468010130",
                           "answer=", "request=01090468010130", "answer=", "answer=0000"}));
}

// The answers of a card with a double-size UID 04A1B2C3D4E5F6.
void queueDoubleSizeCard(testsupport::ScriptedReader& r) {
    // One answer for each exchange in the order of the cascade: REQA, then ANTICOL and SELECT at
    // level 1, then the same pair at level 2. A probe that skipped or repeated an exchange would
    // get the wrong answer from there on.
    r.queue(ReaderFunction::SendReceive, 0, "80054400080000");
    // 88 is the cascade tag, which says that the UID goes on at the next level and is left out of
    // what is shown. 9F is the check byte: 88 xor 04 xor A1 xor B2.
    r.queue(ReaderFunction::SendReceive, 0,
            "8008"
            "8804A1B29F"
            "080000");
    r.queue(ReaderFunction::SendReceive, 0,
            "8006"
            "04DA17"
            "080000");
    // The last four UID bytes and their check byte, C3 xor D4 xor E5 xor F6 = 04. With level 1
    // this makes 04A1B2 followed by C3D4E5F6.
    r.queue(ReaderFunction::SendReceive, 0,
            "8008"
            "C3D4E5F604"
            "080000");
    r.queue(ReaderFunction::SendReceive, 0,
            "8006"
            "00FE51"
            "080000");
}

TEST_F(ProbeTest, Iso14443ACascadeWithTheTagDetectionSetUp) {
    // Differs from the fixture's D1, so the A5 at the end of the gain write must come from the
    // settings and cannot be a fixed value.
    t.values().DemodGainValue = QStringLiteral("A5");
    queueDoubleSizeCard(t.scripted);
    const int count =
        withProbes(kTagDetectionPolicy, [](auto& p) { return p.ProbeISO14443A(true, true); });

    EXPECT_EQ(count, 1);
    EXPECT_EQ(sink.results[1], "04A1B2C3D4E5F6");
    // A SELECT sends back the five bytes of the ANTICOL answer, check byte included: 9370,
    // 8804A1B29F, 28. Level 2 does the same with 95 in place of 93. The field-off select at the
    // front belongs to the tag detection set-up.
    EXPECT_EQ(callList(t.scripted),
              (Calls{"Select 0000", "Select 02000180", "KvCmd 0109043A005804",
                     "KvCmd 010904680101A5", "KvCmd 0109110B00241204880F1F3F3F01000505005500",
                     "SendReceive 2607", "SendReceive 932008", "SendReceive 93708804A1B29F28",
                     "SendReceive 952008", "SendReceive 9570C3D4E5F60428"}));
    EXPECT_EQ(
        entryTitles(sink.logText()),
        (QStringList{"TQ73RN RF OFF", "TQ73RN CONFIGURATION : ISO14443-A protocol",
                     "TQ73RN CONFIGURATION : ", "TQ73RN INCREASE DEMO GAIN : ",
                     "TQ73RN INCREASE DEC TOLERANCE : ", "ISO14443-A REQA", "ISO14443-A ANTICOL 1",
                     "ISO14443-A SELECT 1", "ISO14443-A ANTICOL 2", "ISO14443-A SELECT 2"}));
    EXPECT_TRUE(sink.logText().contains(">>> TQ73RNDLL_KVCMD, 01 0904680101A5\r\n"));
    EXPECT_EQ(sink.request, "9570C3D4E5F60428");
}

// The leading 88 decides whether the cascade goes on. The last case's SAK 24 has the bit 04 set,
// like the 04 that takes the card above to level 2, yet its UID does not start with 88 and the
// probe stops after three exchanges. Level 3 is the end even with an 88, after REQA and three
// pairs, which makes seven.
TEST_F(ProbeTest, Iso14443ACascadeStopsAtTheFirstAnswerItCannotUse) {
    const struct {
        const char* what;
        std::vector<std::string> answers;
        int count;
        // Not tied to the count: when SELECT 1 gets no answer the count is 0, but the part already
        // read, 04A1B2, stays in the box.
        QString uid;
        // How many SendReceive calls the probe makes before it gives up or is done. A case queues
        // exactly this many answers, so none is left over for the next.
        int exchanges;
        const char* verdict = "";  // what the log adds after the last answer
    } cases[] = {
        {"no card", {"8700"}, 0, "", 1},
        {"REQA answered by other than an ATQA", {"80030102ABCD00"}, 0, "", 1},
        {"SELECT 1 unanswered keeps level 1",
         {"80054400080000",
          "8008"
          "8804A1B29F"
          "080000",
          "8700"},
         0,
         "04A1B2",
         3},
        {"short ANTICOL: no SELECT",
         {"80054400080000",
          "8006"
          "8804A1"
          "08"},
         0,
         "",
         2},
        {"a BCC that does not match: no SELECT",
         {"80054400080000",
          "8008"
          "8804A1B29E"
          "080000"},
         0,
         "",
         2},
        {"collision at level 1",
         {"80054400080000",
          "8008"
          "8CADB6F7F9"
          "880103"},
         0,
         "",
         2,
         "  88 -> collision at byte 1 bit 3 : several tags answered, no UID shown"},
        {"CRC error at level 2: level 1 not shown either",
         {"80054400080000",
          "8008"
          "8804A1B29F"
          "080000",
          "800604DA17080000",
          "8008"
          "C3D4E5F604"
          "200000"},
         0,
         "",
         4,
         "  20 -> collision (CRC error) : several tags answered, no UID shown"},
        {"a cascade tag at level 3 still ends the cascade",
         {"80058400080000",
          "8008"
          "8804A1B29F"
          "080000",
          "800604DA17080000",
          "8008"
          "88C3D4E57A"
          "080000",
          "800604DA17080000",
          "8008"
          "88071829BE"
          "080000",
          "800608B6DD080000"},
         1,
         "04A1B2C3D4E5071829",
         7},
        {"SAK plays no part",
         {"80054400080000",
          "8008"
          "11223344"
          "44"
          "080000",
          "8006"
          "24DA17"
          "080000"},
         1,
         "11223344",
         3},
    };
    for (const auto& c : cases) {
        // The call counts below are for one case alone.
        t.scripted.clearCalls();
        for (const auto& a : c.answers) t.scripted.queue(ReaderFunction::SendReceive, 0, a);
        const int count =
            withProbes(kAutoDetectPolicy, [](auto& p) { return p.ProbeISO14443A(true, false); });
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(sink.results[1], c.uid) << c.what;
        EXPECT_EQ(t.scripted.countOf(ReaderFunction::SendReceive), c.exchanges) << c.what;
        EXPECT_EQ(t.scripted.calls().size(), static_cast<std::size_t>(c.exchanges))
            << c.what << ": no set-up, no field-off by hand";
        // The answer to the last exchange made, with four exchanges the one at index 3. The log
        // must end with it and the verdict, so for an empty verdict nothing at all may follow the
        // answer.
        EXPECT_TRUE(sink.logText().endsWith(
            QString::fromStdString(c.answers[static_cast<std::size_t>(c.exchanges) - 1]) +
            QLatin1String(c.verdict)))
            << c.what;
    }
}

TEST_F(ProbeTest, FelicaShowsTheFrameOfOneTagsPollingAnswerOnly) {
    const std::string frame =
        "1201"
        "0102030405060708"
        "1112131415161718";
    // The whole answer has 46 characters: four of 80 and length, 36 of frame, four of CRC and two
    // of status. The last case repeats the answer of several tags with library status 1: it is
    // logged but gets no verdict, so the library status is looked at before the status byte.
    const struct {
        const char* what;
        int status;
        std::string answer;
        int count;
        QString box;
        const char* verdict = "";  // what the log adds after the answer
    } cases[] = {
        {"46 characters", 0,
         "8015" + frame +
             "ABCD"
             "00",
         1, QString::fromStdString(frame)},
        {"several tags: status 20", 0,
         "8015" + frame +
             "ABCD"
             "20",
         0, "", "  20 -> collision : several tags answered, no IDm shown"},
        {"an ISO15693 tag's error answer", 0, "80050101160700", 0, ""},
        {"12 characters", 0, "800312ABCD00", 0, ""},
        {"10 characters", 0, "8002ABCD00", 0, ""},
        {"short frame", 0, "9000", 0, ""},
        {"library status", 1,
         "8015" + frame +
             "ABCD"
             "20",
         0, ""},
    };
    for (const auto& c : cases) {
        // Each case has to replace this text, with the frame for one tag and with nothing
        // otherwise.
        sink.results[3] = QStringLiteral("an earlier tag");
        t.scripted.queue(ReaderFunction::SendReceive, c.status, c.answer);
        const int count =
            withProbes(kAutoDetectPolicy, [](auto& p) { return p.ProbeFeliCa(true, false); });
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(sink.results[3], c.box) << c.what;
        EXPECT_TRUE(
            sink.logText().endsWith(QString::fromStdString(c.answer) + QLatin1String(c.verdict)))
            << c.what;
    }

    t.scripted.clearCalls();
    sink.journal.clear();
    withProbes(kTagDetectionPolicy, [](auto& p) { return p.ProbeFeliCa(true, true); });
    EXPECT_EQ(callList(t.scripted), (Calls{"Select 0451", "KvCmd 01090468010150",
                                           "KvCmd 0109040A0102A1", "SendReceive 00FFFF0000"}));
    // The log still holds the seven polls made above, so only its last four entries are compared:
    // three of the set-up and the poll.
    EXPECT_EQ(
        entryTitles(sink.logText()).mid(entryTitles(sink.logText()).size() - 4),
        (QStringList{"TQ73RN CONFIGURATION : FELICA mode", "TQ73RN CONFIGURATION : IndexMod & Gain",
                     "TQ73RN CONFIGURATION : Auto FDet", "REQC"}));
    EXPECT_EQ(sink.journal.first(), "result3=");
}

TEST_F(ProbeTest, RfOffIsOneLoggedFieldOffSelect) {
    // The return value is the library's status and not a count of tags, so 0 means here that the
    // call went well.
    const auto status = withProbes(kAutoDetectPolicy, [](auto& p) { return p.RfOff(); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(callList(t.scripted), (Calls{"Select 0000"}));
    EXPECT_EQ(sink.logText(),
              kStamp + "TQ73RN RF OFF\r\n\t\t\t>>> TQ73RNDLL_SELECT, 0000\r\n\t\t\t<<< 0000");
    // The request is shown again after the pass of events, and the finished exchange stays in the
    // row. A set-up's exchange ends by emptying both boxes instead.
    EXPECT_EQ(sink.journal,
              (QStringList{"request=0000", "answer=", "request=0000", "answer=0000"}));

    // A healthy board answers the field-off select with its own bytes; a failing one shows
    // which of the two is the answer.
    t.scripted.clearCalls();
    t.scripted.queue(ReaderFunction::Select, 1, "8200");
    EXPECT_EQ(withProbes(kAutoDetectPolicy, [](auto& p) { return p.RfOff(); }), 1);
    EXPECT_EQ(callList(t.scripted), (Calls{"Select 0000"})) << "only 5 is followed by a repeat";
    EXPECT_TRUE(
        sink.logText().endsWith(QStringLiteral(">>> TQ73RNDLL_SELECT, 0000\r\n\t\t\t<<< 8200")))
        << sink.logText().toStdString();
}

// Status 5 on one call of a probe: what the probe calls then. The reconnect's own calls
// are those of the protocol's set-up.
TEST_F(ProbeTest, StatusFiveReconnectsAndRepeatsAsEachCallSays) {
    // The names stand for the probes in the table and pick the call in the switch below. Sola is
    // the run of ProbeISO14443BInitiate.
    enum Which { Iso15693, Sola, Reqb, Iso14443A, Felica, RfOff };
    const Calls usb{"UsbConnect", "UsbHandleCheck"};
    const auto join = [](std::initializer_list<Calls> parts) {
        Calls out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The third call carries the fixture's gain D1.
    const Calls aSetUp{"Select 02000180", "KvCmd 0109043A005804", "KvCmd 010904680101D1",
                       "KvCmd 0109110B00241204880F1F3F3F01000505005500"};
    const Calls bSetUp{"Select 03010180", "KvCmd 01090468010130"};
    const Calls fSetUp{"Select 0451", "KvCmd 01090468010150", "KvCmd 0109040A0102A1"};
    // A select that was repeated shows as a second set-up. For REQB the failed Select is followed
    // by the USB calls, the reconnect's set-up, then the Select again with the register write
    // after it. For FeliCa the reconnect's set-up is followed at once by the two register writes,
    // so its Select went out no second time.
    const struct {
        const char* what;
        Which probe;
        ReaderFunction fails;
        Calls calls;
        // With 1, the first SendReceive, which is INITIATE, gets an answer and the second,
        // PCALL16, meets the failure.
        int answeredBefore = 0;  // calls of `fails` answered before the one that fails
    } cases[] = {
        {"ISO15693 select: not repeated", Iso15693, ReaderFunction::Select,
         join({{"Select 010D"}, usb, {"Select 010D", "SendReceive 260100"}})},
        {"ISO15693 inventory: repeated", Iso15693, ReaderFunction::SendReceive,
         join({{"Select 010D", "SendReceive 260100"}, usb, {"Select 010D", "SendReceive 260100"}})},
        {"memory tags, register write: repeated", Sola, ReaderFunction::KvCmd,
         join({bSetUp, usb, bSetUp, {"KvCmd 01090468010130", "SendReceive 0600"}})},
        {"memory tags, PCALL16: repeated", Sola, ReaderFunction::SendReceive,
         join({bSetUp,
               {"SendReceive 0600", "SendReceive 0604"},
               usb,
               bSetUp,
               {"SendReceive 0604", "SendReceive 16"}}),
         1},
        {"REQB select: repeated", Reqb, ReaderFunction::Select,
         join({{"Select 03010180"}, usb, bSetUp, bSetUp, {"SendReceive 0500F0"}})},
        {"REQB: repeated", Reqb, ReaderFunction::SendReceive,
         join({bSetUp, {"SendReceive 0500F0"}, usb, bSetUp, {"SendReceive 0500F0"}})},
        {"ISO14443-A select: repeated", Iso14443A, ReaderFunction::Select,
         join({{"Select 02000180"}, usb, aSetUp, aSetUp, {"SendReceive 2607"}})},
        {"ISO14443-A register write: not examined", Iso14443A, ReaderFunction::KvCmd,
         join({aSetUp, {"SendReceive 2607"}})},
        {"ISO14443-A REQA: repeated", Iso14443A, ReaderFunction::SendReceive,
         join({aSetUp, {"SendReceive 2607"}, usb, aSetUp, {"SendReceive 2607"}})},
        {"FeliCa select: not repeated", Felica, ReaderFunction::Select,
         join({{"Select 0451"},
               usb,
               fSetUp,
               {"KvCmd 01090468010150", "KvCmd 0109040A0102A1", "SendReceive 00FFFF0000"}})},
        {"FeliCa poll: not repeated", Felica, ReaderFunction::SendReceive,
         join({fSetUp, {"SendReceive 00FFFF0000"}, usb, fSetUp})},
        {"RF off: A set-up, then the field off again", RfOff, ReaderFunction::Select,
         join({{"Select 0000"}, usb, aSetUp, {"Select 0000"}})},
    };
    for (const auto& c : cases) {
        t.scripted.clearCalls();
        for (int i = 0; i < c.answeredBefore; ++i) t.scripted.queue(c.fails, 0, "8700");
        // Fails one call and leaves the answer buffer as the caller prepared it. The calls after
        // it get the defaults again, so the reconnect works.
        t.scripted.queueUntouched(c.fails, reader::kStatusUnreachable);
        const QString before = sink.logText();
        withProbes(kAutoDetectPolicy, [&](detection::Probes& p) {
            switch (c.probe) {
                case Iso15693:
                    return p.ProbeISO15693(true, true);
                case Sola:
                    return p.ProbeISO14443BInitiate(true, true);
                case Reqb:
                    return p.ProbeISO14443BReqB(true, true);
                case Iso14443A:
                    return p.ProbeISO14443A(true, true);
                case Felica:
                    return p.ProbeFeliCa(true, true);
                case RfOff:
                    return p.RfOff();
            }
            return 0;
        });
        Calls calls = callList(t.scripted);
        // The memory tag probe goes on through all its slots, and the table lists only the calls
        // up to the point of interest. The min keeps resize from padding a list that is too short
        // with empty strings, which would blur the failure message.
        if (c.probe == Sola) calls.resize(std::min(calls.size(), c.calls.size()));
        EXPECT_EQ(calls, c.calls) << c.what;
        // One entry per exchange, however often it was sent.
        const int entries = static_cast<int>(entryTitles(sink.logText().mid(before.size())).size());
        // The set-up's entries and the polls: 2 and 17 for the memory tags, 1 and 1 for ISO15693,
        // 2 and 1 for REQB, 4 and 1 for ISO14443-A, 3 and 1 for FeliCa. The reconnect's own calls
        // add no titled entry.
        const int expectedEntries = c.probe == Sola        ? 19
                                    : c.probe == Iso15693  ? 2
                                    : c.probe == Reqb      ? 3
                                    : c.probe == Iso14443A ? 5
                                    : c.probe == Felica    ? 4
                                                           : 1;
        EXPECT_EQ(entries, expectedEntries) << c.what;
    }
}

TEST_F(ProbeTest, ARepeatAfterStatusFiveShowsTheRepeatsAnswer) {
    // The first inventory fails and its repeat after the reconnect takes the answer queued next.
    // The status byte 00 with a matching CRC brings no verdict, so the log can end with the bare
    // answer.
    t.scripted.queueUntouched(ReaderFunction::SendReceive, reader::kStatusUnreachable);
    t.scripted.queue(ReaderFunction::SendReceive, 0, inventoryAnswer("44FE", "00"));
    const int count =
        withProbes(kAutoDetectPolicy, [](auto& p) { return p.ProbeISO15693(true, false); });
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(sink.logText().endsWith(QString::fromStdString(inventoryAnswer("44FE", "00"))));

    // A poll that finds the board gone is a miss, even when the reconnect succeeds.
    t.scripted.queueUntouched(ReaderFunction::SendReceive, reader::kStatusUnreachable);
    // This poll is not sent again after the reconnect, so there is no answer to judge.
    EXPECT_EQ(withProbes(kAutoDetectPolicy, [](auto& p) { return p.ProbeFeliCa(true, false); }), 0);
    EXPECT_EQ(sink.answer, QString(256, QLatin1Char(' '))) << "the untouched blank buffer";
}

}  // namespace
