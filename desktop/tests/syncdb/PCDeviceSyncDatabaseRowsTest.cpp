// The sync database's rows: a phone's settings and options, the storage
// choice, playlists, thumbnails, imported media and names with quotes.
#include "SyncDBTestSupport.h"

#include "Basilo.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCSyncDevice.h"
#include "ScriptedDevice.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

using namespace syncdb;

namespace {

const QString kUUID = QStringLiteral("ROWS-1");
const QString kInternal = QStringLiteral("internalStorage");
const QString kExternal = QStringLiteral("externalStorage");

PCDeviceMediaSyncOption customOption(qint64 mode)
{
    PCDeviceMediaSyncOption option;
    option.setSyncON(1);
    option.setSyncMode(mode);
    option.setSyncExternalOption(3);
    option.setSyncArray({QStringLiteral("PL-1"), QStringLiteral("PL-2")});
    option.setSyncDate(QDateTime(QDate(2014, 5, 3), QTime(9, 5, 3), Qt::UTC));
    return option;
}

QList<PCDeviceMediaSyncOption> defaults()
{
    return {PCDeviceMediaSyncOption::defaultMusicSyncOption(),     PCDeviceMediaSyncOption::defaultGallerySyncOption(),
            PCDeviceMediaSyncOption::defaultPeopleSyncOption(),    PCDeviceMediaSyncOption::defaultCalendarSyncOption(),
            PCDeviceMediaSyncOption::defaultDocumentsSyncOption(), PCDeviceMediaSyncOption::defaultBookmarkSyncOption()};
}

QList<PCDeviceMediaSyncOption> optionsOf(const PCSyncDevice& phone)
{
    QList<PCDeviceMediaSyncOption> options;
    for (const PCDeviceMediaDataPtr& row : phone.deviceMediaDataArray())
        options.append(row->syncOption());
    return options;
}

} // namespace

class desktopSyncDatabaseRows : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_db = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kUUID);
        ASSERT_TRUE(m_db);
    }

    static PCSyncDevicePtr newPhone()
    {
        auto phone = std::make_shared<PCSyncDevice>();
        phone->setDeviceUUID(kUUID);
        phone->setDeviceFirstName(QStringLiteral("Zelto Z1"));
        phone->setDeviceStorage(kInternal);
        phone->setDeviceSyncMode(1);
        phone->setDevicePhone_MP(QStringLiteral("/storage/emulated/0"));
        phone->setDeviceSD_MP(QString());
        return phone;
    }

    QVariant column(const char* name)
    {
        auto rows = m_db->executeQuery(QStringLiteral("SELECT %1 FROM deviceSync").arg(QLatin1String(name)));
        return rows && rows->next() ? rows->objectForColumnIndex(0) : QVariant();
    }

    PCDeviceSyncDatabasePtr m_db;
};

TEST_F(desktopSyncDatabaseRows, aPhoneSeenFirstGetsTheDefaultsAndItsEncodedName)
{
    const PCSyncDevicePtr phone = newPhone();
    phone->deviceMediaDataArray().at(0)->setSyncOption(customOption(12));
    ASSERT_TRUE(m_db->updateSyncDevice(*phone));
    EXPECT_EQ(optionsOf(*phone), defaults());
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM deviceSync")), 1);
    EXPECT_EQ(column("deviceName").toString(), Basilo::encodeString(QStringLiteral("Zelto Z1")));
    EXPECT_NE(column("deviceName").toString(), QStringLiteral("Zelto Z1"));
    EXPECT_EQ(column("isCrypt").toInt(), 1);
    EXPECT_EQ(column("deviceStorage").toString(), kInternal);
    EXPECT_EQ(column("PhoneStorage_MP").toString(), QStringLiteral("/storage/emulated/0"));

    // The next connection (a reconnect, a restart after a firmware
    // upgrade) reads the row back, both names decoded: the name the windows
    // show is never the stored form.
    const auto again = std::make_shared<PCSyncDevice>();
    again->setDeviceUUID(kUUID);
    ASSERT_TRUE(m_db->updateSyncDevice(*again));
    EXPECT_EQ(again->deviceCommonName(), QStringLiteral("Zelto Z1"));
    EXPECT_EQ(again->deviceName(), QStringLiteral("Zelto Z1"));
    EXPECT_EQ(again->deviceSyncMode(), 1);
    EXPECT_EQ(again->devicePhone_MP(), QStringLiteral("/storage/emulated/0"));
    EXPECT_EQ(optionsOf(*again), defaults());
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM deviceSync")), 1);
    const auto fetched = m_db->fetchDeviceSync();
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->deviceUUID(), kUUID);
    EXPECT_EQ(fetched->deviceCommonName(), QStringLiteral("Zelto Z1"));
    EXPECT_EQ(fetched->deviceName(), QStringLiteral("Zelto Z1"));
}

