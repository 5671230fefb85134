// The calendar folder store: series expanded with their excluded and moved
// occurrences, stamps, alarms, read-only calendars, and files a second
// iCalendar parser (python3-icalendar) reads back.
#include "CalendarStore.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QProcess>
#include <QTemporaryDir>

#include <libical/ical.h>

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

namespace {

// A calendar as python3-icalendar writes one: a zone of its own, an event
// with attendees, an organizer, categories, an X- property, two alarms and
// an empty DESCRIPTION (which libical takes for an error), and a second
// event.
const QByteArray sharedCalendar = "BEGIN:VCALENDAR\r\n"
                                  "VERSION:2.0\r\n"
                                  "PRODID:-//Other program//EN\r\n"
                                  "X-WR-CALNAME:Shared\r\n"
                                  "BEGIN:VTIMEZONE\r\n"
                                  "TZID:Europe/Berlin\r\n"
                                  "BEGIN:STANDARD\r\n"
                                  "DTSTART:19701025T030000\r\n"
                                  "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                                  "TZOFFSETFROM:+0200\r\n"
                                  "TZOFFSETTO:+0100\r\n"
                                  "END:STANDARD\r\n"
                                  "BEGIN:DAYLIGHT\r\n"
                                  "DTSTART:19700329T020000\r\n"
                                  "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                                  "TZOFFSETFROM:+0100\r\n"
                                  "TZOFFSETTO:+0200\r\n"
                                  "END:DAYLIGHT\r\n"
                                  "END:VTIMEZONE\r\n"
                                  "BEGIN:VEVENT\r\n"
                                  "SUMMARY:Team meeting\r\n"
                                  "DTSTART;TZID=Europe/Berlin;VALUE=DATE-TIME:20260112T093000\r\n"
                                  "DTEND;TZID=Europe/Berlin;VALUE=DATE-TIME:20260112T103000\r\n"
                                  "DTSTAMP;VALUE=DATE-TIME:20251201T080000Z\r\n"
                                  "UID:team@example.org\r\n"
                                  "RRULE:FREQ=WEEKLY;COUNT=5\r\n"
                                  "ATTENDEE;CN=Bob;PARTSTAT=ACCEPTED;ROLE=REQ-PARTICIPANT:mailto:bob@example.\r\n"
                                  " org\r\n"
                                  "CATEGORIES:Work,Project\r\n"
                                  "DESCRIPTION:\r\n"
                                  "LOCATION:Room 1\r\n"
                                  "ORGANIZER;CN=Alice:mailto:alice@example.org\r\n"
                                  "X-CUSTOM:kept\r\n"
                                  "BEGIN:VALARM\r\n"
                                  "ACTION:DISPLAY\r\n"
                                  "DESCRIPTION:r\r\n"
                                  "TRIGGER:-PT15M\r\n"
                                  "END:VALARM\r\n"
                                  "BEGIN:VALARM\r\n"
                                  "ACTION:AUDIO\r\n"
                                  "TRIGGER;VALUE=DATE-TIME:20260112T070000Z\r\n"
                                  "END:VALARM\r\n"
                                  "END:VEVENT\r\n"
                                  "BEGIN:VEVENT\r\n"
                                  "SUMMARY:Dentist\r\n"
                                  "DTSTART:20260115T140000Z\r\n"
                                  "DTEND:20260115T150000Z\r\n"
                                  "DTSTAMP:20251201T080000Z\r\n"
                                  "UID:dentist@example.org\r\n"
                                  "END:VEVENT\r\n"
                                  "END:VCALENDAR\r\n";

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a text that the other lacks.
QList<QByteArray> linesNotIn(const QByteArray& text, const QByteArray& other)
{
    QList<QByteArray> lines;
    const QList<QByteArray> others = other.split('\n');
    for (const QByteArray& line : text.split('\n')) {
        if (!others.contains(line))
            lines << line.trimmed();
    }
    return lines;
}

// Lines in one text, to read in a failure.
std::string joined(const QList<QByteArray>& lines)
{
    return lines.join('\n').toStdString();
}

} // namespace

