// The calendar category's rules against a loopback stub of the phone: which
// backed-up event is already on the phone, the event sent as new or as an
// overwrite, the queued writes, and a phone without the PC-sync calendar.
#include "BackupDefaults.h"
#include "CalendarIO.h"
#include "CalendarSyncMac.h"
#include "CalendarSyncPhone.h"
#include "SyncDirectory.h"
#include "SyncOperation.h"
#include "WSPresence.h"

#include "DCDevice.h"
#include "DCStubServer.h"
#include "OBLTemporaryHome.h"
#include "WSCollectionOfPSReminder.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"

#include <gtest/gtest.h>

namespace {

class CalendarStubPhone : public DCDevice
{
public:
    using DCDevice::DCDevice;
    using DCDevice::setAvailable;
    using DCDevice::setDeviceUUID;
};

struct EventFields
{
    const char* title = "Dentist";
    const char* location = nullptr;
    bool allDay = false;
    qint64 start = 0;
    qint64 end = 0;
    const char* duration = nullptr;
};

std::shared_ptr<WSPSCalEvent> eventOf(const EventFields& fields)
{
    auto event = std::make_shared<WSPSCalEvent>();
    if (fields.title)
        event->setSTitle(QString::fromUtf8(fields.title));
    if (fields.location)
        event->setSLocation(QString::fromUtf8(fields.location));
    event->setBAllDay(fields.allDay);
    event->setLDTStart(fields.start);
    event->setLDTEnd(fields.end);
    if (fields.duration)
        event->setSDuration(QString::fromUtf8(fields.duration));
    return event;
}

constexpr qint64 tenOClock = 1'700'000'000'000;
constexpr qint64 oneHour = 3'600'000;

class vaultraCalendarRules : public testing::Test
{
protected:
    void SetUp() override
    {
        device->setInOBL();
        device->setAvailable(true);
        io = DeviceIO::initWithDevice<CalendarIO>(device);
        io->setCalendarID(7);
    }

    DCStubServer stub;
    std::shared_ptr<CalendarStubPhone> device = std::make_shared<CalendarStubPhone>(stub.baseURL());
    std::shared_ptr<CalendarIO> io;
};

} // namespace

TEST_F(vaultraCalendarRules, aBackedUpEventIsOnThePhoneByTitlePlaceAndTime)
{
    const struct
    {
        const char* what;
        EventFields backedUp;
        EventFields onPhone;
        bool same;
    } cases[] = {
        {"all-day events whatever their dates", {.allDay = true, .start = 0, .end = 86'400'000},
         {.allDay = true, .start = 5 * 86'400'000LL, .end = 6 * 86'400'000LL}, true},
        {"equal times", {.start = tenOClock, .end = tenOClock + oneHour}, {.start = tenOClock, .end = tenOClock + oneHour}, true},
        {"other times", {.start = tenOClock, .end = tenOClock + oneHour}, {.start = tenOClock, .end = tenOClock + 2 * oneHour}, false},
        {"a phone event without end of that duration", {.start = tenOClock, .end = tenOClock + oneHour},
         {.start = tenOClock, .end = 0, .duration = "P3600S"}, true},
        {"a duration written in minutes", {.start = tenOClock, .end = tenOClock + oneHour},
         {.start = tenOClock, .end = 0, .duration = "P60M"}, false},
        {"a duration from another start", {.start = tenOClock, .end = tenOClock + oneHour},
         {.start = tenOClock + 1000, .end = 0, .duration = "P3600S"}, false},
        {"an event of 500 ms", {.start = tenOClock, .end = tenOClock + 500}, {.start = tenOClock, .end = 0, .duration = "P0S"}, false},
        {"a phone event without place", {.location = "Office", .start = tenOClock, .end = tenOClock + oneHour},
         {.start = tenOClock, .end = tenOClock + oneHour}, true},
        {"a backed-up event without place", {.start = tenOClock, .end = tenOClock + oneHour},
         {.location = "Office", .start = tenOClock, .end = tenOClock + oneHour}, false},
        {"other places", {.location = "Home", .start = tenOClock, .end = tenOClock + oneHour},
         {.location = "Office", .start = tenOClock, .end = tenOClock + oneHour}, false},
        {"other titles", {.title = "Dentist", .start = tenOClock, .end = tenOClock + oneHour},
         {.title = "dentist", .start = tenOClock, .end = tenOClock + oneHour}, false},
        {"no title on either side", {.title = nullptr, .allDay = true}, {.title = nullptr, .allDay = true}, false},
    };
    CalendarSyncMac store(io);
    for (const auto& c : cases)
        EXPECT_EQ(store.same(wsUpcast(eventOf(c.backedUp)), wsUpcast(eventOf(c.onPhone))), c.same) << c.what;
}

