#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <string>
#include <vector>

#include "core/command_controls.hpp"
#include "core/log_entry.hpp"
#include "reader/recording_reader.hpp"
#include "script_fixture.hpp"
#include "simboard/board_config.hpp"
#include "simboard/simulated_board.hpp"

using reader::ReaderFunction;
using scripttest::callEntry;
using scripttest::kAnticollisionEnd;
using scripttest::kAnticollisionStart;

namespace {

QString result(const QString& uid) {
    return "\r\n\r\n\t\t\t--> UID = " + uid + "\r\n\t\t\t--> TAG selected";
}

const QString kScript =
    "TQ73RNDLL_SELECT, 02000180\nTQ73RN_ISO14443-A_ANTICOLSELECT123\nTQ73RNDLL_ECHO";

// The board first, so that the window's context can be built on it.
struct Board {
    simboard::SimulatedBoard board;
    reader::RecordingReader recorder{board};
};

class AnticolSelectTest : public Board, public scripttest::ScriptFixture {
  protected:
    AnticolSelectTest() : ScriptFixture(&recorder) {}

    void antenna(const char* ini) {
        board.applyConfig(simboard::parseBoardIni(ini).config);
        recorder.clearJournal();
    }
    std::vector<std::string> exchanges() const {
        std::vector<std::string> out;
        for (const auto& e : recorder.callsTo(ReaderFunction::SendReceive))
            out.push_back(e.request);
        return out;
    }
    // The titled entries of the journal's exchanges, as the keyword must have logged them.
    QString entries(const std::vector<const char*>& titles, std::size_t from = 0) const {
        const auto sent = recorder.callsTo(ReaderFunction::SendReceive);
        EXPECT_GE(sent.size(), from + titles.size());
        QString out;
        for (std::size_t i = 0; i < titles.size() && from + i < sent.size(); ++i) {
            const auto& e = sent[from + i];
            out += core::log_entry::titled(
                tc.clock.now(), QLatin1String(titles[i]), QLatin1String(core::kLogSendRecv),
                QString::fromStdString(e.request), QString::fromStdString(e.answer));
        }
        return out;
    }
    const QString select = callEntry("TQ73RNDLL_SELECT, 02000180", "0000");
    const QString echo = callEntry("TQ73RNDLL_ECHO", "5500");
};

}  // namespace

