#pragma once
// Shows notifications by tag and id.
#include <zuza/base/String.h>

namespace zuza::core {
class Context;
}

namespace zuza::service {

class Notification;

class NotificationManager {
public:
    explicit NotificationManager(core::Context* context) : context(context) {}

    // A second notification of the same tag and id replaces the first.
    void startNotify(const base::String& tag, int id, const Notification& notification);

private:
    core::Context* context;
};

} // namespace zuza::service
