// Playing songs and music groups, revealing files and testing the file
// types of groups, on a real media store and media database.
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "PCMediaOperation.h"
#include "PCMusicContent.h"
#include "PCPlaylistCollection.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

QVariantMap playGroup(int type, const QString& id, const QString& name, const QString& extend = {})
{
    return {{QStringLiteral("PC_Group_Type"), type},
            {QStringLiteral("PC_Group_ID"), id},
            {QStringLiteral("PC_Group_Name"), name},
            {QStringLiteral("PC_Group_Extend"), extend}};
}

} // namespace

class desktopMediaPlayback : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        observer = OBLNotificationCenter::defaultCenter()->addObserver(
            QStringLiteral("PC_NOTIFICATION_PLAYMUSIC"), [this](const OBLNotification& n) {
                const QVariant* object = std::any_cast<QVariant>(&n.object());
                played.append(object ? object->toMap() : QVariantMap());
            });
        PCMediaOperation::setFileRevealer([this](const QList<QUrl>& urls) { revealed.append({urls}); });
        // Ann's songs on three albums; the genre "beta" holds another album.
        song("s1", "Ann", "beta", 1, "x");
        song("s2", "Ann", "Alpha", 2, "b");
        song("s3", "Ann", "Alpha", 1, "Zed");
        song("s4", "Ann", "Alpha", 1, "apple");
        song("s5", "Ann", "gamma", 1, "g", "Jazz", "SONG.M4A");
        song("s6", "Bob", "delta", 1, "d", "beta");
    }

    void TearDown() override
    {
        PCMediaOperation::setFileRevealer({});
        OBLNotificationCenter::defaultCenter()->removeObserver(observer);
        OBLHomeTest::TearDown();
    }

    void song(const char* id, const char* artist, const char* album, int track, const char* name,
              const char* genre = "Pop", const char* file = nullptr)
    {
        PCMediaFields fields;
        fields.mediaID = QString::fromLatin1(id);
        fields.mediaClass = QStringLiteral("object.item.audioItem.musicTrack");
        fields.mediaPath = homePath() + u'/' + QString::fromLatin1(file ? file : id) + (file ? "" : ".mp3");
        fields.mediaName = QString::fromLatin1(name);
        fields.mediaArtist = QString::fromLatin1(artist);
        fields.mediaAlbum = QString::fromLatin1(album);
        fields.mediaGenre = QString::fromLatin1(genre);
        fields.mediaTrackNumber = track;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        ASSERT_TRUE(store->insertNewObject(fields));
        ASSERT_TRUE(store->save(nullptr, nullptr));
    }

    QStringList playedIDs(int request) const
    {
        QStringList ids;
        for (const auto& entry : played.value(request).value(QStringLiteral("MusicPlaylist"))
                                     .value<PCMediaOperation::PlayList>())
            ids.append(entry->musicUUID());
        return ids;
    }

    std::shared_ptr<PCMediaOperation> operation = PCMediaOperation::sharedPCMediaOperation();
    OBLNotificationCenter::ObserverId observer{};
    QList<QVariantMap> played;
    QList<QList<QUrl>> revealed;
};

TEST_F(desktopMediaPlayback, playRequestsCarryTheListIndexAndFlags)
{
    operation->playMusic({}, 0, true);
    EXPECT_TRUE(played.isEmpty());
    const auto entry = std::make_shared<PCMusicContent>();
    operation->playMusic({entry, entry}, 1, true);
    operation->playDeviceMusic({entry}, 0, false);
    ASSERT_EQ(played.size(), 2);
    EXPECT_EQ(played[0].value(QStringLiteral("MusicIndex")).toInt(), 1);
    EXPECT_TRUE(played[0].value(QStringLiteral("MusicRecent")).toBool());
    EXPECT_FALSE(played[0].contains(QStringLiteral("Device")));
    EXPECT_EQ(played[1].value(QStringLiteral("Device")).toString(), QStringLiteral("1"));
}

