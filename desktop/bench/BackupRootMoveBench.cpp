// The backup root's move (BackupPathOp on the application task queue: copy
// every entry, then remove the sources) beside a plain recursive copy of
// the same root (std::filesystem::copy), in the same run. The root: 1,000
// small files in ten backups and one 1 GiB sparse image. Counters: move_ms
// and copy_ms (wall time of one pass), ratio = move / copy (goal: at most
// 1.3), and cancel_ms: from a cancel in the middle of a move to the move's
// end, with the copies made so far removed.
#include "BackupPathOp.h"
#include "OBLTaskQueue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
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

void BM_BackupRootMove(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString oldRoot = folder.filePath(QStringLiteral("old/OBLBackup"));
    const QString newRoot = folder.filePath(QStringLiteral("new/OBLBackup"));
    const QString copyRoot = folder.filePath(QStringLiteral("copy/OBLBackup"));
    double moveMs = 0;
    double copyMs = 0;
    double cancelMs = 0;
    for (auto _ : state) {
        makeRoot(oldRoot);
        const auto moveStart = Clock::now();
        startMove(oldRoot, newRoot)->waitUntilFinished();
        moveMs += millisecondsSince(moveStart);
        removeAll(newRoot);

        makeRoot(oldRoot);
        QDir().mkpath(QFileInfo(copyRoot).path());
        const auto copyStart = Clock::now();
        std::filesystem::copy(QFile::encodeName(oldRoot).toStdString(), QFile::encodeName(copyRoot).toStdString(),
                              std::filesystem::copy_options::recursive);
        copyMs += millisecondsSince(copyStart);
        removeAll(copyRoot);

        // A cancel once the move is under way (a few backups in).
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
    state.counters["copy_ms"] = copyMs / passes;
    state.counters["ratio"] = copyMs > 0 ? moveMs / copyMs : 0;
    state.counters["cancel_ms"] = cancelMs / passes;
}
BENCHMARK(BM_BackupRootMove)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
