// The calendar folder store: series expanded with their excluded and moved
// occurrences, stamps, alarms, read-only calendars, and files a second
// iCalendar parser (python3-icalendar) reads back.
#include "CalendarStore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

QList<QDateTime> startsOf(const QList<CalendarEvent>& events)
{
    QList<QDateTime> starts;
    for (const auto& e : events)
        starts << e.start;
    return starts;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

const QByteArray berlinZone = "BEGIN:VTIMEZONE\nTZID:Europe/Berlin\nBEGIN:STANDARD\nDTSTART:19701025T030000\n"
                              "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\n"
                              "END:STANDARD\nBEGIN:DAYLIGHT\nDTSTART:19700329T020000\n"
                              "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\n"
                              "END:DAYLIGHT\nEND:VTIMEZONE\n";

class CalendarStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    CalendarStore store{dir.path()};
    const QDateTime yearStart = utc("2026-01-01T00:00:00Z");
    const QDateTime yearEnd = utc("2026-12-31T23:59:59Z");
};

TEST_F(CalendarStoreTest, weeklySeriesWithMovedAndDeletedOccurrenceReadsBackEverywhere)
{
    ASSERT_TRUE(store.createCalendar(QStringLiteral("home"), QStringLiteral("Home")));
    CalendarEvent series;
    series.title = QStringLiteral("Choir \"practice\"");
    series.start = utc("2026-03-02T18:00:00Z");
    series.end = utc("2026-03-02T19:30:00Z");
    series.recurrenceRule = QStringLiteral("FREQ=WEEKLY;COUNT=10");
    series.alarms = {{CalendarAlarm::Action::Display, -900}};
    ASSERT_TRUE(store.saveEvent(QStringLiteral("home"), series, CalendarStore::Span::AllEvents));
    ASSERT_FALSE(series.uid.isEmpty());

    auto events = store.events(QStringLiteral("home"), yearStart, yearEnd);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 10);

    CalendarEvent moved = events->at(3);
    moved.start = moved.start.addSecs(3600);
    moved.end = moved.end.addSecs(3600);
    ASSERT_TRUE(store.saveEvent(QStringLiteral("home"), moved, CalendarStore::Span::ThisEvent));
    EXPECT_TRUE(moved.detached);
    ASSERT_TRUE(store.removeEvent(QStringLiteral("home"), events->at(5), CalendarStore::Span::ThisEvent));

    events = store.events(QStringLiteral("home"), yearStart, yearEnd);
    ASSERT_TRUE(events);
    QList<QDateTime> expected;
    for (int week : {0, 1, 2, 4, 6, 7, 8, 9})
        expected << series.start.addDays(7 * week);
    expected.insert(3, series.start.addDays(21).addSecs(3600));
    EXPECT_EQ(startsOf(*events), expected);
    const CalendarEvent& detached = events->at(3);
    EXPECT_TRUE(detached.detached);
    EXPECT_EQ(detached.occurrence, series.start.addDays(21));
    EXPECT_EQ(events->at(0).alarms, series.alarms);
    EXPECT_EQ(events->at(0).title, series.title);
    EXPECT_EQ(events->at(0).recurrenceRule, QStringLiteral("FREQ=WEEKLY;COUNT=10"));
    const auto excluded = store.excludedDates(QStringLiteral("home"));
    ASSERT_TRUE(excluded);
    EXPECT_EQ(excluded->value(series.uid), QList<QDateTime>{series.start.addDays(35)});

    QProcess python;
    // The system interpreter, where the Debian package installs the module.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(
        "import sys, icalendar\n"
        "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
        "for e in cal.walk('VEVENT'):\n"
        "    print(e['SUMMARY'], e['DTSTART'].dt.isoformat(), 'RECURRENCE-ID' in e, len(e.walk('VALARM')))\n"),
        dir.filePath(QStringLiteral("home.ics"))});
    ASSERT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
              QStringLiteral("Choir \"practice\" 2026-03-02T18:00:00+00:00 False 1\n"
                             "Choir \"practice\" 2026-03-23T19:00:00+00:00 True 1\n"));

    ASSERT_TRUE(store.removeEvent(QStringLiteral("home"), events->at(0), CalendarStore::Span::AllEvents));
    events = store.events(QStringLiteral("home"), yearStart, yearEnd);
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->isEmpty());
}

