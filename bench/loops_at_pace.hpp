// The loops a user leaves running on the simulated board at a real board's pace, and how
// one is started and stopped as the user does it: what the loop benchmarks share,
// offscreen or on a real screen.
#pragma once

#include <time.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/windows.hpp"
#include "bench_support.hpp"
#include "core/app_context.hpp"
#include "core/clock.hpp"
#include "core/product_catalogue.hpp"
#include "core/timing.hpp"
#include "core/tool_window.hpp"
#include "reader/dispatching_reader.hpp"
#include "simboard/simulated_board.hpp"
#include "widgets/hex_entry_box.hpp"

namespace loops {

// What a loop's board is made of besides the program's defaults.
using BoardChange = std::function<void(simboard::BoardConfig&)>;

// The program's own board at its real pace, with every call that reaches it counted.
class CountedBoard : public reader::DispatchingReader {
  public:
    explicit CountedBoard(const BoardChange& change = {}) : board_(paced(change)) {}
    long long calls = 0;

  protected:
    reader::LibraryStatus dispatch(reader::ReaderFunction f, std::string_view request,
                                   reader::AnswerBuffer* answer) override {
        // The library answers these itself.
        if (f != reader::ReaderFunction::UsbHandleCheck && f != reader::ReaderFunction::GetDllRev)
            ++calls;
        reader::AnswerBuffer scratch;
        return board_.call(f, request, answer ? *answer : scratch);
    }

  private:
    static simboard::BoardConfig paced(const BoardChange& change) {
        simboard::BoardConfig config;
        config.pace = simboard::Pace::Real;
        if (change) change(config);
        return config;
    }
    simboard::SimulatedBoard board_;
};

template <class T>
T* child(core::ToolWindow& w, const char* name) {
    return w.findChild<T*>(QLatin1String(name));
}

struct LoopCase {
    const char* name = nullptr;
    core::WindowKind kind = core::WindowKind::Script;
    const char* product = nullptr;  // the product whose menu entry opens the window, or none
    const char* startButton = nullptr;
    // The box the user unticks to end the loop; none: the stop button ends it; neither:
    // the run ends by itself.
    const char* loopBox = nullptr;
    const char* stopButton = nullptr;
    std::function<void(core::ToolWindow&)> prepare = {};
    BoardChange board = {};
};

// Ticks a box, or chooses an option, as a click does; false when there is none.
inline bool tick(core::ToolWindow& w, const char* name) {
    auto* button = child<QAbstractButton>(w, name);
    if (!button) return false;
    if (!button->isChecked()) button->click();
    return button->isChecked();
}

// Auto Detect over the five protocols, looping as the option `mode` says.
inline std::function<void(core::ToolWindow&)> autoDetectLooping(const char* mode) {
    return [mode](core::ToolWindow& w) {
        for (const char* box : {"chkTagDetSelectProtocols_0", "chkTagDetSelectProtocols_1",
                                "chkTagDetSelectProtocols_2", "chkTagDetSelectProtocols_3",
                                "chkTagDetSelectProtocols_4"}) {
            tick(w, box);
        }
        tick(w, mode);
    };
}

inline const std::vector<LoopCase>& loopCases() {
    static const std::vector<LoopCase> cases{
        {.name = "script_echo_kvcmd",
         .kind = core::WindowKind::Script,
         .startButton = "cmdLaunchScript",
         .loopBox = "chkLoopOnScript",
         .prepare =
             [](core::ToolWindow& w) {
                 child<QPlainTextEdit>(w, "rtfScriptLoadFileEdit")
                     ->setPlainText(QStringLiteral("TQ73RNDLL_ECHO\nTQ73RNDLL_KVCMD, 010100\n"));
             }},
        {.name = "iso15693_inventory",
         .kind = core::WindowKind::Iso15693,
         .product = "VEL-C",
         .startButton = "cmdInventory",
         .loopBox = "chkLoop"},
        {.name = "iso15693_auto_loop_reset_to_ready",
         .kind = core::WindowKind::Iso15693,
         .product = "VEL-C",
         .startButton = "cmdResetToReady",
         .loopBox = "chkUserLoop",
         .prepare =
             [](core::ToolWindow& w) {
                 auto* count = child<widgets::HexEntryBox>(w, "txtLOOPnumber");
                 count->setText(QStringLiteral("0"));
                 count->commit();
             }},
        {.name = "iso18092_reqc",
         .kind = core::WindowKind::Iso18092,
         .startButton = "cmd_ISO18092_ReqC",
         .loopBox = "chkReqCLoop"},
        // Nothing on the detector wakes the reader, so each pass goes on to the next.
        {.name = "tag_detection_until_tag_without_tag",
         .kind = core::WindowKind::TagDetection,
         .startButton = "cmd_TagDetection_Detection",
         .loopBox = "chkLoop_While_detection",
         .board = [](simboard::BoardConfig& c) { c.detector.tagPresent = false; }},
        {.name = "auto_detect_endless",
         .kind = core::WindowKind::AutoDetect,
         .startButton = "cmd_Auto_Detection_Process",
         .stopButton = "cmdStopLoop",
         .prepare = autoDetectLooping("optLoopAutoDetectionTool_1")},
        // The first protocol that finds a tag is then the only one probed.
        {.name = "auto_detect_locked_on_one_tag",
         .kind = core::WindowKind::AutoDetect,
         .startButton = "cmd_Auto_Detection_Process",
         .stopButton = "cmdStopLoop",
         .prepare = autoDetectLooping("optLoopAutoDetectionTool_3")},
    };
    return cases;
}

// The program around one loop: its board, the program's own clock and timing, dialogs
// that answer at once, every window registered, and the revisions and names the start-up
// detection would have found. The products file stands beside the benchmark, as beside
// the program.
struct LoopProgram {
    explicit LoopProgram(const LoopCase& loop)
        : board(loop.board), ctx(board, ui, clock, timing, QCoreApplication::applicationDirPath()) {
        core::ProgramValues& v = ctx.values;
        v.DllRevisionNumber = 51;
        v.McuRevisionText = QStringLiteral("1.4.1");
        v.ReaderIdnText = QStringLiteral("0011TQ73RN-SIM-2A");
        v.DemodGainValue = QStringLiteral("D1");
        app::registerAllWindows(ctx.windows());
    }

