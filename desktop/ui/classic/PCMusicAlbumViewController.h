#pragma once
// The older window tree's album view of the music library: the songs as one
// column of 30-point rows cut into album runs (consecutive songs of one
// album, each run padded to six rows), with the album's tile beside each
// run and a separator line under it. The songs page shows it for its
// artist-and-album order; the artist album page is a subclass.
//
// A load reads the library's songs on worker threads of the page: a reader
// fetches pages of 1,000 records with bound queries while a sorter turns
// the page before into songs, sorts it and merges it in. The main thread
// takes the sorted list and builds the runs a thousand songs per turn of
// the event loop, laying out after each, so a large library shows its first
// rows early and never stalls the window. loadFinished tells when the last
// run is built.
//
// Frames are computed in the document's own coordinates, y up from the
// bottom of the document as the page has always measured them, and turned
// into widget coordinates in one place (widgetRect). Only the rows, tiles
// and lines inside the visible part of the document have widgets: a
// library of thousands of albums lays out as numbers.
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCGroupContent.h"
#include "PCMediaViewController.h"
#include "PCMusicAlbumItem.h"
#include "PCMusicContent.h"
#include "PCMusicListViewItem.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

class PCMusicAlbumViewController;
class PCSyncDevice;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QScrollArea;
class QWidget;

using PCMusicRunList = QList<PCMusicContentList>;

// Optional. Not retained by the page.
class PCMusicAlbumViewDelegate
{
public:
    virtual ~PCMusicAlbumViewDelegate() = default;
    // The real songs under the current order and search.
    virtual void musicAlbumViewContentUpdated(PCMusicAlbumViewController*, const PCMusicContentList&) {}
};

