// Olcaline's Outlook side: excluded dates read from both TZID forms across
// daylight saving, the sync-period test, and the store over the Outlook
// stand-in (lists, one read, writes, the search and failures).
#include "OBLTemporaryHome.h"
#include "OLCalendarConvert.h"
#include "OutlookStandIn.h"
#include "OutlookStore.h"
#include "PCIO_Sub_OLCal.h"
#include "QXUtility.h"
#include "WSPSCalEvent.h"

#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

struct ExcludedCase
{
    const char* text;
    QList<QDateTime> expected;
};

TEST(OlcalineExcludedDates, ReadsBothZoneFormsAcrossDaylightSaving)
{
    const QDateTime systemNine = QDateTime(QDate(2013, 5, 6), QTime(9, 0), QTimeZone::systemTimeZone());
    const ExcludedCase cases[] = {
        // Windows' name: no known name holds it, Qt's Windows table does.
        {"EXDATE;TZID=W. Europe Standard Time:20130506T090000", {utc(2013, 5, 6, 7)}},
        {"EXDATE;TZID=W. Europe Standard Time:20130106T090000", {utc(2013, 1, 6, 8)}},
        {"EXDATE;TZID=\"Pacific Standard Time\"\r\n:20130310T100000", {utc(2013, 3, 10, 17)}},
        {"EXDATE;TZID=Europe/Berlin:20131027T090000", {utc(2013, 10, 27, 8)}},
        {"EXDATE;TZID=Europe/Berlin:20130506T090000,20130513T090000", {}},
        // The offset form: a fixed offset, summer or not.
        {"EXDATE;TZID=\"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna\":20130506T090000", {utc(2013, 5, 6, 8)}},
        {"EXDATE;TZID=\"(UTC-05:00) Eastern Time (US & Canada)\"\n:20130106T090000", {utc(2013, 1, 6, 14)}},
        {"EXDATE;TZID=Nowhere At All:20130506T090000", {systemNine}},
        {"BEGIN:VEVENT\nEXDATE:20130506T090000Z\nEXDATE;TZID=Europe/Berlin:20130506T090000\nEXDATE;TZID=Europe/Berlin:"
         "20130513T090000\nEND:VEVENT",
         {utc(2013, 5, 6, 7), utc(2013, 5, 13, 7)}},
        {"EXDATE;TZID=Europe/Berlin", {}},
    };
    for (const ExcludedCase& c : cases) {
        const auto dates = PCIO_Sub_OLCal::getEXDATEByParseStr(QString::fromUtf8(c.text));
        ASSERT_EQ(dates.size(), c.expected.size()) << c.text;
        for (qsizetype i = 0; i < dates.size(); ++i)
            EXPECT_EQ(dates.at(i).toMSecsSinceEpoch(), c.expected.at(i).toMSecsSinceEpoch()) << c.text;
    }
}

TEST(OlcalinePeriod, KeepsEntriesAndSeriesTouchingThePeriod)
{
    PCIO_Sub_OLCal store;
    store.m_ldtstart = utc(2024, 1, 1, 0).toMSecsSinceEpoch();
    store.m_ldtend = utc(2024, 12, 31, 0).toMSecsSinceEpoch();
    const auto ms = [](const QDateTime& when) { return when.toMSecsSinceEpoch(); };
    struct Case
    {
        QDateTime start;
        QDateTime end;
        const char* rule;
        bool kept;
    } cases[] = {
        {utc(2023, 12, 30, 9), utc(2023, 12, 30, 10), "", false},
        {utc(2023, 12, 31, 23), utc(2024, 1, 1, 0), "", true},
        {utc(2024, 6, 1, 9), utc(2024, 6, 1, 10), "", true},
        {utc(2025, 1, 2, 9), utc(2025, 1, 2, 10), "", false},
        {utc(2019, 3, 4, 9), utc(2019, 3, 4, 10), "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO;", true},
        {utc(2019, 3, 4, 9), utc(2019, 3, 4, 10), "FREQ=WEEKLY;COUNT=3;", false},
        {utc(2019, 3, 4, 9), utc(2019, 3, 4, 10), "FREQ=YEARLY;UNTIL=20240305T000000Z;", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.checkTime(ms(c.start), ms(c.end), QString::fromLatin1(c.rule)), c.kept) << c.rule << " "
                                                                                                 << qPrintable(c.start.toString());
}

class OlcalineStoreTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        path = homePath() + QStringLiteral("/Outlook/Outlook.sqlite");
        OutlookStore::setDatabasePath(path);
        ASSERT_TRUE(OutlookStore(path, true).isOpen());
        OutlookStandIn::install();
    }
    void TearDown() override
    {
        OutlookStandIn::failNextScripts(0);
        OutlookStandIn::uninstall();
        OBLHomeTest::TearDown();
    }
    qint64 seed(QJsonObject values)
    {
        OutlookStore store(path);
        OutlookEvent event;
        event.values = values;
        EXPECT_TRUE(store.saveEvent(event));
        return event.id;
    }
    static std::shared_ptr<WSPSCalEvent> phoneEvent(const QString& title, const QDateTime& start, const QString& rule = {})
    {
        auto event = std::make_shared<WSPSCalEvent>();
        event->setSTitle(title);
        event->setSLocation(QStringLiteral("Room \"1\""));
        event->setLDTStart(start.toMSecsSinceEpoch());
        event->setLDTEnd(start.addSecs(3600).toMSecsSinceEpoch());
        event->setSTimeZone(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        if (!rule.isEmpty())
            event->setSRRule(rule);
        return event;
    }
    static double ms(const QDateTime& when) { return double(when.toMSecsSinceEpoch()); }

    QString path;
};

