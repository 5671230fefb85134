#include "CalendarSyncMac.h"

#include "WSPresence.h"

#include "WSPSCalEvent.h"

CalendarSyncMac::CalendarSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

CalendarSyncMac::~CalendarSyncMac() = default;

void CalendarSyncMac::resetDevice()
{
    BaseSyncMac::resetDevice();
    clearCache();
}

const WSClassInfo* CalendarSyncMac::itemClass() const
{
    return &WSPSCalEvent::staticClassInfo();
}

qint64 CalendarSyncMac::itemID(const WSObjectPtr& item) const
{
    const auto event = wsDowncast<WSPSCalEvent>(item);
    return event ? event->ID() : 0;
}

int CalendarSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

// A phone event without end that stands for a timed one (its duration in
// whole seconds) matches the backed-up event with that end; a phone event
// without place matches any place, the other way round it does not.
bool CalendarSyncMac::same(const WSObjectPtr& item, const WSObjectPtr& otherItem)
{
    const auto backedUp = wsDowncast<WSPSCalEvent>(item);
    const auto onPhone = wsDowncast<WSPSCalEvent>(otherItem);
    if (!backedUp || !onPhone)
        return false;
    if (backedUp->sTitle().isNull() || onPhone->sTitle().isNull() || onPhone->sTitle() != backedUp->sTitle())
        return false;
    if (!onPhone->sLocation().isNull() && onPhone->sLocation() != backedUp->sLocation())
        return false;
    if (backedUp->bAllDay() && onPhone->bAllDay())
        return true;
    if (backedUp->lDTStart() == onPhone->lDTStart() && backedUp->lDTEnd() == onPhone->lDTEnd())
        return true;
    if (onPhone->lDTEnd() != 0 || backedUp->lDTEnd() == 0)
        return false;
    if (backedUp->lDTStart() != onPhone->lDTStart())
        return false;
    const qint64 duration = backedUp->lDTEnd() - backedUp->lDTStart();
    if (duration < 1000)
        return false;
    return QString::asprintf("P%lldS", duration / 1000) == onPhone->sDuration();
}

bool CalendarSyncMac::answers(Optional operation) const
{
    return operation == Optional::NeedCompare || BaseSyncMac::answers(operation);
}

qint64 CalendarSyncMac::restoreFileCount(const QString& backupUUID)
{
    setIsBackup(false);
    setRestoreUUID(backupUUID);
    if (!getInfoDictionary())
        return 0;
    return infoDictionary().size();
}
