// The disc-mount decision after a USB cable brings power: every path of its
// state table, with the platform clock and the lock screen in the test's hand.
#include "CDMountReceiver.h"
#include "PlatformFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>
#include <zuza/core/PendingDemand.h>
#include <zuza/core/Platform.h>
#include <zuza/core/Preferences.h>
#include <zuza/system/SystemProperties.h>

namespace tervane_test {
namespace {

enum class Step { connect, disconnect, automount, expiry };

struct TimedStep {
    Step step;
    int64_t afterMillis;  // clock moved (and due alarms fired) before the step
};

struct Case {
    const char* name;
    bool locked;
    bool secure;
    std::vector<TimedStep> steps;
    int64_t finallyMillis;  // clock moved after the last step
    int expectedState;
    const char* expectedDisc;  // "" when never switched, "1" on, "0" off
    const char* expectedLog;   // a level-3 line that must have been written
};

const char* actionOf(Step step)
{
    switch (step) {
    case Step::connect: return zuza::core::Demand::ACTION_POWER_CONNECTED;
    case Step::disconnect: return zuza::core::Demand::ACTION_POWER_DISCONNECTED;
    case Step::automount: return CDMountReceiver::ACTION_USB_AUTOMOUNT;
    case Step::expiry: return CDMountReceiver::ACTION_TIME_EXPIRED;
    }
    return "";
}

int storedState()
{
    zuza::core::Context context(PlatformFixture::kPackageName);
    const std::unique_ptr<zuza::core::Preferences> preferences(
        context.getNamedApplicationPreferencesN(CDMountReceiver::kPreferencesName, 0));
    return preferences ? preferences->getInt(CDMountReceiver::kMountStateKey, -1) : -100;
}

bool alarmPending()
{
    zuza::core::Context context(PlatformFixture::kPackageName);
    const std::unique_ptr<zuza::core::PendingDemand> alarm(zuza::core::PendingDemand::getBroadcastN(
        &context, zuza::core::Demand(CDMountReceiver::ACTION_TIME_EXPIRED), 1342177280, 0));
    int64_t at = 0;
    return zuza::core::Platform::getInstance().getAlarmTime(*alarm, at);
}

TEST(CDMountReceiver, stateTable)
{
    const Case cases[] = {
        {"automount intent in time", false, false,
         {{Step::connect, 0}, {Step::automount, 2000}}, 3000, 3, "",
         "no need to unmount cd, because cd is unmounted by default."},
        {"no automount intent", false, false, {{Step::connect, 0}}, 5000, 2, "1", "enable CD Auto-mount: 1"},
        {"automount intent too late", false, false, {{Step::connect, 0}, {Step::automount, 5000}}, 0, 3, "0",
         "We received the USB automount intent tool late => unmount the cd, if the device is still connected to PC"},
        {"unplugged before the alarm", false, false,
         {{Step::connect, 0}, {Step::disconnect, 2000}, {Step::expiry, 5000}}, 0, -1, "",
         "usb disconnnected => do nothing"},
        {"lock screen locked and secured", true, true, {{Step::connect, 0}}, 5000, 3, "",
         "KeyGuard is locked and secured => do nothing"},
        {"lock screen locked only", true, false, {{Step::connect, 0}}, 5000, 2, "1", "enable CD Auto-mount: 1"},
        {"automount intent without power", false, false, {{Step::automount, 0}}, 0, -1, "", "usbAutomountReceived"},
        {"a new connection starts over", false, false,
         {{Step::connect, 0}, {Step::automount, 1000}, {Step::disconnect, 8000}, {Step::connect, 1000}}, 5000, 2, "1",
         "USB connected to PC"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        LogCapture log;
        PlatformFixture platform;
        zuza::core::Platform::getInstance().setKeyguardState(entry.locked, entry.secure);
        for (const TimedStep& step : entry.steps) {
            platform.advance(step.afterMillis);
            platform.broadcast(zuza::core::Demand(actionOf(step.step)));
        }
        platform.advance(entry.finallyMillis);
        EXPECT_EQ(storedState(), entry.expectedState);
        EXPECT_EQ(zuza::system::SystemProperties::get("persist.sys.pctool.iso").string(), entry.expectedDisc);
        EXPECT_TRUE(log.contains(3, entry.expectedLog));
        EXPECT_FALSE(alarmPending());
    }
}

TEST(CDMountReceiver, theAlarmIsSetFiveSecondsAfterPowerAndCancelledByUnplugging)
{
    PlatformFixture platform;
    platform.broadcast(zuza::core::Demand(zuza::core::Demand::ACTION_POWER_CONNECTED));
    EXPECT_EQ(storedState(), 0);
    EXPECT_TRUE(alarmPending());
    platform.advance(4999);
    EXPECT_EQ(storedState(), 0);
    platform.advance(1);
    EXPECT_EQ(storedState(), 2);

    platform.broadcast(zuza::core::Demand(zuza::core::Demand::ACTION_POWER_CONNECTED));
    platform.broadcast(zuza::core::Demand(zuza::core::Demand::ACTION_POWER_DISCONNECTED));
    EXPECT_FALSE(alarmPending());
}

TEST(CDMountReceiver, withoutPreferencesTheAlarmActsAsIfNoIntentCame)
{
    LogCapture log;
    PlatformFixture platform(false);
    platform.broadcast(zuza::core::Demand(zuza::core::Demand::ACTION_POWER_CONNECTED));
    EXPECT_TRUE(log.contains(5, "the returned preferences of 'cd_private' is NULL"));
    platform.advance(5000);
    EXPECT_TRUE(log.contains(4, "the returned preferences of 'cd_private' is NULL"));
    EXPECT_EQ(zuza::system::SystemProperties::get("persist.sys.pctool.iso").string(), "1");
}

TEST(CDMountReceiver, aMissingContextEndsAtOnce)
{
    LogCapture log;
    CDMountReceiver receiver;
    receiver.onReceive(nullptr, zuza::core::Demand(zuza::core::Demand::ACTION_POWER_CONNECTED));
    EXPECT_TRUE(log.contains(3, "The context is NULL!!!"));
    EXPECT_FALSE(log.contains(3, "received action"));
}

} // namespace
} // namespace tervane_test
