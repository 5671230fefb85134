// An ordinary phone, mounted with the device manager: the firmware side
// follows it, so the summary state and the Home page hear of it plugged,
// mounted and gone through the main view controller.
#include "SummaryStateTestSupport.h"

#include "FolderDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCSyncDevice.h"
#include "PathTakingMainView.h"

#include <QDir>

using namespace summarystate;

namespace {

class OrdinaryPhoneTest : public SummaryStateTest
{
protected:
    void SetUp() override
    {
        SummaryStateTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        root.emplace();
        main = QVMainViewController::sharedQVMainViewController();
        // Loading the view makes it the firmware side's delegate.
        main->view();
        ASSERT_EQ(registry->fotaDeviceMgrDelegate(), main.get());

        const QString folder = QDir::homePath() + QStringLiteral("/phone/internal");
        ASSERT_TRUE(QDir().mkpath(folder));
        device = std::make_shared<FolderDevice>(
            QList<FolderBackedDevice::Storage>{{internalStorageKey, QStringLiteral("/mnt/sdcard"), folder, 1 << 30, 1 << 29}});
        device->setIdentity(QStringLiteral("ORD-1"), QStringLiteral("Zelto Nova"), QStringLiteral("Zelto Nova"));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("ORD-1"));
        phone->setDeviceName(QStringLiteral("Zelto Nova"));
        phone->setDeviceStorage(internalStorageKey);
        phone->setDeviceState(3);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        main.reset();
        root.reset();
        SummaryStateTest::TearDown();
    }

    // The phone's base information as the device framework reads it; the
    // first question may be held at a gate.
    void scriptBaseInfo(const std::shared_ptr<DeviceGate>& firstHeldAt = {})
    {
        const QVariant baseInfo = QVariantMap{{QStringLiteral("DeviceName"), QStringLiteral("Zelto Nova")},
                                              {QStringLiteral("AndroidVersion"), QStringLiteral("4.1.2")},
                                              {QStringLiteral("ZeltoVeldraVersion"), QStringLiteral("5.5")},
                                              {QStringLiteral("SoftwareNumber"), QStringLiteral("ZN-0042")},
                                              {QStringLiteral("PhoneNumber"), QStringLiteral("+3312345")},
                                              {QStringLiteral("SerialNumber"), QStringLiteral("SER-1")}};
        if (firstHeldAt)
            device->script({DeviceScriptRow{.operation = QStringLiteral("getDeviceBaseInfoFromApk"), .atCall = 1,
                                            .gate = firstHeldAt, .answer = baseInfo}});
        device->script({DeviceScriptRow{.operation = QStringLiteral("getDeviceBaseInfoFromApk"), .answer = baseInfo}});
    }
    void detect()
    {
        main->deviceDetected(phone, {{QStringLiteral("DeviceModel"), QStringLiteral("Zelto Nova")},
                                     {QStringLiteral("WQPhone"), false}});
    }

    std::optional<PathTakingMainViewScope> root;
    std::shared_ptr<QVMainViewController> main;
    FolderDevicePtr device;
    PCSyncDevicePtr phone;
};

} // namespace

