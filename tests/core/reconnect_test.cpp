/*
 * Runs the board reconnect, the repeat rule around a single call, the echo handshake and a
 * window's load set-up against a scripted reader, then compares the calls it received, the status
 * bar phrase and the log. Statuses are queued before the call under test and used up in order; a
 * call with nothing queued gets the default answer. Status 5 from a call sets off a reconnect
 * where the caller's rule allows it, while status 1 does not. The handshake tests add a host
 * window with a log to the same context.
 */
#include "core/reconnect.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/echo_handshake.hpp"
#include "core/log_entry.hpp"
#include "core/run_guard.hpp"
#include "host_window.hpp"
#include "test_context.hpp"
#include "widgets/log_pane.hpp"
#include "widgets/log_view.hpp"

namespace {

using core::BoardSetup;
using core::OnUnreachable;
using reader::AnswerBuffer;
using reader::ReaderFunction;
using Calls = std::vector<std::pair<ReaderFunction, std::string>>;

const QString kConnected = QString::fromLatin1(core::kBoardConnectedPhrase);
const QString kNotConnected = QString::fromLatin1(core::kBoardNotConnectedPhrase);

// Keeps function and request together in the order received, so that one comparison catches a
// wrong request, a missing or extra call and a wrong order.
Calls callsOf(const testsupport::ScriptedReader& r) {
    Calls out;
    for (const auto& c : r.calls()) out.emplace_back(c.function, c.request);
    return out;
}

class ReconnectTest : public ::testing::Test {
  protected:
    void SetUp() override { t.scripted.setHealthyDefaults(); }
    core::StatusBarService& bar() { return t.ctx->statusBar(); }

