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

} // namespace
