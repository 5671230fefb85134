// The local port table: claims, records, releases, and claims racing.
#include "LocalPortTable.h"

#include "DCLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Every port free: the table's own bookkeeping alone.
bool anyPort(int)
{
    return true;
}

// A loopback listener on the first port from a random place in the table's
// range that it can take, with eight ports after it below the limit.
struct Listener
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    Listener()
    {
        const int start = 12000 + int(::getpid() % 7000);
        for (int candidate = start; port == 0 && candidate < LocalPortTable::portLimit - 8; ++candidate) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(uint16_t(candidate));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0)
                port = candidate;
        }
    }
    ~Listener() { ::close(fd); }
};

} // namespace

TEST(LocalPortTableTest, claimsAndRecords)
{
    DCLogCapture log;
    LocalPortTable table(LocalPortTable::defaultFirstPort, anyPort);
    EXPECT_EQ(table.alloc9088(QStringLiteral("SER")), 9999);
    table.insertAvailablePort(9999, QStringLiteral("SER:9999"));
    EXPECT_EQ(table.alloc7890(QStringLiteral("SER")), 10000);
    // The same token claims its slot again.
    EXPECT_EQ(table.alloc7890(QStringLiteral("SER")), 10000);
    EXPECT_EQ(table.alloc7990(QStringLiteral("SER")), 10001);

    table.insertAvailablePort(9998, QStringLiteral("X:1"));
    EXPECT_EQ(log.count(QStringLiteral("insertAvailablePort unavailable port 9998")), 1);
    table.insertAvailablePort(10000, LocalPortTable::portConflictToken);
    EXPECT_EQ(table.allocPort(10000, QStringLiteral("SER")), 10002);
    table.insertAvailablePort(10003, QStringLiteral("SER:10003"));
    EXPECT_EQ(table.portTable(), (QStringList{"SER:9999", "Port conflict", "SER:7990", "SER:10000", "SER:10003"}));

    EXPECT_EQ(table.serialAtPort(9999), QStringLiteral("SER"));
    EXPECT_EQ(table.localPortToRemotePort(10001), 7990);
    EXPECT_EQ(table.localPortToRemotePort(10000), 0);
    EXPECT_EQ(table.localPortToRemotePort(20000), 0);

    table.releasePort(10001);
    EXPECT_EQ(table.alloc7890(QStringLiteral("OTHER")), 10001);
    // The conflict is never handed out again.
    EXPECT_EQ(table.portTable().at(1), LocalPortTable::portConflictToken);
    EXPECT_GE(log.count(QStringLiteral("allocAvailablePort port[9999] token[OTHER:7890] _token[SER:9999]")), 1);
}

TEST(LocalPortTableTest, aFullTableHandsOutNoUsablePort)
{
    LocalPortTable table(LocalPortTable::defaultFirstPort, anyPort);
    DCLogCapture quiet;
    for (int port = table.firstPort(); port < LocalPortTable::portLimit; ++port)
        table.insertAvailablePort(port, QStringLiteral("S:%1").arg(port));
    EXPECT_EQ(table.allocPort(7890, QStringLiteral("NEW")), LocalPortTable::portLimit);
    EXPECT_EQ(table.portTable().size(), LocalPortTable::portLimit - table.firstPort());
}

TEST(LocalPortTableTest, concurrentClaimsNeverShareAPort)
{
    DCLogCapture quiet;
    LocalPortTable table(LocalPortTable::defaultFirstPort, anyPort);
    constexpr int threads = 8;
    constexpr int claims = 40;
    std::vector<std::vector<int>> ports(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < claims; ++i) {
                const QString serial = QStringLiteral("T%1-%2").arg(t).arg(i);
                const int port = table.alloc7890(serial);
                ports[t].push_back(port);
                // Half of them fail and give the port back at once.
                if (i % 2)
                    table.insertAvailablePort(port, serial + QStringLiteral(":%1").arg(port));
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    std::set<int> distinct;
    for (const auto& list : ports)
        distinct.insert(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), size_t(threads * claims));
}

TEST(LocalPortTableTest, portsSomeoneListensOnAreNeverHandedOut)
{
    DCLogCapture quiet;
    // The table's ports start at a listener's port: that one and every port
    // found busy become conflicts, the claim gets the next free one, and an
    // empty slot whose port was taken meanwhile is passed over too.
    Listener first;
    ASSERT_GT(first.port, 0);
    std::set<int> busy{first.port};
    LocalPortTable table(first.port, [&](int port) { return !busy.count(port) && LocalPortTable::loopbackPortIsFree(port); });
    const int claimed = table.alloc9088(QStringLiteral("SER"));
    EXPECT_GT(claimed, first.port);
    EXPECT_TRUE(LocalPortTable::loopbackPortIsFree(claimed));
    EXPECT_EQ(table.portTable().first(), LocalPortTable::portConflictToken);
    // The same token gets its slot again without a second look.
    busy.insert(claimed);
    EXPECT_EQ(table.alloc9088(QStringLiteral("SER")), claimed);
    table.releasePort(claimed);
    const int next = table.alloc7890(QStringLiteral("SER"));
    EXPECT_NE(next, claimed);
    EXPECT_EQ(table.portTable().at(claimed - first.port), LocalPortTable::portConflictToken);
    EXPECT_FALSE(LocalPortTable::loopbackPortIsFree(first.port));
}

TEST(LocalPortTableTest, twoTablesOnOneMachineReserveBlocksOfTheirOwn)
{
    // Two programs' tables (two users', two profiles') never share a block.
    qunsetenv(LocalPortTable::firstPortVariable);
    {
        LocalPortTable one;
        LocalPortTable two;
        EXPECT_NE(one.firstPort(), two.firstPort());
        EXPECT_GE(std::abs(one.firstPort() - two.firstPort()), LocalPortTable::blockSize);
        for (const LocalPortTable* table : {&one, &two}) {
            EXPECT_EQ((table->firstPort() - LocalPortTable::defaultFirstPort) % LocalPortTable::blockSize, 0);
            EXPECT_LE(table->firstPort() + LocalPortTable::blockSize, LocalPortTable::portLimit);
        }
    }
    // The variable still names the first port outright.
    qputenv(LocalPortTable::firstPortVariable, "15000");
    LocalPortTable named;
    EXPECT_EQ(named.firstPort(), 15000);
    qunsetenv(LocalPortTable::firstPortVariable);
}
