// The backup root's move (BackupPathOp on the application task queue) beside
// what a user would do by hand with the same root, in the same run. The
// root: 1,000 small files in ten backups and one 1 GiB sparse image.
// - across file systems (Arg 1: the new root on another file system than
//   the old, the first of /dev/shm, /var/tmp and the home folder that is):
//   beside `cp -a --sparse=always` of the root to the same place, then
//   `rm -rf` of the old root (the move's job: the old root goes);
// - within one file system (Arg 0): beside rename(2) of the root.
// Counters: move_ms and bare_ms (wall time of one pass), ratio = move / bare
// (goal across file systems: at most 1.3), and cancel_ms: from a cancel in
// the middle of a move to the move's end, with the old root whole again.
#include "BackupPathOp.h"
#include "OBLTaskQueue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QProcess>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void makeRoot(const QString& root)
{
    const QByteArray content(4096, 'b');
    for (int backup = 0; backup < 10; ++backup) {
        const QString folder = root + QStringLiteral("/backup%1/Contact").arg(backup);
        QDir().mkpath(folder);
        for (int file = 0; file < 100; ++file) {
            QFile out(folder + QStringLiteral("/%1.vcf").arg(file));
            if (out.open(QIODevice::WriteOnly))
                out.write(content);
        }
    }
    // An image whose data is a few blocks at its start and end.
    const QString image = root + QStringLiteral("/zimage/disk.img");
    QDir().mkpath(QFileInfo(image).path());
    const int fd = ::open(QFile::encodeName(image).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        (void)!::pwrite(fd, content.constData(), size_t(content.size()), 0);
        (void)!::pwrite(fd, content.constData(), size_t(content.size()), (off_t(1) << 30) - content.size());
        ::close(fd);
    }
}

class NoWindow : public backupPathOpDelegate
{
public:
    void changePathFinish(const QString&) override {}
    void changePathCancel(const QString&) override {}
};

std::shared_ptr<BackupPathOp> startMove(const QString& from, const QString& to)
{
    static const auto window = std::make_shared<NoWindow>();
    const auto move = std::make_shared<BackupPathOp>(
        window, QVariantMap{{QStringLiteral("New"), to}, {QStringLiteral("Old"), from}});
    move->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
    return move;
}

void removeAll(const QString& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), ignored);
}

dev_t deviceOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : dev_t(-1);
}

// A folder of this run on another file system than the temporary folder's;
// null when there is none.
std::unique_ptr<QTemporaryDir> folderOnAnotherFileSystem(const QString& besides)
{
    const dev_t here = deviceOf(besides);
    for (const QString& candidate : {QStringLiteral("/dev/shm"), QStringLiteral("/var/tmp"), QDir::homePath()}) {
        if (deviceOf(candidate) == dev_t(-1) || deviceOf(candidate) == here)
            continue;
        auto folder = std::make_unique<QTemporaryDir>(candidate + QStringLiteral("/orbilo-backup-move-XXXXXX"));
        if (folder->isValid())
            return folder;
    }
    return nullptr;
}

bool runCommand(const QString& program, const QStringList& arguments)
{
    QProcess command;
    command.start(program, arguments);
    return command.waitForFinished(-1) && command.exitStatus() == QProcess::NormalExit && command.exitCode() == 0;
}

// A move across file systems by hand: the copy, then the old root removed.
bool moveByHand(const QString& from, const QString& to)
{
    return runCommand(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("--sparse=always"), from, to})
        && runCommand(QStringLiteral("rm"), {QStringLiteral("-rf"), from});
}

void BM_BackupRootMove(benchmark::State& state)
{
    const bool across = state.range(0) != 0;
    QTemporaryDir folder;
    const std::unique_ptr<QTemporaryDir> other = across ? folderOnAnotherFileSystem(folder.path()) : nullptr;
    if (across && !other) {
        state.SkipWithError("no other file system to move the root to");
        return;
    }
    const QString target = across ? other->path() : folder.path();
    const QString oldRoot = folder.filePath(QStringLiteral("old/OBLBackup"));
    const QString newRoot = target + QStringLiteral("/new/OBLBackup");
    const QString bareRoot = target + QStringLiteral("/bare/OBLBackup");
    double moveMs = 0;
    double bareMs = 0;
    double cancelMs = 0;
    for (auto _ : state) {
        makeRoot(oldRoot);
        const auto moveStart = Clock::now();
        startMove(oldRoot, newRoot)->waitUntilFinished();
        moveMs += millisecondsSince(moveStart);
        if (!QFileInfo::exists(newRoot + QStringLiteral("/zimage/disk.img")) || QFileInfo::exists(oldRoot)) {
            state.SkipWithError("the move did not move the root");
            return;
        }
        removeAll(newRoot);

        makeRoot(oldRoot);
        QDir().mkpath(QFileInfo(bareRoot).path());
        const auto bareStart = Clock::now();
        const bool bareDone = across ? moveByHand(oldRoot, bareRoot)
                                     : std::rename(QFile::encodeName(oldRoot).constData(),
                                                   QFile::encodeName(bareRoot).constData())
                == 0;
        bareMs += millisecondsSince(bareStart);
        if (!bareDone) {
            state.SkipWithError("the move by hand failed");
            return;
        }
        removeAll(bareRoot);

        // A cancel once the move is under way (a few backups in).
        makeRoot(oldRoot);
        const auto move = startMove(oldRoot, newRoot);
        while (!move->isFinished() && QDir(newRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() < 3)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto cancelStart = Clock::now();
        move->cancel();
        move->waitUntilFinished();
        cancelMs += millisecondsSince(cancelStart);
        removeAll(newRoot);
        removeAll(oldRoot);
    }
    const double passes = double(state.iterations());
    state.counters["move_ms"] = moveMs / passes;
    state.counters["bare_ms"] = bareMs / passes;
    state.counters["ratio"] = bareMs > 0 ? moveMs / bareMs : 0;
    state.counters["cancel_ms"] = cancelMs / passes;
}
BENCHMARK(BM_BackupRootMove)
    ->ArgName("across")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
