#include "zuza/service/AlarmManager.h"

#include "zuza/core/PendingDemand.h"
#include "zuza/core/Platform.h"

namespace zuza::service {

void AlarmManager::set(int type, int64_t triggerAtMillis, const core::PendingDemand* operation)
{
    if (operation)
        core::Platform::getInstance().setAlarm(type, triggerAtMillis, *operation);
}

void AlarmManager::cancel(const core::PendingDemand* operation)
{
    if (operation)
        core::Platform::getInstance().cancelAlarm(*operation);
}

} // namespace zuza::service
