// The backup root's move on the real application task queue: the bar's
// figures, what is left where after a finished, cancelled, refused or failed
// move, and what the asking window is told.
#include "BackupPathOp.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "QVBaseProcBarViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace {

QString moveTitle(int percent)
{
    return OBLLocalization::localizedString(QStringLiteral("Move_Backup"), {}, QStringLiteral(""))
        + QStringLiteral(" %1%").arg(percent);
}

class RecordingWindow : public backupPathOpDelegate
{
public:
    void changePathFinish(const QString& path) override { finished.append(path); }
    void changePathCancel(const QString& path) override { cancelled.append(path); }
    QStringList finished;
    QStringList cancelled;
};

// The move with every title its bar takes noted, and a hold before the
// copy of its second entry that a test may use to cancel mid-move.
class ObservedMove : public BackupPathOp
{
public:
    using BackupPathOp::BackupPathOp;
    void setProcess(double percent) override
    {
        BackupPathOp::setProcess(percent);
        if (const auto bar = procBarVC())
            titles.append(bar->title());
        if (holdAfterFirst && percent > 1.0 && percent < 100.0 && !held) {
            held = true;
            std::unique_lock lock(mutex);
            reachedHold = true;
            changed.notify_all();
            changed.wait(lock, [this] { return released; });
        }
    }
    void release()
    {
        const std::scoped_lock lock(mutex);
        released = true;
        changed.notify_all();
    }
    void waitForHold()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return reachedHold; });
    }

    QStringList titles;
    bool holdAfterFirst = false;

private:
    bool held = false;
    std::mutex mutex;
    std::condition_variable changed;
    bool reachedHold = false;
    bool released = false;
};

void writeFile(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

dev_t deviceOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : dev_t(-1);
}

