// The ADB device's forwards through the fake adb: a local port that another
// program holds is marked "Port conflict" and the next slot is tried; the
// service port goes to the abstract socket of the phone's kind.
#include "ADBDevice.h"
#include "AdbRunner.h"
#include "FakeAdbHarness.h"
#include "USBScanner.h"

#include "OBLTemporaryHome.h"

#include <QString>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstddef>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using fakeadb_test::FakeAdbHarness;

namespace {

// A listener on 127.0.0.1:port; -1 when the port is taken already.
int listenTcp(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int listenAbstract(const std::string& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool connectTcp(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

class ADBDeviceForwardTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        adb.emplace();
        adb->exportEnvironment();
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QString::fromStdString(FakeAdbHarness::program()));
        socket = "forward-" + std::to_string(getpid());
    }
    void TearDown() override
    {
        adb.reset();
        AdbRunner::setDeviceRuv(false);
        OBLHomeTest::TearDown();
    }

    std::optional<FakeAdbHarness> adb;
    std::string socket;
};

} // namespace

TEST_F(ADBDeviceForwardTest, aBusyLocalPortIsMarkedAndTheNextSlotForwarded)
{
    ASSERT_TRUE(adb->plug("SER1", adb->makePhoneRoot("phone"), socket));
    // The phone's TCP port 7890 is its abstract socket "<socket>.tcp7890".
    const int phonePort = listenAbstract(socket + ".tcp7890");
    ASSERT_GE(phonePort, 0);
    // The slots before the 31st go to other phones; the claim gets a port
    // nobody listens on, which another program takes before the forward
    // binds it (a claim never hands out a port that is busy at the time).
    USBScanner scanner;
    const int firstPort = scanner.portTable().firstPort();
    for (int port = firstPort; port < firstPort + 30; ++port)
        scanner.portTable().insertAvailablePort(port, QStringLiteral("OTHER:%1").arg(port));
    const auto device = std::make_shared<ADBDevice>(QStringLiteral("SER1"), 0x01100000u, 1.0);
    device->setScanner(&scanner);
    int local = scanner.portTable().allocPort(7890, device->deviceID());
    ASSERT_GE(local, firstPort + 30);
    const int busy = local;
    const int holder = listenTcp(busy);
    ASSERT_GE(holder, 0);
    ASSERT_TRUE(device->forwardPort(&local, 7890));

    // Ports that other tests hold meanwhile are passed over the same way.
    EXPECT_GT(local, busy);
    const QStringList table = scanner.portTable().portTable();
    ASSERT_EQ(table.size(), local - firstPort + 1);
    EXPECT_EQ(table.at(busy - firstPort), LocalPortTable::portConflictToken);
    EXPECT_EQ(table.last(), QStringLiteral("SER1:%1").arg(local));
    ASSERT_TRUE(connectTcp(local));
    pollfd reached{phonePort, POLLIN, 0};
    EXPECT_EQ(::poll(&reached, 1, 10000), 1);
    ::close(holder);
    ::close(phonePort);
}

TEST_F(ADBDeviceForwardTest, theServicePortGoesToTheSocketOfThePhonesKind)
{
    const struct
    {
        const char* os;
        const char* remote;
    } cases[] = {
        {"ruv", "localabstract:pavex_sync_ruv_server"},
        {"android", "localabstract:pavexsyncupserver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        ASSERT_TRUE(adb->plug("SER1", adb->makePhoneRoot(std::string("phone-") + c.os, {{"ro.build.type.os", c.os}}),
                              socket));
        USBScanner scanner;
        const auto device = std::make_shared<ADBDevice>(QStringLiteral("SER1"), 0x01100000u, 1.0);
        device->setScanner(&scanner);
        device->getOsType();
        int local = scanner.portTable().alloc9088(device->deviceID());
        ASSERT_TRUE(device->forward9088(&local));
        EXPECT_EQ(device->forwardPort(), local);
        EXPECT_EQ(device->deviceAddress(), QStringLiteral("http://127.0.0.1:%1").arg(local));
        const FakeAdbHarness::Result list = adb->run({"forward", "--list"});
        EXPECT_NE(list.out.find("SER1 tcp:" + std::to_string(local) + " " + c.remote), std::string::npos) << list.out;
        adb->run({"forward", "--remove-all"});
    }
}
