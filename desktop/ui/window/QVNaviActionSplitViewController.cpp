#include "QVNaviActionSplitViewController.h"

#include "OBLPresenter.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCMediaOperation.h"
#include "PCSyncDevice.h"
#include "QVActionListViewController.h"
#include "QVCheckButn.h"
#include "QVEnabledBinding.h"
#include "QVFilesViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMediaSplitViewController.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicPhoneViewController.h"
#include "QVMusicPhoneViewUILogic.h"
#include "QVMusicViewController.h"
#include "QVPageFactory.h"
#include "QVPhotoDetailViewController.h"
#include "QVViewPathMgr.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPointer>

#include <mutex>

using namespace std::chrono_literals;

namespace {

// The removal runs a moment after the press, from the main loop, so the
// button's own click handling ends first.
constexpr auto kRemovalDelay = 10ms;

std::mutex& naviPaneMakerLock()
{
    static std::mutex lock;
    return lock;
}

QVNaviActionSplitViewController::NaviPaneMaker& naviPaneMakerSlot()
{
    static QVNaviActionSplitViewController::NaviPaneMaker maker;
    return maker;
}

// The pane the outline takes until its container exists.
class QVNaviPanePlaceholder : public OBLViewController
{
};

template<class T>
std::shared_ptr<T> centreAs()
{
    return std::dynamic_pointer_cast<T>(QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC());
}

} // namespace

QVNaviActionSplitViewController::QVNaviActionSplitViewController() : DCSplitViewController(Vertical) {}

QVNaviActionSplitViewController::~QVNaviActionSplitViewController()
{
    if (m_actionListVC) {
        if (m_actionListVC->isViewLoaded())
            m_actionListVC->releaseViewFromParent();
        m_actionListVC->setActionDelegate(nullptr);
    }
}

std::shared_ptr<QVNaviActionSplitViewController> QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController()
{
    return OBLSingleton<QVNaviActionSplitViewController>::instance();
}

std::shared_ptr<QVNaviActionSplitViewController> QVNaviActionSplitViewController::makeSingleton()
{
    return OBLViewController::make<QVNaviActionSplitViewController>();
}

void QVNaviActionSplitViewController::setNaviPaneMaker(NaviPaneMaker maker)
{
    const std::scoped_lock lock(naviPaneMakerLock());
    naviPaneMakerSlot() = std::move(maker);
}

std::shared_ptr<OBLViewController> QVNaviActionSplitViewController::makeNaviPane()
{
    NaviPaneMaker maker;
    {
        const std::scoped_lock lock(naviPaneMakerLock());
        maker = naviPaneMakerSlot();
    }
    std::shared_ptr<OBLViewController> pane = maker ? maker() : QVPageFactory::make(QString::fromLatin1(naviPaneClassName));
    return pane ? pane : OBLViewController::make<QVNaviPanePlaceholder>();
}

bool QVNaviActionSplitViewController::centreIsNaviPane() const
{
    const std::shared_ptr<OBLViewController> centre = centerVC();
    return centre && (centre->inherits(naviPaneClassName) || dynamic_cast<QVNaviPanePlaceholder*>(centre.get()));
}

void QVNaviActionSplitViewController::close()
{
    // The setters ignore null: the panes stay, as the split does.
    DCSplitViewController::close();
}

bool QVNaviActionSplitViewController::setViewPath()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isEmpty())
        return false;
    if (!centreIsNaviPane())
        setCenterVC(makeNaviPane());
    QList<int> list;
    switch (paths->level0KeyCode()) {
    case 8:
        list = configureListForFiles();
        break;
    case 4:
        list = configureListForGallery();
        break;
    case 2:
        list = configureListForMusic();
        break;
    default:
        break;
    }
    showList(list);
    return centerVC()->setViewPath();
}

void QVNaviActionSplitViewController::showList(const QList<int>& list)
{
    if (list.isEmpty()) {
        showHideRightOrBottomViewController(true, false);
        return;
    }
    initActionVC(list);
    updateActionListState();
    showHideRightOrBottomViewController(false, false);
}

void QVNaviActionSplitViewController::initActionVC(const QList<int>& codes)
{
    if (m_actionListVC)
        m_actionListVC->addButn(codes);
    else
        m_actionListVC = OBLViewController::make<QVActionListViewController>(codes);
    m_actionListVC->setActionDelegate(this);
    configureActionListVCHeight(codes.size());
}

