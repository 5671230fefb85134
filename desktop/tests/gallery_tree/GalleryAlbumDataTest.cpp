// The navigation's album data over album folders in a temporary home: the
// phones' groups (camera, downloads, folder albums) and the other albums,
// what is left out, real paths on a case-sensitive disk, and what the
// navigation keys select.
#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "PCSyncDevice.h"
#include "QVNaviGalleryDataManager.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kCamera = QStringLiteral("NAVI_NODEID_CAMERASHOTS");
const QString kDownloads = QStringLiteral("NAVI_NODEID_ALLDOWNLOADS");

QString tr(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QStringList namesOf(const QVNaviGalleryDataManager::PCPhotoAlbumList& albums)
{
    QStringList names;
    for (const auto& album : albums)
        names.append(album->albumName());
    return names;
}

} // namespace

class GalleryAlbumData : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->isOpen());
    }

    static void phone(const QString& uuid, const QString& name, const QString& phoneMount, const QString& sdMount)
    {
        PCSyncDevice record;
        record.setDeviceUUID(uuid);
        record.setDeviceFirstName(name);
        record.setDevicePhone_MP(phoneMount);
        record.setDeviceSD_MP(sdMount);
        ASSERT_TRUE(PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(uuid)->insertDeviceSyncTable(record));
    }
    // The phone's copy folder for a phone path.
    static QString copied(const QString& uuid, const QString& phonePath)
    {
        return QVNaviGalleryDataManager::deviceFolder(uuid) + QStringLiteral("/GALLERY") + phonePath;
    }
    // A folder with those files (names ending in "/" are folders).
    static QString folder(const QString& path, const QStringList& files)
    {
        EXPECT_TRUE(QDir().mkpath(path));
        for (const QString& name : files) {
            if (name.endsWith(u'/')) {
                EXPECT_TRUE(QDir().mkpath(path + u'/' + name));
                continue;
            }
            QFile file(path + u'/' + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return path;
    }
    static void album(const QString& id, const QString& name, const QString& path)
    {
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(name, id, 0, path));
    }

    // Two phones with albums, one whose folders hold no picture, and the
    // library's other albums.
    void makeLibrary()
    {
        phone(QStringLiteral("UUID-B"), QStringLiteral("beta"), QStringLiteral("/storage/emulated/0"), {});
        phone(QStringLiteral("UUID-A"), QStringLiteral("Alpha"), {}, QStringLiteral("/storage/sdcard1"));
        phone(QStringLiteral("UUID-C"), QStringLiteral("Gamma"), QStringLiteral("/storage/emulated/0"), {});
        const QString a = QStringLiteral("UUID-A");
        album(QStringLiteral("A-CAM"), QStringLiteral("Camera"),
              folder(copied(a, QStringLiteral("/storage/emulated/0/DCIM/Camera")), {QStringLiteral("IMG_1.JPG")}));
        album(QStringLiteral("A-CAM2"), QStringLiteral("DCIM"),
              folder(copied(a, QStringLiteral("/mnt/sdcard/DCIM")), {QStringLiteral("clip.mp4")}));
        album(QStringLiteral("A-DL"), QStringLiteral("Download"),
              folder(copied(a, QStringLiteral("/storage/emulated/0/Download")), {QStringLiteral("a.png")}));
        album(QStringLiteral("A-ZOO"), QStringLiteral("Zoo"),
              folder(copied(a, QStringLiteral("/storage/emulated/0/Pictures/Zoo")), {QStringLiteral("z.jpg")}));
        album(QStringLiteral("A-TRIPS"), QStringLiteral("trips"),
              folder(copied(a, QStringLiteral("/storage/emulated/0/Pictures/Trips")), {QStringLiteral("t.jpg")}));
        // Only the camera folder itself, not a name that begins like it.
        album(QStringLiteral("A-DCIMX"), QStringLiteral("DCIMX"),
              folder(copied(a, QStringLiteral("/storage/emulated/0/DCIMX")), {QStringLiteral("x.gif")}));
        album(QStringLiteral("A-EMPTY"), QStringLiteral("Empty"),
              folder(copied(a, QStringLiteral("/storage/emulated/0/Pictures/Empty")), {QStringLiteral("notes.txt")}));
        // Recorded lower-cased: listed where it is on disk.
        const QString beach =
            folder(copied(a, QStringLiteral("/storage/emulated/0/Pictures/Beach")), {QStringLiteral("b.jpeg")});
        album(QStringLiteral("A-LOWER"), QStringLiteral("beach"), beach.toLower());
        album(QStringLiteral("B-CAM"), QStringLiteral("Camera"),
              folder(copied(QStringLiteral("UUID-B"), QStringLiteral("/storage/emulated/0/DCIM/Camera")),
                     {QStringLiteral("IMG_2.jpg")}));
        album(QStringLiteral("C-EMPTY"), QStringLiteral("Docs"),
              folder(copied(QStringLiteral("UUID-C"), QStringLiteral("/storage/emulated/0/Documents")),
                     {QStringLiteral("a.pdf")}));
        const QString home = homePath();
        album(QStringLiteral("O-ZED"), QStringLiteral("zed"), folder(home + QStringLiteral("/Albums/zed"), {QStringLiteral("1.jpg")}));
        album(QStringLiteral("O-ALPHA"), QStringLiteral("Alpha trip"),
              folder(home + QStringLiteral("/Albums/Alpha"), {QStringLiteral("notes.txt"), QStringLiteral("2.PNG")}));
        // A folder whose name only begins like a phone's is no phone's.
        album(QStringLiteral("O-STRAY"), QStringLiteral("Stray"),
              folder(copied(QStringLiteral("UUID-AX"), QStringLiteral("/storage/emulated/0/Pictures/Stray")),
                     {QStringLiteral("s.jpg")}));
        album(QStringLiteral("O-MISSING"), QStringLiteral("Missing"), home + QStringLiteral("/Albums/gone"));
        // A folder named like a picture is no picture.
        album(QStringLiteral("O-SUB"), QStringLiteral("Sub"),
              folder(home + QStringLiteral("/Albums/sub"), {QStringLiteral("inner.jpg/")}));
    }

    static std::shared_ptr<QVNaviGalleryDataManager> data()
    {
        return QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager();
    }
};

