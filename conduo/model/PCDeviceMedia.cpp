#include "PCDeviceMedia.h"

#include <QHashFunctions>

bool PCDeviceMedia::isEqual(const PCRecord& other) const
{
    if (this == &other)
        return true;
    const auto* media = dynamic_cast<const PCDeviceMedia*>(&other);
    return media && !deviceMediaPath().isNull() && !media->deviceMediaPath().isNull()
           && deviceMediaPath() == media->deviceMediaPath();
}

std::size_t PCDeviceMedia::hash() const
{
    return qHash(deviceMediaPath());
}

QString PCDeviceMedia::description() const
{
    return QStringLiteral("PCDeviceMusic %1:::%2 size->%3 hostMediaModifiedDate->%4 deviceMediaModifiedDate->%5")
        .arg(describe(deviceMediaPath()), describe(hostMediaPath()), QString::number(qint64(size())),
             describe(hostMediaModifiedDate()), describe(deviceMediaModifiedDate()));
}
