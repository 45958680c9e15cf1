// When a window sends, the row that shows the exchange already shows the new request, and
// an empty answer, when the board is called: the answer of the exchange before never
// stands beside the new request, as it would for as long as a slow board takes to answer.
// The window is looked at from inside each board call, after an exchange of another button
// (or of the same one) has left its request and answer in the row. The same holds for the
// exchanges a run makes by itself before those the user asked for (the echo and the field
// off at the start of a detection run), and once such an exchange is over its row shows
// its own request and answer, not the request of the run before beside the new answer.
//
// Once a run is over, its row holds one exchange: the last one its log holds. A run lets
// events run between its exchanges, and sometimes between a call and the display of its
// answer; a button the run leaves on, clicked there, shows an exchange of its own in the
// same row, and the run's own display that follows must not pair its answer with that
// exchange's request.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "run_pause.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"

namespace {

using apptest::Click;
using apptest::SendingButton;
using apptest::WindowCase;

// A request as the board is given it: without blanks, in capitals.
QString packed(const QString& request) {
    QString p = request.toUpper();
    p.remove(QLatin1Char(' '));
    return p;
}

// The call that carried what row `row` shows once the click is over: the last one whose
// request holds the row's request. None when the row shows no request.
const Click::Call* rowCall(const Click& click, std::size_t row) {
    if (row >= click.rowsAfter.size()) return nullptr;
    const QString shown = packed(click.rowsAfter[row].request);
    if (shown.isEmpty()) return nullptr;
    for (auto it = click.calls.rbegin(); it != click.calls.rend(); ++it) {
        if (packed(QString::fromStdString(it->request)).contains(shown)) return &*it;
    }
    return nullptr;
}

// The button whose exchange is in row `row` when `s` is clicked: another button of the
// same view that fills the row with another request, else `s` itself.
const SendingButton& previousOf(const std::vector<SendingButton>& sending, const SendingButton& s,
                                std::size_t row) {
    const QString own = packed(s.normal.rowsAfter[row].request);
    for (const SendingButton& other : sending) {
        if (other.view.name != s.view.name || !rowCall(other.normal, row)) continue;
        if (packed(other.normal.rowsAfter[row].request) != own) return other;
    }
    return s;
}

// The fewest exchanges of a window of each kind (the fewest of its products) looked at
// with the answer before still in the row when the click came.
int leastRowsChecked(core::WindowKind kind) {
    using K = core::WindowKind;
    switch (kind) {
        case K::Iso15693:
            return 18;
        case K::Console:
            return 15;
        case K::AutoDetect:
            return 5;
        case K::Iso14443A:
        case K::Iso14443B:
            return 4;
        case K::TagDetection:
        case K::Iso18092:
            return 2;
        case K::BoardTools:
            return 1;
        default:
            return 0;  // the script, its help and the About box have no exchange row
    }
}

class ExchangeRowAtTheCall : public ::testing::TestWithParam<WindowCase> {
  protected:
    // No test here looks at what the windows draw.
    testsupport::ScreenUnpainted unpainted;
};

TEST_P(ExchangeRowAtTheCall, TheRowShowsTheNewRequestAndNoAnswerWhileTheBoardIsCalled) {
    apptest::Program p;
    const std::vector<SendingButton> sending = apptest::sendingButtons(p, GetParam());
    int checked = 0;
    for (const SendingButton& s : sending) {
        for (std::size_t r = 0; r < s.normal.rowsAfter.size(); ++r) {
            if (!rowCall(s.normal, r)) continue;
            const SendingButton& before = previousOf(sending, s, r);
            core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
            ASSERT_NE(w, nullptr);
            const std::vector<apptest::Row> rows = apptest::exchangeRows(w);
            SCOPED_TRACE(s.where() + ", row " + rows[r].name.toStdString() + ", after " +
                         before.name.toStdString());
            QAbstractButton* first = apptest::buttonOf(w, before);
            ASSERT_NE(first, nullptr);
            apptest::clickWatched(p, w, first);
            const apptest::RowTexts old{rows[r].request->text(), rows[r].answer->text()};
            QAbstractButton* b = apptest::buttonOf(w, s);
            ASSERT_NE(b, nullptr);
            // A write closes its page-write panel: its Write cannot be clicked again.
            if (!apptest::clickable(w, b)) {
                apptest::closeEveryWindow(p);
                continue;
            }
            const Click again = apptest::clickWatched(p, w, b);
            const Click::Call* call = rowCall(again, r);
            if (!call) {
                ADD_FAILURE() << "no call carried the request the row shows";
            } else {
                EXPECT_EQ(call->rows[r].request, again.rowsAfter[r].request)
                    << "the request before: " << old.request.toStdString();
                EXPECT_EQ(call->rows[r].answer, QString())
                    << "the answer before: " << old.answer.toStdString();
                if (!old.answer.isEmpty()) ++checked;
            }
            // Every other exchange of the click that the row shows while it lasts (each
            // block of a range, each slot of an anticollision) has no answer beside it.
            for (const Click::Call& c : again.calls) {
                const QString shown = packed(c.rows[r].request);
                if (&c == call || shown.isEmpty() ||
                    !packed(QString::fromStdString(c.request)).contains(shown))
                    continue;
                EXPECT_EQ(c.rows[r].answer, QString())
                    << "beside " << c.rows[r].request.toStdString() << " at the call " << c.request;
            }
            apptest::closeEveryWindow(p);
        }
    }
    EXPECT_GE(checked, leastRowsChecked(GetParam().kind));
}

// The exchanges a run makes by itself, before any the user asked for: the echo a
// detection run begins with (a call with no request: the row shows none) and the field
// switched off at the start of each pass (the select "0000").
std::optional<QString> ownExchangeRequest(const Click::Call& call) {
    if (call.function == reader::ReaderFunction::Echo) return QString();
    if (call.function == reader::ReaderFunction::Select && call.request == "0000")
        return QStringLiteral("0000");
    return std::nullopt;
}

// The fewest exchanges a window of each kind makes by itself in its runs, looked at with
// the answer of the run before still in the row when the click came.
int leastOwnExchangesChecked(core::WindowKind kind) {
    using K = core::WindowKind;
    switch (kind) {
        case K::AutoDetect:
            return 2;  // the echo and the field off of the run's one pass
        case K::TagDetection:
            return 2;  // the echo of the calibration and of the detection run
        default:
            return 0;
    }
}

TEST_P(ExchangeRowAtTheCall, AnExchangeARunMakesByItselfShowsItsRequestAndItsAnswerOnly) {
    apptest::Program p;
    int checked = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, GetParam())) {
        // A click that makes only such exchanges is the user's own (an Echo button).
        const auto own = [](const Click::Call& c) { return ownExchangeRequest(c).has_value(); };
        if (std::none_of(s.normal.calls.begin(), s.normal.calls.end(), own) ||
            std::all_of(s.normal.calls.begin(), s.normal.calls.end(), own))
            continue;
        SCOPED_TRACE(s.where());
        core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
        ASSERT_NE(w, nullptr);
        const std::vector<apptest::Row> rows = apptest::exchangeRows(w);
        QAbstractButton* b = apptest::buttonOf(w, s);
        ASSERT_NE(b, nullptr);
        apptest::clickWatched(p, w, b);
        const std::vector<apptest::RowTexts> old = apptest::rowTexts(rows);

        // The rows once the window has shown what a call answered: at the next pass of
        // events, when no other call came first.
        std::map<std::size_t, std::vector<apptest::RowTexts>> shownAfter;
        std::size_t calls = 0;
        p.watched.watch = [&](reader::ReaderFunction, std::string_view) {
            const std::size_t call = calls++;
            QTimer::singleShot(0, w, [&, call] {
                if (calls == call + 1) shownAfter[call] = apptest::rowTexts(rows);
            });
        };
        const Click again = apptest::clickWatched(p, w, b);
        QCoreApplication::processEvents();
        p.watched.watch = nullptr;

        for (std::size_t i = 0; i < again.calls.size(); ++i) {
            const Click::Call& c = again.calls[i];
            const std::optional<QString> request = ownExchangeRequest(c);
            if (!request) continue;
            SCOPED_TRACE(std::string(reader::exportedName(c.function)) + " " + c.request);
            const auto after = shownAfter.find(i);
            ASSERT_NE(after, shownAfter.end()) << "the run let no events run after the call";
            // The row the exchange was shown in: the one it changed.
            std::size_t r = 0;
            while (r < rows.size() && after->second[r].request == c.rows[r].request &&
                   after->second[r].answer == c.rows[r].answer)
                ++r;
            if (r == rows.size()) {
                ADD_FAILURE() << "no row shows the exchange";
                continue;
            }
            EXPECT_EQ(packed(c.rows[r].request), *request)
                << "at the call; the request before: " << old[r].request.toStdString();
            EXPECT_EQ(c.rows[r].answer, QString())
                << "at the call; the answer before: " << old[r].answer.toStdString();
            EXPECT_EQ(packed(after->second[r].request), *request) << "once the exchange is over";
            EXPECT_NE(after->second[r].answer, QString()) << "once the exchange is over";
            if (!old[r].answer.isEmpty()) ++checked;
        }
        apptest::closeEveryWindow(p);
    }
    EXPECT_GE(checked, leastOwnExchangesChecked(GetParam().kind));
}

