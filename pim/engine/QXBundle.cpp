#include "QXBundle.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

QString QXBundlePlugInsFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&QXBundlePlugInsFolder), &info) == 0 || !info.dli_fname)
        return {};
    // "<plug-ins folder>/<name>.bundle/<Class>.so"
    QDir bundle = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir();
    bundle.cdUp();
    return bundle.absolutePath();
}
