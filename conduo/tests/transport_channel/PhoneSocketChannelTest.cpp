// The phone socket channel against the emulated phone's sync tool, reached
// through loopback relays as through adb forwards: the hello and its
// replies, the sync status both ways, the losses, and an unplug while a
// mount holds the 7890 loss.
#include "PhoneSocketChannel.h"

#include "ChannelTestOwner.h"
#include "DCLogCapture.h"
#include "SyncToolProcess.h"
#include "TransportChannelTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace std::chrono_literals;
using transportchannel::eventually;

namespace {

constexpr auto tick = 20ms;

bool received(const SyncToolProcess& tool, const std::string& message, int times = 1)
{
    const std::string answer = tool.control("received");
    const std::string all = "|" + (answer.size() > 3 ? answer.substr(3) : std::string()) + "|";
    int found = 0;
    for (auto at = all.find("|" + message + "|"); at != std::string::npos; at = all.find("|" + message + "|", at + 1))
        ++found;
    return found >= times;
}

class PhoneSocketChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tool.start());
        ASSERT_TRUE(channel.doForwarding());
    }
    void TearDown() override { channel.stopFDHandler(); }

    void enterOBL()
    {
        channel.startFDHandler();
        ASSERT_TRUE(owner.waitFor("entered"));
        ASSERT_TRUE(owner.isInOBL());
    }

    DCLogCapture log;
    SyncToolProcess tool;
    ChannelTestOwner owner{&tool};
    PhoneSocketChannel channel{owner, PhoneSocketChannel::Kind::MassStorage, tick};
};

TEST_F(PhoneSocketChannelTest, forwardsThreePortsAndEntersOBLOnTheIMEIReply)
{
    EXPECT_EQ(owner.count("forward 7890"), 1);
    EXPECT_EQ(owner.count("forward 7990"), 1);
    EXPECT_EQ(owner.count("forward 9088"), 1);
    EXPECT_GT(channel.fd7890(), 0);
    EXPECT_GT(channel.fd7990(), 0);

    enterOBL();
    EXPECT_TRUE(received(tool, "7890:AT+CGSN"));
    EXPECT_EQ(owner.count("adb shell am broadcast -a com.zelto.intent.action.START_PAVEXSYNCTOOL"), 1);
    EXPECT_EQ(log.count(QStringLiteral("ADBDevice TESTSERIAL01: received %1\r\nOK from 7890").arg(SyncToolProcess::imei)), 1);
    EXPECT_EQ(log.count("Connect Step 2:Device 7890 ok..."), 1);
    EXPECT_FALSE(channel.is7890InProcessing());

    // No status yet: no 7990 connection.
    std::this_thread::sleep_for(10 * tick);
    EXPECT_EQ(tool.control("connections"), "ok 7890=1 7990=0");

    // Starting the handler again changes nothing.
    channel.startFDHandler();
    EXPECT_EQ(log.count("fdHandler already started"), 1);
}

TEST_F(PhoneSocketChannelTest, statusTravelsBothWaysOn7990)
{
    enterOBL();
    channel.readyToSync();
    ASSERT_TRUE(eventually([&] { return received(tool, "7990:READY_TO_SYNC"); }));
    ASSERT_TRUE(eventually([&] { return channel.is7990available(); }));
    ASSERT_TRUE(eventually([&] { return log.count("received ok message from 7990") == 1; }));

    channel.syncStarted();
    EXPECT_TRUE(eventually([&] { return received(tool, "7990:SYNC_STARTED"); }));
    EXPECT_EQ(log.count("syncStarted notify 7990, error=0"), 1);
    // One read is one message: the phone's next words wait for the acknowledgement.
    ASSERT_TRUE(eventually([&] { return log.count("received ok message from 7990") == 2; }));

    // What the phone says: a start, a stop, and words that mean nothing here.
    EXPECT_EQ(tool.control("sync start"), "ok");
    ASSERT_TRUE(owner.waitFor("sync started"));
    EXPECT_EQ(channel.syncStatus(), PhoneSocketChannel::SyncStatus::SyncStarted);
    EXPECT_EQ(tool.control("send 7990 OK"), "ok");
    EXPECT_EQ(tool.control("sync stop"), "ok");
    ASSERT_TRUE(owner.waitFor("sync stopped"));
    EXPECT_EQ(channel.syncStatus(), PhoneSocketChannel::SyncStatus::ReadyToSync);
    EXPECT_EQ(owner.count("sync started"), 1);

    // A lost 7990 connects again at the next tick and says the status again.
    EXPECT_EQ(tool.control("drop 7990"), "ok");
    EXPECT_TRUE(eventually([&] { return received(tool, "7990:READY_TO_SYNC", 2); }));
    EXPECT_TRUE(owner.isInOBL());
    EXPECT_EQ(owner.count("left notify"), 0);
}

