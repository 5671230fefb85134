#pragma once
// The songs page of the music browser: every song of the library in one
// table (playing marker, phone indicator, title, album, artist, time). One
// page for the whole process; the music page shows it for its songs
// grouping. The table follows the query as it publishes, keeps the songs
// of the shared selection selected across reloads and sorts, marks and
// scrolls to the playing song, and moves the first-run tip about sending to
// the phone as the list scrolls.
//
// Main thread; query reports from the worker hop there.
#include "OBLPresenter.h"
#include "OBLViewController.h"
#include "QVDropPages.h"
#include "QVTableViewDataSoure.h"

#include <QPixmap>
#include <QPointer>

#include <memory>
#include <optional>

class OBLNotification;
class QLabel;
class QVCVDataSourceDelegate;
class QVMusicUniversalDataSource;
class QVSongDataSource;
class QVSongUIConfigure;
class QVSongUILogic;
class QVTableView;
class QVTableViewController;

class QVSongViewController : public OBLViewController,
                             public QVTableViewDataSourceObserver,
                             public QVSongDropTarget
{
    Q_OBJECT
public:
    // The pause after the last scroll movement before the tip comes back.
    static constexpr std::chrono::milliseconds scrollPause{500};

    QVSongViewController();
    // Unhooks its observers, the data source and the table.
    ~QVSongViewController() override;

    static std::shared_ptr<QVSongViewController> sharedQVSongViewController();
    static std::shared_ptr<QVSongViewController> makeSingleton();

    // Sets the page up and queries (main thread; elsewhere nothing).
    void loadContentViews();
    void viewCtrlWillAppear() override;
    // Clears the selection, drops a searched song list, cancels the query
    // and empties the list.
    void viewCtrlWillDisappear() override;
    bool search(const QString& text) override;
    bool cancelSearch() override;

    void queryStarted(QVTableViewDataSoure* dataSource) override;
    void queryResultUpdated(QVTableViewDataSoure* dataSource) override;
    void queryEnded(QVTableViewDataSoure* dataSource) override;
    void queryCanceled(QVTableViewDataSoure* dataSource) override;

    // Selects the listed songs that the selection centre holds.
    void refreshSelectUI(QVTableViewDataSoure* dataSource);
    void selectFirstRow();
    void showToolTip();
    void boundsDidChangeNotification();
    void clearScrollTimer();
    void actionForScrollTimer();
    // The player's song changed (null: nothing plays).
    void playingMusicChanged(const OBLNotification& notification);

    // The tab bar's shared library lists; none without the tab bar.
    std::shared_ptr<QVMusicUniversalDataSource> getUniversalDS() const;

    QPixmap tableViewDragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                 const QList<int>& tableColumns, const QEvent* event,
                                                 QPoint& offset);
    // Drops on the empty page's pictures, taken as drops on the table.
    Qt::DropAction songViewDraggingEntered(QDropEvent* drag) override;
    bool songViewPerformDragOperation(QDropEvent* drag) override;

    QVTableViewController* tableVC() const { return m_tableVC.get(); }
    const std::shared_ptr<QVSongDataSource>& songCVDataSource() const { return m_songCVDataSource; }
    const std::shared_ptr<QVSongUIConfigure>& songCVUIConfigure() const { return m_songCVUIConfigure; }
    const std::shared_ptr<QVSongUILogic>& songCVUILogic() const { return m_songCVUILogic; }
    QVTableView* tableView() const;
    QLabel* noItemLabel() const;
    // The table scrolls itself: it is its own scroll view.
    QVTableView* tableScrollView() const { return tableView(); }
    QVCVDataSourceDelegate* dataSourceDelegate() const { return m_dataSourceDelegate; }
    void setDataSourceDelegate(QVCVDataSourceDelegate* delegate);
    bool isFirstShow() const { return m_isFirstShow; }
    bool isScrolling() const { return m_isScrolling; }
    qint64 firstRowFromTop() const { return m_firstRowFromTop; }
    bool hasScrollTimer() const { return m_scrollTimer.has_value(); }
    qsizetype songCount() const;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    bool isOwnDataSource(QVTableViewDataSoure* dataSource) const;
    void showList(bool shown);
    void applyDefaultSort();

    std::unique_ptr<QVTableViewController> m_tableVC;
    std::shared_ptr<QVSongDataSource> m_songCVDataSource;
    std::shared_ptr<QVSongUIConfigure> m_songCVUIConfigure;
    std::shared_ptr<QVSongUILogic> m_songCVUILogic;
    QPointer<QVTableView> m_tableView;
    QPointer<QLabel> m_noItemLabel;
    QVCVDataSourceDelegate* m_dataSourceDelegate = nullptr;
    bool m_isFirstShow = false;
    bool m_isScrolling = false;
    bool m_sortSet = false;
    std::optional<OBLPresenter::DelayedCallId> m_scrollTimer;
    qint64 m_firstRowFromTop = 0;
    quint64 m_playingObserver = 0;
    // Cleared at destruction, so that a report still queued finds no page.
    std::shared_ptr<std::atomic<bool>> m_alive;
};
