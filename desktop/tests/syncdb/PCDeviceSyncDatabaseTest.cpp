// The sync database's file: layout, upgrade, repair, repair copies, device
// UUIDs that may not name a file, transactions, and paths ordered as SQLite's
// own NOCASE orders them.
#include "SyncDBTestSupport.h"

#include "PCDeviceSyncDatabaseMgr.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <unistd.h>

using namespace syncdb;

namespace {

const QString kOldName = QStringLiteral("Zelto Z1");

// An old phone's file: the first two later columns only, one settings row,
// no document, thumbnail or import tables yet.
QStringList oldLayout()
{
    QStringList statements = documentedSchema().mid(0, 3);
    statements.append(documentedSchema().at(7));
    statements.append(QStringLiteral("INSERT INTO deviceSync (deviceUUID, deviceName, deviceStorage, deviceSyncMode, "
                                     "isCrypt, PhoneStorage_MP) VALUES ('OLD', 'Zelto Z1', 'internalStorage', 1, 0, "
                                     "'/storage/emulated/0')"));
    statements.append(QStringLiteral("INSERT INTO localDevice VALUES ('ID1', '/m/a.mp3', 1.5, '/p/a.mp3', 2.5, '')"));
    return statements;
}

void overwrite(const QString& path, qint64 offset, qint64 length)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(QByteArray(length, char(0xA5))), length);
}

// The middle leaf page of localDevice, by the file's own page statistics.
std::pair<qint64, qint64> middleLocalDevicePage(const QString& path)
{
    VLDatabase db;
    EXPECT_TRUE(db.open(path));
    QList<qint64> pages;
    auto rs = db.executeQuery(
        QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'localDevice' AND pagetype = 'leaf' ORDER BY pageno"));
    while (rs && rs->next())
        pages.append(rs->longLongIntForColumnIndex(0));
    rs.reset();
    auto size = db.executeQuery(QStringLiteral("PRAGMA page_size"));
    EXPECT_TRUE(size && size->next());
    const qint64 pageSize = size->longLongIntForColumnIndex(0);
    EXPECT_GT(pages.size(), 4);
    return {(pages.value(pages.size() / 2) - 1) * pageSize, pageSize};
}

// Texts that stress a case-insensitive comparison of paths: long shared
// folders (equal runs across eight-byte boundaries), case at every position,
// the bytes next to the letters ("@", "[", "`", "{"), non-ASCII, embedded
// NULs and prefixes of one another.
QStringList noCaseSamples()
{
    QStringList samples{QString(),
                        QStringLiteral("a"),
                        QStringLiteral("A"),
                        QStringLiteral("@"),
                        QStringLiteral("["),
                        QStringLiteral("`"),
                        QStringLiteral("{"),
                        QStringLiteral("/sdcard/DCIM/Camera/IMG_0001.jpg"),
                        QStringLiteral("/SDCARD/dcim/camera/img_0001.JPG"),
                        QStringLiteral("/sdcard/DCIM/Camera/IMG_0001.jpg2"),
                        QStringLiteral("/sdcard/DCIM/Camera/IMG_0001.jp"),
                        QStringLiteral("/sdcard/DCIM/Camera/Été.jpg"),
                        QStringLiteral("/sdcard/DCIM/Camera/été.jpg"),
                        QStringLiteral("/sdcard/DCIM/Camera/ÉTÉ.jpg"),
                        QStringLiteral("/sdcard/DCIM/Camera/") + QChar(u'\0') + QStringLiteral("a"),
                        QStringLiteral("/sdcard/DCIM/Camera/") + QChar(u'\0') + QStringLiteral("b"),
                        QStringLiteral("/sdcard/DCIM/Camera/") + QChar(u'\0'),
                        // Equal up to a NUL: the rest is not compared.
                        QStringLiteral("/sdcard/DCIM/Camera/") + QChar(u'\0') + QStringLiteral("0123456789a"),
                        QStringLiteral("/sdcard/DCIM/Camera/") + QChar(u'\0') + QStringLiteral("0123456789B"),
                        QStringLiteral("/sdcard/DCIM/Camera/") + QChar(u'\0') + QStringLiteral("0123456789c"),
                        QStringLiteral("/sdcard/DCIM/Camera/")};
    const QString folder = QStringLiteral("/home/someone/Pictures/Orbilo/Zelto Z1/DCIM/Camera/");
    const QString alphabet = QStringLiteral("aAzZ@[`{/_0é") + QChar(u'\0');
    QRandomGenerator random(41);
    for (int i = 0; i < 400; ++i) {
        QString text = folder.left(random.bounded(folder.size() + 1));
        const int tail = random.bounded(12);
        for (int c = 0; c < tail; ++c)
            text.append(alphabet.at(random.bounded(alphabet.size())));
        samples.append(text);
    }
    return samples;
}

} // namespace

