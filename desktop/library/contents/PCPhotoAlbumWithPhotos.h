#pragma once
// An album together with its files; the phone gallery keys such albums by
// folder (ID and path the folder, name its last component).
#include "PCPhotoAlbum.h"
#include "QVPhoneViewGalleryContent.h"

#include <QList>
#include <QStringList>

#include <memory>

class PCPhotoAlbumWithPhotos : public PCPhotoAlbum
{
public:
    using Photos = QList<QVPhoneViewGalleryContentPtr>;

    // The album's phone items, in the order the phone listed them.
    const Photos& photos() const { return m_photos; }
    void setPhotos(Photos value) { m_photos = std::move(value); }
    void addPhoto(QVPhoneViewGalleryContentPtr item) { m_photos.append(std::move(item)); }
    // The items' phone paths, in the same order.
    QStringList photoPaths() const
    {
        QStringList paths;
        paths.reserve(m_photos.size());
        for (const auto& item : m_photos)
            paths.append(item ? item->path() : QString());
        return paths;
    }

private:
    Photos m_photos;
};

using PCPhotoAlbumWithPhotosPtr = std::shared_ptr<PCPhotoAlbumWithPhotos>;
