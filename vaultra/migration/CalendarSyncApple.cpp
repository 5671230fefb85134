#include "CalendarSyncApple.h"

#include "AppleRecords.h"
#include "ToWSPSCalEvent.h"
#include "iTunesDataReader.h"

#include "WSPSCalEvent.h"

CalendarSyncApple::CalendarSyncApple(std::shared_ptr<DeviceIO> io) : CalendarSyncMac(std::move(io)) {}

CalendarSyncApple::~CalendarSyncApple() = default;

void CalendarSyncApple::resetDevice()
{
    m_infoArray.reset();
}

std::optional<SyncList> CalendarSyncApple::getList()
{
    m_infoArray.reset();
    if (m_iTunesDataReader)
        m_infoArray = m_iTunesDataReader->getCalendars();
    return AppleRecords::positions(m_infoArray);
}

WSObjectPtr CalendarSyncApple::get(qint64 nID)
{
    const auto record = AppleRecords::at(m_infoArray, nID);
    return record ? wsUpcast(ToWSPSCalEvent(*record)) : nullptr;
}

int CalendarSyncApple::add(const WSObjectPtr&, const QVariant&)
{
    return 0;
}

int CalendarSyncApple::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return 0;
}

int CalendarSyncApple::del(qint64)
{
    return 0;
}
