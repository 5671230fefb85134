// Reading one small calendar through tervane-host while the calendar
// provider holds a large one beside it (ORBILO_BENCH_CALENDAR_EVENTS events,
// default 5000, each with three attendees and two reminders). The listing
// joins attendees and reminders by reading all of them in event-id order, so
// the large calendar weighs on the small one. The baseline reads the same
// small calendar in this process with queries restricted to its events;
// "ratio" is service / baseline events per second.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <zuza/content/CalendarEvents.h>
#include <zuza/content/CalendarInfos.h>
#include <zuza/content/CalendarReminders.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/system/PhoneRoot.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using tervane_bench::sizeFrom;
using tervane_bench::countOf;
using tervane_bench::seconds;
using tervane_bench::Clock;
using zuza::base::String;
using zuza::content::CalendarEvents;
using zuza::content::CalendarInfos;
using zuza::content::CalendarReminders;
using zuza::content::ContentUris;
using zuza::content::ContentValues;

constexpr int kSmallCalendarEvents = 20;

// Events of one calendar, each with three attendees and two reminders, in
// three transactions.
void fillCalendar(zuza::core::ContentResolver& resolver, long long calendar, long events)
{
    std::vector<ContentValues> rows;
    for (long i = 0; i < events; ++i) {
        ContentValues event;
        event.addValue(CalendarEvents::Events::CALENDAR_ID(), static_cast<int64_t>(calendar));
        event.addValue(CalendarEvents::Events::TITLE(), String("Event " + std::to_string(i)));
        event.addValue(CalendarEvents::Events::DTSTART(), static_cast<int64_t>(1700000000000LL + i * 3600000LL));
        event.addValue(CalendarEvents::Events::DTEND(), static_cast<int64_t>(1700000000000LL + i * 3600000LL + 1800000));
        event.addValue(CalendarEvents::Events::EVENT_TIMEZONE(), String("Europe/Berlin"));
        rows.push_back(event);
    }
    resolver.bulkInsert(CalendarEvents::CALENDAR_EVENTS_URI, rows);
    const String selection("calendar_id = " + std::to_string(calendar));
    std::unique_ptr<zuza::storage::Cursor> ids(
        resolver.queryN(CalendarEvents::CALENDAR_EVENTS_URI, nullptr, &selection, nullptr, nullptr));
    std::vector<ContentValues> attendees;
    std::vector<ContentValues> reminders;
    for (bool row = ids && ids->moveToFirst(); row; row = ids->moveToNext()) {
        const int64_t id = ids->getLong(ids->getColumnIndex("_id"));
        for (int a = 0; a < 3; ++a) {
            ContentValues attendee;
            attendee.addValue(CalendarEvents::Attendees::EVENT_ID(), id);
            attendee.addValue(CalendarEvents::Attendees::ATTENDEE_NAME(), String("Guest " + std::to_string(a)));
            attendee.addValue(CalendarEvents::Attendees::ATTENDEE_EMAIL(), String("guest" + std::to_string(a) + "@example.org"));
            attendee.addValue(CalendarEvents::Attendees::ATTENDEE_TYPE(), 1);
            attendees.push_back(attendee);
        }
        for (int r = 0; r < 2; ++r) {
            ContentValues reminder;
            reminder.addValue(CalendarReminders::Reminders::EVENT_ID(), id);
            reminder.addValue(CalendarReminders::Reminders::MINUTES(), 10 + r * 50);
            reminder.addValue(CalendarReminders::Reminders::METHOD(), 1);
            reminders.push_back(reminder);
        }
    }
    resolver.bulkInsert(CalendarEvents::CALENDAR_ATTENDEES_URI, attendees);
    resolver.bulkInsert(CalendarReminders::CALENDAR_REMINDERS_URI, reminders);
}

long long addCalendar(zuza::core::ContentResolver& resolver, const char* name)
{
    ContentValues calendar;
    calendar.addValue(CalendarInfos::Calendars::ACCOUNT_NAME(), String(name));
    calendar.addValue(CalendarInfos::Calendars::ACCOUNT_TYPE(), String("com.zelto.vorl"));
    return ContentUris::parseId(resolver.insert(CalendarInfos::CALENDARS_URI, calendar));
}

