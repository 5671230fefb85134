// The check-in list "deviceCheckin.plist" as a damaged disk or another
// program may leave it: the registry starts with no check-ins, and the
// next one it saves replaces the file.
#include "RegistryFixture.h"

#include "HostilePropertyLists.h"
#include "WSZeltoCheckIn.h"

#include <gtest/gtest.h>

using namespace registrytest;

namespace {

class CheckInListReadTest : public RegistryTest
{
};

TEST_F(CheckInListReadTest, aHostileListCountsAsNoCheckIns)
{
    for (const hostile::HostileList& list : hostile::hostileLists({"SN0001"})) {
        SCOPED_TRACE(list.name);
        restart();
        QDir().mkpath(workingFolder());
        QFile file(workingFolder() + QStringLiteral("/deviceCheckin.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.bytes);
        file.close();
        EXPECT_FALSE(registry()->restoreCheckInDataForDevice(QStringLiteral("SN0001")));

        auto data = std::make_shared<WSZeltoCheckIn>();
        for (int field = 0; field < WSZeltoCheckIn::FieldCount; ++field)
            data->setValueAt(field, WSText::make(QStringLiteral("v%1").arg(field)));
        ASSERT_TRUE(registry()->saveCheckInData(data, QStringLiteral("SN0002")));
        restart();
        EXPECT_TRUE(registry()->restoreCheckInDataForDevice(QStringLiteral("SN0002")));
    }
}

} // namespace
