#include "AppSettingNewIO.h"

#include "AppSettingInfo.h"
#include "AppSettingNewInfo.h"
#include "BARDataItem.h"

#include "DCDevice.h"
#include "DCError.h"
#include "RUDURAppService.h"
#include "WSArrayOfString.h"
#include "WSPresence.h"

WSObjectPtr AppSettingNewIO::getRecord(qint64)
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return nullptr;
    QStringList packages;
    for (const auto& entry : getAppList().value_or(InfoList()))
        packages.append(entry->packageName);
    WSArrayOfString names;
    names.setStrings(packages);
    WSPresence::flag(names, WSArrayOfString::kStrings);
    QByteArray reply;
    const bool succeeded = capture([&](OBLError* error) {
        reply = RUDURAppServiceBackupApps(*phone, names, 0, error);
        return !isErrorSet(*error);
    });
    return succeeded && !reply.isEmpty() ? wsUpcast(std::make_shared<BARDataItem>(reply)) : nullptr;
}

DeviceIOResult AppSettingNewIO::addRecord(const WSObjectPtr& item)
{
    const auto entry = wsDowncast<AppSettingNewInfo>(item);
    if (!entry)
        return DeviceIOResult::failure();
    auto same = std::make_shared<AppSettingInfo>();
    same->packageName = entry->packageName;
    same->pmData = entry->pmData;
    same->packageData = entry->packageData;
    return AppSettingIO::addRecord(wsUpcast(same));
}

DeviceIOResult AppSettingNewIO::editRecord(const WSObjectPtr& item)
{
    return addRecord(item);
}
