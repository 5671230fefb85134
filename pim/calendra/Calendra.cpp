// The bundle's principal class: its object is the process's Calendra plug-in.
#include "CalendarStore.h"
#include "IQXLoadPlugin.h"
#include "Plugin_Sub_Cal.h"
#include "ScriptHost.h"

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

class Calendra : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // The Calendar application is "installed" when its calendar folder is.
        ScriptHost::instance().registerApplication(QStringLiteral("com.apple.iCal"), [] {
            return QFileInfo(CalendarStore::defaultFolder()).isDir();
        });
        static Plugin_Sub_Cal* plugin = new Plugin_Sub_Cal(plugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IQXLoadPlugin* QXLoadPluginClass(const char* className)
{
    static Calendra principal;
    return className && std::strcmp(className, "Calendra") == 0 ? &principal : nullptr;
}
