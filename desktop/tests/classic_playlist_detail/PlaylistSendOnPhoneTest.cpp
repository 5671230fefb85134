// A row indicator's send carried out: the real task queue runs the playlist
// task on the folder phone, the songs' files land in its music folder, the
// playlist is on the phone, and the pool's notification, passed to the page
// as the music pages pass it, turns the sent rows to "on the phone".
#include "PlaylistDetailTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"

#include <QDirIterator>

#include <chrono>
#include <functional>
#include <thread>

using namespace playlistdetailtest;

namespace {

class classicPlaylistSendOnPhone : public PlaylistPageFixture<mappooltest::MapPoolTest>
{
protected:
    void SetUp() override
    {
        PlaylistPageFixture::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        // The phone lists the playlists a sync writes to it.
        device->readPlaylistsFromFiles();
        // The fixture's song whose file is gone stays in the library.
        presenter->answer(text("IDS_Unexist_File"), 0);
        observers << OBLNotificationCenter::defaultCenter()->addObserver(
            QStringLiteral("PC_NOTIFICATION_PARTIALMAPDIRTY"),
            [this](const OBLNotification&) {
                if (poolNotices++ == 0 && page)
                    beforeNotice = statuses();
                // The music pages hand the pool's change to the shown page,
                // which reads the statuses afresh whatever it names.
                if (page)
                    page->updateMapStatus(QVariant());
            },
            OBLNotificationCenter::Delivery::MainThread);
        observers << OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED), [this](const OBLNotification&) { ++finished; },
            OBLNotificationCenter::Delivery::MainThread);
    }
    void TearDown() override
    {
        EXPECT_TRUE(runUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0; }));
        for (const auto id : std::as_const(observers))
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        PlaylistPageFixture::TearDown();
    }

    // Runs the main thread's work until done() holds; false after a minute
    // of it (a hang, not a measurement).
    static bool runUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        mappooltest::NotificationLog::settle();
        return true;
    }

    // The phone's music files by name, below its music folder.
    QStringList phoneMusicFiles() const
    {
        QStringList found;
        QDirIterator it(phoneFolder + QStringLiteral("/mobile/music"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QFileInfo(it.next()).fileName());
        found.sort();
        return found;
    }

    // The phone's playlist of that name, read from its files.
    DevicePlaylistPtr phonePlaylistNamed(const QString& name)
    {
        for (const DevicePlaylistPtr& list : device->FolderDevice::devicePlaylists(true).value_or(DevicePlaylistList())) {
            if (list && list->playlistName() == name)
                return list;
        }
        return nullptr;
    }

    QList<OBLNotificationCenter::ObserverId> observers;
    int poolNotices = 0;
    QList<int> beforeNotice;
    int finished = 0;
};

TEST_F(classicPlaylistSendOnPhone, theRowIndicatorsSongsLandOnThePhoneAndTheirRowsTurnOnThePhone)
{
    const QStringList made = songs({"K", "L", "M"});
    const QString id = libraryPlaylist(QStringLiteral("PL-E"), QStringLiteral("Road"), made);
    ASSERT_EQ(members(id), made);
    // The phone's database knows it, as it knows a playlist made in the library.
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Road"), id, 1'600'000'000.0, 0, 0));
    pool()->updateAllMediasMapStatus();
    mappooltest::NotificationLog::settle();
    open(id, QStringLiteral("Road"), PCGroupContent::MapNotOnPhone);
    ASSERT_EQ(shown(), (QStringList{"K", "L", "M"}));
    ASSERT_EQ(statuses(), (QList<int>{0, 0, 0}));

    // The indicator of one of the two selected rows sends those two.
    rows()->setSelectionIndexes({0, 1});
    ASSERT_EQ(statuses(), (QList<int>{PCPlaylistDetailViewController::CodeNotOnPhoneSelected,
                                      PCPlaylistDetailViewController::CodeNotOnPhoneSelected, 0}));
    const int noticesBefore = poolNotices;
    page->tableViewMouseDown(page->playlistTableView(), 1, 1);
    ASSERT_TRUE(runUntil([&] { return finished > 0 && poolNotices > noticesBefore; }));

    EXPECT_EQ(phoneMusicFiles(), (QStringList{"K.mp3", "L.mp3", "a.mp3"}));
    const DevicePlaylistPtr onPhone = phonePlaylistNamed(QStringLiteral("Road"));
    ASSERT_NE(onPhone, nullptr);
    QStringList members;
    for (const PCDeviceMusicPtr& music : onPhone->musics())
        members.append(QFileInfo(music->deviceMediaPath()).fileName());
    members.sort();
    EXPECT_EQ(members, (QStringList{"K.mp3", "L.mp3"}));

    // The pool knows the two songs on the phone; the page learnt it from
    // the pool's notification alone.
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("K")), 1);
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("L")), 1);
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("M")), 0);
    EXPECT_EQ(beforeNotice, (QList<int>{PCPlaylistDetailViewController::CodeNotOnPhoneSelected,
                                        PCPlaylistDetailViewController::CodeNotOnPhoneSelected, 0}));
    // The sent rows stay selected, now as on the phone; the other is as it was.
    EXPECT_EQ(selected(), (QList<int>{0, 1}));
    EXPECT_EQ(statuses(), (QList<int>{PCPlaylistDetailViewController::CodeOnPhoneSelected,
                                      PCPlaylistDetailViewController::CodeOnPhoneSelected, 0}));
    rows()->setSelectionIndexes({});
    EXPECT_EQ(statuses(), (QList<int>{1, 1, 0}));
    // The playlist itself is not whole on the phone.
    EXPECT_EQ(group->groupMapStatus(), 0);
    EXPECT_EQ(page->hoverMusicContent(), nullptr);
}

} // namespace