TEST_F(desktopMediaPlayback, groupsPlayInAlbumAndTrackOrder)
{
    // The collection keeps the playlists' order from its start on.
    PCPlaylistCollection::sharedPCPlaylistCollection();
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString playlist = media->insertIntoPlaylist({}, QStringLiteral("P"), PCMediaDatabase::defaultRootID, 0);
    media->addMediaToPlaylist(QStringLiteral("s5"), playlist);
    media->addMediaToPlaylist(QStringLiteral("s1"), playlist);
    const QString gone = media->insertIntoPlaylist({}, QStringLiteral("Gone"), PCMediaDatabase::defaultRootID, 0);
    media->addMediaToPlaylist(QStringLiteral("nobody"), gone);

    const struct
    {
        const char* what;
        QVariantList groups;
        QStringList order;
    } cases[] = {
        {"artist: Alpha, beta, gamma, equal tracks by name", {playGroup(0, "Ann", "Ann")},
         {"s4", "s3", "s2", "s1", "s5"}},
        {"album: its own songs, not the genre of that name", {playGroup(1, "beta", "beta")}, {"s1"}},
        {"genre", {playGroup(4, "beta", "beta")}, {"s6"}},
        {"playlist, then an album", {playGroup(3, playlist, playlist), playGroup(1, "delta", "delta")},
         {"s5", "s1", "s6"}},
        {"album within a genre", {playGroup(20, {}, "gamma", "Jazz")}, {"s5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        played.clear();
        operation->playMusicGroup(c.groups, true);
        ASSERT_EQ(played.size(), 1);
        EXPECT_EQ(playedIDs(0), c.order);
        EXPECT_EQ(played[0].value(QStringLiteral("MusicIndex")).toInt(), 0);
        EXPECT_FALSE(played[0].value(QStringLiteral("MusicRecent")).toBool());
    }
    played.clear();
    operation->playMusicGroup({playGroup(3, gone, gone), playGroup(7, "Ann", "Ann")}, false);
    EXPECT_TRUE(played.isEmpty());
}

TEST_F(desktopMediaPlayback, groupFileTypesAndKeys)
{
    const struct
    {
        QVariantList groups;
        QStringList extensions;
        bool result;
    } cases[] = {
        {{}, {}, false},
        {{}, {"aac"}, true},
        {{playGroup(4, "Jazz", "Jazz")}, {"m4a"}, true},
        {{playGroup(4, "Jazz", "Jazz")}, {"mp3"}, false},
        {{playGroup(0, "Ann", "Ann")}, {"mp3"}, false},
        {{playGroup(1, "Alpha", "Alpha"), playGroup(20, "gamma", "gamma", "Jazz")}, {"mp3", "m4a"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(operation->checkGroupsContentsType(c.groups, c.extensions), c.result) << c.extensions.join(',').toStdString();
    for (int type : {2, 3, 5, 7})
        EXPECT_TRUE(PCMediaOperation::groupKey(type).isEmpty()) << type;
    EXPECT_EQ(PCMediaOperation::groupKey(6), QStringLiteral("mediaMonthYearDate"));
}

TEST_F(desktopMediaPlayback, revealingFiles)
{
    const QString folder = homePath() + QStringLiteral("/Album");
    QDir().mkpath(folder);
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_TRUE(media->createPhotoAlbum(QStringLiteral("Album"), QStringLiteral("AL"), 0, folder));
    operation->showGroupFiles({playGroup(0, "NO-ALBUM", "x"), playGroup(16, {}, "Alpha"), playGroup(0, "AL", "Album"),
                               playGroup(13, {}, "Alpha")});
    operation->showGroupFiles({});
    operation->showLocalMediaFiles({QVariantMap{{QStringLiteral("PC_Media_Path"), QStringLiteral("/m/a b.mp3")}},
                                    QVariantMap{}});
    ASSERT_EQ(revealed.size(), 3);
    QStringList first;
    for (const QUrl& url : revealed[0])
        first.append(url.toLocalFile().mid(homePath().size()));
    first.sort();
    EXPECT_EQ(first, (QStringList{"/Album/", "/s2.mp3", "/s3.mp3", "/s4.mp3"}));
    EXPECT_TRUE(revealed[1].isEmpty());
    EXPECT_EQ(revealed[2], QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/m/a b.mp3"))});
}
