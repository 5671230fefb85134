// Whole runs of the real Pimora loading Calendra and Phonio from a plug-ins
// folder of the tests' own, between a calendar folder and the emulated
// phone: a weekly series with a moved and a deleted occurrence and an alarm
// reaches the phone as the same occurrences; a second run writes nothing; a
// phone without "PC Sync" fails the run and leaves the calendar alone; the
// calendars another program wrote reach the phone whole and take the
// phone's edits in place.
#include "CalendarStore.h"
#include "PimoraManager.h"
#include "QXCalendarIO.h"

#include "DCTestDevice.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "TervaneHostRunner.h"

#include "WSCollectionOfPSAttendee.h"
#include "WSCollectionOfPSReminder.h"
#include "WSPSAttendee.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"

#include <zuza/content/CalendarEvents.h>
#include <zuza/content/CalendarInfos.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

const QString testPlugIns = QStringLiteral(CALENDRA_TEST_PLUGINS_DIR);

bool seedPcSync()
{
    using zuza::content::CalendarInfos;
    zuza::content::ContentValues calendar;
    calendar.addValue(CalendarInfos::Calendars::ACCOUNT_NAME(), zuza::base::String("PC Sync"));
    calendar.addValue(CalendarInfos::Calendars::ACCOUNT_TYPE(), zuza::base::String("com.zelto.vorl"));
    return zuza::content::ContentUris::parseId(
               zuza::core::ContentResolver().insert(CalendarInfos::CALENDARS_URI, calendar))
           > 0;
}

class CalendraOnEmulatedPhoneTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        store = std::make_unique<CalendarStore>(CalendarStore::defaultFolder());
        ASSERT_TRUE(store->createCalendar(QStringLiteral("home"), QStringLiteral("Home")));
    }
    void start(bool withPcSync)
    {
        if (withPcSync) {
            ASSERT_TRUE(host.seed(seedPcSync));
        }
        ASSERT_TRUE(host.start()) << host.log();
        started = true;
        device = std::make_shared<DCTestDevice>(QString::fromStdString(host.baseURL()));
        device->setUUID(QStringLiteral("emulated-phone"));
        manager = std::make_unique<PimoraManager>(testPlugIns, homePath() + QStringLiteral("/Pimora"));
        manager->initWithID(device, QString(), false);
        phone = phonio::QXCalendarIO::initWithDevice(device);
    }
    void TearDown() override
    {
        manager.reset();
        phone.reset();
        device.reset();
        if (started) {
            EXPECT_EQ(host.stop(), 0) << host.log();
        }
        OBLHomeTest::TearDown();
    }

    int run(int rule)
    {
        manager->setSyncRules(IPimora::Calendar, rule);
        EXPECT_TRUE(manager->startSync(IPimora::Calendar));
        EXPECT_TRUE(obltest::spinUntil(
            [&] {
                return manager->getSyncProcess(IPimora::Calendar) == 100
                       || manager->getSyncStatus(IPimora::Calendar) == IPimora::Failed;
            },
            120000));
        const int status = manager->getSyncProcess(IPimora::Calendar) == 100 ? IPimora::Running
                                                                            : manager->getSyncStatus(IPimora::Calendar);
        manager->stopSync(IPimora::Calendar);
        return status;
    }

    QList<std::shared_ptr<WSPSCalEvent>> phoneEvents()
    {
        const std::any answer = phone->getList();
        const auto* events = std::any_cast<phonio::QXCalendarIO::EventList>(&answer);
        QList<std::shared_ptr<WSPSCalEvent>> live;
        for (const auto& event : events ? *events : phonio::QXCalendarIO::EventList()) {
            if (event && !event->bDeleted())
                live << event;
        }
        return live;
    }

    QByteArray calendarBytes()
    {
        QFile file(CalendarStore::defaultFolder() + QStringLiteral("/home.ics"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const int year = QDate::currentDate().year();
    QDateTime yearStart() const { return QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::LocalTime); }
    QDateTime yearEnd() const { return QDateTime(QDate(year, 12, 31), QTime(23, 59, 59), Qt::LocalTime); }

    // A weekly series of ten from March, its fourth occurrence moved an hour
    // later, its sixth deleted, with an alarm a quarter of an hour before.
    CalendarEvent seedSeries()
    {
        CalendarEvent series;
        series.title = QStringLiteral("Choir");
        series.location = QStringLiteral("Hall");
        series.start = QDateTime(QDate(year, 3, 2), QTime(18, 0), Qt::UTC);
        series.end = series.start.addSecs(5400);
        series.recurrenceRule = QStringLiteral("FREQ=WEEKLY;COUNT=10");
        series.alarms = {{CalendarAlarm::Action::Display, -900}};
        EXPECT_TRUE(store->saveEvent(QStringLiteral("home"), series, CalendarStore::Span::AllEvents));
        const auto occurrences = store->events(QStringLiteral("home"), yearStart(), yearEnd()).value();
        CalendarEvent moved = occurrences.at(3);
        moved.start = moved.start.addSecs(3600);
        moved.end = moved.end.addSecs(3600);
        EXPECT_TRUE(store->saveEvent(QStringLiteral("home"), moved, CalendarStore::Span::ThisEvent));
        EXPECT_TRUE(store->removeEvent(QStringLiteral("home"), occurrences.at(5), CalendarStore::Span::ThisEvent));
        return series;
    }

    zuza_test::TervaneHostRunner host;
    bool started = false;
    std::shared_ptr<DCTestDevice> device;
    std::unique_ptr<PimoraManager> manager;
    std::unique_ptr<phonio::QXCalendarIO> phone;
    std::unique_ptr<CalendarStore> store;
};

TEST_F(CalendraOnEmulatedPhoneTest, ASeriesWithMovedAndDeletedOccurrencesReachesThePhoneAsTheSameOccurrences)
{
    const CalendarEvent series = seedSeries();
    start(true);
    ASSERT_EQ(run(1), IPimora::Running);

    const auto events = phoneEvents();
    ASSERT_EQ(events.size(), 2);
    const auto master = std::find_if(events.cbegin(), events.cend(), [](const auto& e) { return !e->sRRule().isEmpty(); });
    ASSERT_NE(master, events.cend());
    const auto& rule = *master;
    EXPECT_EQ(rule->sTitle(), QStringLiteral("Choir"));
    EXPECT_EQ(rule->sDuration(), QStringLiteral("P5400S"));
    ASSERT_TRUE(rule->reminders());
    const auto reminders = rule->reminders()->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>());
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders.first()->minutes(), 15);

    // The phone's rule, excluded dates and length, expanded by libical in a
    // calendar of their own, give the store's occurrences of the series.
    ASSERT_TRUE(store->createCalendar(QStringLiteral("phone"), QStringLiteral("Phone")));
    QFile file(CalendarStore::defaultFolder() + QStringLiteral("/phone.ics"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray text = file.readAll();
    // The phone reads its rule in the event's own zone.
    const QTimeZone zone(rule->sTimeZone().toUtf8());
    ASSERT_TRUE(zone.isValid()) << rule->sTimeZone().toStdString();
    const QString start = QStringLiteral("TZID=%1:").arg(rule->sTimeZone())
        + QDateTime::fromMSecsSinceEpoch(rule->lDTStart(), zone).toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    text.replace("END:VCALENDAR", QStringLiteral("BEGIN:VEVENT\r\nUID:p\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;%1\r\n"
                                                 "DURATION:PT%2S\r\nRRULE:%3\r\nEXDATE:%4\r\nEND:VEVENT\r\nEND:VCALENDAR")
                                      .arg(start, rule->sDuration().mid(1, rule->sDuration().size() - 2), rule->sRRule(),
                                           rule->sEXDate())
                                      .toUtf8());
    file.resize(0);
    file.write(text);
    file.close();
    auto fromPhone = store->events(QStringLiteral("phone"), yearStart(), yearEnd()).value();
    auto inStore = store->events(QStringLiteral("home"), yearStart(), yearEnd()).value();
    inStore.removeIf([](const CalendarEvent& e) { return e.detached; });
    ASSERT_EQ(fromPhone.size(), 8);
    ASSERT_EQ(inStore.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(fromPhone.at(i).start, inStore.at(i).start) << i;
        EXPECT_EQ(fromPhone.at(i).end, inStore.at(i).end) << i;
    }
    const auto moved = std::find_if(events.cbegin(), events.cend(), [](const auto& e) { return e->sRRule().isEmpty(); });
    ASSERT_NE(moved, events.cend());
    EXPECT_EQ((*moved)->lDTStart(), series.start.addDays(21).addSecs(3600).toMSecsSinceEpoch());
    // Every calendar of the folder is synchronised: the check's own goes.
    ASSERT_TRUE(QFile::remove(file.fileName()));

    // Nothing changed: a second run writes nothing on either side.
    const QByteArray before = calendarBytes();
    QStringList stamps;
    for (const auto& e : events)
        stamps << e->lastUpdatetime();
    ASSERT_EQ(run(2), IPimora::Running);
    EXPECT_EQ(calendarBytes(), before);
    QStringList stampsAfter;
    for (const auto& e : phoneEvents())
        stampsAfter << e->lastUpdatetime();
    EXPECT_EQ(stampsAfter, stamps);
}

TEST_F(CalendraOnEmulatedPhoneTest, WithoutPcSyncTheRunFailsAndTheCalendarStaysAsItWas)
{
    seedSeries();
    const QByteArray before = calendarBytes();
    start(false);
    EXPECT_EQ(run(1), IPimora::Failed);
    EXPECT_EQ(calendarBytes(), before);
}

TEST_F(CalendraOnEmulatedPhoneTest, EditsAndDeletionsOnEitherSideReachTheOther)
{
    CalendarEvent lunch;
    lunch.title = QStringLiteral("Lunch");
    lunch.start = QDateTime(QDate(year, 6, 1), QTime(12, 0), Qt::UTC);
    lunch.end = lunch.start.addSecs(3600);
    CalendarEvent dentist = lunch;
    dentist.title = QStringLiteral("Dentist");
    dentist.start = dentist.start.addDays(1);
    dentist.end = dentist.end.addDays(1);
    ASSERT_TRUE(store->saveEvent(QStringLiteral("home"), lunch, CalendarStore::Span::AllEvents));
    ASSERT_TRUE(store->saveEvent(QStringLiteral("home"), dentist, CalendarStore::Span::AllEvents));
    start(true);
    ASSERT_EQ(run(1), IPimora::Running);
    auto events = phoneEvents();
    ASSERT_EQ(events.size(), 2);

    // The phone stamps to the second: its edit must fall in a later second
    // than the run that stored the pair.
    const qint64 synced = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(obltest::spinUntil([&] { return QDateTime::currentSecsSinceEpoch() > synced; }, 120000));
    const auto onPhone = *std::find_if(events.cbegin(), events.cend(),
                                       [](const auto& e) { return e->sTitle() == QStringLiteral("Lunch"); });
    onPhone->setSTitle(QStringLiteral("Lunch \"at noon\""));
    ASSERT_TRUE(phone->editRecord(onPhone).has_value());
    ASSERT_TRUE(store->removeEvent(QStringLiteral("home"), dentist, CalendarStore::Span::AllEvents));
    ASSERT_EQ(run(2), IPimora::Running);

    auto inStore = store->events(QStringLiteral("home"), yearStart(), yearEnd()).value();
    ASSERT_EQ(inStore.size(), 1);
    EXPECT_EQ(inStore.first().title, QStringLiteral("Lunch \"at noon\""));
    events = phoneEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first()->sTitle(), QStringLiteral("Lunch \"at noon\""));

    // A phone deletion removes the store's event.
    ASSERT_TRUE(phone->removeRecord(events.first()->ID()).has_value());
    ASSERT_EQ(run(2), IPimora::Running);
    inStore = store->events(QStringLiteral("home"), yearStart(), yearEnd()).value();
    EXPECT_TRUE(inStore.isEmpty());
    EXPECT_TRUE(phoneEvents().isEmpty());
}

