// A first file backup of the emulated phone's storage (tervane-host through a
// FolderDevice): ORBILO_BENCH_FILE_MB megabytes (default 1024), three
// quarters in four large files and a quarter in files of 128 KiB, copied
// into the backup's file area, recorded and committed. Beside it, in the
// same run, the device's bare reads of the same files (the fastest of three
// passes each). Counters: MB/s each way and "ratio" = bare seconds / backup
// seconds (1 = no cost beyond the
// reads; the goal is at least 0.7). The encrypted backup is reported beside
// Basilo's file encryption of the same bytes: "encrypted_ratio" = (bare reads
// + Basilo's encryption) seconds / encrypted backup seconds.
#include "BREFileBackup.h"
#include "BenchPhoneFiles.h"
#include "BackupDefaults.h"
#include "SyncDirectory.h"
#include "SyncFileOperation.h"

#include "FileManagerAES.h"
#include "FolderDevice.h"
#include "TervaneHostRunner.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace filebench {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

qint64 megabytesToBackUp()
{
    const char* text = std::getenv("ORBILO_BENCH_FILE_MB");
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? value : 1024;
}

const QString kMount = QStringLiteral("/storage/emulated/0");

// The emulated phone with its files, once per process.
struct FilePhone
{
    QTemporaryDir home;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
    QStringList phonePaths; // device paths
    QStringList hostPaths;  // the same files in the phone root
    qint64 bytes = 0;
    bool ready = false;

    FilePhone()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        if (!host.start() || !device->attach(QString::fromStdString(host.phoneRoot()), host.port()))
            return;
        device->setIdentity(QStringLiteral("bench-files"), QStringLiteral("ZELTO HX-1"), QStringLiteral("Bench"));
        BackupDefaults::setObject(SyncDirectory::backupPathKey, home.path() + QStringLiteral("/backups"));
        BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(qint64(1) << 50); });

        const qint64 total = megabytesToBackUp() * 1024 * 1024;
        const QString storage = QString::fromStdString(host.phoneRoot()) + kMount;
        if (!benchphonefiles::writeStorageFiles(storage, kMount, total, phonePaths, bytes, &hostPaths))
            return;
        ready = true;
    }
    ~FilePhone()
    {
        BREFileBackup::setFreeSpaceSource({});
        device->detach();
        host.stop();
    }
};

FilePhone& filePhone()
{
    static FilePhone instance;
    return instance;
}

// The device's reads of the same files into Mac files that stay until the
// pass ends, as the backup's copies do.
double bareReads(FilePhone& phone, const QString& scratch)
{
    const QString folder = scratch + QStringLiteral("/bare");
    QDir().mkpath(folder);
    const auto start = Clock::now();
    qsizetype index = 0;
    for (const QString& path : std::as_const(phone.phonePaths))
        phone.device->getFile(folder + QStringLiteral("/%1").arg(index++), path, nullptr);
    const double seconds = secondsSince(start);
    QDir(folder).removeRecursively();
    return seconds;
}

double basiloEncryption(FilePhone& phone, const QString& scratch)
{
    const auto start = Clock::now();
    for (const QString& path : std::as_const(phone.hostPaths)) {
        const QString copy = scratch + QStringLiteral("/encrypted");
        FileManagerAES::AESEncryptFile(path, copy, QStringLiteral("0123456789abcdef0123456789abcdef"));
        QFile::remove(copy);
    }
    return secondsSince(start);
}

// A first backup: the phone's earlier backup is removed first.
double fileBackup(FilePhone& phone, bool encrypted)
{
    QDir(SyncDirectory::syncUUIDDirectory(phone.device->deviceUUID())).removeRecursively();
    const auto start = Clock::now();
    SyncFileOperation operation(phone.device->deviceUUID(), phone.device, true,
                                {0, SyncDirectory::syncDirectory(), false, encrypted, 1U});
    operation.mainFunction(operation);
    return secondsSince(start);
}

qint64 storedBytes(FilePhone& phone)
{
    qint64 bytes = 0;
    const QString folder = SyncDirectory::syncUUIDDirectory(phone.device->deviceUUID()) + QStringLiteral("/File/files");
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
        bytes += info.size();
    return bytes;
}

void BM_FileFirstBackup(benchmark::State& state)
{
    FilePhone& phone = filePhone();
    if (!phone.ready) {
        state.SkipWithError("the emulated phone did not take its files");
        return;
    }
    const bool encrypted = state.range(0) != 0;
    QTemporaryDir scratch;
    // The fastest pass of each kind: the machine's other work only ever
    // slows a pass down.
    double bareSeconds = 1e30;
    double backupSeconds = 1e30;
    double basiloSeconds = 1e30;
    qint64 stored = 0;
    for (auto _ : state) {
        // Each pass starts with no dirty pages of the one before: the disk's
        // write-back of one pass must not be charged to the next.
        ::sync();
        bareSeconds = std::min(bareSeconds, bareReads(phone, scratch.path()));
        ::sync();
        backupSeconds = std::min(backupSeconds, fileBackup(phone, encrypted));
        stored = storedBytes(phone);
        if (encrypted) {
            ::sync();
            basiloSeconds = std::min(basiloSeconds, basiloEncryption(phone, scratch.path()));
        }
    }
    const double megabytes = double(phone.bytes) / (1024.0 * 1024.0);
    state.counters["files"] = double(phone.phonePaths.size());
    state.counters["MB"] = megabytes;
    state.counters["bare_MB_per_s"] = megabytes / bareSeconds;
    state.counters["backup_MB_per_s"] = megabytes / backupSeconds;
    state.counters["ratio"] = bareSeconds / backupSeconds;
    if (encrypted) {
        state.counters["basilo_encrypt_MB_per_s"] = megabytes / basiloSeconds;
        state.counters["encrypted_ratio"] = (bareSeconds + basiloSeconds) / backupSeconds;
    }
    // An encrypted copy is its file filled up to whole blocks.
    if (stored < phone.bytes || stored > phone.bytes + 16 * qint64(phone.phonePaths.size()) + (16 << 20))
        state.SkipWithError("the backup did not hold every file");
    QDir(SyncDirectory::syncUUIDDirectory(phone.device->deviceUUID())).removeRecursively();
}
BENCHMARK(BM_FileFirstBackup)->Arg(0)->Arg(1)->ArgName("encrypted")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace filebench
