#include "QVSongViewController.h"

#include "DCSplitViewController.h"
#include "HubrixNotifications.h"
#include "NSTextField_ToolTip.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "PCTableHeaderView.h"
#include "QVClearView.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicUniversalDataSource.h"
#include "QVMusicViewController.h"
#include "QVPageShell.h"
#include "QVPopupToolTipViewController.h"
#include "QVSongDataSource.h"
#include "QVSongUIConfigure.h"
#include "QVSongUILogic.h"
#include "QVTableHeaderCell.h"
#include "QVTableView.h"
#include "QVTableViewController.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QScrollBar>
#include <QSet>

#include <cmath>

namespace {

// The header keys of the columns, in the data source's column order.
const char* const kHeaderKeys[] = {"", "", "Music_Sort_Name", "Music_Sort_AlbumName", "Music_Sort_ArtistName",
                                   "Music_Sort_Time"};
constexpr int kHeaderHeight = 30;
constexpr int kSongsGroupType = 2;
// The playing marker's and the phone indicator's narrow columns, then room
// for a name, an album and an artist on one line; the time takes the rest.
constexpr int kColumnWidths[] = {24, 30, 260, 180, 180};

} // namespace

QVSongViewController::QVSongViewController() : m_alive(std::make_shared<std::atomic<bool>>(true))
{
    m_playingObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING),
        [this](const OBLNotification& notification) { playingMusicChanged(notification); },
        OBLNotificationCenter::Delivery::MainThread);
}

QVSongViewController::~QVSongViewController()
{
    m_alive->store(false);
    OBLNotificationCenter::defaultCenter()->removeObserver(m_playingObserver);
    clearScrollTimer();
    if (m_songCVDataSource) {
        m_songCVDataSource->cancelQuery();
        m_songCVDataSource->setObserver(nullptr);
        m_songCVDataSource->setDataSourceDelegate(nullptr);
    }
    if (m_tableView) {
        m_tableView->setTableDelegate(nullptr);
        m_tableView->setDragDropDelegate(nullptr);
    }
    if (m_tableVC) {
        m_tableVC->setQueryObserver(nullptr);
        m_tableVC->setDelegate(nullptr);
    }
    // The controller lets go of the table before the view (and so the
    // table) goes.
    m_tableVC.reset();
}

std::shared_ptr<QVSongViewController> QVSongViewController::sharedQVSongViewController()
{
    return OBLSingleton<QVSongViewController>::instance();
}

std::shared_ptr<QVSongViewController> QVSongViewController::makeSingleton()
{
    return OBLViewController::make<QVSongViewController>();
}

std::unique_ptr<QWidget> QVSongViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVSongViewController"));
    auto* layout = new QGridLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);

    m_tableView = new QVTableView(view.get());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    auto* header = new PCTableHeaderView(m_tableView);
    m_tableView->setHorizontalHeader(header);
    header->setFixedHeight(kHeaderHeight);
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Button, Qt::white);
    header->setPalette(white);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(true);
    // The columns come with the model, and again with each new one.
    const auto sizeColumns = [header] {
        header->setMinimumSectionSize(1);
        for (int column = 0; column < int(std::size(kColumnWidths)) && column < header->count(); ++column)
            header->resizeSection(column, kColumnWidths[column]);
    };
    sizeColumns();
    connect(header, &QHeaderView::sectionCountChanged, header, sizeColumns);
    m_tableView->verticalHeader()->hide();
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setShowGrid(false);
    // Row positions in points, as the playing song's scroll and the tip's
    // first row measure them.
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->verticalHeader()->setDefaultSectionSize(int(QVSongUIConfigure::rowHeight));
    layout->addWidget(m_tableView, 0, 0);

    m_noItemLabel = new QLabel(view.get());
    m_noItemLabel->setObjectName(QStringLiteral("noItemLabel"));
    m_noItemLabel->setAlignment(Qt::AlignCenter);
    m_noItemLabel->setWordWrap(true);
    m_noItemLabel->hide();
    layout->addWidget(m_noItemLabel, 0, 0, Qt::AlignCenter);

    connect(m_tableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { boundsDidChangeNotification(); });
    return view;
}

QVTableView* QVSongViewController::tableView() const
{
    return m_tableView;
}

QLabel* QVSongViewController::noItemLabel() const
{
    return m_noItemLabel;
}

