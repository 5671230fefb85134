// The transfer engine beside a plain copy of the same files, in the same
// run: 1,000 small files sent as one task through the queued operation to a
// folder phone (no transport latency) on the real clock, each file recorded
// in the phone's sync database; the baseline copies the same files from
// folder to folder (std::filesystem::copy_file). Beside them, the same sends
// made straight on the device object, without the engine: ratio_to_device =
// engine / device alone. Counters: engine_files_per_s, copy_files_per_s and
// ratio = engine / copy (wall time, both sides). After each run every side
// must have put the same files and bytes in place, and the engine a row for
// each file, else the case fails.
#include "BenchMain.h"
#include "FolderDevice.h"
#include "IndicatorOp.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCSyncDevice.h"
#include "VLResultSet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace {

constexpr int kFiles = 1'000;
constexpr int kFileSize = 4'096;

class CountingRunner : public IndicatorOpDeviceTask
{
public:
    void taskQueueFinish(const std::shared_ptr<PCSyncDevice>&) override
    {
        ++finished;
        if (QEventLoop* loop = waiting.load())
            QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
    }
    std::atomic<int> finished{0};
    std::atomic<QEventLoop*> waiting{nullptr};
};

struct Fixture
{
    QTemporaryDir home;
    QString library, phoneRoot, copyTarget;
    QList<QString> files;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
    PCDeviceSyncDatabasePtr database;
    PCSyncDevicePtr phone;
    std::shared_ptr<OBLTaskQueue> queue;
    std::shared_ptr<CountingRunner> runner = std::make_shared<CountingRunner>();
    IndicatorOp_Main holder;

    Fixture()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        library = home.path() + QStringLiteral("/Music");
        phoneRoot = home.path() + QStringLiteral("/phone");
        copyTarget = home.path() + QStringLiteral("/copy");
        QDir().mkpath(library);
        for (int i = 0; i < kFiles; ++i) {
            const QString path = library + QStringLiteral("/song %1.mp3").arg(i);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(kFileSize, char('a' + i % 26)));
            files.append(path);
        }
        device->setIdentity(QStringLiteral("BENCH-PHONE"), QStringLiteral("Z1"), QStringLiteral("Bench"));
        device->setStorages({{QStringLiteral("internalStorage"), QStringLiteral("/sdcard"), phoneRoot, 1ull << 34,
                              1ull << 33}});
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("BENCH-PHONE"));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("BENCH-PHONE"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        queue = OBLTaskQueue::sharedOBLTaskQueue();
    }

    void reset()
    {
        QDir(phoneRoot).removeRecursively();
        QDir().mkpath(phoneRoot);
        QDir(copyTarget).removeRecursively();
        QDir().mkpath(copyTarget);
        database->executeUpdate(QStringLiteral("DELETE FROM localDevice"));
        device->clearCalls();
    }

    QList<PCDeviceMediaPtr> records() const
    {
        QList<PCDeviceMediaPtr> media;
        for (int i = 0; i < kFiles; ++i) {
            auto record = std::make_shared<PCDeviceMedia>();
            record->setMediaID(QStringLiteral("bench-%1").arg(i));
            record->setType(1);
            record->setHostMediaPath(files.at(i));
            record->setDeviceMediaPath(QStringLiteral("@"));
            media.append(record);
        }
        return media;
    }

    // Hand-over to the runner's word that the task ended, the main thread
    // serving the engine's queued work meanwhile.
    double sendAll()
    {
        const QVariantMap task{{PCDeviceTaskKey::operationType, 2},
                               {PCDeviceTaskKey::device, QVariant::fromValue(phone)},
                               {PCDeviceTaskKey::media, QVariant::fromValue(records())}};
        // The main thread sleeps in its event loop, as in the application,
        // woken only by the engine's work and by the runner's word.
        QEventLoop loop;
        runner->waiting = &loop;
        const auto start = std::chrono::steady_clock::now();
        holder.addTask(PCDeviceTaskTypeSendMedia, task, queue, runner);
        loop.exec();
        const auto end = std::chrono::steady_clock::now();
        runner->waiting = nullptr;
        return std::chrono::duration<double>(end - start).count();
    }

    // The device object alone, file by file on this thread: what the engine
    // adds is the rest.
    double sendDirectly()
    {
        const auto media = records();
        const auto start = std::chrono::steady_clock::now();
        for (const PCDeviceMediaPtr& record : media)
            device->sendMedia(record, QStringLiteral("internalStorage"), nullptr, nullptr);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Files and bytes in a folder.
    static std::pair<qint64, qint64> filesIn(const QString& folder)
    {
        qint64 count = 0, bytes = 0;
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            ++count;
            bytes += file.size();
        }
        return {count, bytes};
    }
    std::pair<qint64, qint64> sentFiles() const { return filesIn(phoneRoot + QStringLiteral("/mobile/music")); }
    std::pair<qint64, qint64> copiedFiles() const { return filesIn(copyTarget); }

    int recordedFiles() const
    {
        auto rows = database->executeQuery(QStringLiteral("SELECT count(*) FROM localDevice"));
        return rows && rows->next() ? rows->intForColumnIndex(0) : -1;
    }

    double copyAll() const
    {
        const auto start = std::chrono::steady_clock::now();
        for (const QString& path : files)
            std::filesystem::copy_file(QFile::encodeName(path).toStdString(),
                                       QFile::encodeName(copyTarget + u'/' + QFileInfo(path).fileName()).toStdString());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

std::unique_ptr<Fixture> g_fixture;

void BM_SendFiles(benchmark::State& state)
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    Fixture& fixture = *g_fixture;
    for (auto _ : state) {
        // Each side starts from the same emptied folders: a file system
        // that has just freed many files is slower to create new ones.
        fixture.reset();
        const double copy = fixture.copyAll();
        const auto copied = fixture.copiedFiles();
        fixture.reset();
        const double engine = fixture.sendAll();
        const auto sent = fixture.sentFiles();
        const qint64 recorded = fixture.recordedFiles();
        fixture.reset();
        const double direct = fixture.sendDirectly();
        const auto sentDirectly = fixture.sentFiles();
        state.counters["engine_files_per_s"] = kFiles / engine;
        state.counters["copy_files_per_s"] = kFiles / copy;
        state.counters["device_files_per_s"] = kFiles / direct;
        state.counters["ratio"] = copy / engine;
        state.counters["ratio_to_device"] = direct / engine;
        state.counters["sent"] = double(sent.first);
        state.counters["recorded"] = double(recorded);
        const qint64 files = kFiles, bytes = qint64(kFiles) * kFileSize;
        if (!orbilo_bench::sameWork(state, "files sent, the engine against the copy", sent.first, copied.first, files)
            || !orbilo_bench::sameWork(state, "bytes sent, the engine against the copy", sent.second, copied.second, bytes)
            || !orbilo_bench::sameWork(state, "files sent, the device alone against the engine", sentDirectly.first,
                                       sent.first, files)
            || !orbilo_bench::sameWork(state, "rows the engine recorded", recorded, files, files))
            break;
    }
    while (fixture.queue->operationCount() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        OBLMainThread::runPending();
    }
}

BENCHMARK(BM_SendFiles)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    g_fixture.reset();
    OBLSingletons::destroyAll();
    return status;
}
