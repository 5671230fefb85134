// Whole runs of the real Pimora loading Calendra and Phonio from a plug-ins
// folder of the tests' own, between a calendar folder and the emulated
// phone: a weekly series with a moved and a deleted occurrence and an alarm
// reaches the phone as the same occurrences; a second run writes nothing; a
// phone without "PC Sync" fails the run and leaves the calendar alone.
#include "CalendarStore.h"
#include "PimoraManager.h"
#include "QXCalendarIO.h"

#include "DCTestDevice.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "TervaneHostRunner.h"

#include "WSCollectionOfPSReminder.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"

#include <zuza/content/CalendarInfos.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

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

} // namespace
