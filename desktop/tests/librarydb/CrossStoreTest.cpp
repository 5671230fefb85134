// The cross-store operations against the real media database, media store,
// playlist collection and two phones' sync databases, with a scripted phone.
#include "LibraryDBTestSupport.h"

#include "CFileManager.h"
#include "DeviceMapMedia.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCDatabaseOperation.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMapPool.h"
#include "PCSyncDevice.h"
#include "QVThumbnailCache.h"
#include "ScriptedDevice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

const QString kSong = QStringLiteral("object.item.audioItem.musicTrack");
const QString kPhoto = QStringLiteral("object.item.imageItem.photo");

int countRows(PCDeviceSyncDatabase& db, const QString& sql, const QVariantList& arguments = {})
{
    auto rows = db.executeQuery(sql, arguments);
    int count = 0;
    while (rows && rows->next())
        ++count;
    return count;
}

} // namespace

class desktopCrossStore : public LibraryDBTest
{
protected:
    void SetUp() override
    {
        LibraryDBTest::SetUp();
        m_phoneA = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("PHONE-A"));
        m_phoneB = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("PHONE-B"));
        ASSERT_TRUE(m_phoneA && m_phoneB);
        m_device = std::make_shared<ScriptedDevice>();
        m_device->setIdentity(QStringLiteral("PHONE-A"), QStringLiteral("Z1"), QStringLiteral("Phone A"));
        m_device->setDeviceAvailable(true);
        m_phone = std::make_shared<PCSyncDevice>(m_device);
        m_phone->setDeviceState(3);
        m_phone->setDeviceStorage(QStringLiteral("internalStorage"));
        m_phone->deviceOperation()->setDeviceSyncDatabase(m_phoneA);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({m_phone});
        m_folder = homePath() + QStringLiteral("/Music");
        QDir().mkpath(m_folder);
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_folder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    static PCMediaFilePtr addRecord(const QString& id, const QString& mediaClass, const QString& path)
    {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = mediaClass;
        fields.mediaPath = path;
        fields.mediaName = id;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        return record(id);
    }

    static PCMediaFilePtr record(const QString& id)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), id));
        return found.isEmpty() ? nullptr : found.first();
    }

    void forBothPhones(const std::function<void(PCDeviceSyncDatabase&)>& work)
    {
        work(*m_phoneA);
        work(*m_phoneB);
    }

    PCDeviceSyncDatabasePtr m_phoneA;
    PCDeviceSyncDatabasePtr m_phoneB;
    std::shared_ptr<ScriptedDevice> m_device;
    PCSyncDevicePtr m_phone;
    QString m_folder;
};

