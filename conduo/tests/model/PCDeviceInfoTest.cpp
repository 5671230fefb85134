// The shared record of the phone most recently asked.
#include "PCDeviceInfo.h"

#include "WSPSPlatformInfo.h"
#include "WSRootDeviceInfo.h"
#include "WSZeltoCheckIn.h"
#include "WSZeltoPlatformInfo.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(conduoPCDeviceInfo, isOneRecordForTheProcess)
{
    const auto info = PCDeviceInfo::sharedPCDeviceInfo();
    EXPECT_EQ(info, PCDeviceInfo::sharedPCDeviceInfo());
    EXPECT_FALSE(info->rootDeviceInfo());
    auto root = std::make_shared<WSRootDeviceInfo>();
    info->setRootDeviceInfo(root);
    info->setZeltoPlatformInfo(std::make_shared<WSZeltoPlatformInfo>());
    info->setPlatformInfo(std::make_shared<WSPSPlatformInfo>());
    info->setCheckInData(std::make_shared<WSZeltoCheckIn>());
    info->setDeviceName("Zelto Host");
    EXPECT_EQ(PCDeviceInfo::sharedPCDeviceInfo()->rootDeviceInfo(), root);
    EXPECT_TRUE(PCDeviceInfo::sharedPCDeviceInfo()->checkInData());
    EXPECT_EQ(PCDeviceInfo::sharedPCDeviceInfo()->deviceName(), "Zelto Host");
}

TEST(conduoPCDeviceInfo, isFilledAndReadFromManyThreadsAtOnce)
{
    const auto info = PCDeviceInfo::sharedPCDeviceInfo();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([info, t] {
            for (int i = 0; i < 200; ++i) {
                if (t % 2)
                    info->setRootDeviceInfo(std::make_shared<WSRootDeviceInfo>());
                else
                    (void)info->rootDeviceInfo();
                info->setDeviceName(QString::number(i));
                (void)info->deviceName();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(info->rootDeviceInfo());
}

} // namespace