TEST_F(GalleryAlbumData, phonesGroupTheirAlbumsAndTheRestAreOtherAlbums)
{
    makeLibrary();
    // Nothing before the first build.
    EXPECT_FALSE(data()->dataAvailable());
    EXPECT_FALSE(data()->fetchLeveledPhotoAlbums());
    EXPECT_FALSE(data()->fetchFlatPhotoAlbums());
    EXPECT_FALSE(data()->fetchPhotoAlbumsForKeys({QStringLiteral("1"), QStringLiteral("4")},
                                                 {QStringLiteral("x"), QStringLiteral("O-ZED")}));

    data()->initData();
    ASSERT_TRUE(data()->dataAvailable());
    const auto leveled = data()->fetchLeveledPhotoAlbums();
    ASSERT_TRUE(leveled);
    // Phones by name, then the other albums by name, case ignored.
    EXPECT_EQ(namesOf(*leveled), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                              QStringLiteral("Alpha trip"), QStringLiteral("Stray"),
                                              QStringLiteral("zed")}));
    const auto alpha = std::dynamic_pointer_cast<PCPhotoAlbumGroup>(leveled->at(0));
    const auto beta = std::dynamic_pointer_cast<PCPhotoAlbumGroup>(leveled->at(1));
    ASSERT_TRUE(alpha && beta);
    EXPECT_FALSE(std::dynamic_pointer_cast<PCPhotoAlbumGroup>(leveled->at(2)));
    EXPECT_EQ(alpha->albumID(), QStringLiteral("UUID-A"));
    // The SD card's mount point stands in for a missing internal one.
    EXPECT_EQ(alpha->albumPath(), QStringLiteral("/storage/sdcard1"));
    EXPECT_EQ(beta->albumPath(), QStringLiteral("/storage/emulated/0"));

    // Camera shots, downloads, then the folder albums by name.
    EXPECT_EQ(namesOf(alpha->albums()), (QStringList{tr("Camera_Shots"), tr("All_Downloads"), QStringLiteral("beach"),
                                                     QStringLiteral("DCIMX"), QStringLiteral("trips"),
                                                     QStringLiteral("Zoo")}));
    const auto camera = std::dynamic_pointer_cast<PCPhotoAlbumGroup>(alpha->albums().at(0));
    const auto downloads = std::dynamic_pointer_cast<PCPhotoAlbumGroup>(alpha->albums().at(1));
    ASSERT_TRUE(camera && downloads);
    EXPECT_EQ(camera->albumID(), kCamera + QStringLiteral("UUID-A"));
    EXPECT_EQ(downloads->albumID(), kDownloads + QStringLiteral("UUID-A"));
    EXPECT_EQ(camera->albumIDs(), (QStringList{QStringLiteral("A-CAM"), QStringLiteral("A-CAM2")}));
    EXPECT_EQ(downloads->albumIDs(), QStringList{QStringLiteral("A-DL")});
    // The first storage root whose folder exists, as it is written on disk.
    EXPECT_EQ(camera->albumPath(), copied(QStringLiteral("UUID-A"), QStringLiteral("/mnt/sdcard/DCIM")));
    EXPECT_EQ(downloads->albumPath(), copied(QStringLiteral("UUID-A"), QStringLiteral("/storage/emulated/0/Download")));
    for (const auto& album : alpha->albums())
        EXPECT_EQ(album->parentID(), QStringLiteral("UUID-A")) << album->albumName().toStdString();
    // A phone without downloads has none, and its group's folder falls to
    // the last root.
    EXPECT_EQ(namesOf(beta->albums()), QStringList{tr("Camera_Shots")});
    EXPECT_EQ(QVNaviGalleryDataManager::devicePathWithPath(QStringLiteral("UUID-B"), QStringLiteral("/download")),
              copied(QStringLiteral("UUID-B"), QStringLiteral("/mnt/emmc/download")));

    const auto flat = data()->fetchFlatPhotoAlbums();
    ASSERT_TRUE(flat);
    EXPECT_EQ(namesOf(*flat), (QStringList{tr("Camera_Shots"), tr("All_Downloads"), QStringLiteral("beach"),
                                           QStringLiteral("DCIMX"), QStringLiteral("trips"), QStringLiteral("Zoo"),
                                           tr("Camera_Shots"), QStringLiteral("Alpha trip"), QStringLiteral("Stray"),
                                           QStringLiteral("zed")}));
}

