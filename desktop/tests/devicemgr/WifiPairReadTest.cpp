// The Wi-Fi pairs file as a damaged disk or another program may leave it:
// no pair is found in it, and the next pair saved replaces it.
#include "HostilePropertyLists.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceWifiPair.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(desktopWifiPairRead, aHostilePairsFileHoldsNoPairs)
{
    for (const hostile::HostileList& list : hostile::hostileLists({"ORBILODEMO1"})) {
        SCOPED_TRACE(list.name);
        OBLTemporaryHome home;
        QFile file(PCDeviceWifiPair::wifiPairFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.bytes);
        file.close();
        const auto found = PCDeviceWifiPair::queryWifiAuth(QStringLiteral("ORBILODEMO1"));
        EXPECT_FALSE(found && found->value(QStringLiteral("Username")).toString() != QString())
            << "a pair out of a hostile file";
        ASSERT_TRUE(PCDeviceWifiPair::saveDevicePair(QStringLiteral("ORBILODEMO1"), QStringLiteral("user"),
                                                     QStringLiteral("secret")));
        const auto saved = PCDeviceWifiPair::queryWifiAuth(QStringLiteral("ORBILODEMO1"));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->value(QStringLiteral("Password")).toString(), QStringLiteral("secret"));
    }
}
