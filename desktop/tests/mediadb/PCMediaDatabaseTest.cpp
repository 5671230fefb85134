#include "HubrixConstants.h"
#include "OBLNotificationCenter.h"
#include "OBLTemporaryHome.h"
#include "PCMediaDatabase.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The table and index statements as a new file must hold them
// (SQLite keeps CREATE INDEX text without "IF NOT EXISTS").
const char* const kSchema[] = {
    "CREATE TABLE musicPlaylist ('id' VARCHAR(48) PRIMARY KEY,'rootid' VARCHAR(48), 'playlistName' VARCHAR(1024), "
    "'playlistCreateDate' DOUBLE, 'playlistModifyDate' DOUBLE, 'playlistType' INTEGER)",
    "CREATE TABLE musicPlaylistIDs ('playlistID' VARCHAR(1024),'musicID' VARCHAR(48))",
    "CREATE INDEX musicPlaylistId ON musicPlaylist (id)",
    "CREATE INDEX musicPlaylistPlaylistName ON musicPlaylist (playlistName)",
    "CREATE INDEX musicPlaylistIDsPlaylistID ON musicPlaylistIDs (playlistID)",
    "CREATE INDEX musicPlaylistIDsMusicID ON musicPlaylistIDs (musicID)",
    "CREATE TABLE photoAlbum ('id' VARCHAR(48),'rootid' VARCHAR(48), 'albumName' VARCHAR(1024) COLLATE NOCASE, "
    "'albumDate' INTEGER, 'albumType' INTEGER, 'albumPath' VARCHAR(1024) COLLATE NOCASE)",
    "CREATE TABLE photoAlbumIDs ('albumName' VARCHAR(48),'photoID' VARCHAR(48), 'photoName' VARCHAR(1024) COLLATE "
    "NOCASE, 'albumID' VARCHAR(48))",
    "CREATE INDEX photoIDIndex ON photoAlbumIDs (photoID)",
    "CREATE INDEX albumIDIndex ON photoAlbumIDs (albumID)",
    "CREATE INDEX photoIDalbumIDIndex ON photoAlbumIDs (photoID, albumID)",
    "CREATE INDEX photoAlbumId ON photoAlbum (id)",
    "CREATE INDEX photoAlbumAlbumPath ON photoAlbum (albumPath)",
    "CREATE TABLE mediaCategory ('id' VARCHAR(48), 'parentid' VARCHAR(48), 'rootid' VARCHAR(48), 'categoryName' "
    "VARCHAR(1024) COLLATE NOCASE, 'categoryPath' VARCHAR(1024) COLLATE NOCASE, 'categoryType' INTEGER, "
    "'categoryStatus' INTEGER, 'categoryDate' INTEGER)",
    "CREATE TABLE dbVersion ('id' INTEGER, 'version' INTEGER, 'reserved1' VARCHAR(50), 'reserved2' VARCHAR(50), "
    "'reserved3' VARCHAR(50), 'reserved4' INTEGER, 'reserved5' INTEGER, 'reserved6' INTEGER)",
};

QStringList rows(PCMediaDatabase& db, const QString& sql, const QVariantList& arguments = {})
{
    QStringList out;
    auto rs = db.executeQuery(sql, arguments);
    if (!rs)
        return {QStringLiteral("<failed>")};
    while (rs->next()) {
        QStringList fields;
        for (int i = 0; i < rs->columnCount(); ++i)
            fields.append(rs->columnIsNull(i) ? QStringLiteral("NULL") : rs->stringForColumnIndex(i));
        out.append(fields.join(QLatin1Char('|')));
    }
    return out;
}

