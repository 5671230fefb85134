// Drags end to end on the emulated phone: the folder phone attached to a
// tervane-host, its files going over the phone's file service. Library
// pictures dropped on a phone album land in the phone root's storage with
// a localDevice row each; phone photos dropped into a library album come
// back as library records of that album.
#include "../EventMakingStop.h"
#include "DragOp.h"
#include "FolderDevice.h"
#include "OBLInstantClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCPhotoAlbumIDs.h"
#include "PCSyncDevice.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include "TervaneHostRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

const QString kPhoneUUID = QStringLiteral("DRAG-HOST-PHONE");
const QString kPhotoClass = QStringLiteral("object.item.imageItem.photo");

QString dragHostText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

QString copiedText(int number, const QString& name)
{
    return dragHostText(number < 2 ? "Copy_File_Result" : "Copy_Files_Result")
        .replace(QLatin1String("[NUMBER]"), QString::number(number))
        .replace(QLatin1String("[NAME]"), name);
}

bool writePicture(const QString& path, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "JPEG");
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class desktopDragHost : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        presenter = OBLScriptedPresenter::install();
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_shared<FolderDevice>();
        QString attachFailure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
        device->setServiceRoad(true);
        mount = device->internalStorage()->mountPoint();

        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(QStringLiteral("Host phone"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
        ASSERT_TRUE(database);
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
    void TearDown() override
    {
        EXPECT_TRUE(drain());
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
        stopEventMaking();
        OBLHomeTest::TearDown();
    }

    static bool drain()
    {
        QElapsedTimer limit;
        limit.start();
        // A drop is queued once the phone's storage figures it waits for arrive.
        while (OBLTaskQueue::sharedOBLTaskQueue()->operationCount() != 0
               || PCMediaOperation::sharedPCMediaOperation()->dropsDeciding() != 0) {
            if (limit.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            OBLMainThread::runPending();
        }
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
        }
        return true;
    }

    PCMediaFilePtr libraryPicture(const QString& id, const QString& path, const QColor& colour)
    {
        EXPECT_TRUE(writePicture(path, colour));
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = kPhotoClass;
        fields.mediaPath = path;
        fields.mediaName = QFileInfo(path).completeBaseName();
        fields.mediaSize = QFileInfo(path).size();
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), id));
        return found.isEmpty() ? nullptr : found.first();
    }

    QString phoneRootPath(const QString& devicePath) const
    {
        return QString::fromStdString(host.hostPath(devicePath.toStdString()));
    }

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<FolderDevice> device;
    QString mount;
    PCSyncDevicePtr phone;
    PCDeviceSyncDatabasePtr database;
};

TEST_F(desktopDragHost, libraryPicturesDroppedOnAPhoneAlbumLandInThePhoneRootWithTheirRows)
{
    const QString pictures = homePath() + QStringLiteral("/Pictures");
    const QList<PCMediaFilePtr> files{
        libraryPicture(QStringLiteral("pic-1"), pictures + QStringLiteral("/one.jpg"), Qt::red),
        libraryPicture(QStringLiteral("pic-2"), pictures + QStringLiteral("/two.jpg"), Qt::green)};
    const QString album = mount + QStringLiteral("/mobile/gallery/Trip");
    presenter->answer(copiedText(2, QStringLiteral("Trip")), 1);
    PCMediaOperation::sharedPCMediaOperation()->dragGalleryFileToDeviceAlbum(files, album, QStringLiteral("Trip"));
    ASSERT_TRUE(drain());

    QMap<QString, QString> rows;
    auto found = database->executeQuery(QStringLiteral("SELECT localFileID, deviceFilePath FROM localDevice"));
    while (found && found->next())
        rows.insert(found->stringForColumn(QStringLiteral("localFileID")),
                    found->stringForColumn(QStringLiteral("deviceFilePath")));
    found.close();
    EXPECT_EQ(rows.value(QStringLiteral("pic-1")), album + QStringLiteral("/one.jpg"));
    EXPECT_EQ(rows.value(QStringLiteral("pic-2")), album + QStringLiteral("/two.jpg"));
    for (const char* name : {"one.jpg", "two.jpg"}) {
        EXPECT_EQ(contentsOf(phoneRootPath(album + u'/' + QString::fromLatin1(name))),
                  contentsOf(pictures + u'/' + QString::fromLatin1(name)))
            << name;
    }
}

TEST_F(desktopDragHost, phonePhotosDroppedIntoALibraryAlbumBecomeItsRecords)
{
    const QString onPhone = mount + QStringLiteral("/DCIM/Camera/IMG_1.jpg");
    ASSERT_TRUE(writePicture(phoneRootPath(onPhone), Qt::blue));
    const QString albumDir = homePath() + QStringLiteral("/Pictures/Holiday");
    QDir().mkpath(albumDir);
    presenter->answer(copiedText(1, QStringLiteral("Holiday")), 1);
    PCMediaOperation::sharedPCMediaOperation()->dragMediaFromDevice(QStringList{onPhone}, true, albumDir,
                                                                    QStringLiteral("ALBUM-H"), QStringLiteral("Holiday"));
    ASSERT_TRUE(drain());

    const QString landed = albumDir + QStringLiteral("/IMG_1.jpg");
    EXPECT_EQ(contentsOf(landed), contentsOf(phoneRootPath(onPhone)));
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto records = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                VLPredicate::equal(QStringLiteral("mediaPath"), landed));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()->mediaParentID().value_or(QString()), DragOp::galleryImportCategoryID);
    const auto members = PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumIDsWithAlbumID(QStringLiteral("ALBUM-H"));
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members.first().photoID(), records.first()->mediaID().value_or(QString()));
    EXPECT_EQ(database->fetchDeviceFilePathWithLocalFileID(records.first()->mediaID().value_or(QString())), onPhone);
}

} // namespace
