#include "PCDeviceMusic.h"

#include <cstdlib>

PCDeviceMusic::PCDeviceMusic()
{
    setType(1);
}

bool PCDeviceMusic::isEqual(const PCRecord& other) const
{
    if (this == &other)
        return true;
    const auto* music = dynamic_cast<const PCDeviceMusic*>(&other);
    if (!music || deviceMediaPath().isNull() || music->deviceMediaPath().isNull()
        || deviceMediaPath() != music->deviceMediaPath() || size() != music->size())
        return false;
    const QDateTime& mine = deviceMediaModifiedDate();
    const QDateTime& theirs = music->deviceMediaModifiedDate();
    if (!mine.isValid() || !theirs.isValid())
        return mine.isValid() == theirs.isValid();
    return std::llabs(mine.msecsTo(theirs)) <= 1000;
}

std::size_t PCDeviceMusic::hash() const
{
    return PCDeviceMedia::hash();
}

QString PCDeviceMusic::description() const
{
    return QStringLiteral("PCDeviceMusic %1:::%2 musicID->%3 size->%4 hostMediaModifiedDate->%5 "
                          "deviceMediaModifiedDate->%6")
        .arg(describe(deviceMediaPath()), describe(hostMediaPath()), QString::number(musicID()),
             QString::number(qint64(size())), describe(hostMediaModifiedDate()),
             describe(deviceMediaModifiedDate()));
}
