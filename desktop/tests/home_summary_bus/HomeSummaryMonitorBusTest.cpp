// The open-on-connect setting reaches the USB monitor as a signal on a D-Bus
// bus of the test's own.
#include "HomeSummaryTestSupport.h"

#include "OBLPrivateSessionBus.h"
#include "PCCheckBox_LineBreak.h"
#include "PCStdCheckBox.h"
#include "QueueTestSupport.h"

#include <utility>
#include <vector>

using namespace homesummary;

class homeSummaryMonitorBus : public HomeSummaryTest
{
};

TEST_F(homeSummaryMonitorBus, theFirstLaunchAndEachClickTellTheMonitorOverTheBus)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    OBLSingleton<OBLDistributedNotificationCenter>::replace(
        std::make_shared<OBLDistributedNotificationCenter>(bus.address()));
    OBLDistributedNotificationCenter spy(bus.address());
    ASSERT_TRUE(spy.isConnected());
    std::vector<QString> objects;
    spy.addObserver(QStringLiteral("relaunchOBLWhenDeviceContented"),
                    [&](const QString&, const QString& object) { objects.push_back(object); });

    auto& shown = open();
    ASSERT_TRUE(queuetest::spinUntil([&] { return objects.size() >= 1; }));
    EXPECT_EQ(objects, std::vector<QString>{QStringLiteral("1")});
    EXPECT_TRUE(OBLUserDefaults::objectForKey(QStringLiteral("kOpenOBL")).toBool());

    QTest::mouseClick(shown.noPhoneCkbOpen()->ckb(), Qt::LeftButton);
    ASSERT_TRUE(queuetest::spinUntil([&] { return objects.size() >= 2; }));
    EXPECT_EQ(objects.back(), QStringLiteral("0"));
    EXPECT_FALSE(OBLUserDefaults::objectForKey(QStringLiteral("kOpenOBL")).toBool());
    page.reset();
    OBLSingleton<OBLDistributedNotificationCenter>::reset();
}
