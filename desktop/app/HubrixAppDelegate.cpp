#include "HubrixAppDelegate.h"
#include "HubrixProgram.h"

#include "PCDeviceMgr.h"
#include "PCDeviceTask.h"

#include "HubrixNotifications.h"
#include "OBLBundle.h"
#include "OBLClock.h"
#include "OBLDistributedNotificationCenter.h"
#include "OBLEventDBManager.h"
#include "OBLEventMaker.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCDatabaseOperation.h"
#include "PCGracenoteContext.h"
#include "PCGracnoteTaskRunner.h"
#include "PCMediaDatabase.h"
#include "PCLogControl.h"
#include "PCMediaMonitor.h"
#include "PCMediaMovieThumbnailQueue.h"
#include "PCMediaTaskQueue.h"
#include "PCPlaylistCollection.h"
#include "PCMediaOperation.h"
#include "PCOpRemoveFolder.h"
#include "PCPIMOperation.h"
#include "PCSettings.h"
#include "PCUpdater.h"
#include "QVBaseWindowController.h"
#include "OBLMainWindowInterface.h"
#include "QVMainViewController.h"
#include <QMainWindow>
#include "QVOBLSplashWindowController.h"
#include "QVOBLTask.h"
#include "QVThumbnailCache.h"
#include "QVViewPathMgr.h"

#include <QApplication>
#include <QMenuBar>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <stdexcept>

// Rows for subsystems that are not built yet are added to these tables, in
// their places, by the code that builds them: the media store and its close,
// the media database with its category check, the playlist collection's
// load and archive, the folder monitors, the playlist read stop, the cloud
// settings and the background start's import, refresh and document refresh,
// the device task's and the device manager's stops, the title bar, the
// application menu and the update check.

namespace {

std::atomic<HubrixAppDelegate*> currentDelegate{nullptr};

// The default navigation state.
const QString defaultViewPath = QStringLiteral("QVVP_L0,2,nil");

void storeOperationName(const char* key)
{
    OBLUserDefaults::setObject(QString::fromLatin1(kConflictMessageBody),
                               OBLLocalization::localizedString(QString::fromLatin1(key)));
    OBLUserDefaults::synchronize();
}

} // namespace

HubrixAppDelegate::HubrixAppDelegate(QObject* parent)
    : QObject(parent), m_background(std::make_unique<OBLOperationQueue>(QStringLiteral("HubrixAppDelegate")))
{
    currentDelegate.store(this);
    registerShared(this);
}

HubrixAppDelegate::~HubrixAppDelegate()
{
    joinUpdateCheck();
    // Its downloads end with it, before the observers go.
    m_updateManager.reset();
    stopObservingThumbnailUpdates();
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const auto id : m_observers)
        center->removeObserver(id);
    m_background.reset();
    unregisterShared(this);
    HubrixAppDelegate* self = this;
    currentDelegate.compare_exchange_strong(self, nullptr);
}

HubrixAppDelegate* HubrixAppDelegate::appDelegate()
{
    return currentDelegate.load();
}

void HubrixAppDelegate::setBlurredViewHidden(bool hidden)
{
    if (m_blurredViewHook) {
        m_blurredViewHook(hidden);
        return;
    }
    // The overlay lies over the main window's root view: without the window
    // there is nothing to cover.
    // The overlay belongs to the live tree's root view; the older tree has
    // none.
    if (m_window && !mainWindowInterface()->isClassic())
        QVMainViewController::sharedQVMainViewController()->setBlurredViewHidden(hidden);
}

void HubrixAppDelegate::setBlurredViewHook(std::function<void(bool)> hook)
{
    m_blurredViewHook = std::move(hook);
}

QMainWindow* HubrixAppDelegate::window() const
{
    return m_window;
}

OBLMainWindowInterface* HubrixAppDelegate::mainWindowInterface() const
{
    return m_window ? m_windowInterface : nullptr;
}

void HubrixAppDelegate::setWindow(OBLMainWindowInterface* window)
{
    m_windowInterface = window;
    m_window = window ? window->mainWindow() : nullptr;
}

void HubrixAppDelegate::setStepObserver(std::function<void(const char*)> observer)
{
    m_stepObserver = std::move(observer);
}

