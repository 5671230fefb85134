// The music player bar offscreen over the scripted track and the real store:
// the display from the settings, every control, the repeat cycle's artwork
// and tool tips, the time texts, play requests by the selection, the
// missing-file box, and the library's artist and genre lists in order.
#include "PlayerBarTestSupport.h"

#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLScriptedPresenter.h"
#include "PCCheckBox.h"
#include "PCHoverButton.h"
#include "PCPlayerSlider.h"
#include "PCSettings.h"
#include "PCVolumeCheckBox.h"
#include "PCVolumeSlider.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaSelectionCenter.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

using namespace playerbartest;

// The selection centre holding exactly these songs, as a songs table writes it.
void selectSongs(const QList<std::shared_ptr<PCMusicContent>>& songs)
{
    QVariantList items;
    QVariantMap byID;
    for (const auto& each : songs) {
        items.append(each->infoForSong());
        byID.insert(each->musicUUID(), each->infoForSong());
    }
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& c) {
        c.setSelectedMediaType(QVMediaSelectionCenter::TypeLibraryMusic);
        c.setIsMediaSelected(!items.isEmpty());
        c.setIsGroup(false);
        c.setSelectionAry(items);
        c.setSelectionDict(byID);
        c.setSelectedMediaCount(items.size());
    });
}

class playerBar : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        bar = OBLViewController::make<QVMediaPlayerViewController>();
        bar->view()->resize(800, QVMediaPlayerViewController::ViewHeight);
        bar->view()->show();
    }
    void TearDown() override
    {
        bar->waitForBackgroundWork();
        bar.reset();
        PlayerTest::TearDown();
    }

    // The engine's notifications reach the bar queued on the main thread.
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        OBLMainThread::runPending();
    }
    // The bar's background work (next, previous, the empty-list start) with
    // its hops to the main thread served.
    void finishBackground()
    {
        std::atomic<bool> done{false};
        std::thread waiter([&] {
            bar->waitForBackgroundWork();
            done = true;
        });
        ASSERT_TRUE(spinUntil([&] { return done.load(); }));
        waiter.join();
        settle();
    }
    std::shared_ptr<OBLScriptedPresenter> presenter() const
    {
        return std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
    }

    std::shared_ptr<QVMediaPlayerViewController> bar;
};

// The bar's buttons show only pictures and its sliders no words: each says
// what it is to the pointer and to a screen reader.
TEST_F(playerBar, everyPictureButtonAndSliderIsNamed)
{
    QList<QWidget*> controls;
    for (QAbstractButton* button : bar->view()->findChildren<QAbstractButton*>())
        if (button->text().isEmpty())
            controls.append(button);
    ASSERT_GE(controls.size(), 7);
    controls.append(bar->songProgress());
    controls.append(bar->volumeSlider());
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_FALSE(control->toolTip().isEmpty());
        EXPECT_FALSE(control->accessibleName().isEmpty());
    }
}

TEST_F(playerBar, reloadViewTakesTheStoredSettingsAndTheEnginesSong)
{
    // Never stored: the system's volume.
    PCSettings::setAudioVolume(-1);
    PCSettings::setAudioMute(false);
    bar->reloadView();
    EXPECT_DOUBLE_EQ(bar->volumeSlider()->doubleValue(), double(0.25f));
    EXPECT_DOUBLE_EQ(engine->volume(), double(0.25f));
    EXPECT_FALSE(bar->musicPlayingView()->isVisibleTo(bar->view()));

    PCSettings::setAudioVolume(0.6f);
    PCSettings::setAudioMute(true);
    store({record(QStringLiteral("r1"), QStringLiteral("Stored album"))});
    engine->setPlaylist({song(QStringLiteral("r1")), song(QStringLiteral("x"))});
    bar->reloadView();
    EXPECT_DOUBLE_EQ(bar->volumeSlider()->doubleValue(), double(0.6f));
    EXPECT_DOUBLE_EQ(engine->volume(), double(0.6f));
    EXPECT_TRUE(engine->mute());
    EXPECT_EQ(bar->shuffleButn()->state(), 0);
    // The first song as the store has it.
    EXPECT_TRUE(bar->musicPlayingView()->isVisibleTo(bar->view()));
    EXPECT_EQ(bar->songNameField()->text(), QStringLiteral("Stored r1"));
    EXPECT_EQ(bar->songDescField()->toolTip(), QStringLiteral("Stored album"));
    EXPECT_TRUE(bar->playButn()->isVisibleTo(bar->view()));
    EXPECT_FALSE(bar->pauseButn()->isVisibleTo(bar->view()));

    // A song the store does not know shows itself.
    engine->setPlaylist({song(QStringLiteral("loose"))});
    ASSERT_TRUE(engine->play(0));
    bar->reloadView();
    EXPECT_EQ(bar->songNameField()->text(), QStringLiteral("Song loose"));
    EXPECT_TRUE(bar->pauseButn()->isVisibleTo(bar->view()));
    EXPECT_FALSE(bar->playButn()->isVisibleTo(bar->view()));
}

