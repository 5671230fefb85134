// The bundle's principal class: its object is the process's Calendra plug-in.
#include "CalendarStore.h"
#include "QXBundle.h"
#include "Plugin_Sub_Cal.h"
#include "ScriptHost.h"

#include <QFileInfo>

namespace {

class Calendra : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // The Calendar application is "installed" when its calendar folder is.
        ScriptHost::instance().registerApplication(QStringLiteral("com.apple.iCal"), [] {
            return QFileInfo(CalendarStore::defaultFolder()).isDir();
        });
        static Plugin_Sub_Cal* plugin = new Plugin_Sub_Cal(QXBundlePlugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

QX_EXPORT_PRINCIPAL_CLASS(Calendra, "Calendra")
