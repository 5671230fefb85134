// The dormant library databases and the phone sync database's layout.
#include "OBLError.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "QVDBEntity.h"
#include "QVOBLDBMgr.h"
#include "QVOBLMusicDBMgr.h"
#include "VLDatabase.h"
#include "VLDatabaseQueue.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QStringList sqliteMaster(const QString& path, const char* type)
{
    VLDatabase db;
    EXPECT_TRUE(db.open(path));
    QStringList names;
    auto rs = db.executeQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? ORDER BY rowid"),
                              {QString::fromLatin1(type)});
    while (rs && rs->next())
        names.append(rs->stringForColumnIndex(0));
    return names;
}

} // namespace

class desktopDormantDatabases : public OBLHomeTest
{
};

TEST_F(desktopDormantDatabases, theSharedGeneralManagerAnswersEmptyWithoutAFile)
{
    const auto manager = QVOBLDBMgr::sharedQVOBLDBMgr();
    EXPECT_EQ(manager->queue(), nullptr);
    EXPECT_TRUE(manager->path().isNull());
    EXPECT_EQ(manager->getCurrentVersion(), QVDBVersion{});
    EXPECT_FALSE(manager->insertCurrentVersion(QVDBVersion{1, 2, 3, 4}));
    bool ran = false;
    manager->inDatabase([&](VLDatabase&) { ran = true; });
    EXPECT_FALSE(manager->inTransaction([&](VLDatabase&, bool*) { ran = true; }));
    EXPECT_FALSE(ran);

    QVDBFile file;
    file.name = QStringLiteral("a");
    file.extension = QStringLiteral("jpg");
    file.folderUUID = QStringLiteral("f");
    EXPECT_TRUE(file.fullPath().isNull());
    QVDBEntity entity;
    entity.uuid = QStringLiteral("e");
    entity.posterFileUUID = QStringLiteral("p");
    EXPECT_FALSE(entity.posterFile());
    EXPECT_TRUE(entity.contents().isEmpty());
    QVDBPhoto photo;
    photo.infoUUID = QStringLiteral("i");
    photo.loadInfo();
    EXPECT_FALSE(photo.infoReady);
    EXPECT_EQ(photo.latitude, 255);
    EXPECT_EQ(photo.type, 1u);

    // Nothing was written anywhere in the home.
    QDir home(homePath());
    EXPECT_TRUE(home.entryList({QStringLiteral("*.db*")}, QDir::Files).isEmpty());
}

TEST_F(desktopDormantDatabases, aGeneralDatabaseOnAPathReadsItsRecords)
{
    QVOBLDBMgr manager;
    const QString path = homePath() + QStringLiteral("/general.db");
    ASSERT_TRUE(manager.initWithPath(path));
    EXPECT_EQ(sqliteMaster(path, "table"),
              (QStringList{"tDBVersion", "tFolder", "tFile", "tEntity", "tImageInfo", "tVideoInfo"}));
    EXPECT_EQ(manager.getCurrentVersion(), QVDBVersion{});
    manager.inDatabase([](VLDatabase& db) {
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO tFolder (id, path) VALUES('f', '/p/Mum''s/')")));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral(
            "INSERT INTO tFile (id, name, type, folderUUID, entityUUID, createdDate, modifiedDate, importDate, infoUUID) "
            "VALUES('a', 'a', 1, 'f', 'e', 1, 2, 3, 'i')")));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO tImageInfo (id, width, latitude) VALUES('i', 640, 12.5)")));
        const QVDBFilePtr file = QVOBLDBMgr::_queryFileByID(QStringLiteral("a"), &db);
        ASSERT_TRUE(file);
        auto* photo = dynamic_cast<QVDBPhoto*>(file.get());
        ASSERT_TRUE(photo);
        file->extension = QStringLiteral("jpg");
        EXPECT_EQ(file->_fullPathInDB(&db), QStringLiteral("/p/Mum's/a.jpg"));
        photo->_loadInfoInDB(&db);
        EXPECT_EQ(photo->width, 640u);
        EXPECT_EQ(photo->latitude, 12.5);
        EXPECT_EQ(QVOBLDBMgr::_queryFilesByEntityID(QStringLiteral("e"), &db).size(), 1);
    });

    // A savepoint inside a transaction: its rollback keeps the outer work.
    EXPECT_TRUE(manager.inTransaction([&](VLDatabase& db, bool*) {
        db.executeUpdate(QStringLiteral("INSERT INTO tFolder (id, path) VALUES('kept', '/k')"));
        const OBLError error = manager.inSavePoint([](VLDatabase& inner, bool* rollback) {
            inner.executeUpdate(QStringLiteral("INSERT INTO tFolder (id, path) VALUES('undone', '/u')"));
            *rollback = true;
        });
        EXPECT_TRUE(error.domain().isEmpty());
    }));
    manager.inDatabase([](VLDatabase& db) {
        EXPECT_EQ(QVOBLDBMgr::_queryFolderPathByID(QStringLiteral("kept"), &db), QStringLiteral("/k"));
        EXPECT_TRUE(QVOBLDBMgr::_queryFolderPathByID(QStringLiteral("undone"), &db).isNull());
    });
}

