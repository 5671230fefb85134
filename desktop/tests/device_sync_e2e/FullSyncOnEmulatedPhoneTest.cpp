// A whole synchronisation of the emulated phone: umockdev's USB bus, the
// fake adb and tervane-host as the phone, mounted by the real device
// manager; the real media store and media database in a temporary library,
// the phone's real sync database and a scripted PIM bundle. The steps run
// in their order, the progress only moves forward, the library gets each
// phone file once, playlists go both ways, the document rows follow, the
// end is told once, and a second run imports nothing.
//
// The program runs under umockdev-wrapper (CTest starts it so); run alone,
// its cases are skipped.
#include "../EventMakingStop.h"
#include "EmulatedPhoneSync.h"

#include "DCLogCapture.h"
#include "DeviceConnector.h"
#include "DeviceMgrTestSupport.h"
#include "DeviceSyncTestSupport.h"
#include "DevicePlaylist.h"
#include "FolderVolumeService.h"
#include "FrontedDeviceMgr.h"
#include "OBLScriptedPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCDeviceImport.h"
#include "PCDeviceMusic.h"
#include "PCDeviceOperation.h"
#include "PCDeviceSyncDatabase.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "QVBaseProcBarViewController.h"
#include "QVThumbnailCache.h"
#include "SyncOp.h"
#include "USBScanner.h"
#include "UdevPhoneRoad.h"
#include "VLResultSet.h"

#include <QSet>

using namespace synce2e;
using namespace plugtest;

namespace {

const QString kSongClass = QStringLiteral("object.item.audioItem.musicTrack");

class desktopFullSyncOnEmulatedPhone : public udevplugtest::UdevPhoneRoadTest
{
protected:
    void SetUp() override
    {
        UdevPhoneRoadTest::SetUp();
        if (IsSkipped())
            return;
        presenter = OBLScriptedPresenter::install();
        volumes = std::make_shared<FolderVolumeService>();
        VolumeService::setShared(volumes);
        root = QString::fromStdString(phoneRoot("phone"));
        ASSERT_TRUE(preparePhoneRoot(root, contents));
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            if (operation)
                operation->setDelegate(phone.get());
            operation.reset();
            if (mgr) {
                mgr->stopDeviceMonitoring(true);
                mgr->setDeviceDelegate(nullptr);
                mgr->setFilesDelegate(nullptr);
                mgr->setMediaDelegate(nullptr);
            }
            database.reset();
            phone.reset();
            QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
            VolumeService::setShared(nullptr);
        }
        stopEventMaking();
        UdevPhoneRoadTest::TearDown();
    }

    // Plugs the phone and waits until the manager has it mounted (state 3).
    void plugAndMount()
    {
        mgr = std::make_shared<FrontedDeviceMgr>(root, volumes);
        OBLSingleton<PCDeviceMgr>::replace(mgr);
        mgr->setDeviceDelegate(&recorder);
        mgr->setFilesDelegate(&recorder);
        mgr->setMediaDelegate(&recorder);
        ASSERT_TRUE(adb->plug("SER1", root.toStdString(), socket));
        mgr->startDeivceMonitoring();
        ASSERT_TRUE(eventually([&] { return mgr->deviceConnector().usbScanner().monitorInitialized(); }));
        plug(QStringLiteral("1.4"), UmsPhone, QStringLiteral("SER1"));
        ASSERT_TRUE(pumpFor([&] { return recorder.events().filter("deviceMounted(").size() == 1; }))
            << qPrintable(recorder.events().join('\n'));
        mgr->joinWorkers();
        ASSERT_EQ(mgr->phoneDeviceArray().size(), 1);
        phone = mgr->phoneDeviceArray().first();
        ASSERT_EQ(phone->deviceState(), 3);
        operation = phone->deviceOperation();
        database = operation->deviceSyncDatabase();
        ASSERT_TRUE(database);
    }

    // The phone's own playlist of all its songs, in its playlist files.
    void addPhonePlaylist()
    {
        OBLError error;
        ASSERT_TRUE(layPhonePlaylist(phone, root, &error)) << qPrintable(error.localizedDescription());
    }

