// The main view as the device manager's delegate: a mounted phone's device
// gets the song-tag reader as its delegate. (Here, not with the device
// manager's tests: the main view's device bar needs a widgets application.)
#include "devicemgr/DeviceMgrTestSupport.h"

#include "DeviceWithMainOp.h"
#include "QVMainViewController.h"

using namespace devicemgr;

class desktopMainViewDevices : public DeviceMgrTest
{
};

TEST_F(desktopMainViewDevices, aMountedPhoneReadsItsSongTagsThroughTheMainOp)
{
    // The main view is the device delegate; the recorder still hears when
    // the mount is done.
    const auto mainView = std::make_shared<QVMainViewController>();
    mgr->setDeviceDelegate(mainView.get());
    const auto device = makePhone("U");
    detect(device);
    status(device, true);
    EXPECT_TRUE(pumpUntil([&] { return recorder.events().contains("filesReady(U)"); }));
    settle();
    ASSERT_EQ(mgr->currentConnectedDevice()->device(), device);
    EXPECT_EQ(device->deletgate(), DeviceWithMainOp::sharedDeviceWithMainOp().get());
    mgr->setDeviceDelegate(nullptr);
}
