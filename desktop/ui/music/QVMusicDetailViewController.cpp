#include "QVMusicDetailViewController.h"

#include "CustomMenu.h"
#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "PCDeviceMgr.h"
#include "PCMapPool.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCPopupMenu.h"
#include "PCSongTrasaction.h"
#include "PCSyncDevice.h"
#include "QVAACMusic.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicDetailCVDataSource.h"
#include "QVMusicDetailCVUIConfigure.h"
#include "QVMusicDetailCVUILogic.h"
#include "QVMusicDetailCellViewController.h"
#include "QVMusicListTVDataSource.h"
#include "QVMusicTexts.h"
#include "QVMusicUniversalDataSource.h"
#include "QVPageShell.h"
#include "QVTableView.h"
#include "QVViewPathMgr.h"

#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

constexpr int kDetailTitleHeight = 40;

// The key code of a detail kind in the view path's level 1.
QString detailViewPathKey(int groupType)
{
    switch (groupType) {
    case QVMusicGroupContent::TypeArtist:
        return QString::number(0x20000);
    case QVMusicGroupContent::TypeAlbum:
        return QString::number(0x40000);
    case QVMusicGroupContent::TypePlaylist:
        return QString::number(8);
    case QVMusicGroupContent::TypeGenre:
        return QString::number(0x80000);
    default:
        return {};
    }
}

// A playlist notification's object: the playlist ID, as text.
QString detailNotifiedID(const std::any& object)
{
    if (const auto* text = std::any_cast<QString>(&object))
        return *text;
    if (const auto* value = std::any_cast<QVariant>(&object))
        return value->toString();
    return {};
}

void setDetailTitle(QLabel* field, const QString& title)
{
    if (!field)
        return;
    field->setText(title);
    field->setToolTip(title);
}

// The grids draw on white through a style sheet, which reaches every widget
// below them: each row's labels, track table and header would be styled
// through it as the row is shown and again at each paint, which took most of
// the time to a page's first rows. The rows get the same white from the
// palette; the scroll bar keeps its styled look.
void useWhiteWithoutStyleSheet(QAbstractScrollArea& rows)
{
    const QString sheet = rows.styleSheet();
    if (sheet.isEmpty())
        return;
    rows.setStyleSheet(QString());
    QPalette white = rows.palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    rows.setPalette(white);
    rows.viewport()->setAutoFillBackground(true);
    rows.verticalScrollBar()->setStyleSheet(sheet);
    rows.horizontalScrollBar()->setStyleSheet(sheet);
}

} // namespace

// The pane tree hands hooks down on the poster's thread; the page's rows,
// cells and data source belong to the main thread.
#define QV_MUSIC_DETAIL_ON_MAIN_THREAD(hook, notification)                                     \
    if (!OBLMainThread::isMainThread()) {                                                        \
        m_hops.later([this, copy = notification] { hook(copy); });                              \
        return;                                                                                  \
    }

QVMusicDetailViewController::QVMusicDetailViewController()
    : m_pageState(std::make_shared<QVMusicDetailPageState>()),
      m_backgroundQueue(std::make_unique<OBLOperationQueue>(QStringLiteral("music detail")))
{
    m_backgroundQueue->setMaxConcurrentOperationCount(1);
    m_playingObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING),
        [this](const OBLNotification& notification) {
            const auto* playing = std::any_cast<PCMusicContentPtr>(&notification.object());
            playingMusicChanged(playing ? *playing : nullptr);
        },
        OBLNotificationCenter::Delivery::MainThread);
    // The player plays "the detail page's songs" from the page shown.
    QVMediaPlayerViewController::setMusicDetailSongsProvider(
        [page = QPointer<QVMusicDetailViewController>(this)]() -> PCMusicContentList {
            PCMusicContentList songs;
            OBLMainThread::sync([&] {
                if (page)
                    songs = page->pageSongs();
            });
            return songs;
        });
}

QVMusicDetailViewController::~QVMusicDetailViewController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_playingObserver);
    deallocCV();
    m_backgroundQueue->waitUntilAllOperationsAreFinished();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
}