TEST_F(vaultraCalendarRules, anEventGoesBackAsNewOrAsAFullOverwrite)
{
    auto source = eventOf({.location = nullptr, .start = tenOClock, .end = tenOClock + oneHour});
    source->setID(42);
    source->setSOrganizer(QStringLiteral("boss@example.com"));
    source->setLastUpdatetime(QStringLiteral("2014-05-01 10:00:00"));
    auto reminder = std::make_shared<WSPSReminder>();
    reminder->setMinutes(15);
    reminder->setMethod(1);
    auto reminders = std::make_shared<WSCollectionOfPSReminder>();
    reminders->setReminders(QList<std::shared_ptr<WSPSReminder>>{reminder});
    source->setReminders(reminders);
    WSPresence::flag(*source, WSPSCalEvent::ksTitle);

    CalendarSyncPhone phone(io);
    const auto asNew = phone.newWSPSCalEvent(*source, -1);
    EXPECT_FALSE(WSPresence::has(*asNew, WSPSCalEvent::k_ID));
    EXPECT_EQ(asNew->sOwnerAccount(), "Outlook");
    EXPECT_TRUE(WSPresence::has(*asNew, WSPSCalEvent::kbDeleted));
    EXPECT_FALSE(asNew->bDeleted());
    EXPECT_EQ(asNew->sAccountName(), "PC Sync");
    EXPECT_EQ(asNew->sAccountType(), "com.zelto.vorl");
    EXPECT_EQ(asNew->lCalendarID(), 7);
    EXPECT_EQ(asNew->lDTEnd(), tenOClock + oneHour);
    EXPECT_TRUE(WSPresence::has(*asNew, WSPSCalEvent::ksTitle));
    EXPECT_FALSE(WSPresence::has(*asNew, WSPSCalEvent::ksLocation));
    EXPECT_TRUE(asNew->sOrganizer().isNull());
    EXPECT_TRUE(asNew->lastUpdatetime().isNull());
    ASSERT_TRUE(asNew->reminders());
    ASSERT_EQ(asNew->reminders()->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>()).size(), 1);
    EXPECT_EQ(asNew->reminders()->reminders()->first()->minutes(), 15);
    EXPECT_TRUE(asNew->bHasAlarm());

    // An overwrite flags every copied field, present or not, and sends an
    // empty reminder list for an event that has none.
    source->setReminders(nullptr);
    const auto overwrite = phone.newWSPSCalEvent(*source, 9);
    EXPECT_TRUE(WSPresence::has(*overwrite, WSPSCalEvent::k_ID));
    EXPECT_EQ(overwrite->ID(), 9);
    for (const int field : {WSPSCalEvent::klDTStart, WSPSCalEvent::klDTEnd, WSPSCalEvent::kbAllDay,
                            WSPSCalEvent::kbHasAttendeeData, WSPSCalEvent::kiStatus, WSPSCalEvent::ksTimeZone,
                            WSPSCalEvent::ksLocation, WSPSCalEvent::ksTitle, WSPSCalEvent::ksDescription,
                            WSPSCalEvent::ksEXDate, WSPSCalEvent::ksRRule, WSPSCalEvent::ksDuration,
                            WSPSCalEvent::kreminders, WSPSCalEvent::kbHasAlarm, WSPSCalEvent::ksOwnerAccount})
        EXPECT_TRUE(WSPresence::has(*overwrite, field)) << field;
    ASSERT_TRUE(overwrite->reminders());
    EXPECT_TRUE(overwrite->reminders()->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>()).isEmpty());
    EXPECT_TRUE(overwrite->bHasAlarm());

    // What the phone receives for the overwrite.
    stub.serveHandler("CalendarsService/updateEvents", [](const DCStubRequest&) {
        return DCStubReply::ok("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSEventsList xmlns=\"urn:pavex:ruv:webservices\"/>");
    });
    ASSERT_EQ(phone.set(wsUpcast(source), qint64(0), 9), 0);
    ASSERT_EQ(stub.requests().size(), 1);
    const QByteArray body = stub.requests().first().body;
    EXPECT_TRUE(body.contains("<_ID>9</_ID>")) << body.constData();
    EXPECT_TRUE(body.contains("<sOwnerAccount>Outlook</sOwnerAccount>")) << body.constData();
    EXPECT_FALSE(body.contains("boss@example.com"));
}

