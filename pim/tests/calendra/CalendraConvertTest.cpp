// Store events as phone events and back: times, recurrence, reminders,
// excluded dates and what an update clears.
#include "CalendraConvert.h"

#include "WSCollectionOfPSReminder.h"
#include "WSClassInfo.h"
#include "WSFieldInfo.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

bool present(const WSObject& object, int field)
{
    const WSFieldInfo& info = object.classInfo().fields()[std::size_t(field)];
    return (object.bitmap(info.mask) & info.bitMask()) != 0;
}

QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

// The reminders sent, as (minutes, method); none for no list sent.
std::optional<QList<std::pair<int, int>>> remindersOf(const WSPSCalEvent& phone)
{
    if (!phone.reminders() || !present(phone, WSPSCalEvent::kreminders))
        return std::nullopt;
    QList<std::pair<int, int>> reminders;
    for (const auto& reminder : phone.reminders()->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>()))
        reminders << std::pair{reminder->minutes(), reminder->method()};
    return reminders;
}

CalendarEvent weekly()
{
    CalendarEvent event;
    event.uid = QStringLiteral("A1");
    event.title = QStringLiteral("Choir");
    event.start = utc("2026-03-02T18:00:00Z");
    event.end = utc("2026-03-02T19:30:00Z");
    event.recurrenceRule = QStringLiteral("FREQ=WEEKLY;COUNT=10");
    return event;
}

TEST(CalendraConvert, seriesAndDetachedOccurrenceToPhone)
{
    CalendarEvent series = weekly();
    // A switched-off alarm and one whose time is not known are none the
    // phone holds.
    series.alarms = {{CalendarAlarm::Action::None, -60},
                     {CalendarAlarm::Action::Display, -900},
                     {CalendarAlarm::Action::Audio, 0, false},
                     {CalendarAlarm::Action::Email, -3600}};
    const auto phone = f_WSPSCalEvent(series, QStringLiteral("PC Sync"), QStringLiteral("com.zelto.vorl"), -1, 7,
                                      {utc("2026-03-16T18:00:00Z"), utc("2026-03-23T18:00:00Z")});
    EXPECT_FALSE(present(*phone, WSPSCalEvent::k_ID));
    EXPECT_EQ(phone->lDTStart(), series.start.toMSecsSinceEpoch());
    EXPECT_TRUE(phone->sRRule().startsWith(QStringLiteral("FREQ=WEEKLY;")));
    EXPECT_TRUE(phone->sRRule().contains(QStringLiteral("COUNT=10")));
    EXPECT_EQ(phone->sDuration(), QStringLiteral("P5400S"));
    EXPECT_EQ(phone->sEXDate(), QStringLiteral("20260316T180000Z,20260323T180000Z"));
    EXPECT_EQ(phone->lCalendarID(), 7);
    EXPECT_EQ(remindersOf(*phone), (QList<std::pair<int, int>>{{15, 1}, {60, 2}}));
    EXPECT_TRUE(phone->bHasAlarm());
    EXPECT_TRUE(present(*phone, WSPSCalEvent::ksLocation)); // absent, but sent as absent
    EXPECT_TRUE(phone->sLocation().isNull());

    CalendarEvent moved = weekly();
    moved.detached = true;
    moved.recurrenceRule = QStringLiteral("FREQ=WEEKLY;COUNT=10");
    const auto update = f_WSPSCalEvent(moved, {}, {}, 42, 7, {});
    EXPECT_EQ(update->ID(), 42);
    EXPECT_TRUE(update->sRRule().isEmpty());
    EXPECT_TRUE(present(*update, WSPSCalEvent::ksRRule));
    EXPECT_TRUE(present(*update, WSPSCalEvent::ksDuration));
    EXPECT_TRUE(present(*update, WSPSCalEvent::ksEXDate));
    // No alarm: no reminder is made up, and an update clears the phone's.
    EXPECT_EQ(remindersOf(*update), (QList<std::pair<int, int>>()));
    EXPECT_FALSE(update->bHasAlarm());
    const auto added = f_WSPSCalEvent(moved, {}, {}, -1, 7, {});
    EXPECT_EQ(remindersOf(*added), std::nullopt);
    EXPECT_FALSE(added->bHasAlarm());
}

