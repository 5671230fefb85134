// The bundle's principal class: its object is the process's Safarlet plug-in.
#include "QXBundle.h"
#include "Plugin_Sub_SF.h"

namespace {

class Safarlet : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        // Safari's bookmark file is read and written directly.
        static Plugin_Sub_SF* plugin = new Plugin_Sub_SF(QXBundlePlugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

QX_EXPORT_PRINCIPAL_CLASS(Safarlet, "Safarlet")