void QVNaviActionSplitViewController::configureActionListVCHeight(qsizetype count)
{
    setRightOrBottomVCOffset(QVActionListViewController::paneHeightForCount(count));
    if (m_actionListVC && rightOrBottomVC() != m_actionListVC) {
        setRightOrBottomVC(m_actionListVC);
        // The list was made with a view of no size: lay it out for the pane.
        m_actionListVC->updateView();
    }
}

void QVNaviActionSplitViewController::setActionListVC(std::shared_ptr<QVActionListViewController> list)
{
    m_actionListVC = std::move(list);
}

void QVNaviActionSplitViewController::updateActionListState()
{
    switch (QVViewPathMgr::sharedQVViewPathMgr()->level0KeyCode()) {
    case 8:
        updateFilesListState();
        break;
    case 4:
        updateGalleryListState();
        break;
    case 2:
        updateMusicListState();
        break;
    default:
        break;
    }
}

void QVNaviActionSplitViewController::downAction(QVCheckButn* button)
{
    switch (QVViewPathMgr::sharedQVViewPathMgr()->level0KeyCode()) {
    case 8:
        downInFiles(button);
        break;
    case 4:
        downInGallery(button);
        break;
    case 2:
        downInMusic(button);
        break;
    default:
        break;
    }
}

void QVNaviActionSplitViewController::setButtonState(int code, bool enable)
{
    if (!m_actionListVC)
        return;
    if (QVCheckButn* button = m_actionListVC->buttonForCode(code)) {
        QVEnabledBinding::unbind(button);
        button->setEnabled_mainThread(enable);
    }
}

void QVNaviActionSplitViewController::unbindButton(QVCheckButn* button)
{
    QVEnabledBinding::unbind(button);
}

void QVNaviActionSplitViewController::bindButton(QVCheckButn* button, QObject* source, const QByteArray& keyPath)
{
    QVEnabledBinding::bind(button, source, keyPath);
}

// ---- phone status of a detail page's item

std::shared_ptr<OBLViewController> QVNaviActionSplitViewController::mediaCentre()
{
    return QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC();
}

bool QVNaviActionSplitViewController::mediaCentreIsCropping()
{
    const auto detail = centreAs<QVPhotoDetailViewController>();
    return detail && detail->isImageCropping();
}

void QVNaviActionSplitViewController::actionForDeviceIndicator(int status)
{
    if (!m_actionListVC)
        return;
    const auto addMissing = [this](int code) {
        QList<int> list = m_actionListVC->listArr();
        if (!list.contains(code)) {
            list.append(code);
            m_actionListVC->addButn(list);
        }
    };
    switch (status) {
    case 1:
        m_actionListVC->deleteButn({ActionSendToPhone});
        addMissing(ActionRemoveFromPhone);
        updateActionListState();
        break;
    case 0:
        m_actionListVC->deleteButn({ActionRemoveFromPhone});
        addMissing(ActionSendToPhone);
        updateActionListState();
        break;
    case -1:
    case -2:
        // The crop tool keeps the list it started with.
        if (!mediaCentreIsCropping()) {
            m_actionListVC->deleteButn({ActionSendToPhone});
            m_actionListVC->deleteButn({ActionRemoveFromPhone});
        }
        break;
    default:
        break;
    }
    configureActionListVCHeight(m_actionListVC->listArr().size());
    m_actionListVC->updateView();
}

void QVNaviActionSplitViewController::setActionList4Detail(int status, void (*fill)(QList<int>&))
{
    QList<int> list;
    fill(list);
    if (status == 1 && !list.contains(ActionRemoveFromPhone))
        list.append(ActionRemoveFromPhone);
    else if (status == 0 && !list.contains(ActionSendToPhone))
        list.append(ActionSendToPhone);
    showList(list);
}

void QVNaviActionSplitViewController::setActionList4Photo(int status)
{
    setActionList4Detail(status, &QVNaviActionSplitViewController::setButtonList4Photo);
}

void QVNaviActionSplitViewController::setActionList4Burst(int status)
{
    setActionList4Detail(status, &QVNaviActionSplitViewController::setButtonList4Burst);
}

void QVNaviActionSplitViewController::setActionList4QUOVA(int status)
{
    setActionList4Detail(status, &QVNaviActionSplitViewController::setButtonList4QUOVA);
}

