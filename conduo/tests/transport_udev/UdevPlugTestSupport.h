#pragma once
// The umockdev plug tests' fixture, named for their suite.
#include "PlugTestSupport.h"
#include "UdevPhoneRoad.h"

namespace udevplugtest {

using conduoUdevPlug = UdevPhoneRoadTest;

} // namespace udevplugtest