class desktopSyncDatabaseFile : public OBLHomeTest
{
};

TEST_F(desktopSyncDatabaseFile, aNewPhonesFileEqualsTheDocumentedLayoutAndRunsInWAL)
{
    const QString reference = homePath() + QStringLiteral("/reference.db3");
    buildFile(reference, documentedSchema());
    const PCDeviceSyncDatabasePtr phone =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("PHONE-1"));
    ASSERT_TRUE(phone);
    const QString path = deviceDBFolder() + QStringLiteral("/PHONE-1.db3");
    EXPECT_EQ(phone->databasePath(), path);
    EXPECT_EQ(masterRows(path), masterRows(reference));
    EXPECT_EQ(masterRows(path).size(), 12);

    auto mode = phone->executeQuery(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(mode && mode->next());
    EXPECT_EQ(mode->stringForColumnIndex(0), QStringLiteral("wal"));
    mode.close();
    auto synchronous = phone->executeQuery(QStringLiteral("PRAGMA synchronous"));
    ASSERT_TRUE(synchronous && synchronous->next());
    EXPECT_EQ(synchronous->intForColumnIndex(0), 1); // NORMAL
}

TEST_F(desktopSyncDatabaseFile, anOldLayoutGainsExactlyItsMissingColumnsInOrderAndKeepsItsRows)
{
    QDir().mkpath(deviceDBFolder());
    const QString path = deviceDBFolder() + QStringLiteral("/OLD.db3");
    buildFile(path, oldLayout());

    const PCDeviceSyncDatabasePtr phone = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDB("OLD");
    ASSERT_TRUE(phone) << "opened at start";
    EXPECT_EQ(columnsOf(*phone, QStringLiteral("deviceSync")),
              (QStringList{"deviceUUID", "deviceName", "deviceStorage", "deviceSyncMode", "gallerySyncOption",
                           "musicSyncOption", "peopleSyncOption", "calendarSyncOption", "documentsSyncOption",
                           "bookmarksSyncOption", "isCrypt", "PhoneStorage_MP", "SDStorage_MP", "deviceId",
                           "wifiUser", "wifiPwd"}));
    auto row = phone->executeQuery(QStringLiteral("SELECT deviceName, PhoneStorage_MP, SDStorage_MP FROM deviceSync"));
    ASSERT_TRUE(row && row->next());
    EXPECT_EQ(row->stringForColumnIndex(0), kOldName);
    EXPECT_EQ(row->stringForColumnIndex(1), QStringLiteral("/storage/emulated/0"));
    EXPECT_TRUE(row->columnIsNull(2));
    EXPECT_FALSE(row->next());
    row.close();
    EXPECT_EQ(phone->fetchDeviceFilePathWithLocalFileID(QStringLiteral("ID1")), QStringLiteral("/p/a.mp3"));
    for (const char* table : {"deviceDocument", "deviceDocumentFile", "deviceThumbnail", "deviceMediaOut"})
        EXPECT_TRUE(phone->tableExists(QLatin1String(table))) << table;
}

