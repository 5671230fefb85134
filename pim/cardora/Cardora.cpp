// The Cardora bundle's principal class: one plug-in object for the
// process, made at the first create().
#include "QXBundle.h"
#include "Plugin_Sub_CT.h"

namespace {

class Cardora : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // Alive for the process: the manager keeps it until quit and calls
        // exit() then; its worker is joined there.
        static Plugin_Sub_CT* plugin = new Plugin_Sub_CT(QXBundlePlugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

QX_EXPORT_PRINCIPAL_CLASS(Cardora, "Cardora")