// ---- Music

QList<int> QVNaviActionSplitViewController::configureListForMusic()
{
    QList<int> list;
    switch (QVViewPathMgr::sharedQVViewPathMgr()->level1KeyCode()) {
    case 0:
    case 1:
        showMusicLibrary(list);
        break;
    case 2:
    case 10:
        showMusicPhone(list);
        break;
    case 9:
    case 0x20001:
    case 0x40001:
    case 0x80001:
        showMusicDetail(list);
        break;
    default:
        break;
    }
    return list;
}

void QVNaviActionSplitViewController::showMusicLibrary(QList<int>& list)
{
    list.append(ActionDelete);
}

void QVNaviActionSplitViewController::showMusicDetail(QList<int>& list)
{
    list.append(ActionDelete);
}

void QVNaviActionSplitViewController::showMusicPhone(QList<int>& list)
{
    list.append(ActionDelete);
}

void QVNaviActionSplitViewController::updateMusicListState()
{
    if (!m_actionListVC)
        return;
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    for (QVCheckButn* button : m_actionListVC->butnArr()) {
        unbindButton(button);
        bindButton(button, selection.get(), "isMediaSelected");
    }
}

void QVNaviActionSplitViewController::downInMusic(QVCheckButn* button)
{
    const std::shared_ptr<OBLViewController> centre = mediaCentre();
    if (std::dynamic_pointer_cast<QVMusicViewController>(centre))
        doActionInMusicLibrary(button);
    else if (std::dynamic_pointer_cast<QVMusicDetailViewController>(centre))
        doActionInMusicDetail(button);
    else if (std::dynamic_pointer_cast<QVMusicPhoneViewController>(centre))
        doActionInMusicPhone(button);
}

#define QV_NAVI_ACTION_MUSIC_PRESS(press, removal) \
    void QVNaviActionSplitViewController::press(QVCheckButn* button) \
    { \
        if (!button || button->tag() != ActionDelete) \
            return; \
        QPointer<QVCheckButn> pressed(button); \
        OBLPresenter::shared()->performAfterDelay( \
            kRemovalDelay, [this, pressed] { removal(pressed.data()); }, this); \
    }

QV_NAVI_ACTION_MUSIC_PRESS(doActionInMusicLibrary, removeInMusicLibrary)
QV_NAVI_ACTION_MUSIC_PRESS(doActionInMusicDetail, removeInMusicDetail)
QV_NAVI_ACTION_MUSIC_PRESS(doActionInMusicPhone, removeInMusicPhone)

#undef QV_NAVI_ACTION_MUSIC_PRESS

void QVNaviActionSplitViewController::removeInMusicLibrary(QVCheckButn*)
{
    const auto page = centreAs<QVMusicViewController>();
    if (!page)
        return;
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const auto operations = PCMediaOperation::sharedPCMediaOperation();
    const QVariantList chosen = selection->getSelection();
    bool removed = false;
    switch (const int type = page->currentGroupType()) {
    case QVMusicViewController::GroupSongs:
        removed = operations->removeMusic(chosen);
        break;
    case QVMusicViewController::GroupPlaylists:
        removed = operations->removeMusicPlaylist(chosen);
        break;
    case QVMusicViewController::GroupArtists:
    case QVMusicViewController::GroupAlbums:
    case QVMusicViewController::GroupGenres:
        removed = operations->removeMusicGroup(chosen, type);
        break;
    default:
        return;
    }
    if (removed)
        selection->clearSelection();
}

void QVNaviActionSplitViewController::removeInMusicDetail(QVCheckButn*)
{
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (PCMediaOperation::sharedPCMediaOperation()->removeMusic(selection->getSelection()))
        selection->clearSelection();
}

