#include "simboard/pace.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "reader/answer_buffer.hpp"
#include "simboard/board_config.hpp"
#include "simboard/simulated_board.hpp"

namespace simboard {
namespace {

using reader::AnswerBuffer;
using std::chrono::microseconds;

// Waits as a board at real pace asks them, without sleeping; `afterWait` acts at the n-th
// (from 1), as the world goes on while the board waits.
class RecordingPacer final : public Pacer {
  public:
    void wait(Duration duration) override {
        waited += duration;
        waits.push_back(duration);
        if (afterWait) afterWait(waits.size());
    }
    Duration waited = Duration::zero();
    std::vector<Duration> waits;
    std::function<void(std::size_t n)> afterWait;
};

double milliseconds(Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What a call costs on a board at real pace, as a real board would take it: a USB report
// each way (1 ms each), the request and its answer on air at the rate in force, the tag's
// reply time, and the reader's time-out when nothing answers. The bounds come from the
// protocols' own figures worked out by hand for each case, with room for rounding only.
TEST(BoardPace, EachCallTakesWhatItTakesOnARealBoard) {
    using Call = std::function<reader::LibraryStatus(SimulatedBoard&, AnswerBuffer&)>;
    const auto send = [](std::string request) -> Call {
        return [request](SimulatedBoard& b, AnswerBuffer& a) { return b.sendReceive(request, a); };
    };
    const auto sendAll = [](std::vector<std::string> requests) -> Call {
        return [requests](SimulatedBoard& b, AnswerBuffer& a) {
            reader::LibraryStatus status = reader::kStatusOk;
            for (const std::string& r : requests) {
                a = AnswerBuffer();
                status = b.sendReceive(r, a);
            }
            return status;
        };
    };
    const struct {
        const char* what;
        bool emptyAntenna;
        std::string select;  // the protocol set up first, if any
        Call call;
        double fromMs, toMs;
    } cases[] = {
        // Two reports of the USB link and nothing else.
        {"echo", false, "", [](SimulatedBoard& b, AnswerBuffer& a) { return b.echo(a); }, 1.99,
         2.01},
        {"a transceiver frame that goes nowhere (IDN)", false, "",
         [](SimulatedBoard& b, AnswerBuffer& a) { return b.kvCmd("010100", a); }, 1.99, 2.01},
        {"protocol select", false, "",
         [](SimulatedBoard& b, AnswerBuffer& a) { return b.select("010D", a); }, 1.99, 2.01},
        // The library answers these itself.
        {"library revision", false, "",
         [](SimulatedBoard& b, AnswerBuffer& a) { return b.getDllRev(a); }, 0, 0},
        {"handle check", false, "",
         [](SimulatedBoard& b, AnswerBuffer&) { return b.usbHandleCheck(); }, 0, 0},
        {"USB connect", false, "", [](SimulatedBoard& b, AnswerBuffer&) { return b.usbConnect(); },
         9.9, 10.1},
        // ISO15693 inventory, one tag: 5 bytes out at 1 of 4 (1.62 ms), t1 (0.32 ms), 12 bytes
        // back (26k: 3.74 ms; 52k: 1.87 ms; 6k: 14.95 ms).
        {"ISO15693 inventory at 26k", false, "010D", send("260100"), 7.5, 7.9},
        {"ISO15693 inventory at 52k", false, "011D", send("260100"), 5.6, 6.0},
        {"ISO15693 inventory at 6k", false, "012D", send("260100"), 18.6, 19.2},
        // No start of frame within t1: the reader gives up.
        {"ISO15693 inventory, no tag", true, "010D", send("260100"), 3.8, 4.2},
        // 29 blocks: 119 bytes on air back (36 ms) and two reports in.
        {"ISO15693 read of 29 blocks", false, "010D", send("0223001C"), 40.7, 41.8},
        // REQA: 7 bits out, ATQA back after 1236 cycles (0.35 ms on air).
        {"ISO14443-A REQA", false, "0200", send("2607"), 2.3, 2.4},
        // The rates out and in apart (parameter byte 0: bits 7-6 out, 5-4 in; 128 cycles a
        // bit at 106k, 64 at 212k): REQA, then the cascade level 1 anticollision. REQA is a
        // start bit and 7 bits out, the ATQA a start bit and two bytes of 9 bits (19) back;
        // "9320" is 19 bits out, its answer 88 04 A1 B2 9F 46 bits back; 1236 cycles
        // between each request and its answer. Two calls: 4 ms of USB.
        // 106k out, 212k in: 128 x 8 + 1236 + 64 x 19 = 3476, then 128 x 19 + 1236 + 64 x
        // 46 = 6612: 10088 cycles = 0.744 ms, 4.744 ms in all.
        {"ISO14443-A REQA and anticollision, 106k out and 212k in", false, "0210",
         sendAll({"2607", "932008"}), 4.72, 4.77},
        // 212k out, 106k in: 64 x 8 + 1236 + 128 x 19 = 4180, then 64 x 19 + 1236 + 128 x
        // 46 = 8340: 12520 cycles = 0.923 ms, 4.923 ms in all.
        {"ISO14443-A REQA and anticollision, 212k out and 106k in", false, "0240",
         sendAll({"2607", "932008"}), 4.90, 4.95},
        // No ATQA: the frame waiting time (4.83 ms).
        {"ISO14443-A REQA, no tag", true, "0200", send("2607"), 6.85, 6.95},
        // REQB: 5 characters out, ATQB back after TR0 and TR1 (2.4 ms on air).
        {"ISO14443-B REQB", false, "0301", send("050008"), 4.2, 4.7},
        {"ISO14443-B REQB, no card", true, "0301", send("050008"), 7.4, 7.8},
        // REQC: the answer in the first slot, 2.42 ms after the request.
        {"FeliCa REQC at 212k", false, "0451", send("00FFFF0000"), 5.9, 6.2},
        {"FeliCa REQC at 424k", false, "04A1", send("00FFFF0000"), 5.1, 5.4},
        // The rates out and in apart (parameter byte 0: bits 7-6 out, 5-4 in). The request
        // "00FFFF0000" with its length byte and CRC is 8 bytes; the answer (length, code,
        // IDm, PMm, CRC) 20; each frame is led by 48 preamble and 16 sync bits. The answer
        // starts in the first slot, 512 x 64 = 32768 cycles after the request.
        // 212k out, 424k in: 64 x (64 + 64) = 8192 + 32768 + 32 x (64 + 160) = 7168, that is
        // 48128 cycles = 3.549 ms, and 2 ms of USB: 5.549 ms.
        {"FeliCa REQC, 212k out and 424k in", false, "0461", send("00FFFF0000"), 5.52, 5.58},
        // 424k out, 212k in: 32 x 128 = 4096 + 32768 + 64 x 224 = 14336, that is 51200
        // cycles = 3.776 ms, and 2 ms: 5.776 ms.
        {"FeliCa REQC, 424k out and 212k in", false, "0491", send("00FFFF0000"), 5.75, 5.80},
        // Sixteen slots listened to in vain (2.42 + 16 x 1.21 ms).
        {"FeliCa REQC of 16 slots, no card", true, "0451", send("00FFFF000F"), 24.2, 24.6},
        // No field: the transceiver answers without going on air.
        {"SendRecv with no protocol", false, "", send("260100"), 1.99, 2.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardConfig config;
        config.pace = Pace::Real;
        if (c.emptyAntenna) config.tags.emplace();
        SimulatedBoard board(config);
        RecordingPacer pacer;
        board.setPacer(pacer);
        AnswerBuffer answer;
        if (!c.select.empty()) {
            ASSERT_EQ(board.select(c.select, answer), reader::kStatusOk);
        }
        pacer.waited = Duration::zero();
        answer = AnswerBuffer();
        EXPECT_EQ(c.call(board, answer), reader::kStatusOk) << answer.text();
        EXPECT_GE(milliseconds(pacer.waited), c.fromMs) << answer.text();
        EXPECT_LE(milliseconds(pacer.waited), c.toMs) << answer.text();
    }
}

// The Idle frame of the console and the tag detection window with these bytes: wake-up
// flags, WU Period, DacDataL, DacDataH and Max Sleep (the control words, Osc Start, Dac
// Start and Swings Cnt of the detection window).
std::string idleRequest(const std::string& flags, const std::string& wuPeriod,
                        const std::string& dacL, const std::string& dacH,
                        const std::string& maxSleep) {
    return "01070E" + flags + "210079011800" + wuPeriod + "6060" + dacL + dacH + "3F" + maxSleep;
}

// The transceiver's wake-up timer counts 8 ms steps; a wake-up period lasts WU Period + 2
// steps; the tag detector, when armed, measures at each wake-up; the time-out comes at
// wake-up Max Sleep + 1. The call then takes its two USB reports, 2 ms. The tag detector
// reads A2 on the empty antenna and 80 with a tag.
TEST(BoardPace, AnIdleSleepsTheWakeUpPeriodsItsParametersSet) {
    const struct {
        const char* what;
        const char* flags;
        const char* wuPeriod;
        const char* dacL;
        const char* dacH;
        const char* maxSleep;
        bool tag;
        const char* answer;
        int periods;      // slept before the wake-up that ends the Idle
        double periodMs;  // each
        double totalMs;
    } cases[] = {
        // The detection window's defaults: WU Period 20 = 32, (32 + 2) x 8 = 272 ms.
        // No tag: both wake-ups of Max Sleep 01, 2 x 272 + 2 = 546 ms.
        {"detection, no tag: the time-out", "0B", "20", "98", "A8", "01", false, "000101", 2, 272,
         546},
        // A tag from the start is seen at the first wake-up: 272 + 2 = 274 ms.
        {"detection, a tag: the first wake-up", "0B", "20", "98", "A8", "01", true, "000102", 1,
         272, 274},
        // The calibration's first check, DacDataH 00: A2 is above the window at once.
        {"calibration at DacDataH 00", "03", "20", "00", "00", "01", false, "000102", 1, 272, 274},
        // Its second check, DacDataH FC: A2 inside, the time-out, 546 ms.
        {"calibration at DacDataH FC", "03", "20", "00", "FC", "01", false, "000101", 2, 272, 546},
        // The console's "back to Ready state after time out (7 sec)": WU Period 60 = 96,
        // (96 + 2) x 8 = 784 ms, Max Sleep 08: 9 x 784 = 7056 ms, 7058 ms.
        {"time-out only, the console's 7 s", "01", "60", "00", "00", "08", false, "000101", 9, 784,
         7058},
        // The extremes of the two bytes: (0 + 2) x 8 = 16 ms once, 18 ms; (255 + 2) x 8 =
        // 2056 ms once, 2058 ms; 16 ms 256 times = 4096 ms, 4098 ms.
        {"shortest period, one wake-up", "01", "00", "00", "00", "00", false, "000101", 1, 16, 18},
        {"longest period", "01", "FF", "00", "00", "00", false, "000101", 1, 2056, 2058},
        {"most wake-ups", "01", "00", "00", "00", "FF", false, "000101", 256, 16, 4098},
        // Both at their most: 256 x 2056 = 526336 ms, 526338 ms (8 min 46 s).
        {"the longest sleep", "01", "FF", "00", "00", "FF", false, "000101", 256, 2056, 526338},
        // The tag detector without the time-out: a tag at the first wake-up; none, and the
        // IRQ-in pulse comes where the time-out would have, at wake-up 9: 9 x 272 + 2.
        {"tag detector or IRQ-in, a tag", "0A", "20", "98", "A8", "08", true, "000102", 1, 272,
         274},
        {"tag detector or IRQ-in, no tag", "0A", "20", "98", "A8", "08", false, "000108", 9, 272,
         2450},
        // Only a pulse wakes it, which comes at once: the USB exchange alone.
        {"hibernate until IRQ-in", "08", "00", "00", "00", "00", true, "000108", 0, 0, 2},
        {"sleep until NSS", "10", "20", "00", "00", "08", true, "000110", 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardConfig config;
        config.pace = Pace::Real;
        config.detector.tagPresent = c.tag;
        SimulatedBoard board(config);
        RecordingPacer pacer;
        board.setPacer(pacer);
        AnswerBuffer answer;
        ASSERT_EQ(board.kvCmd(idleRequest(c.flags, c.wuPeriod, c.dacL, c.dacH, c.maxSleep), answer),
                  reader::kStatusOk);
        EXPECT_EQ(answer.text(), c.answer);
        EXPECT_EQ(pacer.waits.size(), static_cast<std::size_t>(c.periods) + 1);
        if (pacer.waits.size() != static_cast<std::size_t>(c.periods) + 1) continue;
        for (int i = 0; i < c.periods; ++i) {
            EXPECT_DOUBLE_EQ(milliseconds(pacer.waits[static_cast<std::size_t>(i)]), c.periodMs)
                << "period " << i + 1;
        }
        EXPECT_DOUBLE_EQ(milliseconds(pacer.waits.back()), 2) << "the USB exchange";
        EXPECT_DOUBLE_EQ(milliseconds(pacer.waited), c.totalMs);
    }
}

// The transceiver sleeps period by period: a tag put on the antenna during one is seen at
// its end, the next wake-up, and not before the Idle began nor only at its time-out.
TEST(BoardPace, ATagThatComesDuringTheSleepEndsItAtTheNextWakeUp) {
    const struct {
        const char* what;
        const char* flags;
        int tagDuringPeriod;  // 0: none comes
        const char* answer;
        int periods;
    } cases[] = {
        // WU Period 20: 272 ms a period; Max Sleep 07: the time-out at wake-up 8.
        {"armed with the time-out, a tag in period 3", "0B", 3, "000102", 3},
        {"a tag in the last period: seen at the time-out's wake-up", "0B", 8, "000102", 8},
        {"armed without the time-out, a tag in period 2", "0A", 2, "000102", 2},
        {"the detector not armed: the time-out all the same", "01", 2, "000101", 8},
        {"no tag comes", "0B", 0, "000101", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardConfig config;
        config.pace = Pace::Real;
        config.detector.tagPresent = false;
        SimulatedBoard board(config);
        RecordingPacer pacer;
        pacer.afterWait = [&](std::size_t n) {
            if (static_cast<int>(n) == c.tagDuringPeriod) board.setTagPresentForDetector(true);
        };
        board.setPacer(pacer);
        AnswerBuffer answer;
        ASSERT_EQ(board.kvCmd(idleRequest(c.flags, "20", "98", "A8", "07"), answer),
                  reader::kStatusOk);
        EXPECT_EQ(answer.text(), c.answer);
        // The periods slept, 272 ms each, then the USB exchange's 2 ms.
        EXPECT_DOUBLE_EQ(milliseconds(pacer.waited), c.periods * 272.0 + 2);
        AnswerBuffer reason;
        ASSERT_EQ(board.kvCmd("010803620100", reason), reader::kStatusOk);
        EXPECT_EQ(reason.text(), c.answer) << "register 62";
    }
}

// A board built in code answers an Idle at once, whatever it would sleep at real pace, so
// the tests of the windows that send one wait for nothing.
TEST(BoardPace, ABoardWithoutPaceAnswersAnIdleAtOnce) {
    BoardConfig config;
    config.detector.tagPresent = false;
    SimulatedBoard board(config);
    RecordingPacer pacer;
    board.setPacer(pacer);
    AnswerBuffer answer;
    ASSERT_EQ(board.kvCmd(idleRequest("01", "FF", "00", "00", "FF"), answer), reader::kStatusOk);
    EXPECT_EQ(answer.text(), "000101");
    EXPECT_TRUE(pacer.waits.empty());
}

// An unplugged board: the report cannot go, and the call fails after its frame.
TEST(BoardPace, ACallToAnUnpluggedBoardTakesOneReport) {
    BoardConfig config;
    config.pace = Pace::Real;
    SimulatedBoard board(config);
    RecordingPacer pacer;
    board.setPacer(pacer);
    board.unplug();
    AnswerBuffer answer;
    EXPECT_EQ(board.echo(answer), reader::kStatusUnreachable);
    EXPECT_EQ(pacer.waited, std::chrono::milliseconds(1));
}

// The pace a board is built with holds unless its simulated-board.ini sets one, and each
// read of the file decides anew.
TEST(BoardPace, TheIniSetsThePaceOverTheOneTheBoardWasBuiltWith) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string ini = folder.filePath(QLatin1String(kBoardIniName)).toStdString();
    const auto write = [&ini](const std::string& text) {
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
    };
    const struct {
        const char* ini;  // nothing: no file
        Pace built;
        bool waits;
    } cases[] = {
        {nullptr, Pace::Real, true},
        {nullptr, Pace::None, false},
        {"[board]\n", Pace::Real, true},
        {"[board]\npace=none\n", Pace::Real, false},
        {"[board]\npace=real\n", Pace::None, true},
        {"[board]\npace=slow\n", Pace::Real, true},  // a bad value leaves the built one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        std::remove(ini.c_str());
        if (c.ini) write(c.ini);
        SimulatedBoard board(folder.path().toStdString(), c.built);
        RecordingPacer pacer;
        board.setPacer(pacer);
        AnswerBuffer answer;
        ASSERT_EQ(board.echo(answer), reader::kStatusOk);
        EXPECT_EQ(pacer.waited > Duration::zero(), c.waits);
    }
    // Changed between two connects: the new pace from the connect that reads it.
    write("[board]\npace=none\n");
    SimulatedBoard board(folder.path().toStdString(), Pace::Real);
    RecordingPacer pacer;
    board.setPacer(pacer);
    write("[board]\npace=real\n");
    ASSERT_EQ(board.usbConnect(), reader::kStatusOk);
    pacer.waited = Duration::zero();
    AnswerBuffer answer;
    ASSERT_EQ(board.echo(answer), reader::kStatusOk);
    EXPECT_EQ(pacer.waited, std::chrono::milliseconds(2));
}

// The program's pacer sleeps: the time passes on the wall clock, and not on a processor.
TEST(BoardPace, TheSleepingPacerWaitsWithoutHoldingAProcessor) {
    const auto wall = std::chrono::steady_clock::now();
    const std::clock_t processor = std::clock();
    sleepingPacer().wait(std::chrono::milliseconds(30));
    const double processorMs = 1000.0 * double(std::clock() - processor) / CLOCKS_PER_SEC;
    EXPECT_GE(std::chrono::steady_clock::now() - wall, std::chrono::milliseconds(30));
    EXPECT_LT(processorMs, 10.0);
}

}  // namespace
}  // namespace simboard
