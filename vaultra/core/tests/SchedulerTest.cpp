// The recurrence expander under a pinned zone and locale: the printed rule,
// the classification, the expansion edges, two zones side by side, and the
// calendar helpers it stands on.
#include "NSArray_Obrel.h"
#include "NSCalendar_Obrel.h"
#include "Scheduler.h"

#include <QLocale>
#include <QTimeZone>

#include <ctime>

#include <gtest/gtest.h>

namespace {

const char* const schedulerTestZone = "Europe/Berlin";

// Pins the process zone (the printed UNTIL uses it) and a locale whose weeks
// start on Monday, and puts both back.
class SchedulerPinnedEnvironment
{
public:
    SchedulerPinnedEnvironment() : m_savedZone(qgetenv("TZ")), m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", schedulerTestZone);
        tzset();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~SchedulerPinnedEnvironment()
    {
        if (m_hadZone)
            qputenv("TZ", m_savedZone);
        else
            qunsetenv("TZ");
        tzset();
        QLocale::setDefault(m_savedLocale);
    }

private:
    QByteArray m_savedZone;
    bool m_hadZone;
    QLocale m_savedLocale;
};

QDateTime schedulerAt(const char* text, const char* zone = schedulerTestZone)
{
    QDateTime local = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QDateTime(local.date(), local.time(), QTimeZone(zone));
}

QStringList schedulerTexts(const QList<QDateTime>& dates, const char* zone = schedulerTestZone)
{
    QStringList texts;
    for (const QDateTime& date : dates)
        texts.append(date.toTimeZone(QTimeZone(zone)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return texts;
}

} // namespace

TEST(vaultraScheduler, completedRulePrintsAsNormalisedText)
{
    SchedulerPinnedEnvironment pinned;
    struct Case
    {
        const char* start;
        const char* rule;
        const char* printed;
    };
    const Case cases[] = {
        {"2025-01-15 10:30:15", "RRULE:FREQ=WEEKLY", "FREQ=WEEKLY;BYDAY=WE;"},
        {"2025-03-05 08:00:00", "FREQ=YEARLY", "FREQ=YEARLY;BYMONTHDAY=5;BYMONTH=3;"},
        {"2025-01-15 08:00:00", "FREQ=MONTHLY;INTERVAL=1;WKST=SU", "FREQ=MONTHLY;BYMONTHDAY=15;WKST=SU;"},
        {"2025-01-15 08:00:00", "BYMONTHDAY=15;FREQ=WEEKLY", "FREQ=WEEKLY;BYDAY=WE;BYMONTHDAY=15;"},
        {"2025-01-15 08:00:00", "FREQ=WEEKLY;BYMONTHDAY=15", "FREQ=WEEKLY;BYDAY=WE;"},
        {"2025-01-15 08:00:00", " \tFREQ=DAILY;BROKEN;;UNTIL=2025;INTERVAL=3;COUNT=x\t", "FREQ=DAILY;INTERVAL=3;"},
        {"2025-01-15 08:00:00", "FREQ=DAILY;UNTIL=20250201", "FREQ=DAILY;UNTIL=20250201T000000Z;"},
        {"2025-01-15 08:00:00", "FREQ=DAILY;UNTIL=20250201T123456Z;COUNT=4", "FREQ=DAILY;UNTIL=20250201T123456Z;COUNT=4;"},
        {"2025-01-15 08:00:00", "FREQ=WEEKLY;UNTIL=20400101T080000Z", "FREQ=WEEKLY;UNTIL=20400101T080000Z;BYDAY=WE;"},
        {"2025-01-15 08:00:00", "FREQ=YEARLY;BYYEARDAY=40;BYWEEKNO=3", "FREQ=YEARLY;BYMONTHDAY=15;BYMONTH=1;"},
        {"2025-01-15 08:00:00", "BYYEARDAY=40;FREQ=YEARLY", "FREQ=YEARLY;BYYEARDAY=40;"},
        {"2025-01-15 08:00:00", "FREQ=MONTHLY;BYDAY=-1FR;BYSETPOS=-1,2", "FREQ=MONTHLY;BYDAY=-1FR;BYSETPOS=-1,2;"},
        {"2025-01-15 08:00:00", "", ""},
    };
    for (const Case& c : cases) {
        Scheduler scheduler(schedulerAt(c.start), QString::fromLatin1(c.rule), QString::fromLatin1(schedulerTestZone));
        EXPECT_EQ(scheduler.getRule(), QString::fromLatin1(c.printed)) << c.rule;
    }

    Scheduler weekly(schedulerAt("2025-01-15 10:30:15"), QStringLiteral("RRULE:FREQ=WEEKLY"),
        QString::fromLatin1(schedulerTestZone));
    EXPECT_EQ(weekly.rrule_byday(), QStringList{QStringLiteral("WE")});
    EXPECT_EQ(weekly.rrule_byhour(), QStringList{QStringLiteral("10")});
    EXPECT_EQ(weekly.rrule_byminute(), QStringList{QStringLiteral("30")});
    EXPECT_EQ(weekly.rrule_bysecond(), QStringList{QStringLiteral("15")});
    EXPECT_TRUE(weekly.isRrule_byday_weeklyDefault());

    // UNTIL is read in the scheduler's own zone.
    Scheduler until(schedulerAt("2025-01-15 08:00:00"), QStringLiteral("FREQ=DAILY;UNTIL=20250201T123456Z"),
        QString::fromLatin1(schedulerTestZone));
    EXPECT_EQ(qint64(*until.rrule_until()), schedulerAt("2025-02-01 12:34:56").toSecsSinceEpoch());
}

TEST(vaultraScheduler, classificationFollowsFrequencyIntervalAndGivenParts)
{
    SchedulerPinnedEnvironment pinned;
    struct Case
    {
        const char* rule;
        bool daily, weekly, biWeekly, monthly, yearly, complex;
    };
    const Case cases[] = {
        {"FREQ=DAILY", true, false, false, false, false, false},
        {"FREQ=DAILY;UNTIL=20260101;BYHOUR=9", true, false, false, false, false, false},
        {"FREQ=DAILY;INTERVAL=2", false, false, false, false, false, false},
        {"FREQ=WEEKLY", false, true, false, false, false, false},
        {"FREQ=WEEKLY;INTERVAL=2", false, false, true, false, false, false},
        {"FREQ=WEEKLY;BYDAY=MO,WE", false, false, false, false, false, true},
        {"FREQ=MONTHLY", false, false, false, true, false, false},
        {"FREQ=MONTHLY;BYMONTHDAY=3", false, false, false, false, false, true},
        {"FREQ=YEARLY", false, false, false, false, true, false},
        {"FREQ=YEARLY;BYMONTH=4", false, false, false, false, false, true},
        {"FREQ=DAILY;COUNT=5", false, false, false, false, false, true},
        {"FREQ=MONTHLY;BYSETPOS=1", false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        Scheduler s(schedulerAt("2025-01-15 08:00:00"), QString::fromLatin1(c.rule), QString::fromLatin1(schedulerTestZone));
        EXPECT_EQ(s.isDaily(), c.daily) << c.rule;
        EXPECT_EQ(s.isWeekly(), c.weekly) << c.rule;
        EXPECT_EQ(s.isBiWeekly(), c.biWeekly) << c.rule;
        EXPECT_EQ(s.isMonthly(), c.monthly) << c.rule;
        EXPECT_EQ(s.isYearly(), c.yearly) << c.rule;
        EXPECT_EQ(s.isComplex(), c.complex) << c.rule;
    }
}

TEST(vaultraScheduler, expansionEdges)
{
    SchedulerPinnedEnvironment pinned;
    struct Case
    {
        const char* start;
        const char* rule;
        const char* from; // nullptr: no window
        const char* to;
        std::vector<const char*> exceptions;
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        {"2025-01-06 09:00:00", "FREQ=DAILY;COUNT=3;BYHOUR=9,18", nullptr, nullptr, {},
            {"2025-01-06 09:00:00", "2025-01-06 18:00:00", "2025-01-07 09:00:00"}},
        {"2025-01-06 10:15:20", "FREQ=DAILY;BYMINUTE=0,30", "2025-01-06 00:00:00", "2025-01-07 23:00:00", {},
            {"2025-01-06 10:30:20", "2025-01-07 10:00:20", "2025-01-07 10:30:20"}},
        {"2025-01-01 09:00:00", "FREQ=MONTHLY;BYDAY=-1FR;COUNT=3", nullptr, nullptr, {},
            {"2025-01-31 09:00:00", "2025-02-28 09:00:00", "2025-03-28 09:00:00"}},
        {"2025-01-01 09:00:00", "FREQ=MONTHLY;BYDAY=2MO;COUNT=3", nullptr, nullptr, {},
            {"2025-01-13 09:00:00", "2025-02-10 09:00:00", "2025-03-10 09:00:00"}},
        {"2025-01-01 09:00:00", "FREQ=MONTHLY;BYDAY=MO", "2025-01-01 00:00:00", "2025-01-31 23:59:59", {},
            {"2025-01-06 09:00:00", "2025-01-13 09:00:00", "2025-01-20 09:00:00", "2025-01-27 09:00:00"}},
        {"2024-01-31 08:00:00", "FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=3", nullptr, nullptr, {},
            {"2024-01-31 08:00:00", "2024-02-29 08:00:00", "2024-03-31 08:00:00"}},
        {"2025-01-01 09:00:00", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=3", nullptr, nullptr, {},
            {"2025-01-31 09:00:00", "2025-02-28 09:00:00", "2025-03-31 09:00:00"}},
        // The removed occurrence still counts toward COUNT.
        {"2025-01-15 10:00:00", "FREQ=WEEKLY;COUNT=3", nullptr, nullptr, {"2025-01-22 10:00:00"},
            {"2025-01-15 10:00:00", "2025-01-29 10:00:00"}},
        {"2025-01-15 10:00:00", "FREQ=WEEKLY;INTERVAL=2;COUNT=3", nullptr, nullptr, {},
            {"2025-01-15 10:00:00", "2025-01-29 10:00:00", "2025-02-12 10:00:00"}},
        // Candidates before the start are neither returned nor counted.
        {"2025-01-15 09:00:00", "FREQ=MONTHLY;BYDAY=MO;COUNT=2", nullptr, nullptr, {},
            {"2025-01-20 09:00:00", "2025-01-27 09:00:00"}},
        // UNTIL is inclusive and read in the scheduler's zone.
        {"2025-01-01 09:00:00", "FREQ=DAILY;UNTIL=20250103T090000Z", nullptr, nullptr, {},
            {"2025-01-01 09:00:00", "2025-01-02 09:00:00", "2025-01-03 09:00:00"}},
        // Bounds compare in whole seconds: one second short leaves the
        // occurrence out, the exact second keeps it.
        {"2025-01-01 09:00:00", "FREQ=DAILY", "2025-01-01 09:00:00", "2025-01-03 08:59:59", {},
            {"2025-01-01 09:00:00", "2025-01-02 09:00:00"}},
        {"2025-01-01 09:00:00", "FREQ=DAILY", "2025-01-01 09:00:01", "2025-01-03 09:00:00", {},
            {"2025-01-02 09:00:00", "2025-01-03 09:00:00"}},
        {"2025-01-01 09:00:00", "FREQ=DAILY;UNTIL=20250103T085959", nullptr, nullptr, {"2025-01-02 09:00:01"},
            {"2025-01-01 09:00:00", "2025-01-02 09:00:00"}},
        {"2025-01-01 09:00:00", "FREQ=DAILY;INTERVAL=0", "2025-01-01 00:00:00", "2025-02-01 00:00:00", {}, {}},
        {"2025-01-01 09:00:00", "FREQ=HOURLY", "2025-01-01 00:00:00", "2025-02-01 00:00:00", {}, {}},
        {"2025-01-01 09:00:00", "COUNT=3", nullptr, nullptr, {}, {}},
        // A rule that matches no day, bounded by COUNT alone, still ends.
        {"2025-01-01 09:00:00", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30;COUNT=1", nullptr, nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        Scheduler s(schedulerAt(c.start), QString::fromLatin1(c.rule), QString::fromLatin1(schedulerTestZone));
        QList<QDateTime> exceptions;
        for (const char* e : c.exceptions)
            exceptions.append(schedulerAt(e));
        s.addExceptionDates(exceptions);
        const auto found = c.from ? s.occurencesBetween(schedulerAt(c.from), schedulerAt(c.to))
                                  : s.allOccurencesSince(std::nullopt, std::nullopt);
        ASSERT_TRUE(found.has_value()) << c.rule;
        QStringList expected;
        for (const char* e : c.expected)
            expected.append(QString::fromLatin1(e));
        EXPECT_EQ(schedulerTexts(*found), expected) << c.rule;
    }

    Scheduler unbounded(schedulerAt("2025-01-01 09:00:00"), QStringLiteral("FREQ=DAILY"),
        QString::fromLatin1(schedulerTestZone));
    EXPECT_FALSE(unbounded.allOccurencesSince(double(schedulerAt("2025-01-01 00:00:00").toSecsSinceEpoch()), std::nullopt));
}

TEST(vaultraScheduler, schedulersInDifferentZonesStayIndependent)
{
    SchedulerPinnedEnvironment pinned;
    const char* const york = "America/New_York";
    Scheduler berlin(schedulerAt("2025-01-01 09:00:00"), QStringLiteral("FREQ=DAILY;UNTIL=20250102T090000"),
        QString::fromLatin1(schedulerTestZone));
    Scheduler newYork(schedulerAt("2025-01-01 09:00:00", york), QStringLiteral("FREQ=DAILY;UNTIL=20250102T090000"),
        QString::fromLatin1(york));
    const QStringList twoDays = {QStringLiteral("2025-01-01 09:00:00"), QStringLiteral("2025-01-02 09:00:00")};
    EXPECT_EQ(schedulerTexts(*newYork.allOccurencesSince(std::nullopt, std::nullopt), york), twoDays);
    EXPECT_EQ(schedulerTexts(*berlin.allOccurencesSince(std::nullopt, std::nullopt)), twoDays);
    EXPECT_EQ(qint64(*newYork.rrule_until() - *berlin.rrule_until()), 6 * 3600);
}

TEST(vaultraScheduler, calendarHelpersRollOverAndReverse)
{
    SchedulerPinnedEnvironment pinned;
    const QTimeZone zone(schedulerTestZone);
    struct Case
    {
        int year, month, day;
        const char* expected;
    };
    const Case cases[] = {
        {2024, 3, 0, "2024-02-29"},
        {2024, 13, 1, "2025-01-01"},
        {2024, 0, 31, "2023-12-31"},
        {2025, 2, 29, "2025-03-01"},
        {2025, 6, 15, "2025-06-15"},
    };
    for (const Case& c : cases) {
        const QDateTime date = dateFromYear(zone, c.year, c.month, c.day);
        EXPECT_EQ(date.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QString::fromLatin1(c.expected) + QStringLiteral(" 00:00"));
        EXPECT_EQ(date.timeZone(), zone);
    }
    EXPECT_EQ(dateFromYear(zone, 2025, 1, 2, 25, 30).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
        QStringLiteral("2025-01-03 01:30"));
    EXPECT_EQ(rruleDateFromDate(QDateTime(QDate(2025, 7, 1), QTime(12, 0), QTimeZone::utc())),
        QStringLiteral("20250701T140000Z"));
    EXPECT_EQ(reverse(QList<int>{1, 2, 3}), (QList<int>{3, 2, 1}));
    EXPECT_TRUE(reverse(QList<int>{}).isEmpty());
    EXPECT_EQ(Scheduler::dayFromNoDay(1), QStringLiteral("SU"));
    EXPECT_TRUE(Scheduler::dayFromNoDay(8).isNull());
    EXPECT_EQ(Scheduler::noDayFromDay(QStringLiteral("SA")), 7);
    EXPECT_EQ(Scheduler::noDayFromDay(QStringLiteral("2MO")), 0);
}
