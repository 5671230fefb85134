// The gallery side of the media operations: the burst or highlight-video
// group of an item, cached thumbnails, the names of new phone albums, and
// library tasks resumed when a send's lookup fails.
#include "MediaSendTestSupport.h"

#include "DeviceMapMedia.h"
#include "PCGalleryContent.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVThumbnailCache.h"

#include <QImage>

#include <stdexcept>

using namespace mediasendtest;

namespace {

const QString kVideo = QStringLiteral("object.item.videoItem.movie");

QStringList memberNames(const std::optional<PCGalleryContentList>& members)
{
    QStringList names;
    for (const PCGalleryContentPtr& member : members.value_or(PCGalleryContentList()))
        names.append(member->galleryName());
    return names;
}

} // namespace

class desktopMediaGallery : public MediaSendTest
{
protected:
    void TearDown() override
    {
        OBLSingleton<QVGalleryPhoneViewDataManager>::reset();
        MediaSendTest::TearDown();
    }

    // A library record named as the camera names it (extension included).
    PCMediaFilePtr addPicture(const QString& id, const QString& folder, const QString& fileName,
                              const QString& mediaClass = kPhoto)
    {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = mediaClass;
        fields.mediaPath = writeFile(folder, fileName, 10);
        fields.mediaName = fileName;
        fields.mediaSize = 10;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        return record(id);
    }

    // The phone gallery read again, as after a transfer changed the phone,
    // waited for until it is published.
    bool reloadPhoneGallery()
    {
        const auto manager = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager();
        OBLNotificationCenter::defaultCenter()->post(QStringLiteral("QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY"));
        QElapsedTimer limit;
        limit.start();
        while (!manager->fetchDevicePhotoAlbums()) {
            if (limit.elapsed() > 30000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            OBLMainThread::runPending();
        }
        return true;
    }
};

TEST_F(desktopMediaGallery, contentOfAnItemIsItsBurstOrHighlightVideo)
{
    const QString trip = photoFolder + QStringLiteral("/Trip");
    addPicture(QStringLiteral("b1"), trip, QStringLiteral("IMAG0001_BURST001.jpg"));
    addPicture(QStringLiteral("b2"), trip, QStringLiteral("IMAG0001_BURST002_COVER.jpg"));
    addPicture(QStringLiteral("b3"), trip, QStringLiteral("imag0001_burst003.jpg"));
    addPicture(QStringLiteral("b-elsewhere"), photoFolder, QStringLiteral("IMAG0001_BURST004.jpg"));
    // Their name prefix finds these too, and they sort before the burst.
    addPicture(QStringLiteral("plain"), trip, QStringLiteral("IMAG0001.jpg"));
    addPicture(QStringLiteral("o1"), trip, QStringLiteral("IMAG00010_BURST001.jpg"));
    addPicture(QStringLiteral("o2"), trip, QStringLiteral("IMAG00010_BURST002_COVER.jpg"));
    addPicture(QStringLiteral("q-shot"), trip, QStringLiteral("IMAG0003_QUOVA0001_SHOT.jpg"));
    addPicture(QStringLiteral("q-video"), trip, QStringLiteral("IMAG0003_QUOVAVIDEO.mp4"), kVideo);
    addPicture(QStringLiteral("q-still"), trip, QStringLiteral("IMAG0003_QUOVA0002.jpg"));
    addPicture(QStringLiteral("n1"), trip, QStringLiteral("IMAG0005_BURST001.jpg"));
    addPicture(QStringLiteral("n2"), trip, QStringLiteral("IMAG0005_BURST002.jpg"));

    // A burst asked by any member is the whole burst of its folder, shown by
    // its cover, members by path.
    for (const char* id : {"b1", "b2", "b3"}) {
        const auto burst = operation->fetchGalleryContentWithID(QString::fromLatin1(id));
        ASSERT_TRUE(burst) << id;
        EXPECT_EQ(memberNames(burst->burstFiles()),
                  (QStringList{QStringLiteral("IMAG0001_BURST001.jpg"), QStringLiteral("IMAG0001_BURST002_COVER.jpg"),
                               QStringLiteral("imag0001_burst003.jpg")}));
        EXPECT_EQ(burst->gallaryID(), QStringLiteral("b2"));
        EXPECT_EQ(burst->galleryName(), QStringLiteral("IMAG0001"));
        EXPECT_EQ(burst->contentUUIDsAry().size(), 3);
        EXPECT_FALSE(burst->quovaFiles());
    }

    const auto quova = operation->fetchGalleryContentWithID(QStringLiteral("q-video"));
    ASSERT_TRUE(quova);
    EXPECT_EQ(quova->gallaryID(), QStringLiteral("q-shot"));
    EXPECT_EQ(memberNames(quova->quovaFiles()),
              (QStringList{QStringLiteral("IMAG0003_QUOVA0001_SHOT.jpg"), QStringLiteral("IMAG0003_QUOVA0002.jpg"),
                           QStringLiteral("IMAG0003_QUOVAVIDEO.mp4")}));

    // A plain photo, a burst without its cover (no group stays), an item
    // that is not in the library: nothing.
    for (const char* id : {"plain", "n1", "nowhere"})
        EXPECT_FALSE(operation->fetchGalleryContentWithID(QString::fromLatin1(id))) << id;
}

TEST_F(desktopMediaGallery, existingThumbnailsAreAdded)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(QVThumbnailCache::sharedQVThumbnailCache()->syncAddThumbnail(picture, QStringLiteral("photo-1"), 1));
    QList<QImage> pictures;
    PCMediaOperation::setExistThumbnail(QStringLiteral("photo-1"), pictures);
    PCMediaOperation::setExistThumbnail(QStringLiteral("photo-2"), pictures);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.first().size(), QSize(8, 8));
}

