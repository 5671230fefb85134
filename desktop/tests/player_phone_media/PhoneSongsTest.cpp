// Phone songs on an MTP phone: the phone music page's list reaches the music
// engine's play request with nothing copied but its first song, which its
// own copy task fetches; the room check refuses a copy that would fill the
// disk to the byte and lets one byte less through; a song that cannot be
// fetched is asked about and the list still plays; unplugging while the
// page fetches a song cancels the fetch.
#include "PhoneMediaTestSupport.h"

#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceAudio.h"
#include "PCMediaOperation.h"
#include "QVMediaSplitViewController.h"
#include "QVMusicPhoneViewController.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVMusicPhoneViewDataSource.h"

#include <QFile>
#include <QMap>

#include <atomic>
#include <thread>

class playerPhoneSongs : public PhoneMediaTest
{
protected:
    void SetUp() override
    {
        PhoneMediaTest::SetUp();
        observer = OBLNotificationCenter::defaultCenter()->addObserver(
            QStringLiteral("PC_NOTIFICATION_PLAYMUSIC"), [this](const OBLNotification& n) {
                const QVariant* object = std::any_cast<QVariant>(&n.object());
                const std::scoped_lock lock(m_playedLock);
                m_played.append(object ? object->toMap() : QVariantMap());
            });
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            songs.append(putOnPhone(QStringLiteral("Music/") + QLatin1String(name), QByteArray("song ") + name));
    }
    void TearDown() override
    {
        OBLNotificationCenter::defaultCenter()->removeObserver(observer);
        PhoneMediaTest::TearDown();
        if (page) {
            QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->waitForLoads();
            OBLSingleton<QVMediaSplitViewController>::reset();
            page.reset();
        }
    }

    // The phone music page in the media column's centre, listing the songs
    // (with the tags given, by phone path).
    void showPhoneMusicPage(const QMap<QString, QStringList>& tags = {})
    {
        page = OBLViewController::make<QVMusicPhoneViewController>();
        QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(page);
        const auto source = page->phoneViewDataSource();
        ASSERT_NE(source, nullptr);
        // The page's own first query lists the phone's (not yet read) songs.
        QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->waitForLoads();
        ASSERT_TRUE(queuetest::spinUntil([&] { return source->queryStatus() == 2; }));
        queuetest::settle();
        QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->waitForLoads();
        ASSERT_TRUE(queuetest::spinUntil([&] { return source->queryStatus() == 2; }));
        QVMusicPhoneViewDataSource::Songs listed;
        for (const QString& path : songs) {
            auto record = std::make_shared<PCDeviceAudio>();
            record->setDevicePath(path);
            record->setDeviceDuration(1000);
            if (const QStringList tagged = tags.value(path); tagged.size() == 3) {
                record->setDeviceName(tagged.at(0));
                record->setDeviceArtist(tagged.at(1));
                record->setDeviceAlbum(tagged.at(2));
            }
            listed.append(record);
        }
        source->setSongs(listed);
    }

    QList<QVariantMap> played() const
    {
        const std::scoped_lock lock(m_playedLock);
        return m_played;
    }
    static QStringList idsOf(const QVariantMap& request)
    {
        QStringList ids;
        for (const auto& song : request.value(QStringLiteral("MusicPlaylist")).value<PCMediaOperation::PlayList>())
            ids.append(song->musicUUID());
        return ids;
    }
    bool waitForPlayRequest()
    {
        // The check may wait for a box, which the main thread shows: it turns.
        return queuetest::spinUntil([&] { return !played().isEmpty(); });
    }

    QStringList songs;
    std::shared_ptr<QVMusicPhoneViewController> page;
    OBLNotificationCenter::ObserverId observer{};

private:
    mutable std::mutex m_playedLock;
    QList<QVariantMap> m_played;
};

TEST_F(playerPhoneSongs, theListReachesTheEngineWithOnlyItsFirstSongCopied)
{
    showPhoneMusicPage();
    player()->playMusicOnDevice(songs.first());
    ASSERT_TRUE(waitForPlayRequest());
    const QVariantMap request = played().first();
    EXPECT_EQ(idsOf(request), songs);
    EXPECT_EQ(request.value(QStringLiteral("Device")).toString(), QStringLiteral("1"));
    EXPECT_EQ(request.value(QStringLiteral("MusicIndex")).toInt(), 0);
    // The song list's own task copied nothing; the start song's did.
    const auto list = request.value(QStringLiteral("MusicPlaylist")).value<PCMediaOperation::PlayList>();
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list.first()->isDeviceMusic());
    EXPECT_EQ(bytesOf(list.first()->musicPath()), QByteArray("song a.mp3"));
    EXPECT_FALSE(QFileInfo::exists(list.at(1)->musicPath()));
    EXPECT_FALSE(QFileInfo::exists(list.at(2)->musicPath()));
    EXPECT_EQ(session->gets(), 1);
    EXPECT_EQ(player()->copyTask()->opType(), 107);
}