TEST_F(OrdinaryPhoneTest, aMountedPhoneGetsItsHomeInformationAndThePageHearsItPluggedMountedAndGone)
{
    scriptBaseInfo();
    summary->setDelegate(&page);
    detect();
    // The main view controller's mounted sequence ends by telling the
    // firmware side.
    main->deviceMounted(phone);
    ASSERT_TRUE(spin([&] { return page.calls().contains(QStringLiteral("deviceMounted")); }));

    EXPECT_EQ(registry->getOsModeType(), int(FOTADeviceMgr::OsModeNormal));
    QVariantMap info = registry->getHomeInfo();
    EXPECT_EQ(info.take(QStringLiteral("device")).value<PCDevicePtr>(), PCDevicePtr(device));
    EXPECT_EQ(info, (QVariantMap{{QStringLiteral("SerialNumber"), QStringLiteral("ORD-1")},
                                 {QStringLiteral("DeviceName"), QStringLiteral("Zelto Nova")},
                                 {QStringLiteral("AndroidVersion"), QStringLiteral("4.1.2")},
                                 {QStringLiteral("ZeltoVeldraVersion"), QStringLiteral("5.5")},
                                 {QStringLiteral("SoftwareNumber"), QStringLiteral("ZN-0042")},
                                 {QStringLiteral("PhoneNumber"), QStringLiteral("+3312345")},
                                 {QStringLiteral("Status"), QStringLiteral("0")},
                                 {QStringLiteral("Version"), QString()},
                                 {QStringLiteral("WQPhone"), QStringLiteral("FALSE")}}));
    EXPECT_EQ(registry->getCurrentSerialNumber(), QStringLiteral("ORD-1"));
    EXPECT_EQ(summary->homeInfo().value(QStringLiteral("SerialNumber")).toString(), QStringLiteral("ORD-1"));
    EXPECT_EQ(page.calls(), (QStringList{QStringLiteral("firstDetected(Zelto Nova)"), QStringLiteral("devicePlugged(ORD-1)"),
                                         QStringLiteral("deviceMounted")}));

    // A phone listed in the carrier table is a carrier phone.
    page.clear();
    registry->setWQDeviceList({deviceRow(QStringLiteral("ORD-1"), 20)});
    registry->setStatus(QStringLiteral("ORD-1"), 20);
    registry->deviceMounted();
    ASSERT_TRUE(spin([&] { return page.calls().contains(QStringLiteral("deviceMounted")); }));
    EXPECT_EQ(registry->getHomeInfo().value(QStringLiteral("WQPhone")).toString(), QStringLiteral("TRUE"));
    EXPECT_EQ(registry->getHomeInfo().value(QStringLiteral("Status")).toString(), QStringLiteral("20"));

    // Another phone leaving changes nothing; this one leaving empties it.
    auto other = std::make_shared<PCSyncDevice>(std::make_shared<FolderDevice>());
    other->setDeviceUUID(QStringLiteral("ORD-2"));
    main->deviceVanished(other);
    EXPECT_EQ(registry->getOsModeType(), int(FOTADeviceMgr::OsModeNormal));
    main->deviceVanished(phone);
    EXPECT_EQ(registry->getOsModeType(), int(FOTADeviceMgr::OsModeNone));
    EXPECT_TRUE(registry->getHomeInfo().isEmpty());
    EXPECT_TRUE(summary->deviceName().isEmpty());
    EXPECT_EQ(page.calls(), (QStringList{QStringLiteral("fotaStatusChange(ORD-1,20)"), QStringLiteral("devicePlugged(ORD-1)"),
                                         QStringLiteral("deviceMounted"), QStringLiteral("deviceUnPlugged")}));
}

TEST_F(OrdinaryPhoneTest, aPhoneThatGoesWhileItsBaseInformationIsAskedNeverShows)
{
    const auto gate = std::make_shared<DeviceGate>();
    scriptBaseInfo(gate);
    summary->setDelegate(&page);
    detect();
    registry->deviceMounted();
    ASSERT_TRUE(gate->waitForArrivals(1));
    main->deviceVanished(phone);
    gate->open();

    // Plugged in again: only this mount shows (the questions run in turn).
    detect();
    registry->deviceMounted();
    ASSERT_TRUE(spin([&] { return page.calls().contains(QStringLiteral("deviceMounted")); }));
    OBLMainThread::runPending();
    EXPECT_EQ(page.calls(), (QStringList{QStringLiteral("firstDetected(Zelto Nova)"), QStringLiteral("firstDetected(Zelto Nova)"),
                                         QStringLiteral("devicePlugged(ORD-1)"), QStringLiteral("deviceMounted")}));
    EXPECT_EQ(registry->getOsModeType(), int(FOTADeviceMgr::OsModeNormal));
}
