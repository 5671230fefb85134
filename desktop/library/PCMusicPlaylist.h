#pragma once
// One library playlist, as the media database hands it out. Dates are whole
// seconds since 1970 (the stored fractions are dropped).
#include <QString>

class PCMusicPlaylist
{
public:
    const QString& playlistID() const { return m_playlistID; }
    void setPlaylistID(QString value) { m_playlistID = std::move(value); }
    const QString& rootid() const { return m_rootid; }
    void setRootid(QString value) { m_rootid = std::move(value); }
    const QString& playlistName() const { return m_playlistName; }
    void setPlaylistName(QString value) { m_playlistName = std::move(value); }
    qint32 createDate() const { return m_createDate; }
    void setCreateDate(qint32 value) { m_createDate = value; }
    qint32 modifyDate() const { return m_modifyDate; }
    void setModifyDate(qint32 value) { m_modifyDate = value; }

private:
    QString m_playlistID;
    QString m_rootid;
    QString m_playlistName;
    qint32 m_createDate = 0;
    qint32 m_modifyDate = 0;
};
