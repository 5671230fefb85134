#pragma once
// One photo album of the library, as the media database hands it out.
#include <QString>

class PCPhotoAlbum
{
public:
    // A group of albums (PCPhotoAlbumGroup) is handed out as an album too.
    virtual ~PCPhotoAlbum() = default;
    PCPhotoAlbum() = default;
    PCPhotoAlbum(const PCPhotoAlbum&) = default;
    PCPhotoAlbum& operator=(const PCPhotoAlbum&) = default;
    PCPhotoAlbum(PCPhotoAlbum&&) = default;
    PCPhotoAlbum& operator=(PCPhotoAlbum&&) = default;
    const QString& albumID() const { return m_albumID; }
    void setAlbumID(QString value) { m_albumID = std::move(value); }
    const QString& albumName() const { return m_albumName; }
    void setAlbumName(QString value) { m_albumName = std::move(value); }
    qint64 albumDate() const { return m_albumDate; }
    void setAlbumDate(qint64 value) { m_albumDate = value; }
    const QString& albumPath() const { return m_albumPath; }
    void setAlbumPath(QString value) { m_albumPath = std::move(value); }
    const QString& parentID() const { return m_parentID; }
    void setParentID(QString value) { m_parentID = std::move(value); }

private:
    QString m_albumID;
    QString m_albumName;
    qint64 m_albumDate = 0;
    QString m_albumPath;
    QString m_parentID;
};
