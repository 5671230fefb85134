#include "zuza/core/PageManager.h"

#include "zuza/core/Platform.h"

namespace zuza::core {

std::vector<RunningDelegationInfo> PageManager::getRunningDelegations(int maxNum) const
{
    return Platform::getInstance().getRunningDelegations(maxNum);
}

} // namespace zuza::core
