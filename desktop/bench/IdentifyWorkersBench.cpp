// 100 songs identified by four workers (the song-information dialog's split)
// beside one worker taking them all, in the same run: WAV copies of twelve
// songs made by sox, fingerprinted and matched against a catalogue the
// catalogue tool made from them. Counters: one_s and four_s, the median pass
// of each, ratio = one / four (goal: 2.5 or more on four or more cores),
// and nproc. The clock in force is a manual one, so the library's wait for a
// match never runs out.
#include "BenchMain.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "PCGracenoteContext.h"
#include "PCGracenoteTask.h"
#include "PCGracnoteTaskRunner.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSongs = 100;
constexpr int kTunes = 12;

struct Fixture
{
    QTemporaryDir folder;
    QList<PCMusiceNode> songs;

    Fixture()
    {
        const std::string base = folder.path().toStdString();
        std::string manifest = "{\"albums\":[{\"title\":\"Bench\",\"tracks\":[";
        for (int tune = 0; tune < kTunes; ++tune) {
            std::string command = "sox -n -r 44100 -c 2 -b 16 " + base + "/t" + std::to_string(tune) + ".wav";
            for (int note = 0; note < 60; ++note)
                command += std::string(note ? " :" : "") + " synth 0.4 " + (note % 2 ? "pluck " : "sine ")
                           + std::to_string(110 + ((tune * 37 + note * 53) % 36) * 20);
            if (std::system(command.c_str()) != 0)
                std::abort();
            manifest += std::string(tune ? "," : "") + "{\"file\":\"t" + std::to_string(tune) + ".wav\",\"number\":"
                        + std::to_string(tune + 1) + "}";
        }
        manifest += "]}]}";
        const std::string manifestPath = base + "/manifest.json";
        if (std::system(("echo '" + manifest + "' > " + manifestPath).c_str()) != 0
            || std::system((std::string(MUSICID_CATALOGUE_TOOL) + " --catalogue " + base + "/catalogue.db " + manifestPath
                            + " > /dev/null")
                               .c_str())
                   != 0)
            std::abort();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orbilo"), QStringLiteral("Orbilo"))
            .setValue(QStringLiteral("MusicIdCatalogue"), folder.path() + QStringLiteral("/catalogue.db"));
        for (int i = 0; i < kSongs; ++i)
            songs.append({QStringLiteral("id%1").arg(i), folder.path() + QStringLiteral("/t%1.wav").arg(i % kTunes)});
    }
};

// Counts what the workers hear and ends the pass when all have ended.
class Counter : public PCGracnoteTaskMgrDelegate, public PCGracenoteTaskDelegate
{
public:
    std::atomic<int> received{0};
    std::atomic<int> ended{0};
    void gracenoteTaskReceived(bool, const GracenoteItem&) override { ++received; }
    void gracenoteFailed(const QString&) override {}
    void gracenoteTaskFinished(const QList<PCMusiceNode>&) override { ++ended; }
    void gracenoteTaskFinishedCode(qint64) override { ++ended; }
    void gracenoteTaskSongFinished(const QList<PCMusiceNode>&) override {}
    bool gracenoteTaskNeedPause() override { return false; }
    bool getSongInfoState() override { return true; }
    bool isStopTask() override { return false; }
};

// The main thread waits for its events as the desktop's does: a polling
// loop here would take one of the four cores from the workers it measures.
// The end reaches the counter in a main-thread hop, which is such an event.
void waitUntilEnded(const Counter& counter)
{
    while (counter.ended.load() == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        OBLMainThread::runPending();
    }
}

double oneWorker(const Fixture& fixture)
{
    Counter counter;
    const auto start = std::chrono::steady_clock::now();
    auto task = std::make_shared<PCGracenoteTask>();
    task->setTaskDelegate(&counter);
    for (const PCMusiceNode& song : fixture.songs)
        task->addMusic(song);
    task->setGracenoteQueryFrom(1);
    task->startQueryInfo();
    waitUntilEnded(counter);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    task->stopQueryInfo();
    if (counter.received.load() != kSongs)
        std::abort();
    return seconds;
}

double fourWorkers(const Fixture& fixture)
{
    Counter counter;
    const auto start = std::chrono::steady_clock::now();
    PCGracnoteTaskRunner runner;
    runner.setDelegate(&counter);
    runner.setGracenoteMgrFrom(1);
    runner.startQuery(fixture.songs);
    waitUntilEnded(counter);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (runner.tasks().size() != 4 || counter.received.load() != kSongs)
        std::abort();
    runner.stopQuery();
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Fixture* g_fixture = nullptr;

void BM_FourWorkersBesideOne(benchmark::State& state)
{
    std::vector<double> one, four;
    for (auto _ : state) {
        one.push_back(oneWorker(*g_fixture));
        four.push_back(fourWorkers(*g_fixture));
    }
    state.counters["one_s"] = median(one);
    state.counters["four_s"] = median(four);
    state.counters["ratio"] = median(one) / median(four);
    state.counters["nproc"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(BM_FourWorkersBesideOne)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Settings and caches of the bench's own, removed with it.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QCoreApplication app(argc, argv);
    // The library's ten-second wait would cut the single worker's long
    // session on a busy machine: the bench measures work, not that limit.
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLManualClock>());
    Fixture fixture;
    g_fixture = &fixture;
    const auto context = PCGracenoteContext::sharedPCGracenoteContext();
    context->initialize();
    context->waitingForInitializeFinished();
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    context->shutdown();
    return status;
}
