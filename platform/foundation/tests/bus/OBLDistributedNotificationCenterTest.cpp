#include "OBLDistributedNotificationCenter.h"
#include "OBLPrivateSessionBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Received = std::vector<std::pair<QString, QString>>;

bool waitFor(const Received& received, std::size_t count)
{
    QDeadlineTimer deadline(10000);
    while (received.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return received.size() >= count;
}

} // namespace

TEST(foundationOBLDistributedNotificationCenter, anotherProgramsPostReachesObserversOfItsName)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    OBLDistributedNotificationCenter monitor(bus.address());
    OBLDistributedNotificationCenter application(bus.address());
    ASSERT_TRUE(monitor.isConnected());

    Received launches;
    Received everything;
    monitor.addObserver(QStringLiteral("relaunchOBLWhenDeviceContented"),
                        [&](const QString& name, const QString& object) { launches.emplace_back(name, object); });
    const auto all = monitor.addObserver({}, [&](const QString& name, const QString& object) {
        everything.emplace_back(name, object);
    });

    EXPECT_TRUE(application.postNotificationName(QStringLiteral("relaunchOBLAppFromOBL")));
    EXPECT_TRUE(application.postNotificationName(QStringLiteral("relaunchOBLWhenDeviceContented"), QStringLiteral("1")));
    ASSERT_TRUE(waitFor(everything, 2));
    ASSERT_TRUE(waitFor(launches, 1));
    EXPECT_EQ(launches, (Received{{QStringLiteral("relaunchOBLWhenDeviceContented"), QStringLiteral("1")}}));
    // Posts arrive in order; no object arrives as the empty text.
    EXPECT_EQ(everything, (Received{{QStringLiteral("relaunchOBLAppFromOBL"), QString()},
                                    {QStringLiteral("relaunchOBLWhenDeviceContented"), QStringLiteral("1")}}));

    monitor.removeObserver(all);
    EXPECT_TRUE(application.postNotificationName(QStringLiteral("relaunchOBLWhenDeviceContented"), QStringLiteral("0")));
    ASSERT_TRUE(waitFor(launches, 2));
    EXPECT_EQ(launches.back().second, QStringLiteral("0"));
    EXPECT_EQ(everything.size(), 2u);
}

TEST(foundationOBLDistributedNotificationCenter, withoutABusPostsFail)
{
    OBLDistributedNotificationCenter center(QStringLiteral("unix:path=/nonexistent/orbilo-test-bus"));
    EXPECT_FALSE(center.isConnected());
    EXPECT_FALSE(center.postNotificationName(QStringLiteral("relaunchOBLAppFromOBL")));
}
