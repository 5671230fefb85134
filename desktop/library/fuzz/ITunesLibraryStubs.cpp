// What the iTunes library reader names beside its parse: the settings (none
// here, so the library folder is the home's) and the log (dropped: a run
// would otherwise spend its time writing lines).
#include "OBLUserDefaults.h"
#include "PCLogControl.h"

QVariant OBLUserDefaults::objectForKey(const QString&)
{
    return {};
}

void PCLogControl::outputLog(const char*, ...) {}