std::unique_ptr<QWidget> QVMusicDetailViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVMusicDetailViewController"));
    view->setAutoFillBackground(true);
    QPalette white = view->palette();
    white.setColor(QPalette::Window, Qt::white);
    view->setPalette(white);
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_nameField = new QLabel(view.get());
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setFixedHeight(kDetailTitleHeight);
    m_nameField->setContentsMargins(10, 0, 10, 0);
    QPalette black = m_nameField->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_nameField->setPalette(black);
    layout->addWidget(m_nameField);

    m_mediaContentView = new QWidget(view.get());
    m_mediaContentView->setObjectName(QStringLiteral("mediaContentView"));
    m_mediaContentView->installEventFilter(this);
    layout->addWidget(m_mediaContentView, 1);

    m_noItemLabel = new QLabel(m_mediaContentView);
    m_noItemLabel->setObjectName(QStringLiteral("noItemLabel"));
    m_noItemLabel->setAlignment(Qt::AlignCenter);
    m_noItemLabel->setWordWrap(true);
    setDetailTitle(m_noItemLabel, OBLLocalization::localizedString(QStringLiteral("SEARCH_CONTENT_WARN")));
    m_noItemLabel->hide();

    m_selectAllAction = new QAction(view.get());
    m_selectAllAction->setObjectName(QStringLiteral("selectAll"));
    m_selectAllAction->setShortcut(QKeySequence::SelectAll);
    m_selectAllAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_selectAllAction, &QAction::triggered, this, [this] { selectAllSongs(); });
    view->addAction(m_selectAllAction);
    m_oldHoverRow = -1;
    m_pageState->setIsKeyboardSelectAll(false);
    return view;
}

bool QVMusicDetailViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_mediaContentView)
        layoutWaterfall();
    return OBLViewController::eventFilter(watched, event);
}

void QVMusicDetailViewController::layoutWaterfall()
{
    if (!m_mediaContentView)
        return;
    const QRect bounds = m_mediaContentView->rect();
    if (m_noItemLabel)
        m_noItemLabel->setGeometry(bounds);
    if (m_musicDetailCVDataSource)
        m_musicDetailCVDataSource->setWaterfallHeight(bounds.height());
    if (m_wfCollectionVC && m_wfCollectionVC->isViewLoaded() &&
        m_wfCollectionVC->view()->parentWidget() == m_mediaContentView)
        m_wfCollectionVC->view()->setGeometry(bounds);
}

QLabel* QVMusicDetailViewController::nameField() const
{
    return m_nameField;
}

QWidget* QVMusicDetailViewController::mediaContentView() const
{
    return m_mediaContentView;
}

QLabel* QVMusicDetailViewController::noItemLabel() const
{
    return m_noItemLabel;
}

QVDropCollectionController* QVMusicDetailViewController::wfCollectionVC()
{
    return m_wfCollectionVC.get();
}

QVMusicGroupContentPtr QVMusicDetailViewController::musicContent() const
{
    return m_musicDetailCVDataSource ? m_musicDetailCVDataSource->musicContent() : nullptr;
}

QString QVMusicDetailViewController::searchFilter() const
{
    return m_pageState->searchFilter();
}

bool QVMusicDetailViewController::isKeyboardSelectAll() const
{
    return m_pageState->isKeyboardSelectAll();
}

// --- Set-up -------------------------------------------------------------------------

