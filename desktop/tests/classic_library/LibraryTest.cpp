// The older main window's background identification on the state pool's
// real media store and media database (songs a, b, c, playlist P of a and
// b), with a scripted recogniser; its folder drops on real folders with the
// scripted presenter.
#include "MapPoolTestSupport.h"

#include "OBLLocalization.h"
#include "OBLOperation.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCDatabaseOperation.h"
#include "PCGracenoteContext.h"
#include "PCGracnoteTaskMgr.h"
#include "PCLibraryFolder.h"
#include "PCLogControl.h"
#include "PCGalleryTimeGroupViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCGalleryViewController.h"
#include "PCMainWindow.h"
#include "PCMusicViewController.h"
#include "PCMediaResult.h"
#include "PCMediaTask.h"
#include "QVBaseWindowController.h"
#include "QVMainViewController.h"
#include "QVMusicPasteboard.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <condition_variable>
#include <mutex>

using namespace mappooltest;

namespace {

// What the recogniser was handed, from the worker's thread.
struct Handed
{
    std::mutex lock;
    QList<QList<PCMusiceNode>> queries;
    QList<int> sources;
    int stops = 0;
    int clears = 0;

    QList<QList<PCMusiceNode>> all()
    {
        const std::scoped_lock guard(lock);
        return queries;
    }
};

class ScriptedTaskMgr : public PCGracnoteTaskMgr
{
public:
    explicit ScriptedTaskMgr(std::shared_ptr<Handed> handed) : m_handed(std::move(handed)) {}
    void setDelegate(PCGracnoteTaskMgrDelegate*) override {}
    void setGracenoteMgrFrom(int from) override
    {
        const std::scoped_lock guard(m_handed->lock);
        m_handed->sources.append(from);
    }
    void startQuery(const QList<PCMusiceNode>& items) override
    {
        const std::scoped_lock guard(m_handed->lock);
        m_handed->queries.append(items);
    }
    void stopQuery() override
    {
        const std::scoped_lock guard(m_handed->lock);
        ++m_handed->stops;
    }
    void clearCache() override
    {
        const std::scoped_lock guard(m_handed->lock);
        ++m_handed->clears;
    }

private:
    std::shared_ptr<Handed> m_handed;
};

// Holds the log lines the worker writes, so a test can wait for a step.
class LogLines
{
public:
    LogLines()
    {
        PCLogControl::setTestLineSink([this](const std::string& line) {
            {
                const std::scoped_lock guard(m_lock);
                m_lines.push_back(line);
            }
            m_changed.notify_all();
        });
    }
    ~LogLines() { PCLogControl::setTestLineSink({}); }

    // Waits without a deadline of its own: the test program's time-out ends
    // a worker that never writes it.
    void waitFor(const std::string& part)
    {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [&] {
            for (const std::string& line : m_lines) {
                if (line.find(part) != std::string::npos)
                    return true;
            }
            return false;
        });
    }

