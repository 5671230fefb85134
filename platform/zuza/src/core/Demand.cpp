#include "zuza/core/Demand.h"

#include "zuza/core/Context.h"

namespace zuza::core {

const char* const Demand::ACTION_BATTERY_CHANGED = "zuza.demand.action.BATTERY_CHANGED";
const char* const Demand::ACTION_POWER_CONNECTED = "zuza.demand.action.ACTION_POWER_CONNECTED";
const char* const Demand::ACTION_POWER_DISCONNECTED = "zuza.demand.action.ACTION_POWER_DISCONNECTED";

Demand::Demand(const base::String& action) : action(action) {}

int Demand::getIntExtra(const base::String& name, int defaultValue) const
{
    const auto found = intExtras.find(name.string());
    return found == intExtras.end() ? defaultValue : found->second;
}

base::String Demand::getStringExtra(const base::String& name) const
{
    const auto found = stringExtras.find(name.string());
    return found == stringExtras.end() ? base::String() : found->second;
}

void Demand::putStringExtra(const base::String& name, const base::String& value)
{
    stringExtras[name.string()] = value;
}

void Demand::putIntExtra(const base::String& name, int value)
{
    intExtras[name.string()] = value;
}

void Demand::setClassName(Context* context, const base::String& name)
{
    packageName = context ? context->getPackageName() : base::String();
    className = name;
}

} // namespace zuza::core
