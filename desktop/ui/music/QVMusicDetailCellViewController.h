#pragma once
// One row of the music detail page: an album of an artist or genre, an
// album, or a playlist, with up to four lines of facts, its cover (four
// small ones for a playlist), the on-phone indicator of the whole row and
// the track table of its songs. The waterfall reuses cells: a cell shows a
// row between loadContentViews and clearContentViews and gets new track
// table objects for each row it shows. The table's clicks, keys and menus
// go to the page, which owns the selection across all rows.
//
// Main thread, except the track query's reports, which hop there.
#include "OBLMainThread.h"
#include "OBLViewController.h"
#include "PCMusicContent.h"
#include "PCSheetTableViewDelegate.h"
#include "QVMusicDetailPageState.h"
#include "QVMusicGroupContent.h"
#include "QVTableViewDataSoure.h"

#include <QPointer>

#include <memory>

class QLabel;
class QVDeviceIndicatorImageView;
class QVMusicDetailViewController;
class QVMusicListTVDataSource;
class QVMusicListTVUIConfigure;
class QVMusicListTVUILogic;
class QVTableView;
class QVTableViewController;

class QVMusicDetailCellViewController : public OBLViewController,
                                        public PCSheetTableViewDelegate,
                                        public QVTableViewDataSourceObserver
{
    Q_OBJECT
public:
    // The cell's own height, the page's default row height; the track
    // table's row R starts at 30 R + tableTop inside the cell.
    static constexpr int cellHeight = 220;
    static constexpr int tableTop = 10;
    static constexpr int tableLeft = 190;
    static constexpr int posterSide = 130;

    QVMusicDetailCellViewController(QVMusicDetailViewController* page = nullptr,
                                    QVMusicDetailPageStatePtr pageState = nullptr);
    ~QVMusicDetailCellViewController() override;

    const QVMusicGroupContentPtr& albumContent() const { return m_albumContent; }
    void setAlbumContent(QVMusicGroupContentPtr group) { m_albumContent = std::move(group); }
    bool isFirstShow() const { return m_isFirstShow; }
    void setIsFirstShow(bool value) { m_isFirstShow = value; }

    // The outlets; null before the view loads.
    QWidget* genreOrPlaylistView() const;
    QLabel* posterView() const;
    QLabel* posterViewAt(int index) const;
    QVDeviceIndicatorImageView* indicatorImageView() const;
    QLabel* detailField(int number) const;
    QVTableView* tableView() const;

    QVTableViewController* tableVC() const { return m_tableVC.get(); }
    const std::shared_ptr<QVMusicListTVDataSource>& mlTVDataSource() const { return m_mlTVDataSource; }
    const std::shared_ptr<QVMusicListTVUILogic>& mlTVUILogic() const { return m_mlTVUILogic; }
    // The shown songs; none without a track table.
    PCMusicContentList songsArr() const;

    void loadContentViews();
    void clearContentViews();
    void refreshDeviceIndicator();
    void indicatorAction(QVDeviceIndicatorImageView* sender);
    // The selection centre's songs, selected in the table.
    void refreshSelectUI(QVTableViewDataSoure* dataSource);
    void selectFirstRow();

    void queryResultUpdated(QVTableViewDataSoure* dataSource) override;
    void queryEnded(QVTableViewDataSoure* dataSource) override;
    void queryCanceled(QVTableViewDataSoure* dataSource) override;

    QMenu* contextMenu(QAbstractItemView* table, int row) override;
    bool keyDown(QAbstractItemView* table, QKeyEvent* event) override;
    void tableViewMouseDown(QAbstractItemView* table, int row, int column) override;
    bool answersGerenalMouseDown() const override { return true; }
    void tableViewGerenalMouseDown(QAbstractItemView* table, int row, int column, const QEvent* event) override;
    bool answersTableSelectAll() const override { return true; }
    void tableSelectAll(QObject* menuItem) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initUI();
    void loadData();
    void initTableView();
    void deallocTableView();
    void layoutTable();
    void updatePlaylistScroller();
    void onMainThread(QVTableViewDataSoure* dataSource, bool ended);
    QVMusicDetailViewController* page() const;

    QPointer<QObject> m_page;
    const QVMusicDetailPageStatePtr m_pageState;
    QVMusicGroupContentPtr m_albumContent;
    bool m_isFirstShow = false;

    QPointer<QWidget> m_genreOrPlaylistView;
    QPointer<QLabel> m_posterView;
    QList<QPointer<QLabel>> m_posterViews;
    QPointer<QVDeviceIndicatorImageView> m_indicatorImageView;
    QList<QPointer<QLabel>> m_detailFields;
    QPointer<QVTableView> m_tableView;

    std::unique_ptr<QVTableViewController> m_tableVC;
    std::shared_ptr<QVMusicListTVDataSource> m_mlTVDataSource;
    std::shared_ptr<QVMusicListTVUIConfigure> m_mlTVUIConfigure;
    std::shared_ptr<QVMusicListTVUILogic> m_mlTVUILogic;
    const OBLMainThreadHops m_hops;
};
