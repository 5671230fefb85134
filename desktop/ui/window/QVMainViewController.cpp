// The root view controller's pane tree: the panes built on the first view
// path, the overlay laid over the window while a dialog is up, and the
// application's notifications handed down the tree.
#include "QVMainViewController.h"

#include "OBLOperationQueue.h"

#include "DCCommonUtility.h"
#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLEventMaker.h"
#include "OBLEventNotifications.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLViewFrame.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "QVCenterSplitViewController.h"
#include "QVMainTabBarViewController.h"
#include "QVOBLTask.h"
#include "QVPopupToolTipViewController.h"
#include "QVViewPathMgr.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

#include <chrono>

namespace {

std::atomic<bool> s_monitorsDevicesOnLoad{true};

// How long a finished sync's notification waits between looks at the queue.
constexpr std::chrono::milliseconds kSyncPollInterval(300);

// A dark tint over the window: the platform has no live blur of what lies
// behind a widget, and the tint says the same thing (the window waits for
// the dialog).
constexpr QColor kOverlayTint(0, 0, 0, 90);

using HandDown = void (OBLViewController::*)(const OBLNotification&);

struct Observed
{
    const char* name;
    HandDown handler;
};

// The notifications the panes hear about. The end of a sync and the waiting
// window's close are observed apart.
const Observed kHandedDown[] = {
    {PC_NOTIFICATION_REMOVEMUSICFROMPLAYLIST, &OBLViewController::notifyMediaRemovedFromPlayist},
    {PC_NOTIFICATIONADDMUSICTOPLAYLIST, &OBLViewController::notifyMediaAddToPlayist},
    {PC_NOTIFICATION_CREATEPLAYLIST, &OBLViewController::notifyCreatedPlaylist},
    {PC_NOTIFICATION_REMOVEPLAYLIST, &OBLViewController::notifyRemovedPlaylist},
    {PC_NOTIFICATION_IMPORT_PLAYLIST, &OBLViewController::notifyImportPlaylistFinished},
    {PC_NOTIFICATION_CREATEALBUM, &OBLViewController::notifyGalleryAlbumCreated},
    {PC_NOTIFICATION_REMOVEALBUM, &OBLViewController::notifyGalleryAlbumRemoved},
    {PC_NOTIFICATIONADDGALLERYTOALBUM, &OBLViewController::notifyAddGalleryToAlbum},
    {PC_NOTIFICATION_GALLERYREFRESHED, &OBLViewController::notifyGalleryRefreshed},
    {PC_NOTIFICATION_MUSICREFRESHED, &OBLViewController::notifyMusicRefreshed},
    {PC_NOTIFICATION_MEDIAREFRESHED, &OBLViewController::notifyMediaRefreshed},
    {QV_NOTIFICATION_NAVI_MEDIAREFRESHED, &OBLViewController::notifyNaviMediaRefreshed},
    {PC_NOTIFICATION_DEVICE_MOUNTED, &OBLViewController::notifyDeviceMounted},
    {PC_NOTIFICATION_DEVICE_VANISHED, &OBLViewController::notifyDeviceVanished},
    {OBL_NOTIFY_AUTOEVENT_STROED, &OBLViewController::notifyAutoEventStored},
    {OBL_NOTIFY_MAKEAUTOEVENT_DONE, &OBLViewController::notifyMakeAutoEventDone},
    {OBL_NOTIFY_AUTOEVENT_NAMEUPDATE, &OBLViewController::notifyAutoEventNameUpdated},
    {OBL_NOTIFY_MAKEAUTOEVENT_CANCELED, &OBLViewController::notifyMakeAutoEventCanceld},
    {OBL_NOTIFY_GETMCPEVENT_DONE, &OBLViewController::notifyGetMCPEventDone},
    {OBL_NOTIFY_GETMCPEVENT_CANCELED, &OBLViewController::notifyGetMCPEventCanceld},
    {OBL_NOTIFY_MAKEEVENT_DONE, &OBLViewController::notifyMakeEventDone},
    {PC_NOTIFICATION_RENAME_EVENT, &OBLViewController::notifyRenameEvent},
    {PC_NOTIFICATIONSYNCSTARTED, &OBLViewController::notifySyncStarted},
    {QV_NOTIFICATION_WATCHFOLDER_UPDATED, &OBLViewController::notifyWatchedFolderUpdated},
    {PC_NOTIFICATION_ALLMAPDIRTY, &OBLViewController::notifyUpdateAllMediasMapStatus},
    {PC_NOTIFICATION_PARTIALMAPDIRTY, &OBLViewController::notifyUpdatePartialMapStatus},
    {PC_NOTIFICATION_PLAYLISTMAPDIRTY, &OBLViewController::notifyUpdatePlaylistMapStatus},
    {PC_NOTIFICATION_EVENT_MAPDIRTY, &OBLViewController::notifyUpdateAllEventMapStatus},
};

constexpr char kCloseWaitingWindow[] = "closeWaitingWindow";

// Keeps the shown overlay over the whole root view as the window resizes.
class OverlayFollower : public QObject
{
public:
    explicit OverlayFollower(QWidget* overlay) : QObject(overlay), m_overlay(overlay) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_overlay->parentWidget())
            m_overlay->setGeometry(m_overlay->parentWidget()->rect());
        return false;
    }

