// The firmware facade's tables (status family, error keys, status texts
// with the network's reachability injected), its events to a delegate that
// follows only some of them, and its forwarding to a real carrier registry
// in a temporary home.
#include "RegistryFixture.h"

#include "DownloadManager.h"
#include "FOTADeviceMgr.h"
#include "FOTAError.h"
#include "FlashRomManager.h"
#include "OBLSpinUntil.h"
#include "PCFOTAError.h"
#include "VLDatabase.h"

#include <gtest/gtest.h>

#include <optional>

using namespace registrytest;

namespace {

TEST(FOTAFacadeTables, statusFamilyFollowsTheWorkMode)
{
    struct Case
    {
        int status;
        int workMode;
        int shown;
    };
    const Case cases[] = {
        {33, FOTADeviceMgr::WorkModeUpdate, 23}, {30, FOTADeviceMgr::WorkModeUpdate, 20},
        {34, FOTADeviceMgr::WorkModeUpdate, 24}, {23, FOTADeviceMgr::WorkModeRepair, 33},
        {20, FOTADeviceMgr::WorkModeRepair, 30}, {24, FOTADeviceMgr::WorkModeRepair, 34},
        {23, FOTADeviceMgr::WorkModeUpdate, 23}, {33, FOTADeviceMgr::WorkModeRepair, 33},
        {3, FOTADeviceMgr::WorkModeRepair, 3},   {4, FOTADeviceMgr::WorkModeUpdate, 4},
        {35, FOTADeviceMgr::WorkModeUpdate, 35}, {35, FOTADeviceMgr::WorkModeRepair, 35},
        {25, FOTADeviceMgr::WorkModeRepair, 25}, {29, FOTADeviceMgr::WorkModeUpdate, 29},
        {19, FOTADeviceMgr::WorkModeRepair, 19}, {0, FOTADeviceMgr::WorkModeRepair, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FOTADeviceMgr::deviceStatusFix(c.status, c.workMode), c.shown)
            << c.status << " in work mode " << c.workMode;
}

TEST(FOTAFacadeTables, errorCodesGiveTheirKeys)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "FOTA_NO_ERROR"},          {1, "FOTA_NO_DEVICE"},         {2, "FOTA_NO_UPDATE"},
        {3, "FOTA_NO_FILE"},           {4, "FOTA_NO_ENOUGH_STORAGE"}, {5, "FOTA_NO_ENOUGH_BATTARY"},
        {6, "FOTA_NO_DEVICE"},         {7, "FOTA_ERROR_ROM"},         {8, "FOTA_ERROR_NETWORK"},
        {9, nullptr},                  {-1, nullptr},                 {qint64(1) << 32, nullptr},
    };
    for (const auto& [code, key] : cases) {
        const QString text = PCFOTAError::errorTransferFromCode(code);
        if (key)
            EXPECT_EQ(text, QString::fromLatin1(key)) << code;
        else
            EXPECT_TRUE(text.isNull()) << code << " gave " << qPrintable(text);
    }

    EXPECT_EQ(PCFOTAError::errorTransfer(nullptr), "FOTA_NO_ERROR");
    EXPECT_EQ(PCFOTAError::errorTransfer(std::make_shared<const OBLError>(FOTAError::errorWithCode(6))),
              "FOTA_NO_DEVICE");
    EXPECT_EQ(PCFOTAError::errorTransfer(std::make_shared<const OBLError>(
                  FOTAError::errorWithCode(4, {{QStringLiteral("STORAGESIZE"), qint64(4096)}}))),
              "FOTA_NO_ENOUGH_STORAGE");
    EXPECT_TRUE(PCFOTAError::errorTransfer(std::make_shared<const OBLError>(FOTAError::errorWithCode(9))).isNull());
}

