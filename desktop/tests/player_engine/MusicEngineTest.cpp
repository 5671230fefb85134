// The music engine over the scripted track and the manual clock: starting
// songs, the next and previous table of the play and loop modes with the
// pruning of vanished files and the one-song shuffle quirks, the end of a
// song, the toggle, progress, removed library items, volumes, play counts in
// the real store, phone songs, and next, previous and ends of songs from
// workers while the main thread reads.
#include "ScriptedMusicTrack.h"

#include "HubrixNotifications.h"
#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMusicContent.h"
#include "PCMusicPlayerControl.h"
#include "VLPredicate.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using obltest::spinUntil;

// What the engine posted, in order: the name, with the song's ID for the
// song notifications.
class EngineLog
{
public:
    EngineLog()
    {
        const auto center = OBLNotificationCenter::defaultCenter();
        for (const char* name : {PCMusicTrackChangedPlayingNotification, PCMusicTrackChangedProgressNotification,
                                 PCMusicTrackMissedNotification, PC_NOTIFICATION_MUSICDIRTY}) {
            m_ids.append(center->addObserver(QString::fromLatin1(name), [this](const OBLNotification& n) {
                QString entry = n.name();
                if (n.name() == QLatin1String(PCMusicTrackChangedPlayingNotification)) {
                    const auto song = std::any_cast<std::shared_ptr<PCMusicContent>>(n.object());
                    entry += QLatin1Char(' ') + (song ? song->musicUUID() : QStringLiteral("none"));
                }
                if (n.name() == QLatin1String(PCMusicTrackChangedProgressNotification))
                    entry = QStringLiteral("progress %1/%2")
                                .arg(n.userInfo().value(QStringLiteral("CurrentTime")).toDouble())
                                .arg(n.userInfo().value(QStringLiteral("TotalTime")).toDouble());
                const std::scoped_lock lock(m_lock);
                m_entries.append(entry);
            }));
        }
    }
    ~EngineLog()
    {
        for (const auto id : m_ids)
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
    }
    QStringList take()
    {
        const std::scoped_lock lock(m_lock);
        return std::exchange(m_entries, {});
    }
    int count(const QString& prefix)
    {
        const std::scoped_lock lock(m_lock);
        int n = 0;
        for (const QString& entry : m_entries)
            n += entry.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    std::mutex m_lock;
    QStringList m_entries;
    QList<OBLNotificationCenter::ObserverId> m_ids;
};

class playerEngine : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        mixer = FakeMixer::install();
        ScriptedMusicTrack::install();
        engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    }
    void TearDown() override
    {
        engine->waitForSoundQueue();
        engine.reset();
        OBLSingleton<PCMusicPlayerControl>::reset();
        ScriptedMusicTrack::uninstall();
        PCMusicPlayerControl::setPhoneMusicCopy({});
        OBLHomeTest::TearDown();
    }

    // A song whose file exists (unless made without) and lasts 3 minutes.
    std::shared_ptr<PCMusicContent> song(const QString& id, bool withFile = true)
    {
        auto made = std::make_shared<PCMusicContent>();
        made->setMusicUUID(id);
        made->setMusicName(id);
        made->setMusicPath(QDir(homePath()).filePath(id + QStringLiteral(".mp3")));
        made->setMusicDuration(180000);
        if (withFile) {
            QFile file(made->musicPath());
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("ID3");
        }
        return made;
    }
    QList<std::shared_ptr<PCMusicContent>> songs(int count)
    {
        QList<std::shared_ptr<PCMusicContent>> made;
        for (int i = 0; i < count; ++i)
            made.append(song(QString(QChar(u'a' + i))));
        return made;
    }
    QStringList listIDs() const
    {
        QStringList ids;
        for (const auto& each : engine->playlist())
            ids.append(each->musicUUID());
        return ids;
    }
    // The sound queue's continuation has run, its hops to the main thread too.
    void endSong()
    {
        ASSERT_NE(ScriptedMusicTrack::current(), nullptr);
        ScriptedMusicTrack::current()->runToEnd();
        std::atomic<bool> done{false};
        std::thread waiter([&] {
            engine->waitForSoundQueue();
            done = true;
        });
        ASSERT_TRUE(spinUntil([&] { return done.load(); }));
        waiter.join();
    }
    // Runs a call off the main thread, as the bar's buttons do, serving the
    // engine's hops meanwhile.
    template<class Call>
    auto offMain(Call call)
    {
        decltype(call()) result{};
        std::atomic<bool> done{false};
        std::thread worker([&] {
            result = call();
            done = true;
        });
        EXPECT_TRUE(spinUntil([&] { return done.load(); }));
        worker.join();
        return result;
    }

    std::shared_ptr<OBLManualClock> clock;
    std::shared_ptr<FakeMixer> mixer;
    std::shared_ptr<PCMusicPlayerControl> engine;
};

