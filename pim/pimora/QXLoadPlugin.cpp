#include "QXLoadPlugin.h"

#include "IQXLoadPlugin.h"
#include "OBLBundle.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

// The shared object a bundle names must lie inside it.
bool safeExecutableName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String(".."));
}

} // namespace

QString QXLoadPlugin::principalClassName(const QString& name)
{
    QString className = name;
    return className.remove(QLatin1Char('+'));
}

QString QXLoadPlugin::builtInPlugInsPath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&QXLoadPlugin::builtInPlugInsPath), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(QStringLiteral("PlugIns"));
}

std::any QXLoadPlugin::loadModule(const QString& name, const QString& plugInsFolder)
{
    if (plugInsFolder.isEmpty() || name.isEmpty())
        return {};
    const QString bundlePath = QStringLiteral("%1/%2.bundle").arg(plugInsFolder, name);
    const QString className = principalClassName(name);
    const OBLBundle bundle(bundlePath);
    const QString executable =
        bundle.infoDictionary().value(QStringLiteral("CFBundleExecutable"), className + QStringLiteral(".so")).toString();
    if (!safeExecutableName(executable)) {
        PCLogControl::outputLog("Pimora log: bundle %s names an executable outside it", qUtf8Printable(name));
        return {};
    }
    const QString objectPath = QDir(bundlePath).filePath(executable);
    if (!QFileInfo(objectPath).isFile())
        return {};
    void* handle = ::dlopen(QFile::encodeName(objectPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        PCLogControl::outputLog("Pimora log: load bundle %s failed: %s", qUtf8Printable(name), reason ? reason : "");
        return {};
    }
    auto* principalClass = reinterpret_cast<QXLoadPluginClassFunction>(::dlsym(handle, QXLoadPluginClassSymbol));
    if (!principalClass)
        return {};
    IQXLoadPlugin* principal = principalClass(className.toUtf8().constData());
    if (!principal)
        return {};
    return principal->create();
}