TEST_F(OlcalineStoreTest, ListsSeriesWithTheirExcludedAndMovedDates)
{
    const QDateTime start = utc(2024, 3, 4, 9);
    const qint64 series = seed({{"subject", "Standup"},
                                {"start time", ms(start)},
                                {"end time", ms(start.addSecs(900))},
                                {"recurrence", QJsonObject{{"recurrence type", "weekly"},
                                                           {"occurrence interval", 1},
                                                           {"days of week", QJsonObject{{"monday", true}}},
                                                           {"end type", "no end type"}}},
                                {"icalendar data", "BEGIN:VEVENT\nEXDATE;TZID=W. Europe Standard Time:20240311T100000\nEND:VEVENT"}});
    seed({{"subject", "Standup"},
          {"start time", ms(start.addDays(14).addSecs(3600))},
          {"end time", ms(start.addDays(14).addSecs(4500))},
          {"is occurrence", true},
          {"recurrence id", ms(start.addDays(14))},
          {"master", double(series)}});
    seed({{"subject", "Long gone"}, {"start time", ms(utc(2020, 1, 1, 9))}, {"end time", ms(utc(2020, 1, 1, 10))}});

    PCIO_Sub_OLCal store;
    store.m_ldtstart = utc(2024, 1, 1, 0).toMSecsSinceEpoch();
    store.m_ldtend = utc(2024, 12, 31, 0).toMSecsSinceEpoch();
    const auto rows = store.f_GetEditListN();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2);
    const auto row = std::any_cast<OLCAL_PCOBPtr>(rows->first().item);
    EXPECT_EQ(row->m_kbi.nIDPC, series);
    EXPECT_EQ(row->m_OL_recurrence, QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=MO;"));
    EXPECT_EQ(row->m_OL_exceptDates, (QList<QDateTime>{utc(2024, 3, 11, 9), start.addDays(14)}));
    const auto moved = std::any_cast<OLCAL_PCOBPtr>(rows->at(1).item);
    EXPECT_TRUE(moved->m_OL_is_occurrence);
    EXPECT_EQ(moved->m_OL_master_id, series);

    const auto classic = store.f_GetEditList();
    ASSERT_NE(classic, nullptr);
    ASSERT_EQ(classic->f_Count(), 2);
    EXPECT_EQ(classic->f_GetBackByIndex(1)->occurrenceTime, qint64(ms(start.addDays(14))));
    const auto holder = std::any_cast<PCIO_ItemPtr>(store.f_Get(series, 0));
    // Moved occurrences first, then the excluded dates of the text.
    EXPECT_EQ(holder->exceptDates.size(), 2);
    const auto phone = f_WSPSCalEvent(std::any_cast<ScriptDescriptorPtr>(holder->item), {}, {}, -1, 1, holder->exceptDates);
    EXPECT_EQ(phone->sRRule(), QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=MO;"));
    EXPECT_EQ(phone->sDuration(), QStringLiteral("P900S"));
    EXPECT_EQ(phone->sEXDate(), QStringLiteral("20240318T090000Z,20240311T090000Z"));
}

TEST_F(OlcalineStoreTest, AddsChangesFindsAndDeletesThroughTheScripts)
{
    PCIO_Sub_OLCal store;
    seed({{"subject", "Other"}, {"start time", ms(utc(2024, 5, 1, 9))}, {"end time", ms(utc(2024, 5, 1, 10))}});
    const auto lunch = phoneEvent(QStringLiteral("Lunch \\ \"out\""), utc(2024, 6, 1, 12));
    QxBackItem record;
    ASSERT_EQ(store.f_Add(lunch, &record), 0);
    EXPECT_GT(record.nIDPC, 0);
    EXPECT_GT(record.ldtPC, 0);
    const auto stored = OutlookStore(path).event(record.nIDPC);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->values.value(QStringLiteral("subject")).toString(), lunch->sTitle());
    EXPECT_EQ(stored->values.value(QStringLiteral("location")).toString(), QStringLiteral("Room \"1\""));

    ASSERT_NE(store.f_GetEditList(), nullptr);
    const qint64 index = store.eventIds().indexOf(record.nIDPC);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(store.f_FindItem(lunch, nullptr), index);
    EXPECT_EQ(store.f_FindItem(phoneEvent(QStringLiteral("Lunch"), utc(2024, 6, 1, 12)), nullptr), -1);

    lunch->setSTitle(QStringLiteral("Brunch"));
    QxBackItem changed;
    ASSERT_EQ(store.f_Set(lunch, record.nIDPC, index, &changed), 0);
    EXPECT_EQ(changed.nIDPC, record.nIDPC);
    EXPECT_GT(changed.ldtPC, record.ldtPC);
    EXPECT_EQ(OutlookStore(path).event(record.nIDPC)->values.value(QStringLiteral("subject")).toString(), QStringLiteral("Brunch"));

    // A refused deletion is told and the event stays.
    OutlookStandIn::failNextScripts(2);
    EXPECT_EQ(store.f_Del(record.nIDPC, index), -1);
    EXPECT_TRUE(OutlookStore(path).event(record.nIDPC).has_value());
    EXPECT_EQ(store.f_Del(record.nIDPC, index), 0);
    EXPECT_FALSE(OutlookStore(path).event(record.nIDPC).has_value());
}

