// The bundle's principal class: its object is the process's Foxlet plug-in.
#include "QXBundle.h"
#include "Plugin_Sub_FF.h"

namespace {

class Foxlet : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // Firefox is a real peer here: its database is read and written directly.
        static Plugin_Sub_FF* plugin = new Plugin_Sub_FF(QXBundlePlugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

QX_EXPORT_PRINCIPAL_CLASS(Foxlet, "Foxlet")
