// The scan over a real tree: what an import takes, what a refresh finds
// changed, and what a cancelled import leaves.
#include "LibraryScanTestSupport.h"
#include "MediaFixtures.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLSpinUntil.h"
#include "PCCoreDataMgr.h"
#include "PCImportResult.h"
#include "PCMediaCategory.h"
#include "PCLogControl.h"
#include "PCMediaData.h"
#include "PCMediaDatabase.h"
#include "PCMediaMonitor.h"
#include "PCPhotoAlbum.h"
#include "PCUpdateMedia.h"
#include "QVThumbnailCache.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <unistd.h>

using namespace LibraryScanSupport;

namespace {

QString nfd(const char* utf8)
{
    return QString::fromUtf8(utf8).normalized(QString::NormalizationForm_D);
}

} // namespace

class ScanImportTest : public LibraryScanTest
{
protected:
    QString gallery() const { return mediaRoot() + QStringLiteral("/Gallery"); }
    QString music() const { return mediaRoot() + QStringLiteral("/Music"); }

    // The tree: six photos of a gallery (two in sub-folders of their own),
    // three songs of a music folder, and what neither may take.
    QStringList makeTree()
    {
        const QStringList taken = {
            gallery() + QStringLiteral("/A.JPG"),
            gallery() + QStringLiteral("/b.jpg"),
            gallery() + QStringLiteral("/") + nfd("été.jpg"),
            gallery() + QStringLiteral("/One/c.jpg"),
            gallery() + QStringLiteral("/Two/d.jpg"),
            gallery() + QStringLiteral("/Two/e.jpg"),
            music() + QStringLiteral("/ONE.MP3"),
            music() + QStringLiteral("/") + QString::fromUtf8("Übersee.mp3"),
            music() + QStringLiteral("/two.mp3"),
        };
        for (const QString& path : taken) {
            if (path.endsWith(QLatin1String("mp3"), Qt::CaseInsensitive))
                putSong(path);
            else
                putPicture(path);
        }
        putPicture(gallery() + QStringLiteral("/.hidden.jpg"));
        putPicture(gallery() + QStringLiteral("/.cache/in-dot-folder.jpg"));
        putSong(gallery() + QStringLiteral("/song-in-gallery.mp3"));
        putPicture(music() + QStringLiteral("/cover.jpg"));
        QFile notes(gallery() + QStringLiteral("/notes.txt"));
        EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
        EXPECT_TRUE(QFile::link(gallery(), gallery() + QStringLiteral("/One/loop")));
        putRawName(gallery(), QByteArray("bad-\xff-name.jpg"));
        // Root reads every folder: an unreadable one is only made for others.
        if (::geteuid() != 0) {
            putPicture(gallery() + QStringLiteral("/Locked/f.jpg"));
            QFile::setPermissions(gallery() + QStringLiteral("/Locked"), QFileDevice::Permissions());
        }
        return taken;
    }

    std::shared_ptr<PCImportMediaTask> importTree()
    {
        auto task = std::make_shared<PCImportMediaTask>(folders({{gallery(), 2}, {music(), 4}}, 1));
        run(task);
        return task;
    }

    std::shared_ptr<PCRefreshMediaTask> refreshTree()
    {
        auto task = std::make_shared<PCRefreshMediaTask>(folders({{gallery(), 2}, {music(), 4}}, 2));
        run(task);
        return task;
    }

    // The media IDs the thumbnail files on disk belong to.
    static QSet<QString> thumbnailOwners()
    {
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        QSet<QString> owners;
        QDirIterator thumbnails(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/ThumbnailCache",
                                QDir::Files, QDirIterator::Subdirectories);
        while (thumbnails.hasNext())
            owners.insert(QFileInfo(thumbnails.next()).completeBaseName().section(QLatin1Char('_'), 0, 0));
        return owners;
    }

    static QHash<QString, QString> idsByPath()
    {
        QHash<QString, QString> ids;
        for (const PCMediaFilePtr& record : storedRecords())
            ids.insert(*record->mediaPath(), *record->mediaID());
        return ids;
    }
};

