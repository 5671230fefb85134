// The state pool's full pass beside a bare SQL join of the same data, in
// the same run: 20,000 library items (half songs, half photos), each with
// a real file, a copy on the phone and its localDevice row. Counters:
// ours_per_s and bare_per_s (items per second), ratio = ours / bare, and
// the longest hold of a pool table lock (ns). The first pass starts with no
// rows, so every row is written; its counters add the commits it made.
//
// The phone answers its media store from memory, built once, as a phone's
// cached collection does; the bare side reads the same items joined with
// their rows from the two SQLite files.
#include "BenchMain.h"
#include "DCDevice.h"
#include "DeviceMapMedia.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>

#include "BenchTiming.h"

namespace {

constexpr int kItems = 20'000;
const QString kMount = QStringLiteral("/sdcard");

// The phone's media store, from memory: a copy matches by its planned path
// with the same size, else by the host file's name and size.
class BenchPhone : public DCDevice
{
public:
    BenchPhone()
    {
        setAvailable(true);
    }
    void addCopy(const QString& devicePath, quint64 size)
    {
        m_byPath.insert(devicePath, size);
        m_byName.insert(devicePath.mid(devicePath.lastIndexOf(u'/') + 1).toCaseFolded(), devicePath);
    }
    DeviceMapMediaPtr mapDeviceMedia(const QString& hostPath, int, const QString& dstMediaPath) override
    {
        const QFileInfo host(hostPath);
        if (!host.isFile())
            return nullptr;
        const quint64 size = quint64(host.size());
        if (!dstMediaPath.isEmpty() && m_byPath.value(dstMediaPath, ~0ull) == size)
            return DeviceMapMedia::initWithInfo(dstMediaPath, size, m_date);
        const QString path = m_byName.value(host.fileName().toCaseFolded());
        if (!path.isEmpty() && m_byPath.value(path) == size)
            return DeviceMapMedia::initWithInfo(path, size, m_date);
        return nullptr;
    }
    std::optional<DevicePlaylistList> devicePlaylistsForMapping() override { return DevicePlaylistList(); }

private:
    QHash<QString, quint64> m_byPath;
    QHash<QString, QString> m_byName;
    QDateTime m_date = QDateTime::fromSecsSinceEpoch(1'700'000'000);
};

struct Fixture
{
    QTemporaryDir home;
    std::shared_ptr<BenchPhone> device = std::make_shared<BenchPhone>();
    PCDeviceSyncDatabasePtr database;
    PCSyncDevicePtr phone;
    QStringList ids, paths, devicePaths;

    Fixture()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        const QString library = home.path() + QStringLiteral("/Library");
        QDir().mkpath(library);
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        for (int i = 0; i < kItems; ++i) {
            const bool song = i % 2 == 0;
            const QString name = QStringLiteral("item %1.%2").arg(i).arg(song ? "mp3" : "jpg");
            const QString path = library + u'/' + name;
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(16 + i % 64, 'x'));
            file.close();
            PCMediaFields fields;
            fields.mediaID = QStringLiteral("5DF05449-EED7-40D0-803D-%1").arg(i, 12, 10, QLatin1Char('0'));
            fields.mediaClass = song ? QStringLiteral("object.item.audioItem.musicTrack")
                                     : QStringLiteral("object.item.imageItem.photo");
            fields.mediaPath = path;
            fields.mediaName = name;
            fields.mediaSize = 16 + i % 64;
            fields.mediaRootID = QStringLiteral("5DF05449-EED7-40D0-803D-53BA55E2B584");
            fields.mediaParentID = fields.mediaRootID;
            store->insertNewObject(fields);
            const QString devicePath = kMount + (song ? QStringLiteral("/mobile/music/") : QStringLiteral("/mobile/gallery/")) + name;
            device->addCopy(devicePath, quint64(16 + i % 64));
            ids.append(*fields.mediaID);
            paths.append(path);
            devicePaths.append(devicePath);
        }
        store->save(nullptr, nullptr);
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("BENCH-PHONE"));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("BENCH-PHONE"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }

    // Commits the sync database made while work ran: each COMMIT, and each
    // write outside a transaction.
    int countCommits(const std::function<void()>& work)
    {
        int commits = 0;
        int depth = 0;
        database->setStatementTrace([&](const QString& sql) {
            const QString verb = sql.trimmed().section(u' ', 0, 0).toUpper();
            if (verb == u"BEGIN" || verb == u"SAVEPOINT")
                ++depth;
            else if ((verb == u"COMMIT" || verb == u"END" || verb == u"RELEASE") && depth > 0 && --depth == 0)
                ++commits;
            else if (verb == u"ROLLBACK" && depth > 0)
                --depth;
            else if (depth == 0 && (verb == u"INSERT" || verb == u"UPDATE" || verb == u"DELETE"))
                ++commits;
        });
        work();
        database->setStatementTrace({});
        return commits;
    }
};

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

using benchtiming::measure;
using benchtiming::Timing;

// Every item joined with its row, each column read into a string.
Timing bareJoin(const QString& storeFile, const QString& syncFile)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(storeFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::string attach = "ATTACH DATABASE '" + syncFile.toStdString() + "' AS phone";
    sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
    std::size_t rows = 0, bytes = 0;
    const Timing timing = measure([&] {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.mediaID, m.mediaPath, m.mediaSize, l.localFilePath, l.deviceFilePath "
                       "FROM MediaFile m LEFT JOIN phone.localDevice l ON l.localFileID = m.mediaID "
                       "WHERE m.mediaClass IN (?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < 3; ++i) {
        static const char* classes[] = {"object.item.audioItem.musicTrack", "object.item.imageItem.photo",
                                        "object.item.videoItem.movie"};
        sqlite3_bind_text(st, i + 1, classes[i], -1, SQLITE_STATIC);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 5; ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            std::string value(text ? reinterpret_cast<const char*>(text) : "", size_t(sqlite3_column_bytes(st, c)));
            bytes += value.size();
        }
        ++rows;
    }
    sqlite3_finalize(st);
    });
    sqlite3_close_v2(db);
    benchmark::DoNotOptimize(bytes);
    return rows == std::size_t(kItems) ? timing : Timing{-1, -1};
}

// Items per second by thread CPU time (the ratio that counts), and the
// wall-clock ratio beside it.
void report(benchmark::State& state, const Timing& ours, const Timing& bare)
{
    state.counters["ours_per_s"] = kItems / ours.cpu;
    state.counters["bare_per_s"] = kItems / bare.cpu;
    state.counters["ratio"] = bare.cpu / ours.cpu;
    state.counters["wall_ratio"] = bare.wall / ours.wall;
    state.counters["longest_lock_ns"] = double(PCMapPool::longestLockHoldNs());
}

// The first pass: no rows yet, every one written.
void BM_FirstPass(benchmark::State& state)
{
    Fixture& f = fixture();
    f.database->executeUpdate(QStringLiteral("DELETE FROM localDevice"));
    PCMapPool::sharedPCMapPool()->clear();
    for (auto _ : state) {
        PCMapPool::resetLongestLockHold();
        int commits = 0;
        const Timing ours = measure(
            [&] { commits = f.countCommits([] { PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus(); }); });
        report(state, ours, bareJoin(PCCoreDataMgr::sharedPCCoreDataMgr()->storePath(), f.database->databasePath()));
        state.counters["commits"] = commits;
    }
}

// The pass over rows in step with the phone: nothing to write.
void BM_FullPass(benchmark::State& state)
{
    Fixture& f = fixture();
    PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus(); // the rows in step
    for (auto _ : state) {
        PCMapPool::resetLongestLockHold();
        const Timing ours = measure([] { PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus(); });
        report(state, ours, bareJoin(PCCoreDataMgr::sharedPCCoreDataMgr()->storePath(), f.database->databasePath()));
        const int onPhone = PCMapPool::sharedPCMapPool()->fetchMusicMapStatus(f.ids.first());
        state.counters["first_status"] = onPhone;
    }
}

BENCHMARK(BM_FirstPass)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPass)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    g_fixture.reset();
    OBLSingletons::destroyAll();
    return status;
}
