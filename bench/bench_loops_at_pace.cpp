// Loops left running on the simulated board at a real board's pace, as a user leaves one
// running on the board the program starts with: the loops of loops_at_pace.hpp (the
// script runner's LOOP ON SCRIPT, the ISO15693 Inventory loop and its AUTO LOOP with the
// count 0, the ISO18092 REQC loop, the tag detection and Auto Detect loops). Each runs for
// a fixed time, then it is stopped as the user would. Reported: the board calls a second
// (a real board makes at most about a thousand) and the resident memory the loop added,
// by the minute (what an hour left running costs is sixty times that).
#include <QCoreApplication>
#include <QFile>

#include "bench_support.hpp"
#include "core/tool_window.hpp"
#include "loops_at_pace.hpp"

namespace {

// Resident memory in bytes, as the system counts it.
double residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0;
}

void BM_LoopAtRealPace(benchmark::State& state, const loops::LoopCase& loop) {
    loops::LoopProgram program(loop);
    core::ToolWindow* w = loops::openLoopWindow(program.ctx, loop);
    if (!w) return state.SkipWithError("the window did not open");

    // TQ_LOOP_SECONDS runs each loop longer, for a steadier figure of the memory it adds.
    const int asked = qEnvironmentVariableIntValue("TQ_LOOP_SECONDS");
    const int runMs = benchsupport::smokeRun() ? 200 : asked > 0 ? asked * 1000 : 4000;
    double perSecond = 0;
    double perMinute = 0;
    for (auto _ : state) {
        const double before = residentBytes();
        loops::LoopRun run;
        if (const auto fault = loops::runLoop(*w, program.board, loop, runMs, run)) {
            state.SkipWithError(fault->c_str());
            break;
        }
        perSecond = static_cast<double>(run.calls) / run.seconds;
        perMinute = (residentBytes() - before) / run.seconds * 60.0;
    }
    state.counters["exchanges_per_s"] = perSecond;
    state.counters["resident_MB_per_min"] = perMinute / (1024.0 * 1024.0);
    program.ctx.windows().close(loop.kind);
}

}  // namespace

int main(int argc, char** argv) {
    for (const loops::LoopCase& loop : loops::loopCases()) {
        benchmark::RegisterBenchmark(
            (std::string("BM_LoopAtRealPace/") + loop.name).c_str(),
            [&loop](benchmark::State& state) { BM_LoopAtRealPace(state, loop); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return benchsupport::runOffscreen(argc, argv);
}