void HubrixAppDelegate::runSteps(const char* sequence, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        PCLogControl::outputLog("%s: %s", sequence, step.name);
        if (m_stepObserver)
            m_stepObserver(step.name);
        step.run();
    }
}

void HubrixAppDelegate::applicationWillFinishLaunching()
{
    runSteps("applicationWillFinishLaunching", willFinishLaunchingSteps());
}

void HubrixAppDelegate::applicationDidFinishLaunching()
{
    runSteps("applicationDidFinishLaunching", didFinishLaunchingSteps());
}

void HubrixAppDelegate::lanuchControl()
{
    runSteps("lanuchControl", lanuchControlSteps());
}

void HubrixAppDelegate::backgroundStart()
{
    runSteps("background start", backgroundStartSteps());
}

void HubrixAppDelegate::applicationWillTerminate()
{
    runSteps("applicationWillTerminate", willTerminateSteps());
}

void HubrixAppDelegate::touchDownControl()
{
    PCLogControl::outputLog("obl exit stop begin...");
    runSteps("touchDownControl", touchDownSteps());
    PCLogControl::outputLog("obl exit stop end...");
}

std::vector<HubrixAppDelegate::Step> HubrixAppDelegate::willFinishLaunchingSteps()
{
    return {
        {"observe the background thumbnail update",
         [this] {
             const auto center = OBLNotificationCenter::defaultCenter();
             m_thumbnailUpdateObservers.push_back(center->addObserver(
                 QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_STARTED),
                 [this](const OBLNotification&) { backGraceNote(); }));
             m_thumbnailUpdateObservers.push_back(center->addObserver(
                 QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED),
                 [this](const OBLNotification&) { stopGraceNote(); }));
         }},
        {"switch logging on", [] { PCLogControl::initLogControl(); }},
        {"hide the main window",
         [this] {
             if (m_window)
                 m_window->hide();
         }},
        {"show the splash window",
         [this] {
             m_splashWC = std::make_unique<QVOBLSplashWindowController>();
             m_splashWC->showWindow();
         }},
        {"not closing", [this] { setAppClosing(false); }},
    };
}

std::vector<HubrixAppDelegate::Step> HubrixAppDelegate::didFinishLaunchingSteps()
{
    return {
        {"give the main window its delegate",
         [this] {
             if (m_window)
                 mainWindowInterface()->setAppDelegate(this);
         }},
        {"restore the navigation state",
         [] {
             const auto viewPaths = QVViewPathMgr::sharedQVViewPathMgr();
             const QString saved = OBLUserDefaults::objectForKey(QString::fromLatin1(HubrinLoadPath)).toString();
             if (saved.isEmpty()) {
                 viewPaths->initCurrentViewPath(defaultViewPath);
                 return;
             }
             const auto copy = [](const char* key, const auto& set) {
                 const QVariant value = OBLUserDefaults::objectForKey(QString::fromLatin1(key));
                 if (!value.isNull())
                     set(value.toString());
             };
             copy(CategoryForMusic, [&](const QString& v) { viewPaths->setCategoryForMusic(v); });
             copy(CategoryForGallery, [&](const QString& v) { viewPaths->setCategoryForGallery(v); });
             copy(GroupByForGallery, [&](const QString& v) { viewPaths->setGroupByForGallery(v); });
             viewPaths->initCurrentViewPath(saved);
         }},
        {"make the application task queue",
         [] { OBLTaskQueue::sharedOBLTaskQueue()->setMaxConcurrentOperationCount(1); }},
        {"make the thumbnail cache", [] { QVThumbnailCache::sharedQVThumbnailCache(); }},
        {"set up the title bar", [this] { setupTitleBar(); }},
        {"lanuchControl", [this] { lanuchControl(); }},
        {"install the main view",
         [this] {
             if (m_window)
                 mainWindowInterface()->lanuchControl();
         }},
        {"show the main window",
         [this] {
             m_firstResponder = QApplication::focusWidget();
             if (m_splashWC)
                 m_splashWC->hide();
             if (m_window) {
                 m_window->show();
                 m_window->raise();
                 m_window->activateWindow();
             }
         }},
        {"give the focus back and make the window registry",
         [this] {
             if (m_firstResponder)
                 m_firstResponder->setFocus();
             setOpenWindows();
         }},
        {"start the update check", [this] { startUpdateCheck(); }},
    };
}

