#pragma once
// One iTunes playlist offered for import: its name, where it comes from,
// whether the user chose it, and how many items it lists.
#include <QString>

class PCPlaylistNode
{
public:
    const QString& playlistName() const { return m_playlistName; }
    void setPlaylistName(QString name) { m_playlistName = std::move(name); }
    const QString& playlistSource() const { return m_playlistSource; }
    void setPlaylistSource(QString source) { m_playlistSource = std::move(source); }
    bool playlistState() const { return m_playlistState; }
    void setPlaylistState(bool state) { m_playlistState = state; }
    qint64 playlistSongNumber() const { return m_playlistSongNumber; }
    void setPlaylistSongNumber(qint64 number) { m_playlistSongNumber = number; }

private:
    QString m_playlistName;
    QString m_playlistSource;
    bool m_playlistState = false;
    qint64 m_playlistSongNumber = 0;
};
