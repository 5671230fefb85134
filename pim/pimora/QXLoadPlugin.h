#pragma once
// Loads a plug-in bundle by name: the folder "<name>.bundle" in a plug-ins
// folder, holding "Info.json" and the shared object it names, whose one C
// function answers the principal class. The object the class makes comes
// back in an any (an IPimora*, Phonio's factory as an IQXDeivceIO*, or an
// IQXSyncPlugin*); an empty any when anything is missing.
//
// Bundles are opened RTLD_LOCAL (each keeps its own engine values) and never
// unloaded.
#include <QString>

#include <any>

class QXLoadPlugin
{
public:
    // The principal class is the name without its "+" signs.
    static std::any loadModule(const QString& name, const QString& plugInsFolder);
    // The plug-ins folder of the bundle that holds this code: "PlugIns"
    // beside the shared object.
    static QString builtInPlugInsPath();
    // The class name a bundle name stands for: "Safarlet+" -> "Safarlet".
    static QString principalClassName(const QString& name);
};