TEST_F(desktopDormantDatabases, theMusicManagerMakesExactlyItsSixTablesOnANewPathOnly)
{
    const QString path = homePath() + QStringLiteral("/music.db");
    {
        QVOBLMusicDBMgr manager;
        ASSERT_TRUE(manager.initWithPath(path));
    }
    EXPECT_EQ(sqliteMaster(path, "table"),
              (QStringList{"tDBVersion", "tFolder", "tFile", "tPlaylist", "tPlaylistAndEntity", "tMusicAlbumThumbnail"}));
    VLDatabase db;
    ASSERT_TRUE(db.open(path));
    auto rs = db.executeQuery(QStringLiteral("SELECT count(*) FROM tDBVersion"));
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->intForColumnIndex(0), 0);
    rs.reset();

    // An existing file keeps its tables as they are.
    const QString other = homePath() + QStringLiteral("/existing.db");
    {
        VLDatabase existing;
        ASSERT_TRUE(existing.open(other));
        ASSERT_TRUE(existing.executeUpdate(QStringLiteral("CREATE TABLE mine (x)")));
    }
    QVOBLMusicDBMgr manager;
    ASSERT_TRUE(manager.initWithPath(other));
    EXPECT_EQ(sqliteMaster(other, "table"), QStringList{"mine"});
}

TEST_F(desktopDormantDatabases, idListsForSQLQuoteEveryID)
{
    EXPECT_TRUE(QVOBLDataBase::getInStringForSQLWith({}).isNull());
    EXPECT_EQ(QVOBLDataBase::getInStringForSQLWith({QStringLiteral("x")}), QStringLiteral("'x'"));
    EXPECT_EQ(QVOBLDataBase::getInStringForSQLWith({"x1", "x2", "x3"}), QStringLiteral("'x1','x2','x3'"));
    EXPECT_EQ(QVOBLDataBase::getInStringForSQLWith({QStringLiteral("Mum's")}), QStringLiteral("'Mum''s'"));
}

TEST_F(desktopDormantDatabases, aPhoneSeenFirstGetsEveryTableOnceAndIsOpenedAgainAtStart)
{
    const auto manager = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr();
    EXPECT_FALSE(manager->deviceDB(QStringLiteral("PHONE")));
    EXPECT_FALSE(manager->openDeviceDB(QStringLiteral("../escape")));
    const PCDeviceSyncDatabasePtr phone = manager->openDeviceDB(QStringLiteral("PHONE"));
    ASSERT_TRUE(phone);
    EXPECT_EQ(manager->openDeviceDB(QStringLiteral("PHONE")), phone);
    const QString path = PCDeviceSyncDatabase::getDatabaseFile(QStringLiteral("PHONE"));
    EXPECT_TRUE(path.endsWith(QLatin1String("/DeviceDB/PHONE.db3")));
    EXPECT_EQ(sqliteMaster(path, "table"),
              (QStringList{"deviceSync", "localDevice", "devicePlaylist", "devicePlaylistIDs", "deviceMapPlaylist",
                           "deviceDocument", "deviceDocumentFile", "deviceThumbnail", "deviceMediaOut"}));
    EXPECT_EQ(sqliteMaster(path, "index"),
              (QStringList{"localFileIDIndex", "localFilePathIndex", "deviceFilePathIndex"}));
    for (const char* column : {"isCrypt", "PhoneStorage_MP", "SDStorage_MP", "deviceId", "wifiUser", "wifiPwd"})
        EXPECT_TRUE(phone->columnExists(QString::fromLatin1(column), QStringLiteral("deviceSync"))) << column;

    // A new manager (the next start) opens the file it finds.
    PCDeviceSyncDatabaseMgr next;
    ASSERT_EQ(next.deviceDBArray().size(), 1);
    EXPECT_EQ(next.deviceDBArray().first()->deviceUUID(), QStringLiteral("PHONE"));
}