QStringList schemaOf(PCMediaDatabase& db)
{
    return rows(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"));
}

class RecordingMirror : public PCPlaylistMirror
{
public:
    void addMusicArrayToPlaylistCollection(const QString& playlistID, const QStringList& musicArray) override
    {
        calls.append(QStringLiteral("add %1 %2").arg(playlistID, musicArray.join(u',')));
    }
    void removePlaylistsFromPlaylistCollection(const QStringList& playlistIDs) override
    {
        calls.append(QStringLiteral("drop %1").arg(playlistIDs.join(u',')));
    }
    void removeMusicsFromPlaylistCollection(const QStringList& musicIDs) override
    {
        calls.append(QStringLiteral("forget %1").arg(musicIDs.join(u',')));
    }
    void removeMusicArrayFromPlaylistCollection(const QString& playlistID, const QStringList& musicArray) override
    {
        calls.append(QStringLiteral("remove %1 %2").arg(playlistID, musicArray.join(u',')));
    }
    QStringList calls;
};

class desktopPCMediaDatabase : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_mirror = std::make_shared<RecordingMirror>();
        PCMediaDatabase::setPlaylistMirror(m_mirror);
    }
    void TearDown() override
    {
        PCMediaDatabase::setPlaylistMirror({});
        OBLHomeTest::TearDown();
    }
    QString file() const { return homePath() + QStringLiteral("/Hubrix.db3"); }

    std::shared_ptr<RecordingMirror> m_mirror;
};