// A folder of the test's own on another file system than the home folder's
// (Debian mounts /dev/shm as a file system of its own); null without one.
std::unique_ptr<QTemporaryDir> folderOnAnotherFileSystem(const QString& home)
{
    for (const QString& candidate : {QStringLiteral("/dev/shm"), QStringLiteral("/var/tmp"), QDir::tempPath()}) {
        if (deviceOf(candidate) == dev_t(-1) || deviceOf(candidate) == deviceOf(home))
            continue;
        auto folder = std::make_unique<QTemporaryDir>(candidate + QStringLiteral("/orbilo-move-test-XXXXXX"));
        if (folder->isValid())
            return folder;
    }
    return nullptr;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class BackupPathOpTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        oldRoot = homePath() + QStringLiteral("/old/OBLBackup");
        // Three entries: two backups and the engine's hidden key file.
        writeFile(oldRoot + QStringLiteral("/A1/mobileInfo.plist"), "a1");
        writeFile(oldRoot + QStringLiteral("/A1/Contact/c.vcf"), "contacts");
        writeFile(oldRoot + QStringLiteral("/B2/mobileInfo.plist"), "b2");
        writeFile(oldRoot + QStringLiteral("/.cryptKeys"), "keys");
    }
    void TearDown() override
    {
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            OBLMainThread::runPending();
        }
        OBLHomeTest::TearDown();
    }

    std::shared_ptr<ObservedMove> makeMove(const QString& newRoot)
    {
        return std::make_shared<ObservedMove>(
            window, QVariantMap{{QStringLiteral("New"), newRoot}, {QStringLiteral("Old"), oldRoot}});
    }

    // The move's boxes reach the presenter on the main thread, so the main
    // thread turns while the move runs.
    static void run(const std::shared_ptr<ObservedMove>& move)
    {
        move->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
        while (!move->isFinished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void expectOldRootWhole() const
    {
        EXPECT_EQ(readFile(oldRoot + QStringLiteral("/A1/Contact/c.vcf")), "contacts");
        EXPECT_EQ(readFile(oldRoot + QStringLiteral("/B2/mobileInfo.plist")), "b2");
        EXPECT_EQ(readFile(oldRoot + QStringLiteral("/.cryptKeys")), "keys");
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    QString oldRoot;
};

TEST_F(BackupPathOpTest, movesEveryEntryWithTheBarClimbingAndTheOldRootGoes)
{
    const QString newRoot = homePath() + QStringLiteral("/new/OBLBackup");
    const auto move = makeMove(newRoot);
    EXPECT_EQ(move->opType(), QVOBLTask::TaskTypeBackupPathChange);
    run(move);

    EXPECT_EQ(move->titles, (QStringList{moveTitle(1), moveTitle(33), moveTitle(67), moveTitle(100), moveTitle(100)}));
    EXPECT_EQ(window->finished, QStringList{newRoot});
    EXPECT_TRUE(window->cancelled.isEmpty());
    EXPECT_EQ(readFile(newRoot + QStringLiteral("/A1/Contact/c.vcf")), "contacts");
    EXPECT_EQ(readFile(newRoot + QStringLiteral("/.cryptKeys")), "keys");
    EXPECT_FALSE(QFileInfo::exists(oldRoot));
    EXPECT_FALSE(move->procBarVC());
}

TEST_F(BackupPathOpTest, aCancelMidMoveLeavesTheOldRootWholeAndRemovesTheCopies)
{
    const QString newRoot = homePath() + QStringLiteral("/new/OBLBackup");
    const auto move = makeMove(newRoot);
    move->holdAfterFirst = true;
    move->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
    move->waitForHold();
    move->cancel();
    move->release();
    move->waitUntilFinished();

    EXPECT_EQ(window->cancelled, QStringList{oldRoot});
    EXPECT_TRUE(window->finished.isEmpty());
    expectOldRootWhole();
    EXPECT_TRUE(QDir(newRoot).isEmpty());
}

// Within one file system (every test above) the entries are renamed; across
// file systems they are copied, a sparse image staying sparse, and the old
// root goes only once everything was copied.
TEST_F(BackupPathOpTest, acrossFileSystemsEveryEntryIsCopiedAndAStopLeavesTheOldRootWhole)
{
    const auto other = folderOnAnotherFileSystem(homePath());
    if (!other)
        GTEST_SKIP() << "no second file system to move to";
    // A 64 MiB image holding one block at its end.
    const QString image = oldRoot + QStringLiteral("/B2/disk.img");
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.seek((qint64(64) << 20) - 4096));
        file.write(QByteArray(4096, 'i'));
    }
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped after the first entry" : "run to its end");
        const QString newRoot = other->path() + (stop ? QStringLiteral("/stopped") : QStringLiteral("/moved"));
        const auto move = makeMove(newRoot);
        if (stop) {
            move->holdAfterFirst = true;
            move->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
            move->waitForHold();
            move->cancel();
            move->release();
            move->waitUntilFinished();
            EXPECT_EQ(window->cancelled, QStringList{oldRoot});
            expectOldRootWhole();
            EXPECT_TRUE(QDir(newRoot).isEmpty());
            continue;
        }
        run(move);
        EXPECT_EQ(window->finished, QStringList{newRoot});
        EXPECT_EQ(readFile(newRoot + QStringLiteral("/A1/Contact/c.vcf")), "contacts");
        EXPECT_EQ(readFile(newRoot + QStringLiteral("/.cryptKeys")), "keys");
        EXPECT_FALSE(QFileInfo::exists(oldRoot));
        struct stat copied = {};
        ASSERT_EQ(::stat(QFile::encodeName(newRoot + QStringLiteral("/B2/disk.img")).constData(), &copied), 0);
        EXPECT_EQ(copied.st_size, qint64(64) << 20);
        EXPECT_LT(qint64(copied.st_blocks) * 512, qint64(1) << 20);
    }
}