TEST_F(CalendarStoreTest, readsZonedExdatesStampsAndAllDayEventsOfAnotherWriter)
{
    writeFile(dir.filePath(QStringLiteral("work.ics")), R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Someone//Else//EN
X-WR-CALNAME:Work
BEGIN:VTIMEZONE
TZID:Europe/Berlin
BEGIN:STANDARD
DTSTART:19701025T030000
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
END:STANDARD
BEGIN:DAYLIGHT
DTSTART:19700329T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
END:DAYLIGHT
END:VTIMEZONE
BEGIN:VEVENT
UID:daily-1
DTSTAMP:20260101T100000Z
LAST-MODIFIED:20260301T100000Z
DTSTART;TZID=Europe/Berlin:20260327T090000
DURATION:PT1H
RRULE:FREQ=DAILY;COUNT=4
EXDATE;TZID=Europe/Berlin:20260329T090000
SUMMARY:Stand-up
END:VEVENT
BEGIN:VEVENT
UID:day-off
DTSTAMP:20260401T000000Z
LAST-MODIFIED:20260101T000000Z
DTSTART;VALUE=DATE:20260501
DTEND;VALUE=DATE:20260502
SUMMARY:Holiday
END:VEVENT
END:VCALENDAR
)");
    const auto calendars = store.calendars();
    ASSERT_EQ(calendars.size(), 1);
    EXPECT_EQ(calendars[0].uid, QStringLiteral("work"));
    EXPECT_EQ(calendars[0].title, QStringLiteral("Work"));
    EXPECT_TRUE(calendars[0].editable);

    const auto events = store.events(QStringLiteral("work"), yearStart, yearEnd);
    ASSERT_TRUE(events);
    // The clocks go forward on the 29th: the 9 o'clock stand-up moves an
    // hour earlier in UTC, and the excluded one is matched in its own zone.
    EXPECT_EQ(startsOf(*events), (QList<QDateTime>{utc("2026-03-27T08:00:00Z"), utc("2026-03-28T08:00:00Z"),
                                                   utc("2026-03-30T07:00:00Z"),
                                                   QDateTime(QDate(2026, 5, 1), QTime(0, 0), Qt::LocalTime)}));
    EXPECT_EQ(events->at(0).end, utc("2026-03-27T09:00:00Z"));
    EXPECT_EQ(events->at(0).dateStamp, utc("2026-03-01T10:00:00Z"));
    EXPECT_EQ(events->at(0).timeZone, QStringLiteral("Europe/Berlin"));
    EXPECT_TRUE(events->at(3).allDay);
    EXPECT_EQ(events->at(3).dateStamp, utc("2026-04-01T00:00:00Z"));
    EXPECT_TRUE(events->at(3).location.isNull());
}

