// The bundle's principal class: its object is the factory.
#include "IQXLoadPlugin.h"
#include "QXDeviceManager.h"

#include <cstring>

namespace {

class Phonio : public IQXLoadPlugin
{
public:
    std::any create() override { return static_cast<IQXDeivceIO*>(phonio::QXDeviceManager::create()); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IQXLoadPlugin* QXLoadPluginClass(const char* className)
{
    static Phonio principal;
    return className && std::strcmp(className, "Phonio") == 0 ? &principal : nullptr;
}
