#include "QVMusicPhoneViewController.h"

#include "DeviceMediaPlayer.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceAudio.h"
#include "PCLogControl.h"
#include "PCMusicContent.h"
#include "PCTableHeaderView.h"
#include "QVClearView.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVMusicPhoneViewDataSource.h"
#include "QVMusicPhoneViewUIConfigure.h"
#include "QVMusicPhoneViewUILogic.h"
#include "QVOBLTask.h"
#include "QVPageShell.h"
#include "QVTableHeaderCell.h"
#include "QVTableView.h"
#include "QVTableViewController.h"
#include "QVViewPathMgr.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>

namespace {

const char* const kPhoneHeaderKeys[] = {"", "Music_GridView_TrackName", "Music_GridView_AlbumName",
                                   "Music_GridView_AritistName", "Music_GridView_Time"};
constexpr int kPhoneHeaderHeight = 37;
constexpr qint64 kPhoneCode = 2;
constexpr qint64 kPlaylistCode = 8;
constexpr qint64 kMusicCode = 2;

QString phonePageText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

QVMusicPhoneViewController::QVMusicPhoneViewController()
    : m_tableVC(std::make_unique<QVTableViewController>()),
      m_phoneViewUILogic(std::make_shared<QVMusicPhoneViewUILogic>())
{
    m_observers.append(OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING),
        [this](const OBLNotification& notification) { playingMusicChanged(notification); },
        OBLNotificationCenter::Delivery::MainThread));
}

QVMusicPhoneViewController::~QVMusicPhoneViewController()
{
    m_alive->store(false);
    for (const quint64 observer : m_observers)
        OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    if (m_phoneViewDataSource) {
        m_phoneViewDataSource->cancelQuery();
        m_phoneViewDataSource->setObserver(nullptr);
    }
    if (m_ownTable) {
        m_ownTable->setTableDelegate(nullptr);
        m_ownTable->setDragDropDelegate(nullptr);
    }
    m_tableVC->setQueryObserver(nullptr);
    m_tableVC.reset();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
}

void QVMusicPhoneViewController::setPhoneViewUILogic(std::shared_ptr<QVMusicPhoneViewUILogic> logic)
{
    m_phoneViewUILogic = std::move(logic);
    if (m_phoneViewUILogic && m_phoneViewDataSource)
        m_phoneViewUILogic->setDataSource(m_phoneViewDataSource);
}

std::unique_ptr<QWidget> QVMusicPhoneViewController::loadView()
{
    auto view = QVPhoneViewController::loadView();
    emptyViewField()->setText(phonePageText("NoData_Music_Files"));
    auto* layout = new QGridLayout(contentView());
    layout->setContentsMargins(0, 0, 0, 0);
    m_ownTable = new QVTableView(contentView());
    m_ownTable->setObjectName(QStringLiteral("tableView"));
    // A table set before the view was made stays the one the actions read.
    if (!m_tableView)
        m_tableView = m_ownTable.data();
    auto* header = new PCTableHeaderView(m_ownTable);
    m_ownTable->setHorizontalHeader(header);
    header->setFixedHeight(kPhoneHeaderHeight);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(true);
    m_ownTable->verticalHeader()->hide();
    m_ownTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ownTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ownTable->setShowGrid(false);
    m_ownTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_ownTable->verticalHeader()->setDefaultSectionSize(int(QVMusicPhoneViewUIConfigure::rowHeight));
    m_ownTable->setCornerWidget(new QVClearView());
    layout->addWidget(m_ownTable, 0, 0);
    for (int column = 0; column < int(std::size(kPhoneHeaderKeys)); ++column) {
        const QString key = QString::fromLatin1(kPhoneHeaderKeys[column]);
        header->setHeaderCell(column, std::make_unique<QVTableHeaderCell>(
                                          key.isEmpty() ? QString() : OBLLocalization::localizedString(key)));
    }

    const auto center = OBLNotificationCenter::defaultCenter();
    const auto observe = [&](const char* name, std::function<void(const OBLNotification&)> handler) {
        m_observers.append(center->addObserver(QString::fromLatin1(name), std::move(handler),
                                               OBLNotificationCenter::Delivery::MainThread));
    };
    observe(QV_NOTIFICATION_PHONEVIEW_MUSIC_DATA_UPDATED, [this](const OBLNotification&) { deviceDataUpdated(); });
    observe(PC_NOTIFICATION_FILES_VIEW_UPDATE, [this](const OBLNotification&) { deviceFilesDataUpdated(); });
    observe(QV_NOTIFICATION_PROGRESS_STARTED, [this](const OBLNotification& n) { progressBarStarted(n); });
    for (const char* name : {QV_NOTIFICATION_PROGRESS_FINISHED, PC_NOTIFICATION_BACKUP_FINISHED,
                             PC_NOTIFICATION_BACKUP_FAILED})
        observe(name, [this](const OBLNotification& n) { progressBarFinished(n); });

    m_phoneViewDataSource = std::make_shared<QVMusicPhoneViewDataSource>();
    m_phoneViewUIConfigure = std::make_shared<QVMusicPhoneViewUIConfigure>();
    if (!m_phoneViewUILogic)
        m_phoneViewUILogic = std::make_shared<QVMusicPhoneViewUILogic>();
    m_phoneViewUILogic->setDataSource(m_phoneViewDataSource);
    m_tableVC->setTableView(m_ownTable);
    m_tableVC->setColumnIdentifiers(QVMusicPhoneViewDataSource::columnIdentifiers);
    m_tableVC->setDataSource(m_phoneViewDataSource);
    m_tableVC->setUiConfigure(m_phoneViewUIConfigure);
    m_tableVC->setUiLogic(m_phoneViewUILogic);
    m_tableVC->setQueryObserver(this);
    // The playing marker's narrow column, then room for a song's name on
    // one line; the time takes the rest. The columns come with the model.
    const auto sizeColumns = [header] {
        static constexpr int kPhoneColumnWidths[] = {30, 260, 180, 180};
        for (int column = 0; column < int(std::size(kPhoneColumnWidths)) && column < header->count(); ++column)
            header->resizeSection(column, kPhoneColumnWidths[column]);
    };
    sizeColumns();
    QObject::connect(header, &QHeaderView::sectionCountChanged, header, sizeColumns);
    m_ownTable->setTableDelegate(m_phoneViewUILogic.get());
    m_ownTable->setVisible(!QVOBLTask::hasPhoneOp());

    // The data manager reloads on this; made first, so that it hears it.
    QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager();
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_RELOADMUSIC));
    return view;
}