private:
    QWidget* m_overlay;
};

} // namespace

QVMainViewController::QVMainViewController()
    : DCSplitViewController(Vertical),
      m_storageWorker(std::make_unique<OBLOperationQueue>(QStringLiteral("Storage check")))
{
    m_storageWorker->setMaxConcurrentOperationCount(1);
    // Offsets start at 0; the window sets the top one. The view (and with
    // it the overlay) is made on first use, on the main thread.
    observeNotifications();
}

QVMainViewController::~QVMainViewController()
{
    {
        const std::scoped_lock lock(m_syncWaitMutex);
        m_closing = true;
    }
    m_syncWaitCv.notify_all();
    // A check still asking the phone hands its answer through the hops.
    m_storageWorker->cancelAllOperations();
    m_storageWorker.reset();
    stopObserving();
    if (m_deviceMonitorThread.joinable())
        m_deviceMonitorThread.join();
    std::vector<std::thread> threads;
    {
        const std::scoped_lock lock(m_threadsMutex);
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads)
        thread.join();
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    if (devices->deviceDelegate() == this)
        devices->setDeviceDelegate(nullptr);
}

std::shared_ptr<QVMainViewController> QVMainViewController::sharedQVMainViewController()
{
    return OBLSingleton<QVMainViewController>::instance();
}

void QVMainViewController::setMonitorsDevicesOnLoad(bool value)
{
    s_monitorsDevicesOnLoad.store(value);
}

bool QVMainViewController::monitorsDevicesOnLoad()
{
    return s_monitorsDevicesOnLoad.load();
}

std::unique_ptr<QWidget> QVMainViewController::loadView()
{
    std::unique_ptr<QWidget> root = DCSplitViewController::loadView();
    // One overlay for the controller's life, kept out of the view until a
    // dialog asks for it.
    auto* overlay = new QWidget(root.get()); // owned by the root view
    overlay->setObjectName(QStringLiteral("QVMainBlurredView"));
    overlay->setAutoFillBackground(true);
    QPalette tint = overlay->palette();
    tint.setColor(QPalette::Window, kOverlayTint);
    overlay->setPalette(tint);
    overlay->setAttribute(Qt::WA_NoMousePropagation);
    overlay->hide();
    root->installEventFilter(new OverlayFollower(overlay)); // owned by the overlay
    m_blurredView = overlay;
    return root;
}

void QVMainViewController::startThread(std::function<void()> work)
{
    const std::scoped_lock lock(m_threadsMutex);
    m_threads.emplace_back(std::move(work));
}

bool QVMainViewController::setViewPath()
{
    if (QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath().isNull())
        return false;
    // Centre first: a side pane put in later is placed against it.
    if (!centerVC()) {
        const auto centre = QVCenterSplitViewController::sharedQVCenterSplitViewController();
        centre->setLeftOrTopVCOffset(274);
        setCenterVC(centre);
    }
    if (!leftOrTopVC())
        setLeftOrTopVC(OBLViewController::make<QVMainTabBarViewController>());
    showHideLeftOrTopViewController(false, false);

    const auto tips = QVPopupToolTipViewController::sharedQVPopupToolTipViewController();
    tips->view()->setGeometry(centerVC()->view()->geometry());
    tips->setViewPath();

    if (!leftOrTopVC()->setViewPath())
        return false;
    return centerVC()->setViewPath();
}

void QVMainViewController::setBlurredViewHidden(bool hidden)
{
    QWidget* root = view();
    if (!m_blurredView)
        return;
    if (hidden) {
        PCLogControl::outputLog("QVMainViewController hide the blurred view");
        m_blurredView->hide();
        return;
    }
    PCLogControl::outputLog("QVMainViewController show the blurred view");
    m_blurredView->setGeometry(root->rect());
    m_blurredView->show();
    m_blurredView->raise();
}

QWidget* QVMainViewController::blurredView() const
{
    return m_blurredView;
}

QString QVMainViewController::createUUID()
{
    return DCCommonUtility::createUUID();
}

bool QVMainViewController::isSync()
{
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (task && task->opType() == QVOBLTask::TaskTypeSyncing)
            return true;
    }
    return false;
}

void QVMainViewController::close()
{
    {
        // A sync's end waiting for the queue stops waiting.
        const std::scoped_lock lock(m_syncWaitMutex);
        m_closing = true;
    }
    m_syncWaitCv.notify_all();
    stopObserving();
    if (m_blurredView)
        m_blurredView->hide();
    DCSplitViewController::close();
}

