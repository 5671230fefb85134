// The older main window: library refresh, background identification and
// folder drop import.
#include "PCMainWindow.h"

#include "PCGracnoteTaskRunner.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "OBLClock.h"
#include "OBLEventMaker.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "PCDatabaseOperation.h"
#include "PCDeviceMgr.h"
#include "PCFilesViewController.h"
#include "PCGalleryTimeGroupViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCGalleryViewController.h"
#include "PCGracenoteContext.h"
#include "PCImportResult.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaOperation.h"
#include "PCMediaResult.h"
#include "PCMediaToolbarViewController.h"
#include "PCMusicViewController.h"
#include "PCSyncDevice.h"
#include "PCSyncedMedia.h"
#include "QVBaseWindowController.h"
#include "QVMessageBox.h"
#include "QVMusicPasteboard.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <exception>

// The media operations' pause request, passed on while the window lives.
class PCMainWindowStopRelay : public PCMediaOperationDelegate
{
public:
    explicit PCMainWindowStopRelay(PCMainWindow* window) : m_window(window) {}

    void setStopGN() override
    {
        const std::scoped_lock lock(m_lock);
        if (m_window)
            m_window->setStopGN();
    }
    void windowGone()
    {
        const std::scoped_lock lock(m_lock);
        m_window = nullptr;
    }

private:
    std::mutex m_lock;
    PCMainWindow* m_window;
};

namespace {

constexpr int kDropGalleryLibraryType = 2;
constexpr int kDropMusicLibraryType = 4;
constexpr int kWindowDragCopy = 1;
constexpr int kWindowDragNone = 0;
// The strip above the pages (their headers) takes no drops.
constexpr qreal kWindowDropTopMargin = 30.0;
constexpr std::chrono::milliseconds kWindowDropImportDelay{100};
// Contents changed: what the dirty notifications posted here always carry.
constexpr int kLibraryContentsChanged = 1;

PCMainWindow::ConnectivityProbe& libraryConnectivityProbe()
{
    static PCMainWindow::ConnectivityProbe probe;
    return probe;
}
std::mutex libraryConnectivityProbeMutex;

QString libraryText(const char* key, const QString& defaultText = {})
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, defaultText);
}

void postDirty(const char* name)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(name), kLibraryContentsChanged));
}

// The pages take change records as a variant list of PCUpdateMediaPtr.
QVariantList changeList(const QList<PCUpdateMediaPtr>& items)
{
    QVariantList list;
    list.reserve(items.size());
    for (const PCUpdateMediaPtr& item : items)
        list.append(QVariant::fromValue(item));
    return list;
}

// The refresh notifications carry a PCMediaResult, or an import's result
// of music and gallery changes (kind 0 music, 3 gallery, -1 both).
std::optional<PCMediaResult> libraryResultOf(const OBLNotification& notification, int kind)
{
    const std::any& object = notification.object();
    if (const auto* result = std::any_cast<std::shared_ptr<PCMediaResult>>(&object); result && *result)
        return **result;
    if (const auto* result = std::any_cast<std::shared_ptr<const PCMediaResult>>(&object); result && *result)
        return **result;
    if (const auto* result = std::any_cast<PCMediaResult>(&object))
        return *result;
    if (const auto* import = std::any_cast<std::shared_ptr<PCImportResult>>(&object); import && *import) {
        if (kind == 0)
            return (*import)->musicResult();
        if (kind == 3)
            return (*import)->galleryResult();
        PCMediaResult both = (*import)->musicResult();
        both.appendMediaResult((*import)->galleryResult());
        return both;
    }
    return std::nullopt;
}

QVariantList changedEventsOf(const std::any& object)
{
    if (const auto* list = std::any_cast<QVariantList>(&object))
        return *list;
    if (const auto* ids = std::any_cast<QStringList>(&object)) {
        QVariantList list;
        for (const QString& id : *ids)
            list.append(id);
        return list;
    }
    if (const auto* id = std::any_cast<QString>(&object))
        return {*id};
    if (const auto* variant = std::any_cast<QVariant>(&object))
        return variant->canConvert<QVariantList>() ? variant->toList() : QVariantList{*variant};
    return {};
}

} // namespace

