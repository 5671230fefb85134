// The events changed since a stamp, which the emulated phone does not serve:
// the folder device's front answers them from the phone's own list of the
// calendar, without the events its provider stamped earlier.
#include "FolderDevice.h"

#include "DCError.h"
#include "RUDURCalendarsService.h"
#include "TervaneHostRunner.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSPSCalEvent.h"

#include <zuza/content/CalendarEvents.h>
#include <zuza/content/CalendarInfos.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <gtest/gtest.h>

namespace {

TEST(conduoFolderDeviceEventsHost, eventsChangedSinceAStampAreThoseStampedThenOrLater)
{
    using zuza::content::CalendarEvents;
    using zuza::content::CalendarInfos;
    zuza_test::TervaneHostRunner host;
    ASSERT_TRUE(host.seed([] {
        zuza::core::ContentResolver resolver;
        zuza::content::ContentValues calendar;
        calendar.addValue(CalendarInfos::Calendars::ACCOUNT_NAME(), zuza::base::String("PC Sync"));
        calendar.addValue(CalendarInfos::Calendars::ACCOUNT_TYPE(), zuza::base::String("com.zelto.vorl"));
        if (zuza::content::ContentUris::parseId(resolver.insert(CalendarInfos::CALENDARS_URI, calendar)) != 1)
            return false;
        const std::pair<const char*, const char*> events[] = {
            {"winter", "2026-01-01 10:00:00"}, {"spring", "2026-03-01 10:00:00"}, {"summer", "2026-06-01 10:00:00"}};
        for (const auto& [title, stamp] : events) {
            zuza::content::ContentValues event;
            event.addValue(CalendarEvents::Events::CALENDAR_ID(), 1);
            event.addValue(CalendarEvents::Events::TITLE(), zuza::base::String(title));
            event.addValue(CalendarEvents::Events::DTSTART(), int64_t(1'767'000'000'000));
            event.addValue(CalendarEvents::Events::DTEND(), int64_t(1'767'003'600'000));
            event.addValue(CalendarEvents::Events::LAST_UPDATE_TIME(), zuza::base::String(stamp));
            if (zuza::content::ContentUris::parseId(resolver.insert(CalendarEvents::CALENDAR_EVENTS_URI, event)) <= 0)
                return false;
        }
        return true;
    })) << host.log();
    ASSERT_TRUE(host.start()) << host.log();
    FolderDevice device;
    QString failure;
    ASSERT_TRUE(device.attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure)) << qPrintable(failure);

    struct Case
    {
        const char* since;
        QStringList titles;
    };
    const Case cases[] = {
        {"1970-01-01 00:00:00", {"winter", "spring", "summer"}},
        // A stamp equal to the one asked for is changed since.
        {"2026-03-01 10:00:00", {"spring", "summer"}},
        {"2026-03-01 10:00:01", {"summer"}},
        {"2027-01-01 00:00:00", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        OBLError error;
        const auto events =
            RUDURCalendarsServiceGetAllEventsEx(device, 1, false, QString::fromLatin1(c.since), 0, &error);
        ASSERT_TRUE(events) << qPrintable(errorDescription(error));
        QStringList titles;
        for (const auto& event : events->items().value_or(QList<std::shared_ptr<WSPSCalEvent>>()))
            titles.append(event->sTitle());
        EXPECT_EQ(titles, c.titles);
    }

    device.detach();
    EXPECT_EQ(host.stop(), 0) << host.log();
}

} // namespace
