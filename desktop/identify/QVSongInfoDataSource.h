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
#include <optional>

struct GracenoteItem;
struct PCMusicInfo;

// The dialog that keeps the lists of rows to write: told of every row the
// user changed or matched, and of every row put back as it was.
class QVSongInfoDataSourceDelegate
{
public:
    virtual ~QVSongInfoDataSourceDelegate() = default;
    virtual void songInfoWantUpdate(const std::shared_ptr<PCMusicInfo>& row) = 0;
    virtual void songInfoWantRemoveFromUpdateArray(const std::shared_ptr<PCMusicInfo>& row) = 0;
};

class QVSongInfoDataSource : public QObject
{
    Q_OBJECT
public:
    using Songs = QList<std::shared_ptr<PCMusicInfo>>;

    // The items of the "match" pop-up, by index.
    enum MatchItem : int { MatchKeepCurrent = 0, MatchBest = 1 };

    explicit QVSongInfoDataSource(QObject* parent = nullptr);
    ~QVSongInfoDataSource() override;

    // Not owned; told of the rows' changes from here on.
    void setDataSourceDelegate(QVSongInfoDataSourceDelegate* delegate) { m_delegate = delegate; }

    void setSongsArray(Songs rows);
    Songs musicContents() const;
    std::shared_ptr<PCMusicInfo> rowAt(int row) const;

    // Any thread: the recognised tags of one song (by musicUUID). False,
    // and nothing kept, for a song that is not shown.
    bool setMatchedSong(const PCMusicInfo& identified);
    // The tags a recognised track offers as a song's best match.
    static PCMusicInfo bestMatchOf(const GracenoteItem& track);
    // The recognised tags of a row's song, when there are any.
    std::optional<PCMusicInfo> matchedSong(const QString& musicUUID) const;

    // A value the user typed into the cell of a column ("title", "artist",
    // "album", "genre", "track" or "year"). A value that differs from the
    // one the row opened with is reported to the delegate; a track number
    // below 1 (no digits included) clears the row's number and is not
    // reported. A track may carry its total ("2/3"), which is then written
    // too; a year that is not digits leaves the year as it was.
    void setObjectValue(int row, const QString& identifier, const QString& text);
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
    QVSongInfoDataSourceDelegate* m_delegate = nullptr;
    mutable std::mutex m_mutex;
    Songs m_musicContents;
    QHash<QString, PCMusicInfo> m_backupSongs;  // by musicUUID
    QHash<QString, PCMusicInfo> m_matchedSongs; // by musicUUID
};
