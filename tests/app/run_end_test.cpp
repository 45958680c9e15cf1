// A run of several exchanges with the board (a block range, a loop, a detection, a
// script) lets events run after each exchange, so that the user can end it there. A
// close of its window, the program's quit (the main window closing) or the window's own
// Stop, asked for while the run's first exchange is under way, arrives at that pass of
// events, and the run ends: no further call reaches the board. A run that made its next
// exchange before it let events run would answer the user only at its end, however long
// its range; one that let events run and went on would send for a window the user has
// closed, or to a board the program is letting go of. A close, a quit or a Stop asked
// during any of the first exchanges ends the run as well, at the pass after that
// exchange. A read that STOP ended leaves its view off and empty, whether it had blocks
// left to read or not (a TOPAZ read has one exchange).
//
// The runs are found by clicking each button that calls the board on a fresh window set
// up to make several exchanges: each loop on, the block range from the first block to
// the highest. A button that, left alone so, makes more than its first exchange starts a
// run of several exchanges; one that makes a single exchange and shows a STOP is stopped
// all the same.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QByteArray>
#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/command_controls.hpp"
#include "loop_bound.hpp"
#include "run_pause.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"

namespace {

using apptest::SendingButton;
using apptest::WindowCase;

enum class End { Close, Quit, Stop };

std::string nameOf(End end) {
    switch (end) {
        case End::Close:
            return "window closed";
        case End::Quit:
            return "program quitting";
        case End::Stop:
            return "stopped";
    }
    return {};
}

// Runs whose first exchange takes more than one call to the board, with no pass of
// events between the calls, and the calls that end it once a Stop has ended the run.
struct LongExchange {
    core::WindowKind kind;
    const char* button;
    const char* setUp;  // the write set-up of the button's view, when that decides
    int calls;
    int afterStop;
    const char* reason;
};
const LongExchange kLongExchanges[] = {
    {core::WindowKind::Iso15693, "cmdFastReadSingleBlock", nullptr, 2, 1,
     "the fast parameters are selected for the read that follows, the normal ones again at "
     "the end"},
    {core::WindowKind::Iso15693, "cmdFastReadMultipleBlock", nullptr, 2, 1, "as above"},
    {core::WindowKind::Iso15693, "cmdFastInitiate", nullptr, 3, 0,
     "the fast parameters, the command, and the normal parameters again"},
    {core::WindowKind::Iso15693, "cmdFastInventoryInitiated", nullptr, 3, 0, "as above"},
    {core::WindowKind::Iso14443A, "cmdWriteUser", "cmd_ISO14443A_Write_compatibility", 2, 0,
     "the command frame and the data frame of one COMPATIBILITY WRITE"},
    {core::WindowKind::Iso14443B, "cmdWriteUser", nullptr, 2, 0,
     "a write the tag does not answer is checked by a read of the same block"},
};

// The first exchange of the run of `s`.
LongExchange firstExchange(const SendingButton& s) {
    for (const LongExchange& row : kLongExchanges) {
        if (row.kind == s.window.kind && s.name == QLatin1String(row.button) &&
            (!row.setUp || s.view.name.endsWith(QLatin1String(row.setUp))))
            return row;
    }
    return {s.window.kind, nullptr, nullptr, 1, 0, "one call"};
}

// How a Stop ends a run. STOP ends a block read before its next exchange. The
// auto-detection's Stop Loop and the box of a loop end the loop after the pass under
// way, which goes on whole (its slots, its probes, its script lines): a loop tests its
// flag between passes only, and the tag detection's and the script's runs test no stop
// flag at all.
enum class StopEnds { BeforeNextExchange, AfterPass };

struct StopButton {
    const char* name;
    StopEnds ends;
};
const StopButton kStopButtons[] = {
    {"cmdStopCommand", StopEnds::BeforeNextExchange},
    {"cmdStopLoop", StopEnds::AfterPass},
};

// Stops the run of `w` as the user would with what the window shows: its STOP or Stop
// Loop, else each loop box that is ticked. How the run is then to end; nothing when
// the window shows no Stop.
std::optional<StopEnds> clickStop(core::ToolWindow* w) {
    for (const StopButton& stop : kStopButtons) {
        auto* b = w->findChild<QAbstractButton*>(QLatin1String(stop.name));
        if (b && apptest::clickable(w, b)) {
            b->click();
            return stop.ends;
        }
    }
    bool unticked = false;
    for (const char* name : apptest::kLoopControls) {
        auto* box = w->findChild<QCheckBox*>(QLatin1String(name));
        if (box && apptest::clickable(w, box) && box->isChecked()) {
            box->click();
            unticked = true;
        }
    }
    return unticked ? std::optional(StopEnds::AfterPass) : std::nullopt;
}

// The fewest runs of several exchanges of a window of each kind (the fewest of its
// products), and the fewest of them that the window's Stop ends.
struct Least {
    int runs;
    int stopped;
};
Least leastRuns(core::WindowKind kind) {
    using K = core::WindowKind;
    switch (kind) {
        case K::Iso15693:
            return {10, 7};
        case K::Iso14443B:
            return {2, 2};
        case K::Iso14443A:
            // The read, one exchange, stopped after it.
            return {0, 1};
        case K::TagDetection:
        case K::AutoDetect:
            return {2, 1};
        case K::Iso18092:
        case K::Script:
            return {1, 1};
        default:
            return {0, 0};
    }
}

// What became of a click whose run was asked to end during its first exchange.
struct Ending {
    std::optional<StopEnds> stop;  // a Stop: how it ends the run
    int calls = 0;                 // the click's calls to the board
    int handledAt = 0;             // the calls made when the request was handled
    // The window's read view once the click was over, when the window was left showing it:
    // whether it took input, and the lines it showed.
    std::optional<std::pair<bool, int>> readView;
};

// A read that STOP ended shows nothing of the blocks read before the stop, and its view
// is off, as after a read that failed: it is no read of the range asked for.
void expectStoppedReadView(const Ending& e) {
    if (e.stop != StopEnds::BeforeNextExchange || !e.readView) return;
    EXPECT_FALSE(e.readView->first) << "the read view took input after the stop";
    EXPECT_EQ(e.readView->second, 0) << "the read view showed lines after the stop";
}

class RunEnd : public ::testing::TestWithParam<WindowCase> {
  protected:
    void SetUp() override {
        main.resize(1280, 1024);
        main.show();
    }