TEST_F(AnticolSelectTest, SelectsTagsOfEveryUidSizeThroughTheirCascadeLevels) {
    const struct {
        const char* uid;
        std::vector<std::string> requests;
        std::vector<const char*> titles;
    } cases[] = {
        {"A1B2C3D4",
         {"2607", "932008", "9370A1B2C3D40428"},
         {"ISO14443-A REQA", "ISO14443-A ANTICOL 1", "ISO14443-A SELECT 1"}},
        {"04A1B2C3D4E5F6",
         {"2607", "932008", "93708804A1B29F28", "952008", "9570C3D4E5F60428"},
         {"ISO14443-A REQA", "ISO14443-A ANTICOL 1", "ISO14443-A SELECT 1", "ISO14443-A ANTICOL 2",
          "ISO14443-A SELECT 2"}},
        {"0102030405060708090A",
         {"2607", "932008", "9370880102038828", "952008", "9570880405068F28", "972008",
          "97700708090A0C28"},
         {"ISO14443-A REQA", "ISO14443-A ANTICOL 1", "ISO14443-A SELECT 1", "ISO14443-A ANTICOL 2",
          "ISO14443-A SELECT 2", "ISO14443-A ANTICOL 3", "ISO14443-A SELECT 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        antenna(("[tag.1]\nkind=iso14443a\nuid=" + std::string(c.uid) + "\n").c_str());
        click(QStringLiteral("cmdEraseLogScript"));
        run(kScript);
        EXPECT_EQ(exchanges(), c.requests);
        EXPECT_EQ(log(), select + kAnticollisionStart + entries(c.titles) +
                             result(QLatin1String(c.uid)) + kAnticollisionEnd + echo);
    }
}

TEST_F(AnticolSelectTest, NoTagGetsTwoRequestsAndTheEndLine) {
    antenna("[board]\nemptyAntenna=true\n");
    run(kScript);
    EXPECT_EQ(exchanges(), (std::vector<std::string>{"2607", "2607"}));
    EXPECT_EQ(log(), select + kAnticollisionStart +
                         entries({"ISO14443-A REQA", "ISO14443-A REQA"}) + kAnticollisionEnd +
                         echo);
}

TEST_F(AnticolSelectTest, ATagLeftSelectedAnswersTheSecondRequest) {
    antenna("[tag.1]\nkind=iso14443a\nuid=A1B2C3D4\n");
    run(kScript + "\nTQ73RN_ISO14443-A_ANTICOLSELECT123");
    const auto sent = recorder.callsTo(ReaderFunction::SendReceive);
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[3].request, "2607");
    EXPECT_EQ(sent[3].answer, "8700");  // the selected tag drops back to idle, silent
    EXPECT_TRUE(log().endsWith(entries({"ISO14443-A REQA", "ISO14443-A REQA",
                                        "ISO14443-A ANTICOL 1", "ISO14443-A SELECT 1"},
                                       3) +
                               result("A1B2C3D4") + kAnticollisionEnd));
}

TEST_F(AnticolSelectTest, AFailedSelectEndsTheKeywordAtItsEntryAndTheScriptGoesOn) {
    antenna("[tag.1]\nkind=iso14443a\nuid=A1B2C3D4\n");
    board.faults().onCall(ReaderFunction::SendReceive, 3, {reader::kStatusOk, "8700"});
    run(kScript);
    EXPECT_EQ(log(),
              select + kAnticollisionStart +
                  entries({"ISO14443-A REQA", "ISO14443-A ANTICOL 1", "ISO14443-A SELECT 1"}) +
                  echo);
}

// A frame too short to hold the level's four UID bytes and BCC names no tag: a SELECT
// built from it would carry a cut UID part.
TEST_F(AnticolSelectTest, AShortAnticollisionAnswerEndsTheKeywordWithoutASelect) {
    const struct {
        const char* uid;
        int anticolCall;  // the exchange whose answer is cut
        const char* cut;
        std::vector<std::string> requests;
        std::vector<const char*> titles;
    } cases[] = {
        {"A1B2C3D4",
         2,
         "8003A1B2C3",
         {"2607", "932008"},
         {"ISO14443-A REQA", "ISO14443-A ANTICOL 1"}},
        {"04A1B2C3D4E5F6",
         4,
         "8004C3D4E5F6",
         {"2607", "932008", "93708804A1B29F28", "952008"},
         {"ISO14443-A REQA", "ISO14443-A ANTICOL 1", "ISO14443-A SELECT 1",
          "ISO14443-A ANTICOL 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        antenna(("[tag.1]\nkind=iso14443a\nuid=" + std::string(c.uid) + "\n").c_str());
        board.faults().onCall(ReaderFunction::SendReceive, c.anticolCall,
                              {reader::kStatusOk, c.cut});
        click(QStringLiteral("cmdEraseLogScript"));
        run(kScript);
        EXPECT_EQ(exchanges(), c.requests);
        ASSERT_FALSE(recorder.callsTo(ReaderFunction::SendReceive).empty());
        EXPECT_EQ(recorder.callsTo(ReaderFunction::SendReceive).back().answer, c.cut);
        // The log ends at the cut answer: no UID, no end line; the script goes on.
        EXPECT_EQ(log(), select + kAnticollisionStart + entries(c.titles) + echo);
    }
}

TEST_F(AnticolSelectTest, AnUnreachableBoardThatWroteNothingIsNoAnswerAndEndsTheCascade) {
    antenna("[tag.1]\nkind=iso14443a\nuid=A1B2C3D4\n");
    board.faults().onCall(ReaderFunction::SendReceive, 2, {reader::kStatusUnreachable, {}});
    run(kScript);
    // One reconnect with the script's own ISO14443-A select; the ANTICOL is not repeated
    // and the REQA's answer is never read as its own.
    std::vector<std::pair<ReaderFunction, std::string>> after;
    const auto& journal = recorder.journal();
    for (std::size_t i = 3; i < journal.size(); ++i) {
        after.emplace_back(journal[i].function, journal[i].request);
    }
    EXPECT_EQ(after, (std::vector<std::pair<ReaderFunction, std::string>>{
                         {ReaderFunction::UsbConnect, ""},
                         {ReaderFunction::UsbHandleCheck, ""},
                         {ReaderFunction::Select, "02000180"},
                         {ReaderFunction::Echo, ""}}));
    EXPECT_EQ(log(), select + kAnticollisionStart + entries({"ISO14443-A REQA"}) +
                         core::log_entry::titled(tc.clock.now(), "ISO14443-A ANTICOL 1",
                                                 core::kLogSendRecv, "932008", "") +
                         echo);
}

// The keyword makes several exchanges, and the user may end the run during any of them:
// a close of the window or the program's quit is handled right after the exchange under
// way (an ANTICOL's after the SELECT it leads to) and nothing more reaches the board; LOOP ON
// SCRIPT unticked lets the pass go on whole and starts no other. Every exchange of the keyword is
// tried, on tags of every UID size, so that every cascade level is met.
TEST_F(AnticolSelectTest, ACloseAQuitOrAStopDuringAnyExchangeEndsTheRunAsTheWindowSays) {
    enum class End { Close, Quit, Stop };
    const auto reopen = [this](const std::string& ini) {
        tc.ctx->windows().close(core::WindowKind::Script);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open();
        antenna(ini.c_str());
    };
    int tried = 0;
    for (const char* uid : {"A1B2C3D4", "04A1B2C3D4E5F6", "0102030405060708090A"}) {
        const std::string ini = "[tag.1]\nkind=iso14443a\nuid=" + std::string(uid) + "\n";
        // One pass left alone.
        reopen(ini);
        run(kScript);
        const std::size_t pass = recorder.journal().size();
        const std::size_t exchanged = recorder.callsTo(ReaderFunction::SendReceive).size();
        ASSERT_GE(exchanged, 3u);
        for (std::size_t k = 1; k <= exchanged; ++k) {
            for (const End end : {End::Close, End::Quit, End::Stop}) {
                SCOPED_TRACE(std::string(uid) + ", exchange " + std::to_string(k) + ", " +
                             (end == End::Close  ? "window closed"
                              : end == End::Quit ? "program quitting"
                                                 : "loop unticked"));
                reopen(ini);
                loop(QStringLiteral("0"));
                QPointer<script::ScriptWindow> window(w);
                std::size_t calls = 0;
                std::size_t atExchange = 0;
                // An ANTICOL and the SELECT built from its answer go as one exchange.
                std::size_t together = 0;
                std::size_t handledAt = 0;
                std::size_t exchanges = 0;
                QObject requests;
                const auto ask = [&] {
                    handledAt = calls;
                    switch (end) {
                        case End::Close:
                            tc.ctx->windows().close(core::WindowKind::Script);
                            break;
                        case End::Quit:
                            core::setShutdownFlags(tc.values());
                            tc.ctx->setQuitting(true);
                            break;
                        case End::Stop:
                            if (window) window->findChild<QCheckBox*>("chkLoopOnScript")->click();
                            break;
                    }
                };
                watched.before = [&](ReaderFunction, std::string_view) { ++calls; };
                watched.watch = [&](ReaderFunction f, std::string_view request) {
                    countStep();
                    if (f != ReaderFunction::SendReceive || ++exchanges != k) return;
                    atExchange = calls;
                    together = request.substr(2, 2) == "20" ? 1 : 0;
                    QMetaObject::invokeMethod(&requests, ask, Qt::QueuedConnection);
                };
                run(kScript);
                watched.before = nullptr;
                watched.watch = [this](ReaderFunction, std::string_view) { countStep(); };
                tc.ctx->setQuitting(false);
                ASSERT_GT(atExchange, 0u);
                if (end == End::Stop) {
                    EXPECT_EQ(calls, pass) << "the run did not end with the pass under way";
                } else {
                    EXPECT_EQ(handledAt, atExchange + together)
                        << "the run made " << handledAt - atExchange
                        << " more calls before it let events run";
                    EXPECT_EQ(calls, handledAt) << "the run called the board after the end";
                }
                ++tried;
            }
        }
    }
    // The three exchanges of a single-size UID, five of a double, seven of a triple.
    EXPECT_EQ(tried, 3 * (3 + 5 + 7));
}
