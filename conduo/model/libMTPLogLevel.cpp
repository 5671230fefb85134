#include "libMTPLogLevel.h"

#include "OBLBundle.h"
#include "OBLLayout.h"
#include "PCLogControl.h"

#include <QVariant>

#include <atomic>
#include <mutex>
#include <optional>

#include <dlfcn.h>

namespace {

const QString conduoBundleIdentifier = QStringLiteral("com.Pavex.Conduo");

std::atomic<int> storedLevel{libMTPLogLevelUnread};
std::mutex folderMutex;
QString bundleFolderOverride;

// The layout around this library; null when it cannot be told.
std::optional<OBLLayout> libraryLayout()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&libMTPLogLevel), &info) || !info.dli_fname)
        return std::nullopt;
    return OBLLayout::around(QString::fromLocal8Bit(info.dli_fname));
}

QString defaultBundleFolder()
{
    const std::optional<OBLLayout> layout = libraryLayout();
    return layout ? layout->libraryBundleFolder(QStringLiteral("Conduo")) : QString();
}

QString bundleFolder()
{
    const std::scoped_lock lock(folderMutex);
    return bundleFolderOverride.isNull() ? defaultBundleFolder() : bundleFolderOverride;
}

} // namespace

QString conduoBundleFolder()
{
    return bundleFolder();
}

bool conduoBundleIsInstalled()
{
    const std::scoped_lock lock(folderMutex);
    if (!bundleFolderOverride.isNull())
        return false;
    const std::optional<OBLLayout> layout = libraryLayout();
    return layout && layout->isInstalled();
}

int libMTPLogLevel()
{
    if (storedLevel != libMTPLogLevelUnread)
        return storedLevel;
    // Two threads may both read the list here; they store the same value.
    const OBLBundle bundle(bundleFolder());
    if (bundle.infoDictionary().value(QStringLiteral("CFBundleIdentifier")).toString() != conduoBundleIdentifier)
        return storedLevel;
    const int level = bundle.infoDictionary().value(QStringLiteral("libMTPLogLevel")).toInt();
    storedLevel = level;
    PCLogControl::outputLog("set libMTPLogLevel %d", level);
    return level;
}

void setConduoBundleFolder(const QString& folder)
{
    const std::scoped_lock lock(folderMutex);
    bundleFolderOverride = folder;
    storedLevel = libMTPLogLevelUnread;
}