    // A fresh window in the view of `s`, set up for several exchanges: the block range
    // from the first block to the highest, and each loop on when `loops`.
    core::ToolWindow* setUpWindow(const SendingButton& s, bool loops) {
        core::ToolWindow* w = apptest::freshWindow(p, s.window, s.view);
        if (!w) return nullptr;
        const QByteArray highest = QByteArray::number(p.tc.values().AddressMask, 16).toUpper();
        const apptest::Typed range[] = {{"txtUserAddress_0", "0"},
                                        {"txtUserAddress_1", highest.constData()}};
        apptest::typeEntries(w, range);
        if (loops) apptest::switchLoopsOn(w);
        return w;
    }

    // The program as it was before the click: not quitting, no stop asked, no window open.
    void afterClick() {
        p.watched.before = nullptr;
        p.watched.watch = nullptr;
        p.tc.ctx->setQuitting(false);
        p.tc.values().StopRequested = false;
        apptest::closeEveryWindow(p);
        main.show();
    }

    // The calls a click of `s` makes left alone, its loops on or off, counted up to
    // `enough`: there the test ends the run the way closing the program does.
    int callsLeftAlone(const SendingButton& s, bool loops, int enough) {
        core::ToolWindow* w = setUpWindow(s, loops);
        QAbstractButton* b = w ? apptest::buttonOf(w, s) : nullptr;
        if (!b) return 0;
        int calls = 0;
        testsupport::LoopBound bound(w, apptest::kCallsPerClick, "calls");
        p.watched.before = [&](reader::ReaderFunction, std::string_view) {
            bound.pass();
            if (++calls != enough) return;
            p.tc.ctx->windows().close(s.window.kind);
            core::setShutdownFlags(p.tc.values());
            p.tc.ctx->setQuitting(true);
        };
        b->click();
        afterClick();
        return calls;
    }

    // Clicks `s` on a window set up for several exchanges, each loop on, and asks for
    // `end` while the click's call number `call` (from 1) to the board is answered: the
    // request is queued then, as the user's is, and handled at the run's next pass of
    // events.
    Ending endDuringCall(const SendingButton& s, End end, int call = 1) {
        Ending e;
        core::ToolWindow* w = setUpWindow(s, true);
        QAbstractButton* b = w ? apptest::buttonOf(w, s) : nullptr;
        if (!b) return e;
        QPointer<core::ToolWindow> window(w);
        const auto ask = [&] {
            e.handledAt = e.calls;
            if (!window) return;
            switch (end) {
                case End::Close:
                    window->outerFrame()->close();
                    break;
                case End::Quit:
                    main.close();
                    break;
                case End::Stop:
                    e.stop = clickStop(window);
                    // A window with no Stop is closed instead, so that its run ends all
                    // the same; the click is not judged.
                    if (!e.stop) window->outerFrame()->close();
                    break;
            }
        };
        // Drops the request if the click never lets events run.
        QObject requests;
        testsupport::LoopBound bound(w, apptest::kCallsPerClick, "calls");
        p.watched.before = [&](reader::ReaderFunction, std::string_view) {
            ++e.calls;
            bound.pass();
        };
        p.watched.watch = [&](reader::ReaderFunction, std::string_view) {
            if (e.calls == call) QMetaObject::invokeMethod(&requests, ask, Qt::QueuedConnection);
        };
        b->click();
        // A run that let no events run ends before the request is handled.
        QCoreApplication::processEvents();
        if (window && !window->isClosing()) {
            auto* view = window->findChild<QListWidget*>(QStringLiteral("lstReadView"));
            if (view && view->isVisibleTo(window)) e.readView = {view->isEnabled(), view->count()};
        }
        afterClick();
        return e;
    }

