// Local dates made through the zone kept per thread are the dates Qt's
// local time gives: instants on both sides of every transition of named
// zones (set through TZ, as a user's session does), their wall clock,
// offset and the instants around them; a zone Qt cannot read falls back to
// local time.
#include "OBLLocalTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <thread>

namespace {

class foundationOBLLocalTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hadTZ = qEnvironmentVariableIsSet("TZ");
        m_tz = qgetenv("TZ");
    }
    void TearDown() override
    {
        if (m_hadTZ)
            qputenv("TZ", m_tz);
        else
            qunsetenv("TZ");
    }

    bool m_hadTZ = false;
    QByteArray m_tz;
};

QString wallClock(const QDateTime& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Everything a caller reads of a local date, and of the instants it steps to.
void expectSameLocalDate(const QDateTime& expected, const QDateTime& actual, const QString& where)
{
    SCOPED_TRACE(where.toStdString());
    ASSERT_EQ(actual.isValid(), expected.isValid());
    if (!expected.isValid())
        return;
    EXPECT_EQ(actual.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    EXPECT_EQ(wallClock(actual), wallClock(expected));
    EXPECT_EQ(actual.date(), expected.date());
    EXPECT_EQ(actual.offsetFromUtc(), expected.offsetFromUtc());
    EXPECT_EQ(actual, expected);
    for (const qint64 seconds : {-86'400LL, -3'600LL, 3'600LL, 86'400LL})
        EXPECT_EQ(wallClock(actual.addSecs(seconds)), wallClock(expected.addSecs(seconds))) << seconds;
}

TEST_F(foundationOBLLocalTime, datesAcrossTransitionsMatchLocalTimeInNamedZones)
{
    // Summer time both ways, a half-hour shift, a southern zone, a zone
    // without summer time, a day skipped (Apia, 2011) and a POSIX rule.
    const QList<QByteArray> zones{"Europe/Berlin",    "America/New_York", "Australia/Lord_Howe",
                                  "America/Santiago", "Asia/Kolkata",     "Pacific/Apia",
                                  "EST5EDT,M3.2.0,M11.1.0"};
    const QDateTime from = QDateTime(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    for (const QByteArray& id : zones) {
        qputenv("TZ", id);
        ASSERT_TRUE(OBLLocalTime::systemTimeZone()) << id.constData();
        QList<qint64> instants{from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch(), 1'600'000'000'123LL, 0, -1};
        const QTimeZone zone(id);
        ASSERT_TRUE(zone.isValid()) << id.constData();
        for (const QTimeZone::OffsetData& transition : zone.transitions(from, to)) {
            const qint64 at = transition.atUtc.toMSecsSinceEpoch();
            for (const qint64 step : {-3'600'000LL, -1'800'000LL, -1LL, 0LL, 1LL, 1'800'000LL, 3'600'000LL})
                instants.append(at + step);
        }
        for (const qint64 instant : std::as_const(instants)) {
            const QString where = QStringLiteral("%1 at %2").arg(QLatin1StringView(id)).arg(instant);
            expectSameLocalDate(QDateTime::fromMSecsSinceEpoch(instant), OBLLocalTime::fromMSecsSinceEpoch(instant),
                                where);
            const QDateTime utc = QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC);
            expectSameLocalDate(utc.toLocalTime(), OBLLocalTime::toLocalTime(utc), where);
        }
    }
}

TEST_F(foundationOBLLocalTime, followsTZOnEachThreadAndFallsBackWhereQtCannotReadTheZone)
{
    const qint64 summer = QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    qputenv("TZ", "Europe/Berlin");
    EXPECT_EQ(OBLLocalTime::fromMSecsSinceEpoch(summer).offsetFromUtc(), 7200);
    qputenv("TZ", "America/New_York");
    EXPECT_EQ(OBLLocalTime::fromMSecsSinceEpoch(summer).offsetFromUtc(), -4 * 3600);
    std::thread([summer] {
        EXPECT_EQ(OBLLocalTime::fromMSecsSinceEpoch(summer).offsetFromUtc(), -4 * 3600);
    }).join();

    // The C library reads this name as UTC; Qt knows no such zone.
    qputenv("TZ", "Nowhere/Bogus");
    EXPECT_EQ(OBLLocalTime::systemTimeZone(), nullptr);
    expectSameLocalDate(QDateTime::fromMSecsSinceEpoch(summer), OBLLocalTime::fromMSecsSinceEpoch(summer),
                        QStringLiteral("unknown zone"));
    EXPECT_EQ(OBLLocalTime::fromMSecsSinceEpoch(summer).timeSpec(), Qt::LocalTime);

    const QDateTime now = OBLLocalTime::currentDateTime();
    EXPECT_LE(std::abs(now.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()), 60'000);
    EXPECT_FALSE(OBLLocalTime::toLocalTime(QDateTime()).isValid());
}

} // namespace
