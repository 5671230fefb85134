// The bundle's principal class: its object is the process's Chromlet plug-in.
#include "ChromeStandIn.h"
#include "IQXLoadPlugin.h"
#include "Plugin_Sub_GG.h"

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

class Chromlet : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // Chrome's scripts are answered by its stand-in on this platform.
        ChromeStandIn::install();
        static Plugin_Sub_GG* plugin = new Plugin_Sub_GG(plugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IQXLoadPlugin* QXLoadPluginClass(const char* className)
{
    static Chromlet principal;
    return className && std::strcmp(className, "Chromlet") == 0 ? &principal : nullptr;
}
