// The bundle's principal class: its object is the process's Olcontra plug-in.
#include "QXBundle.h"
#include "OutlookStandIn.h"
#include "Plugin_Sub_OL.h"

namespace {

class Olcontra : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // Outlook's scripts are answered by its stand-in on this platform.
        OutlookStandIn::install();
        static Plugin_Sub_OL* plugin = new Plugin_Sub_OL(QXBundlePlugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

QX_EXPORT_PRINCIPAL_CLASS(Olcontra, "Olcontra")
