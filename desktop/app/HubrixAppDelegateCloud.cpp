// The launch's reconciliation of the cloud-storage folders the user chose
// for the library with the clients installed now.
#include "HubrixAppDelegate.h"

#include "OBLCloudStoreManager.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"

namespace {

struct CloudService
{
    int type;
    const char* source;
    const char* prefix;
};

constexpr CloudService cloudServices[] = {
    {OBLCloudStoreManager::Dropbox, "MEDIA_CATEGORY_DROPBOX", "Dropbox"},
    {OBLCloudStoreManager::GoogleDrive, "MEDIA_CATEGORY_GOOGLEDRIVE", "GoogleDrive"},
    {OBLCloudStoreManager::OneDrive, "MEDIA_CATEGORY_SKYDRIVE", "OneDrive"},
};

struct CloudHalf
{
    int folderType;
    const char* suffix;
};

constexpr CloudHalf cloudHalves[] = {{4, "InMusic"}, {2, "InGallery"}};

QString choiceKey(const CloudService& service, const CloudHalf& half)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(service.prefix), QLatin1String(half.suffix));
}

QString cloudPathKey(const CloudService& service, const CloudHalf& half)
{
    return QStringLiteral("%1Path_%2").arg(QLatin1String(service.prefix), QLatin1String(half.suffix));
}

void removeCloudFolders(const CloudService& service, int folderType)
{
    PCLogControl::outputLogFormat(PCLogControl::levelTrace, "cloud setting remove %s folders of type %d", service.prefix,
                                  folderType);
    PCMediaOperation::sharedPCMediaOperation()->removeDirectoryWithSource(QLatin1String(service.source), folderType);
}

QVariantMap cloudEntry(const QString& path, const CloudService& service, const CloudHalf& half)
{
    return {{QStringLiteral("folder"), path},
            {QStringLiteral("source"), QLatin1String(service.source)},
            {QStringLiteral("Import"), true},
            {QStringLiteral("type"), half.folderType}};
}

} // namespace

QVariantList HubrixAppDelegate::loadCloudSetting()
{
    const auto finder = OBLCloudStoreManager::sharedOBLCloudStoreManager();
    QVariantList entries;
    for (const CloudService& service : cloudServices) {
        const QString path = finder->queryCloudStoreFolder(service.type);
        // Clients of other systems are absent on most machines: what their
        // absence undoes is only traced.
        PCLogControl::outputLogFormat(PCLogControl::levelTrace, "cloud setting %s folder:%s", service.prefix,
                                      qPrintable(path));
        if (!finder->queryCloudStoreValidityByType(service.type)) {
            // Whether a client is installed is only a guess here: a client
            // that seems gone keeps its choices and folders until the user
            // confirms their removal on a settings page.
            PCLogControl::outputLogFormat(PCLogControl::levelTrace, "cloud setting %s not installed", service.prefix);
            continue;
        }
        for (const CloudHalf& half : cloudHalves) {
            const QString choice = choiceKey(service, half);
            if (!OBLUserDefaults::contains(choice)) {
                PCLogControl::outputLog("cloud setting %s set to NO", qPrintable(choice));
                OBLUserDefaults::setObject(choice, false);
                continue;
            }
            const bool chosen = OBLUserDefaults::objectForKey(choice).toBool();
            const QVariant stored = OBLUserDefaults::objectForKey(cloudPathKey(service, half));
            const bool moved = !stored.isValid() || stored.toString() != path;
            if (service.type == OBLCloudStoreManager::OneDrive) {
                // OneDrive's folder follows its client even while unchosen.
                if (chosen && stored.isValid() && moved)
                    removeCloudFolders(service, half.folderType);
                if (moved) {
                    PCLogControl::outputLog("cloud setting %s path:%s", qPrintable(cloudPathKey(service, half)), qPrintable(path));
                    OBLUserDefaults::setObject(cloudPathKey(service, half), path);
                    entries.append(cloudEntry(path, service, half));
                }
            } else if (chosen && moved) {
                removeCloudFolders(service, half.folderType);
                PCLogControl::outputLog("cloud setting %s path:%s", qPrintable(cloudPathKey(service, half)), qPrintable(path));
                OBLUserDefaults::setObject(cloudPathKey(service, half), path);
                entries.append(cloudEntry(path, service, half));
            }
        }
    }
    OBLUserDefaults::synchronize();
    return entries;
}

void HubrixAppDelegate::removeWatchFolder()
{
    // The folders of clients that seem gone leave the library only when the
    // user confirms it (the settings pages ask): the launch removes nothing.
    const auto finder = OBLCloudStoreManager::sharedOBLCloudStoreManager();
    for (const CloudService& service : cloudServices) {
        if (!finder->queryCloudStoreValidityByType(service.type))
            PCLogControl::outputLogFormat(PCLogControl::levelTrace, "cloud setting %s folders kept", service.prefix);
    }
}
