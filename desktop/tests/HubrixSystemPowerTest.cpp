#include "HubrixSystemPower.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "QVMainViewController.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingPower : public HubrixSystemPower
{
public:
    bool registerForSystemPower(Callback) override { return true; }
    void allowPowerChange(quintptr argument) override { acknowledged.push_back(argument); }
    std::vector<quintptr> acknowledged;
};

class RecordingMainView : public QVMainViewController
{
public:
    void systemWillWake() override
    {
        ++wakes;
        onMainThread = OBLMainThread::isMainThread();
    }
    int wakes = 0;
    bool onMainThread = false;
};

} // namespace

TEST(desktopHubrixSystemPower, powerMessageTable)
{
    struct Case
    {
        quint32 message;
        quintptr argument;
        const char* printed;
        std::vector<quintptr> acknowledged;
        int wakes;
    };
    const Case cases[] = {
        {0xE0000270, 5, "messageType e0000270, arg 00000005\n", {5}, 0},
        {0xE0000280, 6, "messageType e0000280, arg 00000006\n", {6}, 0},
        {0xE0000320, 0, "messageType e0000320, arg 00000000\n", {}, 1},
        {0xE0000010, 7, "messageType e0000010, arg 00000007\n", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        RecordingPower power;
        HubrixSystemPower::setRootPort(&power);
        const auto mainView = std::make_shared<RecordingMainView>();
        OBLSingleton<QVMainViewController>::replace(mainView);

        testing::internal::CaptureStdout();
        HubrixSystemPower::powerCallback(c.message, c.argument);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        // Sleep is acknowledged at once; a wake reaches the main view later, queued.
        EXPECT_EQ(power.acknowledged, c.acknowledged);
        EXPECT_EQ(mainView->wakes, 0);
        OBLMainThread::runPending();
        EXPECT_EQ(mainView->wakes, c.wakes);
        if (c.wakes) {
            EXPECT_TRUE(mainView->onMainThread);
        }
        HubrixSystemPower::setRootPort(nullptr);
    }
}
