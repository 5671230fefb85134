#pragma once
// A second picture store beside the thumbnail cache: one JPEG per media ID,
// "<caches>/ThumbnailCache/<ID>.jpg", with its own 256-entry memory. IDs
// that cannot name a file in that folder have no file.
#include "DCInMemStackCache.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class PCMediaThumbnail
{
public:
    static std::shared_ptr<PCMediaThumbnail> sharedPCMediaThumbnail();

    static QString thumbnailCacheDirectory();
    // Empty for an ID that cannot name a file.
    static QString thumbnailPath(const QString& mediaID);

    // Writes the data to the ID's file (temporary name, renamed into place);
    // whether it was written.
    bool addMediaThumbnail(const QString& mediaID, const QByteArray& thumbnail);
    // Writes it and forgets the remembered picture.
    bool updateMediaThumbnailWithMediaID(const QString& mediaID, const QByteArray& thumbnail);
    bool removeMediaThumbnailMediaID(const QString& mediaID);
    bool removeMediaThumbnailMediaArray(const QStringList& mediaIDs);
    // The remembered picture, else the file's; null without one.
    QImage queryMediaThumbnail(const QString& mediaID);
    // The picture of the data, remembered under the ID (a key whose data is
    // no picture is forgotten); null for no picture.
    QImage updateThumbnailsDict(const QString& mediaID, const QByteArray& thumbnail);

    DCInMemStackCache& cache() { return m_cache; }

private:
    DCInMemStackCache m_cache;
};