TEST_F(CalendarStoreTest, missingCalendarIsNoneEmptyIsEmptyReadOnlyRefuses)
{
    EXPECT_FALSE(store.events(QStringLiteral("nowhere"), yearStart, yearEnd));
    EXPECT_FALSE(store.events(QStringLiteral("../escape"), yearStart, yearEnd));
    ASSERT_TRUE(store.createCalendar(QStringLiteral("empty"), QStringLiteral("Empty")));
    const auto events = store.events(QStringLiteral("empty"), yearStart, yearEnd);
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->isEmpty());

    const QString path = dir.filePath(QStringLiteral("empty.ics"));
    QFile::setPermissions(path, QFile::ReadOwner);
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_FALSE(store.calendars().at(0).editable);
    CalendarEvent event;
    event.title = QStringLiteral("Test Item");
    event.start = event.end = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    QString error;
    EXPECT_FALSE(store.saveEvent(QStringLiteral("empty"), event, CalendarStore::Span::ThisEvent, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(CalendarStoreTest, aSeriesIsWalkedFromThePeriodNotFromItsFirstInstance)
{
    // Series that began long before the period, of every kind of rule: the
    // period's occurrences are those of a reading from each series' start.
    struct Series
    {
        const char* uid;
        const char* lines; // DTSTART, its length and the rule
    };
    const Series series[] = {
        {"every-third-day", "DTSTART:20240101T100000Z\nDURATION:PT1H\nRRULE:FREQ=DAILY;INTERVAL=3"},
        {"fortnightly-berlin",
         "DTSTART;TZID=Europe/Berlin:20240101T090000\nDURATION:PT30M\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH"},
        {"monthly-31st", "DTSTART:20240131T120000Z\nDURATION:PT1H\nRRULE:FREQ=MONTHLY;BYMONTHDAY=31"},
        {"last-friday-berlin", "DTSTART;TZID=Europe/Berlin:20240126T170000\nDURATION:PT2H\nRRULE:FREQ=MONTHLY;BYDAY=-1FR"},
        {"yearly-floating", "DTSTART:20240615T090000\nDURATION:PT1H\nRRULE:FREQ=YEARLY;BYMONTH=6;BYMONTHDAY=15"},
        {"seven-hourly-long", "DTSTART:20240101T000000Z\nDURATION:PT3H\nRRULE:FREQ=HOURLY;INTERVAL=7"},
        {"ninety-minutes-until",
         "DTSTART:20240101T001500Z\nDURATION:PT10M\nRRULE:FREQ=MINUTELY;INTERVAL=90;UNTIL=20260701T000000Z"},
        {"saturdays-all-day", "DTSTART;VALUE=DATE:20240106\nDTEND;VALUE=DATE:20240107\nRRULE:FREQ=WEEKLY;BYDAY=SA"},
        {"counted", "DTSTART:20240101T080000Z\nDURATION:PT1H\nRRULE:FREQ=DAILY;COUNT=1000"},
        {"daily-berlin-early", "DTSTART;TZID=Europe/Berlin:20240101T025500\nDURATION:PT10M\nRRULE:FREQ=DAILY"},
        {"hourly-by-seconds", "DTSTART:20240101T000000Z\nRRULE:FREQ=SECONDLY;INTERVAL=3600"},
        {"every-7007-seconds", "DTSTART:20240101T000013Z\nRRULE:FREQ=SECONDLY;INTERVAL=7007"},
        {"every-97-minutes-berlin", "DTSTART;TZID=Europe/Berlin:20240101T001500\nDURATION:PT5M\nRRULE:FREQ=MINUTELY;INTERVAL=97"},
        {"every-5-hours-floating", "DTSTART:20240101T030000\nDURATION:PT1H\nRRULE:FREQ=HOURLY;INTERVAL=5;BYMINUTE=0,30"},
        {"daily-excluded",
         "DTSTART:20240101T070000Z\nDURATION:PT1H\nRRULE:FREQ=DAILY\nEXDATE:20260601T070000Z\n"
         "EXDATE:20260602T070000Z,20260603T070000Z"},
    };
    QByteArray ics = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\n" + berlinZone;
    for (const Series& s : series) {
        ics += "BEGIN:VEVENT\nUID:" + QByteArray(s.uid) + "\nDTSTAMP:20240101T000000Z\n" + s.lines + "\nSUMMARY:"
            + s.uid + "\nEND:VEVENT\n";
    }
    // One occurrence of the excluded series moved: it stands apart.
    ics += "BEGIN:VEVENT\nUID:daily-excluded\nDTSTAMP:20240101T000000Z\nRECURRENCE-ID:20260604T070000Z\n"
           "DTSTART:20260604T090000Z\nDURATION:PT1H\nEND:VEVENT\nEND:VCALENDAR\n";
    writeFile(dir.filePath(QStringLiteral("old.ics")), ics);

    const QDateTime from = utc("2026-05-25T01:00:00Z");
    const QDateTime to = utc("2026-08-05T00:00:00Z");
    const auto wanted = [&](const QList<CalendarEvent>& events) {
        QStringList seen;
        for (const CalendarEvent& e : events) {
            if (e.start <= to && (e.end > from || e.start >= from))
                seen << e.uid + u'@' + e.start.toUTC().toString(Qt::ISODate);
        }
        seen.sort();
        return seen;
    };
    QString error;
    const auto whole = store.events(QStringLiteral("old"), utc("2023-12-01T00:00:00Z"), to, &error);
    ASSERT_TRUE(whole) << qPrintable(error);
    const auto period = store.events(QStringLiteral("old"), from, to, &error);
    ASSERT_TRUE(period) << qPrintable(error);
    const QStringList expected = wanted(*whole);
    EXPECT_EQ(wanted(*period).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(period->size(), expected.size());
    for (const Series& s : series)
        EXPECT_TRUE(expected.join(u' ').contains(QLatin1String(s.uid) + u'@')) << s.uid << " has none in the period";
    EXPECT_FALSE(expected.contains(QStringLiteral("daily-excluded@2026-06-02T07:00:00Z")));
    EXPECT_TRUE(expected.contains(QStringLiteral("daily-berlin-early@2026-05-25T00:55:00Z")));
    EXPECT_TRUE(expected.contains(QStringLiteral("daily-excluded@2026-06-04T09:00:00Z")));

    // Every second since 2020: a minute of 2026 holds 61 occurrences, not
    // the none that a walk from 2020 reaching its cap of instances found.
    writeFile(dir.filePath(QStringLiteral("seconds.ics")),
              "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\nBEGIN:VEVENT\nUID:tick\nDTSTAMP:20200101T000000Z\n"
              "DTSTART:20200101T000000Z\nRRULE:FREQ=SECONDLY\nEND:VEVENT\nEND:VCALENDAR\n");
    const QDateTime minute = utc("2026-06-10T12:00:00Z");
    const auto ticks = store.events(QStringLiteral("seconds"), minute, minute.addSecs(60), &error);
    ASSERT_TRUE(ticks) << qPrintable(error);
    ASSERT_EQ(ticks->size(), 61);
    EXPECT_EQ(ticks->first().start, minute);
    EXPECT_EQ(ticks->last().start, minute.addSecs(60));
}

TEST_F(CalendarStoreTest, aCalendarExpandingPastItsCapIsAnErrorNotARunAway)
{
    const auto calendar = [](int series, const QByteArray& lines) {
        QByteArray ics = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\n";
        for (int i = 0; i < series; ++i)
            ics += "BEGIN:VEVENT\nUID:s" + QByteArray::number(i) + "\nDTSTAMP:20200101T000000Z\n" + lines
                + "\nEND:VEVENT\n";
        return ics + "END:VCALENDAR\n";
    };
    const struct
    {
        const char* name;
        QByteArray ics;
    } cases[] = {
        // 2 x 100,000 occurrences in the period.
        {"two series of a minute each", calendar(2, "DTSTART:20260101T000000Z\nRRULE:FREQ=MINUTELY")},
        // 4 x 100,000 instances walked before the period, as a COUNT asks.
        {"counted series ending before the period",
         calendar(4, "DTSTART:20200101T000000Z\nRRULE:FREQ=SECONDLY;COUNT=100000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.filePath(QStringLiteral("big.ics")), c.ics);
        QString error;
        EXPECT_FALSE(store.events(QStringLiteral("big"), yearStart, yearEnd, &error));
        EXPECT_TRUE(error.contains(QLatin1String("more than 100000 occurrences"))) << qPrintable(error);
    }
}

} // namespace
