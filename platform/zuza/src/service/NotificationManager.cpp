#include "zuza/service/NotificationManager.h"

#include "zuza/core/Platform.h"

namespace zuza::service {

void NotificationManager::startNotify(const base::String& tag, int id, const Notification&)
{
    core::Platform::getInstance().showNotification(tag, id);
}

} // namespace zuza::service
