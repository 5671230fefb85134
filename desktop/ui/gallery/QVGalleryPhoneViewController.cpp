#include "QVGalleryPhoneViewController.h"

#include "DeviceMediaPlayer.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCLogControl.h"
#include "PCTableHeaderView.h"
#include "QVClearView.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVGalleryPhoneViewDataSource.h"
#include "QVGalleryPhoneViewUILogic.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicPhoneViewUIConfigure.h"
#include "QVOBLTask.h"
#include "QVPageShell.h"
#include "QVPhoneViewGalleryContent.h"
#include "QVTableHeaderCell.h"
#include "QVTableView.h"
#include "QVTableViewController.h"
#include "QVViewPathMgr.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>

namespace {

constexpr int kGalleryPageHeaderHeight = 37;
constexpr qint64 kGalleryPageGalleryCode = 4;
constexpr qint64 kGalleryPagePhoneCode = 2;
constexpr qint64 kGalleryPageAlbumCode = 4;
constexpr int kGalleryPageThumbnailWidth = 40;
constexpr int kGalleryPageNameWidth = 300;
constexpr int kGalleryPageSizeWidth = 120;

QString galleryPageText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// Looked up once per run.
const QStringList& galleryPageHeaderTexts()
{
    static const QStringList texts{QString(), galleryPageText("GALLERY_TITLE_NAME"), galleryPageText("File_Size"),
                                   galleryPageText("Photo_Detail_Modify_time")};
    return texts;
}

} // namespace

QVGalleryPhoneViewController::QVGalleryPhoneViewController() : m_tableVC(std::make_unique<QVTableViewController>()) {}

QVGalleryPhoneViewController::~QVGalleryPhoneViewController()
{
    m_alive->store(false);
    for (const quint64 observer : m_observers)
        OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    if (m_phoneViewDataSource) {
        m_phoneViewDataSource->cancelQuery();
        // The shared data source may serve the next page already.
        if (m_phoneViewDataSource->observer() == m_tableVC.get())
            m_phoneViewDataSource->setObserver(nullptr);
    }
    QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->terminateLoadThumbnailOperations();
    if (m_tableView) {
        m_tableView->setTableDelegate(nullptr);
        m_tableView->setDragDropDelegate(nullptr);
    }
    m_tableVC->setQueryObserver(nullptr);
    m_tableVC.reset();
    m_phoneViewUILogic.reset();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
}