    // How many lines hold the text.
    int count(const std::string& part)
    {
        const std::scoped_lock guard(m_lock);
        return int(std::count_if(m_lines.begin(), m_lines.end(),
                                 [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QStringList idsOf(const QList<PCMusiceNode>& nodes)
{
    QStringList ids;
    for (const PCMusiceNode& node : nodes)
        ids.append(node.musicID);
    return ids;
}

class ClassicLibraryTest : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        handed = std::make_shared<Handed>();
        previousFactory = PCGracnoteTaskMgr::setFactory([h = handed] { return std::make_shared<ScriptedTaskMgr>(h); });
        PCMainWindow::setConnectivityProbe([] { return true; });
        PCGracenoteContext::sharedPCGracenoteContext()->setIsInitialized(true);
    }
    void TearDown() override
    {
        PCMainWindow::setConnectivityProbe({});
        PCGracnoteTaskMgr::setFactory(previousFactory);
        MapPoolTest::TearDown();
    }

    // Pause, then resume: what starts a worker.
    static void pauseAndResume(PCMainWindow& window)
    {
        window.setStopGN();
        window.backgroundUpdateThumbnailThread();
    }
    static void waitForWorkerEnd(PCMainWindow& window)
    {
        // The worker's hand-over asks the main thread, so the loop runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.hasBackgroundThread(); }, 120000));
    }
    static int queryCount(const char* id)
    {
        return PCMediaDatabase::sharedPCMediaDatabase()->getCountOfGetGracenote(QString::fromLatin1(id));
    }

    std::shared_ptr<Handed> handed;
    PCGracnoteTaskMgr::Factory previousFactory;
};

} // namespace

TEST_F(ClassicLibraryTest, workerHandsEachNeededSongOncePlaylistMembersFirst)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    // d has its cover, e was asked about four times: neither is needed. f,
    // made last, is a member of a second playlist and so comes before c.
    addRecord(QStringLiteral("song-d"), kSong, writeFile(musicFolder, QStringLiteral("d.mp3"), 110));
    addRecord(QStringLiteral("song-e"), kSong, writeFile(musicFolder, QStringLiteral("e.mp3"), 120));
    addRecord(QStringLiteral("song-f"), kSong, writeFile(musicFolder, QStringLiteral("f.mp3"), 130));
    ASSERT_TRUE(media->insertThumbnail(QStringLiteral("song-d"), 1));
    for (int i = 0; i < 4; ++i)
        media->addGracenoteQueryCount(QStringLiteral("song-e"));
    const QString second = media->insertIntoPlaylist(QStringLiteral("P-2"), QStringLiteral("Later"),
                                                     PCMediaDatabase::defaultRootID, 0, {});
    media->addMediaToPlaylist(QStringLiteral("song-f"), second);
    media->addMediaToPlaylist(QStringLiteral("song-a"), second);

    PCMainWindow window;
    pauseAndResume(window);
    EXPECT_FALSE(window.isOBLBusy());
    waitForWorkerEnd(window);

    const auto queries = handed->all();
    ASSERT_EQ(queries.size(), 1);
    const QStringList ids = idsOf(queries.first());
    ASSERT_EQ(ids.size(), 4) << ids.join(u',').toStdString();
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.begin() + 3),
              (QSet<QString>{QStringLiteral("song-a"), QStringLiteral("song-b"), QStringLiteral("song-f")}));
    EXPECT_EQ(ids.last(), QStringLiteral("song-c"));
    EXPECT_EQ(handed->sources, QList<int>{2});
    // Each handed song counted once; the others untouched.
    for (const char* id : {"song-a", "song-b", "song-c", "song-f"})
        EXPECT_EQ(queryCount(id), 1) << id;
    EXPECT_EQ(queryCount("song-d"), 0);
    EXPECT_EQ(queryCount("song-e"), 4);

    // Ended normally: the next pause and resume starts a new worker.
    pauseAndResume(window);
    waitForWorkerEnd(window);
    EXPECT_EQ(handed->all().size(), 2);

    // A progress bar's pause stops the running recognition off the caller's
    // thread (done once shutdown has joined it); the cache is cleared.
    window.setOBLBusyBack();
    EXPECT_TRUE(window.isOBLBusy());
    window.endBackgroundUpdateThumbnail();
    window.clearCacheFile();
    const std::scoped_lock guard(handed->lock);
    EXPECT_EQ(handed->stops, 1);
    EXPECT_EQ(handed->clears, 1);
}

TEST_F(ClassicLibraryTest, resumeStartsNoWorkerUnpausedOfflineOrBusy)
{
    PCMainWindow window;
    // Never paused: nothing.
    window.backgroundUpdateThumbnailThread();
    EXPECT_FALSE(window.hasBackgroundThread());

    // Offline: the pause is lifted all the same, no worker.
    PCMainWindow::setConnectivityProbe([] { return false; });
    pauseAndResume(window);
    EXPECT_FALSE(window.isOBLBusy());
    EXPECT_FALSE(window.hasBackgroundThread());
    PCMainWindow::setConnectivityProbe([] { return true; });

    // A pause while the worker reads the stores: it hands nothing over and
    // counts nothing. Holding the read lock keeps it before the collection.
    {
        const std::scoped_lock reading(window.bakcReadDataLock());
        pauseAndResume(window);
        ASSERT_TRUE(window.hasBackgroundThread());
        window.setStopGN();
    }
    waitForWorkerEnd(window);
    EXPECT_TRUE(handed->all().isEmpty());
    for (const char* id : {"song-a", "song-b", "song-c"})
        EXPECT_EQ(queryCount(id), 0) << id;
}