TEST_F(desktopCrossStore, removingASongClearsEveryStoreAfterMarkingItsPlaylists)
{
    const QString song = QStringLiteral("Mum's \"song\"_%\n1");
    collection(); // mirrors the rows from here on
    const PCMediaFilePtr file = addRecord(song, kSong, writeFile(QStringLiteral("a.mp3"), "song"));
    for (const char* playlist : {"P1", "P2"}) {
        database()->insertIntoPlaylist(QString::fromLatin1(playlist), QString::fromLatin1(playlist),
                                       PCMediaDatabase::defaultRootID, 0, QDateTime::fromSecsSinceEpoch(1000));
        database()->addMediaToPlaylist(song, QString::fromLatin1(playlist));
    }
    database()->addMediaToPlaylist(QStringLiteral("other"), QStringLiteral("P1"));
    forBothPhones([&](PCDeviceSyncDatabase& db) {
        for (const char* playlist : {"P1", "P2"}) {
            ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO devicePlaylist (id,playlistModificationDate) VALUES(?,0)"),
                                         {QString::fromLatin1(playlist)}));
            ASSERT_TRUE(db.addMusicToPlaylist(song, QString::fromLatin1(playlist)));
        }
        ASSERT_TRUE(db.addMusicToPlaylist(QStringLiteral("other"), QStringLiteral("P1")));
    });
    const QString thumbnail = QVThumbnailCache::thumbnailFilePathByMediaUUID(song, 0);
    QDir().mkpath(QFileInfo(thumbnail).absolutePath());
    QFile(thumbnail).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(thumbnail));

    // Each playlist is marked while the song still belongs to it.
    QStringList marked;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        PCMediaDatabase::updatePlaylistStatusNotification, [&](const OBLNotification& n) {
            const QString playlistID = std::any_cast<QString>(n.object());
            EXPECT_TRUE(database()->isMusicExisted(song, playlistID));
            marked.append(playlistID);
        });
    PCDatabaseOperation::removeMediaFileAndRelated({}, file, PCDatabaseOperation::importTypeMusic, song);
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->save(nullptr, nullptr));

    EXPECT_EQ(marked, (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
    EXPECT_GT(database()->queryMusicPlaylistWithPlaylistID(QStringLiteral("P1"))->modifyDate(), 1000);
    EXPECT_TRUE(playlistsOf(song).isEmpty());
    EXPECT_EQ(playlistsOf(QStringLiteral("other")), QStringList{QStringLiteral("P1")});
    EXPECT_EQ(collection()->fetchMusicsFromPlaylistCollection(QStringLiteral("P1")), QStringList{QStringLiteral("other")});
    EXPECT_TRUE(collection()->fetchMusicsFromPlaylistCollection(QStringLiteral("P2")).isEmpty());
    forBothPhones([&](PCDeviceSyncDatabase& db) {
        EXPECT_EQ(countRows(db, QStringLiteral("SELECT * FROM devicePlaylistIDs WHERE musicID = ?"), {song}), 0);
        EXPECT_EQ(countRows(db, QStringLiteral("SELECT * FROM devicePlaylistIDs")), 1);
        EXPECT_EQ(countRows(db, QStringLiteral("SELECT * FROM devicePlaylist WHERE playlistModificationDate > 0")), 2);
    });
    EXPECT_FALSE(record(song));
    EXPECT_FALSE(QFile::exists(thumbnail));
}

TEST_F(desktopCrossStore, removingAPhotoLeavesThePhoneTablesAlone)
{
    const QString photo = QStringLiteral("photo'1");
    const PCMediaFilePtr file = addRecord(photo, kPhoto, writeFile(QStringLiteral("a.jpg"), "jpeg"));
    ASSERT_TRUE(database()->createPhotoAlbum(QStringLiteral("Trip"), QStringLiteral("A1"), 0, m_folder));
    ASSERT_TRUE(database()->insertPhotoAlbumIDs(photo, QStringLiteral("a.jpg"), QStringLiteral("A1")));
    forBothPhones([&](PCDeviceSyncDatabase& db) { ASSERT_TRUE(db.addMusicToPlaylist(photo, QStringLiteral("P1"))); });

    PCDatabaseOperation::removeMediaFileAndRelated({}, file, PCDatabaseOperation::importTypeGallery, photo);
    ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->save(nullptr, nullptr));

    EXPECT_EQ(database()->queryPhotoCountWithAlbumID(QStringLiteral("A1")), 0);
    forBothPhones([&](PCDeviceSyncDatabase& db) {
        EXPECT_EQ(countRows(db, QStringLiteral("SELECT * FROM devicePlaylistIDs WHERE musicID = ?"), {photo}), 1);
    });
    EXPECT_FALSE(record(photo));
}