    testsupport::TestContext t;
};

TEST_F(ReconnectTest, EachSetupSendsItsSelectThenItsRegisterWrites) {
    t.values().DemodGainValue = "3F";
    struct Case {
        BoardSetup setup;
        Calls after;  // the calls after the USB connect and the handle check
    };
    // The gain set above ends the second write of Iso14443A and Topaz: 0109046801 01 3F. Iso14443B
    // and Felica write to the same place but keep their own 30 and 50, whatever gain is in force.
    const Case cases[] = {
        {BoardSetup::None, {}},
        {BoardSetup::Iso15693, {{ReaderFunction::Select, "010D"}}},
        {BoardSetup::Iso15693Fast, {{ReaderFunction::Select, "011D"}}},
        {BoardSetup::Iso14443A,
         {{ReaderFunction::Select, "02000180"},
          {ReaderFunction::KvCmd, "0109043A005804"},
          {ReaderFunction::KvCmd, "0109046801013F"},
          {ReaderFunction::KvCmd, "0109110B00241204880F1F3F3F01000505005500"}}},
        {BoardSetup::Topaz,
         {{ReaderFunction::Select, "02000300"},
          {ReaderFunction::KvCmd, "0109043A005804"},
          {ReaderFunction::KvCmd, "0109046801013F"},
          {ReaderFunction::KvCmd, "0109110B00241204880F1F3F3F01000505005500"}}},
        {BoardSetup::Iso14443B,
         {{ReaderFunction::Select, "03010180"}, {ReaderFunction::KvCmd, "01090468010130"}}},
        {BoardSetup::Felica,
         {{ReaderFunction::Select, "0451"},
          {ReaderFunction::KvCmd, "01090468010150"},
          {ReaderFunction::KvCmd, "0109040A0102A1"}}},
        // The script window selects only; its ISO14443-A select is a whole one.
        {BoardSetup::ScriptIso14443A, {{ReaderFunction::Select, "02000180"}}},
        {BoardSetup::ScriptIso14443B, {{ReaderFunction::Select, "0301"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setup));
        t.scripted.clearCalls();
        // Put back for each case, so that the connected phrase found at the end was written by
        // this reconnect and is not left from the case before.
        bar().setPanelText(1, kNotConnected);
        EXPECT_EQ(core::reconnectBoard(*t.ctx, c.setup), reader::kStatusOk);
        // These two calls open every reconnect, even with BoardSetup::None, which sends nothing
        // after them.
        Calls expected{{ReaderFunction::UsbConnect, ""}, {ReaderFunction::UsbHandleCheck, ""}};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(callsOf(t.scripted), expected);
        EXPECT_EQ(bar().panelText(1), kConnected);
    }
}

TEST_F(ReconnectTest, TheGainChosenLastIsUsedByTheNextSetup) {
    t.values().DemodGainValue = "D1";
    core::DEMO_TQ73RN_A_reconnect_iso14443A(*t.ctx);
    t.values().DemodGainValue = "25";
    core::DEMO_TQ73RN_A_reconnect_iso14443A(*t.ctx);
    const auto writes = t.scripted.requestsTo(ReaderFunction::KvCmd);
    // Three writes for each reconnect, with the gain in the second of each three: indexes 1 and 1
    // + 3 = 4.
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[1],
              "0109046801"
              "01D1");
    EXPECT_EQ(writes[4],
              "0109046801"
              "0125");
}

// One phrase replaces the other where it stands, so "Ready" before it is kept, and the same phrase
// is not added twice. An empty panel gets the phrase; a panel with only other text is left as it
// is.
TEST_F(ReconnectTest, ConnectionPhraseFollowsTheOutcome) {
    struct Case {
        const char* name;
        const QString before;
        reader::LibraryStatus handleCheck;
        const QString after;
    };
    const Case cases[] = {
        {"lost", kConnected, 1, kNotConnected},
        {"lost again: one phrase", kNotConnected, 1, kNotConnected},
        {"back", kNotConnected, 0, kConnected},
        {"other text kept", "Ready" + kNotConnected, 0, "Ready" + kConnected},
        // After a failed start-up detection the panel holds neither phrase.
        {"empty panel, board found", "", 0, kConnected},
        {"empty panel, board missing", "", 5, kNotConnected},
        // Text that holds neither phrase gets none written after it.
        {"other text, board found", "Lab 3", 0, "Lab 3"},
        {"other text, board missing", "Lab 3", 5, "Lab 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.scripted.clearCalls();
        t.scripted.queue(ReaderFunction::UsbHandleCheck, c.handleCheck);
        bar().setPanelText(1, c.before);
        const auto status = core::DEMO_TQ73RN_A_reconnect_iso14443B(*t.ctx);
        // Whatever code the handle check fails with, 1 or 5 here, the reconnect reports the one
        // status kStatusUnreachable.
        EXPECT_EQ(status, c.handleCheck == 0 ? reader::kStatusOk : reader::kStatusUnreachable);
        EXPECT_EQ(bar().panelText(1), c.after);
        // Nothing reaches the transceiver when the board is missing.
        EXPECT_EQ(t.scripted.countOf(ReaderFunction::Select), c.handleCheck == 0 ? 1 : 0);
    }
}

TEST_F(ReconnectTest, CallersRuleByCaller) {
    struct Case {
        const char* name;
        OnUnreachable rule;
        std::vector<reader::LibraryStatus> statuses;  // of the successive calls
        int calls;
        int reconnects;
        reader::LibraryStatus result;
    };
    // As an example, the first row: the call gives 5, the board is reconnected, the repeat gives
    // 0, and 0 is the result after 2 calls and 1 reconnect. In the second row the repeat gives 5
    // again and that 5 is returned, so a dead board cannot keep the caller in a loop.
    const Case cases[] = {
        {"the rule: reconnect, one repeat", OnUnreachable::ReconnectAndRepeat, {5, 0}, 2, 1, 0},
        {"a second 5 is not retried", OnUnreachable::ReconnectAndRepeat, {5, 5}, 2, 1, 5},
        {"other failures are not retried", OnUnreachable::ReconnectAndRepeat, {1}, 1, 0, 1},
        {"script keyword: reconnect only", OnUnreachable::ReconnectOnly, {5}, 1, 1, 5},
        {"start-up and board tools: never", OnUnreachable::Nothing, {5}, 1, 0, 5},
        {"healthy board", OnUnreachable::ReconnectAndRepeat, {0}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.scripted.clearCalls();
        for (auto s : c.statuses) t.scripted.queue(ReaderFunction::SendReceive, s, "8000");
        AnswerBuffer answer;
        const auto status = core::callWithReconnect(*t.ctx, BoardSetup::Iso15693, c.rule,
                                                    ReaderFunction::SendReceive, "0220", answer);
        EXPECT_EQ(status, c.result);
        EXPECT_EQ(t.scripted.requestsTo(ReaderFunction::SendReceive),
                  std::vector<std::string>(c.calls, "0220"));
        // A reconnect makes one handle check and, for Iso15693, one select of 010D, so both counts
        // tell how many reconnects ran. With none, the expected list of selects is empty.
        EXPECT_EQ(t.scripted.countOf(ReaderFunction::UsbHandleCheck), c.reconnects);
        EXPECT_EQ(t.scripted.requestsTo(ReaderFunction::Select),
                  std::vector<std::string>(c.reconnects, "010D"));
    }
}

TEST_F(ReconnectTest, TheRepeatStartsFromTheCallersPrefillNotTheFailedCallsAnswer) {
    t.scripted.queue(ReaderFunction::KvCmd, 5, "stale answer");
    // The second answer leaves the buffer as it finds it, which shows what the repeat was given.
    // BoardSetup::None matters here: a set-up with register writes would send KvCmd calls of its
    // own during the reconnect and use up this queued answer before the repeat.
    t.scripted.queueUntouched(ReaderFunction::KvCmd, 3);
    AnswerBuffer answer = AnswerBuffer::blanks();
    core::callWithReconnect(*t.ctx, BoardSetup::None, OnUnreachable::ReconnectAndRepeat,
                            ReaderFunction::KvCmd, "0100", answer);
    EXPECT_FALSE(answer.hasNul());
    // All 256 blanks must be back; a buffer not restored before the repeat would still hold "stale
    // answer".
    EXPECT_EQ(answer.text(), std::string(256, ' '));
}

// The window is built on the context held by the base class, so it is made after that context and
// destroyed before it.
class HandshakeTest : public ReconnectTest {
  protected:
    void SetUp() override {
        // The base goes first, so that the healthy answers are in place by the time the window
        // loads.
        ReconnectTest::SetUp();
        window.load();
    }
    // Each call opens a run of its own on the window and ends it on return. The result is true
    // only when the window was closed meanwhile, and the caller must then stop; a dead board still
    // gives false.
    bool handshake(core::EchoCaller caller) {
        core::RunScope run(window);
        return core::EchoHandshake(run, caller, BoardSetup::Iso15693, window.log,
                                   [&](const QString& a) { shown.push_back(a); });
    }
    // The expected entry takes its time from the test clock, so it matches only while that clock
    // has not moved since the handshake wrote its own.
    QString echoEntry(const QString& answer) const {
        return core::log_entry::untitledWithoutRequest(t.clock.now(), core::kLogEcho, answer);
    }

    testsupport::HostWindow window{*t.ctx};
    std::vector<QString> shown;
};

TEST_F(HandshakeTest, AGoodEchoIsOneStep) {
    EXPECT_FALSE(handshake(core::EchoCaller::Load));
    EXPECT_EQ(t.scripted.countOf(ReaderFunction::Echo), 1);
    EXPECT_EQ(shown, std::vector<QString>{"5500"});
    EXPECT_EQ(window.log.text(), echoEntry("5500"));
}

// The call itself succeeds with status 0; it is the answer, other than 5500, that asks for the
// second echo. The second answer is just as wrong, yet no third echo follows, and both are logged.
TEST_F(HandshakeTest, AnyOtherAnswerGetsASecondEcho) {
    t.scripted.queue(ReaderFunction::Echo, 0, "8700");
    t.scripted.queue(ReaderFunction::Echo, 0, "8700");
    EXPECT_FALSE(handshake(core::EchoCaller::Run));
    EXPECT_EQ(t.scripted.countOf(ReaderFunction::Echo), 2);
    EXPECT_EQ(window.log.text(), echoEntry("8700") + echoEntry("8700"));
}

// The handshake takes two steps on a dead board, each with one reconnect. A load repeats the echo
// after the reconnect, even a failed one, which makes 2 * 2 = 4 echoes; a run only reconnects,
// which makes 2.
TEST_F(HandshakeTest, ADeadBoardCostsALoadFourEchoesAndARunTwo) {
    t.scripted.setDefault(ReaderFunction::Echo, 5);
    t.scripted.setDefault(ReaderFunction::UsbHandleCheck, 1);
    EXPECT_FALSE(handshake(core::EchoCaller::Load));
    EXPECT_EQ(t.scripted.countOf(ReaderFunction::Echo), 4);
    EXPECT_EQ(t.scripted.countOf(ReaderFunction::UsbHandleCheck), 2);
    // Four echoes but two entries: a step logs its final answer, not the attempt before the
    // repeat.
    EXPECT_EQ(window.log.text(), echoEntry("") + echoEntry(""));

    // Forgets the calls counted so far but not the defaults, so the board is still dead for the
    // run.
    t.scripted.clearCalls();
    EXPECT_FALSE(handshake(core::EchoCaller::Run));
    EXPECT_EQ(t.scripted.countOf(ReaderFunction::Echo), 2);
    EXPECT_EQ(t.scripted.countOf(ReaderFunction::UsbHandleCheck), 2);
}

TEST_F(HandshakeTest, AWindowClosedDuringTheHandshakesPassEndsIt) {
    // A failed echo would normally lead to a second one, so a count of 1 at the end shows that the
    // close stopped it.
    t.scripted.queue(ReaderFunction::Echo, 1, "");
    t.ctx->windows().registerFactory(core::WindowKind::Iso15693, [](core::AppContext& c) {
        return new testsupport::HostWindow(c);
    });
    auto* w =
        static_cast<testsupport::HostWindow*>(t.ctx->windows().show(core::WindowKind::Iso15693));
    ASSERT_NE(w, nullptr);
    // Queued, so that the window closes when the handshake lets events through and not before it
    // has begun.
    QMetaObject::invokeMethod(
        w, [w] { w->close(); }, Qt::QueuedConnection);
    {
        core::RunScope run(*w);
        EXPECT_TRUE(
            core::EchoHandshake(run, core::EchoCaller::Load, BoardSetup::Iso15693, w->log, {}));
    }
    // The failed echo was not followed by a second one into the closed window.
    EXPECT_EQ(t.scripted.countOf(ReaderFunction::Echo), 1);
    // No event loop runs here to carry out a deferred delete, so it is delivered by hand. It must
    // come after the block above, whose run and log belong to the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(HandshakeTest, LoadSetupLogsTheSelectAndEachRegisterWrite) {
    t.values().DemodGainValue = "D1";
    const QDateTime now = t.clock.now();
    std::vector<QString> cleared;
    core::sendLoadSetup(
        *t.ctx, BoardSetup::Iso14443B, window.log, [&](const QString& s) { cleared.push_back(s); },
        [&](const QString& a) { shown.push_back(a); });
    using core::log_entry::titled;
    // The log sets the first two digits of a write apart, "01 090468010130", while the reader is
    // sent them without the space. The gain D1 does not appear, as Iso14443B has its fixed 30.
    EXPECT_EQ(window.log.text(), titled(now, "TQ73RN CONFIGURATION : ISO14443-B protocol",
                                        core::kLogSelect, "03010180", "0000") +
                                     titled(now, "TQ73RN CONFIGURATION : INCREASE DEMOD GAIN",
                                            core::kLogKvCmd, "01 090468010130", "0000"));
    // Two calls go out, but each callback runs once for the whole set-up.
    EXPECT_EQ(cleared, std::vector<QString>{""});
    EXPECT_EQ(shown, std::vector<QString>{"0000"});
}

// A window's load configures the analog register with the gain the board tools set last,
// as a reconnect does.
TEST_F(HandshakeTest, LoadSetupWritesTheGainInForce) {
    t.values().DemodGainValue = "3F";
    for (BoardSetup setup : {BoardSetup::Iso14443A, BoardSetup::Topaz}) {
        t.scripted.clearCalls();
        // Both callbacks may be left empty; the calls are sent all the same.
        core::sendLoadSetup(*t.ctx, setup, window.log, {}, {});
        EXPECT_EQ(t.scripted.requestsTo(ReaderFunction::KvCmd),
                  (std::vector<std::string>{"0109043A005804", "0109046801013F",
                                            "0109110B00241204880F1F3F3F01000505005500"}));
    }
}

TEST_F(HandshakeTest, LoadSetupRepeatsOnlyTheSelectAfterAReconnect) {
    t.scripted.queue(ReaderFunction::Select, 5);
    t.scripted.setDefault(ReaderFunction::KvCmd, 5);
    core::sendLoadSetup(*t.ctx, BoardSetup::Topaz, window.log, {}, {});
    // The select, the reconnect's own set-up, the select again, then the three writes
    // once each although they too find the board unreachable.
    EXPECT_EQ(t.scripted.requestsTo(ReaderFunction::Select),
              (std::vector<std::string>{"02000300", "02000300", "02000300"}));
    // Three writes from the reconnect's set-up and three from the load itself. Were the load's
    // writes repeated on status 5, there would be more of them, and more than the one handle check
    // below.
    EXPECT_EQ(t.scripted.countOf(ReaderFunction::KvCmd), 6);
    EXPECT_EQ(t.scripted.countOf(ReaderFunction::UsbHandleCheck), 1);
    // A write that fails is still logged, with its title and its request.
    EXPECT_TRUE(window.log.text().contains("ISO14443-A TOPAZ : INCREASE DEC TOLERANCE"));
    EXPECT_TRUE(window.log.text().contains(">>> TQ73RNDLL_KVCmd, 01 09043A005804"));
}

}  // namespace