TEST_F(vaultraCalendarRules, queuedEventsAreSentByModeAndAnUnknownModeSendsNothing)
{
    stub.setDefaultReply(
        DCStubReply::ok("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSEventsList xmlns=\"urn:pavex:ruv:webservices\"/>"));
    for (int i = 0; i < 3; ++i)
        io->addRecordNew(eventOf({.start = tenOClock + i}));
    EXPECT_EQ(io->recordArr().size(), 3);
    EXPECT_FALSE(io->excute(2));
    EXPECT_TRUE(io->recordArr().isEmpty());
    EXPECT_TRUE(stub.requests().isEmpty());

    io->addRecordNew(eventOf({}));
    EXPECT_TRUE(io->excute(1));
    io->addRecordNew(eventOf({}));
    EXPECT_TRUE(io->excute(0));
    ASSERT_EQ(stub.requests().size(), 2);
    EXPECT_EQ(stub.requests().at(0).path, "/CalendarsService/updateEvents");
    EXPECT_EQ(stub.requests().at(1).path, "/CalendarsService/addEvents");
    EXPECT_FALSE(io->excute(0)); // nothing queued
    EXPECT_EQ(stub.requests().size(), 2);
}

TEST_F(vaultraCalendarRules, onlyThePcSyncCalendarIsListedAndWithoutItTheListingFails)
{
    const QByteArray otherAccount =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSCalcendarsList xmlns=\"urn:pavex:ruv:webservices\">"
        "<item><_ID>3</_ID><sAccountName>pc sync</sAccountName></item></PSCalcendarsList>";
    stub.serveHandler("CalendarsService/getAllCalendars",
                      [&](const DCStubRequest&) { return DCStubReply::ok(otherAccount); });
    CalendarSyncPhone phone(io);
    EXPECT_FALSE(phone.getList().has_value());
    EXPECT_EQ(io->calendarID(), 7);
    for (const DCStubRequest& request : stub.requests())
        EXPECT_NE(request.path, "/CalendarsService/getAllEvents");

    stub.serveHandler("CalendarsService/getAllCalendars", [](const DCStubRequest& request) {
        EXPECT_TRUE(request.query.contains("accountName=PC%20Sync")) << request.query.constData();
        return DCStubReply::ok(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSCalcendarsList xmlns=\"urn:pavex:ruv:webservices\">"
            "<item><_ID>3</_ID><sAccountName>pc sync</sAccountName></item>"
            "<item><_ID>12</_ID><sAccountName>PC Sync</sAccountName></item></PSCalcendarsList>");
    });
    stub.serveHandler("CalendarsService/getAllEvents", [](const DCStubRequest& request) {
        EXPECT_TRUE(request.query.startsWith("calendarID=12&")) << request.query.constData();
        return DCStubReply::ok(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSEventsList xmlns=\"urn:pavex:ruv:webservices\">"
            "<item><_ID>5</_ID><sTitle>a</sTitle><lastUpdatetime>1970-01-01 00:00:02</lastUpdatetime></item>"
            "<item><_ID>6</_ID><bDeleted>true</bDeleted></item><item><_ID>0</_ID></item></PSEventsList>");
    });
    const std::optional<SyncList> list = phone.getList();
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(io->calendarID(), 12);
    EXPECT_EQ(list->keys(), QStringList{"5"});
    EXPECT_EQ(list->value("5").toLongLong(), 2000);
    const qsizetype before = stub.requests().size();
    EXPECT_TRUE(phone.get(5));
    EXPECT_FALSE(phone.get(6));
    EXPECT_EQ(stub.requests().size(), before);
}

TEST_F(vaultraCalendarRules, aRestoreToAPhoneWithoutThePcSyncCalendarWritesNothing)
{
    OBLTemporaryHome home;
    BackupDefaults::setObject(SyncDirectory::backupPathKey, home.path() + "/backups");
    device->setDeviceUUID(QStringLiteral("CAL-PHONE-1"));
    auto backedUp = std::make_shared<CalendarSyncMac>(io);
    backedUp->setIsBackup(true);
    backedUp->doStartBackup();
    for (const qint64 id : {11, 12}) {
        auto event = eventOf({.start = tenOClock + id, .end = tenOClock + id + oneHour});
        event->setID(id);
        WSPresence::flag(*event, WSPSCalEvent::k_ID);
        ASSERT_EQ(backedUp->add(wsUpcast(event), qint64(0)), 0);
    }
    backedUp->endSync(true);
    backedUp->doFishBackup(true);

    auto restored = std::make_shared<CalendarSyncMac>(io);
    EXPECT_EQ(restored->restoreFileCount("CAL-PHONE-1"), 2);
    stub.setDefaultReply(DCStubReply::ok(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSCalcendarsList xmlns=\"urn:pavex:ruv:webservices\"/>"));
    OBLOperation job;
    SyncOperation restore(std::make_shared<CalendarSyncPhone>(io), restored, false, device, true);
    restore.mainFunction(job);
    EXPECT_TRUE(restore.failed());
    for (const DCStubRequest& request : stub.requests()) {
        EXPECT_NE(request.path, "/CalendarsService/addEvents");
        EXPECT_NE(request.path, "/CalendarsService/updateEvents");
    }
}