PCMainWindow::BackgroundWorkEnd::~BackgroundWorkEnd()
{
    window->endBackgroundUpdateThumbnail();
    if (window->m_stopRelay)
        window->m_stopRelay->windowGone();
    window->endDragCursor();
}

// ---- library and sync changes ----

void PCMainWindow::mediaRefreshed(const OBLNotification& notification)
{
    const auto result = libraryResultOf(notification, -1);
    if (!result || result->isEmpty())
        return;
    PCMapPool::sharedPCMapPool()->updateMediasMapStatus(result->updatedArray(), result->addedArray(),
                                                        result->removedArray());
    const QVariantList added = changeList(result->addedArray());
    const QVariantList removed = changeList(result->removedArray());
    const QVariantList updated = changeList(result->updatedArray());
    if (m_musicViewController) {
        postDirty(PC_NOTIFICATION_MUSICDIRTY);
        m_musicViewController->updateMedia(added, removed, updated);
    }
    if (m_galleryViewController) {
        postDirty(PC_NOTIFICATION_GALLERYDIRTY);
        m_galleryViewController->updateMedia(added, removed, updated);
    }
    if (m_toolbarViewController)
        m_toolbarViewController->updateMedia(added, removed, updated);
}

void PCMainWindow::musicRefreshed(const OBLNotification& notification)
{
    const auto result = libraryResultOf(notification, 0);
    if (!result || result->isEmpty())
        return;
    postDirty(PC_NOTIFICATION_MUSICDIRTY);
    PCMapPool::sharedPCMapPool()->updateMediasMapStatus(result->updatedArray(), result->addedArray(),
                                                        result->removedArray());
    if (m_musicViewController)
        m_musicViewController->updateMedia(changeList(result->addedArray()), changeList(result->removedArray()),
                                           changeList(result->updatedArray()));
    if (m_toolbarViewController)
        m_toolbarViewController->updateMedia(changeList(result->addedArray()), changeList(result->removedArray()),
                                             changeList(result->updatedArray()));
}

void PCMainWindow::galleryRefreshed(const OBLNotification& notification)
{
    const auto result = libraryResultOf(notification, 3);
    if (!result || result->isEmpty())
        return;
    postDirty(PC_NOTIFICATION_GALLERYDIRTY);
    if (!result->nonMap())
        PCMapPool::sharedPCMapPool()->updateMediasMapStatus(result->updatedArray(), result->addedArray(),
                                                            result->removedArray());
    if (m_galleryViewController)
        m_galleryViewController->updateMedia(changeList(result->addedArray()), changeList(result->removedArray()),
                                             changeList(result->updatedArray()));
}

void PCMainWindow::syncFinished(const OBLNotification& notification)
{
    const auto* synced = std::any_cast<PCSyncedMediaPtr>(&notification.object());
    const auto pool = PCMapPool::sharedPCMapPool();
    if (synced && *synced) {
        const PCSyncedMedia& media = **synced;
        PCMediaViewController* active = getActiveController();
        // The status pool takes (updated, added, removed), the pages
        // (added, removed, updated).
        const auto updatedMusic = media.updatedMusicArray();
        const auto deletedMusic = media.deletedMusicArray();
        const auto addedMusic = media.addedMusicArray();
        if (!updatedMusic.isEmpty() || !deletedMusic.isEmpty() || !addedMusic.isEmpty()) {
            postDirty(PC_NOTIFICATION_MUSICDIRTY);
            pool->updateMediasMapStatus(updatedMusic, addedMusic, deletedMusic);
            if (m_musicViewController && active == m_musicViewController.get())
                m_musicViewController->updateMedia(changeList(addedMusic), changeList(deletedMusic),
                                                   changeList(updatedMusic));
        }
        const auto updatedGallery = media.updatedGalleryArray();
        const auto deletedGallery = media.deletedGalleryArray();
        const auto addedGallery = media.addedGalleryArray();
        if (!updatedGallery.isEmpty() || !deletedGallery.isEmpty() || !addedGallery.isEmpty()) {
            postDirty(PC_NOTIFICATION_GALLERYDIRTY);
            pool->updateMediasMapStatus(updatedGallery, addedGallery, deletedGallery);
            if (m_galleryViewController && active == m_galleryViewController.get())
                m_galleryViewController->updateMedia(changeList(addedGallery), changeList(deletedGallery),
                                                     changeList(updatedGallery));
        } else {
            refreshGalleryRemovedFromPhone();
        }
    }
    // Phone-made, automatic and timeline events: every flag.
    OBLEventMaker::sharedOBLEventMaker()->startMakeEvents(15);
}