TEST_F(ClassicLibraryTest, shutdownJoinsTheWorkerWithoutCountingWhatWasNotHanded)
{
    // The worker has its list and waits for the main thread's word, which
    // never comes before shutdown: nothing is handed and nothing counted.
    {
        LogLines log;
        PCMainWindow window;
        pauseAndResume(window);
        log.waitFor("NeedUpdateCount:3");
        window.endBackgroundUpdateThumbnail();
        window.endBackgroundUpdateThumbnail(); // a second end finds nothing to do
        EXPECT_TRUE(handed->all().isEmpty());
        for (const char* id : {"song-a", "song-b", "song-c"})
            EXPECT_EQ(queryCount(id), 0) << id;
        QCoreApplication::processEvents(); // the late question finds the window's stop
        EXPECT_TRUE(handed->all().isEmpty());
    }

    // Waiting for the recogniser's start-up: shutdown ends the wait at
    // once. The early end leaves the worker marked, so no resume starts
    // another one.
    PCGracenoteContext::sharedPCGracenoteContext()->setIsInitialized(false);
    PCMainWindow window;
    pauseAndResume(window);
    window.endBackgroundUpdateThumbnail();
    EXPECT_TRUE(window.hasBackgroundThread());
    pauseAndResume(window);
    EXPECT_TRUE(window.hasBackgroundThread());
    EXPECT_TRUE(handed->all().isEmpty());
    // A window that goes with a waiting worker joins it.
    auto another = std::make_unique<PCMainWindow>();
    pauseAndResume(*another);
    another.reset();
}

// Quitting ends the waiting worker before the store closes (the worker reads
// it), and a second quit does nothing.
TEST_F(ClassicLibraryTest, quittingTwiceRunsOnceAndEndsTheWorkerBeforeTheStoreCloses)
{
    LogLines log;
    PCMainWindow window;
    pauseAndResume(window);
    log.waitFor("NeedUpdateCount:3");
    window.terminateApp();
    EXPECT_FALSE(window.hasBackgroundThread()) << "the worker still runs";
    EXPECT_TRUE(handed->all().isEmpty());
    EXPECT_EQ(log.count("terminateApp: bakcReadDataLock end"), 1);
    // The worker was joined on the way: a resume starts none on a closed store.
    pauseAndResume(window);
    QCoreApplication::processEvents();
    EXPECT_TRUE(handed->all().isEmpty());
    window.terminateApp();
    EXPECT_EQ(log.count("obl exit stop bg begin"), 1);
    EXPECT_EQ(log.count("terminateApp: bakcReadDataLock end"), 1);
}

namespace {

// The application task queue recording what the drop import queues.
class RecordingTaskQueue : public OBLTaskQueue
{
public:
    using OBLTaskQueue::addOperation;
    QString addOperation(const std::shared_ptr<OBLOperation>& operation) override
    {
        const std::scoped_lock guard(m_lock);
        m_queued.append(operation);
        return QStringLiteral("queued-%1").arg(m_queued.size());
    }
    QStringList galleryFolders() const
    {
        const std::scoped_lock guard(m_lock);
        QStringList folders;
        for (const auto& operation : m_queued) {
            if (const auto task = std::dynamic_pointer_cast<PCMediaTask>(operation)) {
                for (const auto& folder : task->foldersArray())
                    folders.append(folder->folderPath());
            }
        }
        return folders;
    }

private:
    mutable std::mutex m_lock;
    QList<std::shared_ptr<OBLOperation>> m_queued;
};

class ClassicDropTest : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        queue = std::make_shared<RecordingTaskQueue>();
        OBLSingleton<OBLTaskQueue>::replace(queue);
        previousImport = QVMusicPasteboard::setFolderImport([this](const QStringList& folders) {
            musicImports.append(folders);
            return true;
        });
        known = makeFolder(QStringLiteral("Known"));
        knownToo = makeFolder(QStringLiteral("Known too"));
        fresh = makeFolder(QStringLiteral("Fresh"));
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        for (const int type : {2, 4})
            for (const QString& folder : {known, knownToo})
                media->addMediaCategory(QFileInfo(folder).fileName(), folder, type, PCMediaDatabase::defaultRootID,
                                        QStringLiteral("R"), 0);
    }
    void TearDown() override
    {
        QVMusicPasteboard::setFolderImport(previousImport);
        MapPoolTest::TearDown();
    }

    QString makeFolder(const QString& name)
    {
        const QString folder = homePath() + QStringLiteral("/Drops/") + name;
        QDir().mkpath(folder);
        return folder;
    }
    QStringList boxKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }

    std::shared_ptr<RecordingTaskQueue> queue;
    QVMusicPasteboard::FolderImport previousImport;
    QList<QStringList> musicImports;
    QString known, knownToo, fresh;
};

} // namespace

