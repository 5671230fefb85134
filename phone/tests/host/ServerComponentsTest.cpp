// The library's components on the platform: the page and the subscribers
// that turn intents into demands, the background component that runs the
// server stack, and the stack's own states.
#include "BackgroundService.h"
#include "PlatformFixture.h"
#include "ServerEventsSubscriber.h"
#include "ServerStack.h"
#include "ServiceTimings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <thread>
#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>
#include <zuza/core/Display.h>
#include <zuza/core/Platform.h>

namespace tervane_test {
namespace {

using com_pavex_ruv::ServerStack;
using com_pavex_ruv::ServiceTimings;
using zuza::core::Demand;

constexpr const char* kStart = "com.pavex.ruv.pavexconnect.START_SERVER";
constexpr const char* kInit = "com.pavex.ruv.pavexconnect.INIT_SERVICE";
constexpr const char* kStop = "com.pavex.ruv.pavexconnect.STOP_SERVER";
constexpr const char* kStopService = "com.pavex.ruv.pavexconnect.STOP_SERVICE";

int countLines(LogCapture& log, const std::string& fragment)
{
    int count = 0;
    for (const auto& line : log.lines())
        count += line.text.find(fragment) != std::string::npos;
    return count;
}

bool answers(const std::string& socketName)
{
    RawClient client(socketName);
    if (!client.connected() || !client.send("GET / HTTP/1.1\r\n\r\n"))
        return false;
    const auto reply = client.readReply();
    return reply && reply->status == 200;
}

// The server comes up on threads of its own, after the start returned.
bool comesUp(const std::string& socketName)
{
    for (int i = 0; i < 2000; ++i) {
        if (answers(socketName))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Until the stack reaches the state, within the tests' patience.
bool waitState(ServerStack& stack, int32_t state)
{
    for (int i = 0; i < 2000 && stack.getState() != state; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return stack.getState() == state;
}

TEST(ServerComponents, startAndStopIntentsRunOneStackAtATime)
{
    LogCapture log;
    PlatformFixture platform;
    zuza::core::Platform& zuzaPlatform = zuza::core::Platform::getInstance();
    platform.startPage(Demand(kStart));
    platform.startPage(Demand(kInit));
    EXPECT_TRUE(platform.isRunning("BackgroundService"));
    EXPECT_EQ(countLines(log, "Staring ServerStack"), 1);
    EXPECT_EQ(zuzaPlatform.getNotificationCount(), 1u);
    EXPECT_EQ(zuzaPlatform.getForegroundId("BackgroundService"), 100);
    EXPECT_EQ(zuzaPlatform.getPageCount(), 0u);
    ASSERT_TRUE(comesUp(platform.socketName()));

    // A battery that charges or discharges changes nothing.
    Demand battery(Demand::ACTION_BATTERY_CHANGED);
    battery.putIntExtra("status", 3);
    platform.broadcast(battery);
    EXPECT_TRUE(platform.isRunning("BackgroundService"));

    platform.startPage(Demand(kStopService));
    EXPECT_FALSE(platform.isRunning("BackgroundService"));
    EXPECT_EQ(platform.endedComponents(), std::vector<std::string>{"BackgroundService"});
    EXPECT_TRUE(log.contains(3, "server-dispatcher is stopped"));
    EXPECT_FALSE(log.contains(5, "cannot be stopped completely"));
    EXPECT_FALSE(answers(platform.socketName()));

    // A stop for a component that does not run is not sent; a new start
    // builds a new component and stack.
    platform.startPage(Demand(kStop));
    EXPECT_EQ(countLines(log, "onInvoke action: com.pavex.ruv.pavexconnect.STOP_SERVER"), 1);
    platform.broadcast(Demand(kStart));
    EXPECT_EQ(countLines(log, "new BackgroundService"), 2);
    EXPECT_EQ(countLines(log, "Staring ServerStack"), 2);
    ASSERT_TRUE(comesUp(platform.socketName()));

    battery.putIntExtra("status", 4);
    platform.broadcast(battery);
    EXPECT_FALSE(platform.isRunning("BackgroundService"));
}

TEST(ServerComponents, theEntryPointsFinishTheirPageAndIgnoreOtherDemands)
{
    LogCapture log;
    PlatformFixture platform;
    for (const char* action : {kStart, kInit, kStop, kStopService, "com.example.OTHER"}) {
        Demand demand(action);
        demand.setClassName("Tervane");
        platform.startPage(demand);
        EXPECT_EQ(zuza::core::Platform::getInstance().getPageCount(), 0u) << action;
    }
    EXPECT_TRUE(log.contains(4, "unknown demand com.example.OTHER"));
    EXPECT_FALSE(platform.isRunning("BackgroundService"));

    ServerEventsSubscriber subscriber;
    zuza::core::Context context(PlatformFixture::kPackageName);
    subscriber.onReceive(&context, Demand("com.example.ELSE"));
    EXPECT_TRUE(log.contains(4, "unknown demand com.example.ELSE"));
}

TEST(ServerComponents, aDismissalGivesUpWaitingForTheStackAndStillReleasesEverything)
{
    LogCapture log;
    ServiceTimings timings;
    timings.dismissPolls = 0;
    ServiceTimings::install(timings);
    {
        // The platform's end dismisses the running component: its stack is
        // still serving then, so no poll can find it stopped.
        PlatformFixture platform;
        platform.startPage(Demand(kStart));
        EXPECT_TRUE(platform.isRunning("BackgroundService"));
    }
    ServiceTimings::install({});
    EXPECT_TRUE(log.contains(5, "The ServerStack cannot be stopped completely when the service goes down! => "
                                "possible deadlock or/and crash"));
    EXPECT_TRUE(log.contains(3, "~BackgroundService"));
    EXPECT_TRUE(log.contains(3, "server-dispatcher is stopped"));
}

TEST(ServerComponents, theStackMovesForwardOnly)
{
    const auto context = boost::make_shared<zuza::core::Context>();
    const auto display = boost::make_shared<zuza::core::Display>();
    const std::string socketName = uniqueSocketName();
    ServerStack stack(context, socketName, display);
    EXPECT_EQ(stack.getState(), ServerStack::eCreated);
    stack.stopServer();
    EXPECT_EQ(stack.getState(), ServerStack::eCreated);
    stack.startServer();
    ASSERT_TRUE(waitState(stack, ServerStack::eRunning));
    EXPECT_TRUE(answers(socketName));

    stack.stopServer();
    // A late start report leaves the stopping stack alone.
    stack.onHttpServerStarted(nullptr);
    EXPECT_GE(stack.getState(), ServerStack::eStopping);
    ASSERT_TRUE(waitState(stack, ServerStack::eStopped));
    EXPECT_TRUE(stack.isStopped());
    stack.startServer();
    EXPECT_EQ(stack.getState(), ServerStack::eStopped);

    // A stack that goes away while running stops itself first.
    ServerStack running(context, uniqueSocketName(), display);
    running.startServer();
    ASSERT_TRUE(waitState(running, ServerStack::eRunning));
}

} // namespace
} // namespace tervane_test
