#pragma once
// An intent or a broadcast: an action, a target class name and extras.
#include <zuza/base/String.h>

#include <map>
#include <string>

namespace zuza::core {

class Context;

class Demand {
public:
    explicit Demand(const base::String& action = base::String());

    // Broadcast actions of the platform itself.
    static const char* const ACTION_BATTERY_CHANGED;
    static const char* const ACTION_POWER_CONNECTED;
    static const char* const ACTION_POWER_DISCONNECTED;

    base::String getAction() const { return action; }
    void setAction(const base::String& newAction) { action = newAction; }

    // An absent extra reads as the default (numbers) or as an empty text.
    int getIntExtra(const base::String& name, int defaultValue) const;
    base::String getStringExtra(const base::String& name) const;
    void putStringExtra(const base::String& name, const base::String& value);
    void putIntExtra(const base::String& name, int value);

    // The component the demand is for: a class of the context's package.
    void setClassName(Context* context, const base::String& name);
    void setClassName(const base::String& name) { className = name; }
    base::String getClassName() const { return className; }
    base::String getPackageName() const { return packageName; }

private:
    base::String action;
    base::String packageName;
    base::String className;
    std::map<std::string, base::String> stringExtras;
    std::map<std::string, int> intExtras;
};

} // namespace zuza::core