bool QVMainViewController::isNilArgument(const OBLNotification& notification)
{
    return notification.name().isEmpty() && !notification.object().has_value();
}

void QVMainViewController::observeNotifications()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    // The panes are widgets: notifications posted on other threads reach
    // them on the main thread.
    for (const Observed& observed : kHandedDown) {
        const HandDown handler = observed.handler;
        m_observers.push_back(center->addObserver(
            QString::fromLatin1(observed.name),
            [this, handler](const OBLNotification& notification) { (this->*handler)(notification); },
            OBLNotificationCenter::Delivery::MainThread));
    }
    // Heard on the posting thread; the wait for the sync to leave the queue
    // runs on a thread of the controller's.
    m_observers.push_back(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATIONSYNCFINISHED),
        [this](const OBLNotification& notification) { notifySyncFinished(notification); }));
    m_observers.push_back(center->addObserver(
        QString::fromLatin1(kCloseWaitingWindow), [this](const OBLNotification&) { doCloseWaitingWindow(); },
        OBLNotificationCenter::Delivery::MainThread));
}

void QVMainViewController::stopObserving()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 id : std::exchange(m_observers, {}))
        center->removeObserver(id);
}

template<class Handler>
void QVMainViewController::handDown(Handler handler, const OBLNotification& notification)
{
    if (const auto top = leftOrTopVC())
        (top.get()->*handler)(notification);
    if (const auto centre = centerVC())
        (centre.get()->*handler)(notification);
}

#define QV_MAIN_HANDED_DOWN(X) \
    X(notifyMediaRemovedFromPlayist) \
    X(notifyMediaAddToPlayist) \
    X(notifyCreatedPlaylist) \
    X(notifyRemovedPlaylist) \
    X(notifyImportPlaylistFinished) \
    X(notifyGalleryAlbumCreated) \
    X(notifyGalleryAlbumRemoved) \
    X(notifyAddGalleryToAlbum) \
    X(notifyGalleryRefreshed) \
    X(notifyMusicRefreshed) \
    X(notifyMediaRefreshed) \
    X(notifyNaviMediaRefreshed) \
    X(notifyAutoEventStored) \
    X(notifyMakeAutoEventDone) \
    X(notifyAutoEventNameUpdated) \
    X(notifyMakeAutoEventCanceld) \
    X(notifyGetMCPEventDone) \
    X(notifyGetMCPEventCanceld) \
    X(notifyMakeEventDone) \
    X(notifyRenameEvent) \
    X(notifySyncStarted) \
    X(notifyWatchedFolderUpdated) \
    X(notifyUpdateAllMediasMapStatus) \
    X(notifyUpdatePartialMapStatus) \
    X(notifyUpdatePlaylistMapStatus) \
    X(notifyUpdateAllEventMapStatus) \
    X(notifyUpdatePartialEventMapStatus)
#define QV_MAIN_DEFINE_HANDDOWN(name) \
    void QVMainViewController::name(const OBLNotification& notification) \
    { \
        handDown(&OBLViewController::name, notification); \
    }
QV_MAIN_HANDED_DOWN(QV_MAIN_DEFINE_HANDDOWN)
#undef QV_MAIN_DEFINE_HANDDOWN
#undef QV_MAIN_HANDED_DOWN

void QVMainViewController::notifyDeviceMounted(const OBLNotification& notification)
{
    if (isNilArgument(notification))
        return;
    handDown(&OBLViewController::notifyDeviceMounted, notification);
}

void QVMainViewController::notifyDeviceVanished(const OBLNotification& notification)
{
    handDown(&OBLViewController::notifyDeviceVanished, notification);
}

void QVMainViewController::notifySyncFinished(const OBLNotification& notification)
{
    auto deliver = [this, self = QPointer<QVMainViewController>(this), notification] {
        if (!waitUntilNoSync())
            return;
        OBLMainThread::async([self, notification] {
            if (self)
                self->notifySyncFinishedMain(notification);
        });
    };
    // The wait runs on a thread of the controller's own, so that no poster
    // (the main thread, or a sync's worker that still has its own clean-up
    // to do) is held up by it.
    startThread(std::move(deliver));
}

bool QVMainViewController::waitUntilNoSync()
{
    const auto clock = OBLClock::current();
    std::unique_lock lock(m_syncWaitMutex);
    while (!m_closing) {
        lock.unlock();
        const bool syncing = isSync();
        lock.lock();
        if (!syncing)
            return !m_closing;
        if (clock->waitFor(lock, m_syncWaitCv, kSyncPollInterval, [this] { return m_closing.load(); }))
            return false;
        if (clock->isInterrupted())
            return false;
    }
    return false;
}

void QVMainViewController::notifySyncFinishedMain(const OBLNotification& notification)
{
    handDown(&OBLViewController::notifySyncFinished, notification);
}
