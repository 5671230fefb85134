// The library's refresh of a monitor batch, for a build without the import
// operations: the batch is logged and taken. The import operations' own
// definition replaces this one at link time.
#include "PCLogControl.h"
#include "PCMediaOperation.h"

__attribute__((weak)) bool PCMediaOperation::refreshLibraryFromFileMonitor(const QHash<QString, QStringList>& changes)
{
    PCLogControl::outputLog("refreshLibraryFromFileMonitor enter:%d folders", int(changes.size()));
    PCLogControl::outputLog("refreshLibraryFromFileMonitor exit");
    return true;
}
