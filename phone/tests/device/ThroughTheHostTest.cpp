// The device services through the whole platform: tervane-host on a phone
// root whose files the test writes, started twice on the same phone state
// as a phone that restarts.
#include "../host/HostProcess.h"
#include "../http/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using namespace tervane_test;

namespace {

std::string instanceId(const HostProcess& host)
{
    RawClient client(host.socketName());
    EXPECT_TRUE(client.send("GET /DiverseService/getInstanceID HTTP/1.1\r\n\r\n"));
    const auto reply = client.readReply();
    EXPECT_TRUE(reply);
    return reply ? reply->body : "";
}

} // namespace

TEST(ThroughTheHost, instanceIdOutlivesTheHost)
{
    std::string first;
    HostProcess before;
    ASSERT_TRUE(before.start()) << before.log();
    first = instanceId(before);
    EXPECT_EQ(first.size(), 36u);
    before.sendSignal(SIGTERM);
    ASSERT_TRUE(before.waitExit());

    // The same phone state under a second host.
    HostProcess after;
    std::filesystem::copy(before.phoneRoot(), after.phoneRoot(), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(after.start()) << after.log();
    EXPECT_EQ(instanceId(after), first);
}

TEST(ThroughTheHost, apkVersionOfTheRunningPackage)
{
    HostProcess host;
    ASSERT_TRUE(host.start()) << host.log();
    {
        std::ofstream out(host.phoneRoot() + "/data/system/packages.prop");
        out << "RuvZeltoSync.versionName=5.2.1\nRuvZeltoSync.versionCode=521\nother.versionCode=9\n";
    }
    RawClient client(host.socketName());
    ASSERT_TRUE(client.send("POST /PlatformService/getApkVersion?x=1 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"));
    const auto reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find("><android.version>5.2.1</android.version><android.versionCode>521"
                               "</android.versionCode><android.package>RuvZeltoSync</android.package></PSApkInfo>"),
              std::string::npos)
        << reply->body;
}
