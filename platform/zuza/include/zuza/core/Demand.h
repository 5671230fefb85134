#pragma once
// An intent or a broadcast: an action, a target class name and extras.
#include <zuza/base/String.h>

#include <map>
#include <string>

namespace zuza::core {

class Demand {
public:
    explicit Demand(const base::String& action);

    static const char* const ACTION_BATTERY_CHANGED;

    base::String getAction() const { return action; }
    void setAction(const base::String& newAction) { action = newAction; }

    // An absent extra reads as the default (numbers) or as an empty text.
    int getIntExtra(const base::String& name, int defaultValue) const;
    base::String getStringExtra(const base::String& name) const;
    void putStringExtra(const base::String& name, const base::String& value);
    void putIntExtra(const base::String& name, int value);

    void setClassName(const base::String& name) { className = name; }
    base::String getClassName() const { return className; }

private:
    base::String action;
    base::String className;
    std::map<std::string, base::String> stringExtras;
    std::map<std::string, int> intExtras;
};

} // namespace zuza::core
