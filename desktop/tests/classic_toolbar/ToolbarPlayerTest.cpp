// The toolbar's player half over the scripted track and the real store:
// the remaining-time texts, the finish reset, repeat, volume while muted,
// Play with nothing to play and the library's updates of the song playing.
#include "player_bar/PlayerBarTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "PCHoverButton.h"
#include "PCMediaCollection.h"
#include "PCMediaToolbarViewController.h"
#include "PCSettings.h"
#include "PCUpdateMedia.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace {

using namespace playerbartest;

class ToolbarPlayerTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        toolbar = OBLViewController::make<PCMediaToolbarViewController>();
        toolbar->setRepresentedObject(engine);
        toolbar->view()->resize(1000, 48);
        toolbar->view()->show();
    }
    void TearDown() override
    {
        toolbar.reset();
        PlayerTest::TearDown();
    }
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        OBLMainThread::runPending();
    }
    // A stored song of the length given, started as the engine reports it.
    void start(const QString& id, qint64 milliseconds)
    {
        PCMediaFields fields = record(id);
        fields.mediaDuration = milliseconds;
        store({fields});
        toolbar->playingMusicChanged(song(id, true, milliseconds));
    }

    std::shared_ptr<PCMediaToolbarViewController> toolbar;
};

// The player half's picture buttons and its two sliders each say what they
// are to the pointer and to a screen reader.
TEST_F(ToolbarPlayerTest, everyPictureButtonAndSliderIsNamed)
{
    QList<QWidget*> controls;
    for (QAbstractButton* button : toolbar->view()->findChildren<QAbstractButton*>()) {
        // The phone half has its own tests.
        if (button->text().isEmpty() && !toolbar->deviceView()->isAncestorOf(button))
            controls.append(button);
    }
    ASSERT_GE(controls.size(), 6);
    const auto sliders = toolbar->view()->findChildren<QSlider*>();
    ASSERT_EQ(sliders.size(), 2);
    for (QSlider* slider : sliders)
        controls.append(slider);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_FALSE(control->toolTip().isEmpty());
        EXPECT_FALSE(control->accessibleName().isEmpty());
    }
}

TEST_F(ToolbarPlayerTest, theRemainingFieldShowsTheWholeLengthInWholeSeconds)
{
    const struct
    {
        qint64 milliseconds;
        const char* shown;
    } cases[] = {{3600000, "- 1:00:00"}, {3599000, "- 59:59"}, {5430000, "- 1:30:30"}, {119600, "- 2:00"}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        start(QStringLiteral("s%1").arg(index++), c.milliseconds);
        EXPECT_EQ(toolbar->songTotalDurationField()->text(), QLatin1String(c.shown));
        EXPECT_TRUE(toolbar->pauseButn()->isVisibleTo(toolbar->view()));
        EXPECT_FALSE(toolbar->playButn()->isVisibleTo(toolbar->view()));
    }
}

TEST_F(ToolbarPlayerTest, progressAndFinish)
{
    start(QStringLiteral("s"), 200000);
    const QVariantMap atEnd{{QStringLiteral("CurrentTime"), 200.0}, {QStringLiteral("TotalTime"), 200.0}};
    toolbar->playingMusicProgressChanged(atEnd);
    // At the end the total shows, not zero.
    EXPECT_EQ(toolbar->songTotalDurationField()->text(), QStringLiteral("- 3:20"));
    EXPECT_EQ(toolbar->songSeekDurationField()->text(), QStringLiteral("3:20"));
    toolbar->playingMusicFinished();
    EXPECT_EQ(toolbar->songSeekDurationField()->text(), QStringLiteral("0:00"));
    EXPECT_EQ(toolbar->songProgress()->value(), 0);
    EXPECT_TRUE(toolbar->playButn()->isVisibleTo(toolbar->view()));

    const QVariantMap hourLong{{QStringLiteral("CurrentTime"), 3723.0}, {QStringLiteral("TotalTime"), 4000.0}};
    toolbar->playingMusicProgressChanged(hourLong);
    EXPECT_EQ(toolbar->songSeekDurationField()->text(), QStringLiteral("1:02:03"));
    toolbar->playingMusicFinished();
    EXPECT_EQ(toolbar->songSeekDurationField()->text(), QStringLiteral("0:00:00"));
}