// Which sent photos the phone no longer holds is asked of the phone, one
// file at a time: off the main thread, the gallery page told on it after.
void PCMainWindow::refreshGalleryRemovedFromPhone()
{
    if (!m_mapStatusQueue)
        m_mapStatusQueue = std::make_shared<OBLOperationQueue>(QStringLiteral("PCMainWindow.galleryRemovedFromPhone"));
    const QPointer<PCMainWindow> window(this);
    m_mapStatusQueue->addOperation([window] {
        if (!PCMapPool::sharedPCMapPool()->fetchGalleryRemoveInDevice())
            return;
        OBLMainThread::async([window] {
            if (window && window->m_galleryViewController)
                window->m_galleryViewController->updateWholeMapStatus();
        });
    });
}

// ---- events ----

void PCMainWindow::eventRefreshed(const OBLNotification&)
{
    QMetaObject::invokeMethod(this, [this] { updateEvent(); }, Qt::QueuedConnection);
}

void PCMainWindow::eventViewRefreshed(const OBLNotification&)
{
    QMetaObject::invokeMethod(this, [this] { updateEventView(); }, Qt::QueuedConnection);
}

void PCMainWindow::removeMessageBody(const OBLNotification&)
{
    OBLUserDefaults::removeObject(QStringLiteral("kConflictMessageBody"));
    OBLUserDefaults::synchronize();
    QMetaObject::invokeMethod(this, [this] { updateEventView(); }, Qt::QueuedConnection);
}

void PCMainWindow::eventPartialRefreshed(const OBLNotification& notification)
{
    const QVariantList events = changedEventsOf(notification.object());
    QMetaObject::invokeMethod(this, [this, events] { updatePartialEvent(events); }, Qt::QueuedConnection);
}

void PCMainWindow::eventPartialNameRefreshed(const OBLNotification& notification)
{
    // One event: its one-element list.
    const QVariantList events = changedEventsOf(notification.object()).mid(0, 1);
    updatePartialEvent(events);
}

void PCMainWindow::updateEvent()
{
    if (!m_galleryViewController)
        return;
    postDirty(PC_NOTIFICATION_GALLERYDIRTY);
    m_galleryViewController->updateMedia({}, {}, {});
}

void PCMainWindow::updateEventView()
{
    if (!m_galleryViewController || !acceptDropInEventView())
        return;
    if (PCGalleryTimeViewController* time = m_galleryViewController->timeViewController())
        time->updateGalleryLibrary();
}

void PCMainWindow::updatePartialEvent(const QVariantList& events)
{
    if (!m_galleryViewController)
        return;
    postDirty(PC_NOTIFICATION_GALLERYDIRTY);
    m_galleryViewController->updateEventMedia({}, {}, events);
}

// ---- relayed page commands ----

void PCMainWindow::playMusic(const OBLNotification&)
{
    if (m_musicViewController && getActiveController() == m_musicViewController.get())
        m_musicViewController->playMedia();
}