    // A library playlist of one library song, selected for this phone.
    void addLibraryPlaylist()
    {
        const QString path = homePath() + QStringLiteral("/Music/lib.wav");
        ASSERT_TRUE(syncmediatest::writeWav(path, 880));
        PCMediaFields fields;
        fields.mediaID = QStringLiteral("LIB-SONG-1");
        fields.mediaClass = kSongClass;
        fields.mediaPath = path;
        fields.mediaName = QStringLiteral("lib");
        fields.mediaSize = QFileInfo(path).size();
        fields.mediaDate = QFileInfo(path).lastModified().toUTC();
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        ASSERT_TRUE(store->insertNewObject(fields));
        ASSERT_TRUE(store->save(nullptr, nullptr));
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        ASSERT_FALSE(media->insertIntoPlaylist(kLibraryPlaylistID, kLibraryPlaylistName, PCMediaDatabase::defaultRootID, 0)
                         .isNull());
        media->addMediaToPlaylist(*fields.mediaID, kLibraryPlaylistID);
        ASSERT_TRUE(database->createDevicePlaylist(kLibraryPlaylistName, kLibraryPlaylistID, 1'600'000'000.0, 0, -1));
        ASSERT_TRUE(database->addMusicToPlaylist(*fields.mediaID, kLibraryPlaylistID));
    }

    // A document of the library's synced folder not yet on the phone, and
    // one whose library file is gone.
    void addDocumentRows()
    {
        documentPath = homePath() + QStringLiteral("/Documents/notes.txt");
        QDir().mkpath(QFileInfo(documentPath).path());
        QFile file(documentPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes for the phone");
        file.close();
        const auto row = [&](const QString& id, const QString& local, const QString& onPhone, int state) {
            return database->executeUpdate(
                QStringLiteral("INSERT INTO deviceDocumentFile (id,parentID,localFilePath,localModificationDate,"
                               "deviceFilePath,deviceModificationDate,localFileState) VALUES(?,?,?,?,?,?,?)"),
                {id, QStringLiteral("folder-1"), local, 1'600'000'000.0, onPhone, 1'600'000'000.0, state});
        };
        ASSERT_TRUE(row(QStringLiteral("doc-kept"), documentPath, QString(), 1));
        ASSERT_TRUE(row(QStringLiteral("doc-gone"), homePath() + QStringLiteral("/Documents/old.pdf"),
                        kVolume + QStringLiteral("/Documents/old.pdf"), 0));
    }

    // One full synchronisation as the phone's page starts it; the task's
    // bar fractions seen on the main thread meanwhile.
    bool runFullSync(QList<double>* barFractions = nullptr)
    {
        const qsizetype before = delegate.ends().size();
        phone->setDeviceState(4);
        operation->syncDevice();
        return pumpFor([&] {
            if (barFractions) {
                if (const auto task = operation->syncOp()) {
                    if (const auto bar = task->procBarVC())
                        barFractions->append(bar->fraction());
                }
            }
            return delegate.ends().size() > before && !operation->isSyncing()
                   && OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
        });
    }

    // The categories in the order the run touched them: files fetched for
    // the gallery or the music, the documents step, then the PIM modules.
    QStringList stepsOf(const QStringList& lines) const
    {
        QStringList steps;
        const auto note = [&steps](const QString& step) {
            if (steps.isEmpty() || steps.last() != step)
                steps.append(step);
        };
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("--->getFile:") + operation->importGalleryPath()))
                note(QStringLiteral("gallery"));
            else if (line.startsWith(QLatin1String("--->getFile:") + operation->importMusicPath()))
                note(QStringLiteral("music"));
            else if (line.startsWith(QLatin1String("syncDeviceDocuments")))
                note(QStringLiteral("documents"));
        }
        return steps;
    }

    QStringList localDeviceRows() const
    {
        QStringList rows;
        auto result = database->executeQuery(
            QStringLiteral("SELECT localFilePath, deviceFilePath FROM localDevice ORDER BY localFilePath"));
        while (result && result->next())
            rows.append(result->stringForColumn(QStringLiteral("localFilePath")) + QStringLiteral(" <- ")
                        + result->stringForColumn(QStringLiteral("deviceFilePath")));
        return rows;
    }

