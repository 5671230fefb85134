#include "AppSettingIO.h"

#include "AppSettingInfo.h"

#include "DCDevice.h"
#include "DCError.h"
#include "PCLogControl.h"
#include "RUDURAppService.h"
#include "WSBasicAppInfo.h"
#include "WSCollectionOfBasicAppInfo.h"

bool AppSettingIO::resetDevice(const std::shared_ptr<DCDevice>& device)
{
    DeviceIO::resetDevice(device);
    return true;
}

std::optional<AppSettingIO::InfoList> AppSettingIO::listApplications(bool backupOnly)
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return std::nullopt;
    std::shared_ptr<WSCollectionOfBasicAppInfo> reply;
    capture([&](OBLError* error) {
        reply = RUDURAppServiceGetBasicAppInfos(*phone, 0, error);
        return reply && !isErrorSet(*error);
    });
    if (!reply)
        return std::nullopt;
    InfoList entries;
    for (const auto& app : reply->BasicAppInfos().value_or(QList<std::shared_ptr<WSBasicAppInfo>>())) {
        if (!app || app->packageName().isEmpty())
            continue;
        if (backupOnly && (app->backupAgentName().isEmpty() || !(app->flags() & allowBackupFlag)))
            continue;
        auto entry = std::make_shared<AppSettingInfo>();
        entry->packageName = app->packageName();
        entry->nID = qint32(entries.size());
        entries.append(entry);
    }
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}

std::optional<AppSettingIO::InfoList> AppSettingIO::getAppList()
{
    m_appSettingInfoArray = listApplications(true);
    return m_appSettingInfoArray;
}

std::optional<AppSettingIO::InfoList> AppSettingIO::getAllList()
{
    return listApplications(false);
}

WSObjectPtr AppSettingIO::getRecord(qint64 itemId)
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone || !m_appSettingInfoArray || itemId < 0 || itemId >= m_appSettingInfoArray->size())
        return nullptr;
    const std::shared_ptr<AppSettingInfo> entry = m_appSettingInfoArray->at(itemId);
    QByteArray archive;
    OBLError kept;
    capture([&](OBLError* error) {
        archive = RUDURAppServiceBackupApp(*phone, entry->packageName, 0, error);
        kept = *error;
        return !isErrorSet(*error);
    });
    PCLogControl::outputLog("RUDURAppServiceBackupApp:%s,size=%ld,error=%s", qUtf8Printable(entry->packageName),
                            long(archive.size()), qUtf8Printable(errorDescription(kept)));
    entry->unZipedData = isErrorSet(kept) ? QByteArray() : archive;
    return wsUpcast(entry);
}

DeviceIOResult AppSettingIO::addRecord(const WSObjectPtr& item)
{
    const std::shared_ptr<DCDevice> phone = device();
    const auto entry = wsDowncast<AppSettingInfo>(item);
    if (!phone || !entry)
        return DeviceIOResult::failure();
    if (!entry->pmData.isEmpty()) {
        capture([&](OBLError* error) { return RUDURAppServiceUpdateFullBackupOfPM(*phone, entry->pmData, 0, error); });
    }
    if (!entry->packageData.isEmpty()) {
        capture([&](OBLError* error) {
            return RUDURAppServiceRestoreApp(*phone, entry->packageName, entry->packageData, 0, error);
        });
    }
    return DeviceIOResult::failure();
}

DeviceIOResult AppSettingIO::editRecord(const WSObjectPtr& item)
{
    return addRecord(item);
}

DeviceIOResult AppSettingIO::removeRecord(qint64)
{
    return DeviceIOResult::failure();
}

WSObjectPtr AppSettingIO::getList()
{
    return nullptr;
}

DeviceIOResult AppSettingIO::endSyncing(const QVariant&)
{
    return DeviceIOResult::failure();
}

DeviceIOResult AppSettingIO::addBatch(const WSObjectList&)
{
    return DeviceIOResult::failure();
}

DeviceIOResult AppSettingIO::editBatch(const WSObjectList&)
{
    return DeviceIOResult::failure();
}

bool AppSettingIO::addBundleIds(const QString& text, bool checked)
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return false;
    return capture([&](OBLError* error) {
        RUDURAppServiceAddBundleIdsForIphoneTransfer(*phone, checked, text.toUtf8(), 0, error);
        return !isErrorSet(*error);
    });
}

bool AppSettingIO::checkShowAppliaction()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return false;
    QString reply;
    capture([&](OBLError* error) {
        reply = RUDURAppServiceCheckShowAppliactionForIphoneTransfer(*phone, 0, error);
        return !isErrorSet(*error);
    });
    return reply == QLatin1String("true");
}