TEST_F(desktopPCMediaDatabase, aNewFileHoldsThePartsSchemaAndVersionZeroAndReopeningChangesNothing)
{
    QStringList expected;
    for (const char* statement : kSchema)
        expected.append(QString::fromLatin1(statement));
    QStringList afterFirst;
    {
        PCMediaDatabase db(file());
        ASSERT_TRUE(db.isOpen());
        afterFirst = schemaOf(db);
        EXPECT_EQ(afterFirst.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        EXPECT_EQ(rows(db, QStringLiteral("SELECT id, version FROM dbVersion")), QStringList{"1|0"});
        for (const char* firstUse : {"mediaCategoryFolder", "musicAlbumThumbnail", "musicAlbumThumbnailGetCount"})
            EXPECT_FALSE(db.tableExists(QString::fromLatin1(firstUse))) << firstUse;
        EXPECT_EQ(rows(db, QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});
        db.insertIntoPlaylist(QStringLiteral("P1"), QStringLiteral("Road"), PCMediaDatabase::defaultRootID, 0);
        EXPECT_EQ(db.updateDBVersion20300000(), 20300000);
    }
    PCMediaDatabase db(file());
    EXPECT_EQ(schemaOf(db), afterFirst);
    EXPECT_EQ(rows(db, QStringLiteral("SELECT id, version FROM dbVersion")), QStringList{"1|20300000"});
    EXPECT_EQ(db.queryMusicPlaylistCount(), 1);
}

TEST_F(desktopPCMediaDatabase, anOldLayoutGainsTheNewColumnsKeepsItsRowsAndStartsAtVersionZero)
{
    {
        VLDatabase old;
        ASSERT_TRUE(old.open(file()));
        ASSERT_TRUE(old.executeStatements(QStringLiteral(
            "CREATE TABLE photoAlbum ('id' VARCHAR(48),'rootid' VARCHAR(48), 'albumName' VARCHAR(1024) COLLATE NOCASE, "
            "'albumDate' INTEGER, 'albumType' INTEGER);"
            "CREATE TABLE photoAlbumIDs ('albumName' VARCHAR(48),'photoID' VARCHAR(48), 'photoName' VARCHAR(1024));"
            "INSERT INTO photoAlbum VALUES ('A1', 'root', 'Trip', 77, 0);"
            "INSERT INTO photoAlbumIDs VALUES ('Trip', 'F1', 'beach.jpg');")));
    }
    PCMediaDatabase db(file());
    EXPECT_TRUE(db.columnExists(QStringLiteral("albumPath"), QStringLiteral("photoAlbum")));
    EXPECT_TRUE(db.columnExists(QStringLiteral("albumID"), QStringLiteral("photoAlbumIDs")));
    EXPECT_EQ(rows(db, QStringLiteral("SELECT id, albumName, albumDate, albumPath FROM photoAlbum")),
              QStringList{"A1|Trip|77|NULL"});
    EXPECT_EQ(rows(db, QStringLiteral("SELECT albumName, photoID, photoName, albumID FROM photoAlbumIDs")),
              QStringList{"Trip|F1|beach.jpg|NULL"});
    EXPECT_EQ(db.getDBVersion(), 0);
    EXPECT_EQ(rows(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'")), QStringList{"10"});
    // The legacy rows are filled by album name.
    EXPECT_TRUE(db.updatePhotoAlbumIDs(QStringLiteral("A1"), QStringLiteral("Trip")));
    EXPECT_EQ(db.queryPhotoCountWithAlbumID(QStringLiteral("A1")), 1);
}

TEST_F(desktopPCMediaDatabase, aFileThatIsNoDatabaseLeavesAnObjectWhoseStatementsFail)
{
    QFile junk(file());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    PCMediaDatabase db(file());
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.insertIntoPlaylist({}, QStringLiteral("x"), PCMediaDatabase::defaultRootID, 0).isNull());
    EXPECT_TRUE(db.fetchMusicPlaylists().isEmpty());
    EXPECT_EQ(db.getDBVersion(), 0);
    EXPECT_FALSE(db.beginTransaction());
    EXPECT_FALSE(db.commit());
}

// Each case works on a fresh file and checks its own outcome.
struct RowCase
{
    const char* name;
    std::function<void(PCMediaDatabase& db, RecordingMirror& mirror)> run;
};


const RowCase kRowCases[] = {
    {"a taken name proposes New_playlist_index 2, then 3; a free one stays",
     [](PCMediaDatabase& db, RecordingMirror&) {
         EXPECT_EQ(db.uniquePlaylistName(QStringLiteral("Road")), QStringLiteral("Road"));
         db.insertIntoPlaylist({}, QStringLiteral("Road"), PCMediaDatabase::defaultRootID, 0);
         EXPECT_EQ(db.uniquePlaylistName(QStringLiteral("ROAD")), QStringLiteral("untitled playlist 2"));
         db.insertIntoPlaylist({}, QStringLiteral("Untitled Playlist 2"), PCMediaDatabase::defaultRootID, 0);
         EXPECT_EQ(db.uniquePlaylistName(QStringLiteral("road")), QStringLiteral("untitled playlist 3"));
     }},
    {"the name test ignores letter case, the query by name and type does not",
     [](PCMediaDatabase& db, RecordingMirror&) {
         const QString id = db.insertIntoPlaylist({}, QStringLiteral("Road Trip"), PCMediaDatabase::defaultRootID, 1);
         EXPECT_EQ(id.size(), 36);
         EXPECT_TRUE(db.isPlaylistNameExisted(QStringLiteral("road trip")));
         EXPECT_FALSE(db.queryMusicPlaylistWithPlaylistName(QStringLiteral("road trip"), 1));
         EXPECT_FALSE(db.queryMusicPlaylistWithPlaylistName(QStringLiteral("Road Trip"), 0));
         ASSERT_TRUE(db.queryMusicPlaylistWithPlaylistName(QStringLiteral("Road Trip"), 1));
         EXPECT_EQ(db.queryMusicPlaylistWithPlaylistName(QStringLiteral("Road Trip"), 1)->playlistID(), id);
     }},
    {"a playlist made at 1234.9 s reports createDate 1234; the file keeps the fraction",
     [](PCMediaDatabase& db, RecordingMirror&) {
         db.insertIntoPlaylist(QStringLiteral("P"), QStringLiteral("Old"), PCMediaDatabase::iTunesRootID, 0,
                               QDateTime::fromMSecsSinceEpoch(1234900, Qt::UTC));
         const auto playlist = db.queryMusicPlaylistWithPlaylistID(QStringLiteral("P"));
         ASSERT_TRUE(playlist);
         EXPECT_EQ(playlist->createDate(), 1234);
         EXPECT_EQ(playlist->modifyDate(), 1234);
         EXPECT_EQ(rows(db, QStringLiteral("SELECT playlistCreateDate FROM musicPlaylist")), QStringList{"1234.9"});
         // A rename moves an iTunes playlist to the library's root.
         EXPECT_TRUE(db.updatePlaylistNameWithPlaylistID(QStringLiteral("New"), QStringLiteral("P")));
         EXPECT_EQ(db.queryMusicPlaylistWithPlaylistID(QStringLiteral("P"))->rootid(), PCMediaDatabase::defaultRootID);
         EXPECT_FALSE(db.queryMusicPlaylistWithPlaylistID(QStringLiteral("missing")));
     }},
    {"marking a playlist changed stamps it now and posts its ID, also when no row matched",
     [](PCMediaDatabase& db, RecordingMirror&) {
         db.insertIntoPlaylist(QStringLiteral("P"), QStringLiteral("Old"), PCMediaDatabase::defaultRootID, 0,
                               QDateTime::fromSecsSinceEpoch(10, Qt::UTC));
         QStringList posted;
         const auto center = OBLNotificationCenter::defaultCenter();
         const auto observer = center->addObserver(PCMediaDatabase::updatePlaylistStatusNotification,
                                                   [&](const OBLNotification& n) {
                                                       posted.append(std::any_cast<QString>(n.object()));
                                                   });
         const qint64 before = QDateTime::currentSecsSinceEpoch();
         EXPECT_TRUE(db.updatePlaylistModifyDate(QStringLiteral("P"), true));
         db.updatePlaylistModifyDate(QStringLiteral("none"), false);
         center->removeObserver(observer);
         EXPECT_EQ(posted, (QStringList{"P", "none"}));
         EXPECT_GE(db.queryMusicPlaylistWithPlaylistID(QStringLiteral("P"))->modifyDate(), before);
         EXPECT_EQ(db.queryMusicPlaylistWithPlaylistID(QStringLiteral("P"))->createDate(), 10);
     }},
    {"memberships: duplicates allowed, the unique form once, an empty ID nothing; each mirrored",
     [](PCMediaDatabase& db, RecordingMirror& mirror) {
         db.addMediaToPlaylist(QString(), QStringLiteral("P"));
         db.addMediaToPlaylist(QStringLiteral("S1"), QStringLiteral("P"));
         db.addMediaToPlaylist(QStringLiteral("S1"), QStringLiteral("P"));
         db.addMediaToPlaylistUnq(QStringLiteral("S2"), QStringLiteral("P"));
         db.addMediaToPlaylistUnq(QStringLiteral("S2"), QStringLiteral("P"));
         db.addMediaToPlaylistUnq(QStringLiteral("S2"), QStringLiteral("Q"));
         QStringList members;
         for (const auto& row : db.fetchMusicPlaylistIDsWithPlaylistID(QStringLiteral("P")))
             members.append(row.musicID());
         EXPECT_EQ(members, (QStringList{"S1", "S1", "S2"}));
         EXPECT_TRUE(db.isMusicExisted(QStringLiteral("S2"), QStringLiteral("Q")));
         EXPECT_EQ(db.fetchMusicPlaylistIDsWithMusicID(QStringLiteral("S2")).size(), 2);
         EXPECT_TRUE(db.removeMusicPlaylistIDsWithMusicID(QStringLiteral("S2"), QStringLiteral("P")));
         EXPECT_TRUE(db.removeMusicPlaylistIDsWithMusicID(QStringLiteral("S1")));
         EXPECT_TRUE(db.removeMusicPlaylistIDsWithPlaylistID(QStringLiteral("Q")));
         EXPECT_TRUE(db.fetchMusicPlaylistIDs().isEmpty());
         EXPECT_EQ(mirror.calls, (QStringList{"add P S1", "add P S1", "add P S2", "add Q S2", "remove P S2",
                                              "forget S1", "drop Q"}));
     }},
    {"deleting a playlist row leaves its members",
     [](PCMediaDatabase& db, RecordingMirror&) {
         db.insertIntoPlaylist(QStringLiteral("P"), QStringLiteral("Road"), PCMediaDatabase::defaultRootID, 0);
         db.addMediaToPlaylist(QStringLiteral("S1"), QStringLiteral("P"));
         EXPECT_TRUE(db.removeMusicPlaylistWithID(QStringLiteral("P")));
         EXPECT_EQ(db.queryMusicPlaylistCount(), 0);
         EXPECT_EQ(db.fetchMusicPlaylistIDs().size(), 1);
     }},
    {"containment: below a category counts, a sibling with a longer name does not, nor do case or composition matter",
     [](PCMediaDatabase& db, RecordingMirror&) {
         const QString pictures =
             db.addMediaCategory(QStringLiteral("pictures"), QStringLiteral("/users/a/pictures"), 2, PCMediaDatabase::defaultRootID,
                                 QStringLiteral("R"), 0);
         ASSERT_FALSE(pictures.isNull());
         EXPECT_EQ(db.addMediaCategory(QStringLiteral("Trip"), QStringLiteral("/Users/a/Pictures/Trip"), 2, PCMediaDatabase::defaultRootID,
                                       QStringLiteral("R"), 0),
                   pictures);
         const QString old = db.addMediaCategory(QStringLiteral("PicturesOld"), QStringLiteral("/Users/a/PicturesOld"),
                                                 2, PCMediaDatabase::defaultRootID, QStringLiteral("R"), 0);
         EXPECT_NE(old, pictures);
         EXPECT_FALSE(old.isNull());
         // Another type is another tree.
         EXPECT_NE(db.addMediaCategory(QStringLiteral("Trip"), QStringLiteral("/Users/a/Pictures/Trip"), 4, PCMediaDatabase::defaultRootID,
                                       QStringLiteral("R"), 0),
                   pictures);
         const QString cafe = db.addMediaCategory(QStringLiteral("Caf\u00e9"), QStringLiteral("/Users/a/Caf\u00e9"), 2,
                                                  PCMediaDatabase::defaultRootID, QStringLiteral("R"), 0);
         EXPECT_EQ(db.queryCategoryIDWithFolderPath(QStringLiteral("/USERS/A/CAFE\u0301/x.jpg"), 2), cafe);
         EXPECT_TRUE(db.isSubpathDirectory(QStringLiteral("/users/a/pictures"), 2));
         EXPECT_FALSE(db.isSubpathDirectory(QStringLiteral("/users/a/pic"), 2));
         EXPECT_EQ(db.fetchMediaCategorys(PCMediaDatabase::categoryAll, 2, false).size(), 3);
         // The path is stored as given and found by its key.
         const auto byPath = db.fetchMediaCategorysWithCategoryPath(PCMediaDatabase::categoryAll, 2,
                                                                    QStringLiteral("/USERS/A/PICTURESOLD"));
         ASSERT_EQ(byPath.size(), 1);
         EXPECT_EQ(byPath[0].categoryPath(), QStringLiteral("/Users/a/PicturesOld"));
         EXPECT_TRUE(db.fetchMediaCategorysWithCategoryPath(PCMediaDatabase::defaultRootID, 4, QStringLiteral("/users/a/picturesold")).isEmpty());
     }},
    {"the phone-import entries close the category lists, and hold their folders",
     [](PCMediaDatabase& db, RecordingMirror&) {
         const auto music = db.fetchMediaCategorys(PCMediaDatabase::categoryAll, 4, true);
         ASSERT_EQ(music.size(), 1);
         EXPECT_EQ(music[0].categoryID(), PCMediaDatabase::deviceMusicCategoryID);
         EXPECT_EQ(music[0].categoryPath(), HubrixConstants::deviceMusicPath());
         EXPECT_EQ(db.fetchMediaCategorys(PCMediaDatabase::defaultRootID, 2, true).last().categoryID(), PCMediaDatabase::deviceGalleryCategoryID);
         EXPECT_TRUE(db.fetchMediaCategorys(PCMediaDatabase::categoryAll, 8, true).isEmpty());
         EXPECT_EQ(db.queryCategoryIDWithFolderPath(HubrixConstants::deviceGalleryPath() + QStringLiteral("/x.jpg"), 2),
                   PCMediaDatabase::deviceGalleryCategoryID);
         EXPECT_EQ(db.addMediaCategory(QStringLiteral("x"), HubrixConstants::deviceMusicPath(), 4, PCMediaDatabase::defaultRootID,
                                       QStringLiteral("R"), 0),
                   PCMediaDatabase::deviceMusicCategoryID);
         EXPECT_TRUE(db.fetchMediaCategorys(PCMediaDatabase::categoryAll, 4, false).isEmpty());
     }},
    {"the application's own gallery category is made once, at the gallery album folder",
     [](PCMediaDatabase& db, RecordingMirror&) {
         db.checkInternalCategorys();
         db.checkInternalCategorys();
         const auto own = db.fetchMediaCategorys(PCMediaDatabase::categoryOBL, 2, false);
         ASSERT_EQ(own.size(), 1);
         EXPECT_EQ(own[0].categoryPath(), HubrixConstants::galleryAlbumPath());
         EXPECT_EQ(own[0].categoryName(), QStringLiteral("Zelto"));
         EXPECT_EQ(db.queryCategoryIDWithSource(PCMediaDatabase::categoryOBL, 2), own[0].categoryID());
         EXPECT_TRUE(db.updateCategoryDate(own[0].categoryID(), 99));
         EXPECT_EQ(db.fetchMediaCategorys(PCMediaDatabase::categoryOBL, 2, false)[0].categoryDate(), 99);
     }},
    {"an album is found by its path in other letter case, and its members by name",
     [](PCMediaDatabase& db, RecordingMirror&) {
         ASSERT_TRUE(db.createPhotoAlbum(QStringLiteral("Album"), QStringLiteral("A1"), 0, QStringLiteral("/Users/A/Album")));
         EXPECT_EQ(db.queryAlbumIDWithPath(QStringLiteral("/users/a/album")), QStringLiteral("A1"));
         EXPECT_EQ(db.queryAlbumPathWithID(QStringLiteral("A1")), QStringLiteral("/Users/A/Album"));
         EXPECT_TRUE(db.queryAlbumIDWithPath(QStringLiteral("/users/a/albu")).isNull());
         for (const char* name : {"d.jpg", "b.jpg", "a.jpg", "c.jpg"})
             db.insertPhotoAlbumIDs(QStringLiteral("id-") + QLatin1String(name), QLatin1String(name), QStringLiteral("A1"));
         QStringList firstThree;
         for (const auto& member : db.fetchPhotoAlbumIDsOrderByNameLimit(QStringLiteral("A1")))
             firstThree.append(member.photoName());
         EXPECT_EQ(firstThree, (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
         EXPECT_EQ(db.queryAlbumIDWithPhotoID(QStringLiteral("id-c.jpg")), QStringLiteral("A1"));
         EXPECT_TRUE(db.removePhotoAlbumIDsWithAlbumID(QStringLiteral("A1"), QStringLiteral("id-c.jpg")));
         EXPECT_FALSE(db.isPhotoExisted(QStringLiteral("id-c.jpg"), QStringLiteral("A1")));
         EXPECT_EQ(db.queryPhotoCountWithAlbumID(QStringLiteral("A1")), 3);
         EXPECT_TRUE(db.removeAllPhotoAlbums());
         EXPECT_TRUE(db.fetchAllPhotoAlbums().isEmpty());
         EXPECT_EQ(db.queryPhotoCountWithAlbumID(QStringLiteral("A1")), 0);
     }},
    {"getAllIDs: settled songs and those asked more than three times",
     [](PCMediaDatabase& db, RecordingMirror&) {
         QSet<QString> none;
         db.getAllIDs(none);
         EXPECT_TRUE(none.isEmpty());
         for (int i = 0; i < 4; ++i)
             db.addGracenoteQueryCount(QStringLiteral("four"));
         for (int i = 0; i < 3; ++i)
             db.addGracenoteQueryCount(QStringLiteral("three"));
         EXPECT_EQ(db.getCountOfGetGracenote(QStringLiteral("four")), 4);
         db.insertThumbnail(QStringLiteral("settled"), 2);
         QSet<QString> ids;
         db.getAllIDs(ids);
         EXPECT_EQ(ids, (QSet<QString>{"four", "settled"}));
     }},
    {"insertThumbnail twice keeps the first type and drops the count; deleteThumbnails removes every listed one",
     [](PCMediaDatabase& db, RecordingMirror&) {
         db.addGracenoteQueryCount(QStringLiteral("S"));
         EXPECT_TRUE(db.insertThumbnail(QStringLiteral("S"), 1));
         EXPECT_FALSE(db.insertThumbnail(QStringLiteral("S"), 3));
         EXPECT_EQ(rows(db, QStringLiteral("SELECT id, thumbType FROM musicAlbumThumbnail")), QStringList{"S|1"});
         EXPECT_EQ(db.getCountOfGetGracenote(QStringLiteral("S")), 0);
         for (const char* id : {"T", "U", "V"})
             db.insertThumbnail(QLatin1String(id), 1);
         EXPECT_TRUE(db.deleteThumbnails({QStringLiteral("T"), QStringLiteral("U"), QStringLiteral("V")}));
         EXPECT_TRUE(db.isThumbnailExistedByID(QStringLiteral("S")));
         EXPECT_EQ(rows(db, QStringLiteral("SELECT id FROM musicAlbumThumbnail")), QStringList{"S"});
         EXPECT_TRUE(db.deleteThumbnail(QStringLiteral("S")));
         EXPECT_FALSE(db.isThumbnailExistedByID(QStringLiteral("S")));
     }},
    {"sub-folder dates: written, kept when equal, raised, also from 0, and removed with their category",
     [](PCMediaDatabase& db, RecordingMirror&) {
         EXPECT_EQ(db.getModifydate(QStringLiteral("C"), QStringLiteral("/a/Sub")), 0);
         EXPECT_EQ(db.getModifydate(QString(), QStringLiteral("/a/Sub")), 0);
         EXPECT_TRUE(db.setCategoryFolder(QStringLiteral("C"), QStringLiteral("/a/Sub"), 0));
         EXPECT_TRUE(db.setCategoryFolder(QStringLiteral("C"), QStringLiteral("/A/sub"), 50));
         EXPECT_TRUE(db.setCategoryFolder(QStringLiteral("C"), QStringLiteral("/a/Sub"), 50));
         EXPECT_EQ(db.getModifydate(QStringLiteral("C"), QStringLiteral("/a/SUB")), 50);
         EXPECT_EQ(rows(db, QStringLiteral("SELECT CateID, Folder, ModifyDate FROM mediaCategoryFolder")),
                   QStringList{"C|/a/Sub|50"});
         db.setCategoryFolder(QStringLiteral("C"), QStringLiteral("/a/Other"), 7);
         EXPECT_TRUE(db.deleteCategoryFolder(QStringLiteral("C"), QStringLiteral("/a/other")));
         EXPECT_EQ(db.getModifydate(QStringLiteral("C"), QStringLiteral("/a/Other")), 0);
         EXPECT_TRUE(db.removeMediaCategory(QStringLiteral("C")));
         EXPECT_EQ(db.getModifydate(QStringLiteral("C"), QStringLiteral("/a/Sub")), 0);
     }},
    {"the version ladder: 0, 20006000, 20300000, one row throughout",
     [](PCMediaDatabase& db, RecordingMirror&) {
         EXPECT_EQ(db.getDBVersion(), 0);
         EXPECT_EQ(db.updateDBVersion20006000(), 20006000);
         EXPECT_EQ(db.updateDBVersion20300000(), 20300000);
         EXPECT_EQ(rows(db, QStringLiteral("SELECT id, version FROM dbVersion")), QStringList{"1|20300000"});
         // A file that lost its row gets it back.
         db.executeUpdate(QStringLiteral("DELETE FROM dbVersion"));
         EXPECT_EQ(db.getDBVersion(), 0);
         EXPECT_EQ(db.updateDBVersion(20006000), 20006000);
         EXPECT_EQ(rows(db, QStringLiteral("SELECT id, version FROM dbVersion")), QStringList{"1|20006000"});
     }},
};

TEST_F(desktopPCMediaDatabase, rowOperations)
{
    int index = 0;
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.name);
        const QString path = homePath() + QStringLiteral("/rows%1.db3").arg(index++);
        PCMediaDatabase db(path);
        ASSERT_TRUE(db.isOpen());
        m_mirror->calls.clear();
        c.run(db, *m_mirror);
    }
}

TEST_F(desktopPCMediaDatabase, formatDateOfTheEpochIsItsLocalTime)
{
    EXPECT_EQ(PCMediaDatabase::formatDate(0),
              QDateTime::fromSecsSinceEpoch(0).toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    EXPECT_EQ(PCMediaDatabase::formatDate(0).size(), 19);
}

TEST_F(desktopPCMediaDatabase, theFilesLieInTheDataAndCacheFolders)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(PCMediaDatabase::getDatabaseFile(), data + QStringLiteral("/Hubrix.db3"));
    const QString thumbs = PCMediaDatabase::getMediaThumbnailFolder();
    EXPECT_EQ(thumbs, QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/ThumbDB"));
    EXPECT_TRUE(QFileInfo(thumbs).isDir());
    EXPECT_TRUE(thumbs.startsWith(homePath()));
    const auto shared = PCMediaDatabase::sharedPCMediaDatabase();
    EXPECT_EQ(shared->databasePath(), PCMediaDatabase::getDatabaseFile());
    EXPECT_EQ(shared, PCMediaDatabase::sharedPCMediaDatabase());
    shared->close();
    EXPECT_FALSE(shared->isOpen());
    EXPECT_FALSE(shared->executeUpdate(QStringLiteral("DELETE FROM musicPlaylist")));
}

TEST_F(desktopPCMediaDatabase, aFailedCommitAnswersNoRollsBackAndReleasesTheLock)
{
    PCMediaDatabase db(file());
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("PRAGMA foreign_keys = ON")));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE parent (id PRIMARY KEY)")));
    ASSERT_TRUE(db.executeUpdate(
        QStringLiteral("CREATE TABLE child (pid REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)")));

    ASSERT_TRUE(db.beginTransaction());
    EXPECT_TRUE(db.insertIntoPlaylist(QStringLiteral("P"), QStringLiteral("kept?"), PCMediaDatabase::defaultRootID, 0).size());
    // A failed statement does not end the transaction.
    EXPECT_FALSE(db.executeUpdateWithTrans(QStringLiteral("INSERT INTO nowhere VALUES (1)")));
    EXPECT_TRUE(db.executeUpdateWithTrans(QStringLiteral("INSERT INTO child VALUES (1)")));
    EXPECT_FALSE(db.commit());
    EXPECT_EQ(db.queryMusicPlaylistCount(), 0);

    // Another thread gets the lock, and a good transaction commits.
    std::thread other([&] {
        EXPECT_TRUE(db.beginTransaction());
        db.insertIntoPlaylist(QStringLiteral("Q"), QStringLiteral("good"), PCMediaDatabase::defaultRootID, 0);
        EXPECT_FALSE(db.executeUpdateWithTrans(QStringLiteral("INSERT INTO nowhere VALUES (1)")));
        EXPECT_TRUE(db.commit());
    });
    other.join();
    EXPECT_EQ(db.queryMusicPlaylistCount(), 1);
}

} // namespace
