// The older Home summary's open-on-connect choice reaches the USB monitor as
// a signal on a D-Bus bus of the test's own: "1" once on the first run.
#include "ClassicHomeTestSupport.h"

#include "OBLPrivateSessionBus.h"
#include "PCSummaryViewController.h"
#include "QueueTestSupport.h"

#include <vector>

using namespace classichome;

class SummaryMonitorBusTest : public ClassicHomeTest
{
};

TEST_F(SummaryMonitorBusTest, theFirstRunTellsTheMonitorOnceAndTheChoiceAfterwards)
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

    {
        const auto first = OBLViewController::make<PCSummaryViewController>();
        first->view();
        ASSERT_TRUE(queuetest::spinUntil([&] { return !objects.empty(); }));
        // A second page finds the choice stored and says nothing.
        const auto second = OBLViewController::make<PCSummaryViewController>();
        second->view();
        second->openOBLAction(0);
        ASSERT_TRUE(queuetest::spinUntil([&] { return objects.size() >= 2; }));
    }
    EXPECT_EQ(objects, (std::vector<QString>{QStringLiteral("1"), QStringLiteral("0")}));
    OBLSingleton<OBLDistributedNotificationCenter>::reset();
}