void QVSongViewController::setDataSourceDelegate(QVCVDataSourceDelegate* delegate)
{
    m_dataSourceDelegate = delegate;
    if (m_songCVDataSource)
        m_songCVDataSource->setDataSourceDelegate(delegate);
}

qsizetype QVSongViewController::songCount() const
{
    return m_songCVDataSource ? m_songCVDataSource->songCount() : 0;
}

std::shared_ptr<QVMusicUniversalDataSource> QVSongViewController::getUniversalDS() const
{
    return QVPageShell::shared()->universalDS();
}

void QVSongViewController::applyDefaultSort()
{
    // Once: by name, ascending; later the user's header clicks stay.
    if (m_sortSet)
        return;
    m_sortSet = true;
    m_tableView->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
    m_tableView->setSortingEnabled(true);
}

void QVSongViewController::loadContentViews()
{
    if (!OBLMainThread::isMainThread())
        return;
    view();
    auto* header = static_cast<PCTableHeaderView*>(m_tableView->horizontalHeader());
    for (int column = 0; column < int(std::size(kHeaderKeys)); ++column) {
        const QString key = QString::fromLatin1(kHeaderKeys[column]);
        auto cell = std::make_unique<QVTableHeaderCell>(key.isEmpty() ? QString() : OBLLocalization::localizedString(key));
        // The times sit at their column's right end: so does their title.
        if (key == QLatin1String("Music_Sort_Time"))
            cell->setTitleAlignment(Qt::AlignRight);
        header->setHeaderCell(column, std::move(cell));
    }
    if (!qobject_cast<QVClearView*>(m_tableView->cornerWidget()))
        m_tableView->setCornerWidget(new QVClearView());
    header->hide();

    const bool firstSetUp = !m_tableVC;
    if (firstSetUp) {
        m_tableVC = std::make_unique<QVTableViewController>();
        m_songCVDataSource = std::make_shared<QVSongDataSource>();
        m_songCVUIConfigure = std::make_shared<QVSongUIConfigure>();
        m_songCVUILogic = std::make_shared<QVSongUILogic>();
        m_songCVUILogic->setDataSource(m_songCVDataSource);
    }
    m_tableView->setTableDelegate(m_songCVUILogic.get());
    m_songCVDataSource->setGroupType(kSongsGroupType);
    m_songCVDataSource->setDataSourceDelegate(m_dataSourceDelegate);
    m_songCVDataSource->setUniversalDS(getUniversalDS());
    m_tableVC->setTableView(m_tableView);
    m_tableVC->setColumnIdentifiers(QVSongDataSource::columnIdentifiers);
    m_tableVC->setDataSource(m_songCVDataSource);
    m_tableVC->setUiConfigure(m_songCVUIConfigure);
    m_tableVC->setUiLogic(m_songCVUILogic);
    m_songCVDataSource->setObserver(m_tableVC.get());
    m_tableVC->setQueryObserver(this);
    m_isFirstShow = true;
    m_songCVDataSource->setStatus(0);
    m_songCVDataSource->setMusicContents(std::nullopt);
    m_tableView->scrollToTop();
    if (firstSetUp) {
        m_tableVC->loadTableView();
        applyDefaultSort();
    } else {
        // Connected already: the table is there; only the query runs again.
        m_tableVC->tableViewReloadData();
        m_songCVDataSource->query();
    }
}

void QVSongViewController::viewCtrlWillAppear()
{
    view();
    const QString text = OBLLocalization::localizedString(QStringLiteral("SEARCH_CONTENT_WARN"));
    m_noItemLabel->setText(text);
    NSTextField_ToolTip::setToolTipString(m_noItemLabel, text);
}

void QVSongViewController::viewCtrlWillDisappear()
{
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    if (m_songCVDataSource) {
        // A searched list is not the library's: it must not be reused.
        if (!m_songCVDataSource->searchFilter().isEmpty()) {
            if (const auto shared = m_songCVDataSource->universalDS())
                shared->clearApointedContents(kSongsGroupType);
        }
        m_songCVDataSource->cancelQuery();
        m_songCVDataSource->setMusicContents(std::nullopt);
        m_songCVDataSource->setSearchFilter(QString());
        if (m_tableVC)
            m_tableVC->tableViewReloadData();
    }
    clearScrollTimer();
}

bool QVSongViewController::search(const QString& text)
{
    return m_songCVDataSource && m_songCVDataSource->search(text);
}

