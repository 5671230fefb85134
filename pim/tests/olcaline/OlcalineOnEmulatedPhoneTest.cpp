// Whole runs of the real Pimora loading Olcaline and Phonio from a plug-ins
// folder of the tests' own, between the Outlook stand-in and the emulated
// phone: first sync, edits and deletions on either side, a second run that
// writes nothing, and a phone without "PC Sync" failing the run.
#include "OLCAL_PCOB.h"
#include "OLCalendarConvert.h"
#include "OutlookStandIn.h"
#include "OutlookStore.h"
#include "PimoraManager.h"
#include "QXCalendarIO.h"

#include "DCTestDevice.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "PCLogControl.h"
#include "TervaneHostRunner.h"

#include "WSPSCalEvent.h"

#include <zuza/content/CalendarInfos.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString testPlugIns = QStringLiteral(OLCALINE_TEST_PLUGINS_DIR);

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

class OlcalineOnEmulatedPhoneTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        if (qEnvironmentVariableIsSet("OLCALINE_TEST_LOG"))
            PCLogControl::setTestLineSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
        outlookPath = homePath() + QStringLiteral("/Outlook/Outlook.sqlite");
        OutlookStore::setDatabasePath(outlookPath);
        ASSERT_TRUE(OutlookStore(outlookPath, true).isOpen());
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
        OutlookStandIn::failNextScripts(0);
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
        manager->setSyncRules(IPimora::OutlookCalendar, rule);
        EXPECT_TRUE(manager->startSync(IPimora::OutlookCalendar));
        EXPECT_TRUE(obltest::spinUntil(
            [&] {
                return manager->getSyncProcess(IPimora::OutlookCalendar) == 100
                       || manager->getSyncStatus(IPimora::OutlookCalendar) == IPimora::Failed;
            },
            120000));
        const int status = manager->getSyncProcess(IPimora::OutlookCalendar) == 100
                               ? IPimora::Running
                               : manager->getSyncStatus(IPimora::OutlookCalendar);
        manager->stopSync(IPimora::OutlookCalendar);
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

    QList<OutlookEvent> outlookEvents() { return OutlookStore(outlookPath).events().value_or(QList<OutlookEvent>()); }

    qint64 seed(const QString& subject, const QDateTime& start)
    {
        OutlookStore store(outlookPath);
        OutlookEvent event;
        event.values = {{"subject", subject},
                        {"location", "Cafe"},
                        {"start time", double(start.toMSecsSinceEpoch())},
                        {"end time", double(start.addSecs(3600).toMSecsSinceEpoch())},
                        {"has reminder", true},
                        {"reminder time", 10},
                        {"timezone", QString::fromUtf8(QTimeZone::systemTimeZoneId())}};
        EXPECT_TRUE(store.saveEvent(event));
        return event.id;
    }

    const int year = QDate::currentDate().year();

    QString outlookPath;
    zuza_test::TervaneHostRunner host;
    bool started = false;
    std::shared_ptr<DCTestDevice> device;
    std::unique_ptr<PimoraManager> manager;
    std::unique_ptr<phonio::QXCalendarIO> phone;
};