TEST_F(GalleryAlbumData, navigationKeysResolveToAlbumsAndNames)
{
    makeLibrary();
    data()->initData();
    const QString nodeA = QStringLiteral("UUID-A");
    const QString x = QStringLiteral("NAVI_NODEID_GALLERY_MAC");
    struct Case
    {
        const char* name;
        QStringList keys;
        QStringList values;
        std::optional<QStringList> ids;
        QString title; // null: nothing
    };
    const QStringList k124{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
    const QStringList k12{QStringLiteral("1"), QStringLiteral("2")};
    const QStringList k14{QStringLiteral("1"), QStringLiteral("4")};
    const Case cases[] = {
        {"a phone's camera shots", k124, {x, nodeA, kCamera + nodeA},
         QStringList{QStringLiteral("A-CAM"), QStringLiteral("A-CAM2")}, tr("Camera_Shots")},
        {"a phone's folder album", k124, {x, nodeA, QStringLiteral("A-TRIPS")}, QStringList{QStringLiteral("A-TRIPS")},
         QStringLiteral("trips")},
        {"a detail key beside them", k124 + QStringList{QStringLiteral("512")},
         {x, nodeA, QStringLiteral("A-ZOO"), QStringLiteral("P1")}, QStringList{QStringLiteral("A-ZOO")},
         QStringLiteral("Zoo")},
        {"a whole phone", k12, {x, nodeA},
         QStringList{QStringLiteral("A-CAM"), QStringLiteral("A-CAM2"), QStringLiteral("A-DL"), QStringLiteral("A-LOWER"),
                     QStringLiteral("A-DCIMX"), QStringLiteral("A-TRIPS"), QStringLiteral("A-ZOO")},
         QStringLiteral("Alpha")},
        {"a library album", k14, {x, QStringLiteral("O-ZED")}, QStringList{QStringLiteral("O-ZED")}, QStringLiteral("zed")},
        {"an unknown library album", k14, {x, QStringLiteral("GONE")}, QStringList{QStringLiteral("GONE")}, {}},
        {"another phone's album", k124, {x, QStringLiteral("UUID-B"), QStringLiteral("A-TRIPS")}, std::nullopt, {}},
        {"a phone without albums", k12, {x, QStringLiteral("UUID-C")}, std::nullopt, {}},
        {"values cut short", k124, {x, nodeA}, std::nullopt, {}},
        {"the phone's page", {QStringLiteral("2"), QStringLiteral("4")}, {x, nodeA}, std::nullopt, {}},
        {"this computer alone", {QStringLiteral("1")}, {x}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(data()->fetchPhotoAlbumsForKeys(c.keys, c.values), c.ids);
        EXPECT_EQ(data()->albumNameForKeys(c.keys, c.values), c.title);
        EXPECT_EQ(data()->albumNameForKeys(c.keys, c.values).isNull(), c.title.isNull());
    }
}

TEST_F(GalleryAlbumData, specialFoldersAreWholeNamesBelowAStorageRoot)
{
    const auto camera = QVNaviGalleryDataManager::cameraShotsFolders();
    const auto downloads = QVNaviGalleryDataManager::downloadsFolders();
    struct Case
    {
        const char* path;
        const QStringList& folders;
        bool special;
    };
    const Case cases[] = {
        {"/GALLERY/storage/emulated/0/DCIM/Camera", camera, true},
        {"/gallery/mnt/emmc/dcim", camera, true},
        {"/GALLERY/storage/emulated/0/DCIMX", camera, false},
        {"/GALLERY/storage/emulated/0/Pictures/DCIM", camera, false},
        {"/GALLERY/storage/emulated/0", camera, false},
        {"/storage/emulated/0/DCIM", camera, false},
        {"/GALLERY/storage/emulated/0/Downloads/x", downloads, true},
        {"/GALLERY/mnt/sdcard/ext_sd/Download", downloads, true},
        {"/GALLERY/storage/emulated/0/Downloader", downloads, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVNaviGalleryDataManager::isSpecialAlbumPath(QString::fromLatin1(c.path), c.folders), c.special)
            << c.path;
}

TEST_F(GalleryAlbumData, aRefreshDropsTheListsAndAnnouncesTheNewOnesOnTheMainThread)
{
    makeLibrary();
    data()->initData();
    int announced = 0;
    bool onMainThread = false;
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto observer = center->addObserver(QString::fromLatin1(QV_NOTIFICATION_NAVI_MEDIAREFRESHED),
                                              [&](const OBLNotification&) {
                                                  ++announced;
                                                  onMainThread = OBLMainThread::isMainThread();
                                              });
    album(QStringLiteral("O-NEW"), QStringLiteral("New"),
          folder(homePath() + QStringLiteral("/Albums/new"), {QStringLiteral("n.jpg")}));
    data()->notifyGalleryAlbumCreated(std::any(QStringLiteral("O-NEW")));
    ASSERT_TRUE(obltest::spinUntil([&] { return announced > 0; }, 120000));
    EXPECT_TRUE(onMainThread);
    const auto leveled = data()->fetchLeveledPhotoAlbums();
    ASSERT_TRUE(leveled);
    EXPECT_TRUE(namesOf(*leveled).contains(QStringLiteral("New")));

    // Of refreshes in a row, the last build's lists are stored.
    for (int i = 0; i < 5; ++i)
        data()->notifyMediaRefreshed({});
    data()->waitForLoads();
    ASSERT_TRUE(obltest::spinUntil([&] { return data()->dataAvailable(); }, 120000));
    EXPECT_EQ(data()->fetchLeveledPhotoAlbums()->size(), leveled->size());
    center->removeObserver(observer);
}
