// The library's entry points: which folders each one hands to which task,
// the volume check, the monitor's scoped refresh, document refresh and the
// return of soft-deleted photos.
#include "HubrixConstants.h"
#include "LibraryOpsTestSupport.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLUserDefaults.h"
#include "PCOpRemoveFolder.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLibraryFolder.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCMediaTask.h"
#include "PCMediaTaskQueue.h"
#include "PCVolumeInfo.h"
#include "PropertyList.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QDir>
#include <QStandardPaths>

using namespace LibraryOpsSupport;

namespace {

struct Handed
{
    QString path;
    qint64 type;
    int taskType;
    QString parentID;
    bool operator==(const Handed&) const = default;
};

void PrintTo(const Handed& handed, std::ostream* os)
{
    *os << handed.path.toStdString() << " type " << handed.type << " task " << handed.taskType << " parent "
        << handed.parentID.toStdString();
}

QList<Handed> handedFolders(const std::shared_ptr<OBLOperation>& operation)
{
    QList<Handed> list;
    const auto task = std::dynamic_pointer_cast<PCMediaTask>(operation);
    if (!task)
        return list;
    for (const auto& folder : task->foldersArray())
        list.append({folder->folderPath(), folder->folderType(), folder->taskType(), folder->parentID()});
    return list;
}

qint32 opTypeOf(const std::shared_ptr<OBLOperation>& operation)
{
    const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
    return task ? task->opType() : -1;
}

} // namespace

class libraryOpsEntryPoints : public LibraryScanTest
{
protected:
    void TearDown() override
    {
        PCVolumeInfo::setSources({}, {});
        PCOpRemoveFolder::joinThumbnailThreads();
        LibraryScanTest::TearDown();
    }
    std::shared_ptr<PCMediaOperation> operations() const { return PCMediaOperation::sharedPCMediaOperation(); }
};

TEST_F(libraryOpsEntryPoints, firstRunImportListsFoldersInOrder)
{
    const auto queue = RecordingTaskQueue::install(false);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    QDir().mkpath(movies);
    const QString iPhoto = homePath() + QStringLiteral("/Pictures/iPhoto Library");
    QDir().mkpath(iPhoto + QStringLiteral("/Masters"));
    QDir().mkpath(homePath() + QStringLiteral("/Library/Preferences"));
    ASSERT_TRUE(PropertyList::write(homePath() + QStringLiteral("/Library/Preferences/com.apple.iPhoto.plist"),
                                    QVariantMap{{QStringLiteral("RootDirectory"), iPhoto}}));
    const QString dropbox = homePath() + QStringLiteral("/Dropbox");
    const QVariantList cloud{QVariantMap{{QStringLiteral("folder"), dropbox},
                                         {QStringLiteral("source"), QStringLiteral("MEDIA_CATEGORY_DROPBOX")},
                                         {QStringLiteral("Import"), true},
                                         {QStringLiteral("type"), 4}}};

    EXPECT_TRUE(operations()->importUserMedia(cloud));
    ASSERT_EQ(queue->queued().size(), 1);
    const QString root = PCMediaDatabase::defaultRootID;
    const QString iTunes = PCMediaOperation::getiTunesMusicLibraryPath();
    const QList<Handed> expected{
        {HubrixConstants::deviceMusicPath(), 4, 1, root},
        {HubrixConstants::deviceGalleryPath(), 2, 1, root},
        {HubrixConstants::galleryAlbumPath(), 2, 2, QStringLiteral("MEDIA_CATEGORY_OBL")},
        {music, 4, 1, root},
        {iTunes, 256, 1, root},
        {iTunes, 512, 1, root},
        {iPhoto + QStringLiteral("/Masters"), 2, 1, root},
        {movies, 2, 1, root},
        {dropbox, 4, 1, QStringLiteral("MEDIA_CATEGORY_DROPBOX")},
    };
    QList<Handed> handed = handedFolders(queue->queued().first());
    // Folders of no category keep the parent the folder object starts with.
    for (Handed& folder : handed) {
        if (folder.parentID.isEmpty())
            folder.parentID = root;
    }
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(opTypeOf(queue->queued().first()), 3);
    EXPECT_TRUE(OBLUserDefaults::objectForKey(QStringLiteral("kImoprtiPhoto")).toBool());
    EXPECT_TRUE(OBLUserDefaults::objectForKey(QStringLiteral("ImportiTunes")).toBool());
}