void PCMainWindow::enterMusicSettings(const OBLNotification&)
{
    if (m_musicViewController)
        m_musicViewController->musicSettingMode({});
}

void PCMainWindow::enterGallerySettings(const OBLNotification&)
{
    if (m_galleryViewController)
        m_galleryViewController->gallerySettingMode({});
}

void PCMainWindow::phoneEdited(const OBLNotification& notification)
{
    const auto* uuid = std::any_cast<QString>(&notification.object());
    if (!uuid || *uuid != m_activedDeviceUUID)
        return;
    const auto phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(*uuid);
    if (!phone)
        return;
    const qint32 state = phone->deviceState();
    if (state == 0 || state == 3 || state == 5)
        phone->setDeviceDesc(phone->deviceName());
}

// ---- background identification ----

void PCMainWindow::startBgGracenote()
{
    OBLUserDefaults::setObject(QStringLiteral("ENABLE_BACKGROUND_UPDATE_THUMBNAIL"), 1);
    OBLUserDefaults::synchronize();
    backgroundUpdateThumbnailThread();
}

void PCMainWindow::setOBLBusyBack()
{
    m_isOBLBusy.store(true);
    // The caller does not wait for the recogniser's workers to stop.
    if (!m_gracenoteStopQueue)
        m_gracenoteStopQueue = std::make_shared<OBLOperationQueue>(QStringLiteral("PCMainWindow.stopGracenote"));
    m_gracenoteStopQueue->addOperation([] { PCMediaOperation::sharedPCMediaOperation()->stopGetMp3GraceNote(); });
}

void PCMainWindow::setStopGN()
{
    m_isOBLBusy.store(true);
}

void PCMainWindow::setOBLBusy()
{
    m_isOBLBusy.store(true);
    stopGracenote();
}

void PCMainWindow::stopGracenote()
{
    PCMediaOperation::sharedPCMediaOperation()->stopGetMp3GraceNote();
}

PCMainWindow::ConnectivityProbe PCMainWindow::setConnectivityProbe(ConnectivityProbe probe)
{
    const std::scoped_lock lock(libraryConnectivityProbeMutex);
    return std::exchange(libraryConnectivityProbe(), std::move(probe));
}

void PCMainWindow::backgroundUpdateThumbnailThread()
{
    // A resume without an earlier pause does nothing.
    if (!m_isOBLBusy.load())
        return;
    PCDatabaseOperation::sharedPCDatabaseOperation()->setStopReadPlaylistState(false);
    m_isOBLBusy.store(false);
    ConnectivityProbe probe;
    {
        const std::scoped_lock lock(libraryConnectivityProbeMutex);
        probe = libraryConnectivityProbe();
    }
    const bool reachable = probe ? probe() : checkConnectiavity();
    if (!reachable || m_hasBackgroundThread.load() || m_backgroundStop.load())
        return;
    // The previous worker has ended (it cleared the mark last): its thread
    // only has to be collected.
    if (m_backgroundThread.joinable())
        m_backgroundThread.join();
    m_hasBackgroundThread.store(true);
    {
        const std::scoped_lock lock(m_backgroundWaitLock);
        m_handOverAnswer = -1;
    }
    if (!m_stopRelay)
        m_stopRelay = std::make_shared<PCMainWindowStopRelay>(this);
    try {
        m_backgroundThread = std::thread([this] { backgroundUpdateThumbnail(); });
    } catch (const std::system_error&) {
        m_hasBackgroundThread.store(false);
        PCLogControl::outputLog("backgroundThread is null .");
    }
}

