#pragma once
// Thumbnails of the photos and videos on a phone, cached per phone in
// <data folder>/Zelto_Device_Thumbnail_Cache/<UUID>/ and recorded in the
// phone's sync database by phone path, modification date and size.
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <memory>

class PCSyncDevice;

class PCDeviceThumbnailCache
{
public:
    PCDeviceThumbnailCache() = delete;

    static QString cacheFolder(const QString& deviceUUID);
    // The thumbnail data of a phone file, from the cache when its date and
    // size are unchanged, else made anew (by an MTP phone itself from
    // phone UI 5 on; on a mass-storage phone from the mounted file) and
    // written to the entry's file, or to a new one. otherData may hold
    // entries under "DicThumb" by lower-cased path. Empty when the phone
    // is gone, its sync database is closed or nothing could be made.
    static QByteArray getThumbnail(const std::shared_ptr<PCSyncDevice>& phone, const QString& mediaPath,
                                   qint64 mediaModifyDate, qint64 mediaSize, const QVariantMap& otherData);
    // The size a picture's preview is asked at: shorter side 160, the longer
    // in proportion; a square picture's own size.
    static QSizeF previewSizeFor(int width, int height);
    // A mass-storage file's thumbnail: a PNG scaled to cover 160 x 160; empty when
    // the file does not open as a video or a picture.
    static QByteArray makeFileThumbnail(const QString& hostPath);
};
