#pragma once
// The phone music table's rows: all the phone's songs (by name) or the
// members of one phone playlist (in playlist order), from the phone-music
// data manager, kept under the search text. The list is replaced whole
// under one mutex: the query's worker publishes it, the main thread reads
// rows and sorts.
#include "QVTableViewDataSoure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class PCDeviceAudio;

class QVMusicPhoneViewDataSource : public QVTableViewDataSoure
{
public:
    using Songs = QList<std::shared_ptr<PCDeviceAudio>>;

    // The table's columns, in order.
    static inline const QStringList columnIdentifiers{QStringLiteral("PlayingImage"), QStringLiteral("DeviceName"),
                                                      QStringLiteral("album"), QStringLiteral("artist"),
                                                      QStringLiteral("duration")};

    QVMusicPhoneViewDataSource() = default;
    ~QVMusicPhoneViewDataSource() override;

    Songs songs() const;
    void setSongs(Songs songs);
    std::shared_ptr<PCDeviceAudio> songAtRow(int row) const;
    // The phone playlist shown, its ID as text; empty: all songs.
    QString devicePlaylistID() const;
    QString devicePlaylistName() const;

    // Choose what the next query lists; they do not query.
    void loadAllSongs();
    void loadSongsWithDevicePlaylistID(const QString& playlistID, const QString& playlistName);

    int queryStatus() override { return status(); }
    void query() override;
    // With a search text (null: none).
    void query(const QVariant& text) override;
    void cancelQuery() override;
    // What a query lists, built now.
    Songs buildSongs() const;

    int numberOfRowsInTableView(QVTableView*) override;
    QVariant tableViewObjectValue(QVTableView*, const QString& column, int row) override;
    void tableViewWillDisplayCell(QVTableView* table, QStyleOptionViewItem* cell, const QString& column,
                                  int row) override;
    void tableViewSortDescriptorsDidChange(QVTableView* table) override;
    // Sorts the rows by a column ("DeviceName", "album", "artist",
    // "duration"); any other column leaves them.
    void sortSongs(const QString& column, Qt::SortOrder order);

    // Whether the song is the one the player plays now.
    static bool isPlaying(const PCDeviceAudio& song);
    // Main thread: the song's marker follows the player.
    static void initMusicPlayingImage(PCDeviceAudio& song);

private:
    mutable std::mutex m_songsLock;
    Songs m_songs;
    QString m_devicePlaylistID;
    QString m_devicePlaylistName;
};
