#include "OBLCloudStoreManager.h"

#include "Basilo.h"
#include "OBLSingleton.h"
#include "PCITunesLibraryHelper.h"
#include "PCLogControl.h"
#include "PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QString cloudHomeFolder()
{
    return QDir::homePath();
}

QString cloudExpandTilde(const QString& path)
{
    if (path == QLatin1String("~"))
        return cloudHomeFolder();
    if (path.startsWith(QLatin1String("~/")))
        return cloudHomeFolder() + path.mid(1);
    return path;
}

} // namespace

std::shared_ptr<OBLCloudStoreManager> OBLCloudStoreManager::sharedOBLCloudStoreManager()
{
    return OBLSingleton<OBLCloudStoreManager>::instance();
}

QString OBLCloudStoreManager::libraryFolder()
{
    return PCITunesLibraryHelper::libraryFolder();
}

bool OBLCloudStoreManager::findApplication(const QString& bundleIdentifier)
{
    const std::scoped_lock lock(m_lock);
    if (bundleIdentifier.isEmpty())
        return false;
    // Most of these clients have no Linux build: the lookup is only traced.
    if (Basilo::findApplication(bundleIdentifier)) {
        PCLogControl::outputLogFormat(PCLogControl::levelTrace, "%s found in %s", qPrintable(bundleIdentifier),
                                      "applications");
        return true;
    }
    PCLogControl::outputLogFormat(PCLogControl::levelTrace, "%s not found", qPrintable(bundleIdentifier));
    return false;
}

bool OBLCloudStoreManager::queryCloudStoreValidityByType(int type)
{
    const std::scoped_lock lock(m_lock);
    switch (type) {
    case Dropbox:
        // Linux packages of the client install it under its plain name.
        return findApplication(QStringLiteral("com.getdropbox.dropbox")) || findApplication(QStringLiteral("dropbox"));
    case GoogleDrive:
        return findApplication(QStringLiteral("com.google.GoogleDrive"));
    case OneDrive:
        return findApplication(QStringLiteral("com.microsoft.OneDrive-mac"));
    default:
        return false;
    }
}

QString OBLCloudStoreManager::queryCloudStoreFolder(int type)
{
    const std::scoped_lock lock(m_lock);
    switch (type) {
    case Dropbox:
        return preferenceFolder(QStringLiteral("com.getdropbox.dropbox.plist"), QStringLiteral("Dropbox"));
    case GoogleDrive:
        return preferenceFolder(QStringLiteral("com.google.GoogleDrive.plist"), QStringLiteral("Google Drive"));
    case OneDrive:
        return oneDriveFolder();
    default:
        return {};
    }
}

void OBLCloudStoreManager::close()
{
    const std::scoped_lock lock(m_lock);
}

QString OBLCloudStoreManager::preferenceFolder(const QString& preferenceFile, const QString& folderName)
{
    const QString preferences = QStringLiteral("%1/%2").arg(libraryFolder(), QStringLiteral("Preferences/") + preferenceFile);
    if (QFileInfo::exists(preferences)) {
        const auto values = PropertyList::readDictionary(preferences);
        const QString root = values ? values->value(QStringLiteral("NSNavLastRootDirectory")).toString() : QString();
        if (!root.isEmpty()) {
            const QString candidate = QStringLiteral("%1/%2").arg(cloudExpandTilde(root), folderName);
            if (QFileInfo::exists(candidate))
                return candidate;
        }
    }
    return QStringLiteral("%1/%2").arg(cloudHomeFolder(), folderName);
}

QString OBLCloudStoreManager::oneDriveFolder()
{
    const QString settings = QStringLiteral("%1/%2").arg(
        libraryFolder(),
        QStringLiteral("Containers/com.microsoft.OneDrive-mac/Data/Library/Application Support/OneDrive/settings"));
    const QString marker = QStringLiteral("Me personal \"");
    QDirIterator entries(settings, QDir::Files, QDirIterator::Subdirectories);
    QStringList iniFiles;
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (path.endsWith(QLatin1String(".ini")))
            iniFiles.append(path);
    }
    iniFiles.sort();
    for (const QString& path : std::as_const(iniFiles)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype start = text.indexOf(marker);
        if (start < 0)
            continue;
        const qsizetype from = start + marker.size();
        const qsizetype end = text.indexOf(QLatin1Char('"'), from);
        if (end < 0)
            continue;
        const QString folder = text.mid(from, end - from);
        if (QFileInfo::exists(folder))
            return folder;
    }
    return QStringLiteral("%1/%2").arg(cloudHomeFolder(), QStringLiteral("OneDrive"));
}
