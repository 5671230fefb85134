// The scan's iTunes import on an iTunes library written by the test, a real
// media store and media database, and two phones' sync databases; and the
// iPhoto thumbnails folder a scan never imports.
#include "LibraryFoldersTestSupport.h"

#include "MediaFixtures.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCImportResult.h"
#include "PCUpdateMedia.h"
#include "PCLibraryFolder.h"
#include "PCMediaDatabase.h"
#include "PCMediaTask.h"
#include "PropertyList.h"
#include "VLResultSet.h"

#include <QUrl>

namespace {

const QString kiTunesRoot = QStringLiteral("A476BDB3-AC30-4F56-B2AB-C3FCD40E780E");

void runScan(const std::shared_ptr<PCMediaTask>& task)
{
    {
        OBLOperationQueue queue(QStringLiteral("iTunes import test"));
        queue.addOperation(task);
        queue.waitUntilAllOperationsAreFinished();
    }
    OBLMainThread::runPending();
}

QList<PCMediaFilePtr> storedRecords()
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(), VLPredicate());
}

PCMediaFilePtr recordAt(const QString& path)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto found = store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                 VLPredicate::equal(QStringLiteral("mediaPath"), path));
    return found.size() == 1 ? found.first() : nullptr;
}

QVariantMap trackOf(int id, const QString& path, const QVariantMap& extra = {})
{
    QVariantMap track = extra;
    track.insert(QStringLiteral("Track ID"), id);
    if (!path.isEmpty())
        track.insert(QStringLiteral("Location"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    return track;
}

QVariantMap playlistOf(const QString& name, const QList<int>& trackIDs, const QVariantMap& flags = {})
{
    QVariantMap playlist = flags;
    playlist.insert(QStringLiteral("Name"), name);
    QVariantList items;
    for (int id : trackIDs)
        items.append(QVariantMap{{QStringLiteral("Track ID"), id}});
    playlist.insert(QStringLiteral("Playlist Items"), items);
    return playlist;
}

} // namespace

class desktopITunesImport : public LibraryFoldersTest
{
protected:
    void SetUp() override
    {
        LibraryFoldersTest::SetUp();
        database()->updateDBVersion20300000();
        OBLUserDefaults::setObject(QStringLiteral("ImportiTunes"), true);
        const auto syncDatabases = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr();
        m_phones = {syncDatabases->openDeviceDB(QStringLiteral("PHONE-A")),
                    syncDatabases->openDeviceDB(QStringLiteral("PHONE-B"))};
        ASSERT_TRUE(m_phones[0] && m_phones[1]);
        m_library = folder(QStringLiteral("Music/iTunes")) + QStringLiteral("/iTunes Music Library.xml");
        ASSERT_TRUE(PropertyList::write(
            folder(QStringLiteral("Library/Preferences")) + QStringLiteral("/com.apple.iApps.plist"),
            QVariantMap{{QStringLiteral("iTunesRecentDatabases"),
                         QVariantList{QUrl::fromLocalFile(m_library).toString()}}}));
        for (const char* name : {"One.mp3", "Two.mp3", "Thr\u00e9e.mp3", "Four.mp3"})
            m_songs.append(song(QString::fromUtf8(name)));
    }
    void TearDown() override
    {
        m_phones.clear();
        LibraryFoldersTest::TearDown();
    }

    static std::shared_ptr<PCMediaDatabase> database() { return PCMediaDatabase::sharedPCMediaDatabase(); }

    // A song of a little over a second (the library rounds durations down
    // to whole seconds and takes no song of none), made once and copied.
    QString song(const QString& name)
    {
        if (m_songTemplate.isEmpty()) {
            m_songTemplate = homePath() + QStringLiteral("/template.mp3");
            EXPECT_TRUE(MediaFixtures::makeMp3(m_songTemplate, 1.2));
        }
        const QString path = folder(QStringLiteral("Music/iTunes/iTunes Media")) + u'/' + name;
        EXPECT_TRUE(QFile::copy(m_songTemplate, path));
        return path;
    }

    // The library file, dated a second later than the last one.
    void writeLibrary(const QVariantMap& tracks, const QVariantList& playlists)
    {
        ASSERT_TRUE(PropertyList::write(
            m_library, QVariantMap{{QStringLiteral("Tracks"), tracks}, {QStringLiteral("Playlists"), playlists}}));
        setModified(m_library, m_libraryDate += 10);
    }
    // The four songs as tracks 1 to 4.
    QVariantMap plainTracks() const
    {
        QVariantMap tracks;
        for (int i = 0; i < m_songs.size(); ++i)
            tracks.insert(QString::number(i + 1), trackOf(i + 1, m_songs[i]));
        return tracks;
    }

    PCLibraryFolderList iTunesFolders(int taskType) const
    {
        return {std::make_shared<PCiTunesFolder>(m_library, taskType),
                std::make_shared<PCiTunesPlaylistFolder>(m_library, taskType)};
    }
    void importWith(const PCLibraryFolderList& folders) { runScan(std::make_shared<PCImportMediaTask>(folders)); }

    QString playlistID(const QString& name) const
    {
        const auto playlist = database()->queryMusicPlaylistWithPlaylistName(name, 0);
        return playlist ? playlist->playlistID() : QString();
    }
    QSet<QString> membersInLibrary(const QString& id) const
    {
        QSet<QString> members;
        for (const PCMusicPlaylistIDs& row : database()->fetchMusicPlaylistIDsWithPlaylistID(id))
            members.insert(row.musicID());
        return members;
    }
    static QSet<QString> membersOnPhone(PCDeviceSyncDatabase& phone, const QString& id)
    {
        QSet<QString> members;
        auto rows = phone.executeQuery(QStringLiteral("SELECT musicID FROM devicePlaylistIDs WHERE playlistID = ?"), {id});
        while (rows && rows->next())
            members.insert(rows->stringForColumnIndex(0));
        return members;
    }
    static QString phonePlaylistName(PCDeviceSyncDatabase& phone, const QString& id)
    {
        auto rows = phone.executeQuery(QStringLiteral("SELECT playlistName FROM devicePlaylist WHERE id = ?"), {id});
        return rows && rows->next() ? rows->stringForColumnIndex(0) : QString();
    }
    static qint64 phonePlaylistDate(PCDeviceSyncDatabase& phone, const QString& id)
    {
        auto rows = phone.executeQuery(
            QStringLiteral("SELECT playlistModificationDate FROM devicePlaylist WHERE id = ?"), {id});
        return rows && rows->next() ? qint64(rows->doubleForColumnIndex(0)) : -1;
    }
    // Every modification date of the playlist back to 0.
    void ageDates(const QString& id)
    {
        ASSERT_TRUE(database()->executeUpdate(
            QStringLiteral("UPDATE musicPlaylist SET playlistModifyDate = 0 WHERE id = ?"), {id}));
        for (const auto& phone : m_phones)
            ASSERT_TRUE(phone->executeUpdate(
                QStringLiteral("UPDATE devicePlaylist SET playlistModificationDate = 0 WHERE id = ?"), {id}));
    }
    QList<qint64> dates(const QString& id) const
    {
        const auto playlist = database()->queryMusicPlaylistWithPlaylistID(id);
        return {playlist ? playlist->modifyDate() : -1, phonePlaylistDate(*m_phones[0], id),
                phonePlaylistDate(*m_phones[1], id)};
    }
    QString idOf(const QString& path) const
    {
        const PCMediaFilePtr record = recordAt(path);
        return record ? record->mediaID().value_or(QString()) : QString();
    }

    QList<PCDeviceSyncDatabasePtr> m_phones;
    QString m_library;
    qint64 m_libraryDate = 1'000'000;
    QStringList m_songs;
    QString m_songTemplate;
};

TEST_F(desktopITunesImport, playlistTracksBecomeRecordsUnderFreeNames)
{
    // Cover art in the third song.
    const QString cover = homePath() + QStringLiteral("/cover.jpg");
    ASSERT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(8, 8), cover));
    QFile::remove(m_songs[2]);
    ASSERT_TRUE(MediaFixtures::makeMp3(m_songs[2], 0.2, {QStringLiteral("--ti"), cover}));
    const QString movie = song(QStringLiteral("Clip.mp3"));
    const QString remote = song(QStringLiteral("Remote.mp3"));

    QVariantMap tracks{
        {QStringLiteral("1"),
         trackOf(1, m_songs[0],
                 {{QStringLiteral("Name"), QStringLiteral("One")},   {QStringLiteral("Artist"), QStringLiteral("Ann")},
                  {QStringLiteral("Album"), QStringLiteral("Alb")},  {QStringLiteral("Genre"), QStringLiteral("Pop")},
                  {QStringLiteral("Total Time"), 1234},              {QStringLiteral("Track Number"), 3},
                  {QStringLiteral("Bit Rate"), 256},                 {QStringLiteral("Sample Rate"), 44100},
                  {QStringLiteral("Year"), 2001},                    {QStringLiteral("Track Type"), QStringLiteral("File")}})},
        {QStringLiteral("2"), trackOf(2, m_songs[1])},
        {QStringLiteral("3"), trackOf(3, m_songs[2])},
        {QStringLiteral("4"), trackOf(4, movie, {{QStringLiteral("Movie"), true}})},
        {QStringLiteral("5"), trackOf(5, remote, {{QStringLiteral("Track Type"), QStringLiteral("URL")}})},
        {QStringLiteral("6"), trackOf(6, QString())},
    };
    writeLibrary(tracks, {playlistOf(QStringLiteral("Library"), {1, 2, 3}, {{QStringLiteral("Master"), true}}),
                          playlistOf(QStringLiteral("Genius"), {1}),
                          playlistOf(QStringLiteral("genius"), {2}),
                          playlistOf(QStringLiteral("Purchased"), {1}, {{QStringLiteral("Distinguished Kind"), 19}}),
                          playlistOf(QStringLiteral("Road"), {1, 2, 3, 4, 5, 6, 99}),
                          playlistOf(QStringLiteral("50% Off"), {1}),
                          playlistOf(QStringLiteral("Twice"), {1}),
                          playlistOf(QStringLiteral("Twice"), {2}),
                          // A folder that shares its name with a playlist stays out.
                          playlistOf(QStringLiteral("Twice"), {1, 2, 3}, {{QStringLiteral("Folder"), true}})});
    // The user's own playlists hold Road, Road_(1) and 50% Off.
    for (const char* name : {"Road", "Road_(1)", "50% Off"})
        ASSERT_FALSE(database()->insertIntoPlaylist({}, QString::fromUtf8(name), PCMediaDatabase::defaultRootID, 0)
                         .isEmpty());

    // The playlists alone: their tracks are made from the library's fields.
    importWith({std::make_shared<PCiTunesPlaylistFolder>(m_library, PCLibraryFolder::taskTypeImport)});

    ASSERT_EQ(storedRecords().size(), 3);
    const PCMediaFilePtr full = recordAt(m_songs[0]);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->mediaName(), QStringLiteral("One"));
    EXPECT_EQ(full->mediaArtist(), QStringLiteral("Ann"));
    EXPECT_EQ(full->mediaAlbum(), QStringLiteral("Alb"));
    EXPECT_EQ(full->mediaGenre(), QStringLiteral("Pop"));
    EXPECT_EQ(full->mediaDuration(), 1234.0);
    EXPECT_EQ(full->mediaTrackNumber(), 3);
    EXPECT_EQ(full->mediaBitrate(), 256000);
    EXPECT_EQ(full->mediaSample(), 44100);
    EXPECT_EQ(full->mediaReleaseDate(), QStringLiteral("2001"));
    EXPECT_EQ(full->mediaThumbnail(), 0);
    EXPECT_EQ(full->mediaType(), 1);
    EXPECT_EQ(full->mediaClass(), QStringLiteral("object.item.audioItem.musicTrack"));
    EXPECT_FALSE(full->mediaProtocol().value_or(QString()).isEmpty());
    EXPECT_EQ(full->mediaParentID(), kiTunesRoot);
    EXPECT_EQ(full->mediaRootID(), kiTunesRoot);
    EXPECT_EQ(full->mediaSize(), QFileInfo(m_songs[0]).size());
    EXPECT_EQ(full->mediaDate()->toMSecsSinceEpoch(), QFileInfo(m_songs[0]).lastModified().toMSecsSinceEpoch());
    EXPECT_EQ(full->mediaPlayFrequency(), 0);
    EXPECT_EQ(full->mediaRes(), QString());

    const PCMediaFilePtr bare = recordAt(m_songs[1]);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->mediaName(), QStringLiteral("Two.mp3"));
    EXPECT_EQ(bare->mediaAlbum(), QStringLiteral("Unknown Album"));
    EXPECT_EQ(bare->mediaArtist(), QStringLiteral("Unknown Artist"));
    EXPECT_EQ(bare->mediaTrackNumber(), -1);
    EXPECT_EQ(bare->mediaReleaseDate(), QString());
    EXPECT_FALSE(bare->mediaBitrate());
    EXPECT_FALSE(bare->mediaSample());
    EXPECT_FALSE(bare->mediaDuration());
    EXPECT_EQ(recordAt(m_songs[2])->mediaThumbnail(), 1);
    EXPECT_FALSE(recordAt(movie));
    EXPECT_FALSE(recordAt(remote));

    // Names: free ones taken, the user's passed over, the percent kept.
    const QString road = playlistID(QStringLiteral("Road_(2)"));
    ASSERT_FALSE(road.isEmpty());
    EXPECT_EQ(database()->queryMusicPlaylistWithPlaylistID(road)->rootid(), kiTunesRoot);
    EXPECT_EQ(membersInLibrary(road), (QSet<QString>{idOf(m_songs[0]), idOf(m_songs[1]), idOf(m_songs[2])}));
    EXPECT_FALSE(playlistID(QStringLiteral("50% Off_(1)")).isEmpty());
    EXPECT_FALSE(playlistID(QStringLiteral("genius")).isEmpty());
    for (const char* skipped : {"Library", "Genius", "Purchased", "Twice_(1)"})
        EXPECT_TRUE(playlistID(QString::fromLatin1(skipped)).isEmpty()) << skipped;
    // Two playlists of one name: one library playlist, the later's members.
    EXPECT_EQ(membersInLibrary(playlistID(QStringLiteral("Twice"))), QSet<QString>{idOf(m_songs[1])});
    // Every phone knows the playlists and their members.
    for (const auto& phone : m_phones) {
        EXPECT_EQ(phonePlaylistName(*phone, road), QStringLiteral("Road_(2)"));
        EXPECT_EQ(membersOnPhone(*phone, road), membersInLibrary(road));
        EXPECT_EQ(membersOnPhone(*phone, playlistID(QStringLiteral("Twice"))), QSet<QString>{idOf(m_songs[1])});
    }
}