// 2,500 IDs make three statements on the media database and on each phone,
// 1,000 one, 1,001 two, none none; every ID is bound.
TEST_F(desktopCrossStore, bulkRemovalsRunOneStatementPerChunkOnEveryStore)
{
    collection();
    struct Counter
    {
        int media = 0, phoneA = 0, phoneB = 0;
    };
    for (const int size : {2500, 1000, 1001, 0}) {
        for (const bool onePlaylist : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 IDs, one playlist %2").arg(size).arg(onePlaylist).toStdString());
            QStringList ids;
            for (int i = 0; i < size; ++i)
                ids.append(QStringLiteral("id'%1").arg(i));
            if (size > 0) {
                // The first and the last ID belong to P and are on both phones.
                for (const QString& id : {ids.first(), ids.last()}) {
                    database()->addMediaToPlaylist(id, QStringLiteral("P"));
                    forBothPhones([&](PCDeviceSyncDatabase& db) { db.addMusicToPlaylist(id, QStringLiteral("P")); });
                }
            }
            database()->addMediaToPlaylist(QStringLiteral("kept"), QStringLiteral("P"));

            Counter counted;
            const auto counter = [](int& count, const char* table) {
                return [&count, table](const QString& sql) {
                    EXPECT_FALSE(sql.contains(QLatin1String("id'"))) << sql.toStdString();
                    if (sql.startsWith(QLatin1String("DELETE FROM ")) && sql.contains(QLatin1String(table)))
                        ++count;
                };
            };
            database()->setStatementTrace(counter(counted.media, "musicPlaylistIDs"));
            m_phoneA->setStatementTrace(counter(counted.phoneA, "devicePlaylistIDs"));
            m_phoneB->setStatementTrace(counter(counted.phoneB, "devicePlaylistIDs"));
            if (onePlaylist)
                PCDatabaseOperation::multipleRemovePlaylistIDs(ids, QStringLiteral("P"));
            else
                PCDatabaseOperation::multipleRemovePlaylistIDs(ids, true);
            database()->setStatementTrace({});
            m_phoneA->setStatementTrace({});
            m_phoneB->setStatementTrace({});

            const int chunks = (size + 999) / 1000;
            EXPECT_EQ(counted.media, chunks);
            EXPECT_EQ(counted.phoneA, chunks);
            EXPECT_EQ(counted.phoneB, chunks);
            EXPECT_EQ(playlistsOf(QStringLiteral("kept")), QStringList{QStringLiteral("P")});
            EXPECT_EQ(collection()->fetchMusicsFromPlaylistCollection(QStringLiteral("P")),
                      QStringList{QStringLiteral("kept")});
            forBothPhones([&](PCDeviceSyncDatabase& db) {
                EXPECT_EQ(countRows(db, QStringLiteral("SELECT * FROM devicePlaylistIDs")), 0);
            });
            database()->removeMusicPlaylistIDsWithMusicID(QStringLiteral("kept"));
        }
    }
}