TEST_F(desktopSyncDatabaseRows, optionsRoundTripAsJSONObjectsWithTheArchiveKeys)
{
    const PCSyncDevicePtr phone = newPhone();
    ASSERT_TRUE(m_db->updateSyncDevice(*phone));
    phone->deviceMediaDataArray().at(0)->setSyncOption(customOption(12));
    phone->deviceMediaDataArray().at(1)->setSyncOption(customOption(10));
    phone->setDeviceStorage(kExternal);
    m_db->backupSyncDevice(*phone);

    const QJsonObject music = QJsonDocument::fromJson(column("musicSyncOption").toByteArray()).object();
    EXPECT_EQ(music.keys(), (QStringList{"syncArray", "syncDate", "syncMode", "syncON", "syncOption"}));
    EXPECT_EQ(music.value(QStringLiteral("syncOption")).toInteger(), 3);
    EXPECT_EQ(music.value(QStringLiteral("syncDate")).toDouble(), 1399107903.0);
    EXPECT_EQ(column("deviceStorage").toString(), kExternal);

    const auto again = std::make_shared<PCSyncDevice>();
    again->setDeviceUUID(kUUID);
    ASSERT_TRUE(m_db->updateSyncDevice(*again));
    QList<PCDeviceMediaSyncOption> expected = defaults();
    expected[0] = customOption(12);
    expected[1] = customOption(10);
    EXPECT_EQ(optionsOf(*again), expected);
}

TEST_F(desktopSyncDatabaseRows, anUnreadableOptionReturnsToItsDefaultAlone)
{
    const PCSyncDevicePtr phone = newPhone();
    ASSERT_TRUE(m_db->updateSyncDevice(*phone));
    phone->deviceMediaDataArray().at(1)->setSyncOption(customOption(10));
    m_db->backupSyncDevice(*phone);
    for (const QVariant& damage : {QVariant(QByteArray("\x04\x0bstreamtyped")), QVariant(QByteArray("[1,2]")), QVariant()}) {
        ASSERT_TRUE(m_db->executeUpdate(QStringLiteral("UPDATE deviceSync SET musicSyncOption = ?"), {damage}));
        const auto again = std::make_shared<PCSyncDevice>();
        again->setDeviceUUID(kUUID);
        again->deviceMediaDataArray().at(0)->setSyncOption(customOption(4));
        EXPECT_TRUE(m_db->updateSyncDevice(*again));
        QList<PCDeviceMediaSyncOption> expected = defaults();
        expected[1] = customOption(10);
        EXPECT_EQ(optionsOf(*again), expected);
        EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM deviceSync")), 1);
    }
}

TEST_F(desktopSyncDatabaseRows, savingAPhoneWithoutARowChangesNothing)
{
    const PCSyncDevicePtr phone = newPhone();
    m_db->backupSyncDevice(*phone);
    m_db->backupSyncDeviceSetting(*phone);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM deviceSync")), 0);
    EXPECT_FALSE(m_db->fetchDeviceSync());
}

