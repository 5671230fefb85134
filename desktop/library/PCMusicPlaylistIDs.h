#pragma once
// One membership of a song in a library playlist.
#include <QString>

class PCMusicPlaylistIDs
{
public:
    const QString& musicID() const { return m_musicID; }
    void setMusicID(QString value) { m_musicID = std::move(value); }
    const QString& playlistID() const { return m_playlistID; }
    void setPlaylistID(QString value) { m_playlistID = std::move(value); }

private:
    QString m_musicID;
    QString m_playlistID;
};
