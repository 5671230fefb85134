// The real Pimora loading Calendra against the emulated phone with a
// read-only calendar first in the folder: it is passed over and left as it
// was, the writable one syncs, and neither is written to find out which
// takes events. A calendar file the store refuses, or an event without a
// start, is named at the run's end and left as it stands with its phone
// copy; the run goes on.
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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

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
    // A calendar the run does not change is not written: its time stays.
    const QString homeFile = folder + QStringLiteral("/home.ics");
    const QByteArray homeBefore = bytesOf(homeFile);
    const QDateTime longAgo(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC);
    {
        QFile home(homeFile);
        ASSERT_TRUE(home.open(QIODevice::ReadWrite));
        ASSERT_TRUE(home.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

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
    EXPECT_EQ(bytesOf(homeFile), homeBefore);
    EXPECT_EQ(QFileInfo(homeFile).lastModified().toUTC(), longAgo);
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
    void clear()
    {
        const std::scoped_lock lock(mutex);
        notRead.clear();
    }

private:
    std::mutex mutex;
    QStringList notRead;
};

// Runs on one phone, one after the other; the manager's names told.
class CalendraUnreadTest : public CalendraReadOnlyCalendarTest
{
protected:
    void startPhone()
    {
        ASSERT_TRUE(host.seed(seedPcSync));
        ASSERT_TRUE(host.start()) << host.log();
        started = true;
        device = std::make_shared<DCTestDevice>(QString::fromStdString(host.baseURL()));
        device->setUUID(QStringLiteral("emulated-phone"));
        manager = std::make_unique<PimoraManager>(QStringLiteral(CALENDRA_TEST_PLUGINS_DIR), homePath() + QStringLiteral("/Pimora"));
        manager->setDelegate(&delegate);
        manager->initWithID(device, QString(), false);
        phone = phonio::QXCalendarIO::initWithDevice(device);
    }
    void TearDown() override
    {
        if (manager)
            manager->setDelegate(nullptr);
        CalendraReadOnlyCalendarTest::TearDown();
    }
    // One run; whether it succeeded. Names told are those of this run.
    bool runOnce()
    {
        delegate.clear();
        manager->setSyncRules(IPimora::Calendar, 2);
        EXPECT_TRUE(manager->startSync(IPimora::Calendar));
        EXPECT_TRUE(obltest::spinUntil(
            [&] {
                return manager->getSyncProcess(IPimora::Calendar) == 100
                       || manager->getSyncStatus(IPimora::Calendar) == IPimora::Failed;
            },
            120000));
        const bool succeeded = manager->getSyncProcess(IPimora::Calendar) == 100;
        // The names are told as the run ends, after a failure is marked.
        if (!succeeded) {
            EXPECT_TRUE(obltest::spinUntil([&] { return !delegate.told().isEmpty(); }, 120000));
        }
        manager->stopSync(IPimora::Calendar);
        return succeeded;
    }
    QStringList phoneTitles()
    {
        const std::any answer = phone->getList();
        const auto* events = std::any_cast<phonio::QXCalendarIO::EventList>(&answer);
        QStringList titles;
        for (const auto& event : events ? *events : phonio::QXCalendarIO::EventList()) {
            if (event && !event->bDeleted()) {
                EXPECT_GT(event->lDTStart(), 0) << event->sTitle().toStdString();
                titles << event->sTitle();
            }
        }
        titles.sort();
        return titles;
    }
    // Files written by python3-icalendar: script gets the folder and the year.
    void writeWithIcalendar(const char* script)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(script), CalendarStore::defaultFolder(),
                      QString::number(QDate::currentDate().year())});
        ASSERT_TRUE(python.waitForFinished(120000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }
    // Every calendar file of the folder still reads in python3-icalendar.
    void expectIcalendarReadsEveryFile()
    {
        QProcess check;
        QStringList args{QStringLiteral("-c"),
                         QStringLiteral("import sys, icalendar\n"
                                        "for path in sys.argv[1:]:\n"
                                        "    icalendar.Calendar.from_ical(open(path, 'rb').read())\n")};
        for (const QFileInfo& file : QDir(CalendarStore::defaultFolder()).entryInfoList({QStringLiteral("*.ics")}))
            args << file.filePath();
        check.start(QStringLiteral("/usr/bin/python3"), args);
        ASSERT_TRUE(check.waitForFinished(120000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    }
    // The phone stamps to the second: an edit after a run must fall in a
    // later second than the run that stored the pair.
    void nextSecond()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(obltest::spinUntil([&] { return QDateTime::currentSecsSinceEpoch() > now; }, 120000));
    }

    NamesDelegate delegate;
};

const char* kHomeAndWork = R"(
import sys
from datetime import datetime
import icalendar, pytz
folder, year = sys.argv[1], int(sys.argv[2])
berlin = pytz.timezone('Europe/Berlin')
def calendar(name):
    cal = icalendar.Calendar()
    cal.add('prodid', '-//Other program//EN')
    cal.add('version', '2.0')
    cal.add('x-wr-calname', name)
    return cal
def event(uid, summary, start, end):
    e = icalendar.Event()
    e.add('uid', uid)
    e.add('summary', summary)
    e.add('dtstart', start)
    e.add('dtend', end)
    e.add('dtstamp', datetime(year, 1, 1, 8, 0, tzinfo=pytz.utc))
    return e
home = calendar('Home')
home.add_component(event('lunch@example.org', 'Lunch', datetime(year, 5, 1, 11, 0, tzinfo=pytz.utc),
                         datetime(year, 5, 1, 12, 0, tzinfo=pytz.utc)))
work = calendar('Work')
work.add_component(event('review@example.org', 'Review', datetime(year, 6, 11, 9, 0, tzinfo=pytz.utc),
                         datetime(year, 6, 11, 10, 0, tzinfo=pytz.utc)))
standup = event('standup@example.org', 'Standup', berlin.localize(datetime(year, 6, 1, 9, 0)),
                berlin.localize(datetime(year, 6, 1, 9, 15)))
standup.add('rrule', {'freq': 'weekly', 'count': 4})
work.add_component(standup)
moved = event('standup@example.org', 'Standup, moved', berlin.localize(datetime(year, 6, 8, 10, 0)),
              berlin.localize(datetime(year, 6, 8, 10, 15)))
moved.add('recurrence-id', berlin.localize(datetime(year, 6, 8, 9, 0)))
work.add_component(moved)
for name, cal in (('home.ics', home), ('work.ics', work)):
    open(folder + '/' + name, 'wb').write(cal.to_ical())
)";

