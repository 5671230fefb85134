// The sync database under threads: blocks, transactions and row writes from
// several threads on one phone, and one object for a new phone opened by
// eight threads at once, and a page's settings save while another connection
// holds the file.
#include "SyncDBTestSupport.h"

#include "OBLSpinUntil.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCSyncDevice.h"

#include <atomic>
#include <optional>
#include <barrier>
#include <thread>
#include <vector>

using namespace syncdb;

class desktopSyncDatabaseThreads : public OBLHomeTest
{
};

TEST_F(desktopSyncDatabaseThreads, blocksTransactionsAndRowWritesFromFourThreadsLoseNothing)
{
    const auto db = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("T"));
    ASSERT_TRUE(db);
    const auto phone = std::make_shared<PCSyncDevice>();
    phone->setDeviceUUID(QStringLiteral("T"));
    ASSERT_TRUE(db->updateSyncDevice(*phone));
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::atomic<int> torn{0};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRounds; ++i) {
                    const QString id = QStringLiteral("%1-%2").arg(t).arg(i);
                    db->insertIntoLocalDeviceWithFileID(id, "/m/" + id, i, "/p/" + id, i, "");
                    db->createDevicePlaylist("List " + id, id, i, 0, 0);
                    // A step of two writes is seen whole or not at all.
                    db->executeSqlIngBlock([&](PCDeviceSyncDatabase& inner) {
                        ASSERT_TRUE(inner.beginTransaction());
                        inner.addMediaOut("/a/" + id, i, i);
                        inner.addMediaOut("/b/" + id, i, i);
                        inner.commit();
                    });
                    if (countRows(*db, QStringLiteral("SELECT * FROM deviceMediaOut")) % 2 != 0)
                        ++torn;
                    db->isMediaOut("/a/" + id, i, i);
                    db->updateLocalDevice(double(i + 1), id);
                    phone->deviceMediaDataArray().at(t % 6)->setSyncOption(PCDeviceMediaSyncOption());
                    db->backupSyncDevice(*phone);
                }
            });
        }
    }
    EXPECT_EQ(torn.load(), 0);
    constexpr int kAll = kThreads * kRounds;
    EXPECT_EQ(countRows(*db, QStringLiteral("SELECT * FROM localDevice")), kAll);
    EXPECT_EQ(countRows(*db, QStringLiteral("SELECT * FROM localDevice WHERE localModificationDate = "
                                            "deviceModificationDate + 1")),
              kAll);
    EXPECT_EQ(countRows(*db, QStringLiteral("SELECT * FROM devicePlaylist")), kAll);
    EXPECT_EQ(countRows(*db, QStringLiteral("SELECT * FROM deviceMediaOut")), 2 * kAll);
    EXPECT_EQ(countRows(*db, QStringLiteral("SELECT * FROM deviceSync")), 1);
}

TEST_F(desktopSyncDatabaseThreads, aPhoneFileRecordedFromFourThreadsAtOnceIsOneRow)
{
    const auto db = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("T"));
    ASSERT_TRUE(db);
    constexpr int kThreads = 4;
    std::barrier start(kThreads);
    std::atomic<int> answeredYes{0};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                for (int i = 0; i < 20; ++i) {
                    if (db->insertIntoLocalDevice("ID", "/m/a.jpg", 1, "/p/DCIM/a.jpg", 2, ""))
                        ++answeredYes;
                }
            });
        }
    }
    EXPECT_EQ(answeredYes.load(), kThreads * 20);
    EXPECT_EQ(countRows(*db, QStringLiteral("SELECT * FROM localDevice")), 1);
    // The same item at another phone path, or another item at that path,
    // is a row of its own.
    EXPECT_TRUE(db->insertIntoLocalDevice("ID", "/m/a.jpg", 1, "/p/DCIM/b.jpg", 2, ""));
    EXPECT_TRUE(db->insertIntoLocalDevice("ID2", "/m/c.jpg", 1, "/p/DCIM/a.jpg", 2, ""));
    EXPECT_EQ(countRows(*db, QStringLiteral("SELECT * FROM localDevice")), 3);
}

TEST_F(desktopSyncDatabaseThreads, eightThreadsOpeningANewPhoneGetOneObject)
{
    const auto manager = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr();
    constexpr int kThreads = 8;
    std::barrier start(kThreads);
    std::vector<PCDeviceSyncDatabasePtr> opened(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                opened[t] = manager->openDeviceDB(QStringLiteral("NEW-PHONE"));
                opened[t]->addMediaOut(QStringLiteral("/p/%1").arg(t), t, t);
            });
        }
    }
    ASSERT_TRUE(opened.front());
    for (const PCDeviceSyncDatabasePtr& db : opened)
        EXPECT_EQ(db, opened.front());
    EXPECT_EQ(manager->deviceDBArray().size(), 1);
    EXPECT_EQ(countRows(*opened.front(), QStringLiteral("SELECT * FROM deviceMediaOut")), kThreads);
}

TEST_F(desktopSyncDatabaseThreads, aSettingsSaveWhileAnotherConnectionHoldsTheFileLeavesTheCallerFree)
{
    const auto manager = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr();
    const auto db = manager->openDeviceDB(QStringLiteral("HELD"));
    ASSERT_TRUE(db);
    PCSyncDevice phone;
    phone.setDeviceUUID(QStringLiteral("HELD"));
    phone.setDeviceStorage(QStringLiteral("internalStorage"));
    ASSERT_TRUE(db->insertDeviceSyncTable(phone));

    // A sync's connection in the middle of its writes.
    VLDatabase holder;
    ASSERT_TRUE(holder.open(deviceDBFolder() + QStringLiteral("/HELD.db3")));
    ASSERT_TRUE(holder.executeUpdate(QStringLiteral("BEGIN EXCLUSIVE")));

    phone.setDeviceStorage(QStringLiteral("externalStorage"));
    phone.setDeviceSyncMode(1);
    std::optional<bool> written;
    manager->saveSyncDeviceSetting(phone, [&](bool stored) { written = stored; });
    // Back here while the file is still held: nothing was written yet, and
    // the result comes on this thread once the holder lets go.
    EXPECT_FALSE(written);
    ASSERT_TRUE(holder.executeUpdate(QStringLiteral("COMMIT")));
    holder.close();
    ASSERT_TRUE(obltest::spinUntil([&] { return written.has_value(); }));
    EXPECT_TRUE(*written);
    QPair<QString, int> row;
    db->executeSqlIngBlock([&](PCDeviceSyncDatabase& inner) {
        auto found = inner.executeQuery(
            QStringLiteral("SELECT deviceStorage, deviceSyncMode FROM deviceSync WHERE deviceUUID = ?"), {"HELD"});
        if (found && found->next())
            row = {found->stringForColumn(QStringLiteral("deviceStorage")),
                   found->intForColumn(QStringLiteral("deviceSyncMode"))};
    });
    EXPECT_EQ(row, qMakePair(QStringLiteral("externalStorage"), 1));
}