TEST_F(playerBar, theEnginesNotificationsDriveTheDisplay)
{
    engine->setPlaylist({song(QStringLiteral("a"), true, 3599600), song(QStringLiteral("b"))});
    ASSERT_TRUE(engine->play(0));
    settle();
    EXPECT_EQ(bar->songNameField()->text(), QStringLiteral("Song a"));
    EXPECT_EQ(bar->songNameField()->toolTip(), QStringLiteral("Song a"));
    EXPECT_EQ(bar->songDescField()->text(), QStringLiteral("Album a"));
    EXPECT_EQ(bar->songDurationField()->text(), QStringLiteral("- 1:00:00"));
    EXPECT_TRUE(bar->pauseButn()->isVisibleTo(bar->view()));

    ScriptedMusicTrack::current()->setCurrentTime(45);
    clock->advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(bar->songTimeField()->text(), QStringLiteral("0:45"));
    EXPECT_EQ(bar->songDurationField()->text(), QStringLiteral("- 2:15"));
    EXPECT_DOUBLE_EQ(bar->songProgress()->doubleValue(), 45.0 / 180.0);

    // The end of the list clears the display.
    engine->setLoopMode(0);
    ASSERT_TRUE(engine->play(1));
    engine->findNextAudio(true);
    settle();
    EXPECT_FALSE(bar->musicPlayingView()->isVisibleTo(bar->view()));
    EXPECT_TRUE(bar->songNameField()->text().isEmpty());
    EXPECT_TRUE(bar->playButn()->isVisibleTo(bar->view()));
}

TEST_F(playerBar, timeTexts)
{
    struct Row
    {
        qint64 duration;
        const char* text;
    };
    for (const Row& row : {Row{3599600, "- 1:00:00"}, Row{3600000, "- 1:00:00"}, Row{61000, "- 1:01"},
                           Row{59499, "- 0:59"}, Row{0, "- 0:00"}, Row{7325400, "- 2:02:05"}})
        EXPECT_EQ(QVMediaPlayerViewController::songDurationText(row.duration), QLatin1String(row.text)) << row.duration;

    struct Tick
    {
        double elapsed;
        double total;
        const char* shown;
        const char* left;
    };
    for (const Tick& tick : {Tick{65.7, 200.0, "1:05", "- 2:14"}, Tick{180.0, 180.0, "3:00", "- 3:00"},
                             Tick{0.0, 3600.0, "0:00:00", "- 1:00:00"}, Tick{3600.0, 3600.0, "1:00:00", "- 1:00:00"},
                             Tick{61.0, 3599.9, "1:01", "- 58:58"}, Tick{3725.0, 7200.0, "1:02:05", "- 0:57:55"}}) {
        SCOPED_TRACE(tick.elapsed);
        EXPECT_EQ(QVMediaPlayerViewController::elapsedTimeText(tick.elapsed, tick.total), QLatin1String(tick.shown));
        EXPECT_EQ(QVMediaPlayerViewController::remainingTimeText(tick.elapsed, tick.total), QLatin1String(tick.left));
    }
}