TEST(CalendraConvert, allDayTimesRoundUpToWholeUtcDays)
{
    struct Case
    {
        const char* start;
        qint64 expectedMs;
    };
    const Case cases[] = {
        {"2026-05-01T00:00:00Z", utc("2026-05-01T00:00:00Z").toMSecsSinceEpoch()},
        {"2026-05-01T00:00:01Z", utc("2026-05-02T00:00:00Z").toMSecsSinceEpoch()},
        {"2026-04-30T23:00:00Z", utc("2026-05-01T00:00:00Z").toMSecsSinceEpoch()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        CalendarEvent event;
        event.allDay = true;
        event.start = utc(c.start);
        event.end = event.start.addDays(2);
        const auto phone = f_WSPSCalEvent(event, {}, {}, -1, 1, {});
        EXPECT_EQ(phone->lDTStart(), c.expectedMs);
        // An all-day event keeps its length.
        EXPECT_EQ(phone->lDTEnd(), c.expectedMs + 2 * 86400000LL);
        EXPECT_TRUE(phone->sDuration().isEmpty()); // only series carry one
    }
}

TEST(CalendraConvert, phoneEventIntoStoreEvent)
{
    const qint64 start = utc("2026-06-01T09:00:00Z").toMSecsSinceEpoch();
    struct Case
    {
        const char* name;
        qint64 end;
        const char* duration;
        int minutes;
        int method;
        qint64 expectedLength;
        QList<CalendarAlarm> expectedAlarms;
    };
    const Case cases[] = {
        {"duration only", 0, "P3600S", 10, 2, 3600, {{CalendarAlarm::Action::Email, -600}}},
        {"neither end nor duration", 0, "", 5, 1, 0, {{CalendarAlarm::Action::Audio, -300}}},
        {"end before start", start - 5000, "", 0, 0, 0, {{CalendarAlarm::Action::Display, 0}}},
        {"reminder -1 removes alarms", start + 1800000, "", -1, 1, 1800, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WSPSCalEvent phone;
        phone.setLDTStart(start);
        phone.setLDTEnd(c.end);
        phone.setSDuration(QString::fromLatin1(c.duration));
        phone.setSTitle(QStringLiteral("Dentist"));
        auto reminder = std::make_shared<WSPSReminder>();
        reminder->setMinutes(c.minutes);
        reminder->setMethod(c.method);
        auto reminders = std::make_shared<WSCollectionOfPSReminder>();
        reminders->setReminders(QList<std::shared_ptr<WSPSReminder>>{reminder});
        phone.setReminders(reminders);

        CalendarEvent target;
        target.location = QStringLiteral("old place");
        target.recurrenceRule = QStringLiteral("FREQ=DAILY");
        target.alarms = {{CalendarAlarm::Action::Audio, -60}};
        copyItemToPC(target, phone);
        EXPECT_EQ(target.start.toMSecsSinceEpoch(), start);
        EXPECT_EQ(target.start.secsTo(target.end), c.expectedLength);
        EXPECT_EQ(target.title, QStringLiteral("Dentist"));
        EXPECT_TRUE(target.location.isNull());
        EXPECT_TRUE(target.recurrenceRule.isNull());
        EXPECT_EQ(target.alarms, c.expectedAlarms);
    }
}

TEST(CalendraConvert, recurrenceRulesTheStoreKeeps)
{
    const QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(18, 0), Qt::LocalTime);
    struct Case
    {
        const char* rule;
        bool kept;
        const char* contains;
    };
    const Case cases[] = {
        {"FREQ=WEEKLY;COUNT=10;BYDAY=MO", true, "COUNT=10"},
        {"FREQ=MONTHLY;BYDAY=-1FR", true, "BYDAY=-1FR"},
        {"FREQ=MONTHLY;BYDAY=FR", false, ""},
        {"FREQ=MONTHLY;BYMONTHDAY=15", true, "BYMONTHDAY=15"},
        {"FREQ=HOURLY", false, ""},
        {"not a rule", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const QString rule = storeRecurrenceRule(QString::fromLatin1(c.rule), start);
        EXPECT_EQ(!rule.isNull(), c.kept) << rule.toStdString();
        if (c.kept) {
            EXPECT_TRUE(rule.contains(QString::fromLatin1(c.contains))) << rule.toStdString();
        }
    }
    // An end date keeps the whole of its last day, as the user sees it.
    const QString until = storeRecurrenceRule(QStringLiteral("FREQ=DAILY;UNTIL=20260310T180000Z"), start);
    const QDateTime dayEnd(QDate(2026, 3, 10), QTime(23, 59, 59), Qt::LocalTime);
    EXPECT_TRUE(until.contains(QStringLiteral("UNTIL=") + dayEnd.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))))
        << until.toStdString();
}

} // namespace