TEST_F(desktopITunesImport, reimportMirrorsMembersAndDatesOnlyChanges)
{
    writeLibrary(plainTracks(), {playlistOf(QStringLiteral("Mix"), {1, 2})});
    importWith(iTunesFolders(PCLibraryFolder::taskTypeImport));
    ASSERT_EQ(storedRecords().size(), 4);
    const QString one = idOf(m_songs[0]);
    const QString two = idOf(m_songs[1]);
    const QString three = idOf(m_songs[2]);
    // The tracks carry their tags and the iTunes category.
    EXPECT_EQ(recordAt(m_songs[0])->mediaParentID(), kiTunesRoot);
    const QString mix = playlistID(QStringLiteral("Mix"));
    ASSERT_FALSE(mix.isEmpty());
    EXPECT_EQ(membersInLibrary(mix), (QSet<QString>{one, two}));
    for (const auto& phone : m_phones)
        EXPECT_EQ(membersOnPhone(*phone, mix), (QSet<QString>{one, two}));
    EXPECT_EQ(OBLUserDefaults::objectForKey(PCLibraryFolder::iTunesModifiedDateKey).toLongLong(), m_libraryDate);

    // iTunes dropped one and added another; a song outside the playlists
    // changed on disk: an update, not an addition.
    ageDates(mix);
    writeLibrary(plainTracks(), {playlistOf(QStringLiteral("Mix"), {2, 3})});
    setModified(m_songs[3], 2'000'000);
    QStringList added;
    QStringList updated;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED"), [&](const OBLNotification& n) {
            const auto result = std::any_cast<std::shared_ptr<PCImportResult>>(n.object());
            for (const auto& media : result->musicResult().addedArray())
                added.append(media->mediaID());
            for (const auto& media : result->musicResult().updatedArray())
                updated.append(media->mediaID());
        });
    importWith(iTunesFolders(PCLibraryFolder::taskTypeImport));
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    EXPECT_EQ(updated, QStringList{idOf(m_songs[3])});
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(storedRecords().size(), 4);
    EXPECT_EQ(playlistID(QStringLiteral("Mix")), mix);
    EXPECT_EQ(membersInLibrary(mix), (QSet<QString>{two, three}));
    for (const auto& phone : m_phones)
        EXPECT_EQ(membersOnPhone(*phone, mix), (QSet<QString>{two, three}));
    for (qint64 date : dates(mix))
        EXPECT_GT(date, 0);

    // Nothing changed: a refresh reads the playlists again and dates nothing.
    ageDates(mix);
    runScan(std::make_shared<PCRefreshMediaTask>(iTunesFolders(PCLibraryFolder::taskTypeRefresh)));
    EXPECT_EQ(membersInLibrary(mix), (QSet<QString>{two, three}));
    EXPECT_EQ(dates(mix), (QList<qint64>{0, 0, 0}));
    EXPECT_EQ(storedRecords().size(), 4);
}