TEST_F(playerBar, theControlsDriveTheEngineAndTheStore)
{
    PCSettings::setAudioVolume(0.5f);
    PCSettings::setAudioMute(false);
    bar->reloadView();
    engine->setPlaylist({song(QStringLiteral("a")), song(QStringLiteral("b")), song(QStringLiteral("c"))});
    ASSERT_TRUE(engine->play(0));
    settle();

    QTest::mouseClick(bar->nextButn(), Qt::LeftButton);
    finishBackground();
    EXPECT_EQ(engine->playIndex(), 1);
    QTest::mouseClick(bar->perviousButn(), Qt::LeftButton);
    finishBackground();
    EXPECT_EQ(engine->playIndex(), 0);

    QTest::mouseClick(bar->pauseButn(), Qt::LeftButton);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_TRUE(bar->playButn()->isVisibleTo(bar->view()));
    QTest::mouseClick(bar->playButn(), Qt::LeftButton);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_TRUE(bar->pauseButn()->isVisibleTo(bar->view()));

    QTest::mouseClick(bar->muteButn(), Qt::LeftButton);
    EXPECT_TRUE(engine->mute());
    EXPECT_TRUE(PCSettings::isAudioMute());
    EXPECT_EQ(bar->volumeSlider()->doubleValue(), 0.0);
    EXPECT_EQ(ScriptedMusicTrack::current()->volume(), 0.0f);
    QTest::mouseClick(bar->muteButn(), Qt::LeftButton);
    EXPECT_FALSE(engine->mute());
    EXPECT_DOUBLE_EQ(bar->volumeSlider()->doubleValue(), 0.5);

    // Moving the volume un-mutes first.
    QTest::mouseClick(bar->muteButn(), Qt::LeftButton);
    bar->volumeSlider()->setDoubleValue(0.8);
    bar->volume();
    EXPECT_FALSE(engine->mute());
    EXPECT_FALSE(PCSettings::isAudioMute());
    EXPECT_FLOAT_EQ(PCSettings::audioVolume(), 0.8f);
    EXPECT_FLOAT_EQ(ScriptedMusicTrack::current()->volume(), 0.8f);

    bar->songProgress()->setDoubleValue(0.25);
    bar->seek();
    EXPECT_DOUBLE_EQ(ScriptedMusicTrack::current()->currentTime(), 45.0);

    QTest::mouseClick(bar->shuffleButn(), Qt::LeftButton);
    EXPECT_EQ(engine->playMode(), 1);
    EXPECT_FALSE(PCSettings::isShuffle()); // never kept: each launch starts in order
    EXPECT_EQ(bar->shuffleButn()->toolTip(), OBLLocalization::localizedString(QStringLiteral("Tips_For_Shuffleall")));
    QTest::mouseClick(bar->shuffleButn(), Qt::LeftButton);
    EXPECT_EQ(engine->playMode(), 0);
    EXPECT_FALSE(PCSettings::isShuffle());
    // Off, the button still says what it does.
    EXPECT_EQ(bar->shuffleButn()->toolTip(), OBLLocalization::localizedString(QStringLiteral("ControlName_Shuffle")));
}

TEST_F(playerBar, repeatCyclesThroughItsThreeLooks)
{
    bar->reloadView();
    struct Look
    {
        int loop;
        QColor colour; // the artwork's
        const char* tip;
    };
    const QList<Look> cycle{{1, QColor(0x28, 0xaf, 0xe1), "Tips_For_Repeatall"},
                            {2, QColor(0xe1, 0x64, 0x2a), "Tips_For_Repeatone"},
                            {0, QColor(0xb4, 0xb4, 0xb4), nullptr}};
    EXPECT_EQ(inkColour(bar->repeatButn()), QColor(0xb4, 0xb4, 0xb4));
    for (const Look& look : cycle) {
        QTest::mouseClick(bar->repeatButn(), Qt::LeftButton);
        EXPECT_EQ(engine->loopMode(), look.loop);
        EXPECT_EQ(inkColour(bar->repeatButn()), look.colour) << look.loop;
        EXPECT_EQ(bar->repeatButn()->toolTip(),
                  OBLLocalization::localizedString(QString::fromLatin1(look.tip ? look.tip : "ControlName_Repeat")));
    }
    // Shuffle switches repeat-one off, and the button follows.
    engine->setLoopMode(2);
    QTest::mouseClick(bar->shuffleButn(), Qt::LeftButton);
    EXPECT_EQ(engine->loopMode(), 0);
    EXPECT_EQ(inkColour(bar->repeatButn()), QColor(0xb4, 0xb4, 0xb4));
}

TEST_F(playerBar, aRequestPlaysByTheSelection)
{
    const QList<std::shared_ptr<PCMusicContent>> shown{song(QStringLiteral("a")), song(QStringLiteral("b")),
                                                      song(QStringLiteral("c")), song(QStringLiteral("d"))};
    struct Case
    {
        const char* name;
        QList<int> selected;
        QStringList list;
        int index;
    };
    const QList<Case> cases{
        {"one song: the whole list from it", {2}, {"a", "b", "c", "d"}, 2},
        {"several: only they, in the selection's order", {3, 1}, {"d", "b"}, 0},
        {"none: the whole list from its start", {}, {"a", "b", "c", "d"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::shared_ptr<PCMusicContent>> selection;
        for (const int row : c.selected)
            selection.append(shown.at(row));
        selectSongs(selection);
        PlayRequests requests;
        bar->playMediaWithOrder(QString(), shown);
        const auto made = requests.take();
        ASSERT_EQ(made.size(), 1);
        EXPECT_EQ(made.first().ids, c.list);
        EXPECT_EQ(made.first().index, c.index);
        // The bar installs the request in the engine and starts it.
        EXPECT_EQ(engine->playingMusic()->musicUUID(), c.list.at(c.index));
        EXPECT_TRUE(engine->isPlaying());
    }
}

TEST_F(playerBar, playWithAnEmptyListAndNothingToPlayClearsTheDisplay)
{
    bool posted = false;
    const auto id = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING), [&](const OBLNotification&) { posted = true; });
    QTest::mouseClick(bar->playButn(), Qt::LeftButton);
    finishBackground();
    EXPECT_TRUE(spinUntil([&] { return posted; }));
    EXPECT_FALSE(bar->musicPlayingView()->isVisibleTo(bar->view()));
    OBLNotificationCenter::defaultCenter()->removeObserver(id);
}