TEST_F(PhoneSocketChannelTest, helloRepliesDecideOBL)
{
    const struct
    {
        int digits; // '7's before the text
        const char* text;
        bool ready;
        QString logLine;
    } cases[] = {
        {0, "352099001761481\\r\\nOK\\n", true, "ADBDevice TESTSERIAL01: received 352099001761481\r\nOK from 7890"},
        {0, "OK?", false, "T____T ADBDevice TESTSERIAL01: error response OK? from 7890"},
        // One read of 4096 bytes is too much, whatever it ends in.
        {4092, "\\r\\nOK", false, "received too much data"},
    };
    bool first = true;
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index++);
        log.clear();
        if (!first) {
            // Unplugged and plugged again: the device's reset clears the flags.
            channel.stopFDHandler();
            channel.resetFlags();
        }
        first = false;
        ASSERT_EQ(tool.control("reply " + std::string(std::size_t(c.digits), '7') + c.text), "ok");
        const int entered = owner.count("entered");
        channel.startFDHandler();
        ASSERT_TRUE(eventually([&] { return log.count(c.logLine) == 1; }));
        std::this_thread::sleep_for(10 * tick);
        EXPECT_EQ(owner.isInOBL(), c.ready);
        EXPECT_EQ(owner.count("entered"), entered + (c.ready ? 1 : 0));
        // A reply that did not count leaves the hello pending: no second hello.
        EXPECT_EQ(channel.is7890InProcessing(), !c.ready);
        EXPECT_EQ(log.count("ADBDevice TESTSERIAL01: connected to 7890, sending hello"), 1);
    }

    // After the loss of the connection that got the oversized reply, the
    // phone's proper answer is heard.
    ASSERT_EQ(tool.control("reply default"), "ok");
    const int entered = owner.count("entered");
    ASSERT_EQ(tool.control("drop 7890"), "ok");
    EXPECT_TRUE(owner.waitFor("entered", entered + 1));
}

TEST_F(PhoneSocketChannelTest, lost7890ForwardsAgainAfterTheServerRestartedAndLeavesOBL)
{
    enterOBL();
    owner.setStartServerOutput("* daemon not running; starting now at tcp:5037\n* daemon started successfully\n");
    ASSERT_EQ(tool.control("drop 7890"), "ok");
    ASSERT_TRUE(owner.waitFor("left notify"));
    EXPECT_EQ(owner.count("server start-server"), 1);
    EXPECT_EQ(owner.count("forward 7890"), 2);
    EXPECT_EQ(owner.count("forward 7990"), 2);
    EXPECT_EQ(owner.count("forward 9088"), 2);
    EXPECT_EQ(log.count("ADBDevice TESTSERIAL01: 7890 disconnected"), 1);
    // Through the new forwards the next tick says hello again.
    ASSERT_TRUE(owner.waitFor("entered", 2));
    EXPECT_TRUE(received(tool, "7890:AT+CGSN", 2));

    // A server that was running keeps its forwards.
    owner.setStartServerOutput("");
    ASSERT_EQ(tool.control("drop 7890"), "ok");
    ASSERT_TRUE(owner.waitFor("left notify", 2));
    EXPECT_EQ(owner.count("forward 7890"), 2);
    EXPECT_TRUE(owner.waitFor("entered", 3));
}

TEST_F(PhoneSocketChannelTest, aCleanUpInOBLOpens7890AgainSoThatAnUnplugStillShows)
{
    // The repair before a request's retry closes both sockets while the
    // phone stays in OBL mode: 7890 is opened again and said hello to,
    // without entering OBL a second time, and its loss still reports the
    // phone gone.
    enterOBL();
    channel.cleanUp();
    ASSERT_TRUE(eventually([&] { return received(tool, "7890:AT+CGSN", 2); }));
    ASSERT_TRUE(eventually([&] { return !channel.is7890InProcessing(); }));
    EXPECT_TRUE(owner.isInOBL());
    EXPECT_EQ(owner.count("entered"), 1);
    EXPECT_EQ(owner.count("left notify"), 0);
    ASSERT_EQ(tool.control("drop 7890"), "ok");
    EXPECT_TRUE(owner.waitFor("left notify"));
}

