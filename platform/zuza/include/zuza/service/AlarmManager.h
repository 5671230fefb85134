#pragma once
// Sends a pending demand at a time of the platform clock.
#include <cstdint>

namespace zuza::core {
class Context;
class PendingDemand;
} // namespace zuza::core

namespace zuza::service {

class AlarmManager {
public:
    explicit AlarmManager(core::Context* context) : context(context) {}

    // A second alarm for the same pending demand replaces the first.
    void set(int type, int64_t triggerAtMillis, const core::PendingDemand* operation);
    void cancel(const core::PendingDemand* operation);

private:
    core::Context* context;
};

} // namespace zuza::service
