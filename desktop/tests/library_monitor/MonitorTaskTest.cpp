// A monitor task: its folders, the stop counter, how a change finds its
// folders, document folders that go away, a close on a worker, and the
// system's watch limit.
#include "LibraryMonitorTestSupport.h"
#include "KDFSEventStream.h"
#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"
#include "PCDeviceSyncDatabase.h"
#include "PCMonitorFolder.h"

#include <QDir>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/inotify.h>

using MonitorTask = LibraryMonitorTest;

TEST_F(MonitorTask, nestedStopsHoldChangesAndOneResumeReplaysEachPathOnce)
{
    const QString music = folder(QStringLiteral("Music"));
    addCategory(QStringLiteral("Music"), music, 4);
    const auto task = startedTask(PCMediaMonitor::LibraryTask);
    const QString a = music + QStringLiteral("/a"), b = music + QStringLiteral("/b");

    struct Step
    {
        const char* action; // "stop", "resume" or a change ("a", "b")
        qint64 counter;
        int pending;
        int held; // paths the monitor holds for its batch
    };
    const Step steps[] = {
        {"start", -1, 0, 0}, {"a", -1, 0, 1},    {"stop", 0, 0, 1},   {"b", 0, 0, 2},
        {"stop", 1, 0, 2},   {"a", 1, 1, 2},     {"a", 1, 1, 2},      {"b", 1, 2, 2},
        {"stop", 2, 2, 2},   {"resume", 1, 2, 2}, {"resume", 0, 0, 4}, {"resume", -1, 0, 4},
    };
    for (const Step& step : steps) {
        const QString action = QLatin1String(step.action);
        if (action == QStringLiteral("stop"))
            task->stopMonitor();
        else if (action == QStringLiteral("resume"))
            task->resumeMonitor();
        else if (action != QStringLiteral("start"))
            task->folderUpdatedWithPath(action == QStringLiteral("a") ? a : b);
        SCOPED_TRACE(step.action);
        EXPECT_EQ(task->stopCounterRemained(), step.counter);
        EXPECT_EQ(task->pendingFolders().size(), step.pending);
        EXPECT_EQ(heldUnder(music).size(), step.held);
    }
    QStringList held = heldUnder(music);
    held.sort();
    EXPECT_EQ(held, (QStringList{a, a, b, b}));
}

TEST_F(MonitorTask, aChangeMatchesTheFoldersAtOrAboveItOnly)
{
    const QString music = folder(QStringLiteral("Music"));
    const QString zelto = folder(QStringLiteral("Pictures/Zelto"));
    const QString trip = folder(QStringLiteral("Pictures/Zelto/Trip"));
    folder(QStringLiteral("Music2"));
    addCategory(QStringLiteral("Music"), music, 4);
    addCategory(QStringLiteral("Zelto"), zelto, 2);
    const auto task = startedTask(PCMediaMonitor::LibraryTask);
    EXPECT_EQ(task->monitorFolderPaths(), (QStringList{zelto, trip, music}));

    struct Case
    {
        QString changed;
        QStringList folders; // that hold it afterwards
    };
    const Case cases[] = {
        {homePath() + QStringLiteral("/Music2"), {}},
        {homePath() + QStringLiteral("/Music2/deep"), {}},
        {homePath() + QStringLiteral("/Pictures"), {}},
        {music + QStringLiteral("/Album"), {music}},
        {homePath() + QStringLiteral("/MUSIC/Album"), {music}},
        {trip, {zelto, trip}},
        {trip + QStringLiteral("/Day 1"), {zelto, trip}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed.toStdString());
        ASSERT_TRUE(monitor()->updatedWatchFolderDictionary().isEmpty());
        task->folderUpdatedWithPath(c.changed);
        QStringList holders = monitor()->updatedWatchFolderDictionary().keys();
        holders.sort();
        QStringList expected = c.folders;
        expected.sort();
        EXPECT_EQ(holders, expected);
        advanceSeconds(3); // hands the batch over, so the next case starts empty
    }
}

TEST_F(MonitorTask, aGalleryAndAMusicCategoryOnOneFolderAreOneFolderOfType6)
{
    const QString both = folder(QStringLiteral("Media"));
    const QString songs = folder(QStringLiteral("Songs"));
    addCategory(QStringLiteral("Media"), both, 2);
    addCategory(QStringLiteral("Media"), both, 4);
    addCategory(QStringLiteral("Songs"), songs, 4);
    const auto task = startedTask(PCMediaMonitor::LibraryTask);

    const auto folders = task->monitorFolders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0]->folderPath(), both);
    EXPECT_EQ(folders[0]->folderType(), 6);
    EXPECT_EQ(folders[1]->folderPath(), songs);
    EXPECT_EQ(folders[1]->folderType(), 4);
}

TEST_F(MonitorTask, restartWithoutFoldersKeepsNoStreamAndSaysNo)
{
    const auto task = monitor()->mediaMonitorTask(PCMediaMonitor::DocumentTask);
    EXPECT_FALSE(task->restartMonitor());
    EXPECT_FALSE(task->isOpen());
}

