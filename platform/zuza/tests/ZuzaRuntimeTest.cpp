// The platform process of the stand-in: phone root, properties and
// preferences, the component loader, broadcast delivery, background
// components, pages and alarms.
#include <zuza/base/Clock.h>
#include <zuza/core/ComponentLoader.h>
#include <zuza/core/Context.h>
#include <zuza/core/Delegate.h>
#include <zuza/core/Demand.h>
#include <zuza/core/DemandFilter.h>
#include <zuza/core/Page.h>
#include <zuza/core/PageManager.h>
#include <zuza/core/PendingDemand.h>
#include <zuza/core/Platform.h>
#include <zuza/core/Preferences.h>
#include <zuza/core/Subscriber.h>
#include <zuza/service/AlarmManager.h>
#include <zuza/system/PhoneRoot.h>
#include <zuza/system/SystemProperties.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace zuza;
using namespace std::chrono_literals;

namespace test_components {

std::vector<std::string>& journal()
{
    static std::vector<std::string> entries;
    return entries;
}

class Worker : public core::Delegate {
public:
    ~Worker() override { journal().push_back("destroyed"); }
    int onLoad() override
    {
        journal().push_back("load");
        return 0;
    }
    int onInvoke(const core::Demand& demand, int, int) override
    {
        journal().push_back("invoke " + demand.getAction().string());
        if (demand.getAction().equals("test.END"))
            revokeSelf();
        return 0;
    }
    int onDismiss() override
    {
        journal().push_back("dismiss");
        return 0;
    }
};

class Opener : public core::Page {
public:
    void onInit(core::Persistence*) override
    {
        journal().push_back("page " + getDemand().getAction().string());
        if (!getDemand().getAction().equals("test.STAY"))
            finish();
    }
    void onNewDemand(const core::Demand& demand) override { journal().push_back("new " + demand.getAction().string()); }
};

class Listener : public core::Subscriber {
public:
    void onReceive(core::Context* context, const core::Demand& demand) override
    {
        journal().push_back("receive " + demand.getAction().string() + " in " + context->getPackageName().string());
    }
};

} // namespace test_components

