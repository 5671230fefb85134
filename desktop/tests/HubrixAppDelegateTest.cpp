#include "AdbRunner.h"
#include "HubrixAppDelegate.h"
#include "HubrixAppServices.h"
#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "OBLDistributedNotificationCenter.h"
#include "OBLEventDBManager.h"
#include "OBLEventMaker.h"
#include "OBLEventManager.h"
#include "OBLInstantClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLTestKit.h"
#include "OBLUserDefaults.h"
#include "PCGracenoteContext.h"
#include "PCMediaDatabase.h"
#include "PCMediaMovieThumbnailQueue.h"
#include "PCMediaTaskQueue.h"
#include "PCPIMOperation.h"
#include "PCSettings.h"
#include "QVMainViewController.h"
#include "QVOBLMainWindow.h"
#include "QVOBLTask.h"
#include "QVShellDelegate.h"
#include "QVViewPathMgr.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// What the stand-ins and the step observer saw, in order.
class Record
{
public:
    void add(const QString& entry)
    {
        const std::scoped_lock lock(m_mutex);
        m_entries.append(entry);
    }
    QStringList entries() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

class RecordingTaskQueue : public OBLTaskQueue
{
public:
    explicit RecordingTaskQueue(Record& record) : m_record(record) {}
    void close() override
    {
        m_record.add(QStringLiteral("OBLTaskQueue::close"));
        OBLTaskQueue::close();
    }

private:
    Record& m_record;
};

class RecordingMediaTaskQueue : public PCMediaTaskQueue
{
public:
    explicit RecordingMediaTaskQueue(Record& record) : m_record(record) {}
    void stopAllTasks() override
    {
        m_record.add(QStringLiteral("PCMediaTaskQueue::stopAllTasks"));
        PCMediaTaskQueue::stopAllTasks();
    }

private:
    Record& m_record;
};

class RecordingMovieThumbnails : public PCMediaMovieThumbnailQueue
{
public:
    explicit RecordingMovieThumbnails(Record& record) : m_record(record) {}
    void stopAllTasks() override
    {
        m_record.add(QStringLiteral("PCMediaMovieThumbnailQueue::stopAllTasks"));
        PCMediaMovieThumbnailQueue::stopAllTasks();
    }

private:
    Record& m_record;
};

class RecordingGracenote : public PCGracenoteContext
{
public:
    explicit RecordingGracenote(Record& record) : m_record(record) {}
    void initialize() override
    {
        m_record.add(QStringLiteral("PCGracenoteContext::initialize"));
        PCGracenoteContext::initialize();
    }
    void shutdown() override
    {
        m_record.add(QStringLiteral("PCGracenoteContext::shutdown"));
        PCGracenoteContext::shutdown();
    }

private:
    Record& m_record;
};

class RecordingEventMaker : public OBLEventMaker
{
public:
    explicit RecordingEventMaker(Record& record) : m_record(record) {}
    void close() override
    {
        m_record.add(QStringLiteral("OBLEventMaker::close"));
        OBLEventMaker::close();
    }

private:
    Record& m_record;
};

class RecordingEventManager : public OBLEventManager
{
public:
    explicit RecordingEventManager(Record& record) : m_record(record) {}
    void close() override
    {
        m_record.add(QStringLiteral("OBLEventManager::close"));
        OBLEventManager::close();
    }

private:
    Record& m_record;
};

class RecordingEventStore : public OBLEventDBManager
{
public:
    explicit RecordingEventStore(Record& record) : m_record(record) {}
    void close() override
    {
        m_record.add(QStringLiteral("OBLEventDBManager::close"));
        OBLEventDBManager::close();
    }

private:
    Record& m_record;
};

// The USB monitor's side of the session bus.
class RecordingDistributedCenter : public OBLDistributedNotificationCenter
{
public:
    RecordingDistributedCenter() : OBLDistributedNotificationCenter(NoBus{}) {}
    bool postNotificationName(const QString& name, const QString& object) override
    {
        const std::scoped_lock lock(m_mutex);
        m_posts.append(name + QLatin1Char(' ') + object);
        return true;
    }
    QStringList posts() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_posts;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_posts;
};

QString stored(const char* key)
{
    return OBLUserDefaults::objectForKey(QString::fromLatin1(key)).toString();
}

class desktopHubrixAppDelegate : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        // No adb phone here: the machine's own debug bridge is left alone
        // (the quit ends the server the path names).
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QStringLiteral("/usr/bin/true"));
        AdbRunner::initAdbState(AdbRunner::adbPathRuvKey, QStringLiteral("/usr/bin/true"));
    }
    // One launch and quit of a fresh delegate over the shared objects in
    // force, as the program runs them.
    void launchAndQuit(const std::function<void(HubrixAppDelegate&)>& whileRunning = {})
    {
        OBLSingleton<OBLDistributedNotificationCenter>::replace(monitor);
        // The launch and quit steps alone: no watching for phones, which
        // would restart the debug bridge's server.
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        QVOBLMainWindow window;
        HubrixAppDelegate delegate;
        delegate.setWindow(&window);
        if (observer)
            delegate.setStepObserver(observer);
        delegate.applicationWillFinishLaunching();
        delegate.applicationDidFinishLaunching();
        delegate.waitForBackgroundWork();
        if (whileRunning)
            whileRunning(delegate);
        delegate.applicationWillTerminate();
    }
    // What the program does after quit, so that a second launch starts anew.
    void endProcess() { OBLTestKit::resetBetweenCases(); }

    std::function<void(const char*)> observer;
    std::shared_ptr<RecordingDistributedCenter> monitor = std::make_shared<RecordingDistributedCenter>();
};

} // namespace

