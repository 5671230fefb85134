// The bundle's principal class: its object is the process's Olcaline plug-in.
#include "OutlookStandIn.h"
#include "Plugin_Sub_OL_CAL.h"
#include "QXBundle.h"

namespace {

class Olcaline : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // Outlook's scripts are answered by its stand-in on this platform.
        OutlookStandIn::install();
        static Plugin_Sub_OL_CAL* plugin = new Plugin_Sub_OL_CAL(QXBundlePlugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

QX_EXPORT_PRINCIPAL_CLASS(Olcaline, "Olcaline")