TEST(FOTAFacadeTables, statusTextsAreTheLocalisedTexts)
{
    // Keys with a translation read as the English table has them; keys
    // without one read as their default text.
    struct Case
    {
        int status;
        bool online;
        const char* text;
    };
    const Case cases[] = {
        {0, true, "No firmware available"},
        {0, false, "The network is unavailable. Check your internet connection and try again."},
        {1, false, "Up to date"},
        {3, true, "Downloading"},
        {4, true, "Downloading"},
        {5, true, "The firmware download was unsuccessful."},
        {20, true, "Upgrade available"},
        {21, true, "Ready to upgrade"},
        {22, true, "Upgrading"},
        {23, true, "The upgrade is complete."},
        {24, true, "The upgrade was unsuccessful."},
        {30, true, "Repair available"},
        {31, true, "Ready to repair"},
        {32, true, "Repairing..."},
        {33, true, "The repair is complete."},
        {34, true, "The repair was unsuccessful."},
    };
    for (const Case& c : cases) {
        int asked = 0;
        const QString text = PCFOTAError::stateTransfer(c.status, [&] {
            ++asked;
            return c.online;
        });
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.status;
        // Only status 0 depends on the network.
        EXPECT_EQ(asked, c.status == 0 ? 1 : 0) << c.status;
    }
    for (const int status : {2, 6, 7, 12, 19, 25, 29, 35, 36, 100, -1, -30}) {
        EXPECT_TRUE(PCFOTAError::stateTransfer(status, [] { return true; }).isNull()) << status;
    }
}

TEST(FOTAFacadeTables, statusZeroFollowsTheInstalledReachability)
{
    bool online = false;
    PCFOTAError::setReachability([&online] { return online; });
    const QString offline = PCFOTAError::stateTransfer(0);
    online = true;
    const QString reachable = PCFOTAError::stateTransfer(0);
    PCFOTAError::setReachability({});

    EXPECT_EQ(offline, PCFOTAError::stateTransfer(0, [] { return false; }));
    EXPECT_EQ(reachable, PCFOTAError::stateTransfer(0, [] { return true; }));
    EXPECT_NE(offline, reachable);
}

TEST(FOTAFacadeTables, anUntranslatedKeyWithoutDefaultReadsEmpty)
{
    const QString untranslated = PCFOTAError::localizedText(QStringLiteral("FOTA_key_nobody_translated"));
    EXPECT_TRUE(untranslated.isEmpty());
    EXPECT_FALSE(untranslated.isNull());
    EXPECT_EQ(PCFOTAError::localizedText(QStringLiteral("FOTA_key_nobody_translated"), QStringLiteral("Default")),
              "Default");
    // A key translated as itself is a text.
    EXPECT_EQ(PCFOTAError::localizedText(QStringLiteral("OK")), "OK");
}

// Follows only the plugged event.
class PluggedOnlyDelegate : public FOTADeviceMgrDelegate
{
public:
    void devicePlugged(const QVariantMap& homeInfo) override { plugged.push_back(homeInfo); }
    std::vector<QVariantMap> plugged;
};

class FullDelegate : public FOTADeviceMgrDelegate
{
public:
    void devicePlugged(const QVariantMap&) override { events << QStringLiteral("plugged"); }
    void deviceUnPlugged() override { events << QStringLiteral("unplugged"); }
    void deviceMounted() override { events << QStringLiteral("mounted"); }
    void firstShowWq(const QVariantMap& data) override
    {
        events << QStringLiteral("firstShow:") + data.value(QStringLiteral("SerialNumber")).toString();
    }
    QStringList events;
};

class FOTAFacadeEventsTest : public OBLHomeTest
{
};

TEST_F(FOTAFacadeEventsTest, aDelegateHearsOnlyTheEventsItFollows)
{
    FOTADeviceMgr facade;
    const QVariantMap home{{QStringLiteral("SerialNumber"), QStringLiteral("K1")},
                           {QStringLiteral("WQPhone"), QStringLiteral("TRUE")}};

    // Without a delegate nothing is told, and nothing breaks.
    facade.devicePlugged(home);
    facade.deviceUnPlugged();

    PluggedOnlyDelegate partial;
    facade.setFotaDeviceMgrDelegate(&partial);
    facade.firstShowWq(home);
    facade.devicePlugged(home);
    facade.deviceUnPlugged();
    ASSERT_EQ(partial.plugged.size(), 1u);
    EXPECT_EQ(partial.plugged.front(), home);

    FullDelegate full;
    facade.setFotaDeviceMgrDelegate(&full);
    facade.firstShowWq(home);
    ASSERT_TRUE(obltest::spinUntil([&] { return !full.events.isEmpty(); }));
    facade.devicePlugged(home);
    facade.deviceUnPlugged();
    EXPECT_EQ(full.events, (QStringList{"firstShow:K1", "plugged", "unplugged"}));
    EXPECT_EQ(partial.plugged.size(), 1u);
    facade.setFotaDeviceMgrDelegate(nullptr);
}