TEST_F(playerEngine, startsASongOnlyInsideTheListAndWithItsFile)
{
    EngineLog log;
    engine->setPlaylist({song(QStringLiteral("a")), song(QStringLiteral("b"), false), song(QStringLiteral("c"))});
    EXPECT_FALSE(engine->play(-1));
    EXPECT_FALSE(engine->play(3));
    EXPECT_EQ(engine->playIndex(), 0);
    EXPECT_TRUE(log.take().isEmpty());

    ASSERT_TRUE(engine->play(2));
    EXPECT_EQ(engine->playIndex(), 2);
    EXPECT_TRUE(engine->isPlaying());
    ASSERT_NE(ScriptedMusicTrack::current(), nullptr);
    EXPECT_TRUE(ScriptedMusicTrack::current()->path().endsWith(QLatin1String("c.mp3")));
    EXPECT_EQ(log.take(), QStringList({QStringLiteral("progress 0/180"),
                                       QStringLiteral("PCMusicTrackChangedPlayingNotification c")}));

    // A missing library file fails the start: the old track is closed, the
    // index moves, nothing is pruned yet.
    EXPECT_FALSE(engine->play(1));
    EXPECT_EQ(ScriptedMusicTrack::current(), nullptr);
    EXPECT_EQ(engine->playIndex(), 1);
    EXPECT_EQ(engine->playlist().size(), 3);

    // A song without duration does not start either.
    auto silent = song(QStringLiteral("s"));
    silent->setMusicDuration(0);
    engine->setPlaylist({silent});
    EXPECT_FALSE(engine->play(0));
}

struct NextCase
{
    const char* name;
    int count;
    int start;
    int loopMode;
    bool forward;
    QList<int> deleted; // files removed after the start
    int expected;
    QStringList listAfter;
    bool missed;
};

TEST_F(playerEngine, nextAndPreviousFollowTheLoopModeInOrder)
{
    const QList<NextCase> cases{
        {"next in order", 3, 0, 0, true, {}, 1, {"a", "b", "c"}, false},
        {"previous in order", 3, 1, 0, false, {}, 0, {"a", "b", "c"}, false},
        {"next at the end stops", 3, 2, 0, true, {}, -1, {}, true},
        {"previous at the start stops", 3, 0, 0, false, {}, -1, {}, true},
        {"repeat all wraps forward", 3, 2, 1, true, {}, 0, {"a", "b", "c"}, false},
        {"repeat all wraps back", 3, 0, 1, false, {}, 2, {"a", "b", "c"}, false},
        {"repeat all, one song", 1, 0, 1, true, {}, 0, {"a"}, false},
        {"repeat one keeps the song and prunes nothing", 3, 1, 2, true, {0, 2}, 1, {"a", "b", "c"}, false},
        {"vanished songs are skipped", 3, 0, 0, true, {1}, 1, {"a", "c"}, false},
        {"the other two vanished: the list ends", 3, 0, 0, true, {1, 2}, -1, {}, true},
        {"repeat all over vanished ones", 4, 3, 1, true, {0, 1}, 0, {"c", "d"}, false},
    };
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = songs(c.count);
        engine->setLoopMode(c.loopMode);
        engine->setPlayMode(0);
        engine->setPlaylist(list);
        ASSERT_TRUE(engine->play(c.start));
        for (const int gone : c.deleted)
            QFile::remove(list.at(gone)->musicPath());
        EngineLog log;
        EXPECT_EQ(engine->findNextAudio(c.forward), c.expected);
        EXPECT_EQ(listIDs(), c.listAfter);
        EXPECT_EQ(log.count(QStringLiteral("PCMusicTrackMissedNotification")), c.missed ? 1 : 0);
        if (c.missed) {
            EXPECT_EQ(engine->playIndex(), 0);
            EXPECT_EQ(ScriptedMusicTrack::current(), nullptr);
            EXPECT_EQ(engine->playingMusic(), nullptr);
        }
    }
    // Nothing to choose from.
    engine->setLoopMode(0);
    engine->setPlaylist({});
    EngineLog log;
    EXPECT_EQ(engine->findNextAudio(true), -1);
    EXPECT_EQ(log.count(QStringLiteral("PCMusicTrackMissedNotification")), 1);
}