struct UnreadCase
{
    const char* name;
    // Makes work.ics a file the store refuses.
    void (*spoil)(const QString& path);
    // Its events can be named from its lines: the run goes on.
    bool named;
};

class CalendraUnreadFileTest : public CalendraUnreadTest, public ::testing::WithParamInterface<UnreadCase>
{
};

// A calendar file the store cannot read is named at the run's end; its
// events, known by the uids its lines name, keep their phone copies and
// pairs, the other calendars sync, and once it reads again nothing was lost
// or doubled. A file whose events cannot even be named fails the run, every
// file and phone event as it was.
TEST_P(CalendraUnreadFileTest, isNamedAndNothingOfItIsDeletedOnThePhone)
{
    const QString folder = CalendarStore::defaultFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    writeWithIcalendar(kHomeAndWork);
    startPhone();
    ASSERT_TRUE(runOnce());
    const QStringList synced = {QStringLiteral("Lunch"), QStringLiteral("Review"), QStringLiteral("Standup"),
                                QStringLiteral("Standup, moved")};
    ASSERT_EQ(phoneTitles(), synced);
    const QString work = folder + QStringLiteral("/work.ics");
    const QByteArray workBefore = bytesOf(work);

    nextSecond();
    CalendarStore store(folder);
    const int year = QDate::currentDate().year();
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year, 12, 31), QTime(0, 0), Qt::UTC);
    CalendarEvent lunch = store.events(QStringLiteral("home"), from, to)->first();
    lunch.title = QStringLiteral("Lunch, later");
    ASSERT_TRUE(store.saveEvent(QStringLiteral("home"), lunch, CalendarStore::Span::AllEvents));
    GetParam().spoil(work);
    const QByteArray spoiled = bytesOf(work);

    EXPECT_EQ(runOnce(), GetParam().named);
    EXPECT_EQ(delegate.told(), QStringList{QStringLiteral("work.ics")});
    QStringList expected = synced;
    if (GetParam().named)
        expected.replace(0, QStringLiteral("Lunch, later"));
    EXPECT_EQ(phoneTitles(), expected);
    EXPECT_EQ(bytesOf(work), spoiled);

    // Read again, the file and the phone still hold each of its events once.
    {
        QFile file(work);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(workBefore);
    }
    EXPECT_TRUE(runOnce());
    EXPECT_TRUE(delegate.told().isEmpty());
    expected.replace(0, QStringLiteral("Lunch, later"));
    EXPECT_EQ(phoneTitles(), expected);
    EXPECT_EQ(bytesOf(work), workBefore);
    expectIcalendarReadsEveryFile();
}

