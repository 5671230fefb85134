// The shared music lists over a generated store with soft-deleted rows:
// partial publications, the cache (never a filtered or cancelled build),
// key-ordered song pages, case folding beyond ASCII, group details, and a
// build stopped from the main thread within one step.
#include "MusicModelsTestSupport.h"

#include "OBLTestKit.h"
#include "PCMusicPlayerControl.h"
#include "QVMusicUniversalDataSource.h"
#include "VLPredicate.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

using namespace MusicModelsSupport;

namespace {

class Parameter : public QVMusicQueryParameter
{
public:
    bool queryCanceled() const override { return canceled.load(); }
    QString searchFilter() const override { return filter; }
    bool hasQueryObserver() const override { return observed; }
    void notifyQueryResultUpdated() override { ++told; }

    std::atomic<bool> canceled{false};
    QString filter;
    bool observed = true;
    std::atomic<int> told{0};
};

QStringList uuids(const QVMusicGroupList& groups)
{
    QStringList names;
    for (const auto& group : groups)
        names.append(group->uuid());
    return names;
}

} // namespace

class musicModelsQueries : public OBLHomeTest
{
protected:
    // Another library: a new home, and every shared object made anew in it.
    void freshHome()
    {
        OBLTestKit::resetBetweenCases();
        OBLHomeTest::TearDown();
        OBLHomeTest::SetUp();
    }

    // count albums "Album 00".., one song each, and one soft-deleted album.
    static void addAlbums(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString album = QStringLiteral("Album %1").arg(i, 2, 10, QLatin1Char('0'));
            addSong(Song(QStringLiteral("s%1").arg(i)).onAlbum(album).by(QStringLiteral("A")));
        }
        addSong(Song(QStringLiteral("deleted")).onAlbum(QStringLiteral("Album deleted")).deleted(true));
        save();
    }

    QVMusicUniversalDataSource m_source;
};

TEST_F(musicModelsQueries, groupListsArePublishedAtDoublingPositionsAndCached)
{
    struct Case
    {
        int albums;
        QList<int> publications;
    };
    for (const Case& c : {Case{8, {}}, Case{9, {9}}, Case{40, {9, 17, 33}}}) {
        SCOPED_TRACE(c.albums);
        freshHome();
        addAlbums(c.albums);
        QVMusicUniversalDataSource source;
        Parameter parameter;
        QList<int> seen;
        const QVMusicGroupList albums =
            source.queryAlbum(&parameter, [&](const QVMusicGroupList& soFar) { seen.append(soFar.size()); });
        EXPECT_EQ(albums.size(), c.albums);
        EXPECT_EQ(seen, c.publications);
        EXPECT_EQ(parameter.told.load(), c.publications.size());
        ASSERT_TRUE(source.albumAry().has_value());
        EXPECT_EQ(source.albumAry()->size(), c.albums);
        // Cached: answered at once, the handler not called.
        seen.clear();
        EXPECT_EQ(source.queryAlbum(nullptr, [&](const QVMusicGroupList&) { seen.append(-1); }).size(), c.albums);
        EXPECT_TRUE(seen.isEmpty());
    }
}

TEST_F(musicModelsQueries, aFilteredBuildCountsDroppedNamesAndIsNeverCached)
{
    for (int i = 0; i < 20; ++i) {
        // Position 8 does not match the filter.
        const QString album = i == 8 ? QStringLiteral("a08") : QStringLiteral("a%1k").arg(i, 2, 10, QLatin1Char('0'));
        addSong(Song(QStringLiteral("s%1").arg(i)).onAlbum(album));
    }
    save();
    Parameter parameter;
    parameter.filter = QStringLiteral("K");
    QList<int> seen;
    const QVMusicGroupList found =
        m_source.queryAlbum(&parameter, [&](const QVMusicGroupList& soFar) { seen.append(soFar.size()); });
    EXPECT_EQ(found.size(), 19);
    EXPECT_EQ(seen, QList<int>{16});
    EXPECT_FALSE(m_source.albumAry().has_value());

    // Without a handler the filter is not applied, nobody is told, and the
    // whole list is kept.
    parameter.told = 0;
    EXPECT_EQ(m_source.queryAlbum(&parameter, {}).size(), 20);
    EXPECT_EQ(parameter.told.load(), 0);
    EXPECT_TRUE(m_source.albumAry().has_value());
}