TEST_F(desktopSyncDatabaseRows, theSDCardIsChosenBelowOneHundredMebibytesOfInternalStorage)
{
    struct Case
    {
        const char* name;
        quint64 internalSize;
        bool internalRecord;
        bool sdCard;
        QString expectedStorage;
        qint32 expectedType;
    };
    const Case cases[] = {
        {"just below", 104'857'599, true, true, kExternal, 2},
        {"exactly 100 MiB", 104'857'600, true, true, kInternal, 1},
        {"no SD card", 1'000, true, false, kInternal, 1},
        {"no internal record", 0, false, true, kExternal, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_db->executeUpdate(QStringLiteral("DELETE FROM deviceSync")));
        const PCSyncDevicePtr phone = newPhone();
        ASSERT_TRUE(m_db->updateSyncDevice(*phone)); // stored choice: internal
        const auto device = std::make_shared<ScriptedDevice>();
        const auto internal = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/i"), kInternal, c.internalSize);
        const auto external = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/e"), kExternal, 1ULL << 34);
        QList<PCDeviceStorageInfoPtr> list;
        if (c.internalRecord)
            list.append(internal);
        if (c.sdCard)
            list.append(external);
        device->setStorages(internal, c.sdCard ? external : nullptr, internal, list);
        phone->setDevice(device);
        phone->setDeviceStorage(QString());

        m_db->updateSyncDeviceStorage(*phone);
        EXPECT_EQ(phone->deviceStorage(), c.expectedStorage);
        EXPECT_EQ(column("deviceStorage").toString(), c.expectedStorage);
        EXPECT_EQ(device->currentStorageType(), c.expectedType);
    }
}

TEST_F(desktopSyncDatabaseRows, aPlaylistReplacesOnlyItsNamesakesThatWaitForDeletion)
{
    const QString name = QStringLiteral("Mum's");
    ASSERT_TRUE(m_db->createDevicePlaylist(name, "OLD", 10, 0, 7));
    ASSERT_TRUE(m_db->executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistState = 0")));
    ASSERT_TRUE(m_db->addMusicToPlaylist("S1", "OLD"));
    ASSERT_TRUE(m_db->executeUpdate(QStringLiteral("INSERT INTO deviceMapPlaylist (id, playlistID) VALUES ('M', 'OLD')")));

    ASSERT_TRUE(m_db->createDevicePlaylist(name, "NEW", 20, 5, 8));
    ASSERT_TRUE(m_db->createDevicePlaylist(name, "TWIN", 30, 0, 0));
    auto rows = m_db->executeQuery(QStringLiteral(
        "SELECT id, playlistName, playlistModificationDate, playlistSyncDate, playlistState, devicePlaylistID "
        "FROM devicePlaylist ORDER BY rowid"));
    QStringList seen;
    while (rows && rows->next())
        seen.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(rows->stringForColumnIndex(0), rows->stringForColumnIndex(1))
                        .arg(rows->doubleForColumnIndex(2))
                        .arg(rows->doubleForColumnIndex(3))
                        .arg(rows->intForColumnIndex(4))
                        .arg(rows->longLongIntForColumnIndex(5)));
    rows.close();
    EXPECT_EQ(seen, (QStringList{"NEW Mum's 20 5 1 8", "TWIN Mum's 30 0 1 0"}));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM devicePlaylistIDs")), 0);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM deviceMapPlaylist")), 0);
}

TEST_F(desktopSyncDatabaseRows, seedingFromTheLibraryTwiceAddsNothingTheSecondTime)
{
    const auto library = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_TRUE(library->executeUpdate(QStringLiteral("INSERT INTO musicPlaylist (id, rootid, playlistName) VALUES "
                                                      "('P1', 'R', 'Mum''s'), ('P2', 'R', 'Road')")));
    ASSERT_TRUE(library->executeUpdate(
        QStringLiteral("INSERT INTO musicPlaylistIDs (playlistID, musicID) VALUES ('P1','S1'), ('P1','S2'), ('P2','S1')")));
    ASSERT_TRUE(m_db->backupSyncDeviceDB());
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM devicePlaylist WHERE playlistState = 1 AND "
                                              "playlistSyncDate = 0 AND devicePlaylistID = 0")),
              2);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM devicePlaylistIDs")), 3);

    ASSERT_TRUE(library->executeUpdate(QStringLiteral("INSERT INTO musicPlaylistIDs VALUES ('P2','S3')")));
    ASSERT_TRUE(m_db->backupSyncDeviceDB());
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM devicePlaylist")), 2);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM devicePlaylistIDs")), 4);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM devicePlaylistIDs WHERE playlistID = ? AND musicID = ?"),
                        {"P2", "S3"}),
              1);
}

TEST_F(desktopSyncDatabaseRows, importedMediaIsRecognisedAtFullWidthAndStaleRowsGo)
{
    const QString path = QStringLiteral("/sdcard/DCIM/Don't Stop.mp4");
    constexpr qint64 kBig = 3'000'000'000;
    EXPECT_FALSE(m_db->isMediaOut(path, 100, kBig));
    ASSERT_TRUE(m_db->addMediaOut(path, 100, kBig));
    EXPECT_TRUE(m_db->isMediaOut(path, 100, kBig));
    EXPECT_FALSE(m_db->isMediaOut(path, 100, kBig - (1LL << 32))) << "no 32-bit truncation";
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM deviceMediaOut")), 0);
    ASSERT_TRUE(m_db->addMediaOut(path, 101, kBig));
    EXPECT_FALSE(m_db->isMediaOut(path, 100, kBig));
    ASSERT_TRUE(m_db->addMediaOut(path, 100, kBig));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM deviceMediaOut WHERE deviceMediaPath = ?"), {path}), 1);
}