void QVMusicDetailViewController::showContent(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                              const QString& name)
{
    if (!dataSource || name.isNull())
        return;
    view();
    m_name = name;
    setDetailTitle(m_nameField, name);
    deallocCV();
    m_dataSource = std::move(dataSource);
    m_cellVCDic.clear();
    m_rowCellVCDic.clear();
    m_lastSelectCellVC.reset();
    m_preShiftDownSelectCellVC.reset();
    m_musicDetailCVDataSource = std::dynamic_pointer_cast<QVMusicDetailCVDataSource>(m_dataSource);
    if (!m_musicDetailCVDataSource)
        return;
    m_musicDetailCVUIConfigure = std::make_shared<QVMusicDetailCVUIConfigure>(this, m_pageState);
    m_musicDetailCVUILogic = std::make_shared<QVMusicDetailCVUILogic>(this);
    m_wfCollectionVC = OBLViewController::make<DCWaterfallViewController>();
    m_wfCollectionVC->setDataSource(m_musicDetailCVDataSource);
    m_wfCollectionVC->setUiConfigure(m_musicDetailCVUIConfigure);
    m_wfCollectionVC->setUiLogic(m_musicDetailCVUILogic);
    m_wfCollectionVC->setCellConfigure4Waterfall(m_musicDetailCVDataSource);
    m_wfCollectionVC->setQueryObserver(this);
    m_musicDetailCVDataSource->setObserver(m_wfCollectionVC.get());
    m_musicDetailCVDataSource->setWaterfallHeight(m_mediaContentView->height());
    m_isFirstShow = true;
    m_noItemLabel->hide();
    // Loading the view starts the first query.
    QWidget* waterfall = m_wfCollectionVC->view();
    useWhiteWithoutStyleSheet(*m_wfCollectionVC->collectionView());
    // The rows arrive in doubling steps: a row shown keeps its track table.
    m_wfCollectionVC->waterfallView()->setKeepsShownItemsOnReload(true);
    waterfall->setParent(m_mediaContentView);
    waterfall->setGeometry(m_mediaContentView->rect());
    waterfall->show();
}

void QVMusicDetailViewController::deallocCV()
{
    if (m_musicDetailCVDataSource) {
        m_musicDetailCVDataSource->cancelQuery();
        // Waits for a report under way.
        m_musicDetailCVDataSource->setObserver(nullptr);
    }
    if (m_wfCollectionVC) {
        m_wfCollectionVC->setQueryObserver(nullptr);
        if (m_wfCollectionVC->isViewLoaded())
            m_wfCollectionVC->releaseViewFromParent();
    }
    m_wfCollectionVC.reset();
    m_musicDetailCVUIConfigure.reset();
    m_musicDetailCVUILogic.reset();
    m_musicDetailCVDataSource.reset();
    m_cellVCDic.clear();
    m_rowCellVCDic.clear();
    m_mouseLocalCellVC = nullptr;
}

void QVMusicDetailViewController::viewCtrlWillDisappear()
{
    if (m_musicDetailCVDataSource)
        m_musicDetailCVDataSource->cancelQuery();
}

// --- Query reports ------------------------------------------------------------------

void QVMusicDetailViewController::queryResultUpdated(QVCollectionViewDataSource* dataSource)
{
    queryReport(dataSource, false);
}

void QVMusicDetailViewController::queryEnded(QVCollectionViewDataSource* dataSource)
{
    queryReport(dataSource, true);
}

void QVMusicDetailViewController::queryCanceled(QVCollectionViewDataSource* dataSource)
{
    queryReport(dataSource, true);
}