namespace {

using test_components::journal;

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "zuza-test-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

class FakeClock : public base::Clock {
public:
    explicit FakeClock(int64_t start) : now(start) {}
    int64_t currentTimeMillis() const override { return now; }
    void advance(int64_t millis)
    {
        now += millis;
        core::Platform::getInstance().clockChanged();
    }

private:
    std::atomic<int64_t> now;
};

TEST(PhoneRoot, anEmptyFolderGetsTheLayoutAndPathsStayInside)
{
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(system::PhoneRoot::open((folder.path / "phone").string(), error)) << error;
    const fs::path root = system::PhoneRoot::getPath();
    for (const char* part : {"zuza-phone-root", "system/build.prop", "data/property/persist.prop",
                             "data/system/settings", "data/data", "data/databases", "storage/emulated/0",
                             "storage/sdcard1"})
        EXPECT_TRUE(fs::exists(root / part)) << part;
    EXPECT_EQ(system::SystemProperties::get("ro.product.manufacturer").string(), "Zelto");

    fs::create_symlink(folder.path, root / "storage/emulated/0/out");
    struct Case {
        const char* phonePath;
        const char* hostPath;  // nullptr: refused
    };
    const Case cases[] = {
        {"/sdcard/Music/a.mp3", "storage/emulated/0/Music/a.mp3"},
        {"/mnt/sdcard", "storage/emulated/0"},
        {"/storage/sdcard1/../sdcard1/x", "storage/sdcard1/x"},
        {"/data/./data/p", "data/data/p"},
        {"/sdcardX", "sdcardX"},
        {"/../etc/passwd", nullptr},
        {"/sdcard/../../..", nullptr},
        {"relative/path", nullptr},
        {"/sdcard/out/escape", nullptr},
    };
    for (const Case& entry : cases) {
        std::string host;
        const bool resolved = system::PhoneRoot::resolve(entry.phonePath, host);
        EXPECT_EQ(resolved, entry.hostPath != nullptr) << entry.phonePath;
        if (resolved && entry.hostPath) {
            EXPECT_EQ(host, (root / entry.hostPath).string()) << entry.phonePath;
        }
    }

    // A folder that is neither empty nor a phone root is never written into.
    const fs::path other = folder.path / "home";
    fs::create_directories(other);
    std::ofstream(other / "notes.txt") << "mine";
    EXPECT_FALSE(system::PhoneRoot::open(other.string(), error));
    EXPECT_NE(error.find("neither empty nor a phone root"), std::string::npos);
    EXPECT_FALSE(fs::exists(other / "zuza-phone-root"));
    system::PhoneRoot::close();
}

TEST(PhoneRoot, propertiesAndPreferencesPersistInTheRoot)
{
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(system::PhoneRoot::open(folder.path.string(), error)) << error;
    EXPECT_TRUE(system::SystemProperties::set("persist.test.value", "7"));
    EXPECT_TRUE(system::SystemProperties::set("runtime.value", "8"));
    EXPECT_FALSE(system::SystemProperties::set("bad=key", "x"));
    EXPECT_EQ(system::SystemProperties::get("unset.value", "fallback").string(), "fallback");

    core::Context context("com.pavex.test");
    std::unique_ptr<core::Preferences> preferences(context.getNamedApplicationPreferencesN("cd_private", 0));
    ASSERT_TRUE(preferences);
    EXPECT_EQ(preferences->getInt("k", -1), -1);
    preferences->putInt("k", 3);
    preferences->putString("text", "a\nb\\c");
    EXPECT_TRUE(preferences->save());
    EXPECT_FALSE(context.getNamedApplicationPreferencesN("../escape", 0));

    // Everything comes back from the files after a reopen.
    system::PhoneRoot::close();
    EXPECT_EQ(system::SystemProperties::get("persist.test.value").string(), "");
    ASSERT_TRUE(system::PhoneRoot::open(folder.path.string(), error)) << error;
    EXPECT_EQ(system::SystemProperties::get("persist.test.value").string(), "7");
    std::unique_ptr<core::Preferences> reread(context.getNamedApplicationPreferencesN("cd_private", 0));
    EXPECT_EQ(reread->getInt("k", -1), 3);
    EXPECT_EQ(reread->getString("text", "").string(), "a\nb\\c");
    EXPECT_TRUE(fs::exists(folder.path / "data/data/com.pavex.test/shared_prefs/cd_private.prefs"));
    system::PhoneRoot::close();
    EXPECT_FALSE(context.getNamedApplicationPreferencesN("cd_private", 0));
}

TEST(ComponentLoader, registersByBareClassName)
{
    EXPECT_EQ(core::GetClassName<test_components::Worker>::get().string(), "Worker");
    EXPECT_EQ(core::_parseName("static T f() [with T = a::b::Name<int>; X = y]").string(), "Name");
    {
        const core::ComponentRegistration<test_components::Worker> registration(core::ComponentLoader::TYPE_DELEGATE);
        EXPECT_TRUE(core::ComponentLoader::getDefault().hasComponent("Worker", core::ComponentLoader::TYPE_DELEGATE));
        EXPECT_FALSE(core::ComponentLoader::getDefault().createComponent("Worker", core::ComponentLoader::TYPE_PAGE));
    }
    EXPECT_FALSE(core::ComponentLoader::getDefault().hasComponent("Worker", core::ComponentLoader::TYPE_DELEGATE));
}

// A subscriber that stays in onReceive until released.
class BlockingSubscriber : public core::Subscriber {
public:
    BlockingSubscriber(std::promise<void>& entered, std::shared_future<void> release)
        : entered(entered), release(std::move(release))
    {
    }
    ~BlockingSubscriber() override { awaitDeliveries(); }
    void onReceive(core::Context*, const core::Demand&) override
    {
        entered.set_value();
        release.wait();
    }

private:
    std::promise<void>& entered;
    std::shared_future<void> release;
};

TEST(Broadcasts, unregisteringNeverWaitsForADeliveryButTheEndOfTheSubscriberDoes)
{
    core::Context context;
    std::promise<void> entered;
    std::promise<void> release;
    auto subscriber = std::make_unique<BlockingSubscriber>(entered, release.get_future().share());
    context.registerSubscriber(subscriber.get(), core::DemandFilter("test.BLOCK"));
    std::thread sender([&] { context.sendBroadcast(core::Demand("test.BLOCK")); });
    entered.get_future().wait();

    context.unregisterSubscriber(subscriber.get());
    context.sendBroadcast(core::Demand("test.BLOCK"));  // no longer delivered: would block here
    auto destroyed = std::async(std::launch::async, [&] { subscriber.reset(); });
    EXPECT_EQ(destroyed.wait_for(50ms), std::future_status::timeout);
    release.set_value();
    destroyed.wait();
    sender.join();
}

class PlatformTest : public testing::Test {
protected:
    void SetUp() override
    {
        journal().clear();
        platform.setPackageName("com.pavex.test");
        platform.declareComponent("Worker", core::DemandFilter("test.WORK"));
        core::DemandFilter pageActions("test.OPEN");
        pageActions.addAction("test.STAY");
        platform.declareComponent("Opener", pageActions);
        platform.declareComponent("Listener", core::DemandFilter("test.NEWS"));
        platform.setDelegationEndedListener([this](const std::string& name) { ended.push_back(name); });
        platform.start();
    }
    void TearDown() override
    {
        platform.stop();
        platform.setDelegationEndedListener({});
        platform.clearDeclarations();
    }
    void settle() { ASSERT_TRUE(platform.waitIdle(10s)); }
    size_t running()
    {
        core::Context context;
        return core::PageManager(&context).getRunningDelegations(1024).size();
    }

