#include "OBLHomeWriters.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Registry
{
    std::mutex mutex;
    std::vector<void (*)(const QString&)> finishes;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

void OBLHomeWriters::add(void (*finish)(const QString& folder))
{
    Registry& r = registry();
    const std::scoped_lock lock(r.mutex);
    if (std::find(r.finishes.begin(), r.finishes.end(), finish) == r.finishes.end())
        r.finishes.push_back(finish);
}

void OBLHomeWriters::finishAll(const QString& folder)
{
    std::vector<void (*)(const QString&)> finishes;
    {
        const std::scoped_lock lock(registry().mutex);
        finishes = registry().finishes;
    }
    // Outside the lock: a finish may reach shared objects that add writers.
    for (auto finish = finishes.rbegin(); finish != finishes.rend(); ++finish)
        (*finish)(folder);
}
