// The registry's stored state on a real wqdevices.db and deviceCheckin.plist
// in a temporary home: schema, the reset of interrupted statuses, status
// normalisation and its notice, the device list's forms, check-in records,
// keys that are not file names, and delete.
#include "RegistryFixture.h"

#include "Basilo.h"
#include "FOTADeviceMgr.h"
#include "OBLNotificationCenter.h"
#include "VLDatabase.h"
#include "VLDatabaseFaults.h"
#include "VLResultSet.h"
#include "WSZeltoCheckIn.h"

#include <plist/plist.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace registrytest;

namespace {

class WQDeviceRegistryTest : public RegistryTest
{
protected:
    QString databasePath() const { return workingFolder() + QStringLiteral("/wqdevices.db"); }

    // A row written as an earlier run left it.
    void insertRow(const QString& key, const QVariant& status, const QVariant& name = QVariant(),
                   const QVariant& available = QVariant())
    {
        VLDatabase db;
        ASSERT_TRUE(db.open(databasePath()));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO wqdevicestable (SerialNumber, DeviceName, Status, "
                                                    "AvailableVersion, Version) VALUES (?,?,?,?,?)"),
                                     {WQDeviceManager::storedKey(key), name, status, available, QStringLiteral("V1")}));
    }

    static WSZeltoCheckInPtr checkIn(bool withIMEI)
    {
        auto data = std::make_shared<WSZeltoCheckIn>();
        data->setBitmap_1(0x1234);
        for (int field = 0; field < WSZeltoCheckIn::FieldCount; ++field)
            data->setValueAt(field, WSText::make(QStringLiteral("v%1").arg(field)));
        if (!withIMEI)
            data->setIMEI(QString());
        return data;
    }

    // The plist's keys as the file holds them now.
    QStringList plistKeys() const
    {
        QFile file(workingFolder() + QStringLiteral("/deviceCheckin.plist"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        plist_t dict = nullptr;
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &dict);
        QStringList keys;
        if (!dict)
            return keys;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(dict, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(dict, iter, &key, &item);
            if (!key)
                break;
            keys.append(QString::fromUtf8(key));
            std::free(key);
        }
        std::free(iter);
        plist_free(dict);
        keys.sort();
        return keys;
    }
};

} // namespace

TEST_F(WQDeviceRegistryTest, firstStartCreatesBothTablesWithTheirTexts)
{
    registry();
    VLDatabase db;
    ASSERT_TRUE(db.open(databasePath()));
    const auto schemaOf = [&db](const QString& table) {
        auto rows = db.executeQuery(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table});
        return rows && rows->next() ? rows->stringForColumnIndex(0) : QString();
    };
    EXPECT_EQ(schemaOf(QStringLiteral("wqdevicestable")),
              QStringLiteral("CREATE TABLE wqdevicestable (SerialNumber TEXT PRIMARY KEY, DeviceName TEXT, PhoneNumber "
                             "TEXT, Status INTEGER,  Version TEXT, AvailableVersion TEXT,AndroidVersion "
                             "Text,ZeltoVeldraVersion Text,SoftwareNumber Text)"));
    EXPECT_EQ(schemaOf(QStringLiteral("wqdeviceexttable")),
              QStringLiteral("CREATE TABLE wqdeviceexttable (SerialNumber TEXT PRIMARY KEY, Pid TEXT, Mid TEXT, Cid TEXT)"));
    EXPECT_TRUE(registry()->getWQDeviceList().isEmpty());
}

TEST_F(WQDeviceRegistryTest, aStartResetsWhatAnInterruptedRunLeftAndNothingElse)
{
    registry();
    const struct
    {
        const char* key;
        int before;
        int after;
    } rows[] = {{"downloading", 3, 20}, {"updating", 22, 4}, {"repairing", 32, 0}, {"done", 23, 23}, {"failed", 5, 5}};
    for (const auto& row : rows)
        insertRow(QString::fromLatin1(row.key), row.before);
    restart();
    for (const auto& row : rows)
        EXPECT_EQ(registry()->getStatusForDevice(QString::fromLatin1(row.key)), row.after) << row.key;
    EXPECT_EQ(registry()->getStatusForDevice(QStringLiteral("unknown")), 0);
}