class FOTAFacadeRegistryTest : public RegistryTest
{
protected:
    void insertRow(const QString& key, int status, const QString& version)
    {
        VLDatabase db;
        ASSERT_TRUE(db.open(workingFolder() + QStringLiteral("/wqdevices.db")));
        ASSERT_TRUE(db.executeUpdate(
            QStringLiteral("INSERT INTO wqdevicestable (SerialNumber, Status, Version) VALUES (?,?,?)"),
            {WQDeviceManager::storedKey(key), status, version}));
    }
};

TEST_F(FOTAFacadeRegistryTest, forwardsToTheAttachedRegistry)
{
    FOTADeviceMgr facade;
    EXPECT_EQ(facade.deviceMgr(), nullptr);
    EXPECT_EQ(facade.downloadMgr(), nullptr);
    EXPECT_EQ(facade.flashRomMgr(), nullptr);
    EXPECT_EQ(facade.getCurrentPid(), 0);
    EXPECT_TRUE(facade.getIsFirstShow().isEmpty());

    const auto client = FOTAClient::sharedFOTAClient();
    facade.attachRegistry(client);
    EXPECT_EQ(facade.deviceMgr(), client->getDeviceManager());
    EXPECT_EQ(facade.downloadMgr(), client->getDownloadManager());
    EXPECT_EQ(facade.flashRomMgr(), client->getFlashManager());

    insertRow(QStringLiteral("K1"), 23, QStringLiteral("V1"));
    insertRow(QStringLiteral("K2"), 1, QStringLiteral("V7"));
    EXPECT_EQ(facade.getDevice(QStringLiteral("K1")).value(QStringLiteral("Version")).toString(), "V1");
    EXPECT_EQ(facade.getStatus(QStringLiteral("K1")), 23);
    EXPECT_TRUE(facade.getPidBySerialNumber(QStringLiteral("K1")).isEmpty());

    facade.set2Version(QStringLiteral("V2"), QStringLiteral("K1"));
    EXPECT_EQ(registry()->getDevice(QStringLiteral("K1")).value(QStringLiteral("Version")).toString(), "V2");

    registry()->setCurrentPid(carrierPid);
    EXPECT_EQ(facade.getCurrentPid(), carrierPid);

    EXPECT_TRUE(facade.deleteWQDevice(QStringLiteral("K1"), true));
    EXPECT_TRUE(registry()->getDevice(QStringLiteral("K1")).isEmpty());
    EXPECT_FALSE(facade.deleteWQDevice(QStringLiteral("K1"), true));
    EXPECT_EQ(facade.getWQDeviceList().size(), 1);
}

TEST_F(FOTAFacadeRegistryTest, withoutTheRegistryTheTableSetHereStandsIn)
{
    FOTADeviceMgr facade;
    facade.setWQDeviceList({QVariantMap{{QStringLiteral("SerialNumber"), QStringLiteral("L1")},
                                        {QStringLiteral("Version"), QStringLiteral("V1")}},
                            QVariantMap{{QStringLiteral("SerialNumber"), QStringLiteral("L2")}}});
    facade.setStatus(QStringLiteral("L1"), FOTADeviceMgr::StatusUpgradeCompleted);

    facade.set2Version(QStringLiteral("V3"), QStringLiteral("L1"));
    EXPECT_EQ(facade.getDevice(QStringLiteral("L1")).value(QStringLiteral("Version")).toString(), "V3");
    EXPECT_TRUE(facade.getDevice(QStringLiteral("L9")).isEmpty());

    EXPECT_TRUE(facade.deleteWQDevice(QStringLiteral("L1"), false));
    EXPECT_FALSE(facade.deleteWQDevice(QStringLiteral("L1"), false));
    EXPECT_EQ(facade.getStatus(QStringLiteral("L1")), int(FOTADeviceMgr::StatusNone));
    ASSERT_EQ(facade.getWQDeviceList().size(), 1);
    EXPECT_EQ(facade.getWQDeviceList().first().toMap().value(QStringLiteral("SerialNumber")).toString(), "L2");
}

} // namespace