std::vector<HubrixAppDelegate::Step> HubrixAppDelegate::lanuchControlSteps()
{
    return {
        {"bring the application to the front",
         [this] {
             if (m_window) {
                 m_window->raise();
                 m_window->activateWindow();
             }
         }},
        {"first run: open the application when a phone connects",
         [] {
             if (OBLUserDefaults::contains(QString::fromLatin1(kOpenOBL)))
                 return;
             OBLUserDefaults::setObject(QString::fromLatin1(kOpenOBL), true);
             // Tells the USB monitor to open the application whenever a phone is connected.
             OBLDistributedNotificationCenter::defaultCenter()->postNotificationName(
                 QString::fromLatin1(relaunchOBLWhenDeviceContented), QStringLiteral("1"));
             OBLUserDefaults::synchronize();
         }},
        {"set the log level",
         [] {
             PCLogControl::initLogControl();
             PCLogControl::initLogLevel(HubrixProgram::logLevel());
             PCLogControl::outputLog(
                 "Orbilo version is %s",
                 qPrintable(OBLBundle::mainBundle().infoDictionary().value(QStringLiteral("CFBundleVersion")).toString()));
         }},
        {"make the media store",
         [] {
             const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
             if (!store->isStoreOpen())
                 throw std::runtime_error(store->storeError().toStdString());
         }},
        {"make the media database", [] { PCMediaDatabase::sharedPCMediaDatabase()->checkInternalCategorys(); }},
        {"make the event manager and the event maker",
         [] {
             OBLEventManager::sharedOBLEventManager();
             OBLEventMaker::sharedOBLEventMaker();
         }},
        {"load the playlist collection",
         [] { PCPlaylistCollection::sharedPCPlaylistCollection()->unArchivePlaylistCollection(); }},
        {"initialise the music-recognition context", [] { PCGracenoteContext::sharedPCGracenoteContext()->initialize(); }},
        {"set the menu titles", [this] { updateSystemMenu(); }},
        {"copy the software updater", [] { PCUpdater::copyUpdater(); }},
        {"restart the folder monitors", [] { PCMediaMonitor::sharedPCMediaMonitor()->restartAllMonitor(); }},
        {"run the background start",
         [this] {
             m_background->addOperation([this] { backgroundStart(); });
             // The contacts and calendars bundle, which the sync pages and
             // the syncs ask for, is loaded beside it: made by the first page
             // that asked, its library had the window wait 248 ms for a busy
             // disk.
             m_background->addOperation([] { (void)PCPIMOperation::sharedPCPIMOperation(); });
         }},
    };
}

std::vector<HubrixAppDelegate::Step> HubrixAppDelegate::backgroundStartSteps()
{
    // The cloud folders found by the first step go to the import or refresh.
    const auto cloudFolders = std::make_shared<QVariantList>();
    const Step readCloud{"read the cloud-folder settings", [cloudFolders] { *cloudFolders = loadCloudSetting(); }};
    const Step removeCloud{"remove the folders of cloud clients gone", [] { removeWatchFolder(); }};
    if (PCSettings::isShowWizard()) {
        return {
            readCloud,
            {"first run: identify music online", [] { PCSettings::setUseGracenoteDatabase(true); }},
            {"first run: name the import", [] { storeOperationName("SETTING_IMPORT"); }},
            {"first run: import the user's media",
             [cloudFolders] { PCMediaOperation::sharedPCMediaOperation()->importUserMedia(*cloudFolders); }},
            {"first run: done", [] { PCSettings::setShowWizard(false); }},
            removeCloud,
        };
    }
    return {
        readCloud,
        {"name the library refresh", [] { storeOperationName("Refresh_Library"); }},
        {"refresh the library",
         [cloudFolders] {
             PCMediaOperation::sharedPCMediaOperation()->refreshLibraryWithAdditionalFolders(*cloudFolders, false,
                                                                                            false);
         }},
        {"refresh the phones' documents",
         [] { PCMediaOperation::sharedPCMediaOperation()->refreshImportedDocumentInBackground(); }},
        removeCloud,
    };
}