TEST_F(WQDeviceRegistryTest, statusesAreStoredInTheWorkModesRangeAndAnnouncedAsStored)
{
    registry();
    insertRow(QStringLiteral("SN"), 0);
    QList<QVariantList> notices;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(FOTA_StatusChanged_Notification), [&notices](const OBLNotification& n) {
            EXPECT_TRUE(OBLMainThread::isMainThread());
            notices.append(std::any_cast<QVariantList>(n.object()));
        });
    const struct
    {
        bool update;
        int given;
        int stored;
    } cases[] = {{false, 23, 33}, {true, 33, 23}, {true, 3, 3}, {false, 3, 3}, {false, 35, 35}, {true, 20, 20}};
    for (const auto& c : cases) {
        FOTAClient::sharedFOTAClient()->setWorkMode(c.update);
        registry()->setStatus(c.given, QStringLiteral("SN"));
        EXPECT_EQ(registry()->getStatusForDevice(QStringLiteral("SN")), c.stored) << c.given;
        ASSERT_FALSE(notices.isEmpty());
        EXPECT_EQ(notices.takeLast(), (QVariantList{QStringLiteral("SN"), c.stored})) << c.given;
    }

    // From another thread the notice comes on the main thread.
    std::thread([] { registry()->setStatus(21, QStringLiteral("SN")); }).join();
    OBLMainThread::runPending();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.takeLast(), (QVariantList{QStringLiteral("SN"), 21}));

    // A failed statement stores and announces nothing.
    VLDatabaseFaults::setFailingStatements([](const QString& sql) { return sql.startsWith("UPDATE wqdevicestable"); });
    registry()->setStatus(24, QStringLiteral("SN"));
    VLDatabaseFaults::clear();
    OBLMainThread::runPending();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(registry()->getStatusForDevice(QStringLiteral("SN")), 21);
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
}

TEST_F(WQDeviceRegistryTest, aStatusWaitsOutAnotherProgramsReadOfTheFile)
{
    registry();
    insertRow(QStringLiteral("SN"), 0);
    FOTAClient::sharedFOTAClient()->setWorkMode(true);
    // Another program reads the file and keeps its read open a moment.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(databasePath()).constData(), &other, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* reading = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT Status FROM wqdevicestable", -1, &reading, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_finalize(reading);
    });
    registry()->setStatus(20, QStringLiteral("SN"));
    reader.join();
    sqlite3_close(other);
    EXPECT_EQ(registry()->getStatusForDevice(QStringLiteral("SN")), 20);
}

TEST_F(WQDeviceRegistryTest, theDeviceListDecodesNamesAndFillsStatusAndAvailableVersion)
{
    registry();
    const QString name = QStringLiteral("Zelto Nova 5");
    const QString stored = WQDeviceManager::keyText(Basilo::encodeString(name));
    insertRow(QStringLiteral("negative"), -1, stored);
    insertRow(QStringLiteral("null"), QVariant(), QVariant(), QStringLiteral("V2"));
    QHash<QString, QVariantMap> rows;
    for (const QVariant& row : registry()->getWQDeviceList())
        rows.insert(row.toMap().value("SerialNumber").toString(), row.toMap());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows["negative"].value("Status").toString(), "0");
    EXPECT_EQ(rows["negative"].value("DeviceName").toString(), name);
    EXPECT_EQ(rows["negative"].value("AvailableVersion").toString(), "");
    EXPECT_FALSE(rows["negative"].contains("PhoneNumber"));
    EXPECT_EQ(rows["null"].value("Status").toString(), "0");
    EXPECT_EQ(rows["null"].value("AvailableVersion").toString(), "V2");
    EXPECT_FALSE(rows["null"].contains("DeviceName"));

    // getDevice keeps the name encoded; the version setters write their columns.
    EXPECT_EQ(registry()->getDevice(QStringLiteral("negative")).value("DeviceName").toString(),
              Basilo::encodeString(name));
    EXPECT_TRUE(registry()->getDevice(QStringLiteral("absent")).isEmpty());
    registry()->setNewVersion(QStringLiteral("V9"), QStringLiteral("null"));
    EXPECT_EQ(registry()->getDevice(QStringLiteral("null")).value("AvailableVersion").toString(), "V9");
    EXPECT_EQ(registry()->getDevice(QStringLiteral("null")).value("Version").toString(), "V1");
    registry()->set2Version(QStringLiteral("V10"), QStringLiteral("null"));
    EXPECT_EQ(registry()->getDevice(QStringLiteral("null")).value("AvailableVersion").toString(), "V10");
    EXPECT_EQ(registry()->getDevice(QStringLiteral("null")).value("Version").toString(), "V10");
}