// While a run lets events run, between its exchanges, no row shows an answer beside an
// empty request, but the answer of a call that has no request (an echo): an exchange that
// shows no request of its own though it has one (a set-up's select) empties its answer
// again before the run lets events run.
TEST_P(ExchangeRowAtTheCall, AtEveryPassNoRowShowsAnAnswerWithoutARequest) {
    apptest::Program p;
    int passes = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, GetParam())) {
        SCOPED_TRACE(s.where());
        core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
        ASSERT_NE(w, nullptr);
        const std::vector<apptest::Row> rows = apptest::exchangeRows(w);
        QAbstractButton* b = apptest::buttonOf(w, s);
        ASSERT_NE(b, nullptr);
        std::vector<std::string> alone;
        std::string lastRequest;
        p.watched.watch = [&](reader::ReaderFunction, std::string_view request) {
            lastRequest = request;
        };
        passes += apptest::eachPause(
            w, [&] { apptest::clickWatched(p, w, b); },
            [&](int pass) {
                for (const apptest::Row& r : rows) {
                    if (r.request->text().isEmpty() && !r.answer->text().isEmpty() &&
                        !lastRequest.empty()) {
                        alone.push_back("pass " + std::to_string(pass) + ": " +
                                        r.name.toStdString() + " shows " +
                                        r.answer->text().toStdString());
                    }
                }
            });
        p.watched.watch = nullptr;
        EXPECT_EQ(alone, std::vector<std::string>{});
        apptest::closeEveryWindow(p);
    }
    if (leastRowsChecked(GetParam().kind) > 0) {
        EXPECT_GT(passes, 0);
    }
}

