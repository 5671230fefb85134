#include "CalendarProcessor.h"

#include "data_binding/Calendar.h"

#include <zuza/content/CalendarInfos.h>
#include <zuza/content/Cursor.h>

namespace com_pavex_ruv {

using data_binding::calendar::Calendar;
using zuza::base::String;
using zuza::storage::Cursor;
using Calendars = zuza::content::CalendarInfos::Calendars;

namespace {

struct CalendarColumn {
    String (*name)();
    void (*read)(const Cursor& cursor, int index, Calendar& calendar);
};

template <void (Calendar::*Set)(const long long&)>
void readInt64(const Cursor& cursor, int index, Calendar& calendar)
{
    (calendar.*Set)(static_cast<long long>(cursor.getLong(index)));
}
template <void (Calendar::*Set)(const int&)>
void readInt32(const Cursor& cursor, int index, Calendar& calendar)
{
    (calendar.*Set)(cursor.getInt(index));
}
// A calendar's flags are the int8 1 or 0, whatever the integer stored.
template <void (Calendar::*Set)(const signed char&)>
void readFlag(const Cursor& cursor, int index, Calendar& calendar)
{
    (calendar.*Set)(static_cast<signed char>(cursor.getInt(index) != 0 ? 1 : 0));
}
template <void (Calendar::*Set)(const std::string&)>
void readText(const Cursor& cursor, int index, Calendar& calendar)
{
    (calendar.*Set)(cursor.getString(index).string());
}

const CalendarColumn kCalendarColumns[] = {
    {&Calendars::_ID, &readInt64<&Calendar::setID>},
    {&Calendars::VISIBLE, &readFlag<&Calendar::setSelected>},
    {&Calendars::CALENDAR_TIME_ZONE, &readText<&Calendar::setTimeZone>},
    {&Calendars::NAME, &readText<&Calendar::setCalendarName>},
    {&Calendars::CALENDAR_DISPLAY_NAME, &readText<&Calendar::setDisplayName>},
    {&Calendars::CALENDAR_LOCATION, &readText<&Calendar::setLocation>},
    {&Calendars::OWNER_ACCOUNT, &readText<&Calendar::setOwnerAccount>},
    {&Calendars::CAN_ORGANIZER_RESPOND, &readFlag<&Calendar::setOrganizerCanRespond>},
    {&Calendars::SYNC_EVENTS, &readFlag<&Calendar::setSyncEvents>},
    {&Calendars::CALENDAR_COLOR, &readInt32<&Calendar::setColor>},
    {&Calendars::CALENDAR_ACCESS_LEVEL, &readInt32<&Calendar::setAccessLevel>},
    {&Calendars::_SYNC_ID, &readText<&Calendar::setSyncSourceID>},
    {&Calendars::DIRTY, &readFlag<&Calendar::setSyncDirty>},
    {&Calendars::DELETED, &readFlag<&Calendar::setDeleted>},
    {&Calendars::ACCOUNT_NAME, &readText<&Calendar::setAccountName>},
    {&Calendars::ACCOUNT_TYPE, &readText<&Calendar::setAccountType>},
    {&Calendars::CAL_SYNC1, &readText<&Calendar::setSyncData1>},
    {&Calendars::CAL_SYNC2, &readText<&Calendar::setSyncData2>},
    {&Calendars::CAL_SYNC3, &readText<&Calendar::setSyncData3>},
    {&Calendars::CAL_SYNC4, &readText<&Calendar::setSyncData4>},
    {&Calendars::CAL_SYNC5, &readText<&Calendar::setSyncData5>},
    {&Calendars::CAL_SYNC6, &readText<&Calendar::setSyncData6>},
    {&Calendars::CAL_SYNC7, &readText<&Calendar::setSyncData7>},
    {&Calendars::CAL_SYNC8, &readText<&Calendar::setSyncData8>},
    {&Calendars::CAL_SYNC9, &readText<&Calendar::setSyncData9>},
    {&Calendars::CAL_SYNC10, &readText<&Calendar::setSyncData10>},
};

} // namespace

CalendarProcessor::CalendarProcessor() = default;

CalendarProcessor::~CalendarProcessor() = default;

bool CalendarProcessor::updateEntity(boost::shared_ptr<Cursor> cursor, bool, boost::shared_ptr<Calendar> calendar)
{
    if (!cursor || !calendar)
        return false;
    for (const CalendarColumn& column : kCalendarColumns) {
        const int index = cursor->getColumnIndex(column.name());
        if (index >= 0)
            column.read(*cursor, index, *calendar);
    }
    return true;
}

void CalendarProcessor::processEntity(boost::shared_ptr<Calendar>, zuza::content::ContentValues&) {}

} // namespace com_pavex_ruv