TEST_F(playerBar, aMissingFileMayLeaveTheLibrary)
{
    store({record(QStringLiteral("gone"), {}, {}, {}, 0, false), record(QStringLiteral("here"))});
    const auto gone = song(QStringLiteral("gone"), false);
    const auto here = song(QStringLiteral("here"));
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        presenter()->answer(QStringLiteral("IDS_Unexist_File"), answer);
        selectSongs({gone});
        PlayRequests requests;
        bar->checkMusic({gone, here}, 0);
        const auto made = requests.take();
        ASSERT_EQ(made.size(), 1);
        if (answer == 0) {
            // Cancel: store and list unchanged; the engine skips the file.
            EXPECT_TRUE(isStored(QStringLiteral("gone")));
            EXPECT_EQ(made.first().ids, QStringList({QStringLiteral("gone"), QStringLiteral("here")}));
            EXPECT_EQ(engine->playingMusic()->musicUUID(), QStringLiteral("here"));
        } else {
            EXPECT_FALSE(isStored(QStringLiteral("gone")));
            EXPECT_TRUE(QFile::exists(here->musicPath()));
            EXPECT_EQ(made.first().ids, QStringList{QStringLiteral("here")});
        }
        EXPECT_EQ(made.first().index, 0);
    }
    const auto boxes = presenter()->requests();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes.front().title, OBLLocalization::localizedString(QStringLiteral("INVALID_PATH_TITLE")));
}

TEST_F(playerBar, anArtistsAndAGenresSongsComeAlbumByAlbum)
{
    store({record(QStringLiteral("s1"), QStringLiteral("beta"), QStringLiteral("Ann"), QStringLiteral("Jazz"), 2),
           record(QStringLiteral("s2"), QStringLiteral("Alpha"), QStringLiteral("Ann"), QStringLiteral("Jazz"), 3),
           record(QStringLiteral("s3"), QStringLiteral("beta"), QStringLiteral("Ann"), QStringLiteral("Rock"), 1),
           record(QStringLiteral("s4"), QStringLiteral("Alpha"), QStringLiteral("Ann"), QStringLiteral("Jazz"), 1),
           record(QStringLiteral("s5"), QStringLiteral("Gamma"), QStringLiteral("Bob"), QStringLiteral("Jazz"), 1),
           record(QStringLiteral("s6"), QStringLiteral("alpha2"), QStringLiteral("Ann"), QStringLiteral("Jazz"), 9)});
    const auto ids = [](const PCMusicContentList& songs) {
        QStringList out;
        for (const auto& each : songs)
            out.append(each->musicUUID());
        return out;
    };
    EXPECT_EQ(ids(QVMediaPlayerViewController::queryArtist(QStringLiteral("Ann"))),
              QStringList({"s4", "s2", "s6", "s3", "s1"}));
    EXPECT_EQ(ids(QVMediaPlayerViewController::queryGenre(QStringLiteral("Jazz"))),
              QStringList({"s4", "s2", "s6", "s1", "s5"}));
    EXPECT_EQ(ids(QVMediaPlayerViewController::queryAlbum(QStringLiteral("beta"))), QStringList({"s3", "s1"}));
    EXPECT_EQ(ids(QVMediaPlayerViewController::querySongs()), QStringList({"s1", "s2", "s3", "s4", "s5", "s6"}));
}

TEST_F(playerBar, stoppingForAVideoOrAVanishedPhone)
{
    engine->setPlaylist({song(QStringLiteral("a"))});
    ASSERT_TRUE(engine->play(0));
    settle();
    // A video opens: library music pauses and stays displayed.
    bar->stopMusicPlaying(false);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_TRUE(bar->musicPlayingView()->isVisibleTo(bar->view()));
    EXPECT_TRUE(bar->playButn()->isVisibleTo(bar->view()));

    // The phone goes: library music plays on.
    bar->play();
    bar->stopMusicPlaying(true);
    EXPECT_TRUE(engine->isPlaying());
    // Phone music stops and leaves the display.
    engine->setInDevice(true);
    bar->stopMusicPlaying(true);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_FALSE(bar->musicPlayingView()->isVisibleTo(bar->view()));
}

} // namespace
