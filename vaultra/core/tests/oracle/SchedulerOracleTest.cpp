// The recurrence expander against libical over three years, for the rules
// both read alike: monthly rules by a weekday of the month (-1FR, 2MO), the
// month's last day, the last of a set of weekdays, with COUNT, INTERVAL and
// UNTIL. The expander runs in a zone of its own; libical expands the same
// start as wall-clock time in UTC, or floating for the zone without DST
// bounds, and the two lists of wall-clock times must agree.
#include "Scheduler.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <libical/ical.h>

#include <gtest/gtest.h>

namespace {

QDateTime oracleWallClock(const char* text, const QTimeZone& zone)
{
    const QDateTime local = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QDateTime(local.date(), local.time(), zone);
}

// libical's occurrences from the start before the end, as wall-clock texts.
QStringList oracleOccurrences(const char* rule, const QDateTime& start, const QDateTime& end, bool utc)
{
    const icalrecurrencetype recurrence = icalrecurrencetype_from_string(rule);
    icaltimetype dtstart = icaltime_null_time();
    dtstart.year = start.date().year();
    dtstart.month = start.date().month();
    dtstart.day = start.date().day();
    dtstart.hour = start.time().hour();
    dtstart.minute = start.time().minute();
    dtstart.second = start.time().second();
    if (utc)
        dtstart.zone = icaltimezone_get_utc_timezone();
    QStringList texts;
    icalrecur_iterator* iterator = icalrecur_iterator_new(recurrence, dtstart);
    if (!iterator)
        return {QStringLiteral("libical refused the rule")};
    for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next);
         next = icalrecur_iterator_next(iterator)) {
        const QDateTime wall(QDate(next.year, next.month, next.day), QTime(next.hour, next.minute, next.second),
                             start.timeZone());
        if (wall >= end)
            break;
        texts << wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    icalrecur_iterator_free(iterator);
    return texts;
}

QStringList oracleSchedulerTexts(const QList<QDateTime>& dates, const QTimeZone& zone)
{
    QStringList texts;
    for (const QDateTime& date : dates)
        texts << date.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return texts;
}

TEST(SchedulerOracle, monthlyRulesAgreeWithLibical)
{
    struct Case {
        const char* rule;
        // The first occurrence: every start here matches its rule.
        const char* start;
        // UNTIL is a UTC time: those rules run only in UTC.
        bool utcOnly;
    };
    const Case cases[] = {
        {"FREQ=MONTHLY;BYDAY=-1FR", "2024-01-26 09:00:00", false},
        {"FREQ=MONTHLY;BYDAY=2MO", "2024-01-08 18:30:00", false},
        {"FREQ=MONTHLY;BYMONTHDAY=-1", "2024-01-31 07:15:00", false},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "2024-01-31 12:00:00", false},
        {"FREQ=MONTHLY;BYDAY=-1FR;COUNT=10", "2024-01-26 09:00:00", false},
        {"FREQ=MONTHLY;INTERVAL=2;BYDAY=2MO", "2024-01-08 18:30:00", false},
        {"FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=-1;COUNT=7", "2024-02-29 07:15:00", false},
        {"FREQ=MONTHLY;INTERVAL=2;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=9", "2024-01-31 12:00:00", false},
        {"FREQ=MONTHLY;BYMONTHDAY=-1;UNTIL=20251231T000000Z", "2024-01-31 07:15:00", true},
        {"FREQ=MONTHLY;BYDAY=2MO;UNTIL=20250414T183000Z", "2024-01-08 18:30:00", true},
        {"FREQ=MONTHLY;INTERVAL=4;BYDAY=-1FR;UNTIL=20260101T000000Z", "2024-01-26 09:00:00", true},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const char* zoneName : {"UTC", "Europe/Berlin"}) {
        const QTimeZone zone(zoneName);
        ASSERT_TRUE(zone.isValid()) << zoneName;
        const bool utc = QByteArray(zoneName) == "UTC";
        for (const Case& c : cases) {
            if (c.utcOnly && !utc)
                continue;
            SCOPED_TRACE(std::string(zoneName) + " " + c.rule);
            const QDateTime start = oracleWallClock(c.start, zone);
            // Three years, ending at midnight so that no occurrence sits on the bound.
            const QDateTime end(start.date().addYears(3), QTime(0, 0), zone);
            Scheduler scheduler(start, QString::fromLatin1(c.rule), QString::fromLatin1(zoneName));
            const auto found = scheduler.occurencesBetween(start, end);
            ASSERT_TRUE(found.has_value());
            const QStringList expected = oracleOccurrences(c.rule, start, end, utc);
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_EQ(oracleSchedulerTexts(*found, zone), expected);
        }
    }
    QLocale::setDefault(QLocale::c());
}

} // namespace
