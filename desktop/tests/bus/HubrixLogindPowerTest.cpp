#include "HubrixLogindPower.h"
#include "OBLPrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(desktopHubrixLogindPower, logindPrepareForSleepBecomesTheSleepAndWakeMessages)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    // logind's stand-in on the test's bus.
    QDBusConnection logind = QDBusConnection::connectToBus(bus.address(), QStringLiteral("logind-stand-in"));
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    std::vector<std::pair<quint32, quintptr>> messages;
    {
        HubrixLogindPower power(bus.address());
        ASSERT_TRUE(power.registerForSystemPower(
            [&](quint32 message, quintptr argument) { messages.emplace_back(message, argument); }));
        for (const bool start : {true, false}) {
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                             QStringLiteral("org.freedesktop.login1.Manager"),
                                                             QStringLiteral("PrepareForSleep"));
            signal << start;
            ASSERT_TRUE(logind.send(signal));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 2; }, 10000));
    }
    EXPECT_EQ(messages[0].first, HubrixSystemPower::kIOMessageSystemWillSleep);
    EXPECT_NE(messages[0].second, 0u);
    EXPECT_EQ(messages[1], std::make_pair(HubrixSystemPower::kIOMessageSystemHasPoweredOn, quintptr(0)));
    QDBusConnection::disconnectFromBus(QStringLiteral("logind-stand-in"));
}

TEST(desktopHubrixLogindPower, withoutABusRegistrationFails)
{
    HubrixLogindPower power(QStringLiteral("unix:path=/nonexistent/orbilo-test-system-bus"));
    EXPECT_FALSE(power.registerForSystemPower([](quint32, quintptr) {}));
}
