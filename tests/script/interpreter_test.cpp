/*
 * Feeds short scripts to the script window, runs them against a scripted reader library and
 * compares the library calls and the log with what each line should produce. Answers are queued,
 * and timed events scheduled, before run() is called, because run() comes back only when the
 * script has ended. The checks then read the recorded calls, the log text, the window's controls
 * and the shared values. Log, calls, chip ID and loop settings outlive a run, so a test that runs
 * several scripts resets those it compares. Pauses pass in virtual time.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "core/run_guard.hpp"
#include "script_fixture.hpp"

using reader::ReaderFunction;
using scripttest::callEntry;
using scripttest::errorEntry;
using scripttest::exchangeEntry;
using scripttest::kAnticollisionEnd;
using scripttest::kAnticollisionStart;
using scripttest::kStamp;

namespace {

using Calls = std::vector<std::pair<ReaderFunction, std::string>>;

// Gives the recorded calls as plain pairs of function and request, in the order they were made.
// One EXPECT_EQ against a literal list then checks the order, the data and the absence of extra
// calls together.
class InterpreterTest : public scripttest::ScriptFixture {
  protected:
    Calls calls() const {
        Calls out;
        for (const auto& c : tc.scripted.calls()) out.emplace_back(c.function, c.request);
        return out;
    }
};

// What an ECHO logs when no answer was queued for it. An ECHO in a script serves as a marker: its
// entry or its call shows that a line, or a pass of a loop, was reached.
const QString kEcho = callEntry("TQ73RNDLL_ECHO", "5500");

}  // namespace

// The queue is kept per function: the answers below go to SendReceive alone, and the other
// functions reply with their defaults. GET_INTERFACE_PIN_STATE has to stay next to last, because
// its error ends the run and the ECHO after it proves that.
TEST_F(InterpreterTest, EveryKeywordCallsItsFunctionAndWritesItsEntry) {
    using F = ReaderFunction;
    // The five SendReceive answers are used in script order: the two raw exchanges, then SELECT,
    // INITIATE and SELECT again. The first two differ in their last digit, so swapped answers
    // would show in the log.
    tc.scripted.queue(F::SendReceive, 0, "80054400080000");
    tc.scripted.queue(F::SendReceive, 0, "80054400080001");
    tc.scripted.queue(F::SendReceive, 0, "8700");
    // INITIATE takes the chip ID from the fifth and sixth characters of this answer, here 37. The
    // SELECT before it therefore sends 0E00 and the SELECT after it sends 0E37.
    tc.scripted.queue(F::SendReceive, 0, "80043712AB00");
    tc.scripted.queue(F::SendReceive, 0, "80030EF1C200");
    run("REM, note, more\n"
        "rem, a b\n"
        "REM\n"
        "WAIT, 2\n"
        "TQ73RNDLL_USB_CONNECT\n"
        "TQ73RNDLL_USB_HANDLE_CHECK\n"
        "TQ73RNDLL_ECHO\n"
        "TQ73RNDLL_IDN\n"
        "tq73rndll_select, 02 00 01 80\n"
        "TQ73RNDLL_SENDRECV,2607\n"
        "tq73rndll_sendreceive, 26 07\n"
        "TQ73RNDLL_KVCMD, 010100\n"
        "TQ73RNDLL_KVCMD,02A00126\n"
        "TQ73RNDLL_FIELDOFF\n"
        "TQ73RNDLL_GETDLLREV\n"
        "TQ73RNDLL_PULSE_IRQ_IN\n"
        "TQ73RNDLL_NSS_PULSE\n"
        "TQ73RNDLL_POLLING_READING\n"
        "TQ73RNDLL_GETMCUREV\n"
        "TQ73RNDLL_MCUREV\n"
        "TQ73RNDLL_RESET_SPI\n"
        "TQ73RN_SOLAXX_SELECT\n"
        "TQ73RN_SOLAxx_Initiate\n"
        "TQ73RN_SOLAXX_SELECT\n"
        "TQ73RNDLL_GET_INTERFACE_PIN_STATE\n"
        "TQ73RNDLL_ECHO\n");

    // REM and WAIT are missing here because they call no library function. GETMCUREV and MCUREV
    // are two spellings of one call, as are SENDRECV and SENDRECEIVE. The pin state call is made
    // although its line then ends in an error.
    EXPECT_EQ(calls(), (Calls{{F::UsbConnect, ""},
                              {F::UsbHandleCheck, ""},
                              {F::Echo, ""},
                              {F::Idn, ""},
                              {F::Select, "02000180"},
                              {F::SendReceive, "2607"},
                              {F::SendReceive, "2607"},
                              {F::KvCmd, "010100"},
                              {F::KvCmd, "02A00126"},
                              {F::FieldOff, ""},
                              {F::GetDllRev, ""},
                              {F::SendIrqPulse, ""},
                              {F::SendNssPulse, ""},
                              {F::PollingReading, ""},
                              {F::GetMcuRev, ""},
                              {F::GetMcuRev, ""},
                              {F::ResetSpi, ""},
                              {F::SendReceive, "0E00"},
                              {F::SendReceive, "0600"},
                              {F::SendReceive, "0E37"},
                              {F::GetInterfacePinState, ""}}));
    // A REM in capitals keeps its text as typed up to the next comma, hence the two blanks before
    // "note" and no "more"; "rem, a b" is cleaned like any other line and becomes AB. KVCMD's
    // first byte is set apart from the rest, so 010100 is logged as 01 0100. SELECT shows the chip
    // ID it used, INITIATE the one it has just read.
    const QString expected =
        kStamp + "REM,  note" + kStamp + "REM, AB" + kStamp + "REM" + kStamp + "WAIT, 2" +
        callEntry("TQ73RNDLL_USB_CONNECT", "return 0 value : DEMO-TQ73RN-A reconnection ok") +
        callEntry("TQ73RNDLL_USB_HANDLE_CHECK",
                  "return 0 value : DEMO-TQ73RN-A always connected to USB port") +
        kEcho + callEntry("TQ73RNDLL_IDN", "000F54513733524E2D53494D2D32410000") +
        callEntry("TQ73RNDLL_SELECT, 02000180", "0000") +
        callEntry("TQ73RNDLL_SENDRECV, 2607", "80054400080000") +
        callEntry("TQ73RNDLL_SENDRECEIVE, 2607", "80054400080001") +
        callEntry("TQ73RNDLL_KVCMD, 01 0100", "0000") +
        callEntry("TQ73RNDLL_KVCMD, 02 A00126", "0000") + callEntry("TQ73RNDLL_FIELDOFF", "0000") +
        callEntry("TQ73RNDLL_GETDLLREV", "5.1.0") + callEntry("TQ73RNDLL_PULSE_IRQ_IN", "0000") +
        callEntry("TQ73RNDLL_NSS_PULSE", "0000") + callEntry("TQ73RNDLL_POLLING_READING", "0000") +
        callEntry("TQ73RNDLL_GETMCUREV", "0003010401") +
        callEntry("TQ73RNDLL_MCUREV", "0003010401") + callEntry("TQ73RNDLL_RESET_SPI", "0000") +
        callEntry("TQ73RN_SOLAXX_SELECT (Chip_ID = 00)", "8700") +
        callEntry("TQ73RN_SOLAXX_INITIATE", "80043712AB00 (Chip_ID = 37)") +
        callEntry("TQ73RN_SOLAXX_SELECT (Chip_ID = 37)", "80030EF1C200") +
        callEntry("TQ73RNDLL_GET_INTERFACE_PIN_STATE", "000101") +
        errorEntry("TQ73RNDLL_GET_INTERFACE_PIN_STATE",
                   "!!! Script Error : Command not yet implemented !!! ");
    // Comparing the whole log also shows that nothing was written after the error entry.
    EXPECT_EQ(log(), expected);
    // The run is over: the script can be edited and run again.
    EXPECT_TRUE(enabled("cmdLaunchScript") && enabled("cmdScriptLoad") && enabled("cmdScriptSave"));
    EXPECT_FALSE(editor()->isReadOnly());
}

// Lines are checked one by one as the run reaches them, not ahead of it. The ECHO in front of the
// bad line is therefore still sent, while the bad line and the FIELDOFF behind it are not.
TEST_F(InterpreterTest, ALineThatBreaksARuleIsLoggedCleanedAndEndsTheRunUnsent) {
    const struct {
        const char* line;
        // The line as the error entry shows it: blanks removed and letters in capitals, except
        // that a line starting with REM in capitals stays as typed.
        const char* cleaned;
        const char* message;
    } cases[] = {
        {"REM word", "REM word", "Command not recognized"},
        {"TQ73RNDLL_ECHO,", "TQ73RNDLL_ECHO,", "Too much Data parameters"},
        {"TQ73RNDLL_SELECT, 02, 00", "TQ73RNDLL_SELECT,02,00",
         "No Data found for this dll command"},
        {"WAIT, 1a", "WAIT,1A", "Data not in Hexadecimal format"},
        {"tq73rndll_sendrecv, 260", "TQ73RNDLL_SENDRECV,260",
         "Data not compliant with dll command"},
        {"TQ73RNDLL_KVCMD, 03 01 00", "TQ73RNDLL_KVCMD,030100",
         "1st byte needed to be equal to '01' or '02'"},
        {"WAIT,00000001", "WAIT,00000001", "Wait value is more than maximun accepted : 9999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The cases share one window, so the log and the recorded calls of the case before must go
        // first, or the exact comparisons below would fail.
        click(QStringLiteral("cmdEraseLogScript"));
        tc.scripted.clearCalls();
        run(QStringLiteral("TQ73RNDLL_ECHO\n") + QLatin1String(c.line) +
            QStringLiteral("\nTQ73RNDLL_FIELDOFF"));
        EXPECT_EQ(log(), kEcho + errorEntry(QLatin1String(c.cleaned),
                                            QStringLiteral("!!! Script Error : ") +
                                                QLatin1String(c.message) + " !!! "));
        EXPECT_EQ(calls(), (Calls{{ReaderFunction::Echo, ""}}));
        EXPECT_TRUE(enabled("cmdLaunchScript"));
    }
}

// A keyword that is no keyword lets one pass of events run before its error, so a Stop
// clicked in a script of such lines is seen; an error of a known keyword ends the run at
// once.
TEST_F(InterpreterTest, OnlyAnUnknownKeywordLetsAPassRunBeforeItsError) {
    // Each run ends at the error of its second line; a keyword without its data lets no
    // pass run, and is the measure of the others.
    auto pumpsUpTo = [this](const char* line) {
        // The leading ECHO is the same in each run, so its passes cancel out when two runs are
        // subtracted.
        run(QStringLiteral("TQ73RNDLL_ECHO\n") + QLatin1String(line));
        EXPECT_TRUE(log().endsWith(QStringLiteral(" !!! "))) << line;
        return bound->pumps();
    };
    // SENDRECV without data is refused at once, so this is the number of passes such a run takes
    // in any case.
    const int noData = pumpsUpTo("TQ73RNDLL_SENDRECV");
    const struct {
        const char* line;
        int passes;
    } cases[] = {{"ZZZ", 1}, {"TQ73RNDLL_ECHO,", 0}, {"TQ73RNDLL_GETDLLREV,", 0}};
    // The subtraction relies on pumps() covering one run at a time. With a running total, the
    // extra pass of ZZZ would turn up again in the two cases after it, which expect 0.
    for (const auto& c : cases) EXPECT_EQ(pumpsUpTo(c.line) - noData, c.passes) << c.line;
}

// Every keyword, with the first library call of its line finding the board unreachable:
// the keyword's own reconnect (or none) runs once, the call is not sent again, and the
// run goes on with the next line.
TEST_F(InterpreterTest, AnUnreachableBoardRunsTheKeywordsReconnectOnceAndTheRunGoesOn) {
    using F = ReaderFunction;
    // The library sees one reconnect as two calls, the connection and then the check of its
    // handle.
    const Calls reconnect = {{F::UsbConnect, ""}, {F::UsbHandleCheck, ""}};
    // The first list is taken by value, so the caller's copy is left alone and results can be
    // nested, as the ISO14443-B helper does with the plain one.
    auto then = [](Calls calls, const Calls& more) {
        calls.insert(calls.end(), more.begin(), more.end());
        return calls;
    };
    // The call, then the plain reconnect or the ISO14443-B one.
    auto plain = [&](F f, std::string request = {}) {
        return then({{f, std::move(request)}}, reconnect);
    };
    // For 0E00 this gives SendReceive, UsbConnect, UsbHandleCheck and Select 0301: the protocol is
    // selected after the connection is back, and 0E00 itself is not repeated.
    auto iso14443B = [&](std::string request) {
        return then(plain(F::SendReceive, std::move(request)), {{F::Select, "0301"}});
    };
    const QString noAnswer;  // the buffer as the failed call left it: blanks, no NUL
    // The rows share one window and one chip ID, so their order matters. SOLAXX_SELECT must stand
    // before SOLAXX_INITIATE: an INITIATE without an answer leaves blanks as the chip ID, and a
    // SELECT after it would send 0E instead of 0E00.
    const struct {
        const char* line;
        std::optional<F> failing;  // none: the keyword calls no library function
        // The two USB keywords and GETDLLREV list only their own call, because they start no
        // reconnect when it fails.
        Calls calls;               // before the next line's FIELDOFF
        QString entries;
        // False only for GET_INTERFACE_PIN_STATE: its call and the reconnect are made as for the
        // others, but the line still ends in an error.
        bool runGoesOn = true;
    } cases[] = {
        {"REM,X", std::nullopt, {}, kStamp + "REM, X"},
        {"WAIT,0", std::nullopt, {}, kStamp + "WAIT, 0"},
        {"TQ73RNDLL_USB_CONNECT",
         F::UsbConnect,
         {{F::UsbConnect, ""}},
         callEntry("TQ73RNDLL_USB_CONNECT",
                   "return 5 value : DEMO-TQ73RN-A reconnection failed\r\n\t\t\t"
                   "verify DEMO-TQ73RN-A USB connection")},
        {"TQ73RNDLL_USB_HANDLE_CHECK",
         F::UsbHandleCheck,
         {{F::UsbHandleCheck, ""}},
         callEntry("TQ73RNDLL_USB_HANDLE_CHECK",
                   "return 5 value : DEMO-TQ73RN-A not connected USB port\r\n\t\t\t"
                   "use the 'TQ73RNDLL_USBconnect' function to reconnect your DEMO-TQ73RN-A")},
        {"TQ73RNDLL_ECHO", F::Echo, plain(F::Echo), callEntry("TQ73RNDLL_ECHO", noAnswer)},
        {"TQ73RNDLL_IDN", F::Idn, plain(F::Idn), callEntry("TQ73RNDLL_IDN", noAnswer)},
        {"TQ73RNDLL_SELECT,02000180", F::Select, plain(F::Select, "02000180"),
         callEntry("TQ73RNDLL_SELECT, 02000180", noAnswer)},
        {"TQ73RNDLL_SENDRECV,2607", F::SendReceive, plain(F::SendReceive, "2607"),
         callEntry("TQ73RNDLL_SENDRECV, 2607", noAnswer)},
        {"TQ73RNDLL_SENDRECEIVE,2607", F::SendReceive, plain(F::SendReceive, "2607"),
         callEntry("TQ73RNDLL_SENDRECEIVE, 2607", noAnswer)},
        {"TQ73RNDLL_KVCMD,010100", F::KvCmd, plain(F::KvCmd, "010100"),
         callEntry("TQ73RNDLL_KVCMD, 01 0100", noAnswer)},
        {"TQ73RNDLL_FIELDOFF", F::FieldOff, plain(F::FieldOff),
         callEntry("TQ73RNDLL_FIELDOFF", noAnswer)},
        {"TQ73RNDLL_GETDLLREV",
         F::GetDllRev,
         {{F::GetDllRev, ""}},
         callEntry("TQ73RNDLL_GETDLLREV", noAnswer)},
        {"TQ73RNDLL_PULSE_IRQ_IN", F::SendIrqPulse, plain(F::SendIrqPulse),
         callEntry("TQ73RNDLL_PULSE_IRQ_IN", noAnswer)},
        {"TQ73RNDLL_NSS_PULSE", F::SendNssPulse, plain(F::SendNssPulse),
         callEntry("TQ73RNDLL_NSS_PULSE", noAnswer)},
        {"TQ73RNDLL_POLLING_READING", F::PollingReading, plain(F::PollingReading),
         callEntry("TQ73RNDLL_POLLING_READING", noAnswer)},
        {"TQ73RNDLL_GETMCUREV", F::GetMcuRev, plain(F::GetMcuRev),
         callEntry("TQ73RNDLL_GETMCUREV", noAnswer)},
        {"TQ73RNDLL_MCUREV", F::GetMcuRev, plain(F::GetMcuRev),
         callEntry("TQ73RNDLL_MCUREV", noAnswer)},
        {"TQ73RNDLL_RESET_SPI", F::ResetSpi, plain(F::ResetSpi),
         callEntry("TQ73RNDLL_RESET_SPI", noAnswer)},
        {"TQ73RNDLL_GET_INTERFACE_PIN_STATE", F::GetInterfacePinState,
         plain(F::GetInterfacePinState),
         callEntry("TQ73RNDLL_GET_INTERFACE_PIN_STATE", noAnswer) +
             errorEntry("TQ73RNDLL_GET_INTERFACE_PIN_STATE",
                        "!!! Script Error : Command not yet implemented !!! "),
         false},
        {"TQ73RN_SOLAXX_SELECT", F::SendReceive, iso14443B("0E00"),
         callEntry("TQ73RN_SOLAXX_SELECT (Chip_ID = 00)", noAnswer)},
        {"TQ73RN_SOLAXX_INITIATE", F::SendReceive, iso14443B("0600"),
         callEntry("TQ73RN_SOLAXX_INITIATE", " (Chip_ID =   )")},
        // The first REQA finds the board gone: the script's own ISO14443-A select, and the
        // REQA is sent again only as the keyword's second REQA.
        {"TQ73RN_ISO14443-A_ANTICOLSELECT123", F::SendReceive,
         then(plain(F::SendReceive, "2607"), {{F::Select, "02000180"}, {F::SendReceive, "2607"}}),
         kAnticollisionStart + exchangeEntry("ISO14443-A REQA", "2607", noAnswer) +
             exchangeEntry("ISO14443-A REQA", "2607", "8700") + kAnticollisionEnd},
    };
    // The longest row is the anticollision one: REQA 2607 fails, then come UsbConnect,
    // UsbHandleCheck, Select 02000180 and the second REQA 2607, which gets the default 8700, and
    // last the FIELDOFF of the next line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        click(QStringLiteral("cmdEraseLogScript"));
        tc.scripted.clearCalls();
        // Only one failure is queued, so the reconnect and the next line find a board that answers
        // again. A second failure would be left over for a later row that uses the same function.
        // Untouched means that nothing is written to the answer buffer, which is why these entries
        // hold no answer.
        if (c.failing) tc.scripted.queueUntouched(*c.failing, reader::kStatusUnreachable);
        run(QLatin1String(c.line) + QStringLiteral("\nTQ73RNDLL_FIELDOFF"));
        Calls expected = c.calls;
        QString entries = c.entries;
        if (c.runGoesOn) {
            expected.emplace_back(F::FieldOff, "");
            entries += callEntry("TQ73RNDLL_FIELDOFF", "0000");
        }
        EXPECT_EQ(calls(), expected);
        // In the INITIATE row three blanks follow the equals sign: one belongs to the text and two
        // are the chip ID read from the unwritten buffer.
        EXPECT_EQ(log(), entries);
    }
}

// Status 1 starts no reconnect, unlike kStatusUnreachable. Its answer 8E00 is logged as a good one
// would be, and the second ECHO, with nothing left in the queue, gets the default.
TEST_F(InterpreterTest, AnotherFailedStatusIsOnlySeenInTheAnswerAndTheRunGoesOn) {
    tc.scripted.queue(ReaderFunction::Echo, 1, "8E00");
    run("TQ73RNDLL_ECHO\nTQ73RNDLL_ECHO");
    EXPECT_EQ(tc.scripted.countOf(ReaderFunction::UsbConnect), 0);
    EXPECT_EQ(log(), callEntry("TQ73RNDLL_ECHO", "8E00") + kEcho);
}

// A short WAIT counts passes of the event loop: the window lets exactly that many more run
// than a WAIT of 0, however it hands them to the run (a long one is a timed pause).
TEST_F(InterpreterTest, AShortWaitLetsItsCountOfEventPassesRun) {
    run("WAIT,0");
    // The passes a run takes apart from its wait. They are subtracted below, so the test does not
    // depend on how many there are.
    const int around = bound->pumps();
    for (int count : {1, 5, 9}) {
        run(QStringLiteral("WAIT,%1").arg(count));
        EXPECT_EQ(bound->pumps() - around, count) << count;
    }
}

// A library that answers bytes outside plain ASCII: the log shows each byte as the one
// character it is, as every other window does, never a replacement mark for the pair.
TEST_F(InterpreterTest, EachByteOfAnAnswerIsShownAsOneCharacter) {
    // B5 cannot start a UTF-8 sequence, so decoding the answer as UTF-8 would lose it. Read as
    // Latin-1, each byte becomes the character of the same code, U+00B5 and U+00E9.
    tc.scripted.queue(ReaderFunction::Echo, 0, "55\xB5\xE9");
    run("TQ73RNDLL_ECHO");
    EXPECT_EQ(log(), callEntry("TQ73RNDLL_ECHO", QString::fromLatin1("55\xB5\xE9")));
}

// The chip ID is what INITIATE's buffer holds where a tag's answer has its first byte,
// whatever the answer: one that holds no chip shows blanks there, never the chip of the
// tag before it. The blanks are not sent.
TEST_F(InterpreterTest, InitiateTakesTheChipIdFromItsBufferWhateverTheAnswer) {
    using F = ReaderFunction;
    // The ID is taken by position, the fifth and sixth characters: 80045AA70D00 gives 5A. 8700 has
    // only four characters, so its closing NUL stands at that place and the ID is two blanks. The
    // error answer 80045512AB01 gives 55 although it ends in 01.
    const struct {
        const char* name;
        std::optional<std::string> answer;  // none: the board unreachable, nothing written
        const char* chipId;
        const char* select;
    } cases[] = {
        {"another tag", "80045AA70D00", "5A", "0E5A"},
        {"no tag: the NUL that ends its answer reads as a blank", "8700", "  ", "0E"},
        {"the board unreachable", std::nullopt, "  ", "0E"},
        {"a transceiver error", "80045512AB01", "55", "0E55"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click(QStringLiteral("cmdEraseLogScript"));
        tc.scripted.clearCalls();
        // A known chip is read first, so that an ID kept by mistake would show up as 37 in the
        // cases that must end with blanks.
        tc.scripted.queue(F::SendReceive, 0, "80043712AB00");  // chip 37 first
        if (c.answer) {
            tc.scripted.queue(F::SendReceive, 0, *c.answer);
        } else {
            tc.scripted.queueUntouched(F::SendReceive, reader::kStatusUnreachable);
        }
        run("TQ73RN_SOLAXX_INITIATE\nTQ73RN_SOLAXX_INITIATE\nTQ73RN_SOLAXX_SELECT");
        // The stored ID and the log keep the two blanks, but the request drops them, so SELECT
        // then sends the bare command 0E.
        EXPECT_EQ(tc.scripted.requestsTo(F::SendReceive),
                  (std::vector<std::string>{"0600", "0600", c.select}));
        const QString id = QLatin1String(c.chipId);
        EXPECT_EQ(tc.values().SolaChipId, id);
        // Only the last two entries are compared, because the entry of the first INITIATE, with
        // chip 37, stands in front of them.
        EXPECT_TRUE(log().endsWith(
            callEntry("TQ73RN_SOLAXX_INITIATE",
                      QString::fromStdString(c.answer.value_or("")) + " (Chip_ID = " + id + ")") +
            callEntry("TQ73RN_SOLAXX_SELECT (Chip_ID = " + id + ")", "8700")))
            << log().toStdString();
    }
}

// The ID is kept in the shared values and not in the run, so a second run starts with the 37 read
// by the first. Opening the window again puts it back to 00.
TEST_F(InterpreterTest, TheChipIdLastsFromRunToRunUntilTheWindowLoadsAgain) {
    using F = ReaderFunction;
    tc.scripted.queue(F::SendReceive, 0, "80043712AB00");
    run("TQ73RN_SOLAXX_INITIATE");
    tc.scripted.clearCalls();
    run("TQ73RN_SOLAXX_SELECT");
    EXPECT_EQ(tc.scripted.requestsTo(F::SendReceive), (std::vector<std::string>{"0E37"}));

    w->close();
    open();
    EXPECT_EQ(tc.values().SolaChipId, "00");
    run("TQ73RN_SOLAXX_SELECT");
    EXPECT_EQ(tc.scripted.requestsTo(F::SendReceive), (std::vector<std::string>{"0E00"}));
}

TEST_F(InterpreterTest, ABlankLineIsLoggedInTheFirstPassOnlyAndAnEmptyFirstLineNever) {
    loop("2");
    run("\nTQ73RNDLL_ECHO\n\n\t\nREM\n");
    const QString rem = kStamp + "REM";
    // In the first pass the empty first line logs nothing, and the two blank lines between ECHO
    // and REM, one empty and one holding a tab, add a single line break. The second pass logs only
    // ECHO and REM.
    EXPECT_EQ(log(), kEcho + "\r\n" + rem + kEcho + rem);
    EXPECT_EQ(tc.scripted.countOf(ReaderFunction::Echo), 2);
}

// The run stops before its first pass, so the counter is not shown. The steps that close a
// finished count do not happen either: the box stays ticked and the count stays 3.
TEST_F(InterpreterTest, AnEmptyEditorRunsNothingAndChangesNothing) {
    loop("3");
    launch();
    EXPECT_TRUE(tc.scripted.calls().empty());
    EXPECT_TRUE(log().isEmpty());
    EXPECT_FALSE(counter()->isVisibleTo(w));
    EXPECT_TRUE(loopBox()->isChecked());
    EXPECT_EQ(countText(), "3");
}

// ---- Repetition ------------------------------------------------------------------------

TEST_F(InterpreterTest, ACountedLoopRunsItsPassesThenSwitchesItselfAndAutoLoopOff) {
    // The counter numbers the passes from 0, so three passes leave it at 2. A count of 0 repeats
    // without end, which is why text that is no number must not be taken for 0.
    const struct {
        const char* count;
        int passes;
        const char* counter;
    } cases[] = {
        {"3", 3, "2"},   {"1", 1, "0"},   {"01", 1, "0"},  // a number, not the text "1"
        {"007", 7, "6"}, {"abc", 1, "0"},  // no count: one pass, never an endless loop
        {"-1", 1, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        tc.scripted.clearCalls();
        // This and the loop setting are needed anew for each case, because the end of a counted
        // loop clears the flag, unticks the box and leaves 0 as the count.
        tc.values().AutoLoopEnabled = true;
        loop(QLatin1String(c.count));
        run("TQ73RNDLL_ECHO");
        EXPECT_EQ(tc.scripted.countOf(ReaderFunction::Echo), c.passes);
        EXPECT_EQ(counter()->text(), QLatin1String(c.counter));
        EXPECT_TRUE(counter()->isVisibleTo(w));
        EXPECT_EQ(countText(), "0");
        EXPECT_FALSE(shown("txtLOOPnumber") || shown("lblLOOPnumber"));
        EXPECT_FALSE(loopBox()->isChecked());
        EXPECT_FALSE(tc.values().ScriptLoopEnabled);
        EXPECT_FALSE(tc.values().AutoLoopEnabled);
    }
}

TEST_F(InterpreterTest, ACountOfZeroLoopsUntilTheBoxIsUnticked) {
    tc.values().AutoLoopEnabled = true;
    loop("0");
    // Each pass waits a second of virtual time; the user unticks during the third.
    tc.timing.after(2500, w, [this] { loopBox()->click(); });
    run("TQ73RNDLL_ECHO\nWAIT,100000");
    // The waits end at about 1000, 2000 and 3000 ms, so the click at 2500 falls into the third
    // pass. That pass still finishes: three ECHOs, and a counter of 2 because it starts at 0.
    EXPECT_EQ(tc.scripted.countOf(ReaderFunction::Echo), 3);
    EXPECT_EQ(counter()->text(), "2");
    EXPECT_EQ(countText(), "0");
    EXPECT_FALSE(tc.values().ScriptLoopEnabled);
    // Only a counted loop's end switches AUTO LOOP off.
    EXPECT_TRUE(tc.values().AutoLoopEnabled);
}

TEST_F(InterpreterTest, TickingTheBoxDuringARunRepeatsItAsCounted) {
    // 500 ms lies inside the one-second wait of the first pass. The box is looked at when a pass
    // ends, so the pass under way counts as the first of the two.
    tc.timing.after(500, w, [this] { loop("2"); });
    run("TQ73RNDLL_ECHO\nWAIT,100000");
    EXPECT_EQ(tc.scripted.countOf(ReaderFunction::Echo), 2);
    EXPECT_FALSE(loopBox()->isChecked());
    // The counter is shown only by a run that starts with the box ticked.
    EXPECT_FALSE(counter()->isVisibleTo(w));
}

TEST_F(InterpreterTest, AnErrorEndsACountedRunWithTheLoopLeftAsItStands) {
    loop("3");
    // A single digit is no hex pair, so SELECT is refused in the first pass. The counter is still
    // 0, and the box, the flag and the count keep their values because only a completed count
    // resets them.
    run("TQ73RNDLL_ECHO\nTQ73RNDLL_SELECT,0");
    EXPECT_EQ(tc.scripted.countOf(ReaderFunction::Echo), 1);
    EXPECT_TRUE(loopBox()->isChecked());
    EXPECT_TRUE(tc.values().ScriptLoopEnabled);
    EXPECT_EQ(countText(), "3");
    EXPECT_EQ(counter()->text(), "0");
    EXPECT_TRUE(enabled("cmdLaunchScript"));
}

TEST_F(InterpreterTest, DuringARunTheScriptIsLockedWhileTheLogAndLoopStayUsable) {
    // This block runs inside run(), during the wait. The locked state can be seen only there,
    // since the controls are released when the run ends.
    tc.timing.after(500, w, [this] {
        EXPECT_FALSE(enabled("cmdLaunchScript") || enabled("cmdScriptLoad") ||
                     enabled("cmdScriptSave"));
        EXPECT_TRUE(editor()->isReadOnly());
        EXPECT_TRUE(enabled("cmdEraseLogScript") && enabled("chkLoopOnScript"));
        // WAIT writes its entry before it pauses, so this click removes the ECHO and the WAIT
        // entry, and FIELDOFF alone is left at the end.
        click(QStringLiteral("cmdEraseLogScript"));
    });
    run("TQ73RNDLL_ECHO\nWAIT,100000\nTQ73RNDLL_FIELDOFF");
    // The run goes on writing into the emptied log.
    EXPECT_EQ(log(), callEntry("TQ73RNDLL_FIELDOFF", "0000"));
    EXPECT_FALSE(editor()->isReadOnly());
}

TEST_F(InterpreterTest, AWaitLastsItsCountOfPassesAsATimedPause) {
    // 9999999 passes: a pause of about a hundred seconds.
    run("WAIT,9999999");
    // A wait takes one pass more than its value, so 9999999 is timed as 10000000 passes. The
    // expected time comes from the same conversion the program offers, so the test holds if the
    // time per pass changes.
    EXPECT_EQ(tc.timing.totalPaused(), core::timedPauseMs(10000000));
    EXPECT_EQ(log(), kStamp + "WAIT, 9999999");
}