std::vector<HubrixAppDelegate::Step> HubrixAppDelegate::willTerminateSteps()
{
    return {
        // Quit never waits for a task that waits for the main thread: from
        // here blocking hops return unrun and boxes get their cancel answer.
        {"begin quit", [] { OBLMainThread::beginQuit(); }},
        {"closing", [this] { setAppClosing(true); }},
        // Before the stores close: a song's end would look up the next song
        // in them, and the player's pipeline must not outlive the windows.
        {"stop the music",
         [] { HubrixAppServices::stopMusicForQuit(); }},
        {"touchDownControl", [this] { touchDownControl(); }},
        {"close the splash window", [this] { m_splashWC.reset(); }},
        {"close the windows",
         [this] {
             QVBaseWindowController::endCurrentModalRun();
             for (const auto& window : openWindows())
                 window->stopModal_InExistWindow();
             if (m_window)
                 m_window->hide();
         }},
        {"archive the playlist collection",
         [] {
             const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
             // The setting tells the next launch that the archive is current.
             if (collection->archivePlaylistCollection()) {
                 OBLUserDefaults::setObject(PCPlaylistCollection::archivedSettingKey, true);
                 OBLUserDefaults::synchronize();
             }
             collection->close();
         }},
        {"save the navigation state", [this] { saveNavigationState(); }},
        {"end the background work",
         [this] {
             // A thumbnail update that starts now, on its own thread, would
             // queue work on the queue while it is swapped.
             stopObservingThumbnailUpdates();
             m_background->cancelAllOperations();
             m_background.reset(); // joins what still runs
             m_background = std::make_unique<OBLOperationQueue>(QStringLiteral("HubrixAppDelegate"));
         }},
        {"end the removals' thumbnail clean-up", [] { PCOpRemoveFolder::joinThumbnailThreads(); }},
        // Qt's image writers must not outlive the application object.
        {"finish the thumbnail writes", [] { QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites(); }},
    };
}

std::vector<HubrixAppDelegate::Step> HubrixAppDelegate::touchDownSteps()
{
    return {
        {"wait for the running device task", [] { PCDeviceTask::sharedPCDeviceTask()->stopTask(); }},
        {"close the application task queue", [] { OBLTaskQueue::sharedOBLTaskQueue()->close(); }},
        {"stop reading playlist songs",
         [] { PCDatabaseOperation::sharedPCDatabaseOperation()->setStopReadPlaylistState(true); }},
        {"stop the media tasks", [] { PCMediaTaskQueue::sharedPCMediaTaskQueue()->stopAllTasks(); }},
        {"stop the movie thumbnails", [] { PCMediaMovieThumbnailQueue::sharedPCMediaMovieThumbnailQueue()->stopAllTasks(); }},
        // Phones that vanish from here on leave the list silently; the ready and
        // mount threads are joined.
        {"stop device monitoring",
         [] {
             const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
             devices->stopDeviceMonitoring(true);
             devices->stopCDMonitoring();
         }},
        {"close the folder monitors",
         [] {
             // Phone-import folders, then library folders, then document folders.
             const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
             for (const int index : {1, 0, 2}) {
                 if (const auto task = monitor->mediaMonitorTask(index))
                     task->closeMonitor();
             }
         }},
        {"stop the background identification",
         [this] {
             m_isRuningGN.store(false);
             m_isCancelGN.store(false);
             stopGraceNote();
             PCGracenoteContext::sharedPCGracenoteContext()->shutdown();
         }},
        {"close the events",
         [] {
             OBLEventMaker::sharedOBLEventMaker()->close();
             OBLEventManager::sharedOBLEventManager()->close();
             OBLEventDBManager::sharedOBLEventDBManager()->close();
         }},
        {"close the media store",
         [this] {
             const std::scoped_lock lock(m_backReadDataLock);
             m_isCoredataClose.store(true);
             PCCoreDataMgr::sharedPCCoreDataMgr()->close();
         }},
        {"close the media database", [] { PCMediaDatabase::sharedPCMediaDatabase()->close(); }},
    };
}