std::pair<QString, QString> QVMusicPhoneViewController::playlistOfViewPathValue(const QString& value)
{
    const qsizetype bar = value.indexOf(u'|');
    if (bar < 0)
        return {value, QString()};
    return {value.left(bar), value.mid(bar + 1)};
}

bool QVMusicPhoneViewController::setViewPath()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull() || paths->level0KeyCode() != kMusicCode)
        return false;
    view();
    const qint64 code = paths->level1KeyCode();
    if ((code & kPlaylistCode) && (code & kPhoneCode)) {
        const auto [id, name] = playlistOfViewPathValue(paths->level1Values().value(1));
        m_isSort = false;
        m_phoneViewDataSource->loadSongsWithDevicePlaylistID(id, name);
    } else {
        m_isSort = true;
        m_phoneViewDataSource->loadAllSongs();
    }
    if (m_tableVC->reloadCount() == 0)
        m_tableVC->loadTableView();
    else
        m_phoneViewDataSource->query();
    selectFirstRow();
    progressSync();
    showEmptyView();
    m_isFirstShow = true;
    return true;
}

void QVMusicPhoneViewController::selectFirstRow()
{
    if (QVOBLTask::hasPhoneOp() || !m_ownTable || !m_ownTable->model())
        return;
    const auto select = [this] {
        if (!m_ownTable || !m_ownTable->model())
            return;
        m_ownTable->clearSelection();
        if (m_phoneViewDataSource->numberOfRowsInTableView(m_ownTable) == 0 || m_ownTable->model()->rowCount() == 0)
            return;
        const QModelIndex first = m_ownTable->model()->index(0, 0);
        m_ownTable->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_ownTable->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        QVMusicPhoneViewUILogic::updateMediaSelectionCenter({0}, m_phoneViewDataSource->songs());
        m_ownTable->setFocus(Qt::OtherFocusReason);
        m_isFirstShow = false;
    };
    if (OBLMainThread::isMainThread())
        select();
    else
        OBLMainThread::async([select, alive = m_alive] {
            if (alive->load())
                select();
        });
}

void QVMusicPhoneViewController::showEmptyView()
{
    if (!m_phoneViewDataSource)
        return;
    if (!m_phoneViewDataSource->songs().isEmpty()) {
        QVPhoneViewController::showEmptyView(false, phonePageText("NoData_Music_Files"));
        return;
    }
    // Still reading the phone's songs: the page says so, not that there are none.
    if (!QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->dataAvailable()
        && phoneWithStorageIsAvailable()) {
        QVPhoneViewController::showEmptyView(true, phonePageText("Loading_Data"));
        return;
    }
    QVPhoneViewController::showEmptyView(
        true, phonePageText(m_phoneViewDataSource->searchFilter().isEmpty() ? "NoData_Music_Files" : "SEARCH_CONTENT_WARN"));
}

void QVMusicPhoneViewController::useSort()
{
    // A little later, once the table has taken the new rows.
    OBLMainThread::async([this, alive = m_alive] {
        if (alive->load())
            useSortNow();
    });
}