TEST_F(ToolbarPlayerTest, repeatFivePressesEndAtRepeatOne)
{
    engine->setLoopMode(0);
    QList<int> modes;
    for (int press = 0; press < 5; ++press) {
        toolbar->repeat();
        modes.append(engine->loopMode());
    }
    EXPECT_EQ(modes, (QList<int>{1, 2, 0, 1, 2}));
    EXPECT_EQ(toolbar->repeatButn()->toolTip(), OBLLocalization::localizedString(QStringLiteral("Tips_For_Repeatone")));
}

TEST_F(ToolbarPlayerTest, movingTheVolumeWhileMutedUnmutes)
{
    toolbar->mute();
    ASSERT_TRUE(engine->mute());
    ASSERT_TRUE(PCSettings::isAudioMute());
    EXPECT_EQ(toolbar->volumeSlider()->value(), 0);
    toolbar->volume(0.4);
    EXPECT_FALSE(engine->mute());
    EXPECT_FALSE(PCSettings::isAudioMute());
    EXPECT_FALSE(toolbar->muteButn()->isChecked());
    EXPECT_DOUBLE_EQ(engine->volume(), 0.4);
    EXPECT_FLOAT_EQ(PCSettings::audioVolume(), 0.4f);
}

TEST_F(ToolbarPlayerTest, playWithAnEmptyListOnlyPosts)
{
    int posts = 0;
    const auto id = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATIONPLAYMUSICS), [&](const OBLNotification&) { ++posts; });
    engine->clearPlaylist();
    const bool playShown = toolbar->playButn()->isVisibleTo(toolbar->view());
    toolbar->play();
    settle();
    OBLNotificationCenter::defaultCenter()->removeObserver(id);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(toolbar->playButn()->isVisibleTo(toolbar->view()), playShown);
    EXPECT_FALSE(engine->isPlaying());
}

TEST_F(ToolbarPlayerTest, aLibraryUpdateOfTheSongPlayingShowsItAgain)
{
    const struct
    {
        const char* name;
        const char* changedID;
        qint64 changedType;
        bool listed;
        bool refreshed;
    } cases[] = {
        {"the song playing retitled", "playing", 0, true, true},
        {"another song retitled", "other", 0, true, false},
        {"a gallery item of the same ID", "playing", 3, true, false},
        {"nothing in the play list", "playing", 0, false, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("playing%1").arg(index);
        const QString other = QStringLiteral("other%1").arg(index++);
        PCMediaFields playing = record(id, QStringLiteral("Old album"));
        playing.mediaDuration = 125000;
        store({playing, record(other)});
        const auto started = song(id, true, 125000);
        engine->setPlaylist({started});
        ASSERT_TRUE(engine->play(0));
        toolbar->playingMusicChanged(started);
        ASSERT_EQ(toolbar->songNameField()->text(), QStringLiteral("Stored ") + id);
        if (!c.listed)
            engine->setPlaylist({});

        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const QString retitled = QStringLiteral("Retitled ") + id;
        for (const QString& changed : {id, other})
            store->updateMediaFileWithMediaID(changed, {{QStringLiteral("mediaName"), retitled},
                                                        {QStringLiteral("mediaAlbum"), QStringLiteral("New album")},
                                                        {QStringLiteral("mediaDuration"), qint64(3600000)}});
        ASSERT_TRUE(store->save(store->contextForCurrentThread(), nullptr));
        // The library forgets its cached songs when it changes them.
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);

        const QString changedID = QString::fromLatin1(c.changedID) == QLatin1String("playing") ? id : other;
        const QVariantList updated{QVariant::fromValue(std::make_shared<PCUpdateMedia>(changedID, c.changedType))};
        toolbar->updateMedia({}, {}, updated);
        const QString title = c.refreshed ? retitled : QStringLiteral("Stored ") + id;
        EXPECT_EQ(toolbar->songNameField()->text(), title);
        EXPECT_EQ(toolbar->songNameField()->toolTip(), title);
        EXPECT_EQ(toolbar->songDescField()->text(), c.refreshed ? QStringLiteral("New album") : QStringLiteral("Old album"));
        EXPECT_EQ(toolbar->songTotalDurationField()->text(), c.refreshed ? QStringLiteral("- 1:00:00") : QStringLiteral("- 2:05"));
        engine->pause();
    }
}

} // namespace
