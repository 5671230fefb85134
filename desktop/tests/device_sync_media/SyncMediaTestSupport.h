#pragma once
// What the sync engine's media, playlist and document tests share: a fresh
// home with the real media store, media database and sync databases; a
// folder phone whose import discovery walks its own folders; its sync
// device and engine with their import folders; real pictures and songs.
#include "../EventMakingStop.h"
#include "SyncPhone.h"
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "PCSyncDeviceRecord.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace syncmediatest {

// A real picture, colour and size chosen by the caller.
inline void writeJpeg(const QString& path, const QColor& colour = Qt::red, int side = 16)
{
    ASSERT_TRUE(writePicture(path, colour, side));
}

inline void setFileTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

class SyncMediaTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>(QDateTime::currentDateTimeUtc()));
        phoneFolder = homePath() + QStringLiteral("/phone");
        QDir().mkpath(phoneFolder);
        device = std::make_shared<SyncPhone>();
        device->setIdentity(kPhoneUUID, QStringLiteral("Z1"), kPhoneName);
        device->setStorages({{QStringLiteral("internalStorage"), kMount, phoneFolder, 1ull << 32, 1ull << 31}});
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
        ASSERT_TRUE(database);
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(kPhoneName);
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        operation = phone->deviceOperation();
        operation->setDeviceSyncDatabase(database);
        operation->createMusicSyncPath();
        operation->createGallerySyncPath();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        record = std::make_shared<PCSyncDeviceRecord>();
        record->setDeviceUUID(kPhoneUUID);
        record->setDeviceName(kPhoneName);
    }
    void TearDown() override
    {
        settle();
        // The engine joins its threads as it goes: before the home does.
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        operation.reset();
        phone.reset();
        settle();
        // Thumbnails of imported files are written behind the import.
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        stopEventMaking();
        OBLHomeTest::TearDown();
    }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
        }
    }
    // Runs the main thread's queued work until done() holds (at most 20 real
    // seconds, so that a broken run fails instead of hanging).
    template<class Done>
    static bool pumpUntil(Done done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    QVariant userData() const { return QVariant::fromValue(record); }

    // A picture on the phone; its phone path.
    QString phonePicture(const QString& relative, const QColor& colour = Qt::red, int side = 16)
    {
        writeJpeg(phoneFolder + u'/' + relative, colour, side);
        return kMount + u'/' + relative;
    }
    // A real song on the phone; its phone path.
    QString phoneSong(const QString& relative, int pitch = 440)
    {
        EXPECT_TRUE(writeWav(phoneFolder + u'/' + relative, pitch));
        return kMount + u'/' + relative;
    }
    // The transfer record the framework hands the import callbacks.
    PCDeviceMediaPtr phoneMedia(const QString& devicePath, int type) const
    {
        auto media = std::make_shared<PCDeviceMedia>();
        media->setType(type);
        media->setDeviceMediaPath(devicePath);
        const QFileInfo file(device->hostPathOf(devicePath));
        media->setDeviceMediaModifiedDate(file.exists() ? file.lastModified().toUTC()
                                                        : QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC));
        media->setSize(file.exists() ? quint64(file.size()) : 100);
        return media;
    }

    // localDevice rows as "<localFilePath> <- <deviceFilePath>".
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
    static QList<PCMediaFilePtr> allRecords()
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        return store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                         VLPredicate::notOf(VLPredicate::equal(QStringLiteral("mediaID"), QString())));
    }
    static PCMediaFilePtr recordAt(const QString& path)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                     VLPredicate::equal(QStringLiteral("mediaPath"), path));
        return found.isEmpty() ? nullptr : found.first();
    }
    QString galleryTarget(const QString& devicePath) const { return operation->importGalleryPath() + devicePath; }
    QString musicTarget(const QString& devicePath) const { return operation->importMusicPath() + devicePath; }

    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    QString phoneFolder;
    std::shared_ptr<SyncPhone> device;
    PCDeviceSyncDatabasePtr database;
    PCSyncDevicePtr phone;
    std::shared_ptr<PCDeviceOperation> operation;
    std::shared_ptr<PCSyncDeviceRecord> record;
};

} // namespace syncmediatest
