#pragma once
// A group of the music pages: an artist, album, genre or playlist. uuid is
// the value the group's songs are matched on (artist, album or genre
// name), rootUUID the artist or genre an album is shown within, and
// musicPlaylist a playlist group's name.
#include <QString>

class QVMusicGroupContent
{
public:
    const QString& uuid() const { return m_uuid; }
    void setUuid(QString value) { m_uuid = std::move(value); }
    const QString& rootUUID() const { return m_rootUUID; }
    void setRootUUID(QString value) { m_rootUUID = std::move(value); }
    const QString& musicPlaylist() const { return m_musicPlaylist; }
    void setMusicPlaylist(QString value) { m_musicPlaylist = std::move(value); }
    int groupType() const { return m_groupType; }
    void setGroupType(int value) { m_groupType = value; }

private:
    QString m_uuid;
    QString m_rootUUID;
    QString m_musicPlaylist;
    int m_groupType = 0;
};