TEST_F(playerEngine, nextFromTheBarStartsTheChosenSongAndItsEndGoesOn)
{
    engine->setPlaylist(songs(3));
    ASSERT_TRUE(engine->play(0));
    EngineLog log;
    EXPECT_TRUE(offMain([&] { return engine->playNext(); }));
    EXPECT_EQ(engine->playIndex(), 1);
    EXPECT_EQ(engine->playingMusic()->musicUUID(), QStringLiteral("b"));
    EXPECT_TRUE(offMain([&] { return engine->playPervious(); }));
    EXPECT_EQ(engine->playIndex(), 0);

    // The end of a song plays the next; the last one's end stops the list.
    endSong();
    EXPECT_EQ(engine->playIndex(), 1);
    endSong();
    EXPECT_EQ(engine->playIndex(), 2);
    log.take();
    endSong();
    EXPECT_EQ(engine->playlist().size(), 0);
    EXPECT_EQ(ScriptedMusicTrack::current(), nullptr);
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("PCMusicTrackMissedNotification")});
    // Stopped at the end, the flag stays as the last start left it.
    EXPECT_TRUE(engine->isPlaying());
}

TEST_F(playerEngine, shuffleOverOneOrTwoSongs)
{
    // Two songs alternate: the current index is never drawn.
    engine->setPlayMode(1);
    engine->setPlaylist(songs(2));
    ASSERT_TRUE(engine->play(0));
    for (int turn = 1; turn <= 6; ++turn) {
        endSong();
        EXPECT_EQ(engine->playIndex(), turn % 2);
    }

    // One song without repeat plays again at its end, endlessly.
    engine->setPlaylist(songs(1));
    ASSERT_TRUE(engine->play(0));
    for (int turn = 0; turn < 3; ++turn) {
        const auto before = ScriptedMusicTrack::opened().size();
        endSong();
        EXPECT_EQ(ScriptedMusicTrack::opened().size(), before + 1);
        EXPECT_TRUE(engine->isPlaying());
    }

    // With repeat all, its end toggles the engine to paused and nothing plays.
    engine->setLoopMode(1);
    EXPECT_EQ(engine->playMode(), 1);
    const auto opened = ScriptedMusicTrack::opened().size();
    endSong();
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_EQ(ScriptedMusicTrack::opened().size(), opened);
    ASSERT_NE(ScriptedMusicTrack::current(), nullptr);
}

TEST_F(playerEngine, shuffleAndRepeatOneNeverHoldTogether)
{
    engine->setLoopMode(2);
    engine->setPlayMode(1);
    EXPECT_EQ(engine->loopMode(), 0);
    EXPECT_EQ(engine->playMode(), 1);
    engine->setLoopMode(2);
    EXPECT_EQ(engine->playMode(), 0);
    EXPECT_EQ(engine->loopMode(), 2);
    engine->setLoopMode(1);
    engine->setPlayMode(1);
    EXPECT_EQ(engine->loopMode(), 1);
}