// The player names a phone song by its title and artist, as a library
// song; only a song without a title goes by its file's name.
TEST_F(playerPhoneSongs, thePlayedSongsGoByTheirTitlesAndTheFileNameOnlyWithoutOne)
{
    showPhoneMusicPage({{songs.at(0), {"Morning Tide", "The Harbour Band", "Tides"}},
                        {songs.at(1), {"  ", "", ""}}});
    player()->playMusicOnDevice(songs.first());
    ASSERT_TRUE(waitForPlayRequest());
    const auto list = played().first().value(QStringLiteral("MusicPlaylist")).value<PCMediaOperation::PlayList>();
    ASSERT_EQ(list.size(), 3);
    const struct
    {
        const char* name;
        const char* artist;
        const char* album;
    } expected[] = {{"Morning Tide", "The Harbour Band", "Tides"}, {"b.mp3", "", ""}, {"c.mp3", "", ""}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(songs.at(i).toStdString());
        EXPECT_EQ(list.at(i)->musicName(), QLatin1String(expected[i].name));
        EXPECT_EQ(list.at(i)->musicArtist(), QLatin1String(expected[i].artist));
        EXPECT_EQ(list.at(i)->musicAlbum(), QLatin1String(expected[i].album));
    }
}

TEST_F(playerPhoneSongs, unpluggingWhileThePageFetchesASongCancelsTheFetch)
{
    showPhoneMusicPage();
    Gate gate;
    session->setBeforeGetFile([&](int) { gate.wait(); });
    player()->playMusicOnDevice(songs.first());
    ASSERT_TRUE(queuetest::spinUntil([&] { return gate.reached(); }));
    // The phone goes while its start song is being fetched: the page hears
    // of it and hands it to the player, which stops the fetch.
    page->notifyDeviceVanished(OBLNotification(QStringLiteral("PC_NOTIFICATION_DEVICE_VANISHED")));
    EXPECT_EQ(player()->vanishedCount(), 1);
    gate.open();
    player()->waitForCopy();
    QVMediaPlayerViewController_DeviceMediaPlayer::waitForChecks();
    queuetest::settle();
    // Nothing plays, nothing is asked, and no copy is left behind.
    EXPECT_TRUE(played().isEmpty());
    EXPECT_TRUE(presenter->requests().empty());
    EXPECT_FALSE(QFileInfo::exists(player()->getPlayPath(songs.first())));
    EXPECT_TRUE(playerFolderEntries().isEmpty()) << playerFolderEntries().join(u' ').toStdString();
    EXPECT_EQ(session->gets(), 1);
}

TEST_F(playerPhoneSongs, aCopyThatFillsTheDiskToTheByteIsRefusedAndOneByteLessGoesThrough)
{
    const QString to = player()->getPlayPath(songs.first());
    const qint64 needed = QByteArray("song a.mp3").size();
    const QString message = OBLLocalization::localizedString(
        QStringLiteral("Playback_File_Low_Space_Body"), {},
        QStringLiteral("More storage space is needed to complete the playback. Please free some space on your "
                       "computer."));
    presenter->answer(message, 1);
    struct Case
    {
        qint64 free;
        bool copied;
    };
    for (const Case& c : {Case{needed, false}, Case{needed + 1, true}}) {
        SCOPED_TRACE(c.free);
        DeviceMediaOp::setFreeSpaceSource([&](const QString&) { return c.free; });
        std::atomic<bool> result{!c.copied};
        std::atomic<bool> done{false};
        // Never on the main thread: the copy shows a bar, the refusal a box,
        // both through the main thread, which turns meanwhile.
        std::thread worker([&] {
            result = DeviceMediaOp::copyFromPhone(to, songs.first());
            done = true;
        });
        EXPECT_TRUE(queuetest::spinUntil([&] { return done.load(); }));
        worker.join();
        EXPECT_EQ(result, c.copied);
        EXPECT_EQ(QFileInfo::exists(to), c.copied);
    }
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().key, message);
    EXPECT_EQ(bytesOf(to), QByteArray("song a.mp3"));
    // On the main thread nothing is copied.
    QFile::remove(to);
    EXPECT_FALSE(DeviceMediaOp::copyFromPhone(to, songs.first()));
    EXPECT_FALSE(QFileInfo::exists(to));
}

TEST_F(playerPhoneSongs, aSongThatCannotBeFetchedIsAskedAboutAndTheListStillPlays)
{
    showPhoneMusicPage();
    session->interruptedDownloads = 1;
    presenter->answer(OBLLocalization::localizedString(QStringLiteral("IDS_Unexist_File")), 0);
    presenter->answer(QStringLiteral("IDS_Unexist_File"), 0);
    player()->playMusicOnDevice(songs.first());
    ASSERT_TRUE(waitForPlayRequest());
    EXPECT_EQ(idsOf(played().first()), songs);
    EXPECT_TRUE(playerFolderEntries().isEmpty()) << playerFolderEntries().join(u' ').toStdString();
    bool asked = false;
    for (const auto& request : presenter->requests())
        asked = asked || request.key == QStringLiteral("IDS_Unexist_File");
    EXPECT_TRUE(asked);
}
