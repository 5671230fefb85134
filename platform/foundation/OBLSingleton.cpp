#include "OBLSingleton.h"

#include <vector>

namespace {

struct Registry
{
    std::mutex mutex;
    std::vector<void (*)()> resets;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

void OBLSingletons::filled(void (*reset)())
{
    Registry& r = registry();
    const std::scoped_lock lock(r.mutex);
    r.resets.push_back(reset);
}

void OBLSingletons::destroyAll()
{
    Registry& r = registry();
    for (;;) {
        void (*reset)() = nullptr;
        {
            const std::scoped_lock lock(r.mutex);
            if (r.resets.empty())
                return;
            reset = r.resets.back();
            r.resets.pop_back();
        }
        // A slot filled twice appears twice; resetting an empty slot is harmless.
        reset();
    }
}