class PCMusicAlbumViewController : public PCMediaViewController,
                                   public PCMusicAlbumItemDeleagte,
                                   public PCMusicListViewItemDelegate
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 30;
    // Every run shows at least this many rows, so that its tile fits.
    static constexpr int minimumRunRows = 6;
    static constexpr int shortRunTileHeight = 180;
    static constexpr int albumColumnWidth = 200;

    // Content states read on activate.
    enum ContentState : int {
        ContentNeverLoaded = 0,
        ContentLibraryChanged = 1,
        ContentCurrent = 2,
        ContentMapStatusStale = 3,
        ContentWithoutSearch = 4,
    };

    PCMusicAlbumViewController();
    ~PCMusicAlbumViewController() override;

    static QString nibName() { return QStringLiteral("PCMusicAlbumViewController"); }

    // --- Properties ----------------------------------------------------------
    PCMusicAlbumViewDelegate* albumViewDelegate() const { return m_albumViewDelegate; }
    void setAlbumViewDelegate(PCMusicAlbumViewDelegate* delegate) { m_albumViewDelegate = delegate; }
    qint64 orderType() const { return m_orderType; }
    // Stores only; order() applies.
    void setOrderType(qint64 value) { m_orderType = value; }
    const QString& keyString() const { return m_keyString; }
    void setKeyString(QString value) { m_keyString = std::move(value); }
    bool keepKeyString() const { return m_keepKeyString; }
    void setKeepKeyString(bool value) { m_keepKeyString = value; }
    int contentType() const { return m_contentType; }
    virtual qint64 groupType() const { return PCGroupContent::TypeMusicAlbum; }

    // --- Page life -----------------------------------------------------------
    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override { setActivateStatus(state); }
    // The dirty notification's number becomes the state only while the page
    // is current or later; a pending reload is never replaced.
    void setDirty(qint64 state);

    // --- Loading, order and runs ---------------------------------------------
    // Starts reading the songs (the album page) and returns; the order is
    // applied when they arrive.
    virtual void loadSongs();
    void reloadSongs();
    // Builds the runs of that order: small lists at once, large ones over
    // several turns of the event loop.
    void order(qint64 orderType);
    // From the start of a load, or of a build spread over several turns,
    // until loadFinished.
    bool isLoading() const { return m_loading || m_build.has_value(); }
    // The pending build at once, on the calling turn.
    void finishBuild();
    // Songs built into runs per turn of the event loop.
    static constexpr int buildSliceSongs = 1000;
    // The runs for any order but 13: each album recomputes itself from the
    // store.
    virtual void loadAlbumContents();
    // The runs for order 13: the albums are summed up while walking.
    virtual void loadAlbumContents_new();
    void reloadSongsWithoutSearch();

    // --- Search --------------------------------------------------------------
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    // The search as a filter text over the song names (the key-value
    // predicate's stand-in); nullopt for none.
    const std::optional<QString>& searchPredicate() const { return m_filterText; }
    void setSearchPredicate(const std::optional<QString>& predicate);

    // --- Library and phone -----------------------------------------------------
    // PCUpdateMedia records; only music changes count.
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    // Every shown album's on-phone state again from the map pool.
    virtual void refreshMapStatus();
    // The album status rule over a run's fresh song states: start with 1; a
    // negative state replaces the value, any other state multiplies it.
    static qint64 albumStatusRule(const QList<int>& states);

    // --- Playing mark ----------------------------------------------------------
    void playingMusicChanged(const PCMusicContentPtr& playing);

    // --- Clearing ----------------------------------------------------------------
    void clearAlbumItems();
    void clearAlbumsAndSongs();
    void clearAlbums();

    // --- Selection ---------------------------------------------------------------
    // Indexes into the rows; the selection centre follows.
    const QList<int>& selectionIndexes() const { return m_selection; }
    void setSelectionIndexes(QList<int> indexes);

    // --- What is shown -----------------------------------------------------------
    // songArrayController's rows (songs and placeholders, run after run) and
    // albumArrayController's albums, one per run.
    const PCMusicContentList& rows() const { return m_rows; }
    const PCGroupContentList& albums() const { return m_albums; }
    // albumSongsArrayController: its content and the songs arranged by the
    // order and the search.
    const PCMusicContentList& albumSongContents() const { return m_albumSongContents; }
    const PCMusicContentList& arrangedSongs() const { return m_arrangedSongs; }
    const PCMusicRunList& songContents() const { return m_songContents; }
    const PCGroupContentList& albumContents() const { return m_albumContents; }
    const PCMusicRunList& filterSongContents() const { return m_filterSongContents; }
    const PCGroupContentList& filterAlbumContents() const { return m_filterAlbumContents; }

    // The layout, in document coordinates (y up): the document's height and
    // each album's tile and line frames, index for index with albums().
    qreal documentHeight() const { return m_documentHeight; }
    const QList<QRectF>& tileFrames() const { return m_tileFrames; }
    const QList<QRectF>& lineFrames() const { return m_lineFrames; }
    // A document frame in the document widget's coordinates (y down).
    QRectF widgetRect(const QRectF& documentFrame) const;

    // The widgets of the visible part.
    QScrollArea* albumScrollView() const;
    QWidget* documentView() const { return m_documentView; }
    QWidget* albumView() const { return m_albumView; }
    // The tile of an arranged album and the row of a row index while they
    // are visible, else null.
    PCMusicAlbumItem* tileAt(int album) const;
    QLabel* lineAt(int album) const;
    PCMusicListViewItem* rowItemAt(int row) const;
    int shownTileCount() const { return int(m_albumControllerArray.size()); }
    int shownRowCount() const { return int(m_rowItems.size()); }

    // PCMusicListViewItemDelegate: a left click on a row is the list's own
    // selection (Shift extends from the anchor, Ctrl toggles).
    void selectWithShift(PCMusicListViewItem* item, QMouseEvent* event) override;

    // --- Actions (PCMusicAlbumViewControllerActions.cpp) -------------------------
    // Plays the list from the index after a look at its probe song: a
    // missing file may be dropped from the library first.
    void checkMusic(PCMusicContentList songs, int index);
    void playMedia() override;
    // The menus' actions; an item carries its tag and represented object.
    void play();
    void addToPlaylist(const QAction* item);
    void getInfo();
    void showFile();
    void removeFromDisk();
    void moveToPhone(const QAction* item);
    void sendToActiveDevice();
    void renameMusicAlbum() {}
    void removeFromLibrary() {}
    std::unique_ptr<QMenu> contextMenu();
    std::unique_ptr<QMenu> playlistMenu();
    // Null when no phone has a storage in use.
    std::unique_ptr<QMenu> phoneMenu();
    // The menu a right click opened last, while it lives.
    QMenu* shownContextMenu() const { return m_shownContextMenu.get(); }
    // The song list's keys: true when the page took the key.
    bool collectionViewKeyDown(const QKeyEvent* event);
    // The selected song records not on the phone; nullopt without a
    // selection.
    std::optional<QVariantList> selectMedia() const;
    bool graySendToPhone() const;

    // --- On-phone indicators -------------------------------------------------------
    // The changed songs' states again (library records or songs), their
    // albums recomputed; the rows stay.
    void refreshMapStatus(const QVariantList& changed);
    // The album of the last tile transfer only.
    void refreshGroupMapStatus();
    void updateWholeMapStatus() override;
    // {"updateArray": changed items, "relatedUpdateArray": more of them}.
    void updateMapStatus(const QVariant& info) override;

    // PCMusicListViewItemDelegate
    void listViewItemWasDoubleClicked(PCMusicListViewItem* item, QMouseEvent* event) override;
    void listViewItemWasRightClicked(PCMusicListViewItem* item, QMouseEvent* event) override;
    void listViewItemAddToDevice(PCMusicListViewItem* item) override;
    void listViewItemRemoveFromDevice(PCMusicListViewItem* item) override;
    void listViewItemBeginEdit(PCMusicListViewItem* item) override;
    bool answersListViewItemCommitEdit() const override { return true; }
    bool listViewItemCommitEdit(PCMusicListViewItem* item, const QString& title) override;

    // PCMusicAlbumItemDeleagte: the album's run to or from the phone.
    void albumViewItemAddToDevice(PCMusicAlbumItem* item) override;
    void albumViewItemRemoveFromDevice(PCMusicAlbumItem* item) override;

    // Shared by the load's workers and the page.
    struct LoadPipe;