TEST_F(PhoneSocketChannelTest, aCleanUpInOBLWithThePhoneGoneFromTheBridgeLeavesOBL)
{
    enterOBL();
    // The phone is gone: the bridge lists it no more and its 7890 does not
    // answer (the sync tool ended).
    owner.m_listed = false;
    ASSERT_TRUE(tool.stop());
    channel.cleanUp();
    EXPECT_TRUE(owner.waitFor("left notify"));
    EXPECT_FALSE(owner.isInOBL());
}

TEST_F(PhoneSocketChannelTest, unplugDuringAHeldMountEndsTheWaitWithoutDeadlock)
{
    enterOBL();
    channel.setMounting();
    ASSERT_EQ(tool.control("drop 7890"), "ok");
    ASSERT_TRUE(owner.waitFor("cancel mount"));
    ASSERT_TRUE(eventually([&] { return log.count("wait for mount process to cancel...") == 1; }));
    EXPECT_FALSE(owner.isInOBL());

    // The device lock is free while the loss waits: an unplug takes it.
    {
        std::unique_lock deviceLock(owner.lock(), std::try_to_lock);
        EXPECT_TRUE(deviceLock.owns_lock());
    }
    auto unplug = std::async(std::launch::async, [&] {
        std::lock_guard deviceLock(owner.lock());
        channel.stopFDHandler();
    });
    ASSERT_EQ(unplug.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(channel.isHandlerRunning());
    EXPECT_EQ(owner.count("left quiet"), 1); // the unplug reports the vanish itself
    EXPECT_EQ(owner.count("left notify"), 0);
    channel.clearMounting();
}

TEST_F(PhoneSocketChannelTest, aMountThatEndsReleasesTheLossWhichThenReportsTheLeave)
{
    enterOBL();
    channel.setMounting();
    ASSERT_EQ(tool.control("drop 7890"), "ok");
    ASSERT_TRUE(eventually([&] { return log.count("wait for mount process to cancel...") == 1; }));
    EXPECT_EQ(owner.count("left notify"), 0);
    channel.clearMounting();
    ASSERT_TRUE(owner.waitFor("left notify"));
    EXPECT_EQ(log.count("canceled"), 1);
    EXPECT_TRUE(owner.waitFor("entered", 2));
}

TEST(PhoneSocketChannelLifetime, aChannelDestroyedWhileItsHandlerRunsStopsIt)
{
    SyncToolProcess tool;
    ASSERT_TRUE(tool.start());
    ChannelTestOwner owner(&tool);
    auto channel = std::make_unique<PhoneSocketChannel>(owner, PhoneSocketChannel::Kind::MassStorage, tick);
    ASSERT_TRUE(channel->doForwarding());
    channel->startFDHandler();
    ASSERT_TRUE(owner.waitFor("entered"));
    auto destroyed = std::async(std::launch::async, [&] { channel.reset(); });
    ASSERT_EQ(destroyed.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(eventually([&] { return tool.control("connections") == "ok 7890=0 7990=0"; }));
}

TEST(PhoneSocketChannelForwarding, failuresAndCancellation)
{
    const struct
    {
        QList<int> failing;
        bool cancelled;
        bool result;
        QStringList releases; // the slots given back
    } cases[] = {
        {{}, false, true, {}},
        {{7890}, false, false, {}},                 // nothing forwarded yet: no port stored
        {{7990}, false, false, {"release 10001"}},  // 7890's slot given back
        {{9088}, false, false, {}},                 // slots kept until the device releases them
        {{}, true, false, {"release 10001"}},       // cancelled after the first forward
    };
    for (const auto& c : cases) {
        DCLogCapture log;
        ChannelTestOwner owner(nullptr);
        owner.setFailingForwards(c.failing);
        PhoneSocketChannel channel(owner, PhoneSocketChannel::Kind::MassStorage, tick);
        EXPECT_EQ(channel.doForwarding([&] { return c.cancelled; }), c.result);
        QStringList releases = owner.events().filter(QStringLiteral("release"));
        EXPECT_EQ(releases, c.releases) << owner.events().join(", ").toStdString();
        const int tries = owner.count(QStringLiteral("forward %1").arg(c.failing.value(0)));
        if (!c.failing.isEmpty()) {
            EXPECT_EQ(tries, 3);
        }
        EXPECT_EQ(log.count("detected handler canceled"), c.cancelled ? 1 : 0);
        if (c.failing == QList<int>{9088}) {
            EXPECT_EQ(log.count("forward device failed, trying again..."), 3);
        }
    }

    // Released: the three ports of a forwarded device.
    ChannelTestOwner owner(nullptr);
    PhoneSocketChannel channel(owner, PhoneSocketChannel::Kind::MassStorage, tick);
    ASSERT_TRUE(channel.doForwarding());
    channel.releaseDevicePorts();
    EXPECT_EQ(owner.events().filter("release").size(), 3);
}

TEST(PhoneSocketChannelKinds, devicesThatRunNoThread)
{
    // A real ACM mass-storage device is in OBL mode at once and sends no status.
    {
        DCLogCapture log;
        ChannelTestOwner owner(nullptr);
        owner.m_realAcm = true;
        PhoneSocketChannel channel(owner, PhoneSocketChannel::Kind::MassStorage, tick);
        channel.startFDHandler();
        EXPECT_TRUE(owner.isInOBL());
        EXPECT_FALSE(channel.isHandlerRunning());
        EXPECT_EQ(log.count("ACM UMS Device:skip 7890/7990."), 1);
        channel.syncStarted();
        channel.syncStopped(true);
        EXPECT_EQ(channel.syncStatus(), PhoneSocketChannel::SyncStatus::None);
        EXPECT_EQ(owner.count("adb shell am broadcast -a psclient.intent.action.sync_end"), 0);
        channel.stopFDHandler();
        EXPECT_EQ(owner.events(), QStringList({"entered", "left quiet"}));
    }
    // An MTP device without the ports enters OBL mode at once.
    {
        DCLogCapture log;
        ChannelTestOwner owner(nullptr);
        PhoneSocketChannel channel(owner, PhoneSocketChannel::Kind::MTP, tick);
        ASSERT_FALSE(channel.needToConnect7890());
        ASSERT_TRUE(channel.doForwarding());
        EXPECT_EQ(owner.events().filter("forward"), QStringList({"forward 9088"}));
        channel.startFDHandler();
        EXPECT_TRUE(owner.isInOBL());
        EXPECT_FALSE(channel.isHandlerRunning());
        EXPECT_EQ(log.count("set isInOBL: YES"), 1);
        channel.stopFDHandler();
        EXPECT_FALSE(owner.isInOBL());
        EXPECT_EQ(owner.count("left quiet"), 1);
    }
    // Stopping a device whose thread never ran only reports a leave when it was in OBL mode.
    {
        ChannelTestOwner owner(nullptr);
        PhoneSocketChannel channel(owner, PhoneSocketChannel::Kind::MassStorage, tick);
        channel.stopFDHandler();
        EXPECT_EQ(owner.count("left quiet"), 0);
    }
}

TEST(PhoneSocketChannelStatus, syncStoppedTellsThePhoneTheHostNameSafely)
{
    EXPECT_EQ(PhoneSocketChannel::syncStoppedShellCommand(QStringLiteral("a\"b$(id)'c")),
              QStringLiteral("echo -n 'a\"b$(id)'\\''c' > /data/data/com.zelto.syncagent/app_config/config.dat"));
    ChannelTestOwner owner(nullptr);
    PhoneSocketChannel channel(owner, PhoneSocketChannel::Kind::MassStorage, tick);
    channel.syncStopped(true);
    const QStringList adb = owner.events().filter("adb ");
    ASSERT_EQ(adb.size(), 2);
    EXPECT_TRUE(adb[0].startsWith("adb shell echo -n '"));
    EXPECT_EQ(adb[1], "adb shell am broadcast -a psclient.intent.action.sync_end");
    EXPECT_EQ(channel.syncStatus(), PhoneSocketChannel::SyncStatus::ReadyToSync);
    channel.syncStopped(false);
    EXPECT_EQ(owner.events().filter("adb ").size(), 2);
}

} // namespace
