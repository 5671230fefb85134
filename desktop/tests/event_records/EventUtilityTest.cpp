// Item types from the gallery's grouping, type texts, place labels, and the
// calendar difference the makers compare with their bounds.
#include "EventRecordsTestSupport.h"

#include "OBLEventUtility.h"
#include "OBLGEOInfo.h"
#include "OBLGregorianUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

using namespace eventrecordstest;

namespace {

// TZ for one test, and the one before it back afterwards.
class PinnedZone
{
public:
    explicit PinnedZone(const char* zone) : m_saved(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~PinnedZone()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_had;
};

} // namespace

class eventUtility : public EventRecordsTest
{
};

TEST_F(eventUtility, burstMembersAreTypedAndListedUnderTheShownFile)
{
    const auto files = QList<PCMediaFilePtr>{
        photo({QStringLiteral("m1"), 1'400'000'000, QStringLiteral("IMAG0007_BURST001.jpg")}),
        photo({QStringLiteral("s"), 1'400'000'000, QStringLiteral("IMAG0007_BURST002_COVER.jpg")}),
        photo({QStringLiteral("m2"), 1'400'000'000, QStringLiteral("IMAG0007_BURST003.jpg")}),
        photo({QStringLiteral("single"), 1'400'000'000})};
    EXPECT_EQ(OBLEventUtility::getMediaFileTypeArray(files), (QList<int>{2, 0, 2, 0}));
    QHash<QString, QStringList> quova;
    QHash<QString, QStringList> burst;
    EXPECT_TRUE(OBLEventUtility::getQUOVADict(&quova, &burst, files));
    EXPECT_TRUE(quova.isEmpty());
    EXPECT_EQ(burst, (QHash<QString, QStringList>{{QStringLiteral("s"), {QStringLiteral("m1"), QStringLiteral("m2")}}}));
    EXPECT_FALSE(OBLEventUtility::getQUOVADict(nullptr, &burst, files));
    EXPECT_TRUE(OBLEventUtility::getMediaFileTypeArray({}).isEmpty());
}

TEST_F(eventUtility, typeTextsAndPlaceLabels)
{
    const struct
    {
        int type;
        const char* text;
    } types[] = {{1, "AUTO"}, {2, "MANUAL"}, {4, "VIRTUAL"}, {8, "ZELTOMCP"}, {16, "ZELTOBASKET"}, {32, "Unkown"}};
    for (const auto& t : types)
        EXPECT_EQ(OBLEventUtility::eventTypeString(t.type), QLatin1String(t.text));

    const QString none;
    const struct
    {
        QString locality, administrative, subAdministrative, country;
        QString label;
    } places[] = {
        {"Paris", QString::fromUtf8("Île-de-France"), none, "France", QString::fromUtf8("Paris, Île-de-France")},
        {"Tokyo", "Tokyo", none, "Japan", "Tokyo, Japan"},
        {"Tokyo", "Tokyo", "Chiyoda", "Japan", "Tokyo, Chiyoda"},
        {none, "Bavaria", none, "Germany", "Bavaria, Germany"},
        {none, none, none, "Chile", "Chile"},
        {none, none, none, none, none},
    };
    for (const auto& p : places) {
        const auto info = std::make_shared<OBLGEOInfo>(1, 2, p.country, p.administrative, p.subAdministrative,
                                                       p.locality, none);
        EXPECT_EQ(OBLEventUtility::infoNameByGEO(info), p.label);
    }
    EXPECT_TRUE(OBLEventUtility::infoNameByGEO(nullptr).isNull());
}

TEST_F(eventUtility, calendarDifferencesCompareFieldByFieldIgnoringTheSign)
{
    const OBLGregorianUnits twoHours{0, 0, 0, 2, 0, 0};
    const struct
    {
        OBLGregorianUnits a, b;
        int result;
    } cases[] = {
        {{0, 0, 0, -3, 0, 0}, twoHours, 1},
        {twoHours, twoHours, 0},
        {{0, 0, 0, 1, 59, 59.5}, twoHours, -1},
        {{0, 0, 1, 0, 0, 0}, {0, 0, 0, 23, 59, 0}, 1},
        {{0, 0, 0, 2, 30, 0}, twoHours, 1},
        {{0, 0, 0, 2, 0, std::nan("")}, twoHours, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareGregorianUnits(c.a, c.b), c.result);

    const PinnedZone utc("UTC");
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'400'000'000, Qt::UTC);
    EXPECT_EQ(compareGregorianUnits(OBLGregorianUnits::between(start, start.addSecs(7200)), twoHours), 0);
    EXPECT_EQ(compareGregorianUnits(OBLGregorianUnits::between(start, start.addSecs(7201)), twoHours), 1);
    const OBLGregorianUnits back = OBLGregorianUnits::between(start.addSecs(90'061), start);
    EXPECT_EQ(back.days, -1);
    EXPECT_EQ(back.hours, -1);
    EXPECT_EQ(back.minutes, -1);
    EXPECT_DOUBLE_EQ(back.seconds, -1.0);
}

TEST_F(eventUtility, aSpanAcrossTheSpringChangeCountsTheHoursThatPassed)
{
    const PinnedZone berlin("Europe/Berlin");
    // 29 March 2026: 02:00 becomes 03:00 in Berlin.
    const QTimeZone zone("Europe/Berlin");
    const QDateTime before(QDate(2026, 3, 29), QTime(1, 30), zone);
    const QDateTime after(QDate(2026, 3, 29), QTime(3, 29), zone);
    const OBLGregorianUnits span = OBLGregorianUnits::between(before, after);
    EXPECT_EQ(span.days, 0);
    EXPECT_EQ(span.hours, 0);
    EXPECT_EQ(span.minutes, 59);
    const OBLGregorianUnits day = OBLGregorianUnits::between(QDateTime(QDate(2026, 3, 28), QTime(12, 0), zone),
                                                             QDateTime(QDate(2026, 3, 29), QTime(12, 0), zone));
    EXPECT_EQ(day.days, 1);
    EXPECT_EQ(day.hours, 0);
}