Q_SIGNALS:
    // The last run of a load or of a spread build is built and laid out.
    void loadFinished();

protected:
    std::unique_ptr<QWidget> loadView() override;

    // The lists a build writes into: unfiltered without a search text, the
    // filter lists with one. The artist page keeps lists of its own.
    virtual PCMusicRunList& runList(bool filtered) { return filtered ? m_filterSongContents : m_songContents; }
    virtual PCGroupContentList& albumList(bool filtered)
    {
        return filtered ? m_filterAlbumContents : m_albumContents;
    }
    virtual bool logsDurations() const { return true; }
    // Library updates: which added songs the page takes, the keyword type
    // they start with, and whether an update makes the page current.
    virtual bool takesAddedSong(const PCMediaFile&) const { return true; }
    virtual qint64 addedKeywordType() const { return PCMusicContent::SortName; }
    virtual bool updateMakesCurrent() const { return true; }
    bool hasKeyString() const { return !m_keyString.isEmpty(); }

    // albumSongsArrayController.
    void setSongContent(PCMusicContentList songs);
    void addSong(PCMusicContentPtr song);
    void removeArrangedSongsAt(QList<int> indexes);
    void setFilterText(std::optional<QString> text);
    void rearrangeObjects();

    // Rows and albums of the given runs back on show, then laid out.
    void showRuns(const PCMusicRunList& runs, const PCGroupContentList& albums);
    void layoutView();
    void relayout();
    void tellDelegate();
    PCMusicContentPtr playingSong() const;

    int m_contentType = ContentNeverLoaded;
    PCMusicContentList m_albumSongContents;