TEST_F(ScanImportTest, importTakesTheTreeAndASecondRefreshFindsNothing)
{
    const QStringList taken = makeTree();
    const auto task = importTree();

    // Exactly the media files each folder takes, under their real paths.
    const QHash<QString, QString> ids = idsByPath();
    EXPECT_EQ(QSet<QString>(ids.keyBegin(), ids.keyEnd()), QSet<QString>(taken.cbegin(), taken.cend()));
    // Six photos in groups of five, then the three songs.
    EXPECT_EQ(groupCommits(), 3);

    const auto& folderList = task->foldersArray();
    const QString galleryCategory = folderList.at(0)->categoryID().value_or(QString());
    const QString musicCategory = folderList.at(1)->categoryID().value_or(QString());
    ASSERT_FALSE(galleryCategory.isEmpty());
    ASSERT_FALSE(musicCategory.isEmpty());
    EXPECT_NE(galleryCategory, musicCategory);
    for (const PCMediaFilePtr& record : storedRecords()) {
        const bool song = record->mediaPath()->startsWith(music());
        EXPECT_EQ(record->mediaParentID(), song ? musicCategory : galleryCategory) << qPrintable(*record->mediaPath());
    }

    // One album per sub-folder and one for the folder itself.
    QSet<QString> albumPaths;
    int members = 0;
    for (const PCPhotoAlbum& album : database()->fetchAllPhotoAlbums()) {
        albumPaths.insert(PCMediaFile::pathKey(album.albumPath()));
        members += database()->queryPhotoCountWithAlbumID(album.albumID());
    }
    EXPECT_EQ(albumPaths, (QSet<QString>{PCMediaFile::pathKey(gallery()), PCMediaFile::pathKey(gallery() + "/One"),
                                         PCMediaFile::pathKey(gallery() + "/Two")}));
    EXPECT_EQ(members, 6);

    EXPECT_EQ(mainThreadNotifications(),
              (QStringList{"PC_NOTIFICATION_MUSICDIRTY", "PC_NOTIFICATION_MUSICIMPORTED", "PC_NOTIFICATION_GALLERYDIRTY",
                           "PC_NOTIFICATION_GALLERYIMPORTED", "PC_NOTIFICATION_MUSICREFRESHED",
                           "PC_NOTIFICATION_GALLERYREFRESHED", "PC_NOTIFICATION_REMOVE_MESSAGEBODY",
                           "QV_NOTIFICATION_WATCHFOLDER_UPDATED", "PC_NOTIFICATION_GALLERYREFRESHED"}));
    // Every thumbnail the reads left belongs to a record.
    QSet<QString> photoIDs;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        if (it.key().startsWith(gallery()))
            photoIDs.insert(it.value());
    }
    EXPECT_EQ(thumbnailOwners(), photoIDs);
    EXPECT_EQ(task->importResult()->galleryResult().addedArray().size(), 6);
    EXPECT_EQ(task->importResult()->musicResult().addedArray().size(), 3);

    // Nothing changed on disk: nothing is imported or read again, capital
    // and decomposed names included.
    clearNotifications();
    const auto refresh = refreshTree();
    EXPECT_EQ(idsByPath(), ids);
    EXPECT_EQ(groupCommits(), 3);
    EXPECT_FALSE(refresh->importResult()->isChanged());
    EXPECT_EQ(mainThreadNotifications(),
              (QStringList{"PC_NOTIFICATION_REMOVE_MESSAGEBODY", "QV_NOTIFICATION_WATCHFOLDER_UPDATED",
                           "PC_NOTIFICATION_GALLERYREFRESHED"}));
}

TEST_F(ScanImportTest, refreshListsATouchedFileAsUpdatedAndADeletedSongAsRemoved)
{
    makeTree();
    importTree();
    const QString touched = gallery() + QStringLiteral("/b.jpg");
    const QString deleted = music() + QStringLiteral("/two.mp3");
    const QString touchedID = *recordAt(touched)->mediaID();
    const QString deletedID = *recordAt(deleted)->mediaID();
    const QString playlistID = database()->insertIntoPlaylist({}, QStringLiteral("Road"), PCMediaDatabase::defaultRootID, 0);
    database()->addMediaToPlaylist(deletedID, playlistID);
    const QString thumbnail = QVThumbnailCache::thumbnailFilePathByMediaUUID(deletedID, 1);
    QDir().mkpath(QFileInfo(thumbnail).path());
    QFile thumbnailFile(thumbnail);
    ASSERT_TRUE(thumbnailFile.open(QIODevice::WriteOnly));
    thumbnailFile.close();
    const int before = int(storedRecords().size());

    ASSERT_TRUE(MediaFixtures::setModified(touched, QDateTime::currentDateTime().addSecs(-3600)));
    ASSERT_TRUE(QFile::remove(deleted));
    const auto refresh = refreshTree();

    const PCImportResult& result = *refresh->importResult();
    EXPECT_EQ(idsOf(result.galleryResult().updatedArray()), QStringList{touchedID});
    EXPECT_TRUE(result.galleryResult().addedArray().isEmpty());
    EXPECT_EQ(idsOf(result.musicResult().removedArray()), QStringList{deletedID});
    EXPECT_EQ(int(storedRecords().size()), before - 1);
    EXPECT_EQ(*recordAt(touched)->mediaID(), touchedID);
    EXPECT_EQ(recordAt(deleted), nullptr);
    EXPECT_TRUE(database()->fetchMusicPlaylistIDsWithMusicID(deletedID).isEmpty());
    EXPECT_FALSE(QFile::exists(thumbnail));
}

