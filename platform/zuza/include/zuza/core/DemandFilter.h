#pragma once
// The actions a subscriber wants to receive.
#include <zuza/base/String.h>

#include <set>
#include <string>

namespace zuza::core {

class DemandFilter {
public:
    explicit DemandFilter(const base::String& action) { addAction(action); }

    void addAction(const base::String& action) { actions.insert(action.string()); }
    bool hasAction(const base::String& action) const { return actions.count(action.string()) != 0; }

private:
    std::set<std::string> actions;
};

} // namespace zuza::core