bool PCMainWindow::backgroundHandOverAllowed()
{
    // The progress and shutdown flags belong to the main thread: the worker
    // asks there and waits for the answer (or for shutdown's stop). The
    // question goes by the window's own hops, whose hand-over the thread
    // checker sees (Qt's queued calls lock in Qt's code, which it does not).
    m_deviceHops.onMainThread([this] {
        const bool allowed = !m_isProcessShowning && !m_isAppTerminated && !m_isCoredataClose;
        {
            const std::scoped_lock lock(m_backgroundWaitLock);
            m_handOverAnswer = allowed ? 1 : 0;
        }
        m_backgroundWait.notify_all();
    });
    std::unique_lock lock(m_backgroundWaitLock);
    OBLClock::current()->wait(lock, m_backgroundWait,
                              [this] { return m_handOverAnswer >= 0 || m_backgroundStop.load(); });
    const bool allowed = m_handOverAnswer == 1 && !m_backgroundStop.load();
    m_handOverAnswer = -1;
    return allowed;
}

void PCMainWindow::backgroundUpdateThumbnail()
{
    // Wait for the recogniser's start-up; shutdown ends the wait. These
    // early ends leave the worker marked, so no later resume starts another.
    const auto context = PCGracenoteContext::sharedPCGracenoteContext();
    const auto clock = OBLClock::current();
    while (!context->isInitialized()) {
        std::unique_lock lock(m_backgroundWaitLock);
        if (clock->waitFor(lock, m_backgroundWait, std::chrono::seconds(1),
                           [this] { return m_backgroundStop.load(); })
            || clock->isInterrupted())
            return;
    }
    bool ended = false;
    try {
        QSet<QString> done;
        QList<PCMediaFilePtr> members;
        PCMediaOperation::MediaFileList all;
        {
            PCLogControl::outputLog("PCMainWindow: backgroundUpdateThumbnail: bakcReadDataLock begin...");
            const std::scoped_lock lock(m_bakcReadDataLock);
            // Shutdown sets the flag under this lock before the store closes.
            if (m_isCoredataClose) {
                PCLogControl::outputLog("Coredata is close, skip.");
                return;
            }
            PCLogControl::outputLog("OBL:BackgroundThumbnail:Get Music From Coredata Begin.");
            PCMediaDatabase::sharedPCMediaDatabase()->getAllIDs(done);
            PCLogControl::outputLog("OBL:BackgroundThumbnail:get already music array ok.");
            PCDatabaseOperation::sharedPCDatabaseOperation()->getAllIDsInPlaylist(members);
            PCLogControl::outputLog("OBL:BackgroundThumbnail:get already music in playlist ok.");
            all = PCMediaOperation::sharedPCMediaOperation()->getAllMusicMediaFile();
            PCLogControl::outputLog("OBL:BackgroundThumbnail:Get Music From Coredata End.");
        }
        PCLogControl::outputLog("PCMainWindow: backgroundUpdateThumbnail: bakcReadDataLock end...");
        PCLogControl::outputLog("OBL:BackgroundThumbnail:Get Need Update Music From Coredata Begin.");
        const auto nodesOf = [](const QList<PCMediaFilePtr>& files) {
            QList<PCMusiceNode> nodes;
            for (const PCMediaFilePtr& file : files) {
                if (file)
                    nodes.append({file->mediaID().value_or(QString()), file->mediaPath().value_or(QString())});
            }
            return nodes;
        };
        // Playlist members first, each song once.
        const auto need = PCGracnoteTaskRunner::gnWorkList(done, nodesOf(members), nodesOf(all),
                                                        [this] { return m_isOBLBusy.load(); });
        if (need) {
            PCLogControl::outputLog("OBL:BackgroundThumbnail:AllMusicCount:%d  AlreadyMusicCount:%d   NeedUpdateCount:%d",
                                    static_cast<int>(all.size()), static_cast<int>(done.size()),
                                    static_cast<int>(need->size()));
            PCMediaOperation::sharedPCMediaOperation()->setDelegate(m_stopRelay);
            // A song's query count says how often it was handed to the
            // recogniser, so it is raised only for songs really handed over.
            if (!need->isEmpty() && !m_isOBLBusy.load() && backgroundHandOverAllowed() && !m_isOBLBusy.load()) {
                for (const PCMusiceNode& node : *need)
                    PCMediaDatabase::sharedPCMediaDatabase()->addGracenoteQueryCount(node.musicID);
                PCMediaOperation::sharedPCMediaOperation()->getMp3GraceNoteArray(*need);
            }
        }
        ended = true;
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("OBL:BackgroundThumbnail:Exception:%s", exception.what());
        ended = true;
    } catch (...) {
        ended = true;
    }
    if (ended) {
        PCLogControl::outputLog("OBL:BackgroundThumbnail:%s", "Thread Finished");
        m_hasBackgroundThread.store(false);
    }
}

