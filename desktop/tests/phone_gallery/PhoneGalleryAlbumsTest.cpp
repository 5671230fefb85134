// The phone gallery's items and albums from a scripted phone's media
// collection: every storage root the phones use, names as the media store
// gives them, and the item's archive.
#include "DeviceMapMedia.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCSyncDevice.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "ScriptedDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QString kCamera = QStringLiteral("NAVI_NODEID_CAMERASHOTS");
const QString kDownloads = QStringLiteral("NAVI_NODEID_ALLDOWNLOADS");

struct Record
{
    QString path;
    QString name{};
    quint64 size = 1;
};

class phoneGalleryAlbums : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        device = std::make_shared<ScriptedDevice>();
        device->setIdentity(QStringLiteral("ALBUMS-PHONE"), QStringLiteral("Z1"), QStringLiteral("Albums phone"));
        const auto storage =
            std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/storage/emulated/0"), internalStorageKey);
        device->setStorages(storage, nullptr, storage, {storage});
        device->setDeviceAvailable(true);
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("ALBUMS-PHONE"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        OBLSingleton<QVGalleryPhoneViewDataManager>::reset();
        OBLHomeTest::TearDown();
    }

    void answerCollection(const QList<Record>& records)
    {
        auto collection = std::make_shared<PCDeviceMediaCollection>();
        for (const Record& r : records) {
            auto media = DeviceMapMedia::initWithInfo(r.path, r.size, QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc()));
            media->setMName(r.name);
            (*collection)[QFileInfo(r.path).fileName()][r.path] = media;
        }
        device->will(QStringLiteral("getMediaFileCollection"), QVariant::fromValue(PCMediaCollectionPtr(collection)));
    }

    static std::shared_ptr<QVGalleryPhoneViewDataManager> reloaded()
    {
        const auto loader = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager();
        loader->reloadData();
        QElapsedTimer guard;
        guard.start();
        while (!loader->dataAvailable() && guard.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            OBLMainThread::runPending();
        }
        return loader;
    }

    std::shared_ptr<ScriptedDevice> device;
    PCSyncDevicePtr phone;
};

TEST_F(phoneGalleryAlbums, everyStorageRootSortsIntoTheSpecialAlbums)
{
    struct Case
    {
        const char* path;
        QString album; // the ID of the album it belongs to
    };
    const QList<Case> cases{
        {"/storage/emulated/0/DCIM/Camera/IMG_1.jpg", kCamera},
        {"/mnt/sdcard/ext_sd/DCIM/100MEDIA/a.jpg", kCamera},
        {"/mnt/sdcard/dcim/b.jpg", kCamera},
        {"/storage/sdcard0/DCIM/c.jpg", kCamera},
        {"/storage/ext_sd/Dcim/d.jpg", kCamera},
        {"/storage/emmc/DCIM/e.jpg", kCamera},
        {"/mnt/emmc/DCIM/f.jpg", kCamera},
        {"/storage/emulated/0/Download/x.png", kDownloads},
        {"/storage/emulated/0/downloads/y.png", kDownloads},
        {"/mnt/emmc/DOWNLOAD/z.png", kDownloads},
        // A file bearing a special folder's own path belongs to it too.
        {"/storage/emulated/0/DCIM", kCamera},
        {"/mnt/sdcard/Downloads", kDownloads},
        {"/storage/emulated/0/dcim2/a.jpg", QStringLiteral("/storage/emulated/0/dcim2")},
        {"/storage/emulated/1/DCIM/g.jpg", QStringLiteral("/storage/emulated/1/DCIM")},
        {"/storage/emulated/0/Pictures/A/1.jpg", QStringLiteral("/storage/emulated/0/Pictures/A")},
        {"/storage/emulated/0/Pictures/a/2.jpg", QStringLiteral("/storage/emulated/0/Pictures/a")},
    };
    QList<Record> records;
    for (const Case& c : cases)
        records.append({QString::fromUtf8(c.path)});
    answerCollection(records);

    const auto loader = reloaded();
    const auto albums = loader->fetchDevicePhotoAlbums();
    ASSERT_TRUE(albums);
    QStringList ids;
    for (const auto& album : *albums)
        ids.append(album->albumID());
    ASSERT_GE(ids.size(), 2);
    EXPECT_EQ(ids.mid(0, 2), (QStringList{kCamera, kDownloads}));
    EXPECT_EQ(albums->at(0)->albumPath(), QStringLiteral("/storage/emulated/0/dcim"));
    EXPECT_EQ(albums->at(1)->albumPath(), QStringLiteral("/storage/emulated/0/download"));
    // Folder albums by name: "1" of A and a before dcim2 and DCIM.
    QStringList names;
    for (const auto& album : albums->mid(2))
        names.append(album->albumName().toLower());
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("dcim"),
                                  QStringLiteral("dcim2")}));
    for (const Case& c : cases) {
        const auto album = loader->fetchPhotoAlbumWithAlbumID(c.album);
        ASSERT_TRUE(album) << c.path;
        EXPECT_TRUE(album->photoPaths().contains(QString::fromUtf8(c.path))) << c.path;
    }
    EXPECT_EQ(loader->fetchAllDeviceGallerys()->size(), cases.size());
    EXPECT_EQ(loader->fetchDeviceGallerysWithAlbumID(kCamera)->size(), 8);
    EXPECT_FALSE(loader->fetchDeviceGallerysWithAlbumID(QStringLiteral("no such album")));
}

