#pragma once
// An album record that stands for several albums at once: the albums of one
// phone (albums), or a phone's albums shown as one, such as all its camera
// folders (albumIDs, what the group's album entry carries).
#include "PCPhotoAlbum.h"

#include <QList>
#include <QStringList>

#include <memory>

class PCPhotoAlbumGroup : public PCPhotoAlbum
{
public:
    const QList<std::shared_ptr<PCPhotoAlbum>>& albums() const { return m_albums; }
    QList<std::shared_ptr<PCPhotoAlbum>>& albums() { return m_albums; }
    void setAlbums(QList<std::shared_ptr<PCPhotoAlbum>> value) { m_albums = std::move(value); }
    const QStringList& albumIDs() const { return m_albumIDs; }
    QStringList& albumIDs() { return m_albumIDs; }
    void setAlbumIDs(QStringList value) { m_albumIDs = std::move(value); }

private:
    QList<std::shared_ptr<PCPhotoAlbum>> m_albums;
    QStringList m_albumIDs;
};
