// Readings of calendar files that would run away without the store's
// bounds, each beside a reading of an ordinary calendar in the same run:
// - 200 events repeating every second (23.5 KB), read for a year: refused
//   past the total cap; baseline 200 daily events of the same year (73,000
//   occurrences); counter ratio = baseline / ours;
// - one hourly series with 20,000 excluded dates, read for a year (all
//   8,760 of its instances excluded) beside the same series without them;
//   counter ratio = baseline / ours (the excluded dates are looked up, not
//   scanned: what is left is the reading of 20,000 more lines).
// Run one at a time under /usr/bin/time -v (--benchmark_filter) for a
// reading's peak memory.
#include "CalendarStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

const QDateTime yearStart(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime yearEnd(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::UTC);

QByteArray calendarOf(const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n" + events + "END:VCALENDAR\r\n";
}

QByteArray repeating(int count, const char* rule)
{
    QByteArray events;
    for (int i = 0; i < count; ++i) {
        events += "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i)
            + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260101T000000Z\r\nRRULE:" + rule
            + "\r\nSUMMARY:Tick\r\nEND:VEVENT\r\n";
    }
    return calendarOf(events);
}

QByteArray hourlyWithExcluded(int excluded)
{
    QByteArray event = "BEGIN:VEVENT\r\nUID:hourly\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260101T000000Z\r\n"
                       "DURATION:PT30M\r\nRRULE:FREQ=HOURLY\r\n";
    const QDateTime first = yearStart;
    for (int i = 0; i < excluded; ++i)
        event += "EXDATE:" + first.addSecs(3600LL * i).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() + "\r\n";
    return calendarOf(event + "END:VEVENT\r\n");
}

// Seconds of one reading of the calendar text, and whether it was refused.
double readingSeconds(const QByteArray& text, bool* refused)
{
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("bench.ics")));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return -1;
    file.close();
    const CalendarStore store(folder.path());
    const auto start = Clock::now();
    QString error;
    const auto events = store.events(QStringLiteral("bench"), yearStart, yearEnd, &error);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    *refused = !events;
    return seconds;
}

void BM_SecondlySeriesPastTheCap(benchmark::State& state)
{
    const QByteArray secondly = repeating(200, "FREQ=SECONDLY");
    const QByteArray daily = repeating(200, "FREQ=DAILY");
    double ours = 0;
    double baseline = 0;
    bool refused = false;
    bool dailyRefused = false;
    for (auto _ : state) {
        ours += readingSeconds(secondly, &refused);
        baseline += readingSeconds(daily, &dailyRefused);
    }
    state.counters["file_bytes"] = double(secondly.size());
    state.counters["refused"] = refused && !dailyRefused ? 1 : 0;
    state.counters["seconds"] = ours / double(state.iterations());
    state.counters["baseline_seconds"] = baseline / double(state.iterations());
    state.counters["ratio"] = baseline / ours;
}
BENCHMARK(BM_SecondlySeriesPastTheCap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SeriesWithExcludedDates(benchmark::State& state)
{
    const QByteArray excluded = hourlyWithExcluded(20000);
    const QByteArray plain = hourlyWithExcluded(0);
    double ours = 0;
    double baseline = 0;
    bool refused = false;
    for (auto _ : state) {
        ours += readingSeconds(excluded, &refused);
        baseline += readingSeconds(plain, &refused);
    }
    state.counters["seconds"] = ours / double(state.iterations());
    state.counters["baseline_seconds"] = baseline / double(state.iterations());
    state.counters["ratio"] = baseline / ours;
}
BENCHMARK(BM_SeriesWithExcludedDates)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
