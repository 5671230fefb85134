#pragma once
// The folder phone of the sync engine's media tests and of their child
// process, with the real pictures and songs they put on it.
#include "DevicePlaylist.h"
#include "FolderDevice.h"
#include "PCPlaylist.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <mutex>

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

inline bool writePicture(const QString& path, const QColor& colour = Qt::red, int side = 16)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "JPEG");
}

// A real song: a short tone as 16-bit mono WAV, its pitch chosen by the
// caller so that two songs differ.
inline bool writeWav(const QString& path, int pitch = 440, int milliseconds = 2500)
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
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace syncmediatest