TEST_F(MonitorTask, aRemovedDocumentFolderIsMarkedGoneInEveryPhoneThatHasIt)
{
    const QString docs = folder(QStringLiteral("Docs"));
    const QString elsewhere = folder(QStringLiteral("Kept"));
    const QString report = elsewhere + QStringLiteral("/report.pdf");
    touch(report);
    const auto phoneA = phoneWithDocumentFolder(QStringLiteral("PHONE-A"), QStringLiteral("D1"), docs, {report});
    const auto phoneB = phoneWithDocumentFolder(QStringLiteral("PHONE-B"), QStringLiteral("D1"), docs, {report});
    // A row under the same ID in a phone that does not sync the folder.
    const auto phoneC = phoneWithDocumentFolder(QStringLiteral("PHONE-C"), QStringLiteral("D1"), {}, {report});
    ASSERT_TRUE(phoneA && phoneB && phoneC);
    const auto task = startedTask(PCMediaMonitor::DocumentTask);
    ASSERT_EQ(task->monitorFolderPaths(), (QStringList{docs, docs}));

    ASSERT_TRUE(QDir().rmdir(docs));
    ASSERT_TRUE(pumpUntil([&] { return documentState(phoneA, report) == 0 && documentState(phoneB, report) == 0; }));
    EXPECT_EQ(documentState(phoneC, report), 1);
    EXPECT_TRUE(logged(QStringLiteral("MediaMonitorTask document folder:%1 removed").arg(docs)));
}

TEST_F(MonitorTask, aRemovedFolderWaitingForABusyPhoneDatabaseLeavesTheMainThreadFree)
{
    const QString docs = folder(QStringLiteral("Docs"));
    const QString report = folder(QStringLiteral("Kept")) + QStringLiteral("/report.pdf");
    touch(report);
    const auto phone = phoneWithDocumentFolder(QStringLiteral("PHONE-A"), QStringLiteral("D1"), docs, {report});
    ASSERT_TRUE(phone);
    const auto task = startedTask(PCMediaMonitor::DocumentTask);

    // A sync on its own thread holds the phone's database until told.
    std::mutex gate;
    std::condition_variable changed;
    bool holding = false, release = false, released = false;
    std::thread sync([&] {
        phone->executeSqlIngBlock([&](PCDeviceSyncDatabase&) {
            std::unique_lock lock(gate);
            holding = true;
            changed.notify_all();
            // Let go anyway at last, should the main thread wait for it.
            released = changed.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
        });
    });
    {
        std::unique_lock lock(gate);
        changed.wait(lock, [&] { return holding; });
    }
    ASSERT_TRUE(QDir().rmdir(docs));
    // The stream's delivery reaches the marking, which waits for the sync:
    // the main thread, where the delivery came, goes on with its events.
    const bool reached = pumpUntil(
        [&] { return logged(QStringLiteral("MediaMonitorTask document folder:%1 removed").arg(docs)); });
    {
        const std::scoped_lock lock(gate);
        release = true;
    }
    changed.notify_all();
    sync.join();
    EXPECT_TRUE(released) << "the main thread waited for the sync";
    ASSERT_TRUE(reached);
    EXPECT_TRUE(pumpUntil([&] { return documentState(phone, report) == 0; }));
}

TEST_F(MonitorTask, aWorkersCloseWithEventsPendingDeliversThemThereAndReturns)
{
    const QString pictures = folder(QStringLiteral("Pictures"));
    folder(QStringLiteral("Pictures/a"));
    folder(QStringLiteral("Pictures/b"));
    addCategory(QStringLiteral("Pictures"), pictures, 2);
    // A long latency: the stream holds what it reads for the close to find.
    KDFSEventStream::setDefaultLatency(600);
    const auto task = startedTask(PCMediaMonitor::LibraryTask);
    touch(pictures + QStringLiteral("/a/one.jpg"));
    touch(pictures + QStringLiteral("/b/two.jpg"));

    // The main thread does not run its queue meanwhile: delivery must not need it.
    std::thread worker([&] { task->closeMonitor(); });
    worker.join();
    EXPECT_FALSE(task->isOpen());
    QStringList held = heldUnder(pictures);
    held.removeDuplicates();
    held.sort();
    EXPECT_EQ(held, (QStringList{pictures + QStringLiteral("/a"), pictures + QStringLiteral("/b")}));
}

TEST_F(MonitorTask, theWatchLimitGivesOneBoxAndTheOtherFoldersStayWatched)
{
    const QString first = folder(QStringLiteral("Albums/First"));
    const QString second = folder(QStringLiteral("Albums/Second"));
    for (const char* sub : {"x", "y", "z"})
        folder(QStringLiteral("Albums/Second/") + QLatin1String(sub));
    addCategory(QStringLiteral("First"), first, 2);
    addCategory(QStringLiteral("Second"), second, 2);
    // The system's limit, reached after three watches.
    auto made = std::make_shared<std::atomic<int>>(0);
    KDFSEventStream::setAddWatchFunction([made](int fd, const char* path, std::uint32_t mask) {
        if (made->fetch_add(1) >= 3) {
            errno = ENOSPC;
            return -1;
        }
        return ::inotify_add_watch(fd, path, mask);
    });
    const auto presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
    ASSERT_TRUE(presenter);
    presenter->answer(PCMediaMonitorTask::watchLimitMessageKey, 0);

    const auto task = startedTask(PCMediaMonitor::LibraryTask);
    EXPECT_TRUE(task->isOpen());
    EXPECT_EQ(task->watchedDirectoryCount(), 3);
    ASSERT_TRUE(pumpUntil([&] { return !presenter->requests().empty(); }));
    touch(first + QStringLiteral("/photo.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return heldUnder(first).contains(first); }));

    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, PCMediaMonitorTask::watchLimitMessageKey);
    EXPECT_TRUE(requests[0].text.contains(second));
    EXPECT_TRUE(requests[0].text.contains(QStringLiteral("fs.inotify.max_user_watches")));
}
