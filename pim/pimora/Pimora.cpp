// The bundle's principal class: its object is the process's manager.
#include "IQXLoadPlugin.h"
#include "PimoraManager.h"

#include <cstring>

namespace {

class Pimora : public IQXLoadPlugin
{
public:
    std::any create() override { return static_cast<IPimora*>(PimoraManager::create()); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IQXLoadPlugin* QXLoadPluginClass(const char* className)
{
    static Pimora principal;
    return className && std::strcmp(className, "Pimora") == 0 ? &principal : nullptr;
}
