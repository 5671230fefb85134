// The bundle's principal class: its object is the process's Safarlet plug-in.
#include "IQXLoadPlugin.h"
#include "Plugin_Sub_SF.h"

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

class Safarlet : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // Safari's bookmark file is read and written directly.
        static Plugin_Sub_SF* plugin = new Plugin_Sub_SF(plugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IQXLoadPlugin* QXLoadPluginClass(const char* className)
{
    static Safarlet principal;
    return className && std::strcmp(className, "Safarlet") == 0 ? &principal : nullptr;
}
