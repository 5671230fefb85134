#include "zuza/service/KeyguardManager.h"

#include "zuza/core/Platform.h"

namespace zuza::service {

bool KeyguardManager::isLocked() const
{
    return core::Platform::getInstance().isKeyguardLocked();
}

bool KeyguardManager::isSecure() const
{
    return core::Platform::getInstance().isKeyguardSecure();
}

} // namespace zuza::service