TEST_F(ScanImportTest, cancelDuringImportKeepsCommittedGroupsAndStillCloses)
{
    makeTree();
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    auto task = std::make_shared<PCImportMediaTask>(folders({{gallery(), 2}, {music(), 4}}, 1));
    qint64 stopsDuringRun = -1;
    std::shared_ptr<QVBaseProcBarViewController> bar;
    setGroupHook([&] {
        stopsDuringRun = monitor->mediaMonitorTask(PCMediaMonitor::LibraryTask)->stopCounterRemained();
        bar = task->procBarVC();
        task->cancel();
    });
    run(task);

    // The first group of five was committed and saved; nothing after it,
    // not even the thumbnail of a file read for the next group.
    EXPECT_EQ(groupCommits(), 1);
    EXPECT_EQ(storedRecords().size(), 5);
    const QHash<QString, QString> ids = idsByPath();
    EXPECT_EQ(thumbnailOwners(), QSet<QString>(ids.cbegin(), ids.cend()));
    // No folder date recorded: the next scan skips nothing.
    for (const auto& folder : task->foldersArray()) {
        for (const PCMediaCategory& category :
             database()->fetchMediaCategorysWithCategoryPath(QStringLiteral("MEDIA_CATEGORY_ALL"), int(folder->folderType()),
                                                             folder->folderPath()))
            EXPECT_EQ(category.categoryDate(), 0) << qPrintable(folder->folderPath());
    }
    // The closing steps ran: bar finished, monitors resumed, pages told.
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isFinished());
    EXPECT_EQ(stopsDuringRun, 1);
    EXPECT_EQ(monitor->mediaMonitorTask(PCMediaMonitor::LibraryTask)->stopCounterRemained(), 0);
    EXPECT_EQ(monitor->mediaMonitorTask(PCMediaMonitor::ImportingTask)->stopCounterRemained(), 0);
    EXPECT_TRUE(mainThreadNotifications().contains("PC_NOTIFICATION_GALLERYDIRTY"));
    EXPECT_TRUE(mainThreadNotifications().endsWith("PC_NOTIFICATION_GALLERYREFRESHED"));

    // A rerun finds the work the cancelled one left.
    setGroupHook({});
    importTree();
    EXPECT_EQ(storedRecords().size(), 9);
}