// Alarms from the end or at a fixed time reach the phone as the lead they
// amount to, and come back in their own form while the phone keeps the
// reminder; alarms after the start stay in the store alone.
TEST(CalendraConvert, alarmsFromTheEndOrAtATimeTravelAsTheirLead)
{
    CalendarEvent event;
    event.uid = QStringLiteral("e");
    event.title = QStringLiteral("Talk");
    event.start = utc("2026-06-01T09:00:00Z");
    event.end = utc("2026-06-01T10:00:00Z");
    CalendarAlarm beforeEnd{CalendarAlarm::Action::Display, -5400, false};
    beforeEnd.fromEnd = true;
    CalendarAlarm atTime{CalendarAlarm::Action::Email, 0, false};
    atTime.at = utc("2026-06-01T08:45:00Z");
    CalendarAlarm afterEnd{CalendarAlarm::Action::Display, 600, false};
    afterEnd.fromEnd = true;
    const CalendarAlarm afterStart{CalendarAlarm::Action::Audio, 300};
    event.alarms = {beforeEnd, atTime, afterEnd, afterStart};
    const auto phone = f_WSPSCalEvent(event, QStringLiteral("PC Sync"), QStringLiteral("com.zelto.vorl"), 3, 7, {});
    EXPECT_EQ(remindersOf(*phone), (QList<std::pair<int, int>>{{30, 1}, {15, 2}}));

    // The phone keeps both: the store's alarms stay as they were.
    CalendarEvent back = event;
    copyItemToPC(back, *phone);
    EXPECT_EQ(back.alarms, (QList<CalendarAlarm>{afterEnd, afterStart, beforeEnd, atTime}));
    // The phone drops the one at a fixed time: it goes.
    phone->reminders()->setReminders(QList<std::shared_ptr<WSPSReminder>>{
        phone->reminders()->reminders().value().first()});
    back = event;
    copyItemToPC(back, *phone);
    EXPECT_EQ(back.alarms, (QList<CalendarAlarm>{afterEnd, afterStart, beforeEnd}));
}

// The zone the phone is given is an IANA name, whatever the writer called it.
TEST(CalendraConvert, theEventsZoneReachesThePhoneByItsIanaName)
{
    const struct
    {
        const char* written;
        const char* phone;
    } cases[] = {
        {"Europe/Berlin", "Europe/Berlin"},
        {"W. Europe Standard Time", "Europe/Berlin"},
        {"Eastern Standard Time", "America/New_York"},
        {"/mozilla.org/20050126_1/Europe/Paris", "Europe/Paris"},
        {"UTC", "UTC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        CalendarEvent event = weekly();
        event.timeZone = QString::fromLatin1(c.written);
        const auto phone = f_WSPSCalEvent(event, QStringLiteral("PC Sync"), QStringLiteral("com.zelto.vorl"), -1, 7, {});
        EXPECT_EQ(phone->sTimeZone(), QLatin1String(c.phone));
    }
}
