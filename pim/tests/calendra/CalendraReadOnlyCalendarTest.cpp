// The real Pimora loading Calendra against the emulated phone with a
// read-only calendar first in the folder: it is passed over and left as it
// was, the writable one syncs, and no probe event stays behind in either. A
// calendar file the store refuses fails the run, every file as it was, and
// is named.
#include "CalendarStore.h"
#include "PimoraManager.h"
#include "QXCalendarIO.h"

#include "DCTestDevice.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "TervaneHostRunner.h"

#include "WSPSCalEvent.h"

#include <zuza/content/CalendarInfos.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <QFile>

#include <mutex>

#include <gtest/gtest.h>

namespace {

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

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CalendraReadOnlyCalendarTest : public OBLHomeTest
{
protected:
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

    // Starts the phone and one calendar sync; false when it did not end.
    bool syncOnce(PimoraDelegate* delegate = nullptr)
    {
        if (!host.seed(seedPcSync) || !host.start())
            return false;
        started = true;
        device = std::make_shared<DCTestDevice>(QString::fromStdString(host.baseURL()));
        device->setUUID(QStringLiteral("emulated-phone"));
        manager = std::make_unique<PimoraManager>(QStringLiteral(CALENDRA_TEST_PLUGINS_DIR), homePath() + QStringLiteral("/Pimora"));
        manager->setDelegate(delegate);
        manager->initWithID(device, QString(), false);
        phone = phonio::QXCalendarIO::initWithDevice(device);
        manager->setSyncRules(IPimora::Calendar, 1);
        if (!manager->startSync(IPimora::Calendar))
            return false;
        const bool ended = obltest::spinUntil(
            [&] {
                return manager->getSyncProcess(IPimora::Calendar) == 100
                       || manager->getSyncStatus(IPimora::Calendar) == IPimora::Failed;
            },
            120000);
        endStatus = manager->getSyncStatus(IPimora::Calendar);
        manager->stopSync(IPimora::Calendar);
        manager->setDelegate(nullptr);
        return ended;
    }

    zuza_test::TervaneHostRunner host;
    bool started = false;
    qint64 endStatus = 0;
    std::shared_ptr<DCTestDevice> device;
    std::unique_ptr<PimoraManager> manager;
    std::unique_ptr<phonio::QXCalendarIO> phone;
};

TEST_F(CalendraReadOnlyCalendarTest, AReadOnlyCalendarIsPassedOverAndNoProbeStays)
{
    const QString folder = CalendarStore::defaultFolder();
    CalendarStore store(folder);
    // Names sort: the read-only calendar is the first one looked at.
    ASSERT_TRUE(store.createCalendar(QStringLiteral("archive"), QStringLiteral("Archive")));
    ASSERT_TRUE(store.createCalendar(QStringLiteral("home"), QStringLiteral("Home")));
    const int year = QDate::currentDate().year();
    CalendarEvent old;
    old.title = QStringLiteral("Archived");
    old.start = QDateTime(QDate(year, 5, 1), QTime(9, 0), Qt::UTC);
    old.end = old.start.addSecs(3600);
    ASSERT_TRUE(store.saveEvent(QStringLiteral("archive"), old, CalendarStore::Span::AllEvents));
    CalendarEvent lunch = old;
    lunch.title = QStringLiteral("Lunch");
    ASSERT_TRUE(store.saveEvent(QStringLiteral("home"), lunch, CalendarStore::Span::AllEvents));
    const QString archivePath = folder + QStringLiteral("/archive.ics");
    ASSERT_TRUE(QFile::setPermissions(archivePath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray archiveBefore = bytesOf(archivePath);

    ASSERT_TRUE(host.seed(seedPcSync));
    ASSERT_TRUE(host.start()) << host.log();
    started = true;
    device = std::make_shared<DCTestDevice>(QString::fromStdString(host.baseURL()));
    device->setUUID(QStringLiteral("emulated-phone"));
    manager = std::make_unique<PimoraManager>(QStringLiteral(CALENDRA_TEST_PLUGINS_DIR), homePath() + QStringLiteral("/Pimora"));
    manager->initWithID(device, QString(), false);
    phone = phonio::QXCalendarIO::initWithDevice(device);

    manager->setSyncRules(IPimora::Calendar, 1);
    ASSERT_TRUE(manager->startSync(IPimora::Calendar));
    ASSERT_TRUE(obltest::spinUntil(
        [&] {
            return manager->getSyncProcess(IPimora::Calendar) == 100
                   || manager->getSyncStatus(IPimora::Calendar) == IPimora::Failed;
        },
        120000));
    EXPECT_EQ(manager->getSyncProcess(IPimora::Calendar), 100);
    manager->stopSync(IPimora::Calendar);

    const std::any answer = phone->getList();
    const auto* events = std::any_cast<phonio::QXCalendarIO::EventList>(&answer);
    ASSERT_NE(events, nullptr);
    QStringList titles;
    for (const auto& event : *events) {
        if (event && !event->bDeleted())
            titles << event->sTitle();
    }
    EXPECT_EQ(titles, QStringList{QStringLiteral("Lunch")});
    EXPECT_EQ(bytesOf(archivePath), archiveBefore);
    EXPECT_FALSE(bytesOf(folder + QStringLiteral("/home.ics")).contains("Test Item"));
}

class NamesDelegate : public PimoraDelegate
{
public:
    bool needDelMore(const QVariant&) override { return false; }
    void isDoingASync(bool) override {}
    void updateProcess(const QVariant&, const QVariant&) override {}
    void itemsNotRead(int, const QStringList& names) override
    {
        const std::scoped_lock lock(mutex);
        notRead << names;
    }
    QStringList told()
    {
        const std::scoped_lock lock(mutex);
        return notRead;
    }

private:
    std::mutex mutex;
    QStringList notRead;
};

TEST_F(CalendraReadOnlyCalendarTest, ACalendarPastTheReadersBoundsFailsTheRunAndIsNamed)
{
    const QString folder = CalendarStore::defaultFolder();
    CalendarStore store(folder);
    ASSERT_TRUE(store.createCalendar(QStringLiteral("home"), QStringLiteral("Home")));
    CalendarEvent lunch;
    lunch.title = QStringLiteral("Lunch");
    lunch.start = QDateTime(QDate(QDate::currentDate().year(), 5, 1), QTime(9, 0), Qt::UTC);
    lunch.end = lunch.start.addSecs(3600);
    ASSERT_TRUE(store.saveEvent(QStringLiteral("home"), lunch, CalendarStore::Span::AllEvents));
    const QString hostile = folder + QStringLiteral("/work.ics");
    {
        QFile file(hostile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:w\r\nDTSTART:20260101T090000Z\r\nATTENDEE"
                   + QByteArray(";X=1").repeated(65) + ":mailto:a@b\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    const QByteArray homeBefore = bytesOf(folder + QStringLiteral("/home.ics"));
    const QByteArray hostileBefore = bytesOf(hostile);

    NamesDelegate delegate;
    ASSERT_TRUE(syncOnce(&delegate)) << host.log();
    EXPECT_EQ(endStatus, IPimora::Failed);
    EXPECT_EQ(delegate.told(), QStringList{QStringLiteral("work.ics")});
    const std::any answer = phone->getList();
    const auto* events = std::any_cast<phonio::QXCalendarIO::EventList>(&answer);
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->empty()) << "nothing copied while a calendar is unread";
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/home.ics")), homeBefore);
    EXPECT_EQ(bytesOf(hostile), hostileBefore);
}

} // namespace