TEST_F(ScanImportTest, importReadsEachFileOnce)
{
    // More files than the reader's cache holds, so that it empties itself
    // during the import.
    QStringList files;
    for (int i = 0; i < 3 * PCMediaData::maxCachedRecords; ++i) {
        files.append(gallery() + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        putPicture(files.last());
    }
    std::mutex linesLock;
    QHash<QString, int> reads;
    PCLogControl::setTestLineSink([&](const std::string& line) {
        const QString text = QString::fromStdString(line);
        if (text.startsWith(QLatin1String("readMediaData:"))) {
            const std::scoped_lock lock(linesLock);
            ++reads[text.mid(int(std::strlen("readMediaData:")))];
        }
    });
    run(std::make_shared<PCImportMediaTask>(folders({{gallery(), 2}}, 1)));
    PCLogControl::setTestLineSink({});

    EXPECT_EQ(storedRecords().size(), files.size());
    for (const QString& file : std::as_const(files))
        EXPECT_EQ(reads.value(file), 1) << qPrintable(file);
}

TEST_F(ScanImportTest, newRecordsGetDistinctIDsOfTheUUIDForm)
{
    // Three groups, so that IDs of several groups and of one group meet.
    for (int i = 0; i < 15; ++i)
        putPicture(gallery() + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    run(std::make_shared<PCImportMediaTask>(folders({{gallery(), 2}}, 1)));

    // What readers of the IDs have always had: a version 4 UUID's text in
    // upper case.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    QSet<QString> ids;
    for (const PCMediaFilePtr& record : storedRecords()) {
        const QString id = record->mediaID().value_or(QString());
        EXPECT_TRUE(form.match(id).hasMatch()) << qPrintable(id);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 15);
}

// Songs the scan finds but cannot read, among songs it can: the others are
// imported, and the scan names the ones it left out, once, in one box.
TEST_F(ScanImportTest, filesThatCannotBeReadAreNamedAndTheOthersImported)
{
    const auto presenter = OBLScriptedPresenter::install();
    presenter->answer(PCMediaTask::notReadMessageKey, 0);
    const QString good = music() + QStringLiteral("/good.mp3");
    putSong(good);
    // A Musepack stream whose first packet's size wraps past any file, under
    // the name of a kind the library takes.
    QByteArray musepack("MPCKSH", 6);
    musepack.append('\0');
    while (musepack.size() < 219)
        musepack.append(char(musepack.size() % 251 % 0x7F));
    const QStringList broken = {music() + QStringLiteral("/broken.m4a")};
    for (const QString& path : broken) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(musepack);
    }
    const auto task = importTree();
    EXPECT_TRUE(idsByPath().contains(good));
    EXPECT_FALSE(idsByPath().contains(broken.first()));
    EXPECT_EQ(task->importResult()->notReadFiles(), broken);
    ASSERT_TRUE(obltest::spinUntil([&] { return !presenter->requests().empty(); }));
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().key, PCMediaTask::notReadMessageKey);
    EXPECT_TRUE(requests.front().text.contains(QStringLiteral("broken.m4a (%1)").arg(music())))
        << requests.front().text.toStdString();
}

// The folder monitors restart at an import's end on the import's own thread:
// held there, the main thread goes on serving events, and the import's end
// still reaches the pages and the monitors once the restart goes on.
TEST_F(ScanImportTest, theMonitorsRestartAtAnImportsEndOffTheMainThread)
{
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::atomic<bool> reached{false};
        std::atomic<bool> onMainThread{false};
    };
    // The library's task, held at the gate while it restarts.
    class HeldLibraryTask : public PCLibraryMonitorTask
    {
    public:
        explicit HeldLibraryTask(Gate& gate) : m_gate(gate) {}
        bool restartMonitor() override
        {
            if (OBLMainThread::isMainThread()) {
                // Never held there: the case would wait for itself.
                m_gate.onMainThread = true;
            } else {
                std::unique_lock lock(m_gate.mutex);
                m_gate.reached = true;
                m_gate.opened.wait(lock, [&] { return m_gate.open; });
            }
            m_gate.reached = true;
            return PCLibraryMonitorTask::restartMonitor();
        }

    private:
        Gate& m_gate;
    };
    makeTree();
    Gate gate;
    const auto library = std::make_shared<HeldLibraryTask>(gate);
    OBLSingleton<PCMediaMonitor>::replace(std::make_shared<PCMediaMonitor>(QList<std::shared_ptr<PCMediaMonitorTask>>{
        library, std::make_shared<PCImportingMonitorTask>(), std::make_shared<PCDocumentMonitorTask>()}));
    PCMediaMonitor::sharedPCMediaMonitor()->setFolderRefresher([](const PCUpdatedWatchFolders&) {});
    const auto monitorGoes = qScopeGuard([] { OBLSingleton<PCMediaMonitor>::reset(); });

    OBLOperationQueue queue(QStringLiteral("held restart test"));
    queue.addOperation(std::make_shared<PCImportMediaTask>(folders({{gallery(), 2}, {music(), 4}}, 1)));
    EXPECT_TRUE(obltest::spinUntil([&] { return gate.reached.load(); }));
    EXPECT_FALSE(gate.onMainThread.load()) << "the restart ran on the main thread";
    // Held: an event posted now is served all the same.
    bool served = false;
    QObject receiver;
    QMetaObject::invokeMethod(&receiver, [&] { served = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(obltest::spinUntil([&] { return served; }));
    {
        const std::scoped_lock lock(gate.mutex);
        gate.open = true;
    }
    gate.opened.notify_all();
    queue.waitUntilAllOperationsAreFinished();
    OBLMainThread::runPending();
    EXPECT_TRUE(library->isOpen());
    EXPECT_EQ(library->stopCounterRemained(), 0);
    EXPECT_TRUE(mainThreadNotifications().endsWith("PC_NOTIFICATION_GALLERYREFRESHED"));
}
