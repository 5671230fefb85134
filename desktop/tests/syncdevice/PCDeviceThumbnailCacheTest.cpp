// Thumbnails of a mass-storage phone's pictures: made from the mounted file
// at the documented sizes, cached by date and size in the phone's folder
// and sync database, remade when the file changed or the cache file went.
#include "SyncDeviceTestSupport.h"

#include "FolderVolumeService.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCDeviceThumbnailCache.h"
#include "PCSyncDevice.h"
#include "UMSDevice.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace syncdevice;

namespace {

class MassStoragePhone : public UMSDevice
{
public:
    MassStoragePhone() : UMSDevice(QStringLiteral("THUMB-1"), 0x02140000, 1.0, std::make_shared<FolderVolumeService>())
    {
        setDeviceUUID(QStringLiteral("THUMB-1"));
        setAvailable(true);
    }
};

QStringList cachedFiles()
{
    return QDir(PCDeviceThumbnailCache::cacheFolder(QStringLiteral("THUMB-1"))).entryList(QDir::Files);
}

void overwrite(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class desktopDeviceThumbnails : public OBLHomeTest
{
};

TEST_F(desktopDeviceThumbnails, previewsAreAskedWithTheShorterSideAt160)
{
    EXPECT_EQ(PCDeviceThumbnailCache::previewSizeFor(4000, 3000), QSizeF(213, 160));
    EXPECT_EQ(PCDeviceThumbnailCache::previewSizeFor(3000, 4000), QSizeF(160, 213));
    EXPECT_EQ(PCDeviceThumbnailCache::previewSizeFor(500, 500), QSizeF(500, 500));
}

TEST_F(desktopDeviceThumbnails, aThumbnailIsCachedByDateAndSizeAndRemadeIntoTheSameFile)
{
    QTemporaryDir media;
    const QString photo = media.filePath(QStringLiteral("DCIM/big.jpg"));
    ASSERT_TRUE(QDir().mkpath(media.filePath(QStringLiteral("DCIM"))));
    // Small enough that Qt scales it on this thread: its scaling threads are
    // not seen by the thread sanitizer. The 4000 x 3000 ask is the case above.
    QImage big(800, 600, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    ASSERT_TRUE(big.save(photo, "JPEG"));
    overwrite(media.filePath(QStringLiteral("broken.jpg")), "not a picture");

    const auto phone = std::make_shared<PCSyncDevice>(std::make_shared<MassStoragePhone>());
    EXPECT_TRUE(PCDeviceThumbnailCache::getThumbnail(phone, photo, 100, 2000, {}).isEmpty()); // no sync database
    const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("THUMB-1"));
    ASSERT_TRUE(database);
    phone->deviceOperation()->setDeviceSyncDatabase(database);

    const QByteArray made = PCDeviceThumbnailCache::getThumbnail(phone, photo, 100, 2000, {});
    const QImage thumbnail = QImage::fromData(made);
    EXPECT_EQ(thumbnail.size(), QSize(213, 160)); // covers 160 x 160, proportions kept
    ASSERT_EQ(cachedFiles().size(), 1);
    const QString file = PCDeviceThumbnailCache::cacheFolder(QStringLiteral("THUMB-1")) + "/" + cachedFiles().first();
    EXPECT_EQ(database->getThumbnail(photo).value(QStringLiteral("Path")).toString(), file);

    // Unchanged: the cache file as it stands.
    overwrite(file, "CACHED");
    EXPECT_EQ(PCDeviceThumbnailCache::getThumbnail(phone, photo, 100, 2000, {}), QByteArray("CACHED"));
    // The caller's entry comes first.
    overwrite(media.filePath(QStringLiteral("other.png")), "OTHER");
    const QVariantMap other{{QStringLiteral("DicThumb"),
                             QVariantMap{{photo.toLower(), QVariantMap{{"Modify", 100}, {"Size", 2000},
                                                                       {"Path", media.filePath("other.png")}}}}}};
    EXPECT_EQ(PCDeviceThumbnailCache::getThumbnail(phone, photo, 100, 2000, other), QByteArray("OTHER"));

    // Changed size: made again into the same file, the row updated.
    EXPECT_EQ(QImage::fromData(PCDeviceThumbnailCache::getThumbnail(phone, photo, 100, 2500, {})).size(),
              QSize(213, 160));
    EXPECT_EQ(cachedFiles(), QStringList{QFileInfo(file).fileName()});
    EXPECT_NE(QFile(file).size(), 6);
    EXPECT_EQ(database->getThumbnail(photo).value(QStringLiteral("Size")).toLongLong(), 2500);

    // The cache file went: made again under a new name.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_FALSE(PCDeviceThumbnailCache::getThumbnail(phone, photo, 100, 2500, {}).isEmpty());
    ASSERT_EQ(cachedFiles().size(), 1);
    EXPECT_NE(cachedFiles().first(), QFileInfo(file).fileName());

    // A file that does not open: nothing made, nothing cached.
    EXPECT_TRUE(PCDeviceThumbnailCache::getThumbnail(phone, media.filePath("broken.jpg"), 1, 1, {}).isEmpty());
    EXPECT_EQ(cachedFiles().size(), 1);
    // A phone of another kind makes none.
    const auto scripted = std::make_shared<PCSyncDevice>(phoneWithStorage(10, 100));
    scripted->deviceOperation()->setDeviceSyncDatabase(database);
    EXPECT_TRUE(PCDeviceThumbnailCache::getThumbnail(scripted, media.filePath("other.jpg"), 1, 1, {}).isEmpty());
}