TEST_F(musicModelsQueries, namesSortAndMatchWithFullCaseFolding)
{
    const QStringList artists{QStringLiteral("zoë"), QStringLiteral("Édith"), QStringLiteral("ärzte"),
                              QStringLiteral("AC/DC's"), QStringLiteral("100%_hits"), QStringLiteral("Zoë"),
                              QStringLiteral("édith")};
    for (int i = 0; i < artists.size(); ++i)
        addSong(Song(QStringLiteral("s%1").arg(i)).named(QStringLiteral("Song %1").arg(i)).by(artists.at(i)));
    save();
    EXPECT_EQ(uuids(m_source.queryArtist(nullptr, {})),
              (QStringList{"100%_hits", "AC/DC's", "Zoë", "zoë", "ärzte", "Édith", "édith"}));

    struct Case
    {
        const char* filter;
        QStringList artists;
    };
    const Case cases[] = {
        {"ÉDITH", {"Édith", "édith"}},
        {"ZOË", {"Zoë", "zoë"}},
        {"ÄRZTE", {"ärzte"}},
        {"ac/dc'S", {"AC/DC's"}},
        // Taken as text, never as a pattern.
        {"%_", {"100%_hits"}},
        {"_", {"100%_hits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        m_source.clearAllContents();
        Parameter parameter;
        parameter.filter = QString::fromUtf8(c.filter);
        EXPECT_EQ(uuids(m_source.queryArtist(&parameter, [](const QVMusicGroupList&) {})), c.artists);
        parameter.canceled = false;
        QStringList songArtists;
        for (const auto& song : m_source.queryMusic(&parameter, [](const PCMusicContentList&) {}))
            songArtists.append(song->musicArtist());
        songArtists.sort();
        QStringList expected = c.artists;
        expected.sort();
        EXPECT_EQ(songArtists, expected);
        EXPECT_FALSE(m_source.artistAry().has_value());
        EXPECT_FALSE(m_source.musicAry().has_value());
    }
}

TEST_F(musicModelsQueries, aSongIsFoundByItsNameAlbumOrArtist)
{
    addSong(Song(QStringLiteral("n")).named(QStringLiteral("Blue Moon")).onAlbum(QStringLiteral("x")).by(QStringLiteral("y")));
    addSong(Song(QStringLiteral("a")).named(QStringLiteral("x")).onAlbum(QStringLiteral("Blue Train")).by(QStringLiteral("y")));
    addSong(Song(QStringLiteral("r")).named(QStringLiteral("x")).onAlbum(QStringLiteral("y")).by(QStringLiteral("Blues Band")));
    addSong(Song(QStringLiteral("none")).named(QStringLiteral("Red")));
    save();
    Parameter parameter;
    parameter.filter = QStringLiteral("bLUE");
    QStringList found;
    for (const auto& song : m_source.queryMusic(&parameter, [](const PCMusicContentList&) {}))
        found.append(song->musicUUID());
    EXPECT_EQ(found, (QStringList{"n", "a", "r"}));
    EXPECT_EQ(parameter.told.load(), 1);
}

TEST_F(musicModelsQueries, songsAreReadInKeyOrderedPagesWithoutTheDeleted)
{
    struct Case
    {
        int songs;
        QList<int> publications;
    };
    for (const Case& c : {Case{0, {0}}, Case{1000, {1000}}, Case{1001, {1000, 1001}}}) {
        SCOPED_TRACE(c.songs);
        freshHome();
        for (int i = 0; i < c.songs; ++i) {
            addSong(Song(QStringLiteral("s%1").arg(i)).by(QStringLiteral("A")).lasting(215000));
            if (i % 100 == 0)
                addSong(Song(QStringLiteral("d%1").arg(i)).deleted(true));
        }
        addSong(Song(QStringLiteral("photo")).ofClass(kPhotoClass));
        save();
        QVMusicUniversalDataSource source;
        QList<int> seen;
        const PCMusicContentList songs =
            source.queryMusic(nullptr, [&](const PCMusicContentList& soFar) { seen.append(soFar.size()); });
        EXPECT_EQ(seen, c.publications);
        ASSERT_EQ(songs.size(), c.songs);
        for (int i = 0; i < c.songs; ++i) {
            EXPECT_EQ(songs.at(i)->musicUUID(), QStringLiteral("s%1").arg(i));
            EXPECT_EQ(songs.at(i)->musicKeyword(), QStringLiteral("3:35"));
        }
        ASSERT_TRUE(source.musicAry().has_value()); // an empty library's list is kept too
        EXPECT_EQ(source.musicAry()->size(), c.songs);
        // No group of an empty library is kept: the next query asks again.
        EXPECT_EQ(source.queryArtist(nullptr, {}).isEmpty(), c.songs == 0);
        EXPECT_EQ(source.artistAry().has_value(), c.songs != 0);
    }
}

// The playing mark is given to each page's songs before the page is
// published, and never again by the build: the songs published before are
// the main thread's by then.
TEST_F(musicModelsQueries, eachSongPageMarksOnlyItsOwnSongsBeforeItIsPublished)
{
    for (int i = 0; i <= QVMusicUniversalDataSource::musicPageSize; ++i)
        addSong(Song(QStringLiteral("s%1").arg(i)));
    save();
    auto playing = std::make_shared<PCMusicContent>();
    playing->setMusicUUID(QStringLiteral("s1000"));
    PCMusicPlayerControl::sharedPCMusicPlayerControl()->setPlayingMusic(playing);
    const QString held = QStringLiteral("held by the table");
    QList<bool> firstPageUnmarked;
    const PCMusicContentList songs = m_source.queryMusic(nullptr, [&](const PCMusicContentList& soFar) {
        if (soFar.size() != QVMusicUniversalDataSource::musicPageSize)
            return;
        firstPageUnmarked.append(std::all_of(soFar.begin(), soFar.end(), [](const PCMusicContentPtr& song) {
            return song->musicPlayingImageName().isEmpty();
        }));
        soFar.first()->setMusicPlayingImageName(held);
    });
    EXPECT_EQ(firstPageUnmarked, QList<bool>{true});
    ASSERT_EQ(songs.size(), 1001);
    EXPECT_EQ(songs.first()->musicPlayingImageName(), held);
    EXPECT_TRUE(songs.at(1)->musicPlayingImageName().isEmpty());
    EXPECT_EQ(songs.last()->musicPlayingImageName(), QStringLiteral("icon_playing_selected"));
    PCMusicPlayerControl::sharedPCMusicPlayerControl()->setPlayingMusic(nullptr);
}

// The song list reads only the record fields a song takes: each listed song
// is the song made from its whole record.
TEST_F(musicModelsQueries, aListedSongIsTheSongOfItsWholeRecord)
{
    PCMediaFields fields;
    fields.mediaID = QStringLiteral("full");
    fields.mediaClass = kSongClass;
    fields.mediaPath = QStringLiteral("/music/Zoë/Ärzte – Live.mp3");
    fields.mediaName = QStringLiteral("  "); // the name comes from the path
    fields.mediaAlbum = QStringLiteral("Édith");
    fields.mediaArtist = QStringLiteral("AC/DC's");
    fields.mediaGenre = QStringLiteral("100%_hits");
    fields.mediaDuration = 3'599'500;
    fields.mediaTrackNumber = 7;
    fields.mediaSize = 4'321'000;
    fields.mediaThumbnail = 1;
    fields.mediaPlayFrequency = 3;
    fields.mediaReleaseDate = QStringLiteral("1979");
    fields.mediaImportDate = QDateTime::fromSecsSinceEpoch(1'600'000'123);
    fields.mediaDate = QDateTime::fromSecsSinceEpoch(1'500'000'000);
    fields.mediaBitrate = 320;
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->insertNewObject(fields));
    addSong(Song(QStringLiteral("bare"))); // absent album, artist, genre
    save();
    const PCMusicContentList songs = m_source.queryMusic(nullptr, {});
    ASSERT_EQ(songs.size(), 2);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const PCMusicContentPtr& listed : songs) {
        SCOPED_TRACE(listed->musicUUID().toStdString());
        const QList<PCMediaFilePtr> records =
            store->fetchMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaID"), listed->musicUUID()));
        ASSERT_EQ(records.size(), 1);
        const PCMusicContentPtr whole = PCMusicContent::initWithMediaFile_2(*records.first());
        whole->generateMusicKeyword(PCMusicContent::SortSongLength);
        EXPECT_EQ(listed->archiveMap(), whole->archiveMap());
    }
    EXPECT_EQ(songs.first()->musicName(), QStringLiteral("Ärzte – Live"));
    EXPECT_EQ(songs.first()->musicKeyword(), QStringLiteral("1:00:00"));
}

TEST_F(musicModelsQueries, groupsCarryTheirCountsArtistAndPosters)
{
    for (int i = 0; i < 6; ++i)
        addSong(Song(QStringLiteral("r%1").arg(i)).onAlbum(i < 3 ? QStringLiteral("Red") : QStringLiteral("Blue")).by(QStringLiteral("Band")).inGenre(QStringLiteral("Rock")).withThumbnail(true).lasting(1000));
    addSong(Song(QStringLiteral("anon")).onAlbum(QStringLiteral("Nobody's")));
    // Deleted songs and a photo of the same album count for nothing.
    addSong(Song(QStringLiteral("gone")).onAlbum(QStringLiteral("Red")).by(QStringLiteral("Band")).inGenre(QStringLiteral("Rock")).deleted(true));
    addSong(Song(QStringLiteral("pic")).onAlbum(QStringLiteral("Red")).ofClass(kPhotoClass));
    save();
    addPlaylist(QStringLiteral("P1"), QStringLiteral("b list"), {"r0", "r1", "r4", "r5", "r2", "unknown"});
    addPlaylist(QStringLiteral("P2"), QStringLiteral("A list"), {"removed1", "removed2"});

    const QVMusicGroupList albums = m_source.queryAlbum(nullptr, {});
    ASSERT_EQ(uuids(albums), (QStringList{"Blue", "Nobody's", "Red"}));
    EXPECT_EQ(albums.at(2)->musicSongCount(), 3);
    EXPECT_EQ(albums.at(2)->musicArtist(), QStringLiteral("Band"));
    EXPECT_EQ(albums.at(2)->posterMediaFileUUIDS()->size(), 1);
    EXPECT_EQ(albums.at(1)->musicArtist(), QStringLiteral("Unknown Artist"));
    EXPECT_TRUE(albums.at(1)->posterMediaFileUUIDS()->isEmpty());

    const QVMusicGroupList artists = m_source.queryArtist(nullptr, {});
    ASSERT_EQ(uuids(artists), QStringList{"Band"});
    EXPECT_EQ(artists.first()->musicSongCount(), 6);
    EXPECT_EQ(artists.first()->musicAlbumCount(), 2);
    EXPECT_EQ(artists.first()->posterMediaFileUUIDS()->size(), 1);

    const QVMusicGroupList genres = m_source.queryGenre(nullptr, {});
    ASSERT_EQ(uuids(genres), QStringList{"Rock"});
    EXPECT_EQ(genres.first()->musicGenre(), QStringLiteral("Rock"));
    EXPECT_EQ(genres.first()->posterMediaFileUUIDS()->size(), 4);

    const QVMusicGroupList playlists = m_source.queryPlaylist(nullptr, {});
    ASSERT_EQ(uuids(playlists), (QStringList{"P2", "P1"}));
    EXPECT_EQ(playlists.at(1)->musicPlaylist(), QStringLiteral("b list"));
    EXPECT_EQ(playlists.at(1)->musicSongCount(), 5);
    EXPECT_EQ(playlists.at(1)->playlistDuration(), 5000);
    EXPECT_EQ(playlists.at(1)->musicAlbumCount(), 2);
    EXPECT_EQ(*playlists.at(1)->posterMediaFileUUIDS(), (QStringList{"r0", "r1", "r4", "r5"}));
    EXPECT_EQ(playlists.at(0)->musicSongCount(), 0);
    EXPECT_EQ(playlists.at(0)->playlistDuration(), 0);
    EXPECT_EQ(playlists.at(0)->musicAlbumCount(), 0);

    // The song list goes alone; the groups stay.
    m_source.queryMusic(nullptr, {});
    m_source.clearApointedContents(7);
    EXPECT_FALSE(m_source.musicAry().has_value());
    EXPECT_TRUE(m_source.albumAry() && m_source.artistAry() && m_source.genreAry() && m_source.playlistAry());
    m_source.clearAllContents();
    EXPECT_FALSE(m_source.albumAry() || m_source.artistAry() || m_source.genreAry() || m_source.playlistAry());

    // Filling builds every list not cached, unless a data source gave up or
    // the clear's cancel still stands (only a public query lowers it).
    m_source.fillDataWithCVDS(nullptr, nullptr);
    EXPECT_FALSE(m_source.albumAry().has_value());
    m_source.setCancel(false);
    Parameter gaveUp;
    gaveUp.canceled = true;
    m_source.fillDataWithCVDS(nullptr, &gaveUp);
    EXPECT_FALSE(m_source.albumAry().has_value());
    m_source.fillDataWithCVDS(nullptr, nullptr);
    EXPECT_TRUE(m_source.albumAry() && m_source.artistAry() && m_source.genreAry() && m_source.playlistAry()
                && m_source.musicAry());
}

// Names differing only in case are groups of their own; a group's album
// artist and posters come from its first songs in the store's order, deleted
// songs and photos left out.
TEST_F(musicModelsQueries, eachExactNameGroupsItsOwnSongs)
{
    addSong(Song(QStringLiteral("pic")).onAlbum(QStringLiteral("Live")).by(QStringLiteral("Pic")).inGenre(QStringLiteral("pop")).ofClass(kPhotoClass).withThumbnail(true));
    addSong(Song(QStringLiteral("gone")).onAlbum(QStringLiteral("Live")).by(QStringLiteral("Ghost")).inGenre(QStringLiteral("pop")).deleted(true).withThumbnail(true));
    addSong(Song(QStringLiteral("a1")).onAlbum(QStringLiteral("Live")).by(QStringLiteral("Zoë")).inGenre(QStringLiteral("pop")).withThumbnail(true));
    addSong(Song(QStringLiteral("a2")).onAlbum(QStringLiteral("live")).by(QStringLiteral("zoë")).inGenre(QStringLiteral("Pop")).withThumbnail(true));
    addSong(Song(QStringLiteral("a3")).onAlbum(QStringLiteral("Live")).by(QStringLiteral("Other")).inGenre(QStringLiteral("pop")).withThumbnail(true));
    addSong(Song(QStringLiteral("a4")).by(QStringLiteral("Zoë")).inGenre(QStringLiteral("pop")).withThumbnail(true));
    addSong(Song(QStringLiteral("a5")).onAlbum(QStringLiteral("Studio")).by(QStringLiteral("Zoë")).inGenre(QStringLiteral("pop")));
    save();

    struct Group
    {
        QString name;
        qint64 songs;
        qint64 albumsOrArtist; // album count; for an album, its artist below
        QString artist;
        QStringList posters;
    };
    struct Case
    {
        const char* kind;
        QVMusicGroupList groups;
        QList<Group> expected;
    };
    const Case cases[] = {
        {"albums",
         m_source.queryAlbum(nullptr, {}),
         {{"Live", 2, 0, "Zoë", {"a1"}}, {"live", 1, 0, "zoë", {"a2"}}, {"Studio", 1, 0, "Zoë", {}}}},
        {"artists",
         m_source.queryArtist(nullptr, {}),
         {{"Other", 1, 1, "Other", {"a3"}}, {"Zoë", 3, 2, "Zoë", {"a1"}}, {"zoë", 1, 1, "zoë", {"a2"}}}},
        {"genres",
         m_source.queryGenre(nullptr, {}),
         {{"Pop", 1, 1, {}, {"a2"}}, {"pop", 4, 2, {}, {"a1", "a3", "a4"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(c.groups.size(), c.expected.size());
        for (int i = 0; i < c.groups.size(); ++i) {
            const auto& group = c.groups.at(i);
            const Group& expected = c.expected.at(i);
            SCOPED_TRACE(expected.name.toStdString());
            EXPECT_EQ(group->uuid(), expected.name);
            EXPECT_EQ(group->musicSongCount(), expected.songs);
            EXPECT_EQ(group->musicAlbumCount(), expected.albumsOrArtist);
            EXPECT_EQ(group->musicArtist(), expected.artist);
            EXPECT_EQ(*group->posterMediaFileUUIDS(), expected.posters);
        }
    }
}

TEST_F(musicModelsQueries, clearingFromTheMainThreadStopsARunningBuildWithinOneStep)
{
    addAlbums(40);
    Parameter parameter;
    std::atomic<int> publishedSize{0};
    auto build = std::async(std::launch::async, [&] {
        return m_source.queryAlbum(&parameter, [&](const QVMusicGroupList& soFar) {
            publishedSize = int(soFar.size());
            // Holds the build at its first publication until the main thread
            // has asked it to stop.
            while (!m_source.cancel())
                std::this_thread::yield();
        });
    });
    while (publishedSize.load() == 0)
        std::this_thread::yield();
    m_source.clearAllContents(); // waits for the build to let go
    const QVMusicGroupList partial = build.get();
    EXPECT_EQ(partial.size(), publishedSize.load());
    EXPECT_FALSE(m_source.albumAry().has_value());
    // The next query clears the flag and builds the whole list.
    EXPECT_EQ(m_source.queryAlbum(nullptr, {}).size(), 40);
}
