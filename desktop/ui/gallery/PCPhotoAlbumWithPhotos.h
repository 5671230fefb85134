#pragma once
// An album together with its files; the phone gallery keys such albums by
// folder (ID and path the folder, name its last component).
#include "PCPhotoAlbum.h"

#include <QStringList>

#include <memory>

class PCPhotoAlbumWithPhotos : public PCPhotoAlbum
{
public:
    // The phone paths of the album's files, in the order the phone listed them.
    const QStringList& photos() const { return m_photos; }
    void setPhotos(QStringList value) { m_photos = std::move(value); }
    void addPhoto(const QString& path) { m_photos.append(path); }

private:
    QStringList m_photos;
};

using PCPhotoAlbumWithPhotosPtr = std::shared_ptr<PCPhotoAlbumWithPhotos>;