void QVMusicPhoneViewController::useSortNow()
{
    if (!m_ownTable || !m_ownTable->model())
        return;
    QHeaderView* header = m_ownTable->horizontalHeader();
    if (m_isSort) {
        header->setSortIndicator(1, Qt::AscendingOrder);
    } else if (header->sortIndicatorSection() < 0 || !m_ownTable->isSortingEnabled()) {
        return;
    }
    m_ownTable->setSortingEnabled(true);
    m_phoneViewDataSource->tableViewSortDescriptorsDidChange(m_ownTable);
}

void QVMusicPhoneViewController::afterDataChange()
{
    if (m_ownTable)
        m_ownTable->clearSelection();
    showEmptyView();
    if (m_isFirstShow)
        selectFirstRow();
}

bool QVMusicPhoneViewController::search(const QString& filter)
{
    PCLogControl::outputLog("MusicPhoneView newSearchFilter");
    if (!m_phoneViewDataSource)
        return true;
    m_phoneViewDataSource->query(filter);
    afterDataChange();
    return true;
}

bool QVMusicPhoneViewController::cancelSearch()
{
    PCLogControl::outputLog("MusicPhoneView cancelSearch");
    if (!m_phoneViewDataSource)
        return true;
    m_phoneViewDataSource->query(QVariant());
    afterDataChange();
    return true;
}

void QVMusicPhoneViewController::deviceDataUpdated()
{
    PCLogControl::outputLog("MusicPhoneView deviceDataUpdated");
    if (!m_phoneViewDataSource)
        return;
    m_phoneViewDataSource->query();
    afterDataChange();
}

void QVMusicPhoneViewController::deviceFilesDataUpdated()
{
    PCLogControl::outputLog("MusicPhoneView deviceFilesDataUpdated");
    QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->reloadData();
}

void QVMusicPhoneViewController::queryStarted(QVTableViewDataSoure*) {}

#define QV_PHONE_MUSIC_REPORT(name)                                                  \
    void QVMusicPhoneViewController::name(QVTableViewDataSoure* dataSource)          \
    {                                                                                \
        if (!dataSource)                                                             \
            return;                                                                  \
        OBLMainThread::async([this, alive = m_alive] {                               \
            if (!alive->load())                                                      \
                return;                                                              \
            showEmptyView();                                                         \
            if (m_isFirstShow)                                                       \
                selectFirstRow();                                                    \
            useSort();                                                               \
        });                                                                          \
    }
QV_PHONE_MUSIC_REPORT(queryResultUpdated)
QV_PHONE_MUSIC_REPORT(queryEnded)
QV_PHONE_MUSIC_REPORT(queryCanceled)
#undef QV_PHONE_MUSIC_REPORT

void QVMusicPhoneViewController::playingMusicChanged(const OBLNotification& notification)
{
    if (!m_phoneViewDataSource)
        return;
    const auto songs = m_phoneViewDataSource->songs();
    for (const auto& song : songs)
        song->updateMusicPlayingImage(false, false);
    if (m_ownTable)
        m_ownTable->viewport()->update();
    const PCMusicContentPtr* playing = std::any_cast<PCMusicContentPtr>(&notification.object());
    if (!playing || !*playing)
        return;
    const QString id = (*playing)->musicUUID();
    for (qsizetype row = 0; row < songs.size(); ++row) {
        if (songs[row]->devicePath() != id)
            continue;
        const bool selected = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys().contains(id);
        songs[row]->updateMusicPlayingImage(true, selected);
        if (m_ownTable && m_ownTable->model())
            m_ownTable->scrollTo(m_ownTable->model()->index(int(row), 0), QAbstractItemView::EnsureVisible);
        return;
    }
}

void QVMusicPhoneViewController::setActionBarBusy(bool busy)
{
    // Only the live window's action bar, which exists while the page shows.
    if (!isViewLoaded() || !view()->isVisible())
        return;
    const auto bar = QVPageShell::shared();
    if (busy)
        bar->setButtonState(0, false);
    else
        bar->updateMusicListState();
}

void QVMusicPhoneViewController::progressBarStarted(const OBLNotification& notification)
{
    QVPhoneViewController::progressBarStarted(notification);
    setActionBarBusy(true);
    if (m_ownTable)
        m_ownTable->hide();
}

void QVMusicPhoneViewController::progressBarFinished(const OBLNotification& notification)
{
    QVPhoneViewController::progressBarFinished(notification);
    setActionBarBusy(false);
    if (m_isFirstShow)
        selectFirstRow();
    if (m_ownTable)
        m_ownTable->show();
}

void QVMusicPhoneViewController::notifyDeviceVanished(const OBLNotification& notification)
{
    PCLogControl::outputLog("MusicPhoneView deviceVanished");
    // A phone song being fetched for playing stops with its phone.
    DeviceMediaPlayer::sharedDeviceMediaPlayer()->notifyDeviceVanished(notification);
}
