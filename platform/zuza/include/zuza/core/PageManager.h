#pragma once
// What runs on the phone: the running background components.
#include <zuza/base/String.h>

#include <vector>

namespace zuza::core {

class Context;

class ComponentName {
public:
    ComponentName(const base::String& packageName, const base::String& className)
        : packageName(packageName), className(className)
    {
    }
    base::String getPackageName() const { return packageName; }
    base::String getClassName() const { return className; }

private:
    base::String packageName;
    base::String className;
};

struct RunningDelegationInfo {
    int pid;
    ComponentName delegation;

    ComponentName getDelegation() const { return delegation; }
};

class PageManager {
public:
    explicit PageManager(Context* context) : context(context) {}

    // At most maxNum entries, oldest first.
    std::vector<RunningDelegationInfo> getRunningDelegations(int maxNum) const;

private:
    Context* context;
};

} // namespace zuza::core
