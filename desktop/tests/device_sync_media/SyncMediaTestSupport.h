#pragma once
// What the sync engine's media, playlist and document tests share: a fresh
// home with the real media store, media database and sync databases; a
// folder phone whose import discovery walks its own folders; its sync
// device and engine with their import folders; real pictures and songs.
#include "DevicePlaylist.h"
#include "FolderDevice.h"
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

inline const QString kPhoneUUID = QStringLiteral("SYNC-MEDIA-PHONE");
inline const QString kPhoneName = QStringLiteral("Media phone");
inline const QString kMount = QStringLiteral("/sdcard");

// The folder phone. Unattached, its media store cannot list the phone's
// media, so the import's discovery walks DCIM (pictures) or mobile/music
// (songs) of the storage's folder. It remembers the import bits and every
// playlist request, and hands them on to the real engines.
class SyncPhone : public FolderDevice
{
public:
    struct PlaylistRequest
    {
        QString name;
        qint64 devicePlaylistID = 0;
        QDateTime lastSyncedDate;
        int policy = 0;
        bool isDeleted = false;
    };

    void vanish() { setAvailable(false); }

    std::optional<QStringList> findMediasToImport(int mediaType, const PCDeviceStorageInfoPtr& onStorage) override
    {
        if (!available() || !onStorage)
            return std::nullopt;
        const QString folder = onStorage->mountPoint()
                               + (mediaType == 2 ? QStringLiteral("/DCIM") : QStringLiteral("/mobile/music"));
        const QString hostFolder = hostPathOf(folder);
        QStringList found;
        QDirIterator walk(hostFolder, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString host = walk.next();
            if (QFileInfo(host).fileName().startsWith(u'.'))
                continue;
            found.append(folder + host.mid(hostFolder.size()));
        }
        found.sort();
        return found;
    }
    bool importMedia(int mediaType, const QString& toPath, int importOp, const QVariant& fromStorage,
                     DeviceMediaImportDelegate* delegate, const QVariant& userData) override
    {
        {
            const std::scoped_lock lock(m_recordLock);
            importBits.append(importOp);
        }
        return FolderDevice::importMedia(mediaType, toPath, importOp, fromStorage, delegate, userData);
    }
    using FolderDevice::importMedia;
    bool syncPlaylist(const PCPlaylistPtr& playlist, const QString& toStorage, int withPolicy, bool deleteFiles,
                      DevicePlaylistSyncDelegate* delegate, const QVariant& userData) override
    {
        {
            const std::scoped_lock lock(m_recordLock);
            playlistRequests.append({playlist->playlistName(), playlist->devicePlaylistID(), playlist->lastSyncedDate(),
                                     withPolicy, playlist->isDeleted()});
        }
        return FolderDevice::syncPlaylist(playlist, toStorage, withPolicy, deleteFiles, delegate, userData);
    }
    bool importPlaylist(const DevicePlaylistPtr& playlist, DevicePlaylistImportDelegate* delegate,
                        const QVariant& userData) override
    {
        {
            const std::scoped_lock lock(m_recordLock);
            importedPlaylists.append(playlist->playlistName());
        }
        return FolderDevice::importPlaylist(playlist, delegate, userData);
    }
    bool syncMedia2(const QList<PCDeviceMediaPtr>& medias, const QString& toStorage, DeviceMediaSyncDelegate* delegate,
                    const QVariant& userData) override
    {
        {
            const std::scoped_lock lock(m_recordLock);
            ++syncMedia2Calls;
            syncMedia2Items = medias;
        }
        return FolderDevice::syncMedia2(medias, toStorage, delegate, userData);
    }

    std::mutex m_recordLock;
    QList<int> importBits;
    QList<PlaylistRequest> playlistRequests;
    QStringList importedPlaylists;
    int syncMedia2Calls = 0;
    QList<PCDeviceMediaPtr> syncMedia2Items;
};

// A real picture, colour and size chosen by the caller.
inline void writeJpeg(const QString& path, const QColor& colour = Qt::red, int side = 16)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "JPEG"));
}

// A real song: a short tone as 16-bit mono WAV, its pitch chosen by the
// caller so that two songs differ.
inline void writeWav(const QString& path, int pitch = 440, int milliseconds = 2500)
{
    QDir().mkpath(QFileInfo(path).path());
    const quint32 rate = 8000;
    const quint32 samples = rate * quint32(milliseconds) / 1000;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * pitch * double(i) / rate));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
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
        writeWav(phoneFolder + u'/' + relative, pitch);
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