TEST_F(WQDeviceRegistryTest, aSerialScramblingToSlashAndNulRoundTripsAndNamesABareFolder)
{
    registry();
    // Under the built-in key list 0xAF encodes to "/" and 0x80 to NUL.
    const QString key = QString(QChar(0xAF)) + QLatin1Char('Q') + QChar(0x80);
    const QString encoded = Basilo::encodeString(key);
    ASSERT_TRUE(encoded.contains(QLatin1Char('/')));
    ASSERT_TRUE(encoded.contains(QChar(0)));
    const QString text = WQDeviceManager::storedKey(key);
    EXPECT_EQ(text, WQDeviceManager::keyText(encoded));
    EXPECT_EQ(WQDeviceManager::textKey(text), encoded);
    EXPECT_EQ(WQDeviceManager::serialOfStored(text), key);
    EXPECT_FALSE(text.contains(QLatin1Char('/')));
    EXPECT_TRUE(QDir(workingFolder()).mkdir(text));
    EXPECT_EQ(QFileInfo(workingFolder() + QLatin1Char('/') + text).absolutePath(), workingFolder());

    insertRow(key, 20);
    ASSERT_EQ(registry()->getWQDeviceList().size(), 1);
    EXPECT_EQ(registry()->getWQDeviceList().first().toMap().value("SerialNumber").toString(), key);
    registry()->setStatus(21, key);
    EXPECT_EQ(registry()->getStatusForDevice(key), 21);

    ASSERT_TRUE(registry()->saveCheckInData(checkIn(true), key));
    restart();
    const WSZeltoCheckInPtr restored = registry()->restoreCheckInDataForDevice(key);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->IMEI(), checkIn(true)->IMEI());
}

TEST_F(WQDeviceRegistryTest, checkInRecordsRestoreWholeAndAShortOneIsDropped)
{
    const WSZeltoCheckInPtr full = checkIn(true);
    ASSERT_TRUE(registry()->saveCheckInData(full, QStringLiteral("full")));
    ASSERT_TRUE(registry()->saveCheckInData(checkIn(false), QStringLiteral("short")));
    restart();
    const WSZeltoCheckInPtr restored = registry()->restoreCheckInDataForDevice(QStringLiteral("full"));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->bitmap_1(), 0x1234u);
    EXPECT_EQ(restored->SID(), full->SID());
    EXPECT_EQ(restored->TimeZone(), full->TimeZone());
    EXPECT_EQ(restored->CheckIn_build_firmware_version(), full->CheckIn_build_firmware_version());
    // Values the record does not keep stay absent.
    EXPECT_TRUE(restored->CEVersion().isNull());

    // An absent IMEI ends the record at 14 values: it cannot be restored.
    EXPECT_FALSE(registry()->restoreCheckInDataForDevice(QStringLiteral("short")));
    EXPECT_FALSE(registry()->restoreCheckInDataForDevice(QStringLiteral("short")));
    EXPECT_FALSE(registry()->restoreCheckInDataForDevice(QStringLiteral("never")));
}

TEST_F(WQDeviceRegistryTest, deleteRemovesTheRowAndRewritesTheCheckInFile)
{
    registry();
    insertRow(QStringLiteral("gone"), 20);
    insertRow(QStringLiteral("kept"), 20);
    ASSERT_TRUE(registry()->saveCheckInData(checkIn(true), QStringLiteral("gone")));
    ASSERT_TRUE(registry()->saveCheckInData(checkIn(true), QStringLiteral("kept")));
    ASSERT_EQ(plistKeys(), (QStringList{WQDeviceManager::storedKey("gone"), WQDeviceManager::storedKey("kept")}));

    EXPECT_TRUE(registry()->deleteWQDevice(QStringLiteral("gone"), false));
    EXPECT_TRUE(registry()->getDevice(QStringLiteral("gone")).isEmpty());
    EXPECT_FALSE(registry()->getDevice(QStringLiteral("kept")).isEmpty());
    EXPECT_FALSE(registry()->restoreCheckInDataForDevice(QStringLiteral("gone")));
    // The deleted phone's IMEI and SID leave the file at once.
    EXPECT_EQ(plistKeys(), QStringList{WQDeviceManager::storedKey("kept")});

    // A failed delete keeps the row and the record.
    VLDatabaseFaults::setFailingStatements([](const QString& sql) { return sql.startsWith("DELETE"); });
    EXPECT_FALSE(registry()->deleteWQDevice(QStringLiteral("kept"), false));
    VLDatabaseFaults::clear();
    EXPECT_TRUE(registry()->restoreCheckInDataForDevice(QStringLiteral("kept")));
    EXPECT_EQ(plistKeys(), QStringList{WQDeviceManager::storedKey("kept")});
}

TEST_F(WQDeviceRegistryTest, theSupportListMarksEachProductAndKeepsTheCarrierIds)
{
    const QVariantMap support = registry()->supportFOTAList();
    EXPECT_EQ(support.value(QString::number(carrierPid)).toString(), "1");
    EXPECT_EQ(support.value(QString::number(unmarkedPid)).toString(), "0");
    EXPECT_EQ(support.value(QString::number(WQDeviceManager::FastbootPid)).toString(), "0");
    EXPECT_EQ(support.value("0").toMap(),
              (QVariantMap{{"mid", QStringLiteral("ZM7100,ZM7200X")}, {"cid", QStringLiteral("CARRIER01")}}));
    EXPECT_FALSE(support.contains("Version"));
}