// Every column of every row, as text.
size_t readAll(zuza::storage::Cursor* raw)
{
    std::unique_ptr<zuza::storage::Cursor> cursor(raw);
    size_t rows = 0;
    size_t bytes = 0;
    for (bool row = cursor && cursor->moveToFirst(); row; row = cursor->moveToNext()) {
        ++rows;
        for (int column = 0; column < cursor->getColumnCount(); ++column)
            bytes += cursor->getString(column).string().size();
    }
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// The small calendar read directly: its events, then only their attendees
// and reminders.
size_t readDirectly(zuza::core::ContentResolver& resolver, long long calendar)
{
    const String selection("calendar_id = " + std::to_string(calendar));
    const String order("_id ASC");
    std::unique_ptr<zuza::storage::Cursor> events(
        resolver.queryN(CalendarEvents::CALENDAR_EVENTS_URI, nullptr, &selection, nullptr, &order));
    std::string ids;
    size_t count = 0;
    for (bool row = events && events->moveToFirst(); row; row = events->moveToNext()) {
        ++count;
        ids += (ids.empty() ? "" : ",") + std::to_string(events->getLong(events->getColumnIndex("_id")));
        for (int column = 0; column < events->getColumnCount(); ++column)
            benchmark::DoNotOptimize(events->getString(column));
    }
    const String ofEvents("event_id IN (" + ids + ")");
    const String byEvent("event_id ASC");
    readAll(resolver.queryN(CalendarEvents::CALENDAR_ATTENDEES_URI, nullptr, &ofEvents, nullptr, &byEvent));
    readAll(resolver.queryN(CalendarReminders::CALENDAR_REMINDERS_URI, nullptr, &ofEvents, nullptr, &byEvent));
    return count;
}

void BM_ReadSmallCalendarBesideLargeOne(benchmark::State& state)
{
    const long largeEvents = sizeFrom("ORBILO_BENCH_CALENDAR_EVENTS", 5000);
    tervane_test::HostProcess host;
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    std::string error;
    if (!zuza::system::PhoneRoot::open(host.phoneRoot(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    zuza::core::ContentResolver resolver;
    const long long large = addCalendar(resolver, "large");
    const long long small = addCalendar(resolver, "small");
    fillCalendar(resolver, large, largeEvents);
    fillCalendar(resolver, small, kSmallCalendarEvents);

    const std::string target =
        "/CalendarsService/getAllEvents?calendarID=" + std::to_string(small) + "&metadataOnly=false";
    double serviceSeconds = 0;
    double directSeconds = 0;
    size_t serviceEvents = 0;
    size_t directEvents = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        tervane_test::RawClient client(host.socketName());
        client.send("GET " + target + " HTTP/1.1\r\nHost: phone\r\n\r\n");
        const auto reply = client.readReply();
        serviceSeconds += seconds(start);
        const size_t listed = reply ? countOf(reply->body, "<item ") : 0;
        if (listed != static_cast<size_t>(kSmallCalendarEvents) || countOf(reply->body, "<attendee ") != 3 * listed) {
            state.SkipWithError("the listing is incomplete");
            break;
        }
        serviceEvents += listed;

        start = Clock::now();
        directEvents += readDirectly(resolver, small);
        directSeconds += seconds(start);
    }
    zuza::system::PhoneRoot::close();
    const double serviceRate = serviceSeconds > 0 ? static_cast<double>(serviceEvents) / serviceSeconds : 0;
    const double directRate = directSeconds > 0 ? static_cast<double>(directEvents) / directSeconds : 0;
    state.counters["service_events_per_s"] = serviceRate;
    state.counters["baseline_events_per_s"] = directRate;
    state.counters["ratio"] = directRate > 0 ? serviceRate / directRate : 0;
    state.counters["large_calendar_events"] = static_cast<double>(largeEvents);
}
BENCHMARK(BM_ReadSmallCalendarBesideLargeOne)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

ORBILO_BENCHMARK_MAIN();