void PCMainWindow::endBackgroundUpdateThumbnail()
{
    m_isOBLBusy.store(true);
    {
        const std::scoped_lock lock(m_backgroundWaitLock);
        m_backgroundStop.store(true);
    }
    m_backgroundWait.notify_all();
    if (m_backgroundThread.joinable()) {
        // Playlist reads in progress end early.
        PCDatabaseOperation::sharedPCDatabaseOperation()->setStopReadPlaylistState(true);
        m_backgroundThread.join();
    }
    // A stop asked for before shutdown still runs: the recogniser's workers
    // end with it.
    if (m_gracenoteStopQueue) {
        m_gracenoteStopQueue->waitUntilAllOperationsAreFinished();
        m_gracenoteStopQueue.reset();
    }
    // The phone's answers are not waited for: a question asked is cancelled
    // or, when running, joined.
    m_mapStatusQueue.reset();
}

void PCMainWindow::clearCacheFile()
{
    PCMediaOperation::sharedPCMediaOperation()->removeGracenoteCacheFile();
}

void PCMainWindow::setupFolderMonitor()
{
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (int task = 0; task < 3; ++task) {
        if (const auto monitorTask = monitor->mediaMonitorTask(task))
            monitorTask->restartMonitor();
    }
    for (int task = 0; task < 3; ++task) {
        if (const auto monitorTask = monitor->mediaMonitorTask(task))
            monitorTask->resumeMonitor();
    }
}

// ---- drops ----

bool PCMainWindow::acceptDropInEventView()
{
    if (!m_galleryViewController || getActiveController() != m_galleryViewController.get())
        return true;
    PCGalleryTimeViewController* time = m_galleryViewController->timeViewController();
    if (!time || m_galleryViewController->activeViewController() != time)
        return true;
    // An event's own pages (its contents, a photo, a video) take no drops.
    return time->activeViewController() == time->timeGroupViewController();
}

bool PCMainWindow::isDragInsidePageArea(const QPointF& windowPosition) const
{
    if (!m_mediaView)
        return false;
    const QRectF page(m_mediaView->mapTo(this, QPoint(0, 0)), m_mediaView->size());
    return page.adjusted(0, kWindowDropTopMargin, 0, 0).contains(windowPosition);
}

int PCMainWindow::draggingEntered(const QMimeData* data, const QPointF& windowPosition)
{
    PCMediaViewController* active = getActiveController();
    const bool accepted = QVBaseWindowController::openModalWindowCount() < 1 && acceptDropInEventView() && active
                          && active->acceptDrop() && isDragInsidePageArea(windowPosition);
    (void)data;
    showDragCursor(accepted);
    return accepted ? kWindowDragCopy : kWindowDragNone;
}

int PCMainWindow::draggingUpdated(const QMimeData* data, const QPointF& windowPosition)
{
    return draggingEntered(data, windowPosition);
}

int PCMainWindow::draggingEntered(const QMimeData* data)
{
    return draggingEntered(data, mapFromGlobal(QCursor::pos()));
}

int PCMainWindow::draggingUpdated(const QMimeData* data)
{
    return draggingEntered(data);
}

void PCMainWindow::showDragCursor(bool accepted)
{
    const QCursor cursor(accepted ? Qt::DragCopyCursor : Qt::ForbiddenCursor);
    // Each update changes the one cursor pushed on entry, so leaving
    // restores the cursor shown before the drag.
    if (m_dragCursorPushed) {
        QApplication::changeOverrideCursor(cursor);
        return;
    }
    QApplication::setOverrideCursor(cursor);
    m_dragCursorPushed = true;
}