void QVMusicDetailViewController::queryReport(QVCollectionViewDataSource* dataSource, bool ended)
{
    // On the rows' worker: the data source's observer is cleared before the
    // page lets go of it, so the data source named here is the page's own.
    auto* rows = dynamic_cast<QVMusicDetailCVDataSource*>(dataSource);
    if (!rows)
        return;
    const QVMusicGroupContentPtr group = rows->musicContent();
    const bool playlist = group && group->groupType() == QVMusicGroupContent::TypePlaylist;
    const QString title = playlist ? playlistSummary(group->uuid()) : QString();
    const bool empty = rows->albumContents().isEmpty();
    const bool finished = rows->status() == 2;
    m_hops.later(
        [this, rows, playlist, title, empty, finished, ended] {
            if (rows != m_musicDetailCVDataSource.get())
                return;
            if (playlist)
                setDetailTitle(m_nameField, title);
            else if (ended && finished && empty && !shouldUnDo())
                return; // the page is being left
            if (!m_wfCollectionVC)
                return;
            QWidget* waterfall = m_wfCollectionVC->view();
            if (!empty && waterfall->parentWidget() != m_mediaContentView) {
                m_noItemLabel->hide();
                waterfall->setParent(m_mediaContentView);
                waterfall->setGeometry(m_mediaContentView->rect());
                waterfall->show();
            }
            if (ended && empty) {
                m_noItemLabel->setGeometry(m_mediaContentView->rect());
                m_noItemLabel->show();
                m_noItemLabel->raise();
                m_wfCollectionVC->releaseViewFromParent();
            }
        });
    // The group's songs are read again to keep the selection to them: once,
    // when the rows are whole, and after the rows are handed to the main
    // thread. A partial report comes from the same read, which cannot change
    // the answer, and a large genre's songs read after each of its reports
    // held back the rows that follow.
    if (group && ended)
        updateMusicDetailSelectCenter(*group);
}

// --- Title and refreshes -------------------------------------------------------------

QString QVMusicDetailViewController::playlistSummary(const QString& playlistID)
{
    qint64 total = 0;
    qint64 count = 0;
    for (const PCMusicPlaylistIDs& member :
         PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(playlistID)) {
        if (const PCMediaFilePtr song = PCMapPool::mediaFromCollection(member.musicID(), 0)) {
            total += qint64(song->mediaDuration().value_or(0));
            ++count;
        }
    }
    const QString songs = QVMusicTexts::countText(count < 2 ? QStringLiteral("Song") : QStringLiteral("Songs"), count);
    const QString minutes =
        QStringLiteral("%1 %2").arg(total / 60000).arg(QVMusicTexts::text(total < 120000 ? "Minute" : "Minutes"));
    return QStringLiteral("%1, %2").arg(songs, minutes);
}

void QVMusicDetailViewController::refreshTitle()
{
    const QVMusicGroupContentPtr group = musicContent();
    if (!group || group->groupType() != QVMusicGroupContent::TypePlaylist)
        return;
    const QString title = playlistSummary(group->uuid());
    if (OBLMainThread::isMainThread()) {
        setDetailTitle(m_nameField, title);
        return;
    }
    m_hops.later([this, title] { setDetailTitle(m_nameField, title); });
}

bool QVMusicDetailViewController::shouldUnDo()
{
    const QVMusicGroupContentPtr group = musicContent();
    if (!group)
        return false;
    const bool exists = group->groupType() == QVMusicGroupContent::TypePlaylist
                            ? QVPageShell::shared()->checkPlaylistIsExist(group->uuid())
                            : QVPageShell::shared()->checkNonPlaylistIsExist(group->uuid(), group->groupType());
    if (!exists)
        handelPathError(group->groupType());
    return exists;
}

void QVMusicDetailViewController::handelPathError(int groupType)
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    const QString key = detailViewPathKey(groupType);
    QStringList keys1 = paths->level1Keys();
    QStringList values1 = paths->level1Values();
    const qsizetype index = key.isEmpty() ? -1 : keys1.indexOf(key);
    if (index < 0) {
        paths->resetViewPathForLevel0forKeys({QStringLiteral("2")}, {QStringLiteral("nil")},
                                             QVViewPathMgr::Completion{});
        return;
    }
    keys1.removeAt(index);
    if (index < values1.size())
        values1.removeAt(index);
    QStringList keys2;
    QStringList values2;
    if (const QString category = paths->categoryForMusic(); !category.isEmpty()) {
        keys2 = {QStringLiteral("64")};
        values2 = {category};
    }
    paths->handleErrorViewPathForLevel0forKeys(paths->level0Keys(), paths->level0Values(), keys1, values1, keys2,
                                               values2, QVViewPathMgr::Completion{});
}

std::shared_ptr<QVMusicUniversalDataSource> QVMusicDetailViewController::getUniversalDS() const
{
    return QVPageShell::shared()->universalDS();
}