bool QVSongViewController::cancelSearch()
{
    return m_songCVDataSource && m_songCVDataSource->cancelSearch();
}

// --- Query reports -------------------------------------------------------------------

bool QVSongViewController::isOwnDataSource(QVTableViewDataSoure* dataSource) const
{
    return dataSource && dataSource == m_songCVDataSource.get();
}

// Queued behind the table controller's reload of the same report, which it
// queues the same way just before: the rows are back when the page selects.
#define QV_SONG_ON_MAIN_THREAD(call)                                          \
    if (!OBLMainThread::isMainThread()) {                                     \
        OBLMainThread::async([this, dataSource, alive = m_alive] {            \
            if (alive->load())                                                \
                call(dataSource);                                             \
        });                                                                   \
        return;                                                               \
    }

void QVSongViewController::showList(bool shown)
{
    if (m_tableView)
        m_tableView->setVisible(shown);
}

void QVSongViewController::queryStarted(QVTableViewDataSoure* dataSource)
{
    if (!dataSource)
        return;
    QV_SONG_ON_MAIN_THREAD(queryStarted)
    if (m_tableView)
        m_tableView->horizontalHeader()->hide();
}

void QVSongViewController::queryResultUpdated(QVTableViewDataSoure* dataSource)
{
    if (!dataSource)
        return;
    QV_SONG_ON_MAIN_THREAD(queryResultUpdated)
    if (!isOwnDataSource(dataSource) || m_songCVDataSource->queryCanceled())
        return;
    refreshSelectUI(dataSource);
    m_tableView->horizontalHeader()->show();
    showList(true);
    NSTextField_ToolTip::setLableHidden(m_noItemLabel, true);
}

void QVSongViewController::queryEnded(QVTableViewDataSoure* dataSource)
{
    if (!dataSource)
        return;
    QV_SONG_ON_MAIN_THREAD(queryEnded)
    if (!isOwnDataSource(dataSource) || m_songCVDataSource->queryCanceled())
        return;
    if (m_songCVDataSource->songCount() > 0) {
        m_tableView->horizontalHeader()->show();
        showList(true);
        NSTextField_ToolTip::setLableHidden(m_noItemLabel, true);
        if (const auto descriptor = QVSongDataSource::sortDescriptor(m_tableView)) {
            m_songCVDataSource->sortMusicContents(descriptor->first, descriptor->second);
            m_tableView->viewport()->update();
        }
        refreshSelectUI(dataSource);
    } else {
        if (!m_songCVDataSource->searchFilter().isEmpty())
            showList(false);
        NSTextField_ToolTip::setLableHidden(m_noItemLabel, false);
    }
    if (m_isFirstShow) {
        selectFirstRow();
        m_isFirstShow = false;
    }
    showToolTip();
}

void QVSongViewController::queryCanceled(QVTableViewDataSoure* dataSource)
{
    if (!dataSource)
        return;
    QV_SONG_ON_MAIN_THREAD(queryCanceled)
    refreshSelectUI(dataSource);
    if (m_isFirstShow)
        showToolTip();
}

#undef QV_SONG_ON_MAIN_THREAD

void QVSongViewController::refreshSelectUI(QVTableViewDataSoure* dataSource)
{
    if (!isOwnDataSource(dataSource) || !m_tableView || !m_tableView->model())
        return;
    const QStringList keys = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
    if (keys.isEmpty())
        return;
    const QSet<QString> selected(keys.begin(), keys.end());
    const PCMusicContentList songs = m_songCVDataSource->musicContents().value_or(PCMusicContentList());
    QAbstractItemModel* model = m_tableView->model();
    const int lastColumn = model->columnCount() - 1;
    QItemSelection rows;
    for (int row = 0; row < songs.size() && row < model->rowCount(); ++row) {
        if (!selected.contains(songs[row]->musicUUID()))
            continue;
        // Runs of neighbouring rows become one range.
        int end = row;
        while (end + 1 < songs.size() && end + 1 < model->rowCount() && selected.contains(songs[end + 1]->musicUUID()))
            ++end;
        rows.select(model->index(row, 0), model->index(end, lastColumn));
        row = end;
    }
    if (rows.isEmpty())
        return;
    m_tableView->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_tableView->viewport()->update();
}

