// Loops left running on the simulated board at a real board's pace, as a user leaves one
// running on the board the program starts with: the script runner's LOOP ON SCRIPT, the
// ISO15693 Inventory loop, its AUTO LOOP with the count 0, and the ISO18092 REQC loop.
// Each runs for a fixed time, then its box is unticked as the user would. Reported: the
// board calls a second (a real board makes at most about a thousand) and the resident
// memory the loop added, by the minute (what an hour left running costs is sixty times
// that).
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>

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

namespace {

// The program's own board at its real pace, with every call that reaches it counted.
class CountedBoard : public reader::DispatchingReader {
  public:
    CountedBoard() : board_(paced()) {}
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
    static simboard::BoardConfig paced() {
        simboard::BoardConfig config;
        config.pace = simboard::Pace::Real;
        return config;
    }
    simboard::SimulatedBoard board_;
};

// Resident memory in bytes, as the system counts it.
double residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0;
}

struct LoopCase {
    core::WindowKind kind;
    const char* product;  // the product whose menu entry opens the window, or none
    const char* loopBox;
    const char* startButton;
    std::function<void(core::ToolWindow&)> prepare;
};

template <class T>
T* child(core::ToolWindow& w, const char* name) {
    return w.findChild<T*>(QLatin1String(name));
}

void BM_LoopAtRealPace(benchmark::State& state, const LoopCase& loop) {
    CountedBoard board;
    benchsupport::QuietUi ui;
    core::SystemClock clock;
    core::RealTiming timing;
    core::AppContext ctx(board, ui, clock, timing, QCoreApplication::applicationDirPath());
    core::ProgramValues& v = ctx.values;
    v.DllRevisionNumber = 51;
    v.McuRevisionText = QStringLiteral("1.4.1");
    v.ReaderIdnText = QStringLiteral("0011TQ73RN-SIM-2A");
    app::registerAllWindows(ctx.windows());
    if (loop.product) {
        core::SelectProduct(ctx, QString::fromLatin1(loop.product));
    } else {
        ctx.windows().show(loop.kind);
    }
    core::ToolWindow* w = ctx.windows().find(loop.kind);
    if (!w) return state.SkipWithError("the window did not open");
    // What the window's load leaves for later, at the program's timing, is done first.
    QEventLoop settle;
    QTimer::singleShot(benchsupport::smokeRun() ? 100 : 500, &settle, &QEventLoop::quit);
    settle.exec();
    if (loop.prepare) loop.prepare(*w);
    auto* box = child<QCheckBox>(*w, loop.loopBox);
    auto* start = child<QAbstractButton>(*w, loop.startButton);
    if (!box || !start) return state.SkipWithError("no loop box or start button");

    // TQ_LOOP_SECONDS runs each loop longer, for a steadier figure of the memory it adds.
    const int asked = qEnvironmentVariableIntValue("TQ_LOOP_SECONDS");
    const int runMs = benchsupport::smokeRun() ? 200 : asked > 0 ? asked * 1000 : 4000;
    double perSecond = 0;
    double perMinute = 0;
    for (auto _ : state) {
        if (!box->isChecked()) box->click();
        board.calls = 0;
        const double before = residentBytes();
        QTimer::singleShot(runMs, Qt::PreciseTimer, w, [box] {
            if (box->isChecked()) box->click();
        });
        QElapsedTimer elapsed;
        elapsed.start();
        start->click();
        const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
        if (box->isChecked() || seconds < runMs / 1000.0) {
            state.SkipWithError("the loop ended before it was stopped");
            break;
        }
        perSecond = static_cast<double>(board.calls) / seconds;
        perMinute = (residentBytes() - before) / seconds * 60.0;
    }
    if (board.calls == 0) state.SkipWithError("the loop made no call");
    state.counters["exchanges_per_s"] = perSecond;
    state.counters["resident_MB_per_min"] = perMinute / (1024.0 * 1024.0);
    ctx.windows().close(loop.kind);
}

const LoopCase kScriptLoop{
    core::WindowKind::Script, nullptr, "chkLoopOnScript", "cmdLaunchScript",
    [](core::ToolWindow& w) {
        child<QPlainTextEdit>(w, "rtfScriptLoadFileEdit")
            ->setPlainText(QStringLiteral("TQ73RNDLL_ECHO\nTQ73RNDLL_KVCMD, 010100\n"));
    }};
const LoopCase kInventoryLoop{core::WindowKind::Iso15693, "VEL-C", "chkLoop", "cmdInventory", {}};
const LoopCase kAutoLoop{core::WindowKind::Iso15693, "VEL-C", "chkUserLoop", "cmdResetToReady",
                         [](core::ToolWindow& w) {
                             auto* count = child<widgets::HexEntryBox>(w, "txtLOOPnumber");
                             count->setText(QStringLiteral("0"));
                             count->commit();
                         }};
const LoopCase kReqcLoop{
    core::WindowKind::Iso18092, nullptr, "chkReqCLoop", "cmd_ISO18092_ReqC", {}};

BENCHMARK_CAPTURE(BM_LoopAtRealPace, script_echo_kvcmd, kScriptLoop)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoopAtRealPace, iso15693_inventory, kInventoryLoop)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoopAtRealPace, iso15693_auto_loop_reset_to_ready, kAutoLoop)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoopAtRealPace, iso18092_reqc, kReqcLoop)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runOffscreen(argc, argv); }
