// Cost of a log entry as the log grows, of scrolling and saving a long log, and the memory
// a log holds per entry: a loop left running all day must neither slow down nor fill the
// desktop's memory. The times are taken with the accessibility bridge off or on (the
// label): a log a screen reader may read must not cost more to keep.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "bench_support.hpp"
#include "core/app_context.hpp"
#include "core/log_entry.hpp"
#include "simboard/simulated_board.hpp"
#include "widgets/log_pane.hpp"
#include "widgets/log_view.hpp"

namespace {

// Whether the platform's accessibility bridge listens, as the run's label: the figures
// of a run on the offscreen platform are those of a desktop with no screen reader; for
// those with one, run the program on an X display with the AT-SPI bus up and the bridge
// on (dbus-run-session, at-spi-bus-launcher, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and the
// argument -platform xcb).
void labelAccessibility(benchmark::State& state) {
    // The bridge turns on once it has reached the bus, a moment after the start.
    QElapsedTimer waited;
    waited.start();
    while (QGuiApplication::platformName() != QLatin1String("offscreen") &&
           !QAccessible::isActive() && waited.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    state.SetLabel(QAccessible::isActive() ? "accessibility on" : "accessibility off");
}

// The entries the windows write in their loops.
enum class Kind {
    Probe,      // a detection probe's titled entry, about 120 characters
    Inventory,  // the ISO15693 inventory loop's titled entry and its CRC verdict, about 110
    Script,     // a script loop's pass: an echo and a raw command, about 60 each
};

struct Fixture {
    explicit Fixture(Kind kind = Kind::Probe)
        : kind(kind), ctx(board, ui, clock, timing, dir.path()), pane(ctx) {
        ui.savePath = dir.filePath(QStringLiteral("log.txt"));
        ctx.values.LastUsedFolder = dir.path();
        box.resize(600, 400);
        box.show();
        pane.attach(&box);
    }
    void appendOne() {
        switch (kind) {
            case Kind::Probe:
                pane.appendTitled(QStringLiteral("REQB"), QStringLiteral("TQ73RNDLL_SENDRECV"),
                                  QStringLiteral("0600000000000000"),
                                  QStringLiteral("800F5000000000000000000000007180A2B228"));
                return;
            case Kind::Inventory:
                pane.appendTitled(QStringLiteral("INVENTORY"), QStringLiteral("TQ73RNDLL_SENDRECV"),
                                  QStringLiteral("260100"),
                                  QStringLiteral("800F0000E0040100A7B3C2D155A4"));
                pane.append(QStringLiteral("  00 -> CRC OK"));
                return;
            case Kind::Script:
                pane.appendUntitled(QStringLiteral("TQ73RNDLL_ECHO"), QStringLiteral("5500"));
                pane.appendUntitled(QStringLiteral("TQ73RNDLL_KVCMD"), QStringLiteral("01 0100"),
                                    QStringLiteral("0000"));
                return;
        }
    }
    void fillTo(int entries) {
        while (count < entries) {
            appendOne();
            ++count;
        }
    }

    Kind kind;
    QTemporaryDir dir;
    simboard::SimulatedBoard board;
    benchsupport::QuietUi ui;
    core::SystemClock clock;
    benchsupport::NoTiming timing;
    core::AppContext ctx;
    widgets::LogView box;
    widgets::LogPane pane;
    int count = 0;
};

// The program's resident memory, in bytes, once the allocator has given back what it
// holds free: what earlier benchmarks left behind must not pass for the log's.
double residentBytes() {
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// One more entry on a log that already holds state.range(0) entries. Each batch of
// iterations adds its entries too, so the log grows by at most a few percent.
void BM_AppendAt(benchmark::State& state) {
    labelAccessibility(state);
    Fixture f;
    f.fillTo(static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();  // the box has laid out what it holds
    for (auto _ : state) {
        f.appendOne();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_AppendAt)
    ->ArgsProduct({benchsupport::sizes({100, 100000})})
    ->Iterations(benchsupport::iterations(2000))
    ->Unit(benchmark::kMicrosecond);

// A page of a long log drawn at a place of it, as a drag of the bar draws it.
void BM_ScrollAndDraw(benchmark::State& state) {
    labelAccessibility(state);
    Fixture f;
    f.fillTo(static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();
    QScrollBar* bar = f.box.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        // Far apart and never twice the same: each place draws lines not drawn before.
        bar->setValue(
            static_cast<int>((static_cast<qint64>(step++) * 7919) % (bar->maximum() + 1)));
        f.box.viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollAndDraw)
    ->Arg(benchsupport::size(100000, 100))
    ->Iterations(benchsupport::iterations(500))
    ->Unit(benchmark::kMicrosecond);

void BM_SaveLog(benchmark::State& state) {
    labelAccessibility(state);
    Fixture f;
    f.fillTo(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (f.pane.save() != widgets::LogPane::SaveOutcome::Saved) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_SaveLog)
    ->Arg(benchsupport::size(100000, 100))
    ->Iterations(benchsupport::iterations(5))
    ->Unit(benchmark::kMillisecond);

// What 100,000 entries of a window's loop add to the program's resident memory, against
// the characters they hold. They are added to a log already written to and drawn, so that
// what any log costs once (the first drawing, the font's caches) is not counted. The time
// is that of writing them.
void BM_ResidentPer100000(benchmark::State& state) {
    labelAccessibility(state);
    const auto kind = static_cast<Kind>(state.range(0));
    const int first = static_cast<int>(benchsupport::size(10000, 10));
    const int entries = static_cast<int>(benchsupport::size(100000, 100));
    double added = 0;
    double characters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Fixture> f(std::in_place, kind);
        f->fillTo(first);
        QCoreApplication::processEvents();
        const double before = residentBytes();
        const double charactersBefore = static_cast<double>(f->pane.text().size());
        state.ResumeTiming();
        f->fillTo(first + entries);
        QCoreApplication::processEvents();
        state.PauseTiming();
        added = residentBytes() - before;
        characters = static_cast<double>(f->pane.text().size()) - charactersBefore;
        f.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_entry"] = added / entries;
    state.counters["chars_per_entry"] = characters / entries;
    state.counters["MB_per_100000"] = added / entries * 100000 / 1e6;
}
BENCHMARK(BM_ResidentPer100000)
    ->Arg(static_cast<int>(Kind::Inventory))
    ->Arg(static_cast<int>(Kind::Script))
    ->Arg(static_cast<int>(Kind::Probe))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runOffscreen(argc, argv); }
