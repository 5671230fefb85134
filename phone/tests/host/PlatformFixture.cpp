#include "PlatformFixture.h"

#include "BackgroundService.h"
#include "ServerStack.h"
#include "TestSupport.h"

#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>
#include <zuza/core/DemandFilter.h>
#include <zuza/core/PageManager.h>
#include <zuza/core/Platform.h>
#include <zuza/system/PhoneRoot.h>
#include <zuza/system/SystemProperties.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <mutex>

namespace tervane_test {

namespace fs = std::filesystem;

namespace {

std::mutex endedMutex;

struct Declaration {
    const char* className;
    std::initializer_list<const char*> actions;
};

// As tervane-host declares libTervane's package.
void declarePackage()
{
    const char* start = "com.pavex.ruv.pavexconnect.START_SERVER";
    const char* init = "com.pavex.ruv.pavexconnect.INIT_SERVICE";
    const char* stop = "com.pavex.ruv.pavexconnect.STOP_SERVER";
    const char* stopService = "com.pavex.ruv.pavexconnect.STOP_SERVICE";
    const Declaration declarations[] = {
        {"Tervane", {start, init, stop, stopService}},
        {"ServerEventsSubscriber", {start, init, stop, stopService}},
        {"BackgroundService", {start, stop}},
        {"CDMountReceiver",
         {"com.zelto.action.usb.automount", zuza::core::Demand::ACTION_POWER_CONNECTED,
          zuza::core::Demand::ACTION_POWER_DISCONNECTED, "com.pavex.zelto.cd_mount.time_expired"}},
    };
    for (const Declaration& declaration : declarations) {
        zuza::core::DemandFilter filter(*declaration.actions.begin());
        for (const char* action : declaration.actions)
            filter.addAction(action);
        zuza::core::Platform::getInstance().declareComponent(declaration.className, filter);
    }
}

} // namespace

void FakeClock::advance(int64_t millis)
{
    now += millis;
    zuza::core::Platform::getInstance().clockChanged();
}

PlatformFixture::PlatformFixture(bool withPhoneRoot)
    : socket(uniqueSocketName()),
      clock(std::make_shared<FakeClock>(1400000000000)),
      ended(std::make_shared<std::vector<std::string>>())
{
    std::string pattern = (fs::temp_directory_path() / "tervane-platform-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    std::string error;
    if (withPhoneRoot) {
        EXPECT_TRUE(zuza::system::PhoneRoot::open(folder + "/root", error)) << error;
    }
    zuza::system::SystemProperties::set(BackgroundService::kSocketNameProperty, socket);
    zuza::base::Clock::setDefault(clock);
    zuza::core::Platform& platform = zuza::core::Platform::getInstance();
    platform.setPackageName(kPackageName);
    declarePackage();
    auto list = ended;
    platform.setDelegationEndedListener([list](const std::string& name) {
        std::lock_guard lock(endedMutex);
        list->push_back(name);
    });
    platform.start();
}

PlatformFixture::~PlatformFixture()
{
    zuza::core::Platform& platform = zuza::core::Platform::getInstance();
    platform.stop();
    platform.setDelegationEndedListener({});
    platform.clearDeclarations();
    platform.setKeyguardState(false, false);
    zuza::base::Clock::setDefault(nullptr);
    zuza::system::PhoneRoot::close();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void PlatformFixture::settle()
{
    // Each pass also runs what the one before posted.
    for (int pass = 0; pass < 4; ++pass)
        ASSERT_TRUE(zuza::core::Platform::getInstance().waitIdle(std::chrono::seconds(30)));
}

void PlatformFixture::broadcast(const zuza::core::Demand& demand)
{
    zuza::core::Context(kPackageName).sendBroadcast(demand);
    settle();
}

void PlatformFixture::startPage(const zuza::core::Demand& demand)
{
    zuza::core::Platform::getInstance().startPage(demand);
    settle();
}

void PlatformFixture::invokeDelegate(const zuza::core::Demand& demand)
{
    zuza::core::Platform::getInstance().invokeDelegate(demand);
    settle();
}

void PlatformFixture::advance(int64_t millis)
{
    clock->advance(millis);
    zuza::core::Platform::getInstance().fireDueAlarms();
    settle();
}

bool PlatformFixture::isRunning(const std::string& className)
{
    zuza::core::Context context(kPackageName);
    for (const auto& info : zuza::core::PageManager(&context).getRunningDelegations(1024)) {
        if (info.getDelegation().getClassName().string() == className)
            return true;
    }
    return false;
}

std::vector<std::string> PlatformFixture::endedComponents()
{
    std::lock_guard lock(endedMutex);
    return *ended;
}

} // namespace tervane_test
