#include "AppSettingNewSyncMac.h"

#include "BARDataItem.h"

#include <QFile>
#include <QSaveFile>

AppSettingNewSyncMac::AppSettingNewSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

AppSettingNewSyncMac::~AppSettingNewSyncMac() = default;

WSObjectPtr AppSettingNewSyncMac::get(qint64)
{
    if (!getDictionary(0).isValid())
        return nullptr;
    QFile file(getSyncFile(0));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray reply = file.readAll();
    return reply.isEmpty() ? nullptr : wsUpcast(std::make_shared<BARDataItem>(reply));
}

int AppSettingNewSyncMac::add(const WSObjectPtr& item, const QVariant& modify)
{
    const auto reply = wsDowncast<BARDataItem>(item);
    if (!reply || reply->data().isEmpty())
        return -1;
    QSaveFile file(getTempSyncFile(0));
    if (!file.open(QIODevice::WriteOnly) || file.write(reply->data()) != reply->data().size() || !file.commit())
        return -1;
    setDictionary(modify.isValid() ? modify : QVariant(qint64(0)), 0);
    return 0;
}

int AppSettingNewSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

int AppSettingNewSyncMac::del(qint64)
{
    QFile::remove(getSyncFile(0));
    delDictionary(0);
    return 0;
}