// What the phone can change of an event of a shared file: the event is
// edited in place, the rest of the file stays byte for byte, and
// python3-icalendar reads the result.
TEST_F(CalendarStoreTest, aSaveEditsTheEventInPlaceAndLeavesTheRestAsItWas)
{
    const QString path = dir.filePath(QStringLiteral("shared.ics"));
    const struct
    {
        const char* what;
        std::function<void(CalendarEvent&)> change;
        // Lines of the file that go and come (DTSTAMP and LAST-MODIFIED aside).
        QList<QByteArray> gone;
        QList<QByteArray> come;
    } cases[] = {
        {"nothing", [](CalendarEvent&) {}, {}, {}},
        {"title and location",
         [](CalendarEvent& e) {
             e.title = QStringLiteral("Team meeting, moved");
             e.location = QStringLiteral("Room 2");
         },
         {"SUMMARY:Team meeting", "LOCATION:Room 1"},
         {"SUMMARY:Team meeting\\, moved", "LOCATION:Room 2"}},
        {"an hour later, in its own zone",
         [](CalendarEvent& e) {
             e.start = e.start.addSecs(3600);
             e.end = e.end.addSecs(3600);
         },
         {"DTSTART;TZID=Europe/Berlin;VALUE=DATE-TIME:20260112T093000",
          "DTEND;TZID=Europe/Berlin;VALUE=DATE-TIME:20260112T103000"},
         {"DTSTART;TZID=Europe/Berlin:20260112T103000", "DTEND;TZID=Europe/Berlin:20260112T113000"}},
        {"a second alarm, the attendee tentative, a note",
         [](CalendarEvent& e) {
             e.alarms << CalendarAlarm{CalendarAlarm::Action::Display, -3600};
             e.attendees[0].status = 4;
             e.notes = QStringLiteral("bring slides");
         },
         // The fold's " org" stays: the new line folds where the old one did.
         {"ATTENDEE;CN=Bob;PARTSTAT=ACCEPTED;ROLE=REQ-PARTICIPANT:mailto:bob@example.", "DESCRIPTION:"},
         {"ATTENDEE;CN=Bob;PARTSTAT=TENTATIVE;ROLE=REQ-PARTICIPANT:mailto:bob@example.", "DESCRIPTION:bring slides",
          "TRIGGER:-PT1H", "DESCRIPTION:Reminder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, sharedCalendar);
        auto events = store.events(QStringLiteral("shared"), yearStart, yearEnd);
        ASSERT_TRUE(events);
        ASSERT_EQ(events->size(), 6);
        CalendarEvent team = events->at(0);
        EXPECT_EQ(team.timeZone, QStringLiteral("Europe/Berlin"));
        EXPECT_EQ(team.attendees, (QList<CalendarAttendee>{{QStringLiteral("Bob"), QStringLiteral("bob@example.org"), 1, 1}}));
        EXPECT_EQ(team.organizer, QStringLiteral("alice@example.org"));
        ASSERT_EQ(team.alarms.size(), 2);
        EXPECT_FALSE(team.alarms.at(1).fromStart);
        c.change(team);
        ASSERT_TRUE(store.saveEvent(QStringLiteral("shared"), team, CalendarStore::Span::AllEvents));
        EXPECT_EQ(team.uid, QStringLiteral("team@example.org"));
        const QByteArray after = fileBytes(path);
        if (c.gone.isEmpty() && c.come.isEmpty()) {
            EXPECT_EQ(after, sharedCalendar);
            continue;
        }
        // The other event and the zone, byte for byte.
        const qsizetype otherAt = sharedCalendar.indexOf("BEGIN:VEVENT\r\nSUMMARY:Dentist");
        EXPECT_TRUE(after.endsWith(sharedCalendar.mid(otherAt)));
        EXPECT_TRUE(after.startsWith(sharedCalendar.left(sharedCalendar.indexOf("BEGIN:VEVENT"))));
        QList<QByteArray> gone = linesNotIn(sharedCalendar, after);
        QList<QByteArray> come = linesNotIn(after, sharedCalendar);
        gone.removeIf([](const QByteArray& l) { return l.startsWith("DTSTAMP"); });
        come.removeIf([](const QByteArray& l) { return l.startsWith("DTSTAMP") || l.startsWith("LAST-MODIFIED"); });
        EXPECT_EQ(joined(gone), joined(c.gone));
        EXPECT_EQ(joined(come), joined(c.come));
        EXPECT_FALSE(after.contains("X-LIC-ERROR"));
        // Read again as it was saved.
        events = store.events(QStringLiteral("shared"), yearStart, yearEnd);
        ASSERT_TRUE(events);
        CalendarEvent again = events->at(0);
        team.dateStamp = again.dateStamp;
        team.occurrence = again.occurrence;
        EXPECT_EQ(again.title, team.title);
        EXPECT_EQ(again.start, team.start);
        EXPECT_EQ(again.alarms, team.alarms);
        EXPECT_EQ(again.attendees, team.attendees);
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, icalendar\n"
                                     "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                                     "print(len(cal.walk('VEVENT')), cal.walk('VEVENT')[0]['UID'])\n"),
                      path});
        ASSERT_TRUE(python.waitForFinished(120000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        EXPECT_EQ(python.readAllStandardOutput(), "2 team@example.org\n");
    }

    // An occurrence removed (the series' second, after the dentist): an EXDATE in the series' own form; a new
    // event goes in before the calendar's end; both leave the rest.
    writeFile(path, sharedCalendar);
    auto events = store.events(QStringLiteral("shared"), yearStart, yearEnd);
    ASSERT_TRUE(events);
    ASSERT_TRUE(store.removeEvent(QStringLiteral("shared"), events->at(2), CalendarStore::Span::ThisEvent));
    EXPECT_EQ(joined(linesNotIn(fileBytes(path), sharedCalendar)), "EXDATE;TZID=Europe/Berlin:20260119T093000");
    CalendarEvent lunch;
    lunch.title = QStringLiteral("Lunch");
    lunch.notes = QStringLiteral("");
    lunch.start = utc("2026-02-02T12:00:00Z");
    lunch.end = utc("2026-02-02T13:00:00Z");
    ASSERT_TRUE(store.saveEvent(QStringLiteral("shared"), lunch, CalendarStore::Span::AllEvents));
    const QByteArray withLunch = fileBytes(path);
    EXPECT_TRUE(withLunch.endsWith("END:VEVENT\r\nEND:VCALENDAR\r\n"));
    EXPECT_FALSE(withLunch.contains("DESCRIPTION:\r\nEND"));
    ASSERT_TRUE(store.removeEvent(QStringLiteral("shared"), lunch, CalendarStore::Span::AllEvents));
    EXPECT_EQ(joined(linesNotIn(fileBytes(path), sharedCalendar)), "EXDATE;TZID=Europe/Berlin:20260119T093000");
}

namespace {

QByteArray calendarOf(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

QByteArray plainEvent(int i, const QByteArray& extra = {})
{
    return "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i)
        + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260301T100000Z\r\nSUMMARY:Plain\r\n" + extra + "END:VEVENT\r\n";
}

QByteArray nested(int depth)
{
    // Inside VCALENDAR and VEVENT.
    return "BEGIN:VEVENT\r\nUID:n\r\nDTSTART:20260301T100000Z\r\n" + QByteArray("BEGIN:X-INNER\r\n").repeated(depth - 2)
        + QByteArray("END:X-INNER\r\n").repeated(depth - 2) + "END:VEVENT\r\n";
}

} // namespace

TEST_F(CalendarStoreTest, aFilePastTheReadersBoundsIsRefusedWholeAndNamed)
{
    // Each file is refused before libical sees its text: quadratic in a
    // line's length and slow in parameters, it would take minutes.
    const qint64 sizeBound = 16 * 1024 * 1024;
    const QByteArray oneEvent = plainEvent(0);
    const struct
    {
        const char* name;
        QByteArray ics;
        qint64 sparseSize; // > 0: the file is grown to this size with a hole
        const char* said;
    } cases[] = {
        {"65 parameters", calendarOf(plainEvent(0, "ATTENDEE" + QByteArray(";X=1").repeated(65) + ":mailto:a@b\r\n")), 0,
         "line 9 has more than 64 parameters"},
        {"100,000 parameters folded",
         calendarOf(plainEvent(0, "ATTENDEE" + QByteArray(";X=1\r\n ").repeated(100000) + ":mailto:a@b\r\n")), 0,
         "has more than 64 parameters"},
        {"65 values of one parameter",
         calendarOf(plainEvent(0, "ATTENDEE;DELEGATED-TO=" + QByteArray("\"mailto:x@y\",").repeated(65) + "\"mailto:z@y\":mailto:a@b\r\n")),
         0, "has more than 64 parameters"},
        {"a line of 256 Ki + 1 characters as written",
         calendarOf(plainEvent(0, "DESCRIPTION:" + QByteArray(256 * 1024 - 11, 'x') + "\r\n")), 0,
         "line 9 is longer than 262144 characters as written"},
        {"a line of 4 MB", calendarOf(plainEvent(0, "DESCRIPTION:" + QByteArray(4000000, 'x') + "\r\n")), 0,
         "as written"},
        {"a folded line of 4 Mi + 70 characters",
         calendarOf(plainEvent(0, "DESCRIPTION:" + (QByteArray(70, 'x') + "\r\n ").repeated(4 * 1024 * 1024 / 70 + 2) + "\r\n")),
         0, "line 9 is longer than 4194304 characters"},
        {"plain events one byte past 16 MiB",
         [&] {
             QByteArray ics = calendarOf(oneEvent.repeated(sizeBound / oneEvent.size()));
             return ics + QByteArray(sizeBound + 1 - ics.size(), '\n');
         }(),
         0, "larger than 16777216 bytes"},
        {"a sparse file of 1 GiB of plain events", calendarOf(oneEvent.repeated(1000)), qint64(1) << 30,
         "larger than 16777216 bytes"},
        {"components nested 17 deep", calendarOf(nested(17)), 0, "line 21 nests components more than 16 deep"},
        {"200,001 components", calendarOf(QByteArray("BEGIN:VEVENT\r\nEND:VEVENT\r\n").repeated(200000)), 0,
         "more than 200000 components"},
    };
    const QString path = dir.filePath(QStringLiteral("hostile.ics"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.ics);
        if (c.sparseSize > 0) {
            ASSERT_TRUE(QFile::resize(path, c.sparseSize));
        }
        QList<UnreadCalendar> unread;
        EXPECT_TRUE(store.calendars(&unread).isEmpty());
        ASSERT_EQ(unread.size(), 1);
        EXPECT_EQ(unread.at(0).fileName, QStringLiteral("hostile.ics"));
        EXPECT_EQ(unread.at(0).uid, QStringLiteral("hostile"));
        EXPECT_TRUE(unread.at(0).reason.startsWith(path)) << qPrintable(unread.at(0).reason);
        EXPECT_TRUE(unread.at(0).reason.contains(QLatin1String(c.said))) << qPrintable(unread.at(0).reason);
        QString error;
        EXPECT_FALSE(store.events(QStringLiteral("hostile"), yearStart, yearEnd, &error));
        EXPECT_TRUE(error.contains(path) && error.contains(QLatin1String(c.said))) << qPrintable(error);
        EXPECT_FALSE(store.excludedDates(QStringLiteral("hostile")));
        // Never half-read, never written over.
        CalendarEvent added;
        added.title = QStringLiteral("Added");
        added.start = added.end = utc("2026-03-01T10:00:00Z");
        EXPECT_FALSE(store.saveEvent(QStringLiteral("hostile"), added, CalendarStore::Span::AllEvents, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.said))) << qPrintable(error);
        EXPECT_EQ(QFileInfo(path).size(), c.sparseSize > 0 ? c.sparseSize : c.ics.size());
    }
}

TEST_F(CalendarStoreTest, aBigCalendarWithinTheBoundsIsRead)
{
    // 20,000 events, one line at each bound and components 16 deep.
    QByteArray body;
    for (int i = 0; i < 20000; ++i)
        body += plainEvent(i, "ATTENDEE;CN=Guest;ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED:mailto:guest@example.org\r\n");
    body += plainEvent(20000, "ATTENDEE" + QByteArray(";X=1").repeated(64) + ":mailto:a@b\r\n");
    body += plainEvent(20001, "DESCRIPTION:" + QByteArray(256 * 1024 - 12, 'x') + "\r\n");
    body += plainEvent(20002, "ATTACH;VALUE=BINARY;ENCODING=BASE64:"
                                  + (QByteArray(74, 'A') + "\r\n ").repeated(4 * 1024 * 1024 / 74 - 1) + "AAAA\r\n");
    body += nested(16);
    writeFile(dir.filePath(QStringLiteral("big.ics")), calendarOf(body));
    QList<UnreadCalendar> unread;
    ASSERT_EQ(store.calendars(&unread).size(), 1);
    EXPECT_TRUE(unread.isEmpty());
    QString error;
    const auto events = store.events(QStringLiteral("big"), yearStart, yearEnd, &error);
    ASSERT_TRUE(events) << qPrintable(error);
    EXPECT_EQ(events->size(), 20004);
}

namespace {

void collectStart(icalcomponent*, icaltime_span* span, void* data)
{
    static_cast<QList<QDateTime>*>(data)->append(QDateTime::fromSecsSinceEpoch(span->start, Qt::UTC));
}

// libical's own expansion of the calendar's one event over the year.
QList<QDateTime> oracleStarts(const QByteArray& ics, const QDateTime& from, const QDateTime& to)
{
    icalcomponent* root = icalparser_parse_string(ics.constData());
    QList<QDateTime> starts;
    icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
    icalcomponent_foreach_recurrence(
        event, icaltime_from_timet_with_zone(time_t(from.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone()),
        icaltime_from_timet_with_zone(time_t(to.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone()), collectStart,
        &starts);
    icalcomponent_free(root);
    std::sort(starts.begin(), starts.end());
    return starts;
}

} // namespace

TEST_F(CalendarStoreTest, addedDatesJoinASeriesAndExcludedOnesLeaveItAsLibicalExpandsThem)
{
    const auto calendar = [](const QByteArray& lines) {
        return "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\n" + berlinZone
            + "BEGIN:VEVENT\nUID:s\nDTSTAMP:20260101T000000Z\nSUMMARY:Series\n" + lines + "\nEND:VEVENT\nEND:VCALENDAR\n";
    };
    const struct
    {
        const char* name;
        QByteArray lines;
    } cases[] = {
        {"three RDATE lines and no rule",
         "DTSTART:20260105T090000Z\nDURATION:PT1H\nRDATE:20260112T090000Z\nRDATE:20260119T090000Z\n"
         "RDATE:20260126T100000Z"},
        {"several on a line, beside a rule, one excluded",
         "DTSTART:20260105T090000Z\nDURATION:PT1H\nRRULE:FREQ=WEEKLY;COUNT=4\n"
         "RDATE:20260301T080000Z,20260302T080000Z,20260303T080000Z\nEXDATE:20260302T080000Z\nEXDATE:20260112T090000Z"},
        // libical's expansion reads a TZID of an RDATE as UTC: zoned ones
        // are the next test's.
        {"a rule in the series' zone across its summer time",
         "DTSTART;TZID=Europe/Berlin:20260327T090000\nDTEND;TZID=Europe/Berlin:20260327T100000\n"
         "RRULE:FREQ=DAILY;COUNT=3\nRDATE:20260401T070000Z,20260402T163000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ics = calendar(c.lines);
        writeFile(dir.filePath(QStringLiteral("added.ics")), ics);
        QString error;
        const auto events = store.events(QStringLiteral("added"), yearStart, yearEnd, &error);
        ASSERT_TRUE(events) << qPrintable(error);
        const QList<QDateTime> expected = oracleStarts(ics, yearStart, yearEnd);
        EXPECT_GT(expected.size(), 3);
        EXPECT_EQ(startsOf(*events), expected);
        for (const CalendarEvent& e : *events) {
            EXPECT_EQ(e.start.secsTo(e.end), 3600);
            EXPECT_EQ(e.occurrence, e.start);
        }
    }
}

TEST_F(CalendarStoreTest, addedDaysAndPeriodsKeepTheirOwnLengthsAndAnInstanceCountsOnce)
{
    const QByteArray ics = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\n" + berlinZone
        + "BEGIN:VEVENT\nUID:p\nDTSTART:20260105T090000Z\nDURATION:PT1H\nRRULE:FREQ=DAILY;COUNT=2\n"
          // A rule's instance again, a period of two hours, one to an end
          // in the zone, and one the series excludes.
          "RDATE:20260106T090000Z\nRDATE;VALUE=PERIOD:20260110T120000Z/PT2H\n"
          "RDATE;VALUE=PERIOD;TZID=Europe/Berlin:20260111T100000/20260111T133000,20260112T100000/PT1H\n"
          "EXDATE;TZID=Europe/Berlin:20260112T100000\nRDATE;TZID=Europe/Berlin:20260401T090000\nEND:VEVENT\n"
          "BEGIN:VEVENT\nUID:d\nDTSTART;VALUE=DATE:20260201\nRDATE;VALUE=DATE:20260205,20260207\nEND:VEVENT\n"
          "END:VCALENDAR\n";
    writeFile(dir.filePath(QStringLiteral("periods.ics")), ics);
    QString error;
    const auto events = store.events(QStringLiteral("periods"), yearStart, yearEnd, &error);
    ASSERT_TRUE(events) << qPrintable(error);
    QStringList seen;
    for (const CalendarEvent& e : *events) {
        seen << (e.allDay ? e.start.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" all day")
                          : e.start.toUTC().toString(Qt::ISODate) + u' ' + e.end.toUTC().toString(Qt::ISODate));
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("2026-01-05T09:00:00Z 2026-01-05T10:00:00Z"),
                                 QStringLiteral("2026-01-06T09:00:00Z 2026-01-06T10:00:00Z"),
                                 QStringLiteral("2026-01-10T12:00:00Z 2026-01-10T14:00:00Z"),
                                 QStringLiteral("2026-01-11T09:00:00Z 2026-01-11T12:30:00Z"),
                                 QStringLiteral("2026-02-01 all day"), QStringLiteral("2026-02-05 all day"),
                                 QStringLiteral("2026-02-07 all day"),
                                 QStringLiteral("2026-04-01T07:00:00Z 2026-04-01T08:00:00Z")}));
}

TEST_F(CalendarStoreTest, anOccurrenceOfAddedDatesIsChangedOrRemovedOnItsOwn)
{
    writeFile(dir.filePath(QStringLiteral("dates.ics")),
              "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\nBEGIN:VEVENT\nUID:dates\nDTSTAMP:20260101T000000Z\n"
              "DTSTART:20260105T090000Z\nDURATION:PT1H\nSUMMARY:Dates\nRDATE:20260112T090000Z,20260119T090000Z\n"
              "RDATE:20260126T090000Z\nEND:VEVENT\nEND:VCALENDAR\n");
    auto events = store.events(QStringLiteral("dates"), yearStart, yearEnd);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 4);
    ASSERT_TRUE(store.removeEvent(QStringLiteral("dates"), events->at(2), CalendarStore::Span::ThisEvent));
    CalendarEvent moved = events->at(1);
    moved.title = QStringLiteral("Moved");
    moved.start = moved.start.addSecs(1800);
    moved.end = moved.end.addSecs(1800);
    ASSERT_TRUE(store.saveEvent(QStringLiteral("dates"), moved, CalendarStore::Span::ThisEvent));
    EXPECT_TRUE(moved.detached);

    events = store.events(QStringLiteral("dates"), yearStart, yearEnd);
    ASSERT_TRUE(events);
    EXPECT_EQ(startsOf(*events), (QList<QDateTime>{utc("2026-01-05T09:00:00Z"), utc("2026-01-12T09:30:00Z"),
                                                   utc("2026-01-26T09:00:00Z")}));
    ASSERT_EQ(events->size(), 3);
    EXPECT_EQ(events->at(0).title, QStringLiteral("Dates")) << "the series stays where it was";
    EXPECT_EQ(events->at(1).title, QStringLiteral("Moved"));
    EXPECT_EQ(events->at(2).title, QStringLiteral("Dates"));
}

// Changes kept in memory and written at once give the events the same
// changes give one by one, series changed twice and new events changed
// again included; the file stays as it is until the commit, and a file
// another program wrote meanwhile is left as that program made it.
TEST_F(CalendarStoreTest, changesKeptUntilTheCommitComeOutAsTheyDoOneByOne)
{
    const QByteArray text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Other//EN\n" + berlinZone
        + "BEGIN:VEVENT\nUID:a\nDTSTAMP:20260101T000000Z\nDTSTART;TZID=Europe/Berlin:20260601T090000\n"
          "DTEND;TZID=Europe/Berlin:20260601T100000\nSUMMARY:Alpha\nX-KEPT:yes\nEND:VEVENT\n"
          "BEGIN:VEVENT\nUID:s\nDTSTAMP:20260101T000000Z\nDTSTART:20260302T180000Z\nDURATION:PT1H\n"
          "RRULE:FREQ=WEEKLY;COUNT=6\nSUMMARY:Series\nEND:VEVENT\n"
          "BEGIN:VEVENT\nUID:b\nDTSTAMP:20260101T000000Z\nDTSTART:20260605T120000Z\nSUMMARY:Beta\nEND:VEVENT\n"
          "END:VCALENDAR\n";
    const QString path = dir.filePath(QStringLiteral("home.ics"));
    const QString home = QStringLiteral("home");
    const auto outcome = [&](bool kept, QByteArray* untilCommit) {
        writeFile(path, text);
        if (kept)
            store.beginChanges();
        const QList<CalendarEvent> events = store.events(home, yearStart, yearEnd).value_or(QList<CalendarEvent>());
        EXPECT_EQ(events.size(), 8);
        const auto find = [&](const QString& title, int nth = 0) {
            for (const CalendarEvent& e : events) {
                if (e.title == title && nth-- == 0)
                    return e;
            }
            return CalendarEvent();
        };
        CalendarEvent alpha = find(QStringLiteral("Alpha"));
        alpha.title = QStringLiteral("Alpha, moved");
        EXPECT_TRUE(store.saveEvent(home, alpha, CalendarStore::Span::AllEvents));
        CalendarEvent second = find(QStringLiteral("Series"), 1);
        second.start = second.start.addSecs(1800);
        second.end = second.end.addSecs(1800);
        EXPECT_TRUE(store.saveEvent(home, second, CalendarStore::Span::ThisEvent));
        EXPECT_TRUE(store.removeEvent(home, find(QStringLiteral("Series"), 3), CalendarStore::Span::ThisEvent));
        EXPECT_TRUE(store.removeEvent(home, find(QStringLiteral("Series"), 4), CalendarStore::Span::ThisEvent));
        EXPECT_TRUE(store.removeEvent(home, find(QStringLiteral("Beta")), CalendarStore::Span::AllEvents));
        CalendarEvent added;
        added.title = QStringLiteral("Gamma");
        added.start = utc("2026-07-01T08:00:00Z");
        added.end = added.start.addSecs(600);
        EXPECT_TRUE(store.saveEvent(home, added, CalendarStore::Span::AllEvents));
        added.location = QStringLiteral("Garden");
        EXPECT_TRUE(store.saveEvent(home, added, CalendarStore::Span::AllEvents));
        if (kept) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            *untilCommit = file.readAll();
            EXPECT_TRUE(store.hasChanges());
            EXPECT_TRUE(store.commitChanges());
        }
        QStringList seen;
        for (const CalendarEvent& e : store.events(home, yearStart, yearEnd).value_or(QList<CalendarEvent>()))
            seen << QStringLiteral("%1 %2 %3 %4").arg(e.title, e.location, e.start.toString(Qt::ISODate)).arg(e.detached);
        return seen;
    };
    QByteArray untilCommit;
    const QStringList oneByOne = outcome(false, nullptr);
    EXPECT_EQ(oneByOne.size(), 6);
    EXPECT_EQ(outcome(true, &untilCommit), oneByOne);
    EXPECT_EQ(untilCommit, text);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    EXPECT_TRUE(written.contains("X-KEPT:yes\n"));
    EXPECT_TRUE(written.contains("DTSTART;TZID=Europe/Berlin:20260601T090000\n"));

    // Another program writes the file while the changes wait.
    writeFile(path, text);
    store.beginChanges();
    CalendarEvent beta = store.events(home, yearStart, yearEnd)->last();
    beta.title = QStringLiteral("Beta, ours");
    ASSERT_TRUE(store.saveEvent(home, beta, CalendarStore::Span::AllEvents));
    QByteArray theirs = text;
    theirs.replace("SUMMARY:Beta", "SUMMARY:Beta, theirs");
    writeFile(path, theirs);
    QString error;
    EXPECT_FALSE(store.commitChanges(&error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), theirs);
}
