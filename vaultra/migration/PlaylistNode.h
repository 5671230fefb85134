#pragma once
// One iTunes playlist as the migration sends it: the tracks' file URLs in
// playlist order.
#include <QString>
#include <QStringList>

class PlaylistNode
{
public:
    QString playlistName() const { return m_playlistName; }
    void setPlaylistName(const QString& name) { m_playlistName = name; }
    QString playlistSource() const { return m_playlistSource; }
    void setPlaylistSource(const QString& source) { m_playlistSource = source; }
    bool playlistState() const { return m_playlistState; }
    void setPlaylistState(bool state) { m_playlistState = state; }
    int playlistSongNumber() const { return m_playlistSongNumber; }
    void setPlaylistSongNumber(int number) { m_playlistSongNumber = number; }
    QStringList playlistItems() const { return m_playlistItems; }
    void setPlaylistItems(const QStringList& items) { m_playlistItems = items; }

private:
    QString m_playlistName;
    QString m_playlistSource;
    bool m_playlistState = false;
    int m_playlistSongNumber = 0;
    QStringList m_playlistItems;
};
