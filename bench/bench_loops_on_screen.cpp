// The loops of loops_at_pace.hpp, and the Read Single Block run over a whole 64-kbit
// ISO15693 tag, on a real X server under a window manager: each in the main window as the
// user has it, first shown, then with the main window minimised. Drawing is what the two
// differ by, and the offscreen platform, which draws into memory, never shows its cost.
// Reported for each: the board calls a second and the processor time of the whole process
// a call, shown and minimised, and how much of the minimised pace and processor time the
// shown run keeps.
//
// The display: TQ_BENCH_DISPLAY names one that has a window manager (":11"); without it
// the benchmark starts an Xvfb of its own (TQ_BENCH_SCREEN, "1600x1000" unless set) with
// openbox on it, and skips with a message when it cannot. TQ_LOOP_SECONDS runs each loop
// longer than its four seconds a side.
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPaintEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "loops_at_pace.hpp"
#include "shell/main_window.hpp"
#include "virtual_display.hpp"

namespace {

// ctest's word for a test that did not run.
constexpr int kSkipped = 77;
constexpr int kWindowManagerMs = 10000;

const loops::LoopCase kReadWholeTag{
    .name = "iso15693_read_whole_tag_block_by_block",
    .kind = core::WindowKind::Iso15693,
    .product = "DUONX-AE",
    .startButton = "cmdReadUser",
    .prepare = [](core::ToolWindow& w) {
        loops::child<QTabBar>(w, "tabStripchoice")->setCurrentIndex(1);
        auto* to = loops::child<widgets::HexEntryBox>(w, "txtUserAddress_1");
        // 2,048 blocks of four bytes; a smoke run reads sixteen.
        to->setText(benchsupport::smokeRun() ? QStringLiteral("F") : QStringLiteral("7FF"));
        to->commit();
    }};

struct Measured {
    std::string name;
    loops::LoopRun shown;
    loops::LoopRun minimised;
};
std::vector<Measured>& measured() {
    static std::vector<Measured> all;
    return all;
}

double perSecond(const loops::LoopRun& r) { return static_cast<double>(r.calls) / r.seconds; }
double cpuMsPerCall(const loops::LoopRun& r) {
    return r.cpuSeconds * 1000.0 / static_cast<double>(r.calls);
}

// With TQ_PAINT_TALLY set, what each shown run drew: the paints of each control and the
// pixels they covered, most painted first, for finding what is drawn that did not change.
class PaintTally : public QObject {
  public:
    PaintTally() {
        if (qEnvironmentVariableIsEmpty("TQ_PAINT_TALLY")) return;
        QApplication::instance()->installEventFilter(this);
    }
    ~PaintTally() override {
        if (tally_.empty()) return;
        std::vector<std::pair<std::string, Count>> rows(tally_.begin(), tally_.end());
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.second.paints > b.second.paints; });
        for (std::size_t i = 0; i < rows.size() && i < 25; ++i) {
            std::printf("  %6d paints %10lld px  %s\n", rows[i].second.paints,
                        rows[i].second.pixels, rows[i].first.c_str());
        }
    }
    PaintTally(const PaintTally&) = delete;
    PaintTally& operator=(const PaintTally&) = delete;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Paint || !receiver->isWidgetType()) return false;
        Count& c = tally_[path(static_cast<QWidget*>(receiver))];
        ++c.paints;
        for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
            c.pixels += static_cast<long long>(r.width()) * r.height();
        return false;
    }

  private:
    struct Count {
        int paints = 0;
        long long pixels = 0;
    };
    static std::string path(const QWidget* w) {
        std::string p;
        for (int depth = 0; w && depth < 3; ++depth, w = w->parentWidget()) {
            const QString name = w->objectName().isEmpty()
                                     ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
            p = name.toStdString() + (p.empty() ? "" : " > " + p);
        }
        return p;
    }
    std::map<std::string, Count> tally_;
};

// Waits, letting events run, until the main window is on the screen or off it.
bool waitUntilExposed(QWidget& window, bool exposed) {
    const QDeadlineTimer deadline(kWindowManagerMs);
    while (!deadline.hasExpired()) {
        const QWindow* handle = window.windowHandle();
        if (handle && handle->isExposed() == exposed) {
            loops::settle(benchsupport::smokeRun() ? 50 : 300);
            if (handle->isExposed() == exposed) return true;
        }
        loops::settle(20);
    }
    return false;
}