TEST_F(desktopCrossStore, mediaFileStatusKeepsThePhoneRowInStep)
{
    const QString id = QStringLiteral("song'1");
    const QString path = writeFile(QStringLiteral("a.mp3"), "12345");
    const double fileTime = QFileInfo(path).lastModified().toMSecsSinceEpoch() / 1000.0;
    const auto match = [](const char* devicePath) {
        return QVariant::fromValue(DeviceMapMedia::initWithInfo(QString::fromLatin1(devicePath), 5,
                                                                QDateTime::fromSecsSinceEpoch(5000)));
    };
    const auto attributes = [](quint64 size) {
        return QVariant(QVariantMap{{CFileManager::fileSizeKey, size}});
    };
    enum class Row { None, Old, Recent };
    struct Case
    {
        const char* name;
        Row row;                              // the localDevice row before
        std::function<void(ScriptedDevice&)> phone; // what the phone answers
        int status;
        const char* devicePath; // the row's phone path after; null: no row
    };
    const Case cases[] = {
        {"a match without a row inserts one", Row::None,
         [&](ScriptedDevice& d) { d.will(QStringLiteral("mapDeviceMedia"), match("/sdcard/Music/a.mp3")); }, 1,
         "/sdcard/Music/a.mp3"},
        {"a match elsewhere re-points the row", Row::Old,
         [&](ScriptedDevice& d) { d.will(QStringLiteral("mapDeviceMedia"), match("/sdcard/New/a.mp3")); }, 1,
         "/sdcard/New/a.mp3"},
        {"a match under a hidden folder is written but not on the phone", Row::None,
         [&](ScriptedDevice& d) { d.will(QStringLiteral("mapDeviceMedia"), match("/sdcard/.hidden/a.mp3")); }, 0,
         "/sdcard/.hidden/a.mp3"},
        {"no match and no row", Row::None, [](ScriptedDevice&) {}, 0, nullptr},
        {"the phone file of the same size keeps its row", Row::Old,
         [&](ScriptedDevice& d) {
             d.will(QStringLiteral("isMediaFileCollectionLoaded"), true);
             d.will(QStringLiteral("fileExistsAtDevicePath"), true);
             d.will(QStringLiteral("attributesOfItemAtDevicePath"), attributes(5));
         },
         0, "/sdcard/Old/a.mp3"},
        {"a library file edited after the send keeps its row", Row::Old,
         [&](ScriptedDevice& d) {
             d.will(QStringLiteral("isMediaFileCollectionLoaded"), true);
             d.will(QStringLiteral("fileExistsAtDevicePath"), true);
             d.will(QStringLiteral("attributesOfItemAtDevicePath"), attributes(9));
         },
         0, "/sdcard/Old/a.mp3"},
        {"another size and an older library file loses the row", Row::Recent,
         [&](ScriptedDevice& d) {
             d.will(QStringLiteral("isMediaFileCollectionLoaded"), true);
             d.will(QStringLiteral("fileExistsAtDevicePath"), true);
             d.will(QStringLiteral("attributesOfItemAtDevicePath"), attributes(9));
         },
         0, nullptr},
        {"a file deleted on the phone loses its row", Row::Old,
         [&](ScriptedDevice& d) {
             d.will(QStringLiteral("isMediaFileCollectionLoaded"), true);
             d.will(QStringLiteral("fileExistsAtDevicePath"), false);
         },
         0, nullptr},
    };
    const PCMediaFilePtr file = addRecord(id, kSong, path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_phoneA->executeUpdate(QStringLiteral("DELETE FROM localDevice"));
        if (c.row != Row::None) {
            const double deviceTime = c.row == Row::Old ? fileTime - 100 : fileTime + 100;
            ASSERT_TRUE(m_phoneA->insertIntoLocalDeviceWithFileID(id, path, fileTime, QStringLiteral("/sdcard/Old/a.mp3"),
                                                                  deviceTime, QString()));
        }
        PCMapPool::sharedPCMapPool()->loadLocalDeviceMediaTable();
        m_device->script().clearRows();
        c.phone(*m_device);

        EXPECT_EQ(PCDatabaseOperation::getMediaFileStatus(file, id, path, PCDatabaseOperation::mapTypeMusic), c.status);
        const QString devicePath = m_phoneA->fetchDeviceFilePathWithLocalFileID(id);
        EXPECT_EQ(devicePath, c.devicePath ? QString::fromLatin1(c.devicePath) : QString());
        EXPECT_EQ(PCMapPool::sharedPCMapPool()->fetchLocalDeviceMediaPath(id), devicePath);
        EXPECT_TRUE(m_phoneB->fetchDeviceFilePathWithLocalFileID(id).isNull());
    }
}

