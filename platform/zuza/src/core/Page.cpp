#include "zuza/core/Page.h"

#include "zuza/core/Platform.h"

namespace zuza::core {

void Page::invokeDelegate(const Demand& delegateDemand)
{
    Platform::getInstance().invokeDelegate(delegateDemand);
}

} // namespace zuza::core
