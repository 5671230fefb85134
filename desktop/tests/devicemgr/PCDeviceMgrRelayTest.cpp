// What the device manager passes on for the device framework besides the
// connection sequence: base information, the phone's sync requests, Wi-Fi
// pairs. The framework relays only what the manager says it answers.
#include "DeviceMgrTestSupport.h"

#include "OBLTaskQueue.h"
#include "PCDeviceWifiPair.h"

using namespace devicemgr;

class desktopDeviceMgrRelays : public DeviceMgrTest
{
};

TEST_F(desktopDeviceMgrRelays, theManagerAnswersEveryFrameworkReport)
{
    using M = deviceScannerDelegate::Method;
    for (M method : {M::deviceConnectMtpError, M::deviceDetected, M::deviceDetected_New, M::deviceVanished,
                     M::deviceStatus, M::deviceBaseInfo, M::deviceSyncStarted, M::deviceSyncStopped, M::deviceSavePair,
                     M::queryWifiAuth})
        EXPECT_TRUE(mgr->answers(method)) << int(method);
}

TEST_F(desktopDeviceMgrRelays, baseInformationAndSyncRequestsReachTheInterfaceOnTheMainThread)
{
    // The application's task queue is made on the main thread at launch.
    OBLTaskQueue::sharedOBLTaskQueue();
    // One phone synchronising, one mounted beside it.
    const auto syncingDevice = makePhone("S");
    const auto otherDevice = makePhone("O");
    auto syncing = std::make_shared<PCSyncDevice>(syncingDevice);
    syncing->setDeviceState(4);
    auto other = std::make_shared<PCSyncDevice>(otherDevice);
    other->setDeviceState(3);
    mgr->setPhoneDeviceArray({syncing, other});

    fromFramework([&] { mgr->deviceBaseInfo(otherDevice, {{"android_os_Build_MODEL", "Z1"}}); });
    // Any phone asking while another synchronises: the synchronising one is
    // told it stopped and the interface hears that its sync failed.
    fromFramework([&] { mgr->deviceSyncStarted(otherDevice); });
    EXPECT_EQ(eventsAfter(2), (QStringList{"deviceBaseInfo(-, android_os_Build_MODEL)", "deviceInternalSyncFailed(S)"}));
    EXPECT_EQ(recorder.offMainThread(), 0);
    EXPECT_EQ(syncingDevice->callsOf("syncStopped"), QStringList{"syncStopped(NO)"});
    EXPECT_TRUE(otherDevice->callsOf("syncStopped").isEmpty());

    // Ready but not mounted: the phone is told no at once.
    syncing->setDeviceState(2);
    fromFramework([&] { mgr->deviceSyncStarted(syncingDevice); });
    EXPECT_EQ(syncingDevice->callsOf("syncStopped").size(), 2);
    EXPECT_EQ(eventsAfter(2).size(), 2);
}

TEST_F(desktopDeviceMgrRelays, wifiPairsComeFromThePairingList)
{
    ASSERT_TRUE(PCDeviceWifiPair::saveDevicePair("udn-1", "ann", "s3cret"));
    std::optional<QVariantMap> known;
    std::optional<QVariantMap> unknown;
    fromFramework([&] {
        known = mgr->queryWifiAuth("udn-1");
        unknown = mgr->queryWifiAuth("udn-2");
        mgr->deviceSavePair("udn-2", "bob", "pw");
    });
    EXPECT_EQ(known, (QVariantMap{{"Username", "ann"}, {"Password", "s3cret"}}));
    EXPECT_FALSE(unknown);
    // Saving a pair the framework reports is not the manager's business.
    EXPECT_FALSE(PCDeviceWifiPair::queryWifiAuth("udn-2"));
}