TEST_F(libraryOpsEntryPoints, volumeCheckRefusesTheWholeAddWithOneBox)
{
    const QByteArray mounts = "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                              "30 20 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
                              "31 20 8:33 / /mnt/win rw - fuseblk /dev/sdc1 rw\n"
                              "32 20 8:49 / /mnt/ntfs3 rw - ntfs3 /dev/sdd1 rw\n"
                              "33 20 8:65 / /mnt/usbdisk rw - ext4 /dev/sde1 rw\n"
                              "34 20 8:81 / /mnt/fuse rw - fuseblk /dev/sdf1 rw\n";
    PCVolumeInfo::setSources([mounts] { return mounts; }, [](const QString& device) {
        QHash<QString, QString> facts;
        if (device == QLatin1String("8:17"))
            facts.insert(QStringLiteral("removable"), QStringLiteral("1"));
        if (device == QLatin1String("8:33"))
            facts.insert(QStringLiteral("ID_FS_TYPE"), QStringLiteral("ntfs"));
        if (device == QLatin1String("8:65"))
            facts.insert(QStringLiteral("ID_BUS"), QStringLiteral("usb"));
        if (device == QLatin1String("8:81"))
            facts.insert(QStringLiteral("ID_FS_TYPE"), QStringLiteral("exfat"));
        return facts;
    });
    struct Case
    {
        const char* second;
        const char* messageKey; // null: accepted
    };
    const Case cases[] = {
        {"/media/usb/pictures", "Mac_MessageBox_Removable"}, {"/mnt/win/pictures", "MessageBox_NTFS"},
        {"/mnt/ntfs3/pictures", "MessageBox_NTFS"},          {"/mnt/usbdisk/pictures", "Mac_MessageBox_Removable"},
        {"/mnt/fuse/pictures", nullptr},
    };
    for (const Case& c : cases) {
        const auto queue = RecordingTaskQueue::install(false);
        const auto presenter = OBLScriptedPresenter::install();
        const QString message = c.messageKey ? OBLLocalization::localizedString(QLatin1String(c.messageKey)) : QString();
        if (c.messageKey)
            presenter->answer(message, 1);
        const QStringList paths{homePath() + QStringLiteral("/Pictures"), QLatin1String(c.second)};
        EXPECT_EQ(operations()->importGalleryDirectory(paths), c.messageKey == nullptr) << c.second;
        EXPECT_EQ(operations()->importMusicDirectory(paths), c.messageKey == nullptr) << c.second;
        EXPECT_EQ(queue->queued().size(), c.messageKey ? 0 : 2) << c.second;
        // One box per refused call.
        const auto requests = presenter->requests();
        ASSERT_EQ(requests.size(), c.messageKey ? 2u : 0u) << c.second;
        for (const auto& request : requests)
            EXPECT_EQ(request.key, message);
    }
}