    core::Platform& platform = core::Platform::getInstance();
    std::vector<std::string> ended;  // written on the component thread, read after settle()
    const core::ComponentRegistration<test_components::Worker> worker{core::ComponentLoader::TYPE_DELEGATE};
    const core::ComponentRegistration<test_components::Opener> opener{core::ComponentLoader::TYPE_PAGE};
    const core::ComponentRegistration<test_components::Listener> listener{core::ComponentLoader::TYPE_SUBSCRIBER};
};

TEST_F(PlatformTest, backgroundComponentsLiveFromTheirFirstDemandToTheirDismissal)
{
    core::Context context;
    core::Demand work("test.WORK");
    context.invokeDelegate(work);
    context.invokeDelegate(work);
    settle();
    EXPECT_EQ(running(), 1u);
    context.invokeDelegate(core::Demand("test.END"));  // names no component: nobody gets it
    work.setClassName(&context, "Worker");
    work.setAction("test.END");
    context.invokeDelegate(work);
    settle();
    settle();  // the dismissal was posted while the first wait was queued
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(journal(), (std::vector<std::string>{"load", "invoke test.WORK", "invoke test.WORK", "invoke test.END",
                                                   "dismiss", "destroyed"}));
    EXPECT_EQ(ended, std::vector<std::string>{"Worker"});

    // Stopping the platform ends what still runs.
    journal().clear();
    context.invokeDelegate(core::Demand("test.WORK"));
    settle();
    platform.stop();
    EXPECT_EQ(journal(), (std::vector<std::string>{"load", "invoke test.WORK", "dismiss", "destroyed"}));
}

TEST_F(PlatformTest, pagesAndDeclaredSubscribersRunOnTheComponentThread)
{
    platform.startPage(core::Demand("test.OPEN"));
    platform.startPage(core::Demand("test.STAY"));
    platform.startPage(core::Demand("test.OPEN"));
    settle();
    EXPECT_EQ(platform.getPageCount(), 1u);
    core::Context context;
    context.sendBroadcast(core::Demand("test.NEWS"));
    settle();
    EXPECT_EQ(journal(), (std::vector<std::string>{"page test.OPEN", "page test.STAY", "new test.OPEN",
                                                   "receive test.NEWS in com.pavex.test"}));
}

TEST_F(PlatformTest, alarmsFollowThePlatformClock)
{
    auto clock = std::make_shared<FakeClock>(1000000);
    base::Clock::setDefault(clock);
    core::Context context;
    std::unique_ptr<core::PendingDemand> news(core::PendingDemand::getBroadcastN(&context, core::Demand("test.NEWS"), 0, 0));
    std::unique_ptr<core::PendingDemand> same(core::PendingDemand::getBroadcastN(&context, core::Demand("test.NEWS"), 0, 0));
    service::AlarmManager alarms(&context);
    alarms.set(1, 1005000, news.get());
    alarms.set(1, 1006000, same.get());  // replaces the first
    int64_t at = 0;
    ASSERT_TRUE(platform.getAlarmTime(*news, at));
    EXPECT_EQ(at, 1006000);
    clock->advance(5999);
    EXPECT_EQ(platform.fireDueAlarms(), 0);
    clock->advance(1);
    platform.fireDueAlarms();  // or the alarm thread did: either way once
    platform.fireDueAlarms();
    settle();
    EXPECT_EQ(journal(), std::vector<std::string>{"receive test.NEWS in com.pavex.test"});

    alarms.set(1, 1007000, news.get());
    alarms.cancel(same.get());
    EXPECT_FALSE(platform.getAlarmTime(*news, at));
    base::Clock::setDefault(nullptr);
}

} // namespace
