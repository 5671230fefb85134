// The bundle's principal class: its object is the process's Chromlet plug-in.
#include "ChromeStandIn.h"
#include "QXBundle.h"
#include "Plugin_Sub_GG.h"

namespace {

class Chromlet : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // Chrome's scripts are answered by its stand-in on this platform.
        ChromeStandIn::install();
        static Plugin_Sub_GG* plugin = new Plugin_Sub_GG(QXBundlePlugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

QX_EXPORT_PRINCIPAL_CLASS(Chromlet, "Chromlet")
