// The local port table: claims, records, releases, and claims racing.
#include "LocalPortTable.h"

#include "DCLogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

TEST(LocalPortTableTest, claimsAndRecords)
{
    DCLogCapture log;
    LocalPortTable table;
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
    LocalPortTable table;
    DCLogCapture quiet;
    for (int port = table.firstPort(); port < LocalPortTable::portLimit; ++port)
        table.insertAvailablePort(port, QStringLiteral("S:%1").arg(port));
    EXPECT_EQ(table.allocPort(7890, QStringLiteral("NEW")), LocalPortTable::portLimit);
    EXPECT_EQ(table.portTable().size(), LocalPortTable::portLimit - table.firstPort());
}

TEST(LocalPortTableTest, concurrentClaimsNeverShareAPort)
{
    DCLogCapture quiet;
    LocalPortTable table;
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
