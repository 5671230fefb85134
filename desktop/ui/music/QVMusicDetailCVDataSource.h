#pragma once
// The rows of the music detail page: one per album of an artist or genre
// (in album-name order, compared without case), one for an album, one for
// a playlist. The query runs on the data source's own queue; an artist or
// genre publishes its rows at doubling steps (after the 3rd, 5th, 9th, ...
// album). A search keeps the rows with a song whose name holds the text,
// each still counting all its songs. It also answers the waterfall's row
// heights, from its layout worker.
#include "DCWaterfallViewController.h"
#include "QVCollectionViewDataSource.h"
#include "QVMusicGroupContent.h"

#include <atomic>
#include <memory>
#include <mutex>

class OBLNotification;

class QVMusicDetailCVDataSource : public QVCollectionViewDataSource, public DCWaterfallCellConfigure
{
public:
    QVMusicDetailCVDataSource();
    ~QVMusicDetailCVDataSource() override;

    // Any thread.
    void setMusicContent(std::shared_ptr<QVMusicGroupContent> group);
    std::shared_ptr<QVMusicGroupContent> musicContent() const;
    // The rows published so far.
    QVMusicGroupList albumContents() const;
    double cellHeight() const { return m_cellHeight.load(); }
    void setCellHeight(double height) { m_cellHeight.store(height); }
    // The waterfall view's height, which a playlist row fills; the page
    // keeps it current from the main thread.
    void setWaterfallHeight(double height) { m_waterfallHeight.store(height); }

    void query() override;
    void cancelQuery() override { flagQueryCanceled(); }
    QVariantList queryItems() override;
    int queryStatus() override { return status(); }

    // Reload hooks: with a notification, the query again.
    void notifyMusicRefreshed(const OBLNotification* notification);

    double waterfallViewHeightOfRow(int row) override;

    // The row height of a group: a playlist fills the waterfall, a row of
    // 7 songs or more shows every song (30 points each, 10 above them),
    // smaller rows keep the cell's own height.
    static double rowHeight(const QVMusicGroupContent& group, double cellHeight, double waterfallHeight);

private:
    bool queryAllAlbums();
    bool queryArtistOrGenre(QVMusicGroupList& rows, const QVMusicGroupContent& page);
    void queryAlbum(QVMusicGroupList& rows, const QVMusicGroupContent& page);
    void queryPlaylist(QVMusicGroupList& rows, const QVMusicGroupContent& page);
    void publish(const QVMusicGroupList& rows);

    mutable std::mutex m_lock;
    std::shared_ptr<QVMusicGroupContent> m_musicContent;
    QVMusicGroupList m_albumContents;
    std::atomic<double> m_cellHeight;
    std::atomic<double> m_waterfallHeight{0};
};