TEST_F(desktopSyncDatabaseRows, thumbnailsAreIndexedByPhonePathAndKeepTheirFile)
{
    const QString path = QStringLiteral("/sdcard/DCIM/Don't Stop.jpg");
    EXPECT_TRUE(m_db->getThumbnail(path).isEmpty());
    ASSERT_TRUE(m_db->insertThumbnail(path, 1700000000, 2048, QStringLiteral("/cache/t1.png")));
    EXPECT_EQ(m_db->getThumbnail(path),
              (QVariantMap{{"Modify", "1700000000"}, {"Size", "2048"}, {"Path", "/cache/t1.png"}}));
    m_db->updateThumbnail(path, 1700000500, 4096, QStringLiteral("/cache/other.png"));
    EXPECT_EQ(m_db->getThumbnail(path),
              (QVariantMap{{"Modify", "1700000500"}, {"Size", "4096"}, {"Path", "/cache/t1.png"}}));
    m_db->deleteThumbnail(path);
    EXPECT_TRUE(m_db->getThumbnail(path).isEmpty());
}

TEST_F(desktopSyncDatabaseRows, localDeviceRowsWithQuotesAreFoundByEveryKey)
{
    const QString mac = QStringLiteral("/home/u/Music/Don't Stop.mp3");
    const QString phone = QStringLiteral("/sdcard/Music/Don't Stop.mp3");
    EXPECT_TRUE(m_db->fetchDeviceFilePathWithLocalFileID(QStringLiteral("ID'1")).isNull());
    ASSERT_TRUE(m_db->insertIntoLocalDeviceWithFileID("ID'1", mac, 1, phone, 2, ""));
    EXPECT_EQ(m_db->fetchDeviceFilePathWithLocalFileID(QStringLiteral("ID'1")), phone);
    ASSERT_TRUE(m_db->updateLocalDeviceWithLocalFilePath(3, 4, mac.toUpper()));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM localDevice WHERE localModificationDate = 3")), 1)
        << "Mac paths compare without case";
    ASSERT_TRUE(m_db->deleteLocalDeviceWithDevicePath(phone));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("SELECT * FROM localDevice")), 0);
}

TEST(desktopSyncOptions, defaultsAndModeRulesFollowTheMediaType)
{
    struct Case
    {
        PCDeviceMediaSyncOption option;
        qint64 mode;
        qint64 external;
    };
    const Case cases[] = {{PCDeviceMediaSyncOption::defaultMusicSyncOption(), 12, 0},
                          {PCDeviceMediaSyncOption::defaultGallerySyncOption(), 10, 0},
                          {PCDeviceMediaSyncOption::defaultPeopleSyncOption(), 2, 32},
                          {PCDeviceMediaSyncOption::defaultCalendarSyncOption(), 3, 36},
                          {PCDeviceMediaSyncOption::defaultDocumentsSyncOption(), 1, 0},
                          {PCDeviceMediaSyncOption::defaultBookmarkSyncOption(), 4, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.option.syncON(), 0);
        EXPECT_EQ(c.option.syncMode(), c.mode);
        EXPECT_EQ(c.option.syncExternalOption(), c.external);
        EXPECT_EQ(c.option.syncDate().toSecsSinceEpoch(), 0);
        EXPECT_EQ(PCDeviceMediaSyncOption::unarchive(c.option.archivedData()), c.option);
    }
    // A key that is missing leaves its field empty; integers come back as 32 bits.
    const auto sparse = PCDeviceMediaSyncOption::unarchive(R"({"syncMode": 4294967308})");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->syncMode(), 12);
    EXPECT_FALSE(sparse->syncDate().isValid());
    EXPECT_FALSE(PCDeviceMediaSyncOption::unarchive("not json"));

    struct Rule
    {
        qint32 storageType;
        qint64 mode;
        qint64 onAfterRefresh;
        qint64 onAfterAutoRefresh;
    };
    const Rule rules[] = {{1, 12, 1, 1}, {1, 4, 0, 0}, {2, 2, 1, 1}, {2, 20, 1, 1},
                          {5, 0, 1, 0}, {3, 0, 1, 1}, {6, 0, 1, 1}};
    for (const Rule& r : rules) {
        PCDeviceMediaData row(r.storageType);
        PCDeviceMediaSyncOption option;
        option.setSyncMode(r.mode);
        option.setSyncON(1);
        row.setSyncOption(option);
        row.refreshSyncOption();
        EXPECT_EQ(row.syncOption().syncON(), r.onAfterRefresh) << r.storageType << " " << r.mode;
        option.setSyncON(0);
        row.setSyncOption(option);
        row.autoRefreshSyncOption();
        EXPECT_EQ(row.syncOption().syncON(), r.onAfterAutoRefresh) << r.storageType << " " << r.mode;
    }
}
