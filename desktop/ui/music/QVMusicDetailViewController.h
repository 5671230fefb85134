#pragma once
// The music detail page: the songs of one artist, album, genre or playlist
// as a waterfall of rows (an album each, or the one playlist), each row a
// detail cell with its facts, covers, on-phone indicator and track table,
// under the group's title (a playlist's song count and length).
//
// The user selects across the stacked tables as in one list: a plain click
// selects one song and clears the other tables, a Shift click selects a
// range that may run across rows, the arrow keys cross from one table to
// the next, Select All takes every shown table and then the songs of rows
// that come into view, Return plays and Delete deletes. The selection lives
// in the shared selection centre.
//
// The registry of cells (row uuid -> cell, row uuid -> waterfall row), the
// anchors and the first-show flag live on the main thread; the page's and
// the tables' query reports arrive on their workers and hop there for
// anything touching them. Song statuses are computed on a worker and given
// to the songs on the main thread.
#include "OBLMainThread.h"
#include "OBLViewController.h"
#include "PCMusicContent.h"
#include "QVCollectionViewDataSource.h"
#include "QVDropPages.h"
#include "QVMusicDetailPageState.h"
#include "QVMusicGroupContent.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DCWaterfallViewController;
class OBLOperationQueue;
class QAbstractItemView;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QVMusicDetailCVDataSource;
class QVMusicDetailCVUIConfigure;
class QVMusicDetailCVUILogic;
class QVMusicDetailCellViewController;
class QVMusicUniversalDataSource;
struct PCPartialMapChange;