TEST_F(desktopHubrixAppDelegate, stepsRunInTheLaunchAndQuitOrder)
{
    Record record;
    OBLSingleton<OBLTaskQueue>::replace(std::make_shared<RecordingTaskQueue>(record));
    OBLSingleton<PCMediaTaskQueue>::replace(std::make_shared<RecordingMediaTaskQueue>(record));
    OBLSingleton<PCMediaMovieThumbnailQueue>::replace(std::make_shared<RecordingMovieThumbnails>(record));
    OBLSingleton<PCGracenoteContext>::replace(std::make_shared<RecordingGracenote>(record));
    OBLSingleton<OBLEventMaker>::replace(std::make_shared<RecordingEventMaker>(record));
    OBLSingleton<OBLEventManager>::replace(std::make_shared<RecordingEventManager>(record));
    OBLSingleton<OBLEventDBManager>::replace(std::make_shared<RecordingEventStore>(record));
    // The background start runs beside the rest of the launch: its steps are
    // kept apart.
    Record background;
    observer = [&](const char* step) {
        (OBLMainThread::isMainThread() ? record : background).add(QStringLiteral("step ") + QString::fromLatin1(step));
    };

    launchAndQuit();

    const QStringList expected = {
        // applicationWillFinishLaunching:
        QStringLiteral("step observe the background thumbnail update"),
        QStringLiteral("step switch logging on"),
        QStringLiteral("step hide the main window"),
        QStringLiteral("step show the splash window"),
        QStringLiteral("step not closing"),
        // applicationDidFinishLaunching:
        QStringLiteral("step give the main window its delegate"),
        QStringLiteral("step restore the navigation state"),
        QStringLiteral("step make the application task queue"),
        QStringLiteral("step make the thumbnail cache"),
        QStringLiteral("step set up the title bar"),
        QStringLiteral("step lanuchControl"),
        //   lanuchControl:
        QStringLiteral("step bring the application to the front"),
        QStringLiteral("step first run: open the application when a phone connects"),
        QStringLiteral("step set the log level"),
        QStringLiteral("step make the media store"),
        QStringLiteral("step make the media database"),
        QStringLiteral("step make the event manager and the event maker"),
        QStringLiteral("step load the playlist collection"),
        QStringLiteral("step initialise the music-recognition context"),
        QStringLiteral("PCGracenoteContext::initialize"),
        QStringLiteral("step set the menu titles"),
        QStringLiteral("step copy the software updater"),
        QStringLiteral("step restart the folder monitors"),
        QStringLiteral("step run the background start"),
        QStringLiteral("step install the main view"),
        QStringLiteral("step show the main window"),
        QStringLiteral("step give the focus back and make the window registry"),
        QStringLiteral("step start the update check"),
        // applicationWillTerminate:
        QStringLiteral("step begin quit"),
        QStringLiteral("step closing"),
        QStringLiteral("step stop the music"),
        QStringLiteral("step touchDownControl"),
        //   touchDownControl:
        QStringLiteral("step wait for the running device task"),
        QStringLiteral("step close the application task queue"),
        QStringLiteral("OBLTaskQueue::close"),
        QStringLiteral("step stop reading playlist songs"),
        QStringLiteral("step stop the media tasks"),
        QStringLiteral("PCMediaTaskQueue::stopAllTasks"),
        QStringLiteral("step stop the movie thumbnails"),
        QStringLiteral("PCMediaMovieThumbnailQueue::stopAllTasks"),
        QStringLiteral("step stop device monitoring"),
        QStringLiteral("step close the folder monitors"),
        QStringLiteral("step stop the background identification"),
        QStringLiteral("PCGracenoteContext::shutdown"),
        QStringLiteral("step close the events"),
        QStringLiteral("OBLEventMaker::close"),
        QStringLiteral("OBLEventManager::close"),
        QStringLiteral("OBLEventDBManager::close"),
        QStringLiteral("step close the media store"),
        QStringLiteral("step close the media database"),
        QStringLiteral("step close the splash window"),
        QStringLiteral("step close the windows"),
        QStringLiteral("step archive the playlist collection"),
        QStringLiteral("step save the navigation state"),
        QStringLiteral("step end the background work"),
        QStringLiteral("step end the removals' thumbnail clean-up"),
        QStringLiteral("step finish the thumbnail writes"),
    };
    EXPECT_EQ(record.entries().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(background.entries(), (QStringList{QStringLiteral("step read the cloud-folder settings"),
                                                 QStringLiteral("step first run: identify music online"),
                                                 QStringLiteral("step first run: name the import"),
                                                 QStringLiteral("step first run: import the user's media"),
                                                 QStringLiteral("step first run: done"),
                                                 QStringLiteral("step remove the folders of cloud clients gone")}));
    EXPECT_EQ(OBLTaskQueue::sharedOBLTaskQueue()->maxConcurrentOperationCount(), 1);
}

TEST_F(desktopHubrixAppDelegate, firstRunImportsThenLaterRunsRefreshAndTheViewPathSurvives)
{
    ASSERT_FALSE(OBLUserDefaults::contains(QStringLiteral("kOpenOBL")));
    launchAndQuit();
    EXPECT_TRUE(OBLUserDefaults::objectForKey(QStringLiteral("kOpenOBL")).toBool());
    EXPECT_EQ(monitor->posts(), QStringList{QStringLiteral("relaunchOBLWhenDeviceContented 1")});
    EXPECT_EQ(stored("kConflictMessageBody"), OBLLocalization::localizedString(QStringLiteral("SETTING_IMPORT")));
    EXPECT_NE(stored("kConflictMessageBody"), QStringLiteral("SETTING_IMPORT"));
    EXPECT_FALSE(PCSettings::isShowWizard());
    EXPECT_TRUE(PCSettings::useGracenoteDatabase());
    // No saved path: the default one, saved again at quit.
    EXPECT_EQ(stored("HubrinLoadPath"), QStringLiteral("QVVP_L0,2,nil"));
    endProcess();

    launchAndQuit([](HubrixAppDelegate&) {
        const auto viewPaths = QVViewPathMgr::sharedQVViewPathMgr();
        ASSERT_TRUE(viewPaths->resetCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,64,Category_GalleryTimeline"), true));
        viewPaths->setCategoryForMusic(QStringLiteral("Category_MusicSong"));
        viewPaths->setGroupByForGallery(QStringLiteral("GroupBy_Month"));
    });
    EXPECT_EQ(stored("kConflictMessageBody"), OBLLocalization::localizedString(QStringLiteral("Refresh_Library")));
    EXPECT_EQ(stored("HubrinLoadPath"), QStringLiteral("QVVP_L0,4,nil,QVVP_L1,64,Category_GalleryTimeline"));
    EXPECT_EQ(stored("CategoryForMusic"), QStringLiteral("Category_MusicSong"));
    // kOpenOBL exists now: the monitor is not told again.
    EXPECT_EQ(monitor->posts(), QStringList{QStringLiteral("relaunchOBLWhenDeviceContented 1")});
    endProcess();
    {
        // Each launch checked the application's own gallery category: made once, at its folder.
        PCMediaDatabase database(PCMediaDatabase::getDatabaseFile());
        const auto own = database.fetchMediaCategorys(PCMediaDatabase::categoryOBL, 2, false);
        ASSERT_EQ(own.size(), 1);
        EXPECT_EQ(own[0].categoryPath(), HubrixConstants::galleryAlbumPath());
    }

    // The third launch starts with what the second saved.
    launchAndQuit([](HubrixAppDelegate&) {
        const auto viewPaths = QVViewPathMgr::sharedQVViewPathMgr();
        EXPECT_EQ(viewPaths->currentViewPath(), QStringLiteral("QVVP_L0,4,nil,QVVP_L1,64,Category_GalleryTimeline"));
        EXPECT_EQ(viewPaths->categoryForMusic(), QStringLiteral("Category_MusicSong"));
        EXPECT_EQ(viewPaths->groupByForGallery(), QStringLiteral("GroupBy_Month"));
    });
}

// The contacts and calendars bundle is loaded at launch by a worker: the
// sync pages, on the window's thread, find it loaded.
TEST_F(desktopHubrixAppDelegate, theContactsAndCalendarsBundleIsLoadedAtLaunchByAWorker)
{
    OBLSingleton<PCPIMOperation>::reset();
    ASSERT_FALSE(OBLSingleton<PCPIMOperation>::existing());
    std::shared_ptr<PCPIMOperation> loaded;
    launchAndQuit([&](HubrixAppDelegate&) { loaded = OBLSingleton<PCPIMOperation>::existing(); });
    EXPECT_NE(loaded, nullptr);
}

TEST_F(desktopHubrixAppDelegate, withoutASavedPathTheCategoriesAreNotRead)
{
    OBLUserDefaults::setObject(QStringLiteral("CategoryForMusic"), QStringLiteral("Category_MusicArtist"));
    launchAndQuit([](HubrixAppDelegate&) {
        const auto viewPaths = QVViewPathMgr::sharedQVViewPathMgr();
        EXPECT_EQ(viewPaths->currentViewPath(), QStringLiteral("QVVP_L0,2,nil"));
        EXPECT_TRUE(viewPaths->categoryForMusic().isNull());
    });
}

// The floors under the set-up reach the delegate only through what it
// registers: its services and its window registry while it lives, nothing
// once it is gone (no call may reach a delegate destroyed).
TEST_F(desktopHubrixAppDelegate, theFloorsBelowReachTheDelegateOnlyWhileItLives)
{
    EXPECT_EQ(HubrixAppServices::shared(), nullptr);
    EXPECT_EQ(HubrixWindowRegistry::shared(), nullptr);
    {
        HubrixAppDelegate delegate;
        ASSERT_EQ(HubrixAppServices::shared(), &delegate);
        EXPECT_EQ(HubrixWindowRegistry::shared(), &delegate.windowRegistry());
        std::vector<bool> blur;
        delegate.setBlurredViewHook([&](bool hidden) { blur.push_back(hidden); });
        HubrixAppServices::shared()->setBlurredViewHidden(false);
        EXPECT_EQ(blur, std::vector<bool>{false});
        EXPECT_FALSE(HubrixAppServices::shared()->isAppClosing());
        delegate.setAppClosing(true);
        EXPECT_TRUE(HubrixAppServices::shared()->isAppClosing());
    }
    EXPECT_EQ(HubrixAppServices::shared(), nullptr);
    EXPECT_EQ(HubrixWindowRegistry::shared(), nullptr);
}

// The player's stop, given to the set-up's services, runs in the quit
// before the stores close.
TEST_F(desktopHubrixAppDelegate, theQuitStopsTheMusicThePlayerGave)
{
    // The background start's steps reach the observer from its own thread.
    std::mutex seenLock;
    std::vector<std::string> seen;
    observer = [&](const char* step) {
        const std::scoped_lock lock(seenLock);
        seen.emplace_back(step);
    };
    // Given once the window (whose player gives its own) is up.
    launchAndQuit([&](HubrixAppDelegate&) {
        HubrixAppServices::setStopMusicForQuit([&] {
            const std::scoped_lock lock(seenLock);
            seen.emplace_back("music stopped");
        });
    });
    HubrixAppServices::setStopMusicForQuit({});
    const std::scoped_lock lock(seenLock);
    const auto stopped = std::find(seen.begin(), seen.end(), "music stopped");
    ASSERT_NE(stopped, seen.end());
    ASSERT_NE(stopped, seen.begin());
    EXPECT_EQ(*(stopped - 1), "stop the music");
}

// The thumbnail updates run on threads of their own and announce their start
// to the delegate, which queues the identification of songs: one that starts
// while the quit ends the background work finds the delegate no longer
// listening, never the queue half swapped.
TEST_F(desktopHubrixAppDelegate, aThumbnailUpdateStartingDuringTheQuitQueuesNothing)
{
    std::atomic<bool> ending{false};
    std::atomic<bool> ended{false};
    std::atomic<int> posts{0};
    std::thread updates;
    observer = [&](const char* step) {
        if (std::string_view(step) == "end the background work") {
            ending = true;
            updates = std::thread([&] {
                // Until the next step, and at least once inside this one.
                while (!ended.load() || posts.load() == 0) {
                    OBLNotificationCenter::defaultCenter()->post(
                        QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_STARTED));
                    ++posts;
                }
            });
        } else if (ending.load() && !ended.load()) {
            ended = true;
            updates.join();
        }
    };
    launchAndQuit();
    if (updates.joinable()) {
        ended = true;
        updates.join();
    }
    EXPECT_TRUE(ending.load());
    EXPECT_GT(posts.load(), 0);
}

// The engine asks the window through the delegate the window registers as
// the program's library loads: there from the start, with or without an
// application delegate.
TEST(desktopShellDelegate, theWindowAnswersTheEngineFromTheStart)
{
    EXPECT_EQ(HubrixAppServices::shared(), nullptr);
    EXPECT_NE(QVShellDelegate::shared(), nullptr);
}