TEST_F(OlcalineOnEmulatedPhoneTest, EditsAndDeletionsOnEitherSideReachTheOtherAndAQuietRunWritesNothing)
{
    const QDateTime noon(QDate(year, 6, 1), QTime(12, 0), QTimeZone::systemTimeZone());
    seed(QStringLiteral("Lunch"), noon);
    const qint64 dentist = seed(QStringLiteral("Dentist"), noon.addDays(1));
    start(true);
    ASSERT_EQ(run(1), IPimora::Running);
    auto events = phoneEvents();
    ASSERT_EQ(events.size(), 2);
    const auto lunchOnPhone = *std::find_if(events.cbegin(), events.cend(),
                                            [](const auto& e) { return e->sTitle() == QStringLiteral("Lunch"); });
    EXPECT_EQ(lunchOnPhone->sLocation(), QStringLiteral("Cafe"));
    EXPECT_EQ(lunchOnPhone->lDTStart(), noon.toMSecsSinceEpoch());

    // Nothing changed: neither side is written.
    QStringList stamps;
    for (const auto& e : phoneEvents())
        stamps << e->lastUpdatetime();
    QList<qint64> modified;
    for (const OutlookEvent& e : outlookEvents())
        modified << e.modified;
    ASSERT_EQ(run(2), IPimora::Running);
    QStringList stampsAfter;
    for (const auto& e : phoneEvents())
        stampsAfter << e->lastUpdatetime();
    QList<qint64> modifiedAfter;
    for (const OutlookEvent& e : outlookEvents())
        modifiedAfter << e.modified;
    EXPECT_EQ(stampsAfter, stamps);
    EXPECT_EQ(modifiedAfter, modified);

    // The phone stamps to the second: its edit must fall in a later second
    // than the run that stored the pair.
    const qint64 synced = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(obltest::spinUntil([&] { return QDateTime::currentSecsSinceEpoch() > synced; }, 120000));
    lunchOnPhone->setSTitle(QStringLiteral("Lunch \"at noon\""));
    ASSERT_TRUE(phone->editRecord(lunchOnPhone).has_value());
    ASSERT_TRUE(OutlookStore(outlookPath).removeEvent(dentist));
    ASSERT_EQ(run(2), IPimora::Running);

    auto inOutlook = outlookEvents();
    ASSERT_EQ(inOutlook.size(), 1);
    EXPECT_EQ(inOutlook.first().values.value(QStringLiteral("subject")).toString(), QStringLiteral("Lunch \"at noon\""));
    events = phoneEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first()->sTitle(), QStringLiteral("Lunch \"at noon\""));

    // An Outlook edit reaches the phone.
    {
        OutlookStore store(outlookPath);
        OutlookEvent lunch = inOutlook.first();
        lunch.values.insert(QStringLiteral("location"), QStringLiteral("Park"));
        ASSERT_TRUE(store.saveEvent(lunch));
    }
    ASSERT_EQ(run(2), IPimora::Running);
    events = phoneEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first()->sLocation(), QStringLiteral("Park"));

    // A phone deletion removes Outlook's event.
    ASSERT_TRUE(phone->removeRecord(events.first()->ID()).has_value());
    ASSERT_EQ(run(2), IPimora::Running);
    EXPECT_TRUE(outlookEvents().isEmpty());
    EXPECT_TRUE(phoneEvents().isEmpty());
}