TEST_F(desktopITunesImport, switchedOffImportsNothing)
{
    OBLUserDefaults::setObject(QStringLiteral("ImportiTunes"), false);
    writeLibrary(plainTracks(), {playlistOf(QStringLiteral("Mix"), {1, 2})});
    importWith(iTunesFolders(PCLibraryFolder::taskTypeImport));
    EXPECT_TRUE(storedRecords().isEmpty());
    EXPECT_TRUE(database()->fetchMusicPlaylists().isEmpty());
    auto rows = m_phones[0]->executeQuery(QStringLiteral("SELECT id FROM devicePlaylist"));
    EXPECT_FALSE(rows && rows->next());
}

TEST_F(desktopITunesImport, iPhotoThumbnailsAreNeverImported)
{
    const QString pictures = folder(QStringLiteral("Pictures"));
    const QString iPhoto = folder(QStringLiteral("Pictures/iPhoto Library"));
    ASSERT_TRUE(PropertyList::write(homePath() + QStringLiteral("/Library/Preferences/com.apple.iPhoto.plist"),
                                    QVariantMap{{QStringLiteral("RootDirectory"), iPhoto}}));
    const QImage picture = MediaFixtures::fourColours(16, 16);
    QStringList kept{pictures + QStringLiteral("/p.jpg"), iPhoto + QStringLiteral("/Masters/m.jpg")};
    const QString thumbnail = iPhoto + QStringLiteral("/Thumbnails/t.jpg");
    for (const QString& path : kept + QStringList{thumbnail}) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(MediaFixtures::saveImage(picture, path));
    }
    importWith({PCLibraryFolder::createLibraryFolder(pictures, PCLibraryFolder::folderTypeGallery,
                                                     PCLibraryFolder::taskTypeImport)});
    QStringList stored;
    for (const PCMediaFilePtr& record : storedRecords())
        stored.append(record->mediaPath().value_or(QString()));
    stored.sort();
    kept.sort();
    EXPECT_EQ(stored, kept);
    EXPECT_FALSE(recordAt(thumbnail));
}