TEST_F(desktopMediaGallery, newPhoneAlbumNamesSkipTheListedAlbums)
{
    auto collection = std::make_shared<PCDeviceMediaCollection>();
    for (const QString& path :
         {kMount + QStringLiteral("/Pictures/") + PCMediaOperation::albumProposal(1) + QStringLiteral("/a.jpg"),
          kMount + QStringLiteral("/pictures/") + PCMediaOperation::albumProposal(2).toUpper() + QStringLiteral("/b.jpg"),
          kMount + QStringLiteral("/Pictures/Trip/c.jpg")})
        (*collection)[QFileInfo(path).fileName()][path.toLower()] = DeviceMapMedia::initWithInfo(path, 10, {});
    device->script().add(DeviceScriptRow{.operation = QStringLiteral("getMediaFileCollection"),
                                         .answer = QVariant::fromValue(PCMediaCollectionPtr(collection))});

    // Until the phone gallery has loaded, no name is taken.
    EXPECT_EQ(operation->getNewDeviceAlbumName(), PCMediaOperation::albumProposal(1));
    ASSERT_TRUE(reloadPhoneGallery());
    const auto listed = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->fetchDevicePhotoAlbums();
    QStringList albums;
    for (const auto& album : listed.value_or(QVGalleryPhoneViewDataManager::Albums()))
        albums.append(album->albumName());
    EXPECT_EQ(albums, (QStringList{PCMediaOperation::albumProposal(1), PCMediaOperation::albumProposal(2).toUpper(),
                                   QStringLiteral("Trip")}));

    EXPECT_TRUE(operation->isNewDeviceAlbumNameExist(QStringLiteral("trip")));
    EXPECT_FALSE(operation->isNewDeviceAlbumNameExist(QStringLiteral("Pictures")));
    EXPECT_EQ(operation->getNewDeviceAlbumName(), PCMediaOperation::albumProposal(3));

    // Without a usable phone: the refusal box, and no name.
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    EXPECT_EQ(operation->getNewDeviceAlbumName(), QString());
    EXPECT_FALSE(operation->isNewDeviceAlbumNameExist(QStringLiteral("Trip")));
    EXPECT_EQ(boxes().count(box("DeviceRemoved", "DEVICE_CONNECTING_WARN")), 2);
}

TEST_F(desktopMediaGallery, libraryTasksResumeWhenALookupThrows)
{
    const auto task = std::make_shared<CountingLibraryTask>();
    PCMediaTaskQueue::sharedPCMediaTaskQueue()->addOperation(task);
    task->gate.waitEntered();
    struct LookupRestore
    {
        ~LookupRestore() { PCMediaOperation::setMediaLookup({}); }
    } restore;
    const auto store = PCMediaOperation::setMediaLookup(nullptr);
    PCMediaOperation::setMediaLookup([store](const QString& mediaID) {
        if (mediaID == QLatin1String("photo-2"))
            throw std::runtime_error("store gone");
        return store(mediaID);
    });
    EXPECT_THROW(operation->sendMediaToDevice({QStringLiteral("photo-1"), QStringLiteral("photo-2")},
                                              PCMediaOperation::MediaTypeGallery, QString(), {}),
                 std::runtime_error);
    EXPECT_EQ(task->pauses.load(), 1);
    EXPECT_EQ(task->resumes.load(), 1);
    EXPECT_TRUE(takeHandOvers().isEmpty());
    task->gate.open();
    PCMediaTaskQueue::sharedPCMediaTaskQueue()->waitUntilAllOperationsAreFinished();
}