TEST_F(ClassicDropTest, aDropImportsFoldersOrTheLastFilesFolder)
{
    const QString song = writeFile(fresh, QStringLiteral("one.mp3"), 10);
    const QString other = writeFile(known, QStringLiteral("two.mp3"), 10);
    const QString missing = homePath() + QStringLiteral("/Drops/gone");
    struct Case
    {
        QStringList dropped, imported;
    };
    for (const Case& c : std::vector<Case>{{{fresh, known}, {fresh, known}},
                                           {{fresh, song}, {song}},
                                           {{song, other}, {other}},
                                           {{missing, fresh}, {missing, fresh}},
                                           {{missing}, {}}}) {
        SCOPED_TRACE(c.dropped.join(u',').toStdString());
        EXPECT_EQ(PCMainWindow::dropImportPaths(c.dropped), c.imported);
    }
}

TEST_F(ClassicDropTest, galleryTakesOnlyNewFoldersMusicTakesThemAll)
{
    using Library = PCMainWindow::DropLibrary;
    PCMainWindow::importDroppedPaths({fresh, known}, Library::Gallery);
    EXPECT_EQ(queue->galleryFolders(), QStringList{fresh});
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString(), text("SETTING_IMPORT"));

    PCMainWindow::importDroppedPaths({fresh, known}, Library::Music);
    EXPECT_EQ(musicImports, (QList<QStringList>{{fresh, known}}));
    EXPECT_TRUE(presenter->requests().empty());

    // Only known folders: refused with a box, the text by how many.
    presenter->answer(text("MessageBox_FoldersExists"), 1);
    presenter->answer(text("ADDSAMEFOLDER_INFO"), 1);
    PCMainWindow::importDroppedPaths({known, knownToo}, Library::Gallery);
    PCMainWindow::importDroppedPaths({known}, Library::Gallery);
    PCMainWindow::importDroppedPaths({known + QStringLiteral("/inside.mp3")}, Library::Music);
    EXPECT_EQ(boxKeys(), (QStringList{text("MessageBox_FoldersExists"), text("ADDSAMEFOLDER_INFO"),
                                      text("ADDSAMEFOLDER_INFO")}));
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].title, text("ADD_SAME_FOLDERS_TITLE"));
    EXPECT_EQ(requests[2].title, text("IDS_Add_Folder_Tolibrary"));
    EXPECT_EQ(queue->galleryFolders(), QStringList{fresh});
    EXPECT_EQ(musicImports.size(), 1);
}

TEST_F(ClassicDropTest, oneDroppedSongNamesItsFolderBeforeTheMusicImport)
{
    const QString song = writeFile(fresh, QStringLiteral("one.mp3"), 10);
    const QStringList imported = PCMainWindow::dropImportPaths({song});

    presenter->answer(QVMusicPasteboard::importFoldersQuestionKey, 0);
    PCMainWindow::importDroppedPaths(imported, PCMainWindow::DropLibrary::Music);
    EXPECT_TRUE(musicImports.isEmpty()) << "the question was declined";

    presenter->answer(QVMusicPasteboard::importFoldersQuestionKey, 1);
    PCMainWindow::importDroppedPaths(imported, PCMainWindow::DropLibrary::Music);
    EXPECT_EQ(musicImports, (QList<QStringList>{{fresh}}));
    EXPECT_EQ(boxKeys(), QStringList(2, QVMusicPasteboard::importFoldersQuestionKey));

    // The gallery takes the file's folder as it is.
    PCMainWindow::importDroppedPaths(imported, PCMainWindow::DropLibrary::Gallery);
    EXPECT_EQ(queue->galleryFolders(), QStringList{fresh});
}

