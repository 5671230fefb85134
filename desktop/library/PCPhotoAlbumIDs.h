#pragma once
// One member of a photo album: the item's media ID and its name (the sort key).
#include <QString>

class PCPhotoAlbumIDs
{
public:
    const QString& photoID() const { return m_photoID; }
    void setPhotoID(QString value) { m_photoID = std::move(value); }
    const QString& photoName() const { return m_photoName; }
    void setPhotoName(QString value) { m_photoName = std::move(value); }

private:
    QString m_photoID;
    QString m_photoName;
};