TEST_F(OlcalineOnEmulatedPhoneTest, ASeriesReachesThePhoneWithItsExcludedAndMovedOccurrences)
{
    const QDateTime first(QDate(year, 3, 2), QTime(18, 0), QTimeZone::utc());
    qint64 series = 0;
    {
        OutlookStore store(outlookPath);
        OutlookEvent event;
        event.values = {{"subject", "Choir"},
                        {"start time", double(first.toMSecsSinceEpoch())},
                        {"end time", double(first.addSecs(5400).toMSecsSinceEpoch())},
                        {"recurrence", QJsonObject{{"recurrence type", "weekly"},
                                                   {"occurrence interval", 1},
                                                   {"days of week", QJsonObject{{"saturday", first.date().dayOfWeek() == 6},
                                                                                {"sunday", first.date().dayOfWeek() == 7},
                                                                                {"monday", first.date().dayOfWeek() == 1},
                                                                                {"tuesday", first.date().dayOfWeek() == 2},
                                                                                {"wednesday", first.date().dayOfWeek() == 3},
                                                                                {"thursday", first.date().dayOfWeek() == 4},
                                                                                {"friday", first.date().dayOfWeek() == 5}}},
                                                   {"end type", "end numbered type"},
                                                   {"data", 10}}},
                        {"icalendar data", QStringLiteral("BEGIN:VEVENT\nEXDATE;TZID=UTC:%1\nEND:VEVENT")
                                               .arg(first.addDays(35).toString(QStringLiteral("yyyyMMdd'T'HHmmss")))}};
        ASSERT_TRUE(store.saveEvent(event));
        series = event.id;
        OutlookEvent moved;
        moved.values = {{"subject", "Choir"},
                        {"start time", double(first.addDays(21).addSecs(3600).toMSecsSinceEpoch())},
                        {"end time", double(first.addDays(21).addSecs(9000).toMSecsSinceEpoch())},
                        {"is occurrence", true},
                        {"recurrence id", double(first.addDays(21).toMSecsSinceEpoch())},
                        {"master", double(series)}};
        ASSERT_TRUE(store.saveEvent(moved));
    }
    start(true);
    ASSERT_EQ(run(1), IPimora::Running);
    const auto events = phoneEvents();
    ASSERT_EQ(events.size(), 2);
    const auto onPhone = *std::find_if(events.cbegin(), events.cend(), [](const auto& e) { return !e->sRRule().isEmpty(); });
    EXPECT_TRUE(onPhone->sRRule().contains(QStringLiteral("FREQ=WEEKLY"))) << qPrintable(onPhone->sRRule());
    EXPECT_TRUE(onPhone->sRRule().contains(QStringLiteral("COUNT=10"))) << qPrintable(onPhone->sRRule());
    const QString excluded = onPhone->sEXDate();
    EXPECT_TRUE(excluded.contains(first.addDays(35).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")))) << qPrintable(excluded);
    EXPECT_TRUE(excluded.contains(first.addDays(21).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")))) << qPrintable(excluded);
    EXPECT_EQ(onPhone->sDuration(), QStringLiteral("P5400S"));

    // A quiet second run leaves both sides alone.
    const auto before = outlookEvents();
    ASSERT_EQ(run(2), IPimora::Running);
    const auto after = outlookEvents();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after.at(i).modified, before.at(i).modified);
    EXPECT_EQ(phoneEvents().size(), 2);
}

TEST_F(OlcalineOnEmulatedPhoneTest, AFailingFullListFallsBackAndPairsTheSameEventOnBothSides)
{
    const QDateTime noon(QDate(year, 6, 1), QTime(12, 0), QTimeZone::systemTimeZone());
    seed(QStringLiteral("Other"), noon.addDays(-3));
    const qint64 lunch = seed(QStringLiteral("Lunch"), noon);
    start(true);
    ASSERT_TRUE(phone->getList().has_value());
    OLCAL_PCOB row;
    row.m_OL_subject = QStringLiteral("Lunch");
    row.m_OL_location = QStringLiteral("Cafe");
    row.m_OL_start_time = noon.toMSecsSinceEpoch();
    row.m_OL_end_time = noon.addSecs(3600).toMSecsSinceEpoch();
    ASSERT_TRUE(phone->addRecord(f_WSPSCalEventN(row, phone->accountName(), phone->accountType(), -1, phone->calendarID()))
                    .has_value());

    // The full list fails; the classic list and the search pair the events.
    OutlookStandIn::failNextScripts(1);
    ASSERT_EQ(run(1), IPimora::Running);
    QStringList titles;
    for (const auto& event : phoneEvents())
        titles << event->sTitle();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Lunch"), QStringLiteral("Other")}));
    const auto inOutlook = outlookEvents();
    ASSERT_EQ(inOutlook.size(), 2);
    EXPECT_EQ(inOutlook.at(1).id, lunch);
}

TEST_F(OlcalineOnEmulatedPhoneTest, WithoutPcSyncTheRunFailsAndOutlookStaysAsItWas)
{
    const QDateTime noon(QDate(year, 6, 1), QTime(12, 0), QTimeZone::systemTimeZone());
    seed(QStringLiteral("Lunch"), noon);
    const auto before = outlookEvents();
    start(false);
    EXPECT_EQ(run(1), IPimora::Failed);
    const auto after = outlookEvents();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.first().modified, before.first().modified);
    EXPECT_EQ(after.first().values, before.first().values);
}

} // namespace
