// The folder monitor over a generated tree of 5,000 folders (50 × 100).
// BM_RestartMonitor: a monitor task restarted over the tree (the old stream
// closed, every folder watched anew) beside, in the same run, a bare
// recursive inotify walk (readdir and one add-watch per directory). Counters:
//   restart_folders/s, bare_folders/s, ratio = restart / bare (goal: 0.5 or more).
// BM_BurstToHandOver: 10,000 files made across the tree on the system clock;
// the monitor must hand them over as one batch. Counters: batches (goal 1),
// handover_s from the last change to the hand-over, and its ratio to
// MonitorInterval + the stream's latency (the bound the countdown promises).
#include "BenchMain.h"
#include "KDFSEventStream.h"
#include "OBLClock.h"
#include "PCMediaMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr int topFolders = 50;
constexpr int folderPerTop = 100;
constexpr int treeFolders = topFolders * folderPerTop + topFolders;

QTemporaryDir& benchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QString treeRoot()
{
    return benchFolder().filePath(QStringLiteral("tree"));
}

QString leafFolder(int top, int leaf)
{
    return treeRoot() + QStringLiteral("/t%1/l%2").arg(top).arg(leaf);
}

void makeTree()
{
    static std::once_flag made;
    std::call_once(made, [] {
        for (int top = 0; top < topFolders; ++top)
            for (int leaf = 0; leaf < folderPerTop; ++leaf)
                QDir().mkpath(leafFolder(top, leaf));
    });
}

// The monitor task of the library, with the tree as its one folder.
class TreeMonitorTask : public PCMediaMonitorTask
{
protected:
    void createMonitorFolders() override { addMonitorFolder(treeRoot(), QStringLiteral("TREE"), 2); }
};

// What any recursive inotify watcher does at least: readdir every folder and
// add one watch to it.
int bareWalk(const QByteArray& root)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    int watched = 0;
    std::vector<std::string> stack{root.toStdString()};
    while (!stack.empty()) {
        const std::string dir = std::move(stack.back());
        stack.pop_back();
        if (::inotify_add_watch(fd, dir.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                                     IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) >= 0)
            ++watched;
        DIR* handle = ::opendir(dir.c_str());
        if (!handle)
            continue;
        while (const dirent* entry = ::readdir(handle)) {
            if (entry->d_type == DT_DIR && entry->d_name[0] != '.')
                stack.push_back(dir + '/' + entry->d_name);
        }
        ::closedir(handle);
    }
    ::close(fd);
    return watched;
}

double secondsOf(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void BM_RestartMonitor(benchmark::State& state)
{
    makeTree();
    const QByteArray root = QFile::encodeName(treeRoot());
    auto task = std::make_shared<TreeMonitorTask>();
    PCMediaMonitor monitor({task});
    task->restartMonitor(); // warm the directory cache for both sides
    bareWalk(root);
    for (auto _ : state) {
        const auto bareStart = std::chrono::steady_clock::now();
        const int bareWatched = bareWalk(root);
        const double bareSeconds = secondsOf(std::chrono::steady_clock::now() - bareStart);

        const auto restartStart = std::chrono::steady_clock::now();
        const bool restarted = task->restartMonitor();
        const double restartSeconds = secondsOf(std::chrono::steady_clock::now() - restartStart);

        if (!restarted || task->watchedDirectoryCount() != treeFolders + 1 || bareWatched != treeFolders + 1) {
            state.SkipWithError("not every folder was watched (is fs.inotify.max_user_watches too low?)");
            return;
        }
        state.SetIterationTime(restartSeconds);
        state.counters["restart_folders/s"] = (treeFolders + 1) / restartSeconds;
        state.counters["bare_folders/s"] = (treeFolders + 1) / bareSeconds;
        state.counters["ratio"] = bareSeconds / restartSeconds;
    }
    task->closeMonitor();
}
BENCHMARK(BM_RestartMonitor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BurstToHandOver(benchmark::State& state)
{
    makeTree();
    for (auto _ : state) {
        auto task = std::make_shared<TreeMonitorTask>();
        PCMediaMonitor monitor({task});
        std::mutex mutex;
        int batches = 0;
        qsizetype paths = 0;
        std::atomic<std::chrono::steady_clock::rep> handedOver{0};
        monitor.setFolderRefresher([&](const PCUpdatedWatchFolders& batch) {
            const std::scoped_lock lock(mutex);
            if (batches++ == 0)
                handedOver = std::chrono::steady_clock::now().time_since_epoch().count();
            for (const QStringList& changed : batch)
                paths += changed.size();
        });
        task->restartMonitor();
        task->resumeMonitor();

        for (int i = 0; i < 10000; ++i) {
            const QByteArray path =
                QFile::encodeName(leafFolder(i % topFolders, (i / topFolders) % folderPerTop) +
                                  QStringLiteral("/f%1.jpg").arg(i));
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        const auto lastChange = std::chrono::steady_clock::now();
        // Deliveries come on the main thread; then the countdown runs out.
        const double bound = PCMediaMonitor::monitorInterval() + KDFSEventStream::defaultLatency();
        while (handedOver == 0 && secondsOf(std::chrono::steady_clock::now() - lastChange) < 4 * bound) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A second batch would come within the next interval.
        const auto settle = std::chrono::steady_clock::now();
        while (secondsOf(std::chrono::steady_clock::now() - settle) < bound) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        task->closeMonitor();
        if (handedOver == 0) {
            state.SkipWithError("no batch was handed over");
            return;
        }
        const double handover = secondsOf(std::chrono::steady_clock::time_point(
                                              std::chrono::steady_clock::duration(handedOver.load())) -
                                          lastChange);
        state.SetIterationTime(handover);
        const std::scoped_lock lock(mutex);
        state.counters["batches"] = batches;
        state.counters["paths"] = double(paths);
        state.counters["handover_s"] = handover;
        state.counters["handover_ratio_to_bound"] = handover / bound;
        // The next run starts from empty folders.
        for (int i = 0; i < 10000; ++i)
            QFile::remove(leafFolder(i % topFolders, (i / topFolders) % folderPerTop) +
                          QStringLiteral("/f%1.jpg").arg(i));
    }
}
BENCHMARK(BM_BurstToHandOver)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(variable, QFile::encodeName(benchFolder().filePath(QString::fromLatin1(variable))));
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