std::unique_ptr<QWidget> QVGalleryPhoneViewController::loadView()
{
    auto view = QVPhoneViewController::loadView();
    QPalette black = emptyViewField()->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    emptyViewField()->setPalette(black);
    emptyViewField()->setText(galleryPageText("NoData_Gallery_Files"));

    const auto center = OBLNotificationCenter::defaultCenter();
    const auto observe = [&](const char* name, std::function<void(const OBLNotification&)> handler,
                             OBLNotificationCenter::Delivery delivery = OBLNotificationCenter::Delivery::MainThread) {
        m_observers.append(center->addObserver(QString::fromLatin1(name), std::move(handler), delivery));
    };
    // Posted on the loader's lane: taken there and redrawn on the main thread.
    observe(QV_NOTIFICATION_PHONEVIEW_THUMBNAIL_LOADED, [this, alive = m_alive](const OBLNotification& n) {
        if (alive->load())
            thumbnailLoaded(n);
    }, OBLNotificationCenter::Delivery::PostingThread);
    observe(QV_NOTIFICATION_PHONEVIEW_GALLERY_DATA_UPDATED, [this](const OBLNotification&) { deviceDataUpdated(); });
    observe(PC_NOTIFICATION_FILES_VIEW_UPDATE, [this](const OBLNotification&) { deviceFilesDataUpdated(); });
    // The loader reloads on this; made first, so that it hears it.
    QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager();
    center->post(QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY));
    observe(QV_NOTIFICATION_PROGRESS_STARTED, [this](const OBLNotification& n) { progressBarStarted(n); });
    for (const char* name : {QV_NOTIFICATION_PROGRESS_FINISHED, PC_NOTIFICATION_BACKUP_FINISHED,
                             PC_NOTIFICATION_BACKUP_FAILED})
        observe(name, [this](const OBLNotification& n) { progressBarFinished(n); });

    auto* layout = new QGridLayout(contentView());
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new QVTableView(contentView());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    auto* header = new PCTableHeaderView(m_tableView);
    m_tableView->setHorizontalHeader(header);
    header->setFixedHeight(kGalleryPageHeaderHeight);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(true);
    m_tableView->verticalHeader()->hide();
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setShowGrid(false);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->verticalHeader()->setDefaultSectionSize(int(QVMusicPhoneViewUIConfigure::rowHeight));
    m_tableView->setCornerWidget(new QVClearView());
    layout->addWidget(m_tableView, 0, 0);
    for (int column = 0; column < galleryPageHeaderTexts().size(); ++column)
        header->setHeaderCell(column, std::make_unique<QVTableHeaderCell>(galleryPageHeaderTexts().at(column)));

    m_tableVC->setTableView(m_tableView);
    m_phoneViewDataSource = QVGalleryPhoneViewDataSource::sharedQVGalleryPhoneViewDataSource();
    m_phoneViewDataSource->clear();
    m_phoneViewUIConfigure = std::make_shared<QVMusicPhoneViewUIConfigure>();
    m_phoneViewUILogic = std::make_shared<QVGalleryPhoneViewUILogic>();
    m_tableVC->setColumnIdentifiers(QVGalleryPhoneViewDataSource::columnIdentifiers);
    m_tableVC->setDataSource(m_phoneViewDataSource);
    m_tableVC->setUiConfigure(m_phoneViewUIConfigure);
    m_tableVC->setUiLogic(m_phoneViewUILogic);
    m_tableVC->setQueryObserver(this);
    m_tableView->setTableDelegate(m_phoneViewUILogic.get());
    m_phoneViewUILogic->setDataSource(m_phoneViewDataSource);

    const auto sizeColumns = [header] {
        static constexpr int kWidths[] = {kGalleryPageThumbnailWidth, kGalleryPageNameWidth, kGalleryPageSizeWidth};
        for (int column = 0; column < int(std::size(kWidths)) && column < header->count(); ++column)
            header->resizeSection(column, kWidths[column]);
    };
    sizeColumns();
    QObject::connect(header, &QHeaderView::sectionCountChanged, header, sizeColumns);
    m_tableView->setVisible(!QVOBLTask::hasPhoneOp());
    return view;
}

bool QVGalleryPhoneViewController::setViewPath()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull() || paths->level0KeyCode() != kGalleryPageGalleryCode)
        return false;
    view();
    const qint64 code = paths->level1KeyCode();
    if ((code & kGalleryPagePhoneCode) && (code & kGalleryPageAlbumCode))
        m_phoneViewDataSource->loadDeviceGallerysWithAlbumID(paths->level1Values().value(1));
    else if (code & kGalleryPagePhoneCode)
        m_phoneViewDataSource->loadAllDeviceGallerys();
    if (m_tableVC->reloadCount() == 0) {
        m_tableVC->loadTableView();
        // The header's sort: by name, rising, as the rows come.
        m_tableView->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
        m_tableView->setSortingEnabled(true);
    } else {
        m_phoneViewDataSource->query();
    }
    selectFirstRow();
    progressSync();
    showEmptyViewAndAdd(false);
    m_isFirstShow = true;
    return true;
}