TEST_F(playerEngine, theToggleResumesAPausedSongAndRestartsAnEndedOne)
{
    engine->setLoopMode(1);
    engine->setPlayMode(1);
    engine->setPlaylist({song(QStringLiteral("a"))});
    ASSERT_TRUE(engine->play(0));
    auto* track = ScriptedMusicTrack::current();
    engine->play();
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_TRUE(track->isPaused());
    engine->play();
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_FALSE(track->isPaused());

    // Ended (shuffle over one song with repeat all pauses it): the next toggle
    // restarts it from its beginning, progress every 0.1 s.
    endSong();
    EXPECT_FALSE(engine->isPlaying());
    EngineLog log;
    engine->play();
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_TRUE(track->isPlaying());
    EXPECT_EQ(track->currentTime(), 0.0);
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("PCMusicTrackChangedPlayingNotification a")});
    clock->advance(std::chrono::milliseconds(300));
    EXPECT_EQ(log.count(QStringLiteral("progress")), 3);

    engine->pause();
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_TRUE(track->isPaused());
}

TEST_F(playerEngine, progressTicksEverySecondAndAfterASeek)
{
    engine->setPlaylist({song(QStringLiteral("a"))});
    ASSERT_TRUE(engine->play(0));
    EngineLog log;
    ScriptedMusicTrack::current()->setCurrentTime(12);
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("progress 12/180")});
    engine->seek(0.5);
    EXPECT_EQ(ScriptedMusicTrack::current()->currentTime(), 90.0);
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("progress 90/180")});
    // Pausing does not stop the ticks.
    engine->pause();
    clock->advance(std::chrono::seconds(2));
    EXPECT_EQ(log.take(), QStringList({QStringLiteral("progress 90/180"), QStringLiteral("progress 90/180")}));
}