TEST_F(desktopSyncDatabaseFile, aDamagedLocalDevicePageLosesOnlyItsOwnRows)
{
    QDir().mkpath(deviceDBFolder());
    const QString path = deviceDBFolder() + QStringLiteral("/DAMAGED.db3");
    buildFile(path, documentedSchema());
    constexpr int kRows = 3000;
    {
        VLDatabase db;
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.beginTransaction());
        for (int i = 0; i < kRows; ++i)
            ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO localDevice VALUES (?,?,?,?,?,'')"),
                                         {QStringLiteral("ID%1").arg(i), QStringLiteral("/m/%1.mp3").arg(i, 60),
                                          double(i), QStringLiteral("/p/%1.mp3").arg(i, 60), double(i)}));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO deviceMediaOut VALUES ('/p/x.jpg', 7, 9)")));
        ASSERT_TRUE(db.commit());
    }
    const auto [offset, length] = middleLocalDevicePage(path);
    overwrite(path, offset, length);

    const auto phone = PCDeviceSyncDatabase::initWithPath(path);
    ASSERT_TRUE(phone && phone->isOpen()) << "the schema page is whole: the open succeeds";
    ASSERT_TRUE(phone->repairDeviceDB());
    EXPECT_TRUE(phone->isOpen());
    const int survivors = countRows(*phone, QStringLiteral("SELECT * FROM localDevice"));
    EXPECT_LT(survivors, kRows);
    EXPECT_GT(survivors, kRows - 100);
    // Rows on both sides of the damage, and the other tables, survive.
    EXPECT_EQ(phone->fetchDeviceFilePathWithLocalFileID(QStringLiteral("ID0")), QStringLiteral("/p/%1.mp3").arg(0, 60));
    EXPECT_FALSE(phone->fetchDeviceFilePathWithLocalFileID(QStringLiteral("ID%1").arg(kRows - 1)).isEmpty());
    EXPECT_EQ(countRows(*phone, QStringLiteral("SELECT * FROM deviceMediaOut")), 1);
    EXPECT_EQ(masterRows(path).size(), 12);
    EXPECT_FALSE(QFileInfo::exists(deviceDBFolder() + QStringLiteral("/DAMAGED_bak.db3")));
    // The damaged file went aside whole, under a name no phone has.
    const QStringList aside = QDir(deviceDBFolder()).entryList({QStringLiteral("DAMAGED.db3.broken-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << qPrintable(filesBelow(deviceDBFolder()).join(' '));
    EXPECT_GT(QFileInfo(deviceDBFolder() + u'/' + aside.first()).size(), qint64(kRows) * 100);
    auto check = phone->executeQuery(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check && check->next());
    EXPECT_EQ(check->stringForColumnIndex(0), QStringLiteral("ok"));
}

TEST_F(desktopSyncDatabaseFile, anUnreadableHeaderIsRepairedAtOpenIntoAFreshSchema)
{
    QDir().mkpath(deviceDBFolder());
    const QString path = deviceDBFolder() + QStringLiteral("/HEADER.db3");
    buildFile(path, oldLayout());
    overwrite(path, 0, 100);

    const PCDeviceSyncDatabasePtr phone =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("HEADER"));
    ASSERT_TRUE(phone);
    EXPECT_TRUE(phone->isOpen());
    EXPECT_EQ(masterRows(path).size(), 12);
    EXPECT_EQ(countRows(*phone, QStringLiteral("SELECT * FROM deviceSync")), 0);
    EXPECT_TRUE(phone->insertIntoLocalDeviceWithFileID("ID", "/m/a", 1, "/p/a", 2, ""));
    EXPECT_FALSE(QFileInfo::exists(deviceDBFolder() + QStringLiteral("/HEADER_bak.db3")));
}

TEST_F(desktopSyncDatabaseFile, aFileHeldBusyByAnotherConnectionIsNeitherRepairedNorTouched)
{
    // A fast clock does not shorten the busy wait: it lasts its real ten
    // seconds for each refused step.
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    QDir().mkpath(deviceDBFolder());
    const QString path = deviceDBFolder() + QStringLiteral("/BUSY.db3");
    buildFile(path, oldLayout());
    const auto contents = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    ASSERT_FALSE(before.isEmpty());

    VLDatabase holder;
    ASSERT_TRUE(holder.open(path));
    ASSERT_TRUE(holder.executeUpdate(QStringLiteral("BEGIN EXCLUSIVE")));
    const QStringList filesBefore = filesBelow(deviceDBFolder());

    // At start, at a phone's open and by an explicit repair: nothing moves.
    const auto manager = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr();
    EXPECT_FALSE(manager->deviceDB(QStringLiteral("BUSY")));
    EXPECT_FALSE(manager->openDeviceDB(QStringLiteral("BUSY")));
    const auto phone = PCDeviceSyncDatabase::initWithPath(path);
    ASSERT_TRUE(phone);
    EXPECT_FALSE(phone->isOpen());
    EXPECT_FALSE(phone->repairDeviceDB()) << "a table that cannot be read fails the repair";
    EXPECT_FALSE(phone->backupDBEx(homePath() + QStringLiteral("/copy.db3"), path));
    EXPECT_FALSE(QFileInfo::exists(homePath() + QStringLiteral("/copy.db3")));
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(filesBelow(deviceDBFolder()), filesBefore);

    // Once the other connection lets go, the phone's rows are all there.
    ASSERT_TRUE(holder.executeUpdate(QStringLiteral("ROLLBACK")));
    holder.close();
    const PCDeviceSyncDatabasePtr reopened = manager->openDeviceDB(QStringLiteral("BUSY"));
    ASSERT_TRUE(reopened && reopened->isOpen());
    EXPECT_EQ(reopened->fetchDeviceFilePathWithLocalFileID(QStringLiteral("ID1")), QStringLiteral("/p/a.mp3"));
    EXPECT_EQ(countRows(*reopened, QStringLiteral("SELECT * FROM deviceSync")), 1);
}

TEST_F(desktopSyncDatabaseFile, aRepairThatCannotWriteItsCopyAnswersNoAndLeavesTheObjectClosed)
{
    const QString folder = homePath() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/LOCKED.db3");
    buildFile(path, oldLayout());
    overwrite(path, 0, 100);
    // The copy's place is taken by a folder that holds a file (root ignores
    // the read-only folder; nobody can replace a non-empty folder by a file).
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/LOCKED_bak.db3/inside")));
    QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    const auto phone = PCDeviceSyncDatabase::initWithPath(path);
    ASSERT_TRUE(phone);
    EXPECT_FALSE(phone->isOpen());
    EXPECT_FALSE(phone->repairDeviceDB());
    EXPECT_FALSE(phone->isOpen());
    EXPECT_FALSE(phone->executeQuery(QStringLiteral("SELECT * FROM localDevice")));
    EXPECT_FALSE(phone->executeUpdate(QStringLiteral("DELETE FROM localDevice")));
    EXPECT_FALSE(phone->beginTransaction());
    EXPECT_TRUE(phone->fetchDeviceFilePathWithLocalFileID(QStringLiteral("ID1")).isNull());
    EXPECT_TRUE(phone->getThumbnail(QStringLiteral("/p/a.jpg")).isEmpty());
    EXPECT_FALSE(phone->isMediaOut(QStringLiteral("/p/a.jpg"), 1, 2));
    EXPECT_TRUE(QFileInfo::exists(path)) << "the damaged file stays for a later attempt";
    QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(desktopSyncDatabaseFile, aRepairCopyIsNeverAPhone)
{
    QDir().mkpath(deviceDBFolder());
    const QString folder = deviceDBFolder();
    // A stale copy beside its phone's file, and one whose rename never happened.
    buildFile(folder + QStringLiteral("/P1.db3"), documentedSchema());
    buildFile(folder + QStringLiteral("/P1_bak.db3"), documentedSchema());
    QStringList unfinished = oldLayout();
    unfinished[4].replace(QStringLiteral("'OLD'"), QStringLiteral("'P2'"));
    buildFile(folder + QStringLiteral("/P2_bak.db3"), unfinished);

    const auto manager = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr();
    QStringList listed;
    for (const PCDeviceSyncDatabasePtr& db : manager->deviceDBArray())
        listed.append(db->deviceUUID());
    EXPECT_EQ(listed, (QStringList{"P1", "P2"}));
    EXPECT_EQ(filesBelow(folder).filter(QStringLiteral("_bak")), QStringList{});
    EXPECT_EQ(countRows(*manager->deviceDB(QStringLiteral("P2")),
                        QStringLiteral("SELECT * FROM deviceSync WHERE deviceUUID = 'P2'")),
              1);
    EXPECT_FALSE(manager->openDeviceDB(QStringLiteral("P1_bak")));
    EXPECT_FALSE(manager->deviceDB(QStringLiteral("P1_bak")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/P1_bak.db3")));
}

TEST_F(desktopSyncDatabaseFile, aDeviceUUIDThatMayNotNameAFileCreatesNothing)
{
    const auto manager = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr();
    const QStringList before = filesBelow(homePath());
    const QStringList refused{"a'b", "../x", "x/y", "x_bak", ".x", "", "x y", "x\\y", QString(129, QLatin1Char('a'))};
    for (const QString& uuid : refused) {
        EXPECT_FALSE(manager->openDeviceDB(uuid)) << qPrintable(uuid);
        EXPECT_FALSE(manager->deviceDB(uuid)) << qPrintable(uuid);
        EXPECT_FALSE(PCDeviceSyncDatabase::initWithDeviceID(uuid)) << qPrintable(uuid);
        EXPECT_TRUE(PCDeviceSyncDatabase::getDatabaseFile(uuid).isEmpty()) << qPrintable(uuid);
        EXPECT_TRUE(PCDeviceSyncDatabase::getbackupDatabaseFile(uuid).isEmpty()) << qPrintable(uuid);
    }
    EXPECT_EQ(filesBelow(homePath()), before);
    EXPECT_FALSE(QFileInfo::exists(homePath() + QStringLiteral("/x")));
    EXPECT_TRUE(manager->deviceDBArray().isEmpty());

    const QStringList accepted{"0123-ABCD", "a.b_c:d-e", QString(128, QLatin1Char('a'))};
    for (const QString& uuid : accepted)
        EXPECT_TRUE(manager->openDeviceDB(uuid)) << qPrintable(uuid);
    EXPECT_EQ(manager->deviceDBArray().size(), accepted.size());
}

TEST_F(desktopSyncDatabaseFile, transactionsNestAndOnlyTheOutermostCommitOrRollbackCounts)
{
    const auto phone = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("TX"));
    ASSERT_TRUE(phone);
    const auto count = [&] { return countRows(*phone, QStringLiteral("SELECT * FROM deviceMediaOut")); };
    const auto add = [&](const char* path) { return phone->addMediaOut(QLatin1String(path), 1, 2); };

    ASSERT_TRUE(phone->beginTransaction());
    ASSERT_TRUE(add("/a"));
    ASSERT_TRUE(phone->beginTransaction());
    ASSERT_TRUE(add("/b"));
    EXPECT_TRUE(phone->commit());
    EXPECT_TRUE(phone->rollback());
    EXPECT_EQ(count(), 0) << "the outer rollback undoes the nested step";

    ASSERT_TRUE(phone->beginTransaction());
    ASSERT_TRUE(add("/a"));
    ASSERT_TRUE(phone->beginTransaction());
    EXPECT_TRUE(phone->rollback());
    EXPECT_FALSE(phone->commit()) << "a nested rollback spoils the whole transaction";
    EXPECT_EQ(count(), 0);

    ASSERT_TRUE(phone->beginTransaction());
    ASSERT_TRUE(add("/a"));
    ASSERT_TRUE(phone->beginTransaction());
    ASSERT_TRUE(add("/b"));
    EXPECT_TRUE(phone->commit());
    EXPECT_TRUE(phone->commit());
    EXPECT_FALSE(phone->commit()) << "no transaction left";
    EXPECT_EQ(count(), 2);

    // Another connection sees the committed rows.
    const auto countIn = [](const QString& path) {
        VLDatabase other;
        EXPECT_TRUE(other.open(path));
        auto rows = other.executeQuery(QStringLiteral("SELECT count(*) FROM deviceMediaOut"));
        return rows && rows->next() ? rows->intForColumnIndex(0) : -1;
    };
    EXPECT_EQ(countIn(phone->databasePath()), 2);

    // The files as a crash mid-step would leave them: the old rows.
    ASSERT_TRUE(phone->beginTransaction());
    ASSERT_TRUE(phone->executeUpdate(QStringLiteral("DELETE FROM deviceMediaOut")));
    ASSERT_TRUE(add("/c"));
    const QString crashed = homePath() + QStringLiteral("/crashed.db3");
    ASSERT_TRUE(QFile::copy(phone->databasePath(), crashed));
    ASSERT_TRUE(QFile::copy(phone->databasePath() + QStringLiteral("-wal"), crashed + QStringLiteral("-wal")));
    EXPECT_TRUE(phone->rollback());
    EXPECT_EQ(countIn(crashed), 2);
}

TEST_F(desktopSyncDatabaseFile, pathsCompareWithoutCaseExactlyAsSQLitesOwnNoCase)
{
    const auto phone = PCDeviceSyncDatabase::initWithDeviceID(QStringLiteral("NOCASE-1"));
    ASSERT_TRUE(phone && phone->isOpen());
    VLDatabase plain;
    ASSERT_TRUE(plain.open(deviceDBFolder() + QStringLiteral("/plain.db3")));
    const QString compare = QStringLiteral("SELECT ? < ? COLLATE NOCASE, ? = ? COLLATE NOCASE");
    const QStringList samples = noCaseSamples();
    int checked = 0;
    for (int i = 0; i < samples.size(); ++i) {
        // Each sample against a few others, the neighbours included: those
        // share the most.
        for (const int j : {i, i + 1, (i * 7 + 3) % int(samples.size()), (i * 13 + 5) % int(samples.size())}) {
            const QString& left = samples.at(i);
            const QString& right = samples.at(j % samples.size());
            const QVariantList arguments{left, right, left, right};
            auto ours = phone->executeQuery(compare, arguments);
            auto builtIn = plain.executeQuery(compare, arguments);
            ASSERT_TRUE(ours && ours->next() && builtIn && builtIn->next());
            ASSERT_EQ(ours->intForColumnIndex(0), builtIn->intForColumnIndex(0)) << qPrintable(left + u'|' + right);
            ASSERT_EQ(ours->intForColumnIndex(1), builtIn->intForColumnIndex(1)) << qPrintable(left + u'|' + right);
            ++checked;
        }
    }
    EXPECT_GT(checked, 1600);
}

TEST_F(desktopSyncDatabaseFile, pathIndexesWrittenHereAreReadInOrderBySQLitesOwnNoCase)
{
    const QStringList samples = noCaseSamples();
    QString path;
    {
        const auto phone = PCDeviceSyncDatabase::initWithDeviceID(QStringLiteral("NOCASE-2"));
        ASSERT_TRUE(phone && phone->isOpen());
        path = phone->databasePath();
        ASSERT_TRUE(phone->beginTransaction());
        for (int i = 0; i < samples.size(); ++i)
            ASSERT_TRUE(phone->insertIntoLocalDevice(QStringLiteral("ID-%1").arg(i), samples.at(i), i, samples.at(i), i,
                                                     QString()));
        ASSERT_TRUE(phone->commit());
    }
    // Another program reads the file with the built-in collation: the
    // indexes must be in its order, or its look-ups miss rows.
    VLDatabase plain;
    ASSERT_TRUE(plain.open(path));
    auto check = plain.executeQuery(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check && check->next());
    EXPECT_EQ(check->stringForColumnIndex(0), QStringLiteral("ok"));
    check.reset();
    for (int i = 0; i < samples.size(); ++i) {
        for (const char* index : {"localFilePathIndex", "deviceFilePathIndex"}) {
            const QString column = QLatin1String(index).startsWith(QLatin1String("local"))
                                       ? QStringLiteral("localFilePath")
                                       : QStringLiteral("deviceFilePath");
            auto rows = plain.executeQuery(QStringLiteral("SELECT localFileID FROM localDevice INDEXED BY %1 "
                                                          "WHERE %2 = ?")
                                               .arg(QLatin1String(index), column),
                                           {samples.at(i)});
            QStringList found;
            while (rows && rows->next())
                found.append(rows->stringForColumnIndex(0));
            EXPECT_TRUE(found.contains(QStringLiteral("ID-%1").arg(i))) << index << " " << qPrintable(samples.at(i));
        }
    }
}
