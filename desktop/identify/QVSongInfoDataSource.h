#pragma once
// The song-information dialog's rows and its "match" column. The rows are
// the dialog's own objects, in display order; a copy of each is kept from
// when they were given, so that keeping the current tags after a match
// puts back what the row held. Identification results arrive on the
// recogniser's threads and wait here until the run has ended
// (applyMatches), so the rows change only on the main thread.
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>

#include <memory>
#include <mutex>

struct PCMusicInfo;

class QVSongInfoDataSource : public QObject
{
    Q_OBJECT
public:
    using Songs = QList<std::shared_ptr<PCMusicInfo>>;

    // The items of the "match" pop-up, by index.
    enum MatchItem : int { MatchKeepCurrent = 0, MatchBest = 1 };

    explicit QVSongInfoDataSource(QObject* parent = nullptr);
    ~QVSongInfoDataSource() override;

    void setSongsArray(Songs rows);
    Songs musicContents() const;
    std::shared_ptr<PCMusicInfo> rowAt(int row) const;

    // Any thread: the recognised tags of one song (by musicUUID); a result
    // for a song not shown is dropped when the matches are applied.
    void setMatchedSong(const PCMusicInfo& identified);
    // Main thread, once the identification has ended: each row with a
    // result takes it (best match chosen). The rows changed, by index.
    QList<int> applyMatches();

    // The "match" column of a row: its musicMatch, or the localised
    // "Music_Keepcurrent" while it has none.
    QVariant objectValueForMatch(int row) const;
    // The user's pick in the "match" pop-up. Only a row that has a match
    // takes it: 1 copies the recognised name, track number, genre, album
    // and artist into the row, 0 puts back the values it was given with.
    // False when the row took nothing.
    bool setMatchValue(int row, int item);

    // The localised titles of the pop-up's items, by index.
    static QStringList matchTitles();

signals:
    // The row's values changed through the "match" column (main thread).
    void rowChanged(int row);

private:
    mutable std::mutex m_mutex;
    Songs m_musicContents;
    QHash<QString, PCMusicInfo> m_backupSongs;  // by musicUUID
    QHash<QString, PCMusicInfo> m_matchedSongs; // by musicUUID
};