// The tag exchange or raw command a window's log ends with (a call line ">>> name,
// request" naming SendRecv or KVCmd, and the answer line after it, "<<< answer", with the
// verdict some windows append to it). A protocol select and an echo have no request of
// their own in the row, or a box of their own.
struct LoggedExchange {
    QString request;
    QString answer;
};

std::optional<LoggedExchange> lastLogged(core::ToolWindow* w) {
    const QList<widgets::LogView*> logs = w->findChildren<widgets::LogView*>();
    if (logs.size() != 1) return std::nullopt;
    QString text = logs.front()->toPlainText();
    text.remove(QLatin1Char('\r'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QLatin1String call(">>> ");
    const QLatin1String answer("<<< ");
    for (qsizetype i = lines.size() - 1; i > 0; --i) {
        const qsizetype answerAt = lines[i].indexOf(answer);
        const qsizetype callAt = lines[i - 1].indexOf(call);
        if (answerAt < 0 || callAt < 0) continue;
        const QString called = lines[i - 1].mid(callAt + call.size());
        const qsizetype comma = called.indexOf(QLatin1String(", "));
        const QString name = called.left(comma).toUpper();
        if (!name.contains(QLatin1String("SENDRECV")) && !name.contains(QLatin1String("KVCMD")))
            continue;
        return LoggedExchange{called.mid(comma + 2), lines[i].mid(answerAt + answer.size())};
    }
    return std::nullopt;
}

// Whether a row shows `e`: its request, and its answer (the log line may go on with a
// verdict after two blanks).
bool rowShows(const apptest::RowTexts& row, const LoggedExchange& e) {
    return row.request == e.request &&
           (e.answer == row.answer || e.answer.startsWith(row.answer + QLatin1String("  ")));
}

// Ends the runs of `w` as the user does: each loop box unticked, Stop Loop.
void endLoops(core::ToolWindow* w) {
    for (const char* name : apptest::kLoopControls) {
        auto* box = w->findChild<QCheckBox*>(QLatin1String(name));
        if (box && apptest::clickable(w, box) && box->isChecked()) box->click();
    }
    auto* stop = w->findChild<QAbstractButton*>(QStringLiteral("cmdStopLoop"));
    if (stop && apptest::clickable(w, stop)) stop->click();
}

// What a run of a sending button made of the window's row, its loops on.
struct LoopRun {
    bool compared = false;  // the row was held against the log once the run was over
    int sendingClicks = 0;  // clicks in its pause that called the board
    int loggedClicks = 0;   // of those, the ones whose exchange the log was seen to take
    std::vector<std::string> problems;
};

// The text of the window's one log; none when it has no log or several.
std::optional<QString> logText(core::ToolWindow* w) {
    const QList<widgets::LogView*> logs = w->findChildren<widgets::LogView*>();
    if (logs.size() != 1) return std::nullopt;
    return logs.front()->toPlainText();
}

// A button clicked in a run's pause, as the user sees it: on, so it must act there. It
// calls the board, and its exchange, the last tag frame or raw command it sent, is what
// the log took during the click (any entry at all, when it sent neither).
void checkPress(const QString& button, int calls, const std::optional<QString>& logBefore,
                const std::optional<QString>& logAfter, const std::string& lastExchange,
                LoopRun& run) {
    const std::string name = button.toStdString();
    if (calls == 0) {
        run.problems.push_back(name + ", clicked in the pause, called nothing");
        return;
    }
    ++run.sendingClicks;
    if (!logBefore || !logAfter) return;
    const QString added =
        logAfter->startsWith(*logBefore) ? logAfter->mid(logBefore->size()) : QString();
    if (added.isEmpty()) {
        run.problems.push_back(name + ", clicked in the pause, logged nothing");
    } else if (!lastExchange.empty() &&
               !packed(added).contains(packed(QString::fromStdString(lastExchange)))) {
        run.problems.push_back(name + ", clicked in the pause, sent " + lastExchange +
                               " and logged " + added.toStdString());
    } else {
        ++run.loggedClicks;
    }
}

// The row of `w` against the last exchange of its log; a problem when it shows another.
void compareRowWithLog(core::ToolWindow* w, const apptest::Row& row, LoopRun& run) {
    const std::optional<LoggedExchange> last = lastLogged(w);
    if (!last) return;
    run.compared = true;
    const apptest::RowTexts shown{row.request->text(), row.answer->text()};
    if (rowShows(shown, *last)) return;
    run.problems.push_back("the log ends with " + last->request.toStdString() + " / " +
                           last->answer.toStdString() + ", the row shows " +
                           shown.request.toStdString() + " / " + shown.answer.toStdString());
}

// Clicks `s` on a fresh window with every loop on. At the first pass of events while the
// run is under way, each sending button on then is clicked, `s` first: each click must
// act there, once, and be logged. Only at the pass after the last of those clicks are the
// loops ended as the user ends them, so a click that started a loop of its own inside the
// run would go on until the bound stops it. Once the click of `s` is over, the window's
// row must show the exchange its log ends with. The console and the board tools show
// what most of their buttons answer in boxes of those buttons: no row of theirs follows
// every exchange.
LoopRun runLooping(apptest::Program& p, const SendingButton& s,
                   const std::vector<SendingButton>& sending) {
    LoopRun run;
    core::ToolWindow* w = apptest::freshWindow(p, s.window, s.view);
    QAbstractButton* b = w ? apptest::buttonOf(w, s) : nullptr;
    if (!b) {
        run.problems.push_back("no " + s.where());
        return run;
    }
    apptest::switchLoopsOn(w);
    const std::vector<apptest::Row> rows = apptest::exchangeRows(w);
    testsupport::LoopBound bound(w, apptest::kCallsPerClick, "calls");
    int calls = 0;
    std::string lastExchange;  // the request of the last tag frame or raw command sent
    p.watched.before = [&](reader::ReaderFunction f, std::string_view request) {
        ++calls;
        if (f == reader::ReaderFunction::SendReceive || f == reader::ReaderFunction::KvCmd)
            lastExchange = request;
        bound.pass();
    };
    bool paused = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (paused || w->runDepth() == 0) return;
        paused = true;
        watch.stop();
        std::vector<const SendingButton*> order{&s};
        for (const SendingButton& other : sending) order.push_back(&other);
        std::set<QAbstractButton*> clicked;
        for (const SendingButton* other : order) {
            QAbstractButton* o = apptest::buttonsOf(w).value(other->index);
            // A button of a view whose panel is raised stands elsewhere in the list.
            if (!o || o->objectName() != other->name || !apptest::clickable(w, o) ||
                !clicked.insert(o).second)
                continue;
            const int before = calls;
            const std::optional<QString> logBefore = logText(w);
            lastExchange.clear();
            o->click();
            if (w->isClosing()) return;
            checkPress(o->objectName(), calls - before, logBefore, logText(w), lastExchange, run);
        }
        // A timer does not fire inside its own handler: this one fires at the next pass,
        // wherever it comes.
        QTimer::singleShot(0, w, [w] { endLoops(w); });
    });
    watch.start();
    b->click();
    watch.stop();
    p.watched.before = nullptr;
    if (rows.size() == 1 && w->findChildren<widgets::LogView*>().size() == 1)
        compareRowWithLog(w, rows.front(), run);
    apptest::closeEveryWindow(p);
    return run;
}