    // No test here looks at what the windows draw.
    testsupport::ScreenUnpainted unpainted;
    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
};

TEST_P(RunEnd, ACloseAQuitOrAStopAskedDuringTheFirstExchangeEndsTheRunBeforeTheNext) {
    int runs = 0;
    int stopped = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, GetParam())) {
        const LongExchange first = firstExchange(s);
        // A run of one exchange that shows a STOP is stopped there all the same.
        const bool several = callsLeftAlone(s, true, first.calls + 1) > first.calls;
        runs += several ? 1 : 0;
        for (End end : {End::Close, End::Quit, End::Stop}) {
            if (!several && end != End::Stop) continue;
            SCOPED_TRACE(s.where() + ", " + nameOf(end) + " during the first exchange");
            const Ending e = endDuringCall(s, end);
            if (end == End::Stop && !e.stop) continue;
            EXPECT_LE(e.handledAt, first.calls)
                << "the run made " << e.handledAt << " calls before it let events run";
            if (e.stop != StopEnds::AfterPass) {
                stopped += e.stop.has_value();
                EXPECT_LE(e.calls - e.handledAt, e.stop ? first.afterStop : 0)
                    << "the run called the board after the request";
                expectStoppedReadView(e);
                continue;
            }
            if (!several) continue;
            const int pass = callsLeftAlone(s, false, apptest::kCallsPerClick);
            // A loop box of the window ends nothing of a run that does not repeat by it.
            if (callsLeftAlone(s, true, pass + 1) <= pass) continue;
            ++stopped;
            EXPECT_LE(e.calls, pass) << "the loop went on past the pass under way";
        }
    }
    const Least least = leastRuns(GetParam().kind);
    EXPECT_GE(runs, least.runs);
    EXPECT_GE(stopped, least.stopped);
}

// Runs whose later exchanges, past the first, take more calls than the first with no pass
// of events between them: the most calls of one of them.
struct LaterStretch {
    core::WindowKind kind;
    const char* button;
    int calls;
    const char* reason;
};
const LaterStretch kLaterStretches[] = {
    {core::WindowKind::AutoDetect, "cmd_Auto_Detection_Process", 5,
     "a probe's set-up (the select and its register writes) and the probe's first request"},
};

// Not only the first: a close, the program's quit or the window's Stop asked during any of
// the first exchanges of a run ends it as during the first, at the pass of events after
// that exchange. So a run lets events run after each exchange, sends nothing once its
// window is closed or the program quits, stops a read at each of its blocks, and a loop at
// each of its passes.
TEST_P(RunEnd, ACloseAQuitOrAStopAskedDuringAnyOfTheFirstExchangesEndsTheRunRightAfterIt) {
    constexpr int kCallsWalked = 8;
    int walked = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, GetParam())) {
        const LongExchange first = firstExchange(s);
        int stretch = first.calls;
        for (const LaterStretch& row : kLaterStretches) {
            if (row.kind == s.window.kind && s.name == QLatin1String(row.button))
                stretch = row.calls;
        }
        const int calls = callsLeftAlone(s, true, kCallsWalked + 1);
        // The calls of one pass, and whether the loops repeat it: found when first needed.
        std::optional<std::pair<int, bool>> pass;
        for (int call = first.calls + 1; call <= std::min(calls, kCallsWalked); ++call) {
            for (End end : {End::Close, End::Quit, End::Stop}) {
                SCOPED_TRACE(s.where() + ", " + nameOf(end) + " during call " +
                             std::to_string(call));
                const Ending e = endDuringCall(s, end, call);
                // The board may answer otherwise the second time (a tag set up by the first
                // run): a run that ended before that call is not judged.
                if (e.calls < call || (end == End::Stop && !e.stop)) continue;
                EXPECT_LE(e.handledAt, call + stretch - 1)
                    << "the run made " << e.handledAt << " calls before it let events run";
                if (e.stop == StopEnds::AfterPass) {
                    if (!pass) {
                        const int one = callsLeftAlone(s, false, apptest::kCallsPerClick);
                        pass = {one, callsLeftAlone(s, true, one + 1) > one};
                    }
                    // A loop box of the window ends nothing of a run that does not repeat
                    // by it.
                    if (!pass->second) continue;
                    // The rest of the pass under way, and no other: fewer calls than a
                    // whole run of one pass makes.
                    EXPECT_LT(e.calls - e.handledAt, pass->first)
                        << "the loop went on past the pass under way";
                } else {
                    EXPECT_LE(e.calls - e.handledAt, e.stop ? first.afterStop : 0)
                        << "the run called the board after the request";
                    expectStoppedReadView(e);
                }
                ++walked;
            }
        }
    }
    EXPECT_GE(walked, leastRuns(GetParam().kind).runs);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, RunEnd, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