void QVGalleryPhoneViewController::selectFirstRow()
{
    if (QVOBLTask::hasPhoneOp() || !m_tableView)
        return;
    const auto select = [this] {
        if (!m_tableView || !m_tableView->model())
            return;
        m_tableView->clearSelection();
        if (m_tableView->model()->rowCount() > 0) {
            const QModelIndex first = m_tableView->model()->index(0, 0);
            m_tableView->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_tableView->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        }
        m_tableView->viewport()->update();
        m_tableView->setFocus(Qt::OtherFocusReason);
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

void QVGalleryPhoneViewController::showEmptyViewAndAdd(bool add)
{
    if (!m_phoneViewDataSource)
        return;
    if (m_phoneViewDataSource->numberOfRowsInTableView(m_tableView) > 0)
        showEmptyView(false, galleryPageText("NoData_Gallery_Files"));
    else if (!m_phoneViewDataSource->searchFilter().isEmpty())
        showEmptyView(true, galleryPageText("SEARCH_CONTENT_WARN"));
    else if (add)
        showEmptyView(true, galleryPageText("NoData_Gallery_Files"));
}

void QVGalleryPhoneViewController::refreshTableView()
{
    if (OBLMainThread::isMainThread() && m_tableView)
        m_tableView->viewport()->update();
}

void QVGalleryPhoneViewController::thumbnailLoaded(const OBLNotification& notification)
{
    if (!std::any_cast<QVPhoneViewGalleryContentPtr>(&notification.object()))
        return;
    if (OBLMainThread::isMainThread()) {
        refreshTableView();
        return;
    }
    OBLMainThread::async([this, alive = m_alive] {
        if (alive->load())
            refreshTableView();
    });
}

void QVGalleryPhoneViewController::afterDataChange()
{
    if (m_tableView)
        m_tableView->clearSelection();
    showEmptyViewAndAdd(true);
    if (m_isFirstShow)
        selectFirstRow();
}

void QVGalleryPhoneViewController::deviceDataUpdated()
{
    PCLogControl::outputLog("GalleryPhoneView deviceDataUpdated");
    if (!m_phoneViewDataSource)
        return;
    m_phoneViewDataSource->query();
    afterDataChange();
}

void QVGalleryPhoneViewController::deviceFilesDataUpdated()
{
    PCLogControl::outputLog("GalleryPhoneView deviceFilesDataUpdated");
    QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->reloadData();
}

bool QVGalleryPhoneViewController::search(const QString& text)
{
    PCLogControl::outputLog("GalleryPhoneView newSearchFilter");
    if (!m_phoneViewDataSource)
        return true;
    m_phoneViewDataSource->setSearchFilter(text);
    m_phoneViewDataSource->query(text);
    afterDataChange();
    return true;
}

bool QVGalleryPhoneViewController::cancelSearch()
{
    PCLogControl::outputLog("GalleryPhoneView cancelSearch");
    if (!m_phoneViewDataSource)
        return true;
    m_phoneViewDataSource->setSearchFilter(QString());
    m_phoneViewDataSource->query(QVariant());
    afterDataChange();
    return true;
}

void QVGalleryPhoneViewController::queryEnded(QVTableViewDataSoure*)
{
    // A query started by the table itself (its first load) also decides
    // the overlay; the page's own queries do so right after.
    if (OBLMainThread::isMainThread())
        showEmptyViewAndAdd(false);
}

void QVGalleryPhoneViewController::doAction(quint64 actionCode)
{
    if (actionCode != 0)
        return;
    // After the button's or menu's event has finished.
    OBLMainThread::async([this, alive = m_alive] {
        if (alive->load())
            removeInGalleryPhone();
    });
}

void QVGalleryPhoneViewController::removeInGalleryPhone()
{
    QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->terminateLoadThumbnailOperations();
    QList<int> rows;
    if (m_tableView && m_tableView->selectionModel()) {
        for (const QModelIndex& index : m_tableView->selectionModel()->selectedRows())
            rows.append(index.row());
    }
    m_phoneViewUILogic->removeMedia(nullptr, rows);
}

void QVGalleryPhoneViewController::setActionBarBusy(bool busy)
{
    // Only the live window's action bar, which exists while the page shows.
    if (!isViewLoaded() || !view()->isVisible())
        return;
    const auto bar = QVPageShell::shared();
    if (busy)
        bar->setButtonState(0, false);
    else
        bar->updateGalleryListState();
}

void QVGalleryPhoneViewController::progressBarStarted(const OBLNotification& notification)
{
    QVPhoneViewController::progressBarStarted(notification);
    if (m_tableView)
        m_tableView->hide();
    setActionBarBusy(true);
}

void QVGalleryPhoneViewController::progressBarFinished(const OBLNotification& notification)
{
    QVPhoneViewController::progressBarFinished(notification);
    if (m_tableView)
        m_tableView->show();
    setActionBarBusy(false);
    if (m_isFirstShow)
        selectFirstRow();
}

void QVGalleryPhoneViewController::notifyDeviceVanished(const OBLNotification& notification)
{
    PCLogControl::outputLog("GalleryPhoneView deviceVanished");
    DeviceMediaPlayer::sharedDeviceMediaPlayer()->notifyDeviceVanished(notification);
}