TEST_F(libraryOpsEntryPoints, galleryAddLeavesOutTheiPhotoThumbnails)
{
    const QString iPhoto = homePath() + QStringLiteral("/Pictures/iPhoto Library");
    QDir().mkpath(iPhoto);
    QDir().mkpath(homePath() + QStringLiteral("/Library/Preferences"));
    ASSERT_TRUE(PropertyList::write(homePath() + QStringLiteral("/Library/Preferences/com.apple.iPhoto.plist"),
                                    QVariantMap{{QStringLiteral("RootDirectory"), iPhoto}}));
    PCVolumeInfo::setSources([] { return QByteArray("20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"); },
                             [](const QString&) { return QHash<QString, QString>(); });
    const auto queue = RecordingTaskQueue::install(false);
    const QString kept = homePath() + QStringLiteral("/Pictures/Trip");
    EXPECT_TRUE(operations()->importGalleryDirectory({iPhoto + QStringLiteral("/THUMBNAILS/x")}));
    EXPECT_TRUE(queue->queued().isEmpty());
    EXPECT_TRUE(operations()->importGalleryDirectory({iPhoto + QStringLiteral("/Thumbnails/y"), kept},
                                                     QStringLiteral("MEDIA_CATEGORY_DROPBOX")));
    ASSERT_EQ(queue->queued().size(), 1);
    EXPECT_EQ(handedFolders(queue->queued().first()),
              (QList<Handed>{{kept, 2, 1, QStringLiteral("MEDIA_CATEGORY_DROPBOX")}}));
}

TEST_F(libraryOpsEntryPoints, refreshesListEveryCategory)
{
    OBLUserDefaults::setObject(QStringLiteral("ImportiTunes"), true);
    const QString gallery = mediaRoot() + QStringLiteral("/Pictures");
    const QString music = mediaRoot() + QStringLiteral("/Music");
    addCategory(gallery, 2);
    addCategory(music, 4);
    const QString iTunes = PCMediaOperation::getiTunesMusicLibraryPath();
    const auto ours = [&](const QList<Handed>& handed) {
        QList<Handed> kept;
        for (const Handed& folder : handed) {
            if (folder.path == gallery || folder.path == music || folder.type >= 256)
                kept.append({folder.path, folder.type, folder.taskType, {}});
        }
        return kept;
    };
    struct Case
    {
        bool rescan;
        qint32 opType;
        QList<Handed> expected;
    };
    const Case cases[] = {
        {true, 6,
         {{gallery, 2, 2, {}},
          {music, 4, 2, {}},
          {iTunes, 256, 2, {}},
          {iTunes, 512, 2, {}},
          {iTunes, 256, 2, {}},
          {iTunes, 512, 2, {}}}},
        {false, 3, {{gallery, 2, 1, {}}, {music, 4, 1, {}}, {iTunes, 256, 1, {}}, {iTunes, 512, 1, {}}}},
    };
    for (const Case& c : cases) {
        const auto queue = RecordingTaskQueue::install(false);
        if (c.rescan)
            EXPECT_TRUE(operations()->refreshLibrary());
        else
            EXPECT_TRUE(operations()->refreshLibraryWithAdditionalFolders({}, false, false));
        ASSERT_EQ(queue->queued().size(), 1);
        EXPECT_EQ(opTypeOf(queue->queued().first()), c.opType);
        EXPECT_EQ(ours(handedFolders(queue->queued().first())), c.expected);
    }
}

