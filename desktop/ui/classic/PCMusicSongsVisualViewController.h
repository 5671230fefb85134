#pragma once
// The music library's songs view: every library song as rows in one of five
// orders, or grouped by artist and album on the album page, which the view
// embeds and hands everything to for that order (13).
//
// The list is a PCListViewController over the page's array controller;
// only the rows in sight have a row item (PCMusicSongListItem), laid over
// the list's viewport and given other songs as it scrolls.
//
// Covers the songs lack are read by a thumbnail pass on a thread of the
// page's own. A pass gets a list of (song ID, has a cover) pairs made on the
// main thread and never sees the songs; it hands each cover back to the
// main thread, where the page gives it to the songs of that ID. At most one
// pass runs: every start, deactivate, clearAlbums and the destructor stop
// a running one and wait for its end (stopQueryThread).
//
// Main thread only, but for the pass.
#include "OBLNotificationCenter.h"
#include "PCCollectionView.h"
#include "PCMediaViewController.h"
#include "PCMusicAlbumViewController.h"
#include "PCMusicContent.h"
#include "PCMusicSongListItem.h"
#include "PCMusicSongsLoader.h"

#include <QHash>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class PCListViewController;
class PCMusicSongsArrayController;
class QAction;
class QKeyEvent;
class QMenu;

class PCMusicSongViewDelegate
{
public:
    virtual ~PCMusicSongViewDelegate() = default;
    // The rows shown changed in number; the library page counts them.
    virtual void musicSongViewContentUpdated(PCMediaViewController* page, const PCMusicContentList& contents)
    {
        (void)page;
        (void)contents;
    }
};

