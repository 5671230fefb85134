// A timeline requery of 5,000 events on the timeline grid shown in a window:
// a 5 ms heartbeat runs on the main thread while the grid's data source
// reads the events again and the grid reloads, and the longest gap between
// two beats is reported (goal <= 50 ms), beside the bare read of the same
// events through the event manager (the four kinds, sorted) on the main
// thread in the same run. Counters: longest_gap_ms, requery_ms, bare_ms,
// ratio = requery / bare, and the gap the bare read leaves for comparison.
#include "BenchWindow.h"

#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventManager.h"
#include "OBLManualEvent.h"
#include "OBLSingleton.h"
#include "QVCollectionViewController.h"
#include "QVTimelineCVDataSource.h"
#include "QVTimelineCVUIConfigure.h"
#include "QVTimelineCVUILogic.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

// The longest time between two beats of a 5 ms timer while work runs and
// until done() holds (the event loop turning in between).
struct Heartbeat
{
    double longestGapMs = 0;
    double wallMs = 0;
};

Heartbeat measure(const std::function<void()>& start, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    beat.start();
    // A few beats first, so the timer runs steadily.
    while (clock.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longest = 0;
    const qint64 began = clock.nsecsElapsed();
    last = began;
    start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 ended = clock.nsecsElapsed();
    longest = std::max(longest, ended - last);
    beat.stop();
    return {double(longest) / 1e6, double(ended - began) / 1e6};
}

// count manual events a minute apart.
bool storeEvents(int count)
{
    QList<std::shared_ptr<OBLEvent>> events;
    const QDateTime newest(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        const QDateTime date = newest.addSecs(-60 * i);
        events.append(OBLEvent::initByUUID<OBLManualEvent>(QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')),
                                                           OBLEvent::Normal, QStringLiteral("Event %1").arg(i), 3,
                                                           date, date, QString()));
    }
    return OBLEventDBManager::sharedOBLEventDBManager()->addEvents(events);
}

void BM_TimelineRequery(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        qputenv("TZ", "UTC");
        if (!storeEvents(count)) {
            state.SkipWithError("the event store refused the events");
            return;
        }
        bench::Window window(QSize(1200, 800));
        auto source = std::make_shared<QVTimelineCVDataSource>();
        auto controller = OBLViewController::make<QVCollectionViewController>();
        controller->setDataSource(source);
        controller->setUiConfigure(std::make_shared<QVTimelineCVUIConfigure>());
        controller->setUiLogic(std::make_shared<QVTimelineCVUILogic>());
        source->setObserver(controller.get());
        // Loading the view starts the first query.
        window.layout()->addWidget(controller->view());
        const auto shown = [&](int reloads) {
            return source->status() == 2 && controller->reloadCount() >= reloads
                   && controller->collectionView()->contentArray().size() == count;
        };
        while (!shown(1))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();

        const int reloads = controller->reloadCount();
        const quint64 publications = source->publications();
        const Heartbeat requery = measure([&] { source->query(); }, [&] {
            return source->publications() > publications && shown(reloads + 2);
        });

        state.PauseTiming();
        // The bare read: the same events through the manager, sorted.
        QList<std::shared_ptr<OBLEvent>> bareEvents;
        const Heartbeat bare = measure(
            [&] {
                for (int kind : {8, 16, 2, 1}) {
                    OBLEventManager::sharedOBLEventManager()->enumerateEventByType(
                        kind, 0, [&](const std::shared_ptr<OBLEvent>& event, bool&) { bareEvents.append(event); });
                }
                std::sort(bareEvents.begin(), bareEvents.end(), [](const auto& a, const auto& b) {
                    return a->eventDate() > b->eventDate();
                });
            },
            [] { return true; });
        if (bareEvents.size() != count)
            state.SkipWithError("the bare read found another number of events");
        state.counters["longest_gap_ms"] = requery.longestGapMs;
        state.counters["requery_ms"] = requery.wallMs;
        state.counters["bare_ms"] = bare.wallMs;
        state.counters["bare_gap_ms"] = bare.longestGapMs;
        state.counters["ratio"] = requery.wallMs / bare.wallMs;
        state.counters["gap_goal_ratio"] = requery.longestGapMs / 50.0;
        controller->releaseViewFromParent();
        controller.reset();
        source.reset();
        OBLSingletons::destroyAll();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_TimelineRequery)->Arg(5'000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