TEST_F(ClassicDropTest, dropsAreRefusedWhileAModalWindowRuns)
{
    PCMainWindow window;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(fresh)});
    QVBaseWindowController::countModalWindow(true);
    EXPECT_EQ(window.draggingEntered(&data, QPointF(10, 100)), 0);
    EXPECT_FALSE(window.performDragOperation(&data));
    QVBaseWindowController::countModalWindow(false);
    EXPECT_TRUE(queue->galleryFolders().isEmpty());
    EXPECT_TRUE(musicImports.isEmpty());
    EXPECT_TRUE(presenter->requests().empty());
}

namespace {

// The dirty notifications with their objects: 1 posted by the window, 3 by
// the status pool it updated.
QStringList dirtyPosts(NotificationLog& log)
{
    QStringList posts;
    for (const NotificationLog::Entry& entry : log.take()) {
        if (entry.name.endsWith(QLatin1String("DIRTY")))
            posts.append(entry.name.mid(int(qstrlen("PC_NOTIFICATION_"))) + u':'
                         + QString::number(objectNumber(entry.object)));
    }
    return posts;
}

std::shared_ptr<PCMediaResult> changeOf(const char* id, qint64 kind, bool nonMap = false)
{
    auto result = std::make_shared<PCMediaResult>();
    result->setAddedArray({std::make_shared<PCUpdateMedia>(QString::fromLatin1(id), kind)});
    result->setNonMap(nonMap);
    return result;
}

} // namespace

TEST_F(ClassicLibraryTest, libraryChangesBeforeAnyPageOnlyReachTheStatusPool)
{
    PCMainWindow window;
    NotificationLog log;
    using Handler = void (PCMainWindow::*)(const OBLNotification&);
    struct Case
    {
        const char* what;
        Handler handler;
        std::shared_ptr<PCMediaResult> result;
        QStringList posts;
    };
    const std::vector<Case> cases{
        {"media", &PCMainWindow::mediaRefreshed, changeOf("song-a", 0), {QStringLiteral("MUSICDIRTY:3")}},
        {"music", &PCMainWindow::musicRefreshed, changeOf("song-a", 0),
         {QStringLiteral("MUSICDIRTY:1"), QStringLiteral("MUSICDIRTY:3")}},
        {"gallery", &PCMainWindow::galleryRefreshed, changeOf("photo-1", 3),
         {QStringLiteral("GALLERYDIRTY:1"), QStringLiteral("GALLERYDIRTY:3")}},
        {"gallery, no map", &PCMainWindow::galleryRefreshed, changeOf("photo-1", 3, true),
         {QStringLiteral("GALLERYDIRTY:1")}},
        {"empty", &PCMainWindow::mediaRefreshed, std::make_shared<PCMediaResult>(), {}},
        {"empty music", &PCMainWindow::musicRefreshed, std::make_shared<PCMediaResult>(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (window.*c.handler)(OBLNotification::make(QStringLiteral("refreshed"), c.result));
        EXPECT_EQ(dirtyPosts(log), c.posts);
    }
}

TEST_F(ClassicLibraryTest, anEditedPhoneShowsItsNameOnlyWhenItIsTheActiveOne)
{
    PCMainWindow window;
    window.setActivedDeviceUUID(kPhoneUUID);
    phone->setDeviceName(QStringLiteral("Kitchen"));
    phone->setDeviceDesc(QStringLiteral("old"));
    window.phoneEdited(OBLNotification::make(QStringLiteral("edited"), QStringLiteral("ANOTHER")));
    EXPECT_EQ(phone->deviceDesc(), QStringLiteral("old"));
    phone->setDeviceState(4); // syncing: the name waits
    window.phoneEdited(OBLNotification::make(QStringLiteral("edited"), kPhoneUUID));
    EXPECT_EQ(phone->deviceDesc(), QStringLiteral("old"));
    phone->setDeviceState(3);
    window.phoneEdited(OBLNotification::make(QStringLiteral("edited"), kPhoneUUID));
    EXPECT_EQ(phone->deviceDesc(), QStringLiteral("Kitchen"));
}

namespace {

// The older main window made as the program makes it, without watching
// for phones.
class ClassicWindowDropTest : public ClassicDropTest
{
protected:
    void SetUp() override
    {
        ClassicDropTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        window = std::make_unique<PCMainWindow>();
        window->resize(PCMainWindow::initialWidth, PCMainWindow::initialHeight);
        window->awakeFromNib();
        // Laid out, so the page area has its size.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_FALSE(window->mediaView()->size().isEmpty());
    }
    void TearDown() override
    {
        window.reset();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
        ClassicDropTest::TearDown();
    }

    QPointF pageCentre() const
    {
        const QWidget* page = window->mediaView();
        return QRectF(page->mapTo(window.get(), QPoint(0, 0)), page->size()).center();
    }
    QPointF pageTop() const
    {
        return QPointF(window->mediaView()->mapTo(window.get(), QPoint(0, 0))) + QPointF(20, 10);
    }
    std::unique_ptr<QMimeData> dropOf(const QStringList& paths) const
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }

    std::unique_ptr<PCMainWindow> window;
};

} // namespace

TEST_F(ClassicWindowDropTest, theShownPageDecidesTheLibrary)
{
    ASSERT_EQ(PCMainWindow::getActiveController(), window->musicViewController().get());
    const auto data = dropOf({fresh, known});
    EXPECT_EQ(window->draggingEntered(data.get(), pageCentre()), 1);
    EXPECT_EQ(window->draggingUpdated(data.get(), pageTop()), 0) << "the strip over the page";
    window->draggingExited();

    // Music: every dropped folder, after the short delay.
    EXPECT_TRUE(window->performDragOperation(data.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !musicImports.isEmpty(); }, 60000));
    EXPECT_EQ(musicImports, (QList<QStringList>{{fresh, known}}));

    // Gallery: the new folder only.
    window->gallery();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return PCMainWindow::getActiveController() == window->galleryViewController().get(); }, 60000));
    EXPECT_TRUE(window->acceptDropInEventView());
    EXPECT_TRUE(window->performDragOperation(data.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue->galleryFolders().isEmpty(); }, 60000));
    EXPECT_EQ(queue->galleryFolders(), QStringList{fresh});
    EXPECT_EQ(musicImports.size(), 1);
}