class PCMusicSongsVisualViewController : public PCMediaViewController,
                                         public PCMusicSongListItemDeleagte,
                                         public PCCollectionViewKeyboradDelegate,
                                         public PCMusicAlbumViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicSongsVisualViewController";
    static constexpr int itemHeight = PCMusicSongListItem::rowHeight;

    enum ContentState : int {
        ContentNeverLoaded = 0,
        ContentLibraryChanged = 1,
        ContentCurrent = 2,
        ContentMapStatusStale = 3,
        ContentWithoutSearch = 4,
    };

    PCMusicSongsVisualViewController();
    ~PCMusicSongsVisualViewController() override;

    // Not owned.
    PCMusicSongViewDelegate* musicSongsViewDelegate() const { return m_musicSongsViewDelegate; }
    void setMusicSongsViewDelegate(PCMusicSongViewDelegate* delegate) { m_musicSongsViewDelegate = delegate; }

    // --- Page life -------------------------------------------------------------
    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override { setActivateStatus(state); }
    // The dirty notification's number becomes the state only from state 2 on.
    void setDirty(qint64 state);

    // --- Order, loading, search ---------------------------------------------------
    // The order chosen in the library page's sort menu; 13 groups by album.
    virtual void order(qint64 orderType);
    qint64 orderType() const { return m_orderType; }
    virtual void clearAlbums();
    void loadSongs();
    // Reads the library's songs on a loader thread of the page's own, in
    // key-ordered pages, builds and sorts them there, and hands the list to
    // the main thread, which shows it: a large library never holds the
    // window. A later load, deactivate, clearAlbums and the destructor
    // drop a running one.
    void loadSongsData();
    bool isLoadingSongs() const { return m_loader.isLoading(); }
    void reloadSongsWithoutSearch();
    void sortSongs();
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    const std::optional<QString>& keyString() const { return m_keyString; }

    // --- Library and phone -----------------------------------------------------------
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void refreshMapStatus();
    void refreshMapStatus(const PCMusicContentList& songs);
    // "updateArray" and "relatedUpdateArray": lists of songs or of
    // PCMediaFilePtr.
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    void playingMusicChanged(const PCMusicContentPtr& playing);

    // --- Thumbnail pass -----------------------------------------------------------------
    bool stopLoading() const { return m_stopLoading.load(); }
    void setStopLoading(bool value) { m_stopLoading.store(value); }
    bool isLoading() const;
    // Starts a pass over the arranged songs, after stopping a running one.
    void updateThumbnail();
    // Asks a running pass to stop and waits for its end.
    void stopQueryThread();
    // Covers handed back by passes, for the tests: how many reached songs.
    qint64 thumbnailsDelivered() const { return m_thumbnailsDelivered; }

    // --- Actions ----------------------------------------------------------------------------
    void playMedia() override;
    void play();
    void addToPlaylist(const QAction* item);
    void sendToActiveDevice();
    void moveToPhone(const QAction* item);
    QStringList selectedSongsArray() const;
    void restoreSelectedSongs(const QStringList& uuids);
    void getInfo();
    void showFile();
    void removeFromDisk();
    std::unique_ptr<QMenu> playlistMenu();
    std::unique_ptr<QMenu> phoneMenu();
    std::unique_ptr<QMenu> contextMenu();
    bool graySendToPhone() const;
    std::optional<QVariantList> selectMedia() const;

    // PCCollectionViewKeyboradDelegate
    bool collectionViewKeyDown(QKeyEvent* event) override;
    // PCMusicSongListItemDeleagte
    void selectWithShift(PCMusicSongListItem* item, QMouseEvent* event) override;
    void listViewItemWasDoubleClicked(PCMusicSongListItem* item, QMouseEvent* event) override;
    void listViewItemWasRightClicked(PCMusicSongListItem* item, QMouseEvent* event) override;
    void listViewItemAddToDevice(PCMusicSongListItem* item) override;
    void listViewItemRemoveFromDevice(PCMusicSongListItem* item) override;
    // PCMusicAlbumViewDelegate
    void musicAlbumViewContentUpdated(PCMusicAlbumViewController* page, const PCMusicContentList& contents) override;

    // --- What is shown ------------------------------------------------------------------------
    PCMusicSongsArrayController* songsArrayController() const { return m_songsArrayController.get(); }
    PCListViewController* songsListViewController() const { return m_songsListViewController.get(); }
    PCMusicAlbumViewController* songAlbumViewController() const { return m_songAlbumViewController.get(); }
    const PCMusicContentList& songContents() const { return m_songContents; }
    int contentType() const { return m_contentType; }
    const PCMusicContentPtr& hoverMusicContent() const { return m_hoverMusicContent; }
    // The row item of an arranged row while it is in sight, else null.
    PCMusicSongListItem* rowItemAt(int row) const;
    // The last menu contextMenu popped up, while it is open.
    QMenu* shownContextMenu() const;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    bool isAlbumMode() const { return m_orderType == PCMusicContent::SortArtistAndAlbum; }
    void makeAlbumView();
    void makeListView();
    void applySortDescriptors();
    void applySearchFilter(const QString& text);
    void selectionChanged();
    void arrangedChanged();
    void tileVisibleRows();
    // Row items for the rows the list shows at once, ready in the pool.
    void fillRowPool();
    void playFrom(const PCMusicContentList& songs, int index);
    int rowOfItem(const PCMusicSongListItem* item) const;
    void deliverThumbnails(const std::vector<std::pair<QString, QImage>>& covers);
    void releaseCoverIndex();
    void stopLoader();
    void songsLoaded(PCMusicContentList songs);
    void reselect();
    void popUp(std::unique_ptr<QMenu> menu, const QPoint& at);

    PCMusicSongViewDelegate* m_musicSongsViewDelegate = nullptr;
    std::shared_ptr<PCListViewController> m_songsListViewController;
    std::shared_ptr<PCMusicAlbumViewController> m_songAlbumViewController;
    std::unique_ptr<PCMusicSongsArrayController> m_songsArrayController;
    qint64 m_orderType = PCMusicContent::SortArtistAndAlbum;
    qint64 m_lastSelectedOrderType = PCMusicContent::SortArtistAndAlbum;
    qint64 m_lastSelectedGroupType = 0;
    PCMusicContentPtr m_hoverMusicContent;
    std::optional<QString> m_keyString;
    PCMusicContentList m_songContents;
    int m_contentType = ContentNeverLoaded;
    bool m_isNotFirstLoad = false;
    qsizetype m_shownCount = -1;

    // The pass.
    std::atomic<bool> m_stopLoading{false};
    mutable std::mutex m_conditionLock;
    std::condition_variable m_condition;
    bool m_isLoading = false;
    std::thread m_thumbnailThread;
    PCMusicSongsLoader m_loader;
    qint64 m_thumbnailsDelivered = 0;
    // Where each song of the content is, by UUID, for the pass's covers: a
    // batch finds its songs without reading the whole content. The indexed
    // list shares the content's data, so any change to the content leaves
    // it (the content detaches) and the next batch indexes it again. A
    // UUID's first song, and from each song the next one of its UUID (-1
    // after the last): no list per song.
    PCMusicContentList m_coverIndexContent;
    QHash<QString, qsizetype> m_coverIndex;
    std::vector<qsizetype> m_coverIndexNext;

    QHash<int, std::shared_ptr<PCMusicSongListItem>> m_rowItems;
    std::vector<std::shared_ptr<PCMusicSongListItem>> m_rowPool;
    QPointer<QMenu> m_shownMenu;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