TEST_F(libraryOpsEntryPoints, monitorBatchRefreshesOnlyItsCategoriesAndWaits)
{
    const auto queue = RecordingTaskQueue::install(true);
    const QString both = mediaRoot() + QStringLiteral("/Both");
    const QString music = mediaRoot() + QStringLiteral("/Music");
    const QString music2 = mediaRoot() + QStringLiteral("/Music2");
    const QString zeltoSub = HubrixConstants::galleryAlbumPath() + QStringLiteral("/Sub");
    for (const QString& path : {both, music, music2, zeltoSub})
        QDir().mkpath(path);
    LibraryScanSupport::putSong(music + QStringLiteral("/new.mp3"));
    addCategory(both, 2);
    addCategory(both, 4);
    addCategory(music, 4);
    const QHash<QString, QStringList> changes{
        {both, {both + QStringLiteral("/a")}},
        {music, {music}},
        {music2, {music2}},
        {zeltoSub, {zeltoSub}},
        {HubrixConstants::deviceGalleryPath(), {HubrixConstants::deviceGalleryPath() + QStringLiteral("/x")}},
    };
    ASSERT_TRUE(OBLMainThread::isMainThread());
    EXPECT_TRUE(operations()->refreshLibraryFromFileMonitor(changes));
    ASSERT_EQ(queue->queued().size(), 1);
    const auto task = queue->queued().first();
    // It has run: the call waited for it.
    EXPECT_TRUE(task->isFinished());
    EXPECT_EQ(opTypeOf(task), 3);
    QList<std::pair<Handed, QStringList>> handed;
    for (const auto& folder : std::dynamic_pointer_cast<PCMediaTask>(task)->foldersArray())
        handed.append({{folder->folderPath(), folder->folderType(), folder->taskType(), {}}, folder->updatedFolders()});
    std::sort(handed.begin(), handed.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.path, a.first.type) < std::pair(b.first.path, b.first.type);
    });
    const QList<std::pair<Handed, QStringList>> expected{
        {{both, 2, 2, {}}, {both + QStringLiteral("/a")}},
        {{both, 4, 2, {}}, {both + QStringLiteral("/a")}},
        {{music, 4, 2, {}}, {music}},
        {{HubrixConstants::deviceGalleryPath(), 2, 2, {}}, {HubrixConstants::deviceGalleryPath() + QStringLiteral("/x")}},
    };
    auto sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.path, a.first.type) < std::pair(b.first.path, b.first.type);
    });
    EXPECT_EQ(handed, sortedExpected);
    EXPECT_TRUE(LibraryScanSupport::recordAt(music + QStringLiteral("/new.mp3")));
}

TEST_F(libraryOpsEntryPoints, documentRefreshCoversEveryPhonesFolders)
{
    const QString docs = homePath() + QStringLiteral("/Docs");
    QDir().mkpath(docs);
    QFile file(docs + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto phone = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("PHONE-A"));
    ASSERT_TRUE(phone->executeUpdate(
        QStringLiteral("INSERT INTO deviceDocument (id,documentName,documentPath) VALUES ('d',?,?)"), {docs, docs.toLower()}));
    EXPECT_TRUE(operations()->refreshImportedDocumentInBackground());
    PCMediaTaskQueue::sharedPCMediaTaskQueue()->waitUntilAllOperationsAreFinished();
    auto rows = phone->executeQuery(QStringLiteral("SELECT localFilePath,parentID FROM deviceDocumentFile"));
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->stringForColumnIndex(0), docs + QStringLiteral("/notes.txt"));
    EXPECT_EQ(rows->stringForColumnIndex(1), QStringLiteral("d"));
}

TEST_F(libraryOpsEntryPoints, softDeletedPhotosComeBack)
{
    const QString folder = mediaRoot() + QStringLiteral("/Album");
    const QString category = addCategory(folder, 2);
    addRecords(category, folder, 2, 2, QStringLiteral("p"), true);
    const QString back = folder + QStringLiteral("/p0.jpg");
    LibraryScanSupport::putPicture(back);
    LibraryScanSupport::putPicture(folder + QStringLiteral("/other.jpg"));
    operations()->importSoftDeletedGallery({back, folder + QStringLiteral("/other.jpg")});
    OBLMainThread::runPending();

    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto visible = store->fetchMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaParentID"), category));
    ASSERT_EQ(visible.size(), 1);
    EXPECT_EQ(visible.first()->mediaID().value_or(QString()), QStringLiteral("p0"));
    EXPECT_EQ(mainThreadNotifications(),
              (QStringList{QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), QStringLiteral("PC_NOTIFICATION_GALLERYIMPORTED")}));

    // Nothing soft-deleted: nothing posted.
    clearNotifications();
    operations()->importSoftDeletedGallery({back});
    OBLMainThread::runPending();
    EXPECT_TRUE(mainThreadNotifications().isEmpty());
}
