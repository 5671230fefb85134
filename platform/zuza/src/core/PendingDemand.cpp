#include "zuza/core/PendingDemand.h"

#include "zuza/core/Context.h"

#include <memory>

namespace zuza::core {

PendingDemand* PendingDemand::getBroadcastN(Context* context, const Demand& demand, int flags, int requestCode)
{
    if (!context)
        return nullptr;
    return std::unique_ptr<PendingDemand>(new PendingDemand(demand, flags, requestCode)).release();
}

void PendingDemand::send() const
{
    Context(static_cast<const Context*>(nullptr)).sendBroadcast(demand);
}

bool PendingDemand::sameAs(const PendingDemand& other) const
{
    return requestCode == other.requestCode && demand.getAction() == other.demand.getAction()
           && demand.getClassName() == other.demand.getClassName();
}

} // namespace zuza::core