TEST_F(BackupPathOpTest, aNewRootInsideTheOldKeepsBoth)
{
    // The user picked a folder inside a backup of the old root.
    const QString newRoot = oldRoot + QStringLiteral("/B2/inner/OBLBackup");
    // A sibling whose name starts like the holding entry is still moved.
    writeFile(oldRoot + QStringLiteral("/B2x/mobileInfo.plist"), "b2x");
    const auto move = makeMove(newRoot);
    run(move);

    EXPECT_EQ(window->finished, QStringList{newRoot});
    EXPECT_EQ(readFile(newRoot + QStringLiteral("/A1/Contact/c.vcf")), "contacts");
    EXPECT_EQ(readFile(newRoot + QStringLiteral("/B2x/mobileInfo.plist")), "b2x");
    EXPECT_FALSE(QFileInfo::exists(newRoot + QStringLiteral("/B2")));
    // The entry holding the new root stays, and so does the old root.
    EXPECT_EQ(readFile(oldRoot + QStringLiteral("/B2/mobileInfo.plist")), "b2");
    EXPECT_TRUE(QFileInfo(newRoot).isDir());
    EXPECT_FALSE(QFileInfo::exists(oldRoot + QStringLiteral("/A1")));
}

TEST_F(BackupPathOpTest, anEntryAlreadyAtTheTargetStopsTheMoveWithNothingRemoved)
{
    const QString newRoot = homePath() + QStringLiteral("/new/OBLBackup");
    writeFile(newRoot + QStringLiteral("/B2/mine.txt"), "the user's");
    const auto move = makeMove(newRoot);
    run(move);

    EXPECT_EQ(window->cancelled, QStringList{oldRoot});
    EXPECT_TRUE(window->finished.isEmpty());
    expectOldRootWhole();
    EXPECT_EQ(readFile(newRoot + QStringLiteral("/B2/mine.txt")), "the user's");
    EXPECT_FALSE(QFileInfo::exists(newRoot + QStringLiteral("/A1")));
}

TEST_F(BackupPathOpTest, aFailingCopyReportsCancelWithTheOldRoot)
{
    // A target nothing can be written into, not even by root.
    const QString newRoot = QStringLiteral("/proc/orbilo-backup-move/OBLBackup");
    const auto move = makeMove(newRoot);
    run(move);

    EXPECT_EQ(window->cancelled, QStringList{oldRoot});
    EXPECT_TRUE(window->finished.isEmpty());
    expectOldRootWhole();
    EXPECT_EQ(move->titles.last(), moveTitle(100));
}

TEST_F(BackupPathOpTest, refusedAndEmptyMoves)
{
    struct Case
    {
        const char* name;
        QString newRoot;
        bool refused;
    };
    const QList<Case> cases{
        {"the same root", oldRoot, false},
        {"the file system's root", QStringLiteral("/"), true},
        {"directly in /media", QStringLiteral("/media/OBLBackup"), true},
        {"directly in /mnt", QStringLiteral("/mnt/OBLBackup"), true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        presenter = OBLScriptedPresenter::install();
        presenter->answer(QStringLiteral("Backup_ErrorPath_Title"), 1);
        window = std::make_shared<RecordingWindow>();
        const auto move = makeMove(entry.newRoot);
        run(move);
        EXPECT_TRUE(window->finished.isEmpty());
        EXPECT_TRUE(window->cancelled.isEmpty());
        EXPECT_EQ(presenter->requests().size(), entry.refused ? 1u : 0u);
        if (entry.refused && entry.newRoot != QLatin1String("/")) {
            EXPECT_EQ(move->titles.last(), moveTitle(100));
        }
        expectOldRootWhole();
    }
    const QByteArray user = qgetenv("USER");
    qputenv("USER", "zelto");
    EXPECT_TRUE(BackupPathOp::isDirectlyInVolumesFolder(QStringLiteral("/run/media/zelto/OBLBackup")));
    EXPECT_TRUE(BackupPathOp::isDirectlyInVolumesFolder(QStringLiteral("/media/zelto/OBLBackup/")));
    qputenv("USER", user);
    EXPECT_FALSE(BackupPathOp::isDirectlyInVolumesFolder(QStringLiteral("/media/stick/OBLBackup")));
}

TEST_F(BackupPathOpTest, aMissingOldRootMovesNothingAndFinishesWithTheNewRoot)
{
    oldRoot = homePath() + QStringLiteral("/nowhere/OBLBackup");
    const QString newRoot = homePath() + QStringLiteral("/new/OBLBackup");
    run(makeMove(newRoot));
    EXPECT_EQ(window->finished, QStringList{newRoot});
    EXPECT_TRUE(QDir(newRoot).isEmpty());
}