void QVMusicDetailViewController::reloadWithHook(const OBLNotification&)
{
    if (!m_musicDetailCVDataSource)
        return;
    if (const auto shared = getUniversalDS())
        shared->clearAllContents();
    m_musicDetailCVDataSource->query();
}

void QVMusicDetailViewController::notifyMusicRefreshed(const OBLNotification& notification)
{
    QV_MUSIC_DETAIL_ON_MAIN_THREAD(notifyMusicRefreshed, notification);
    reloadWithHook(notification);
}

void QVMusicDetailViewController::notifyMediaRefreshed(const OBLNotification& notification)
{
    QV_MUSIC_DETAIL_ON_MAIN_THREAD(notifyMediaRefreshed, notification);
    if (m_musicDetailCVDataSource && shouldUnDo())
        reloadWithHook(notification);
}

void QVMusicDetailViewController::notifySyncFinished(const OBLNotification& notification)
{
    QV_MUSIC_DETAIL_ON_MAIN_THREAD(notifySyncFinished, notification);
    reloadWithHook(notification);
}

void QVMusicDetailViewController::playlistHook(const OBLNotification& notification, bool matchID)
{
    const QVMusicGroupContentPtr group = musicContent();
    if (!group)
        return;
    // An equal ID reloads, whichever text object carries it.
    const bool shown = group->groupType() == QVMusicGroupContent::TypePlaylist &&
                       (!matchID || detailNotifiedID(notification.object()) == group->uuid());
    if (shown) {
        reloadWithHook(notification);
        return;
    }
    if (const auto shared = getUniversalDS())
        shared->setIsDataDirtyForPlaylist(true);
}

void QVMusicDetailViewController::notifyMediaRemovedFromPlayist(const OBLNotification& notification)
{
    QV_MUSIC_DETAIL_ON_MAIN_THREAD(notifyMediaRemovedFromPlayist, notification);
    playlistHook(notification, false);
}

void QVMusicDetailViewController::notifyImportPlaylistFinished(const OBLNotification& notification)
{
    QV_MUSIC_DETAIL_ON_MAIN_THREAD(notifyImportPlaylistFinished, notification);
    playlistHook(notification, false);
}

void QVMusicDetailViewController::notifyMediaAddToPlayist(const OBLNotification& notification)
{
    QV_MUSIC_DETAIL_ON_MAIN_THREAD(notifyMediaAddToPlayist, notification);
    playlistHook(notification, true);
}

void QVMusicDetailViewController::notifyCreatedPlaylist(const OBLNotification& notification)
{
    QV_MUSIC_DETAIL_ON_MAIN_THREAD(notifyCreatedPlaylist, notification);
    playlistHook(notification, true);
}

bool QVMusicDetailViewController::search(const QString& text)
{
    if (text.isNull())
        return false;
    m_pageState->setSearchFilter(text);
    return m_musicDetailCVDataSource && m_musicDetailCVDataSource->search(text);
}

bool QVMusicDetailViewController::cancelSearch()
{
    m_pageState->setSearchFilter(QString());
    return m_musicDetailCVDataSource && m_musicDetailCVDataSource->cancelSearch();
}

// --- The cell registry ---------------------------------------------------------------

void QVMusicDetailViewController::addCellVCDic(QVMusicDetailCellViewController* cell, int rowIndex)
{
    if (!cell || !cell->albumContent())
        return;
    removeCellVC(cell);
    const QString uuid = cell->albumContent()->uuid();
    m_cellVCDic.insert(uuid, cell);
    m_rowCellVCDic.insert(uuid, rowIndex);
}

void QVMusicDetailViewController::removeCellVC(QVMusicDetailCellViewController* cell)
{
    for (auto it = m_cellVCDic.begin(); it != m_cellVCDic.end();) {
        if (it.value() == cell || !it.value()) {
            m_rowCellVCDic.remove(it.key());
            it = m_cellVCDic.erase(it);
        } else {
            ++it;
        }
    }
    if (m_mouseLocalCellVC == cell)
        m_mouseLocalCellVC = nullptr;
}