TEST_F(OlcalineStoreTest, OutlookAnswersOnlyTheExactTextsAndIsRestartedOnceAPass)
{
    const qint64 id = seed({{"subject", "Lunch"}, {"start time", ms(utc(2024, 6, 1, 12))}, {"end time", ms(utc(2024, 6, 1, 13))}});
    const auto event = phoneEvent(QStringLiteral("Lunch"), utc(2024, 6, 1, 12));
    const QString scripts[] = {PCIO_Sub_OLCal::fullListScript, PCIO_Sub_OLCal::classicListScript,
                               PCIO_Sub_OLCal::getScript(id), PCIO_Sub_OLCal::setScript(id, *event),
                               PCIO_Sub_OLCal::findScript(QStringLiteral("Lunch"), QStringLiteral("2024-06-01 12:00:00"),
                                                          QStringLiteral("2024-06-01 13:00:00"))};
    for (const QString& script : scripts) {
        EXPECT_NE(f_DoScrip(script), nullptr) << qPrintable(script);
        // One character less, and Outlook refuses it.
        const qsizetype space = script.lastIndexOf(u' ');
        EXPECT_EQ(f_DoScrip(QString(script).remove(space, 1)), nullptr) << qPrintable(script);
    }

    PCIO_Sub_OLCal store;
    ASSERT_TRUE(store.f_GetEditListN().has_value());
    const int quits = OutlookStandIn::quitCount();
    OutlookStandIn::failNextScripts(1);
    QxBackItem record;
    EXPECT_EQ(store.f_Add(event, &record), 0);
    EXPECT_EQ(OutlookStandIn::quitCount(), quits + 1);
    // The one restart of the pass is spent: a second failure is returned.
    OutlookStandIn::failNextScripts(1);
    EXPECT_EQ(store.f_Add(event, &record), -1);
    EXPECT_EQ(OutlookStandIn::quitCount(), quits + 1);
}

TEST_F(OlcalineStoreTest, AnEventWrittenInAnotherZoneKeepsItsInstant)
{
    PCIO_Sub_OLCal store;
    for (const char* zone : {"Pacific/Kiritimati", "America/Los_Angeles"}) {
        auto event = phoneEvent(QStringLiteral("Call"), utc(2024, 7, 1, 15));
        event->setSTimeZone(QString::fromLatin1(zone));
        QxBackItem record;
        ASSERT_EQ(store.f_Add(event, &record), 0) << zone;
        const auto stored = OutlookStore(path).event(record.nIDPC);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(qint64(stored->values.value(QStringLiteral("start time")).toDouble()), event->lDTStart()) << zone;
        EXPECT_EQ(qint64(stored->values.value(QStringLiteral("end time")).toDouble()), event->lDTEnd()) << zone;
    }
}

TEST_F(OlcalineStoreTest, ASeriesThatLostItsRecurrenceOnThePhoneIsMadeAnew)
{
    PCIO_Sub_OLCal store;
    const auto series = phoneEvent(QStringLiteral("Gym"), utc(2024, 6, 3, 18), QStringLiteral("FREQ=WEEKLY;BYDAY=MO"));
    QxBackItem record;
    ASSERT_EQ(store.f_Add(series, &record), 0);
    const auto stored = OutlookStore(path).event(record.nIDPC);
    EXPECT_EQ(stored->values.value(QStringLiteral("recurrence")).toObject().value(QStringLiteral("recurrence type")).toString(),
              QStringLiteral("weekly"));
    ASSERT_NE(store.f_GetEditList(), nullptr);

    series->setSRRule(QString());
    QxBackItem changed = record;
    ASSERT_EQ(store.f_Set(series, record.nIDPC, 0, &changed), 0);
    EXPECT_NE(changed.nIDPC, record.nIDPC);
    EXPECT_FALSE(OutlookStore(path).event(record.nIDPC).has_value());
    const auto anew = OutlookStore(path).event(changed.nIDPC);
    ASSERT_TRUE(anew.has_value());
    EXPECT_FALSE(anew->values.contains(QStringLiteral("recurrence")));

    // A failed list read is none, never an empty calendar.
    OutlookStandIn::failNextScripts(1);
    EXPECT_FALSE(store.f_GetEditListN().has_value());
}

} // namespace