TEST_F(playerEngine, removedLibraryItemsLeaveTheList)
{
    struct Case
    {
        const char* name;
        QStringList removed;
        int start;
        QStringList listAfter;
        int indexAfter;
        QString playing; // the track's song, empty for none
        int missed;
    };
    const QList<Case> cases{
        {"another song", {"a"}, 2, {"b", "c"}, 1, "c", 0},
        {"the current song: the first that remains starts", {"b", "x"}, 1, {"a", "c"}, 0, "a", 0},
        {"all of them", {"c", "a", "b"}, 1, {}, 0, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->setPlaylist(songs(3));
        ASSERT_TRUE(engine->play(c.start));
        QList<PCMediaFilePtr> records;
        for (const QString& id : c.removed) {
            auto record = std::make_shared<PCMediaFile>();
            record->setMediaID(id);
            records.append(record);
        }
        EngineLog log;
        engine->updatePlaylist(records);
        EXPECT_EQ(listIDs(), c.listAfter);
        EXPECT_EQ(engine->playIndex(), c.indexAfter);
        auto* track = ScriptedMusicTrack::current();
        EXPECT_EQ(track ? QFileInfo(track->path()).baseName() : QString(), c.playing);
        EXPECT_EQ(log.count(QStringLiteral("PCMusicTrackMissedNotification")), c.missed);
    }
    // An empty list takes nothing.
    EngineLog log;
    auto record = std::make_shared<PCMediaFile>();
    record->setMediaID(QStringLiteral("a"));
    engine->updatePlaylist({record});
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(playerEngine, thePlayersVolumeAndMuteReachTheTrack)
{
    EXPECT_FLOAT_EQ(float(engine->volume()), 0.25f); // the system's at the start
    engine->setPlaylist({song(QStringLiteral("a"))});
    engine->setMute(true);
    ASSERT_TRUE(engine->play(0));
    auto* track = ScriptedMusicTrack::current();
    EXPECT_EQ(track->volume(), 0.0f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(track->volume(), 0.25f);
    engine->setVolume(0.6);
    EXPECT_FLOAT_EQ(track->volume(), 0.6f);
    // The mute flag is not consulted when the volume is set.
    engine->setMute(true);
    engine->setVolume(0.4);
    EXPECT_FLOAT_EQ(track->volume(), 0.4f);
}

TEST_F(playerEngine, theSystemVolumeOnTheMixer)
{
    struct Case
    {
        const char* name;
        float requested;
        bool hasMute;
        float levelAfter;
        bool mutedAfter;
        int writes;
        const char* logged;
    };
    const QList<Case> cases{
        {"out of range", 1.5f, true, 0.25f, true, 0, "Requested volume out of range (1.50)"},
        {"below 0.001 mutes", 0.0005f, true, 0.25f, true, 1, "Requested mute"},
        {"a volume un-mutes", 0.5f, true, 0.5f, false, 2, "Requested volume 0.50"},
        {"no mute control", 0.75f, false, 0.75f, true, 1, "does not support muting"},
    };
    std::mutex linesLock;
    QStringList lines;
    PCLogControl::setTestLineSink([&](const std::string& line) {
        const std::scoped_lock lock(linesLock);
        lines.append(QString::fromStdString(line));
    });
    const auto logged = [&](const char* text) {
        const std::scoped_lock lock(linesLock);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.contains(QLatin1String(text)); });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mixer->level = 0.25f;
        mixer->muted = true;
        mixer->hasMute = c.hasMute;
        mixer->writes = 0;
        PCMusicPlayerControl::setSystemVolume(c.requested);
        EXPECT_FLOAT_EQ(mixer->level, c.levelAfter);
        EXPECT_EQ(mixer->muted, c.mutedAfter);
        EXPECT_EQ(mixer->writes, c.writes);
        EXPECT_TRUE(logged(c.logged));
    }

    mixer->level = 0.7f;
    EXPECT_FLOAT_EQ(PCMusicPlayerControl::systemVolume(), 0.7f);
    mixer->level = 1.5f;
    EXPECT_EQ(PCMusicPlayerControl::systemVolume(), 0.0f);
    mixer->hasVolume = false;
    EXPECT_EQ(PCMusicPlayerControl::systemVolume(), 0.0f);
    EXPECT_TRUE(logged("No volume returned for device 0x3"));
    mixer->device = 0;
    EXPECT_EQ(PCMusicPlayerControl::defaultOutputDeviceID(), 0u);
    EXPECT_EQ(PCMusicPlayerControl::systemVolume(), 0.0f);
    mixer->writes = 0;
    PCMusicPlayerControl::setSystemVolume(0.5f);
    EXPECT_EQ(mixer->writes, 0);
    EXPECT_TRUE(logged("Cannot find default output device!"));
    EXPECT_TRUE(logged("Unknown device"));
    PCLogControl::setTestLineSink({});
}

TEST_F(playerEngine, everyStartCountsInTheStoreOnce)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    auto stored = song(QStringLiteral("stored"));
    PCMediaFields fields;
    fields.mediaID = stored->musicUUID();
    fields.mediaRootID = QStringLiteral("root");
    fields.mediaParentID = QStringLiteral("root");
    fields.mediaClass = PCCoreDataMgr::mediaClassTable().at(1);
    fields.mediaType = 1;
    fields.mediaPath = stored->musicPath();
    fields.mediaName = QStringLiteral("stored");
    ASSERT_TRUE(store->insertNewObject(fields));
    ASSERT_TRUE(store->save(store->contextForCurrentThread(), nullptr));
    const auto playCount = [&] {
        const auto found = store->fetchMediaFiles(store->contextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), QStringLiteral("stored")));
        return found.isEmpty() ? -1 : found.first()->mediaPlayFrequency().value_or(0);
    };

    EngineLog log;
    engine->setPlaylist({stored, song(QStringLiteral("loose"))});
    ASSERT_TRUE(engine->play(0));
    EXPECT_EQ(playCount(), 1);
    EXPECT_EQ(log.count(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY")), 1);
    // From a worker, in that thread's context, as the next button does.
    EXPECT_TRUE(offMain([&] { return engine->play(0); }));
    EXPECT_EQ(playCount(), 2);
    EXPECT_EQ(log.count(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY")), 2);
    // A song without a record plays uncounted.
    ASSERT_TRUE(engine->play(1));
    EXPECT_EQ(log.count(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY")), 2);
    EXPECT_EQ(engine->queryMusicPath(QStringLiteral("stored")), stored->musicPath());
    EXPECT_TRUE(engine->queryMusicPath(QStringLiteral("loose")).isEmpty());
}

TEST_F(playerEngine, aPhoneSongIsCopiedFirstOffTheMainThreadOnly)
{
    auto phone = song(QStringLiteral("/sdcard/Music/p.mp3"), false);
    phone->setMusicPath(QDir(homePath()).filePath(QStringLiteral("copied.mp3")));
    phone->setIsDeviceMusic(true);
    std::atomic<int> copies{0};
    std::atomic<bool> copyWorks{false};
    PCMusicPlayerControl::setPhoneMusicCopy([&](const QString& to, const QString& from) {
        ++copies;
        EXPECT_EQ(from, QStringLiteral("/sdcard/Music/p.mp3"));
        if (!copyWorks)
            return false;
        QFile file(to);
        return file.open(QIODevice::WriteOnly) && file.write("ID3") == 3;
    });
    engine->setInDevice(true);
    engine->setPlaylist({phone, song(QStringLiteral("b"))});

    // On the main thread nothing is copied and the start fails.
    EXPECT_FALSE(engine->play(0));
    EXPECT_EQ(copies.load(), 0);
    // A failed copy starts nothing; a good one plays the copy.
    EXPECT_FALSE(offMain([&] { return engine->play(0); }));
    EXPECT_EQ(copies.load(), 1);
    copyWorks = true;
    EXPECT_TRUE(offMain([&] { return engine->play(0); }));
    EXPECT_EQ(copies.load(), 2);
    ASSERT_NE(ScriptedMusicTrack::current(), nullptr);
    EXPECT_TRUE(ScriptedMusicTrack::current()->path().endsWith(QLatin1String("copied.mp3")));

    // A phone song is never pruned for its file; the phone's going empties
    // a phone list, but the song plays on.
    QFile::remove(phone->musicPath());
    EXPECT_EQ(engine->findNextAudio(true), 1);
    EXPECT_EQ(engine->playlist().size(), 2);
    engine->deviceVanish();
    EXPECT_TRUE(engine->playlist().isEmpty());
    EXPECT_NE(ScriptedMusicTrack::current(), nullptr);
    engine->setInDevice(false);
    engine->setPlaylist(songs(1));
    engine->deviceVanish();
    EXPECT_EQ(engine->playlist().size(), 1);
}

TEST_F(playerEngine, clearingTheListTellsOnlyWhenNothingPlays)
{
    EngineLog log;
    engine->setPlaylist(songs(2));
    engine->clearPlaylist();
    EXPECT_EQ(log.count(QStringLiteral("PCMusicTrackMissedNotification")), 1);
    engine->setPlaylist(songs(2));
    ASSERT_TRUE(engine->play(1));
    engine->clearPlaylist();
    EXPECT_EQ(log.count(QStringLiteral("PCMusicTrackMissedNotification")), 1);
    EXPECT_NE(ScriptedMusicTrack::current(), nullptr);
    EXPECT_EQ(engine->playingMusic(), nullptr); // the index lies beyond the list
}

TEST_F(playerEngine, workersSkipAndEndSongsWhileTheMainThreadReads)
{
    engine->setLoopMode(1);
    engine->setPlaylist(songs(5));
    ASSERT_TRUE(engine->play(0));
    std::atomic<int> running{3};
    std::vector<std::thread> workers;
    workers.emplace_back([&] {
        for (int i = 0; i < 40; ++i)
            engine->playNext();
        --running;
    });
    workers.emplace_back([&] {
        for (int i = 0; i < 40; ++i)
            engine->playPervious();
        --running;
    });
    workers.emplace_back([&] {
        for (int i = 0; i < 40; ++i)
            engine->soundDidFinishPlaying(nullptr, true);
        engine->waitForSoundQueue();
        --running;
    });
    int reads = 0;
    ASSERT_TRUE(spinUntil([&] {
        const auto playing = engine->playingMusic();
        reads += playing ? 1 : 0;
        EXPECT_EQ(engine->playlist().size(), 5);
        (void)engine->isPlaying();
        (void)engine->playIndex();
        return running.load() == 0;
    }));
    for (auto& worker : workers)
        worker.join();
    EXPECT_GT(reads, 0);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_GE(engine->playIndex(), 0);
    EXPECT_LT(engine->playIndex(), 5);
}

} // namespace