TEST_F(desktopCrossStore, mediaFileStatusAnswersMinusTwoAndMinusOneWithoutTouchingTheRow)
{
    const QString id = QStringLiteral("song");
    const QString path = writeFile(QStringLiteral("a.mp3"), "12345");
    const PCMediaFilePtr file = addRecord(id, kSong, path);
    const PCMediaFilePtr gone = addRecord(QStringLiteral("gone"), kSong, m_folder + QStringLiteral("/missing.mp3"));
    auto noID = std::make_shared<PCMediaFile>(*file);
    noID->setMediaID(QString());
    auto noPath = std::make_shared<PCMediaFile>(*file);
    noPath->setMediaPath(std::nullopt);
    ASSERT_TRUE(m_phoneA->insertIntoLocalDeviceWithFileID(id, path, 0, QStringLiteral("/sdcard/a.mp3"), 0, QString()));
    PCMapPool::sharedPCMapPool()->loadLocalDeviceMediaTable();

    struct Case
    {
        const char* name;
        PCMediaFilePtr file;
        std::function<void()> setUp;
        int status;
    };
    const Case cases[] = {
        {"no media ID", noID, [] {}, -2},
        {"no media path", noPath, [] {}, -2},
        {"an unreadable library file", gone, [] {}, -2},
        {"no phone", file, [] { PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({}); }, -1},
        {"a phone not mounted yet", file, [&] { m_phone->setDeviceState(2); }, -1},
        {"an unavailable phone", file, [&] { m_device->setDeviceAvailable(false); }, -1},
        {"no storage in use", file, [&] { m_phone->setDeviceStorage(QString()); }, -1},
        {"no sync database", file, [&] { m_phone->deviceOperation()->setDeviceSyncDatabase(nullptr); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({m_phone});
        m_phone->setDeviceState(3);
        m_device->setDeviceAvailable(true);
        m_phone->setDeviceStorage(QStringLiteral("internalStorage"));
        m_phone->deviceOperation()->setDeviceSyncDatabase(m_phoneA);
        c.setUp();
        m_device->clearCalls();
        EXPECT_EQ(PCDatabaseOperation::getMediaFileStatus(c.file, id, path, PCDatabaseOperation::mapTypeMusic), c.status);
        EXPECT_TRUE(m_device->callsOf(QStringLiteral("mapDeviceMedia")).isEmpty());
        EXPECT_EQ(m_phoneA->fetchDeviceFilePathWithLocalFileID(id), QStringLiteral("/sdcard/a.mp3"));
    }
}

TEST_F(desktopCrossStore, theStopFlagEndsTheCollectionOfPlaylistSongs)
{
    for (const char* id : {"s1", "s2", "s3"}) {
        addRecord(QString::fromLatin1(id), kSong, writeFile(QString::fromLatin1(id), "x"));
        database()->addMediaToPlaylist(QString::fromLatin1(id), QStringLiteral("P"));
    }
    database()->addMediaToPlaylist(QStringLiteral("s1"), QStringLiteral("Q"));
    const auto operation = PCDatabaseOperation::sharedPCDatabaseOperation();
    QList<PCMediaFilePtr> songs;
    operation->getAllIDsInPlaylist(songs);
    EXPECT_EQ(songs.size(), 4); // s1 twice

    operation->setStopReadPlaylistState(true);
    songs.clear();
    operation->getAllIDsInPlaylist(songs);
    EXPECT_TRUE(songs.isEmpty());
}

TEST_F(desktopCrossStore, aNewerPhoneCopyUpdatesItsDocumentRow)
{
    const QString local = writeFile(QStringLiteral("notes'1.txt"), "text");
    const QString devicePath = QStringLiteral("/sdcard/Documents/notes'1.txt");
    ASSERT_TRUE(m_phoneA->executeUpdate(
        QStringLiteral("INSERT INTO deviceDocumentFile (id,localFilePath,deviceFilePath,deviceModificationDate) "
                       "VALUES('d',?,'/old',0)"),
        {local}));
    const qint64 later = QFileInfo(local).lastModified().toSecsSinceEpoch() + 60;
    m_device->will(QStringLiteral("fileExistsAtDevicePath"), true);
    m_device->will(QStringLiteral("attributesOfItemAtDevicePath"),
                   QVariant(QVariantMap{{CFileManager::fileModificationDateKey, QDateTime::fromSecsSinceEpoch(later)}}));
    PCDatabaseOperation::checkDeviceDocumentFile({}, local, devicePath);
    auto rows = m_phoneA->executeQuery(QStringLiteral("SELECT * FROM deviceDocumentFile"));
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->stringForColumn(QStringLiteral("deviceFilePath")), devicePath);
    EXPECT_EQ(qint64(rows->doubleForColumn(QStringLiteral("deviceModificationDate"))), later);
}