void HubrixAppDelegate::saveNavigationState()
{
    const auto viewPaths = QVViewPathMgr::sharedQVViewPathMgr();
    const auto save = [](const char* key, const QString& value) {
        if (value.isNull())
            OBLUserDefaults::removeObject(QString::fromLatin1(key));
        else
            OBLUserDefaults::setObject(QString::fromLatin1(key), value);
    };
    save(HubrinLoadPath, viewPaths->currentViewPath());
    save(CategoryForMusic, viewPaths->categoryForMusic());
    save(CategoryForGallery, viewPaths->categoryForGallery());
    save(GroupByForGallery, viewPaths->groupByForGallery());
    save(FilterForGalleryIcons, viewPaths->filterForGalleryIcons());
    OBLUserDefaults::synchronize();
}

void HubrixAppDelegate::stopObservingThumbnailUpdates()
{
    // Each removal waits for a delivery that is running its handler.
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const auto id : m_thumbnailUpdateObservers)
        center->removeObserver(id);
    m_thumbnailUpdateObservers.clear();
}

void HubrixAppDelegate::waitForBackgroundWork()
{
    m_background->waitUntilAllOperationsAreFinished();
}

void HubrixAppDelegate::backGraceNote()
{
    PCLogControl::outputLog("GN:Start Background GraceNote");
    m_background->addOperation([this] { getGn(); });
}

void HubrixAppDelegate::getGn()
{
    if (m_isRuningGN.load() || m_isCancelGN.load())
        return;
    const auto context = PCGracenoteContext::sharedPCGracenoteContext();
    while (!context->isInitialized()) {
        if (m_appClosing.load() || m_isRuningGN.load() || m_isCancelGN.load())
            return;
        if (!OBLClock::current()->sleepFor(std::chrono::seconds(1)))
            return; // quit
    }
    if (m_isCoredataClose.load()) {
        PCLogControl::outputLog("Coredata is close, skip.");
        return;
    }
    QSet<QString> alreadyIDs;
    PCMediaDatabase::sharedPCMediaDatabase()->getAllIDs(alreadyIDs);
    QList<PCMediaFilePtr> playlistFiles;
    PCDatabaseOperation::sharedPCDatabaseOperation()->getAllIDsInPlaylist(playlistFiles);
    QList<PCMusiceNode> playlistSongs;
    for (const PCMediaFilePtr& file : playlistFiles)
        playlistSongs.append({file->mediaID().value_or(QString()), file->mediaPath().value_or(QString())});
    // All songs of the library come with the library operations.
    const QList<PCMusiceNode> allSongs;
    const auto work = PCGracnoteTaskRunner::gnWorkList(alreadyIDs, playlistSongs, allSongs, [] { return QVOBLTask::hasOp(); });
    if (!work)
        return;
    PCLogControl::outputLog("OBL:BackgroundThumbnail:AllMusicCount:%d  AlreadyMusicCount:%d   NeedUpdateCount:%d",
                            static_cast<int>(allSongs.size()), static_cast<int>(alreadyIDs.size()),
                            static_cast<int>(work->size()));
    QList<PCMusiceNode> nodes;
    for (const PCMusiceNode& song : *work) {
        if (QVOBLTask::hasOp())
            return;
        PCMediaDatabase::sharedPCMediaDatabase()->addGracenoteQueryCount(song.musicID);
        nodes.append(song);
    }
    {
        const std::scoped_lock lock(m_graceNoteLock);
        if (m_isRuningGN.load() || m_isCancelGN.load())
            return;
        m_isRuningGN.store(true);
    }
    // Outside the lock: a stop asked for meanwhile reaches the recogniser
    // through the library operations.
    PCMediaOperation::sharedPCMediaOperation()->getMp3GraceNoteArray(nodes);
}

void HubrixAppDelegate::stopGraceNote()
{
    PCLogControl::outputLog("GN:Stop Background GraceNote");
    {
        const std::scoped_lock lock(m_graceNoteLock);
        if (m_isRuningGN.load()) {
            m_isCancelGN.store(true);
            m_isRuningGN.store(false);
        }
    }
    // Stopping the running recognition comes with the media library.
}