// Calendars as python3-icalendar writes them (a zone of their own, a weekly
// series with two alarms, an attendee, an organizer, categories and an X-
// property; an event without an alarm; a second calendar file) reach the
// phone field by field; a title and location changed on the phone edit the
// event in its file in place, and every other line and file stays as it was.
TEST_F(CalendraOnEmulatedPhoneTest, CalendarsOfAnotherWriterTravelBothWaysAndKeepWhatTheyHeld)
{
    const QString folder = CalendarStore::defaultFolder();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(R"(
import sys
from datetime import datetime, timedelta
import icalendar, pytz
folder, year = sys.argv[1], int(sys.argv[2])
berlin = pytz.timezone('Europe/Berlin')
def calendar(name):
    cal = icalendar.Calendar()
    cal.add('prodid', '-//Other program//EN')
    cal.add('version', '2.0')
    cal.add('x-wr-calname', name)
    return cal
def event(uid, summary, start, end):
    e = icalendar.Event()
    e.add('uid', uid)
    e.add('summary', summary)
    e.add('dtstart', start)
    e.add('dtend', end)
    e.add('dtstamp', datetime(year, 1, 1, 8, 0, tzinfo=pytz.utc))
    return e
home = calendar('Home')
tz = icalendar.Timezone()
tz.add('tzid', 'Europe/Berlin')
for kind, start, month, fro, to in ((icalendar.TimezoneStandard, datetime(1970, 10, 25, 3), 10, 2, 1),
                                    (icalendar.TimezoneDaylight, datetime(1970, 3, 29, 2), 3, 1, 2)):
    part = kind()
    part.add('dtstart', start)
    part.add('rrule', {'freq': 'yearly', 'bymonth': month, 'byday': '-1su'})
    part.add('tzoffsetfrom', timedelta(hours=fro))
    part.add('tzoffsetto', timedelta(hours=to))
    tz.add_component(part)
home.add_component(tz)
team = event('team@example.org', 'Team meeting', berlin.localize(datetime(year, 6, 8, 9, 30)),
             berlin.localize(datetime(year, 6, 8, 10, 30)))
team.add('rrule', {'freq': 'weekly', 'count': 3})
team.add('location', 'Room 1')
team.add('attendee', 'mailto:bob@example.org',
         parameters={'CN': 'Bob', 'PARTSTAT': 'ACCEPTED', 'ROLE': 'REQ-PARTICIPANT'})
team.add('organizer', 'mailto:alice@example.org', parameters={'CN': 'Alice'})
team.add('categories', ['Work', 'Project'])
team.add('x-custom', 'kept')
for action, before in (('DISPLAY', timedelta(minutes=15)), ('AUDIO', timedelta(hours=1))):
    alarm = icalendar.Alarm()
    alarm.add('action', action)
    if action == 'DISPLAY':
        alarm.add('description', 'Team meeting')
    alarm.add('trigger', -before)
    team.add_component(alarm)
home.add_component(team)
home.add_component(event('dentist@example.org', 'Dentist', datetime(year, 6, 10, 14, 0, tzinfo=pytz.utc),
                         datetime(year, 6, 10, 15, 0, tzinfo=pytz.utc)))
work = calendar('Work')
work.add_component(event('review@example.org', 'Review', datetime(year, 6, 11, 9, 0, tzinfo=pytz.utc),
                         datetime(year, 6, 11, 10, 0, tzinfo=pytz.utc)))
for name, cal in (('home.ics', home), ('work.ics', work)):
    open(folder + '/' + name, 'wb').write(cal.to_ical())
)"),
                  folder, QString::number(year)});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const auto bytesOf = [&](const char* name) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray home = bytesOf("home.ics");
    const QByteArray work = bytesOf("work.ics");

    start(true);
    ASSERT_EQ(run(1), IPimora::Running);
    const auto byTitle = [&](const QString& title) {
        std::shared_ptr<WSPSCalEvent> found;
        for (const auto& e : phoneEvents()) {
            if (e->sTitle() == title)
                found = e;
        }
        return found;
    };
    const auto reminders = [](const WSPSCalEvent& e) {
        QList<int> minutes;
        if (e.reminders()) {
            for (const auto& r : e.reminders()->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>()))
                minutes << r->minutes();
        }
        std::sort(minutes.begin(), minutes.end());
        return minutes;
    };
    const auto attendees = [](const WSPSCalEvent& e) {
        QStringList rows;
        if (e.attendees()) {
            for (const auto& a : e.attendees()->attendees().value_or(QList<std::shared_ptr<WSPSAttendee>>()))
                rows << QStringLiteral("%1 <%2> %3").arg(a->attendeeName(), a->attendeeEmail()).arg(a->attendeeStatus());
        }
        rows.sort();
        return rows;
    };
    const struct
    {
        const char* title;
        QDateTime start;
        QList<int> reminders;
        QString organizer;
        // Rows other than the organizer's own.
        QStringList attendees;
    } expected[] = {
        {"Team meeting", QDateTime(QDate(year, 6, 8), QTime(7, 30), Qt::UTC), {15, 60},
         QStringLiteral("alice@example.org"), {QStringLiteral("Bob <bob@example.org> 1")}},
        {"Dentist", QDateTime(QDate(year, 6, 10), QTime(14, 0), Qt::UTC), {}, {}, {}},
        // The folder's second calendar.
        {"Review", QDateTime(QDate(year, 6, 11), QTime(9, 0), Qt::UTC), {}, {}, {}},
    };
    ASSERT_EQ(phoneEvents().size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.title);
        const auto onPhone = byTitle(QLatin1String(e.title));
        ASSERT_TRUE(onPhone);
        EXPECT_EQ(onPhone->lDTStart(), e.start.toMSecsSinceEpoch());
        EXPECT_EQ(reminders(*onPhone), e.reminders);
        EXPECT_EQ(onPhone->bHasAlarm(), !e.reminders.isEmpty());
        EXPECT_EQ(onPhone->sOrganizer(), e.organizer);
        QStringList rows = attendees(*onPhone);
        rows.removeIf([&](const QString& row) { return row.contains(u'<' + e.organizer + u'>'); });
        EXPECT_EQ(rows, e.attendees);
    }
    EXPECT_EQ(bytesOf("home.ics"), home);
    EXPECT_EQ(bytesOf("work.ics"), work);

    // The phone stamps to the second: its edit must fall in a later second
    // than the run that stored the pair.
    const qint64 synced = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(obltest::spinUntil([&] { return QDateTime::currentSecsSinceEpoch() > synced; }, 120000));
    const auto team = byTitle(QStringLiteral("Team meeting"));
    team->setSTitle(QStringLiteral("Team meeting, moved"));
    team->setSLocation(QStringLiteral("Room 2"));
    ASSERT_TRUE(phone->editRecord(team).has_value());
    ASSERT_EQ(run(2), IPimora::Running);

    const QByteArray after = bytesOf("home.ics");
    QStringList gone, come;
    const QList<QByteArray> oldLines = home.split('\n');
    const QList<QByteArray> newLines = after.split('\n');
    for (const QByteArray& line : oldLines) {
        if (!newLines.contains(line) && !line.startsWith("DTSTAMP"))
            gone << QString::fromUtf8(line.trimmed());
    }
    for (const QByteArray& line : newLines) {
        if (!oldLines.contains(line) && !line.startsWith("DTSTAMP") && !line.startsWith("LAST-MODIFIED"))
            come << QString::fromUtf8(line.trimmed());
    }
    EXPECT_EQ(gone.join(u'\n').toStdString(), "SUMMARY:Team meeting\nLOCATION:Room 1");
    EXPECT_EQ(come.join(u'\n').toStdString(), "SUMMARY:Team meeting\\, moved\nLOCATION:Room 2");
    EXPECT_FALSE(after.contains("X-LIC-ERROR"));
    EXPECT_EQ(bytesOf("work.ics"), work);
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, icalendar\n"
                                "for path in sys.argv[1:]:\n"
                                "    cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "    for e in cal.walk('VEVENT'):\n"
                                "        a = e.get('ATTENDEE')\n"
                                "        people = 0 if a is None else len(a) if isinstance(a, list) else 1\n"
                                "        print(e['UID'], e['SUMMARY'], e['DTSTART'].to_ical().decode(),\n"
                                "              len(e.walk('VALARM')), people)\n"),
                 QDir(folder).filePath(QStringLiteral("home.ics")), QDir(folder).filePath(QStringLiteral("work.ics"))});
    ASSERT_TRUE(check.waitForFinished(120000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    const std::string y = std::to_string(year);
    EXPECT_EQ(check.readAllStandardOutput().toStdString(),
              "team@example.org Team meeting, moved " + y + "0608T093000 2 1\n"
              "dentist@example.org Dentist " + y + "0610T140000Z 0 0\n"
              "review@example.org Review " + y + "0611T090000Z 0 0\n");
}


// What the calendar holds beyond titles and times, as other programs write
// it, travels both ways: a zone under its Windows name reaches the phone by
// its IANA name; CLASS, STATUS and TRANSP as the phone's access level,
// status and availability; alarms from the end or at a fixed time as their
// lead; an event a phone application made keeps its zone and its access
// level and availability on the computer. A run with nothing new leaves
// every file as it was, its time too.
TEST_F(CalendraOnEmulatedPhoneTest, WhatACalendarHoldsBeyondTitlesAndTimesTravelsBothWays)
{
    const QString folder = CalendarStore::defaultFolder();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(R"(
import sys
from datetime import datetime, timedelta
import icalendar, pytz
folder, year = sys.argv[1], int(sys.argv[2])
cal = icalendar.Calendar()
cal.add('prodid', '-//Other program//EN')
cal.add('version', '2.0')
tz = icalendar.Timezone()
tz.add('tzid', 'W. Europe Standard Time')
for kind, start, month, fro, to in ((icalendar.TimezoneStandard, datetime(1601, 10, 28, 3), 10, 2, 1),
                                    (icalendar.TimezoneDaylight, datetime(1601, 3, 25, 2), 3, 1, 2)):
    part = kind()
    part.add('dtstart', start)
    part.add('rrule', {'freq': 'yearly', 'bymonth': month, 'byday': '-1su'})
    part.add('tzoffsetfrom', timedelta(hours=fro))
    part.add('tzoffsetto', timedelta(hours=to))
    tz.add_component(part)
cal.add_component(tz)
def event(uid, summary, start, end):
    e = icalendar.Event()
    e.add('uid', uid)
    e.add('summary', summary)
    e.add('dtstart', start)
    e.add('dtend', end)
    e.add('dtstamp', datetime(year, 1, 1, 8, 0, tzinfo=pytz.utc))
    cal.add_component(e)
    return e
planning = event('planning@example.org', 'Planning', datetime(year, 6, 10, 9, 0), datetime(year, 6, 10, 10, 0))
for key in ('dtstart', 'dtend'):
    planning[key].params['TZID'] = 'W. Europe Standard Time'
planning.add('rrule', {'freq': 'weekly', 'count': 3})
private = event('private@example.org', 'Private', datetime(year, 6, 12, 8, 0, tzinfo=pytz.utc),
                datetime(year, 6, 12, 9, 0, tzinfo=pytz.utc))
private.add('class', 'PRIVATE')
private.add('status', 'TENTATIVE')
private.add('transp', 'TRANSPARENT')
talk = event('talk@example.org', 'Talk', datetime(year, 6, 15, 9, 0, tzinfo=pytz.utc),
             datetime(year, 6, 15, 10, 0, tzinfo=pytz.utc))
for trigger, params in ((timedelta(minutes=-90), {'RELATED': 'END'}),
                        (datetime(year, 6, 15, 8, 45, tzinfo=pytz.utc), {})):
    alarm = icalendar.Alarm()
    alarm.add('action', 'DISPLAY')
    alarm.add('description', 'Talk')
    alarm.add('trigger', trigger, parameters=params)
    talk.add_component(alarm)
open(folder + '/home.ics', 'wb').write(cal.to_ical())
)"),
                  folder, QString::number(year)});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // An event a phone application made, in the phone's own zone.
    const QDateTime phoneStart(QDate(year, 7, 1), QTime(14, 0), QTimeZone("America/New_York"));
    ASSERT_TRUE(host.seed([&] {
        using zuza::content::CalendarEvents;
        using Events = CalendarEvents::Events;
        if (!seedPcSync())
            return false;
        zuza::content::ContentValues event;
        event.addValue(Events::CALENDAR_ID(), 1);
        event.addValue(Events::TITLE(), zuza::base::String("From the phone"));
        event.addValue(Events::DTSTART(), static_cast<long long>(phoneStart.toMSecsSinceEpoch()));
        event.addValue(Events::DTEND(), static_cast<long long>(phoneStart.addSecs(3600).toMSecsSinceEpoch()));
        event.addValue(Events::EVENT_TIMEZONE(), zuza::base::String("America/New_York"));
        event.addValue(Events::ACCESS_LEVEL(), 2);
        event.addValue(Events::AVAILABILITY(), 1);
        return zuza::content::ContentUris::parseId(
                   zuza::core::ContentResolver().insert(CalendarEvents::CALENDAR_EVENTS_URI, event))
               > 0;
    }));
    start(false);
    ASSERT_EQ(run(2), IPimora::Running);

    std::map<QString, std::shared_ptr<WSPSCalEvent>> byTitle;
    for (const auto& e : phoneEvents())
        byTitle[e->sTitle()] = e;
    ASSERT_EQ(byTitle.size(), 4u);
    const auto& planning = byTitle[QStringLiteral("Planning")];
    ASSERT_TRUE(planning);
    EXPECT_EQ(planning->sTimeZone(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(planning->lDTStart(), QDateTime(QDate(year, 6, 10), QTime(7, 0), Qt::UTC).toMSecsSinceEpoch());
    const auto& privateOne = byTitle[QStringLiteral("Private")];
    ASSERT_TRUE(privateOne);
    EXPECT_EQ(privateOne->iAccessLevel(), 2);
    EXPECT_EQ(privateOne->iStatus(), 0);
    EXPECT_EQ(privateOne->iAvailability(), 1);
    const auto& talk = byTitle[QStringLiteral("Talk")];
    ASSERT_TRUE(talk && talk->reminders());
    QList<int> minutes;
    for (const auto& r : talk->reminders()->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>()))
        minutes << r->minutes();
    std::sort(minutes.begin(), minutes.end());
    EXPECT_EQ(minutes, (QList<int>{15, 30}));

    // The phone's event in the computer's file, read by python3-icalendar.
    const QString home = QDir(folder).filePath(QStringLiteral("home.ics"));
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, icalendar\n"
                                "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                                "for e in cal.walk('VEVENT'):\n"
                                "    print(e['SUMMARY'], e['DTSTART'].params.get('TZID'), e['DTSTART'].to_ical().decode(),\n"
                                "          e.get('CLASS'), e.get('STATUS'), e.get('TRANSP'), len(e.walk('VALARM')))\n"
                                "print(sorted(str(z['TZID']) for z in cal.walk('VTIMEZONE')))\n"),
                 home});
    ASSERT_TRUE(check.waitForFinished(120000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    const std::string y = std::to_string(year);
    EXPECT_EQ(check.readAllStandardOutput().toStdString(),
              "Planning W. Europe Standard Time " + y + "0610T090000 None None None 0\n"
              "Private None " + y + "0612T080000Z PRIVATE TENTATIVE TRANSPARENT 0\n"
              "Talk None " + y + "0615T090000Z None None None 2\n"
              "From the phone America/New_York " + y + "0701T140000 PRIVATE None TRANSPARENT 0\n"
              "['America/New_York', 'W. Europe Standard Time']\n");

    // Nothing new: the file is neither changed nor written.
    const QByteArray before = calendarBytes();
    const QDateTime longAgo(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC);
    {
        QFile file(home);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(run(2), IPimora::Running);
    EXPECT_EQ(calendarBytes(), before);
    EXPECT_EQ(QFileInfo(home).lastModified().toUTC(), longAgo);
}

} // namespace
