#pragma once
// The track table of one row of the music detail page: the songs of an
// album of an artist or genre, of an album, or of a library playlist, in
// track order (a playlist in its stored order). Group songs are read in
// pages of 40, each page published as it arrives; a playlist publishes at
// 40, 80, 160, ... members. The list is an immutable snapshot replaced whole
// under one mutex; the query's worker builds songs before publishing them,
// and afterwards only the main thread changes a listed song.
#include "PCMusicContent.h"
#include "QVMusicDetailPageState.h"
#include "QVMusicGroupContent.h"
#include "QVTableViewDataSoure.h"

#include <QImage>
#include <QStringList>

#include <array>
#include <mutex>

class QVMusicListTVDataSource : public QVTableViewDataSoure
{
public:
    // The table's columns, in order. The two that show their own marks come
    // first: the hover table leaves the selection's highlight off the
    // table's left edge by their widths.
    static inline const QStringList columnIdentifiers{QStringLiteral("PlayingImage"), QStringLiteral("Indicator"),
                                                      QStringLiteral("TrackNumber"), QStringLiteral("MusicName"),
                                                      QStringLiteral("MusicKeyword")};
    static constexpr int kPageSize = 40;

    explicit QVMusicListTVDataSource(QVMusicDetailPageStatePtr pageState = nullptr);
    ~QVMusicListTVDataSource() override;

    QVMusicGroupContentPtr musicContent() const;
    void setMusicContent(QVMusicGroupContentPtr group);
    // The listed songs; none until the first publication.
    PCMusicContentList songsArr() const;
    bool hasSongs() const;
    PCMusicContentPtr songAtRow(int row) const;
    // Main thread, for a reorder of the shown list.
    void setSongsArr(PCMusicContentList songs);

    int numberOfRowsInTableView(QVTableView*) override;
    QVariant tableViewObjectValue(QVTableView*, const QString& column, int row) override;
    void tableViewWillDisplayCell(QVTableView* table, QStyleOptionViewItem* cell, const QString& column,
                                  int row) override;

    int queryStatus() override { return status(); }
    void query() override;
    void cancelQuery() override { flagQueryCanceled(); }

    // The page's search text (none without a page).
    QString getSearchFilter() const;
    static void initMusicPlayingImage(PCMusicContent& song);
    // "phone-green" on the phone, "phone-white" not, none otherwise.
    static QString indicatorImageName(int mapStatus);
    // The sync-database queries of the last playlist load (benchmark).
    int lastMappingQueryCount() const { return m_mappingQueries.load(); }

private:
    bool queryAllSongs();
    // Each returns false when it stopped for a cancel.
    bool queryGroupSongs(PCMusicContentList& songs, const QVMusicGroupContent& group);
    bool queryPlaylist(PCMusicContentList& songs, const QVMusicGroupContent& group);
    void publish(const PCMusicContentList& songs);
    // Main thread (the table's drawing).
    QImage indicatorImage(int mapStatus);

    const QVMusicDetailPageStatePtr m_pageState;
    mutable std::mutex m_lock;
    QVMusicGroupContentPtr m_musicContent;
    std::optional<PCMusicContentList> m_songsArr;
    std::atomic<int> m_mappingQueries{0};
    std::array<QImage, 2> m_indicatorImages;
};