    CountedBoard board;
    benchsupport::QuietUi ui;
    core::SystemClock clock;
    core::RealTiming timing;
    core::AppContext ctx;
};

// Lets events run for `ms` at the program's timing.
inline void settle(int ms) {
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

// Opens the loop's window as its menu entry does and sets it up; nullptr when it does not
// open.
inline core::ToolWindow* openLoopWindow(core::AppContext& ctx, const LoopCase& loop) {
    if (loop.product) {
        core::SelectProduct(ctx, QString::fromLatin1(loop.product));
    } else {
        ctx.windows().show(loop.kind);
    }
    core::ToolWindow* w = ctx.windows().find(loop.kind);
    if (!w) return nullptr;
    // What the window's load leaves for later, at the program's timing, is done first.
    settle(benchsupport::smokeRun() ? 100 : 500);
    if (loop.prepare) loop.prepare(*w);
    return w;
}

// The processor time the whole process has taken, every thread of it.
inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct LoopRun {
    double seconds = 0;
    double cpuSeconds = 0;
    long long calls = 0;
};

// Starts the loop and, `runMs` later, ends it as the user does (a run that ends by itself
// is left to end). The reason when the loop did not run as it should.
inline std::optional<std::string> runLoop(core::ToolWindow& w, CountedBoard& board,
                                          const LoopCase& loop, int runMs, LoopRun& run) {
    auto* box = loop.loopBox ? child<QCheckBox>(w, loop.loopBox) : nullptr;
    auto* stop = loop.stopButton ? child<QAbstractButton>(w, loop.stopButton) : nullptr;
    auto* start = child<QAbstractButton>(w, loop.startButton);
    if (!start || (loop.loopBox && !box) || (loop.stopButton && !stop))
        return "no start button, loop box or stop button";
    const bool endsByItself = !box && !stop;
    if (box && !box->isChecked()) box->click();
    bool ended = false;
    QTimer ender;
    ender.setSingleShot(true);
    ender.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ender, &QTimer::timeout, &w, [box, stop, &ended] {
        ended = true;
        if (box && box->isChecked()) box->click();
        if (stop && stop->isVisible()) stop->click();
    });
    if (!endsByItself) ender.start(runMs);
    board.calls = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    const double cpuBefore = processCpuSeconds();
    start->click();
    run.cpuSeconds = processCpuSeconds() - cpuBefore;
    run.seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    run.calls = board.calls;
    if (!endsByItself && !ended) return "the loop ended before it was stopped";
    if (run.calls == 0) return "the loop made no call";
    return std::nullopt;
}

}  // namespace loops