void BM_LoopOnScreen(benchmark::State& state, const loops::LoopCase& loop) {
    loops::LoopProgram program(loop);
    shell::MainWindow main(program.ctx);
    main.setWindowTitle(QLatin1String(shell::kMainCaption));
    main.showMaximized();
    if (!waitUntilExposed(main, true)) return state.SkipWithError("the main window did not show");
    core::ToolWindow* w = loops::openLoopWindow(program.ctx, loop);
    if (!w) return state.SkipWithError("the window did not open");

    const int asked = qEnvironmentVariableIntValue("TQ_LOOP_SECONDS");
    const int runMs = benchsupport::smokeRun() ? 200 : asked > 0 ? asked * 1000 : 4000;
    Measured m{loop.name, {}, {}};
    for (auto _ : state) {
        std::optional<std::string> fault;
        {
            PaintTally tally;
            fault = loops::runLoop(*w, program.board, loop, runMs, m.shown);
        }
        if (fault) {
            state.SkipWithError(("shown: " + *fault).c_str());
            break;
        }
        main.showMinimized();
        if (!waitUntilExposed(main, false)) {
            state.SkipWithError("the window manager did not minimise the main window");
            break;
        }
        if (const auto fault = loops::runLoop(*w, program.board, loop, runMs, m.minimised)) {
            state.SkipWithError(("minimised: " + *fault).c_str());
            break;
        }
        main.showMaximized();
        if (!waitUntilExposed(main, true)) {
            state.SkipWithError("the main window did not come back");
            break;
        }
    }
    program.ctx.windows().close(loop.kind);
    if (state.error_occurred()) return;
    state.counters["shown_per_s"] = perSecond(m.shown);
    state.counters["shown_cpu_ms"] = cpuMsPerCall(m.shown);
    state.counters["minimised_per_s"] = perSecond(m.minimised);
    state.counters["minimised_cpu_ms"] = cpuMsPerCall(m.minimised);
    measured().push_back(m);
}

void printSummary() {
    std::printf("\nCalls a second and processor time a call (ms), shown and minimised:\n");
    std::printf("%-42s %9s %9s %7s %9s %9s %7s %7s %7s\n", "loop", "shown/s", "cpu ms", "secs",
                "min/s", "cpu ms", "secs", "pace", "cpu");
    for (const Measured& m : measured()) {
        std::printf("%-42s %9.1f %9.3f %7.2f %9.1f %9.3f %7.2f %6.0f%% %6.2fx\n", m.name.c_str(),
                    perSecond(m.shown), cpuMsPerCall(m.shown), m.shown.seconds,
                    perSecond(m.minimised), cpuMsPerCall(m.minimised), m.minimised.seconds,
                    100.0 * perSecond(m.shown) / perSecond(m.minimised),
                    cpuMsPerCall(m.shown) / cpuMsPerCall(m.minimised));
    }
}

// The display the benchmark draws on, its own when none is given, with a window manager.
class Screen {
  public:
    // The reason when there is none to draw on.
    std::optional<QString> open() {
        const QString given = qEnvironmentVariable("TQ_BENCH_DISPLAY");
        if (!given.isEmpty()) {
            qputenv("DISPLAY", given.toLocal8Bit());
            return std::nullopt;
        }
        const QString size = qEnvironmentVariable("TQ_BENCH_SCREEN", QStringLiteral("1600x1000"));
        display_ = std::make_unique<shipped::VirtualDisplay>(size);
        if (!display_->ready()) return display_->failure();
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) return QStringLiteral("openbox is not installed (tools/deps.sh)");
        if (!scratch_.isValid()) return QStringLiteral("no scratch folder");
        // Minimising needs a window manager: without one a window stays on the screen.
        const QString ready = scratch_.filePath(QStringLiteral("wm-ready"));
        windowManager_.setProcessEnvironment(display_->environmentFor(scratch_.path()));
        windowManager_.setProgram(openbox);
        windowManager_.setArguments({QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                     QStringLiteral("touch ") + ready});
        windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager_.setStandardOutputFile(QProcess::nullDevice());
        windowManager_.start();
        const QDeadlineTimer deadline(kWindowManagerMs);
        while (!QFile::exists(ready) && !deadline.hasExpired() &&
               windowManager_.state() != QProcess::NotRunning) {
            windowManager_.waitForFinished(50);
        }
        if (!QFile::exists(ready)) return QStringLiteral("openbox did not start");
        qputenv("DISPLAY", display_->name().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", scratch_.path().toLocal8Bit());
        return std::nullopt;
    }
    ~Screen() {
        if (windowManager_.state() != QProcess::NotRunning) {
            windowManager_.terminate();
            if (!windowManager_.waitForFinished(3000)) windowManager_.kill();
            windowManager_.waitForFinished(3000);
        }
    }

  private:
    std::unique_ptr<shipped::VirtualDisplay> display_;
    QTemporaryDir scratch_;
    QProcess windowManager_;
};

}  // namespace

int main(int argc, char** argv) {
    Screen screen;
    if (const auto missing = screen.open()) {
        std::fprintf(stderr, "Skipped: no X display to draw on: %s\n",
                     missing->toLocal8Bit().constData());
        return kSkipped;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    std::vector<loops::LoopCase> cases = loops::loopCases();
    cases.push_back(kReadWholeTag);
    for (const loops::LoopCase& loop : cases) {
        benchmark::RegisterBenchmark(
            (std::string("BM_LoopOnScreen/") + loop.name).c_str(),
            [loop](benchmark::State& state) { BM_LoopOnScreen(state, loop); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    const int result = benchsupport::runBenchmarks(argc, argv);
    printSummary();
    return result;
}