void PCMainWindow::endDragCursor()
{
    if (!m_dragCursorPushed)
        return;
    QApplication::restoreOverrideCursor();
    m_dragCursorPushed = false;
}

void PCMainWindow::draggingExited()
{
    endDragCursor();
}

QStringList PCMainWindow::dropImportPaths(const QStringList& dropped)
{
    QString lastFile;
    bool sawFolder = false;
    for (const QString& path : dropped) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        if (info.isDir())
            sawFolder = true;
        else
            lastFile = path;
        if (sawFolder && !lastFile.isEmpty())
            break;
    }
    // A dropped file stands for its folder; it is handed on as the file, so
    // that the music import can name the folder it brings before adding it.
    if (!lastFile.isEmpty())
        return {lastFile};
    if (sawFolder)
        return dropped;
    return {};
}

bool PCMainWindow::performDragOperation(const QMimeData* data)
{
    if (QVBaseWindowController::openModalWindowCount() > 0)
        return false;
    // Computer files dropped while Files shows go to the phone's browser.
    if (m_filesViewController && getActiveController() == m_filesViewController.get()) {
        m_filesViewController->addDirectoryToBrowser(data ? QVMusicPasteboard::droppedFilePaths(*data) : QStringList());
        return true;
    }
    const QStringList import = dropImportPaths(data ? QVMusicPasteboard::droppedFilePaths(*data) : QStringList());
    if (!import.isEmpty())
        OBLPresenter::shared()->performAfterDelay(kWindowDropImportDelay, [this, import] { processDragOperation(import); },
                                                  this);
    return true;
}

void PCMainWindow::importDroppedPaths(const QStringList& paths, DropLibrary library)
{
    const bool gallery = library == DropLibrary::Gallery;
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    QStringList kept;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString folder = info.isDir() ? path : info.absolutePath();
        if (!database->isSubpathDirectory(folder, gallery ? kDropGalleryLibraryType : kDropMusicLibraryType))
            kept.append(folder);
    }
    if (kept.isEmpty()) {
        ShowMessageBox(libraryText(gallery ? "ADD_SAME_FOLDERS_TITLE" : "IDS_Add_Folder_Tolibrary"), 1,
                       libraryText(paths.size() < 2 ? "ADDSAMEFOLDER_INFO" : "MessageBox_FoldersExists"));
        return;
    }
    const auto messageBody = MessageBody::sharedMessageBody();
    if (messageBody->isTaskRun()) {
        ShowMessageBox(libraryText("Unable_Import", QStringLiteral("Unable to import")), 1,
                       messageBody->loadingMessageBodyFromTask());
        return;
    }
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), libraryText("SETTING_IMPORT"));
    if (gallery)
        PCMediaOperation::sharedPCMediaOperation()->importGalleryDirectory(kept);
    else
        // Every dropped path, known ones too.
        QVMusicPasteboard::importDroppedFiles(paths);
}

void PCMainWindow::processDragOperation(const QStringList& paths)
{
    PCMediaViewController* active = getActiveController();
    if (!active || !active->acceptDrop())
        return;
    if (m_galleryViewController && active == m_galleryViewController.get())
        importDroppedPaths(paths, DropLibrary::Gallery);
    else if (m_musicViewController && active == m_musicViewController.get())
        importDroppedPaths(paths, DropLibrary::Music);
    OBLUserDefaults::synchronize();
}

void PCMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (draggingEntered(event->mimeData(), event->position()) == kWindowDragCopy) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PCMainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (draggingUpdated(event->mimeData(), event->position()) == kWindowDragCopy) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PCMainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    draggingExited();
    event->accept();
}

void PCMainWindow::dropEvent(QDropEvent* event)
{
    endDragCursor();
    if (performDragOperation(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