TEST_F(ClassicWindowDropTest, anEventsOwnPagesTakeNoDrops)
{
    window->gallery();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return PCMainWindow::getActiveController() == window->galleryViewController().get(); }, 60000));
    PCGalleryViewController* gallery = window->galleryViewController().get();
    auto time = OBLViewController::make<PCGalleryTimeViewController>();
    auto group = OBLViewController::make<PCGalleryTimeGroupViewController>();
    auto contents = OBLViewController::make<PCMediaViewController>();
    time->setTimeGroupViewController(group);
    gallery->setTimeViewController(time);
    gallery->setActiveViewController(time.get());

    time->setActiveViewController(group.get());
    EXPECT_TRUE(window->acceptDropInEventView());
    time->setActiveViewController(contents.get());
    EXPECT_FALSE(window->acceptDropInEventView());
    const auto data = dropOf({fresh});
    EXPECT_EQ(window->draggingEntered(data.get(), pageCentre()), 0);
    window->draggingExited();
}

TEST_F(ClassicWindowDropTest, libraryChangesReachThePagesThatExist)
{
    NotificationLog log;
    auto song = std::make_shared<PCMediaResult>();
    song->setAddedArray({std::make_shared<PCUpdateMedia>(QStringLiteral("song-a"), 0)});
    // The music page exists from the start, the gallery page not yet.
    window->mediaRefreshed(OBLNotification::make(QStringLiteral("refreshed"), song));
    EXPECT_EQ(dirtyPosts(log), (QStringList{QStringLiteral("MUSICDIRTY:3"), QStringLiteral("MUSICDIRTY:1")}));
    window->eventRefreshed(OBLNotification(QStringLiteral("made")));
    EXPECT_EQ(dirtyPosts(log), QStringList());

    window->gallery();
    ASSERT_TRUE(window->galleryViewController());
    window->mediaRefreshed(OBLNotification::make(QStringLiteral("refreshed"), song));
    EXPECT_EQ(dirtyPosts(log), (QStringList{QStringLiteral("MUSICDIRTY:3"), QStringLiteral("MUSICDIRTY:1"),
                                            QStringLiteral("GALLERYDIRTY:1")}));
    // Event changes come later, on the main thread's queue.
    window->eventRefreshed(OBLNotification(QStringLiteral("made")));
    window->eventPartialRefreshed(OBLNotification::make(QStringLiteral("updated"), QStringList{QStringLiteral("E")}));
    EXPECT_EQ(dirtyPosts(log), (QStringList{QStringLiteral("GALLERYDIRTY:1"), QStringLiteral("GALLERYDIRTY:1")}));
}