void QVNaviActionSplitViewController::removeInMusicPhone(QVCheckButn* button)
{
    const auto page = centreAs<QVMusicPhoneViewController>();
    if (!page || !page->phoneViewUILogic())
        return;
    QList<int> rows;
    if (QAbstractItemView* table = page->tableView(); table && table->selectionModel()) {
        for (const QModelIndex& index : table->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
    }
    page->phoneViewUILogic()->removeMedia(button, rows);
}

// ---- Files

QList<int> QVNaviActionSplitViewController::configureListForFiles()
{
    QList<int> list;
    showActionForFiles(list);
    return list;
}

void QVNaviActionSplitViewController::showActionForFiles(QList<int>& list)
{
    // A mass-storage phone's files are the desktop's own to manage.
    if (const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice()) {
        if (const PCDevicePtr device = phone->device(); device && device->needUnplugNotify())
            return;
    }
    switch (QVViewPathMgr::sharedQVViewPathMgr()->level1KeyCode()) {
    case 0:
    case 8192:
    case 16384:
        list.append(ActionDelete);
        list.append(ActionAddFolder);
        break;
    default:
        break;
    }
}

void QVNaviActionSplitViewController::updateFilesListState()
{
    if (!m_actionListVC)
        return;
    const auto files = QVFilesViewController::sharedQVFilesViewController();
    for (QVCheckButn* button : m_actionListVC->butnArr()) {
        unbindButton(button);
        if (button->tag() == ActionAddFolder)
            bindButton(button, files.get(), "isAddNewFolderEnable");
        else if (button->tag() == ActionDelete)
            bindButton(button, files.get(), "isDeleteEnable");
    }
}

void QVNaviActionSplitViewController::downInFiles(QVCheckButn* button)
{
    const auto page = centreAs<QVFilesViewController>();
    if (!page || !button)
        return;
    if (button->tag() == ActionAddFolder)
        page->addNewFolderAction(button);
    else if (button->tag() == ActionDelete)
        page->deleteAction(button);
}

// ---- hand-downs

void QVNaviActionSplitViewController::notifyDeviceMounted(const OBLNotification& notification)
{
    if (const auto centre = centerVC())
        centre->notifyDeviceMounted(notification);
    if (const auto bottom = rightOrBottomVC())
        bottom->notifyDeviceMounted(notification);
    if (QVViewPathMgr::sharedQVViewPathMgr()->level0KeyCode() == 4)
        configureListForGallery_DeviceMount();
}

void QVNaviActionSplitViewController::notifyDeviceVanished(const OBLNotification& notification)
{
    if (QVViewPathMgr::sharedQVViewPathMgr()->level0KeyCode() == 4)
        configureListForGallery_DeviceVanished();
    if (const auto centre = centerVC())
        centre->notifyDeviceVanished(notification);
    if (const auto bottom = rightOrBottomVC())
        bottom->notifyDeviceVanished(notification);
}

// To the top pane (never set) and the centre.
#define QV_NAVI_ACTION_TO_CENTRE(name) \
    void QVNaviActionSplitViewController::name(const OBLNotification& notification) \
    { \
        if (const auto top = leftOrTopVC()) \
            top->name(notification); \
        if (const auto centre = centerVC()) \
            centre->name(notification); \
    }
QV_NAVI_ACTION_TO_CENTRE(notifyRenameEvent)
QV_NAVI_ACTION_TO_CENTRE(notifyUpdateAllMediasMapStatus)
QV_NAVI_ACTION_TO_CENTRE(notifyUpdatePartialMapStatus)
QV_NAVI_ACTION_TO_CENTRE(notifyUpdatePlaylistMapStatus)
QV_NAVI_ACTION_TO_CENTRE(notifyUpdateAllEventMapStatus)
#undef QV_NAVI_ACTION_TO_CENTRE

// To the centre and the bottom pane.
#define QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(name) \
    void QVNaviActionSplitViewController::name(const OBLNotification& notification) \
    { \
        if (const auto centre = centerVC()) \
            centre->name(notification); \
        if (const auto bottom = rightOrBottomVC()) \
            bottom->name(notification); \
    }
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyMakeAutoEventDone)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyAutoEventNameUpdated)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyMakeAutoEventCanceld)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyAutoEventStored)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyGetMCPEventDone)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyGetMCPEventCanceld)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyMakeEventDone)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyGalleryRefreshed)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyMusicRefreshed)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyMediaRefreshed)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyNaviMediaRefreshed)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifySyncFinished)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyMediaRemovedFromPlayist)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyMediaAddToPlayist)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyCreatedPlaylist)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyRemovedPlaylist)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyImportPlaylistFinished)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyGalleryAlbumCreated)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyGalleryAlbumRemoved)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyAddGalleryToAlbum)
QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM(notifyWatchedFolderUpdated)
#undef QV_NAVI_ACTION_TO_CENTRE_AND_BOTTOM