private:
    int rowIndexOf(const PCMusicListViewItem* item) const;
    // The selected indexes among the rows built so far.
    QList<int> shownSelection() const;
    // The selection set to none and back, so the selection centre is
    // rebuilt.
    void reselect(const QList<int>& indexes);
    void sendRowsFromIndicator(PCMusicListViewItem* item, bool send);
    void sendAlbumFromIndicator(PCMusicAlbumItem* item, bool send);
    // The run of an album among the shown lists (filter lists while
    // searching); empty when none matches.
    PCMusicContentList runOfAlbum(const PCGroupContent& album) const;
    void sendToPhone(const std::shared_ptr<PCSyncDevice>& phone, const QString& deviceUUID);
    void restoreScroll(int position);
    int scrollPosition() const;

    void buildRuns(bool albumOrder);
    // One turn's share of the pending build; false once it is done.
    bool buildSlice();
    void scheduleBuildSlice();
    void endBuild();
    void cancelLoad();
    void songsLoaded(PCMusicContentList loaded, PCMusicContentList arranged);
    void runsFor(qint64 orderType);
    PCGroupContentPtr startAlbum(const PCMusicContentPtr& song, bool albumOrder, PCMusicContentList& current);
    void finishOneAlbum(PCMusicContentList& current, const PCGroupContentPtr& album, bool albumOrder);
    void selectionIndexesChanged();
    void arrangedCountMaybeChanged(qsizetype before);
    void tileVisiblePart();
    void hideAllWidgets();

    // Fields.
    qint64 m_orderType = PCMusicContent::SortArtistAndAlbum;
    qint64 m_sortOrder = 0;
    PCMusicAlbumViewDelegate* m_albumViewDelegate = nullptr;
    QString m_keyString;
    bool m_keepKeyString = false;
    std::optional<QString> m_filterText;

    PCMusicContentList m_arrangedSongs;
    PCMusicContentList m_rows;
    PCGroupContentList m_albums;
    QList<int> m_selection;
    int m_anchor = 0;
    PCMusicRunList m_songContents;
    PCGroupContentList m_albumContents;
    PCMusicRunList m_filterSongContents;
    PCGroupContentList m_filterAlbumContents;

    qreal m_documentHeight = 0;
    QList<QRectF> m_tileFrames;
    QList<QRectF> m_lineFrames;

    QPointer<QScrollArea> m_albumScrollView;
    QPointer<QWidget> m_documentView;
    QPointer<QWidget> m_songList;
    QPointer<QWidget> m_albumView;
    // albumControllerArray and lineArray, for the visible albums only.
    QHash<int, std::shared_ptr<PCMusicAlbumItem>> m_albumControllerArray;
    QHash<int, QLabel*> m_lineArray;
    QHash<int, std::shared_ptr<PCMusicListViewItem>> m_rowItems;
    std::vector<std::shared_ptr<PCMusicListViewItem>> m_rowPool;

    QList<OBLNotificationCenter::ObserverId> m_observers;

    // The last indicator transfer: a tile's (bClickAlbum) with its album,
    // or a row's with its song.
    bool m_bClickAlbum = false;
    PCGroupContentPtr m_selectedGroupContent;
    PCMusicContentPtr m_hoverMusicContent;
    std::unique_ptr<QMenu> m_shownContextMenu;

    // The load's sorter, which owns the reader; a new load, a deactivation
    // and the page's end stop and join it.
    std::thread m_loader;
    std::shared_ptr<LoadPipe> m_loadPipe;
    bool m_loading = false;
    qint64 m_loadStartedMs = 0;
    // The order and search the load arranges its songs for.
    qint64 m_loadSortOrder = 0;
    std::optional<QString> m_loadFilter;
    // A build spread over turns: the arranged songs it walks and where.
    struct RunBuild
    {
        bool albumOrder = false;
        bool filtered = false;
        quint64 generation = 0;
        qsizetype next = 0;
        PCMusicContentList songs;
        PCMusicContentList current;
        PCGroupContentPtr album;
        qint64 startedMs = 0;
    };
    std::optional<RunBuild> m_build;
    quint64 m_buildGeneration = 0;
};
