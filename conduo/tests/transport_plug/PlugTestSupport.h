#pragma once
// The plug tests' side of the emulated phone road: the device manager's
// events recorded as texts.
#include "EmulatedPhoneRoad.h"
#include "TransportTestSupport.h"

namespace plugtest {

using Manager = transporttest::RecordingDeviceDelegate;

} // namespace plugtest
