#pragma once
// A group of the music pages: an artist, album, genre or playlist. uuid is
// the value the group's songs are matched on (artist, album or genre
// name), rootUUID the artist or genre an album is shown within, and
// musicPlaylist a playlist group's name; a playlist group also carries its
// playlist's creation and change dates (seconds since 1970).
#include <QString>
#include <QtGlobal>

class QVMusicGroupContent
{
public:
    const QString& uuid() const { return m_uuid; }
    void setUuid(QString value) { m_uuid = std::move(value); }
    const QString& rootUUID() const { return m_rootUUID; }
    void setRootUUID(QString value) { m_rootUUID = std::move(value); }
    const QString& musicPlaylist() const { return m_musicPlaylist; }
    void setMusicPlaylist(QString value) { m_musicPlaylist = std::move(value); }
    qint32 createDate() const { return m_createDate; }
    void setCreateDate(qint32 value) { m_createDate = value; }
    qint32 modifyDate() const { return m_modifyDate; }
    void setModifyDate(qint32 value) { m_modifyDate = value; }
    int groupType() const { return m_groupType; }
    void setGroupType(int value) { m_groupType = value; }

private:
    QString m_uuid;
    QString m_rootUUID;
    QString m_musicPlaylist;
    qint32 m_createDate = 0;
    qint32 m_modifyDate = 0;
    int m_groupType = 0;
};
