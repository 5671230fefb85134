// The Cardora bundle's principal class: one plug-in object for the
// process, made at the first create().
#include "IQXLoadPlugin.h"
#include "Plugin_Sub_CT.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <dlfcn.h>

namespace {

// The folder holding this bundle: the plug-ins folder, where setting.xml is.
QString plugInsFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&plugInsFolder), &info) == 0 || !info.dli_fname)
        return {};
    QDir bundle = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir();
    bundle.cdUp();
    return bundle.absolutePath();
}

class Cardora : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // Alive for the process: the manager keeps it until quit and calls
        // exit() then; its worker is joined there.
        static Plugin_Sub_CT* plugin = new Plugin_Sub_CT(plugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IQXLoadPlugin* QXLoadPluginClass(const char* className)
{
    static Cardora principal;
    return className && std::strcmp(className, "Cardora") == 0 ? &principal : nullptr;
}