QVMusicDetailCellViewController* QVMusicDetailViewController::cellForGroup(const QString& uuid) const
{
    return m_cellVCDic.value(uuid).data();
}

int QVMusicDetailViewController::rowForGroup(const QString& uuid) const
{
    return m_rowCellVCDic.value(uuid, -1);
}

QVMusicDetailCellViewController* QVMusicDetailViewController::cellAtRow(int row) const
{
    for (auto it = m_rowCellVCDic.cbegin(); it != m_rowCellVCDic.cend(); ++it) {
        if (it.value() == row)
            return cellForGroup(it.key());
    }
    return nullptr;
}

QList<QVMusicDetailCellViewController*> QVMusicDetailViewController::cellsInRowOrder() const
{
    QList<std::pair<int, QVMusicDetailCellViewController*>> rows;
    for (auto it = m_cellVCDic.cbegin(); it != m_cellVCDic.cend(); ++it) {
        if (it.value())
            rows.append({rowForGroup(it.key()), it.value().data()});
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QVMusicDetailCellViewController*> cells;
    for (const auto& row : rows)
        cells.append(row.second);
    return cells;
}

PCMusicContentList QVMusicDetailViewController::pageSongs() const
{
    PCMusicContentList songs;
    for (QVMusicDetailCellViewController* cell : cellsInRowOrder())
        songs.append(cell->songsArr());
    return songs;
}

void QVMusicDetailViewController::deselectAllItems()
{
    for (QVMusicDetailCellViewController* cell : cellsInRowOrder()) {
        if (QVTableView* table = cell->tableView()) {
            table->clearSelection();
            table->viewport()->update();
        }
    }
}

void QVMusicDetailViewController::playingMusicWhenSelectChange()
{
    for (QVMusicDetailCellViewController* cell : cellsInRowOrder()) {
        if (QVTableView* table = cell->tableView())
            table->viewport()->update();
    }
}

void QVMusicDetailViewController::playingMusicChanged(const PCMusicContentPtr& playing)
{
    if (m_cellVCDic.isEmpty())
        return;
    const QStringList selectedIDs = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
    const QVMusicGroupContentPtr page = musicContent();
    const bool playlistPage = page && page->groupType() == QVMusicGroupContent::TypePlaylist;
    for (QVMusicDetailCellViewController* cell : cellsInRowOrder()) {
        const PCMusicContentList songs = cell->songsArr();
        for (int index = 0; index < songs.size(); ++index) {
            PCMusicContent& song = *songs[index];
            if (!playing || song.musicUUID() != playing->musicUUID()) {
                song.updateMusicPlayingImage(false, false);
                continue;
            }
            song.updateMusicPlayingImage(true, selectedIDs.contains(song.musicUUID()));
            if (playlistPage && cell->tableView())
                cell->tableView()->scrollTo(cell->tableView()->model()->index(index, 0));
            else
                scrollToRow(cell, index);
        }
        if (cell->tableView())
            cell->tableView()->viewport()->update();
    }
}

void QVMusicDetailViewController::scrollToRow(QVMusicDetailCellViewController* cell, int row)
{
    if (!cell || !cell->albumContent() || !m_wfCollectionVC)
        return;
    const int item = rowForGroup(cell->albumContent()->uuid());
    if (item < 0)
        return;
    const float top = positionFromRow(row);
    m_wfCollectionVC->collectionView()->scrollItemToVisiableByIndex(item, top, top + 30);
    if (cell->tableView())
        cell->tableView()->setFocus(Qt::OtherFocusReason);
}

float QVMusicDetailViewController::positionFromRow(int row)
{
    // 30-point rows from 10 points below the cell's top; the rows have no
    // spacing between them.
    return float(30 * row + QVMusicDetailCellViewController::tableTop);
}

// --- Context menu ------------------------------------------------------------------

QMenu* QVMusicDetailViewController::contextMenu(QAbstractItemView* table, int row, const QVMusicGroupContentPtr& group)
{
    if (!group)
        return nullptr;
    m_mouseLocalCellVC = cellForGroup(group->uuid());
    if (!m_mouseLocalCellVC)
        return nullptr;
    const PCMusicContentList songs = m_mouseLocalCellVC->songsArr();
    if (row < 0 || row >= songs.size())
        return nullptr;
    const PCMusicContentPtr clicked = songs.at(row);
    const QStringList selected = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
    if (!selected.contains(clicked->musicUUID())) {
        deselectAllItems();
        if (table && table->model())
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_oldHoverRow = row;

    // Every command acts on what the menu was built for, whatever the
    // waterfall does with the cell while the menu is open.
    const PCSongTrasaction::Selection selection = PCSongTrasaction::currentSelection();
    const auto transaction = PCSongTrasaction::sharedPCSongTrasaction();
    PCMusicContentList selectedSongs;
    for (const QVariant& item : selection.items)
        selectedSongs.append(PCMusicContent::initWithDic(item.toMap()));
    const QVMusicGroupContentPtr rowGroup = group;
    const auto addItem = [](QMenu* menu, const char* key, bool enabled) {
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(
            menu, OBLLocalization::localizedString(QString::fromLatin1(key)), QString(), false);
        item->setObjectName(QString::fromLatin1(key));
        item->setEnabled(enabled);
        return item;
    };
    auto* menu = new PCPopupMenu();
    QAction* play = addItem(menu, "RightMenu_Play", true);
    // The page's songs as they are now: a cell that scrolls away meanwhile
    // shows another row, but the menu still plays from its song.
    connect(play, &QAction::triggered, menu, [songID = clicked->musicUUID(), shown = pageSongs()] {
        if (const auto player =
                QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->mediaPlayerVC())
            player->playMediaWithOrder(songID, shown);
    });

    QAction* library = addItem(menu, "RightMenu_AddToPlayList", true);
    QMenu* librarySubmenu = transaction->playlistMenu(selection);
    if (rowGroup->groupType() == QVMusicGroupContent::TypePlaylist) {
        // A playlist's own songs are not added to it again.
        for (QAction* item : librarySubmenu->actions()) {
            if (item->property("playlistID").toString() == rowGroup->uuid())
                librarySubmenu->removeAction(item);
        }
    }
    librarySubmenu->setParent(menu, librarySubmenu->windowFlags());
    library->setMenu(librarySubmenu);

    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    if (const PCSyncDevicePtr phone = manager->queryPhoneDevice(manager->deviceUUID());
        phone && !phone->deviceStorage().isEmpty()) {
        QAction* copy = addItem(menu, "Copy_to_phone", true);
        QMenu* phoneSubmenu = transaction->phonePlaylistMenu(selection);
        phoneSubmenu->setParent(menu, phoneSubmenu->windowFlags());
        copy->setMenu(phoneSubmenu);
    }

    QAction* info = addItem(menu, "RightMenu_GetSongInformation", !QVAACMusic::checkAACMusic(selectedSongs));
    connect(info, &QAction::triggered, menu, [transaction, selection] { transaction->getInfo(selection); });
    QAction* show = addItem(menu, "Mac_Menu_ShowFile", selection.items.size() == 1);
    connect(show, &QAction::triggered, menu, [transaction, selection] { transaction->showFile(selection); });
    if (rowGroup->groupType() == QVMusicGroupContent::TypePlaylist) {
        QAction* remove = addItem(menu, "RightMenu_RemoveFromPlayList", true);
        connect(remove, &QAction::triggered, menu, [selection, playlistID = rowGroup->uuid()] {
            if (PCMediaOperation::sharedPCMediaOperation()->removeMusicFromPlaylist(selection.items, playlistID))
                QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
        });
    }
    QAction* remove = addItem(menu, "RightMenu_Delete", true);
    connect(remove, &QAction::triggered, menu, [transaction, selection] {
        if (transaction->removeFromDisk(selection))
            QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    });
    CustomMenu::layoutMenu(menu);
    return menu;
}
