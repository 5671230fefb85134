// Readings of calendar files that would run away without the store's
// bounds, each beside a reading of an ordinary calendar in the same run:
// - 200 events repeating every second (23.5 KB), read for a year: refused
//   past the total cap; baseline 200 daily events of the same year (73,000
//   occurrences); counter ratio = baseline / ours;
// - one hourly series with 20,000 excluded dates, read for a year (all
//   8,760 of its instances excluded) beside the same series without them;
//   counter ratio = baseline / ours (the excluded dates are looked up, not
//   scanned: what is left is the reading of 20,000 more lines).
// - files the reader's bounds refuse before libical parses them (100,000
//   parameters, a 4 MB line, plain events one byte past 16 MiB; unbounded
//   they took 52 s, 7.4 s and seconds) and big calendars within the bounds
//   (20,000 events, and plain events just within 16 MiB): each reading beside a plain read of the file's bytes;
//   counter ratio = ours / plain read, seconds the reading's own (the goal:
//   any file within 2 s).
// - 270 events of a 2,000-event file changed as a sync's pass changes them
//   (kept in memory, the file written once at its end) beside one save of
//   one event of the same file (the file read, parsed and written once, as
//   each change cost when every change rewrote the file); counter ratio =
//   ours / that one save (the goal: at most 2).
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

QByteArray plainEvents(int count, const QByteArray& extra = {})
{
    const QByteArray event = "BEGIN:VEVENT\r\nUID:plain\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260301T100000Z\r\n"
                             "SUMMARY:Plain\r\nATTENDEE;CN=Guest;PARTSTAT=ACCEPTED:mailto:guest@example.org\r\n"
        + extra + "END:VEVENT\r\n";
    return event.repeated(count);
}

QByteArray boundedFile(int which)
{
    switch (which) {
    case 0: return calendarOf(plainEvents(1, "ATTENDEE" + QByteArray(";X=1").repeated(100000) + ":mailto:a@b\r\n"));
    case 1: return calendarOf(plainEvents(1, "DESCRIPTION:" + QByteArray(4000000, 'x') + "\r\n"));
    case 2: {
        const QByteArray one = plainEvents(1);
        const QByteArray ics = calendarOf(plainEvents(16 * 1024 * 1024 / int(one.size())));
        return ics + QByteArray(16 * 1024 * 1024 + 1 - ics.size(), '\n');
    }
    case 3: return calendarOf(plainEvents(20000));
    default: {
        const QByteArray one = plainEvents(1);
        return calendarOf(plainEvents(16 * 1024 * 1024 / int(one.size()) - 1));
    }
    }
}

void BM_FileBoundsBesideAPlainRead(benchmark::State& state)
{
    const QByteArray text = boundedFile(int(state.range(0)));
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("bench.ics")));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        state.SkipWithError("the calendar cannot be written");
    file.close();
    const CalendarStore store(folder.path());
    double ours = 0;
    double baseline = 0;
    bool refused = false;
    for (auto _ : state) {
        auto start = Clock::now();
        QString error;
        refused = !store.events(QStringLiteral("bench"), yearStart, yearEnd, &error);
        ours += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        QFile plain(file.fileName());
        plain.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(plain.readAll());
        baseline += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["file_bytes"] = double(text.size());
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["seconds"] = ours / double(state.iterations());
    state.counters["baseline_seconds"] = baseline / double(state.iterations());
    state.counters["ratio"] = ours / baseline;
}
// 0: 100,000 parameters, 1: a 4 MB line, 2: past 16 MiB, 3: 20,000 events,
// 4: plain events just within 16 MiB (read whole, then past the cap on
// occurrences).
BENCHMARK(BM_FileBoundsBesideAPlainRead)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

QByteArray manyEvents(int count)
{
    QByteArray events;
    const QDateTime first(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QDateTime start = first.addSecs(3600LL * 5 * i);
        events += "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) + "@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
            + "DTSTART:" + start.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() + "\r\nDURATION:PT1H\r\n"
            + "SUMMARY:Meeting " + QByteArray::number(i) + "\r\nLOCATION:Room " + QByteArray::number(i % 7)
            + "\r\nATTENDEE;CN=Guest;PARTSTAT=ACCEPTED:mailto:guest@example.org\r\n"
            + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Meeting\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
    }
    return calendarOf(events);
}

void BM_ChangesOfAPassWrittenOnce(benchmark::State& state)
{
    constexpr int kEvents = 2000;
    constexpr int kChanges = 270;
    const QByteArray text = manyEvents(kEvents);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("bench.ics"));
    const auto reset = [&] {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    if (!reset()) {
        state.SkipWithError("the calendar cannot be written");
        return;
    }
    CalendarStore store(folder.path());
    const QString uid = QStringLiteral("bench");
    const auto read = store.events(uid, yearStart.addYears(-1), yearEnd.addYears(1));
    if (!read || read->size() != kEvents) {
        state.SkipWithError("the calendar cannot be read");
        return;
    }
    const QList<CalendarEvent> events = *read;
    double ours = 0;
    double baseline = 0;
    bool saved = true;
    for (auto _ : state) {
        saved = reset() && saved;
        auto start = Clock::now();
        store.beginChanges();
        for (int i = 0; i < kChanges; ++i) {
            CalendarEvent changed = events.at(i * (kEvents / kChanges));
            changed.title += QStringLiteral(" (moved)");
            changed.location = QStringLiteral("Hall");
            saved = store.saveEvent(uid, changed, CalendarStore::Span::AllEvents) && saved;
        }
        saved = store.commitChanges() && saved;
        ours += std::chrono::duration<double>(Clock::now() - start).count();

        saved = reset() && saved;
        start = Clock::now();
        CalendarEvent one = events.at(kEvents / 2);
        one.title += QStringLiteral(" (moved)");
        saved = store.saveEvent(uid, one, CalendarStore::Span::AllEvents) && saved;
        baseline += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (!saved)
        state.SkipWithError("a change was not saved");
    state.counters["file_bytes"] = double(text.size());
    state.counters["seconds"] = ours / double(state.iterations());
    state.counters["baseline_seconds"] = baseline / double(state.iterations());
    state.counters["ratio"] = ours / baseline;
}
BENCHMARK(BM_ChangesOfAPassWrittenOnce)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