INSTANTIATE_TEST_SUITE_P(
    Files, CalendraUnreadFileTest,
    ::testing::Values(
        UnreadCase{"pastTheReadersBounds",
                   [](const QString& path) {
                       QByteArray text = bytesOf(path);
                       text.replace("SUMMARY:Review", "ATTENDEE" + QByteArray(";X=1").repeated(65)
                                                          + ":mailto:a@example.org\r\nSUMMARY:Review");
                       QFile file(path);
                       if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                           file.write(text);
                   },
                   true},
        // As another program leaves it while it writes.
        UnreadCase{"cutShort",
                   [](const QString& path) {
                       const QByteArray text = bytesOf(path);
                       QFile file(path);
                       if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                           file.write(text.left(text.lastIndexOf("END:VEVENT")));
                   },
                   true},
        UnreadCase{"tooLargeToBeNamed",
                   [](const QString& path) {
                       QFile file(path);
                       if (file.open(QIODevice::ReadWrite))
                           file.resize(65 * 1024 * 1024);
                   },
                   false}),
    [](const ::testing::TestParamInfo<UnreadCase>& info) { return std::string(info.param.name); });

// Events without a start that can be read (none, or a text that is no
// time) never reach the phone and are named; an event that loses its start
// later keeps its phone copy.
TEST_F(CalendraUnreadTest, EventsWithoutAReadableStartNeverReachThePhoneAndAreNamed)
{
    ASSERT_TRUE(QDir().mkpath(CalendarStore::defaultFolder()));
    writeWithIcalendar(R"(
import sys
from datetime import datetime
import icalendar, pytz
folder, year = sys.argv[1], int(sys.argv[2])
cal = icalendar.Calendar()
cal.add('prodid', '-//Other program//EN')
cal.add('version', '2.0')
def event(uid, summary, start):
    e = icalendar.Event()
    e.add('uid', uid)
    e.add('summary', summary)
    if start is not None:
        e.add('dtstart', start)
    e.add('dtstamp', datetime(year, 1, 1, 8, 0, tzinfo=pytz.utc))
    cal.add_component(e)
    return e
event('good@example.org', 'Good', datetime(year, 5, 1, 9, 0, tzinfo=pytz.utc))
event('breakfast@example.org', 'Breakfast', datetime(year, 5, 2, 7, 0, tzinfo=pytz.utc))
event('none@example.org', 'No start', None)
event('bad@example.org', 'Bad start', None)['DTSTART'] = icalendar.vText('tomorrow')
open(folder + '/home.ics', 'wb').write(cal.to_ical())
)");
    startPhone();
    ASSERT_TRUE(runOnce());
    EXPECT_EQ(phoneTitles(), (QStringList{QStringLiteral("Breakfast"), QStringLiteral("Good")}));
    QStringList told = delegate.told();
    told.sort();
    EXPECT_EQ(told, (QStringList{QStringLiteral("home.ics (Bad start)"), QStringLiteral("home.ics (No start)")}));

    // Another program spoils the start of an event the phone holds.
    const QString path = CalendarStore::defaultFolder() + QStringLiteral("/home.ics");
    QByteArray text = bytesOf(path);
    const qsizetype at = text.indexOf("SUMMARY:Breakfast");
    ASSERT_GT(at, 0);
    const qsizetype start = text.indexOf("DTSTART", text.lastIndexOf("BEGIN:VEVENT", at));
    text.replace(start, text.indexOf("\r\n", start) - start, "DTSTART:soon");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    ASSERT_TRUE(runOnce());
    EXPECT_EQ(phoneTitles(), (QStringList{QStringLiteral("Breakfast"), QStringLiteral("Good")}));
    told = delegate.told();
    told.sort();
    EXPECT_EQ(told, (QStringList{QStringLiteral("home.ics (Bad start)"), QStringLiteral("home.ics (Breakfast)"),
                                 QStringLiteral("home.ics (No start)")}));
    EXPECT_EQ(bytesOf(path), text);
}

} // namespace