void QVSongViewController::selectFirstRow()
{
    if (!m_tableVC || !m_songCVDataSource || !m_tableView)
        return;
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::async([this, alive = m_alive] {
            if (alive->load())
                selectFirstRow();
        });
        return;
    }
    if (m_songCVDataSource->songCount() == 0 || !m_tableView->model())
        return;
    const QModelIndex first = m_tableView->model()->index(0, 0);
    m_tableView->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_tableView->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    m_tableView->setFocus(Qt::OtherFocusReason);
}

void QVSongViewController::showToolTip()
{
    const auto music = std::dynamic_pointer_cast<QVMusicViewController>(
        QVPageShell::shared()->mediaSplitViewController()->centerVC());
    if (!music || music->currentGroupType() != kSongsGroupType)
        return;
    const auto tips = QVPopupToolTipViewController::sharedQVPopupToolTipViewController();
    if (music->isViewLoaded())
        tips->view()->setGeometry(music->view()->geometry());
    tips->showToolTip();
}

// --- Scrolling -------------------------------------------------------------------------

void QVSongViewController::boundsDidChangeNotification()
{
    if (!m_tableView)
        return;
    m_firstRowFromTop =
        qint64(std::ceil(m_tableView->verticalScrollBar()->value() / QVSongUIConfigure::rowHeight));
    clearScrollTimer();
    m_scrollTimer = OBLPresenter::shared()->performAfterDelay(
        scrollPause, [this] { actionForScrollTimer(); }, this);
    if (!m_isScrolling) {
        QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->startScrolling();
        m_isScrolling = true;
    }
}

void QVSongViewController::actionForScrollTimer()
{
    if (m_scrollTimer) {
        m_scrollTimer.reset();
        QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->endScrolling(m_firstRowFromTop);
        m_firstRowFromTop = 0;
    }
    m_isScrolling = false;
}

void QVSongViewController::clearScrollTimer()
{
    if (m_scrollTimer)
        OBLPresenter::shared()->cancelDelayedCall(*m_scrollTimer);
    m_scrollTimer.reset();
}

// --- The playing song ---------------------------------------------------------------------

void QVSongViewController::playingMusicChanged(const OBLNotification& notification)
{
    if (!m_songCVDataSource)
        return;
    const PCMusicContentList songs = m_songCVDataSource->musicContents().value_or(PCMusicContentList());
    // Only this page's own songs carry its marks.
    for (const PCMusicContentPtr& song : songs) {
        if (!song->musicPlayingImageName().isEmpty())
            song->updateMusicPlayingImage(false, false);
    }
    if (m_tableView)
        m_tableView->viewport()->update();
    const PCMusicContentPtr* playing = std::any_cast<PCMusicContentPtr>(&notification.object());
    if (!playing || !*playing)
        return;
    const QString id = (*playing)->musicUUID();
    for (qsizetype i = 0; i < songs.size(); ++i) {
        if (songs[i]->musicUUID() != id)
            continue;
        const PCMusicContentPtr& song = songs[i];
        song->refreshMusicPlayCount();
        bool isSelected = false;
        for (const QVariant& item : QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection()) {
            if (item.toMap().value(QStringLiteral("PC_Media_ID")).toString() == id) {
                isSelected = true;
                break;
            }
        }
        song->updateMusicPlayingImage(true, isSelected);
        if (m_tableView && m_tableView->model())
            m_tableView->scrollTo(m_tableView->model()->index(int(i), 0), QAbstractItemView::EnsureVisible);
        return;
    }
}

// --- Drags and drops -------------------------------------------------------------------------

QPixmap QVSongViewController::tableViewDragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                                   const QList<int>& tableColumns,
                                                                   const QEvent* event, QPoint& offset)
{
    if (!table || !m_songCVUILogic)
        return {};
    return m_songCVUILogic->tableViewDragImageForRowsWithIndexes(table, rows, tableColumns, event, offset);
}

Qt::DropAction QVSongViewController::songViewDraggingEntered(QDropEvent* drag)
{
    if (!m_tableView || !m_songCVUILogic)
        return Qt::IgnoreAction;
    return m_songCVUILogic->tableViewValidateDrop(m_tableView, drag, -1, false);
}

bool QVSongViewController::songViewPerformDragOperation(QDropEvent* drag)
{
    if (!m_tableView || !m_songCVUILogic)
        return false;
    return m_songCVUILogic->tableViewAcceptDrop(m_tableView, drag, -1, false);
}