TEST_F(phoneGalleryAlbums, itemsTakeCleanNamesTypesAndWideSizes)
{
    const quint64 big = 5ull << 30; // above 32 bits
    answerCollection({{QStringLiteral("/storage/emulated/0/Movies/long.mp4"), {}, big},
                      {QStringLiteral("/storage/emulated/0/Movies/odd.xyz"), QStringLiteral("../up\x01/x")},
                      {QStringLiteral("/storage/emulated/0/Movies/dots.jpg"), QStringLiteral("..")}});
    const auto loader = reloaded();
    QHash<QString, QVPhoneViewGalleryContentPtr> byPath;
    for (const auto& item : loader->fetchAllDeviceGallerys().value_or(QVGalleryPhoneViewDataManager::Items()))
        byPath.insert(item->path(), item);
    ASSERT_EQ(byPath.size(), 3);

    const auto movie = byPath.value(QStringLiteral("/storage/emulated/0/Movies/long.mp4"));
    EXPECT_EQ(movie->name(), QStringLiteral("long.mp4"));
    EXPECT_EQ(movie->uuid(), movie->path());
    EXPECT_TRUE(movie->type().startsWith(QStringLiteral("object.item.videoItem")));
    EXPECT_EQ(movie->size(), big);
    EXPECT_EQ(movie->date(), 1700000000.0);
    EXPECT_EQ(movie->thumbnailState(), 0);

    const auto odd = byPath.value(QStringLiteral("/storage/emulated/0/Movies/odd.xyz"));
    EXPECT_EQ(odd->type(), QStringLiteral("object.item.unknown"));
    EXPECT_EQ(odd->name(), QStringLiteral(".._up_x"));
    EXPECT_EQ(byPath.value(QStringLiteral("/storage/emulated/0/Movies/dots.jpg"))->name(), QStringLiteral("_"));
}

TEST_F(phoneGalleryAlbums, withoutAnAvailablePhoneTheListsAreEmpty)
{
    device->setDeviceAvailable(false);
    const auto loader = reloaded();
    EXPECT_TRUE(loader->dataAvailable());
    EXPECT_FALSE(loader->fetchAllDeviceGallerys().value_or(QVGalleryPhoneViewDataManager::Items()).size());
    EXPECT_TRUE(loader->fetchDevicePhotoAlbums()->isEmpty());
    loader->invalidateData();
    EXPECT_FALSE(loader->fetchDevicePhotoAlbums());
}

TEST(phoneGalleryItem, archiveRoundTripsAndRefusesTruncatedData)
{
    QVPhoneViewGalleryContent item;
    item.setUuid(QStringLiteral("/sdcard/DCIM/a.jpg"));
    item.setPath(item.uuid());
    item.setName(QStringLiteral("a.jpg"));
    item.setType(QStringLiteral("object.item.imageItem.photo"));
    item.setSize(6ull << 30);
    item.setDate(1700000000.5);
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    item.setThumbnail(image);
    item.setThumbnailState(2);

    const QByteArray data = item.archive();
    const auto back = QVPhoneViewGalleryContent::unarchive(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->description(), item.description());
    EXPECT_EQ(back->type(), item.type());
    EXPECT_EQ(back->size(), item.size());
    EXPECT_EQ(back->date(), item.date());
    EXPECT_EQ(back->thumbnail().pixel(1, 1), image.pixel(1, 1));
    EXPECT_EQ(back->thumbnailState(), 2);
    EXPECT_EQ(back->selectedMediaDict(), (QVariantMap{{QStringLiteral("PC_Media_Path"), item.path()}}));
    EXPECT_EQ(item.description(),
              QStringLiteral("QVPhoneViewGalleryContent uuid:/sdcard/DCIM/a.jpg name:a.jpg path:/sdcard/DCIM/a.jpg"));

    for (const qsizetype cut : {qsizetype(0), qsizetype(3), data.size() / 2, data.size() - 1})
        EXPECT_FALSE(QVPhoneViewGalleryContent::unarchive(data.left(cut))) << cut;
    EXPECT_FALSE(QVPhoneViewGalleryContent::unarchive(data + QByteArray("x")));
}

} // namespace