    static QStringList albumsOf(const QString& mediaID)
    {
        QStringList names;
        auto rows = PCMediaDatabase::sharedPCMediaDatabase()->executeQuery(
            QStringLiteral("SELECT photoAlbum.albumName AS name FROM photoAlbumIDs JOIN photoAlbum ON "
                           "photoAlbum.id = photoAlbumIDs.albumID WHERE photoAlbumIDs.photoID = ?"),
            {mediaID});
        while (rows && rows->next())
            names.append(rows->stringForColumn(QStringLiteral("name")));
        return names;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<FolderVolumeService> volumes;
    QString root;
    PhoneContents contents;
    std::shared_ptr<FrontedDeviceMgr> mgr;
    devicemgr::RecordingDelegate recorder;
    PCSyncDevicePtr phone;
    std::shared_ptr<PCDeviceOperation> operation;
    PCDeviceSyncDatabasePtr database;
    QString documentPath;
    devicesync::RecordingSyncDelegate delegate;
};

} // namespace

TEST_F(desktopFullSyncOnEmulatedPhone, thePhoneSynchronisesEverythingOnceAndASecondRunImportsNothing)
{
    plugAndMount();
    if (HasFatalFailure())
        return;
    addPhonePlaylist();
    addLibraryPlaylist();
    addDocumentRows();
    if (HasFatalFailure())
        return;
    switchRowsOn(*phone);
    const QString serial = phone->deviceUUID();
    OBLUserDefaults::setObject(serial + QStringLiteral("ImportAllPhotos"), true);
    auto pim = std::make_shared<devicesync::ScriptedPimora>();
    operation->setPimInterface(pim);
    operation->setDelegate(&delegate);
    devicesync::NotificationCounter posts({PC_NOTIFICATIONSYNCSTARTED, PC_NOTIFICATIONSYNCFINISHED,
                                           QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY,
                                           QV_NOTIFICATION_PHONEVIEW_RELOADMUSIC});

    DCLogCapture log;
    qsizetype linesBeforePIM = -1;
    pim->onInit = [&] { linesBeforePIM = log.lines().size(); };
    QList<double> bar;
    ASSERT_TRUE(runFullSync(&bar)) << qPrintable(log.lines().join('\n'));
    const QStringList lines = log.lines();

    // The order of the steps.
    ASSERT_GT(linesBeforePIM, 0);
    EXPECT_EQ(stepsOf(lines.mid(0, linesBeforePIM)), (QStringList{"gallery", "music", "documents"}))
        << qPrintable(lines.join('\n'));
    EXPECT_EQ(stepsOf(lines.mid(linesBeforePIM)), QStringList());
    QStringList started;
    for (const QString& call : pim->calls()) {
        if (call.startsWith(QLatin1String("startSync")))
            started.append(call);
    }
    EXPECT_EQ(started, (QStringList{"startSync 4", "startSync 2", "startSync 3"}));

    // The progress the phone's page and the task's bar showed.
    EXPECT_EQ(delegate.ends(), QStringList{"finished"});
    const QList<qint64> progress = delegate.progress();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << ::testing::PrintToString(progress);
    EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 100);
    EXPECT_EQ(progress.last(), 100);
    EXPECT_FALSE(bar.isEmpty());
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << ::testing::PrintToString(bar);

    // Each phone file once in the library, with its row; an album per folder.
    QStringList expected;
    for (const QString& path : contents.galleryPaths())
        expected.append(operation->importGalleryPath() + path);
    for (const QString& path : contents.songPaths())
        expected.append(operation->importMusicPath() + path);
    expected.sort();
    QStringList imported;
    QMap<QString, QString> idByPath;
    for (const PCMediaFilePtr& file : libraryRecords()) {
        const QString path = file->mediaPath().value_or(QString());
        idByPath.insert(path, file->mediaID().value_or(QString()));
        if (path != homePath() + QStringLiteral("/Music/lib.wav"))
            imported.append(path);
    }
    imported.sort();
    EXPECT_EQ(imported, expected);
    const QStringList rows = localDeviceRows();
    QSet<QString> phoneFiles;
    for (const QString& row : rows)
        phoneFiles.insert(row.section(QStringLiteral(" <- "), 1));
    EXPECT_EQ(phoneFiles.size(), rows.size()) << qPrintable(rows.join('\n'));
    for (const QString& path : contents.galleryPaths() + contents.songPaths())
        EXPECT_TRUE(phoneFiles.contains(path)) << qPrintable(path + '\n' + rows.join('\n'));
    for (const QString& path : contents.galleryPaths()) {
        const QString folder = QFileInfo(path).dir().dirName();
        EXPECT_EQ(albumsOf(idByPath.value(operation->importGalleryPath() + path)), QStringList{folder})
            << qPrintable(path);
    }

    // Playlists both ways: the phone's in the library under the ID made
    // from the phone's, with its songs; the library's on the phone.
    const QString fromPhone = PCDeviceImport::playlistIDForDevicePlaylist(serial, kPhonePlaylistID);
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const auto imports = media->queryMusicPlaylistWithPlaylistID(fromPhone);
    ASSERT_TRUE(imports.has_value());
    {
        auto members = media->executeQuery(
            QStringLiteral("SELECT COUNT(*) AS n FROM musicPlaylistIDs WHERE playlistID = ?"), {fromPhone});
        ASSERT_TRUE(members && members->next());
        EXPECT_EQ(members->intForColumn(QStringLiteral("n")), contents.songs.size());
    }
    QStringList onPhone;
    for (const auto& playlist : phone->device()->devicePlaylists(true).value_or(DevicePlaylistList())) {
        QStringList songs;
        for (const auto& music : playlist->musics()) {
            songs.append(QFileInfo(music->deviceMediaPath()).fileName());
            EXPECT_TRUE(QFileInfo(root + music->deviceMediaPath()).isFile()) << qPrintable(music->deviceMediaPath());
        }
        onPhone.append(playlist->playlistName() + QStringLiteral(": ") + songs.join(u' '));
    }
    onPhone.sort();
    EXPECT_EQ(onPhone, (QStringList{kPhonePlaylistName + QStringLiteral(": first.wav second.wav third.wav"),
                                    kLibraryPlaylistName + QStringLiteral(": lib.wav")}));

    // Document rows: the kept one sent and updated, the gone one deleted.
    {
        auto documents =
            database->executeQuery(QStringLiteral("SELECT id, deviceFilePath FROM deviceDocumentFile ORDER BY id"));
        ASSERT_TRUE(documents && documents->next());
        EXPECT_EQ(documents->stringForColumn(QStringLiteral("id")), QStringLiteral("doc-kept"));
        const QString sentTo = documents->stringForColumn(QStringLiteral("deviceFilePath"));
        EXPECT_TRUE(sentTo.startsWith(kVolume + u'/')) << qPrintable(sentTo);
        EXPECT_TRUE(QFileInfo(root + sentTo).isFile()) << qPrintable(sentTo);
        EXPECT_FALSE(documents->next());
    }

    // The end: the date under the phone's serial, the notifications once,
    // the phone back in state 3.
    EXPECT_TRUE(OBLUserDefaults::contains(serial + QStringLiteral("kLastSyncDate")));
    EXPECT_EQ(phone->deviceState(), 3);
    ASSERT_TRUE(pumpFor([&] { return posts.count(PC_NOTIFICATIONSYNCFINISHED) == 1; }));
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        OBLMainThread::runPending();
    }
    EXPECT_EQ(posts.count(PC_NOTIFICATIONSYNCSTARTED), 1);
    EXPECT_EQ(posts.count(PC_NOTIFICATIONSYNCFINISHED), 1);
    EXPECT_EQ(posts.count(QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY), 1);
    EXPECT_EQ(posts.count(QV_NOTIFICATION_PHONEVIEW_RELOADMUSIC), 1);

    // A second run fetches nothing and changes no row.
    log.clear();
    const qsizetype records = libraryRecords().size();
    ASSERT_TRUE(runFullSync()) << qPrintable(log.lines().join('\n'));
    EXPECT_EQ(delegate.ends(), (QStringList{"finished", "finished"}));
    EXPECT_EQ(log.count(QStringLiteral("--->getFile:*")), 0) << qPrintable(log.lines().join('\n'));
    EXPECT_EQ(libraryRecords().size(), records);
    EXPECT_EQ(localDeviceRows(), rows);
    EXPECT_EQ(delegate.progress().last(), 100);
    EXPECT_EQ(phone->deviceState(), 3);
}