// The fewest clicks in runs' pauses that called the board, of those held against their
// log, the fewest clicks seen logged, and the fewest runs held against their log, of a
// window of each kind (the fewest of its products).
struct Least {
    int sendingClicks;
    int loggedClicks;
    int compared;
};
Least leastLoopRuns(core::WindowKind kind) {
    using K = core::WindowKind;
    switch (kind) {
        case K::Iso15693:
            return {15, 15, 23};
        case K::Iso14443A:
            return {6, 6, 6};
        case K::Iso14443B:
            return {8, 8, 4};
        case K::Iso18092:
            return {2, 2, 2};
        case K::Console:
            return {0, 22, 0};  // no row that follows every exchange, one log
        case K::AutoDetect:
            return {0, 0, 5};  // a run, or a probe, switches the probe buttons off
        case K::TagDetection:
            return {0, 0, 2};  // as above
        default:
            return {0, 0, 0};  // no row that follows every exchange
    }
}

class ExchangeRowAfterARun : public ::testing::TestWithParam<WindowCase> {
  protected:
    // No test here looks at what the windows draw.
    testsupport::ScreenUnpainted unpainted;
};

TEST_P(ExchangeRowAfterARun, ClicksInTheFirstPauseOfALoopLeaveTheRowShowingTheLastExchangeLogged) {
    apptest::Program p;
    const std::vector<SendingButton> sending = apptest::sendingButtons(p, GetParam());
    int sendingClicks = 0;
    int loggedClicks = 0;
    int compared = 0;
    for (const SendingButton& s : sending) {
        const LoopRun run = runLooping(p, s, sending);
        EXPECT_EQ(run.problems, std::vector<std::string>{}) << s.where();
        sendingClicks += run.compared ? run.sendingClicks : 0;
        loggedClicks += run.loggedClicks;
        compared += run.compared ? 1 : 0;
    }
    const Least least = leastLoopRuns(GetParam().kind);
    EXPECT_GE(sendingClicks, least.sendingClicks);
    EXPECT_GE(loggedClicks, least.loggedClicks);
    EXPECT_GE(compared, least.compared);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ExchangeRowAfterARun,
                         ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(EveryWindow, ExchangeRowAtTheCall,
                         ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
