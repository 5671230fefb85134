// A card that would run away without the reader's bounds beside an
// ordinary one, in the same run: a 50 MB line of ";" (every ";" a
// parameter) is refused; baseline: the same bytes as an ordinary card's
// photo read 1 MB at a time (50 readings). Counter ratio = baseline / ours.
// Run under /usr/bin/time -v (--benchmark_filter) for the peak memory.
#include "ABPerson.h"
#include "ABVCard.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void BM_SemicolonLine50MB(benchmark::State& state)
{
    // Built in place: the input alone is 50 MB.
    QByteArray hostile("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nX-LINE");
    hostile.reserve(50 * 1000 * 1000 + 64);
    hostile.append(50 * 1000 * 1000, ';');
    hostile.append(":x\r\nEND:VCARD\r\n");
    const QByteArray ordinary = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nPHOTO;ENCODING=b:"
        + QByteArray(1000 * 1000, 'A') + "\r\nEND:VCARD\r\n";
    double ours = 0;
    double baseline = 0;
    bool refused = false;
    for (auto _ : state) {
        QString error;
        QDateTime rev;
        auto start = Clock::now();
        refused = !ABVCard::read(hostile, QStringLiteral("uid"), &rev, &error);
        ours += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        for (int i = 0; i < 50; ++i)
            benchmark::DoNotOptimize(ABVCard::read(ordinary, QStringLiteral("uid"), &rev, &error));
        baseline += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["seconds"] = ours / double(state.iterations());
    state.counters["baseline_seconds"] = baseline / double(state.iterations());
    state.counters["ratio"] = baseline / ours;
}
BENCHMARK(BM_SemicolonLine50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