class QVMusicDetailViewController : public OBLViewController,
                                    public QVCollectionViewDataSourceObserver,
                                    public QVMusicDetailDropPage
{
    Q_OBJECT
public:
    QVMusicDetailViewController();
    ~QVMusicDetailViewController() override;

    // --- Set-up ---------------------------------------------------------------------
    // Main thread: shows the group the data source holds under the title;
    // nothing for a missing data source or title.
    virtual void showContent(std::shared_ptr<QVCollectionViewDataSource> dataSource, const QString& name);
    const std::shared_ptr<QVCollectionViewDataSource>& dataSource() const { return m_dataSource; }
    const std::shared_ptr<QVMusicDetailCVDataSource>& musicDetailCVDataSource() const { return m_musicDetailCVDataSource; }
    QVMusicGroupContentPtr musicContent() const;
    const QString& name() const { return m_name; }
    void deallocCV();
    void viewCtrlWillDisappear() override;

    // The outlets; null before the view loads.
    QLabel* nameField() const;
    QWidget* mediaContentView() const;
    QLabel* noItemLabel() const;
    DCWaterfallViewController* waterfallController() const { return m_wfCollectionVC.get(); }
    QVDropCollectionController* wfCollectionVC() override;

    // --- Query reports (from the rows' worker) ------------------------------------------
    void queryResultUpdated(QVCollectionViewDataSource* dataSource) override;
    void queryEnded(QVCollectionViewDataSource* dataSource) override;
    void queryCanceled(QVCollectionViewDataSource* dataSource) override;

    // --- Title, refreshes and search -----------------------------------------------------
    // The playlist summary: "Song"/"Songs" with the count, and the whole
    // minutes with "Minute"/"Minutes", of the members still in the library.
    static QString playlistSummary(const QString& playlistID);
    void refreshTitle();
    // Whether the group still exists; if not, the page leaves through the
    // view path.
    bool shouldUnDo();
    void handelPathError(int groupType);
    std::shared_ptr<QVMusicUniversalDataSource> getUniversalDS() const;

    void notifyMusicRefreshed(const OBLNotification& notification) override;
    void notifyMediaRefreshed(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;
    void notifyMediaRemovedFromPlayist(const OBLNotification& notification) override;
    void notifyImportPlaylistFinished(const OBLNotification& notification) override;
    void notifyMediaAddToPlayist(const OBLNotification& notification) override;
    void notifyCreatedPlaylist(const OBLNotification& notification) override;
    void notifyUpdateAllMediasMapStatus(const OBLNotification& notification) override;
    void notifyUpdatePartialMapStatus(const OBLNotification& notification) override;
    void notifyUpdatePlaylistMapStatus(const OBLNotification& notification) override;
    bool search(const QString& text) override;
    bool cancelSearch() override;
    QString searchFilter() const;
    const QVMusicDetailPageStatePtr& pageState() const { return m_pageState; }

    // --- The cell registry (main thread) -------------------------------------------------
    void addCellVCDic(QVMusicDetailCellViewController* cell, int rowIndex);
    // A cell leaving view leaves the registry (its entries, and an anchor on it).
    void removeCellVC(QVMusicDetailCellViewController* cell);
    QVMusicDetailCellViewController* cellForGroup(const QString& uuid) const;
    // The waterfall row of a group; -1 when not known.
    int rowForGroup(const QString& uuid) const;
    QVMusicDetailCellViewController* cellAtRow(int row) const;
    int registeredCellCount() const { return int(m_cellVCDic.size()); }
    bool isFirstShow() const { return m_isFirstShow; }
    void setIsFirstShow(bool value) { m_isFirstShow = value; }
    void endFirstShow();
    // The songs of the registered cells in row order (what the player plays).
    PCMusicContentList pageSongs() const;

    void deselectAllItems();
    void playingMusicWhenSelectChange();
    void playingMusicChanged(const PCMusicContentPtr& playing);

    // --- Context menu ------------------------------------------------------------------
    QMenu* contextMenu(QAbstractItemView* table, int row, const QVMusicGroupContentPtr& group);
    int oldHoverRow() const { return m_oldHoverRow; }

    // --- Selection and keys --------------------------------------------------------------
    struct Anchor
    {
        QString uuid;
        QPointer<QVMusicDetailCellViewController> cellVC;
        int rowIndex = -1;
    };
    const std::optional<Anchor>& lastSelectCellVC() const { return m_lastSelectCellVC; }
    const std::optional<Anchor>& preShiftDownSelectCellVC() const { return m_preShiftDownSelectCellVC; }
    void updateLastSelectCellVC(const QVMusicGroupContent& group, int row);
    void updatePreShiftSelectCellVC(const QVMusicGroupContent& group, int row);
    bool isKeyboardSelectAll() const;

    void tableViewGerenalMouseDown(QAbstractItemView* table, int row, int column, const QEvent* event,
                                   const QVMusicGroupContentPtr& group);
    void mouseDownWhenPressShift(QAbstractItemView* table, int row, const QVMusicGroupContentPtr& group);
    void tableViewMouseDown(QAbstractItemView* table, int row, int column, const QVMusicGroupContentPtr& group);
    void tableSelectAll(QObject* sender, QAbstractItemView* table, const QVMusicGroupContentPtr& group);
    // Select All of the page's action (Ctrl+A).
    void selectAllSongs();
    bool keyDown(QAbstractItemView* table, QKeyEvent* event, const QVMusicGroupContentPtr& group);
    // Arrows with nothing selected: the first row's first song.
    void selectFirstSong(const QVMusicGroupList& rows);
    void upTable(bool pressShift);
    void downTable(bool pressShift);
    // Where a track table's row starts inside its cell.
    static float positionFromRow(int row);

    // Any thread: the selection keeps only the songs still in the group.
    static void updateMusicDetailSelectCenter(const QVMusicGroupContent& group);
    static void setSelectCenter(const QList<std::shared_ptr<class PCMediaFile>>& files);
    // Any thread: a song of a row shown after Select All joins the selection.
    static void addSongIntoSelectCenter(PCMusicContent& song, const QVMusicGroupContent& group);

    // --- On-phone status and phone actions -----------------------------------------------
    void updateWholeMapStatus();
    void updatePartialMapStatus(const PCPartialMapChange& changes);
    void addToDevice(const PCMusicContentPtr& song, const QVMusicGroupContentPtr& group);
    void removeFromDevice(const PCMusicContentPtr& song, const QVMusicGroupContentPtr& group);
    void albumItemAddToDevice(const QVMusicGroupContentPtr& group);
    void albumItemRemoveFromDevice(const QVMusicGroupContentPtr& group);
    static int getDeviceIndictorOpTypeFromGroup(int groupType);
    // The queue status refreshes and transfers are gathered on (tests wait).
    OBLOperationQueue& backgroundQueue() { return *m_backgroundQueue; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void queryReport(QVCollectionViewDataSource* dataSource, bool ended);
    void reloadWithHook(const OBLNotification& notification);
    void playlistHook(const OBLNotification& notification, bool matchID);
    void layoutWaterfall();
    QList<QVMusicDetailCellViewController*> cellsInRowOrder() const;
    void selectRows(QVMusicDetailCellViewController* cell, int first, int last, bool extend = false);
    void scrollToRow(QVMusicDetailCellViewController* cell, int row);
    // Statuses computed here, applied to the songs and tables on the main thread.
    using SongStatus = std::function<int(const PCMusicContent&)>;
    void refreshStatuses(std::function<SongStatus()> prepare, const std::optional<QSet<QString>>& onlyIDs);
    bool transferGuard(bool send) const;
    void transferSongs(const PCMusicContentPtr& song, const QVMusicGroupContentPtr& group, bool send);
    void transferGroup(const QVMusicGroupContentPtr& group, bool send);

    std::shared_ptr<QVCollectionViewDataSource> m_dataSource;
    std::shared_ptr<QVMusicDetailCVDataSource> m_musicDetailCVDataSource;
    std::shared_ptr<QVMusicDetailCVUIConfigure> m_musicDetailCVUIConfigure;
    std::shared_ptr<QVMusicDetailCVUILogic> m_musicDetailCVUILogic;
    std::shared_ptr<DCWaterfallViewController> m_wfCollectionVC;
    QString m_name;
    QPointer<QLabel> m_nameField;
    QPointer<QWidget> m_mediaContentView;
    QPointer<QLabel> m_noItemLabel;
    QPointer<QAction> m_selectAllAction;

    QHash<QString, QPointer<QVMusicDetailCellViewController>> m_cellVCDic;
    QHash<QString, int> m_rowCellVCDic;
    QPointer<QVMusicDetailCellViewController> m_mouseLocalCellVC;
    int m_oldHoverRow = -1;
    std::optional<Anchor> m_lastSelectCellVC;
    std::optional<Anchor> m_preShiftDownSelectCellVC;
    bool m_isFirstShow = false;
    const QVMusicDetailPageStatePtr m_pageState;

    quint64 m_playingObserver = 0;
    std::unique_ptr<OBLOperationQueue> m_backgroundQueue;
    // Held while the page lives: a storage check that answers after the page
    // went finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
    const OBLMainThreadHops m_hops;
};
