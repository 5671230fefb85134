// The device database under the manager's own threads: phones readying,
// mounting, detected and vanishing at once store each model's pictures in
// one row, fetched from one phone of that model.
#include "DeviceMgrTestSupport.h"

#include "OBLSingleton.h"
#include "PCDeviceDatabase.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <latch>

using namespace devicemgr;

namespace {

class ModelPhone : public ScriptedDevice
{
public:
    explicit ModelPhone(quint32 pid) : m_pid(pid) {}
    quint32 pid() const override { return m_pid; }

private:
    const quint32 m_pid;
};

std::shared_ptr<ModelPhone> phoneOfModel(const QString& uuid, quint32 pid)
{
    auto device = std::make_shared<ModelPhone>(pid);
    device->setIdentity(uuid, QStringLiteral("Z1"), QStringLiteral("Z1"));
    device->setDeviceAvailable(true);
    const auto internal = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/phone/") + uuid,
                                                                QStringLiteral("internalStorage"), 1000, 500);
    device->setStorages(internal, nullptr, internal, {internal});
    device->script({{.operation = "getDeviceSmallImage", .answer = QByteArray("small")},
                    {.operation = "getDeviceLargeImage", .answer = QByteArray("large")}});
    return device;
}

QStringList storedModels()
{
    VLDatabase db;
    EXPECT_TRUE(db.open(PCDeviceDatabase::deviceDBFile()));
    QStringList rows;
    auto rs = db.executeQuery(QStringLiteral("SELECT devicePID FROM deviceAttribute ORDER BY devicePID"));
    while (rs && rs->next())
        rows << QString::number(rs->intForColumnIndex(0), 16);
    return rows;
}

} // namespace

class desktopDeviceMgrDatabase : public DeviceMgrTest
{
};

TEST_F(desktopDeviceMgrDatabase, phonesReadyingMountingAndVanishingAtOnceStoreOneRowPerModel)
{
    const QList<std::shared_ptr<ModelPhone>> phones{phoneOfModel("A", 0x7e01), phoneOfModel("B", 0x7e01),
                                                    phoneOfModel("C", 0x7e02), phoneOfModel("D", 0x7e01)};
    for (qsizetype i = 0; i < 3; ++i)
        detect(phones.at(i));
    eventsAfter(6);

    // Three status reports, a fourth phone and a vanish, all at once: the
    // ready threads look the pictures up while the main thread does for the
    // detection, and the vanish promotes whichever phone waits.
    std::latch start(5);
    std::vector<std::thread> reports;
    const auto report = [&](std::function<void()> call) {
        reports.emplace_back([&start, call = std::move(call)] {
            start.arrive_and_wait();
            call();
        });
    };
    for (qsizetype i = 0; i < 3; ++i)
        report([&, i] { mgr->deviceStatus(phones.at(i), true, {}); });
    report([&] { mgr->deviceDetected_New(phones.at(3), {{"DeviceModel", "Z1"}}); });
    report([&] { mgr->deviceVanished(phones.at(1)); });
    for (std::thread& thread : reports)
        thread.join();
    ASSERT_TRUE(pumpUntil([&] {
        const auto listed = mgr->phoneDeviceArray();
        return listed.size() == 3 && listed.at(0)->deviceState() == 3 && listed.at(1)->deviceState() == 3;
    })) << qPrintable(recorder.events().join(" "));
    settle();

    EXPECT_EQ(storedModels(), (QStringList{"7e01", "7e02"}));
    int fetches = 0;
    for (const auto& phone : phones)
        fetches += phone->callsOf("getDeviceSmallImage").size();
    EXPECT_EQ(fetches, 2); // once per model
    EXPECT_EQ(recorder.offMainThread(), 0);

    // Every phone goes at once.
    std::latch gone(4);
    std::vector<std::thread> vanishing;
    for (const auto& phone : phones)
        vanishing.emplace_back([&, phone] {
            gone.arrive_and_wait();
            mgr->deviceVanished(phone);
        });
    for (std::thread& thread : vanishing)
        thread.join();
    EXPECT_TRUE(pumpUntil([&] { return mgr->phoneDeviceArray().isEmpty(); }));
    settle();
    EXPECT_EQ(storedModels(), (QStringList{"7e01", "7e02"}));
}

// A new install's first phone: the device database is made afresh, which
// waits for the disk. The thread that detects the phone opens it, before
// the connection's step reaches the main thread.
TEST_F(desktopDeviceMgrDatabase, aPhoneDetectedElsewhereHasTheDatabaseOpenedOffTheMainThread)
{
    OBLSingleton<PCDeviceDatabase>::reset();
    ASSERT_FALSE(OBLSingleton<PCDeviceDatabase>::existing());
    const auto phone = phoneOfModel("A", 0x7e01);
    std::thread detector([&] { mgr->deviceDetected_New(phone, {{"DeviceModel", "Z1"}}); });
    detector.join();
    // The main thread has not run the connection's step yet.
    EXPECT_TRUE(mgr->phoneDeviceArray().isEmpty());
    EXPECT_TRUE(OBLSingleton<PCDeviceDatabase>::existing());
    ASSERT_TRUE(pumpUntil([&] { return mgr->phoneDeviceArray().size() == 1; }));
    settle();
}
