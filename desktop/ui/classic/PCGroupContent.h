#pragma once
// A group of the older window tree, each with its own type: 5 photo album,
// 6 event, 14 playlist, 16 album, 17 genre, 19 artist, 20 album within a
// genre, 21 album within an artist.
#include <QImage>
#include <QList>
#include <QString>

class PCGroupContent
{
public:
    int groupType() const { return m_groupType; }
    void setGroupType(int value) { m_groupType = value; }
    const QString& groupUUID() const { return m_groupUUID; }
    void setGroupUUID(QString value) { m_groupUUID = std::move(value); }
    const QString& groupName() const { return m_groupName; }
    void setGroupName(QString value) { m_groupName = std::move(value); }
    const QString& groupArtist() const { return m_groupArtist; }
    void setGroupArtist(QString value) { m_groupArtist = std::move(value); }
    const QString& groupGenre() const { return m_groupGenre; }
    void setGroupGenre(QString value) { m_groupGenre = std::move(value); }
    // How many entries a gallery group shows, and its preview pictures.
    qint64 groupContensCount() const { return m_groupContensCount; }
    void setGroupContensCount(qint64 value) { m_groupContensCount = value; }
    const QList<QImage>& groupThumbnails() const { return m_groupThumbnails; }
    void setGroupThumbnails(QList<QImage> value) { m_groupThumbnails = std::move(value); }
    const QImage& groupThumbnail() const { return m_groupThumbnail; }
    void setGroupThumbnail(QImage value) { m_groupThumbnail = std::move(value); }

private:
    int m_groupType = 0;
    QString m_groupUUID;
    QString m_groupName;
    QString m_groupArtist;
    QString m_groupGenre;
    qint64 m_groupContensCount = 0;
    QList<QImage> m_groupThumbnails;
    QImage m_groupThumbnail;
};
