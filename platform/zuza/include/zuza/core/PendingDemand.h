#pragma once
// A demand kept for later: the platform sends it (an alarm) on the
// component's behalf. Two pending demands are the same when their action,
// target class and request code are.
#include <zuza/core/Demand.h>

namespace zuza::core {

class Context;

class PendingDemand {
public:
    // A pending broadcast of the demand; the caller owns it. Null without a
    // context.
    static PendingDemand* getBroadcastN(Context* context, const Demand& demand, int flags, int requestCode);

    void send() const;
    const Demand& getDemand() const { return demand; }
    bool sameAs(const PendingDemand& other) const;

private:
    PendingDemand(const Demand& demand, int flags, int requestCode)
        : demand(demand), flags(flags), requestCode(requestCode)
    {
    }

    Demand demand;
    int flags;
    int requestCode;
};

} // namespace zuza::core
