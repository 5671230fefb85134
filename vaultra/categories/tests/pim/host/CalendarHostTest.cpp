// The calendar category end to end: the "PC Sync" calendar of the emulated
// phone (tervane-host, reached through a FolderDevice) is backed up, its
// events removed, and restored: every event comes back with what the copy
// rules carry, and a second restore finds them all present.
#include "BackupDefaults.h"
#include "CalendarIO.h"
#include "CalendarSyncMac.h"
#include "CalendarSyncPhone.h"
#include "SyncDirectory.h"
#include "SyncOperation.h"

#include "DCStubServer.h"
#include "FolderDevice.h"
#include "OBLTemporaryHome.h"
#include "RUDURCalendarsService.h"
#include "TervaneHostRunner.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSReminder.h"
#include "WSPSCalEvent.h"
#include "WSPSLongIDs.h"
#include "WSArrayOflong.h"
#include "WSPSReminder.h"
#include "WSPresence.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <zuza/base/String.h>
#include <zuza/content/CalendarInfos.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <gtest/gtest.h>

namespace {

const QString calendarPhoneUUID = QStringLiteral("5a1e7f00-c0de-4b1d-8e57-0000000ca1e0");

class vaultraCalendarHost : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.seed([this] {
            using zuza::content::CalendarInfos;
            zuza::content::ContentValues values;
            values.addValue(CalendarInfos::Calendars::ACCOUNT_NAME(), zuza::base::String("PC Sync"));
            values.addValue(CalendarInfos::Calendars::ACCOUNT_TYPE(), zuza::base::String("com.zelto.vorl"));
            values.addValue(CalendarInfos::Calendars::OWNER_ACCOUNT(), zuza::base::String("PC Sync"));
            values.addValue(CalendarInfos::Calendars::NAME(), zuza::base::String("PC Sync"));
            zuza::core::ContentResolver resolver;
            calendar = zuza::content::ContentUris::parseId(resolver.insert(CalendarInfos::CALENDARS_URI, values));
            return calendar > 0;
        }));
        ASSERT_TRUE(host.start()) << host.log();
        QString failure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
        device->setIdentity(calendarPhoneUUID, QStringLiteral("ZELTO HX-1"), QStringLiteral("Test phone"));
        io = DeviceIO::initWithDevice<CalendarIO>(device);
    }
    void TearDown() override
    {
        device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    void seedEvents()
    {
        const QString inCalendar = "<sAccountName>PC Sync</sAccountName><sAccountType>com.zelto.vorl</sAccountType>"
                                   "<lCalendarID>" + QString::number(calendar) + "</lCalendarID>";
        const QString xml =
            "<PSEventsList xmlns=\"urn:pavex:ruv:webservices\"><item>" + inCalendar
            + "<sTitle>Dentist</sTitle><sLocation>Main St 4</sLocation><lDTStart>1400000000000</lDTStart>"
              "<lDTEnd>1400003600000</lDTEnd><sTimeZone>UTC</sTimeZone>"
              "<reminders><reminder><minutes>10</minutes><method>1</method></reminder>"
              "<reminder><minutes>60</minutes><method>1</method></reminder></reminders></item>"
              "<item>" + inCalendar + "<sTitle>Holiday</sTitle><bAllDay>true</bAllDay><lDTStart>1400112000000</lDTStart>"
              "<lDTEnd>1400198400000</lDTEnd><sTimeZone>UTC</sTimeZone></item>"
              "<item>" + inCalendar + "<sTitle>Weekly run</sTitle><lDTStart>1400200000000</lDTStart>"
              "<sDuration>P3600S</sDuration><sRRule>FREQ=WEEKLY</sRRule><sTimeZone>UTC</sTimeZone>"
              "<sDescription>by the river</sDescription></item></PSEventsList>";
        const auto root = WSXMLDocument::rootElementWithData(xml.toUtf8(), nullptr);
        ASSERT_TRUE(root);
        const auto events = WSCollectionOfPSCalEvent::initFromXML(*root);
        ASSERT_TRUE(events);
        OBLError error;
        ASSERT_TRUE(RUDURCalendarsServiceAddEvents(*device, *events, 120, &error)) << qPrintable(error.localizedDescription());
    }

    // Every event of the calendar as the copy rules carry it, sorted.
    QStringList phoneEvents()
    {
        QStringList lines;
        for (const auto& event : io->getEventList().value_or(CalendarIO::EventList())) {
            QStringList minutes;
            if (const auto reminders = event->reminders()) {
                for (const auto& reminder : reminders->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>()))
                    minutes << QString::number(reminder->minutes()) + u'/' + QString::number(reminder->method());
            }
            minutes.sort();
            lines << QStringList{event->sTitle(), event->sLocation(), QString::number(event->lDTStart()),
                                 QString::number(event->lDTEnd()), event->bAllDay() ? "all-day" : "timed",
                                 event->sDuration(), event->sRRule(), event->sDescription(), event->sTimeZone(),
                                 minutes.join(u',')}
                         .join(u'|');
        }
        lines.sort();
        return lines;
    }

    void transfer(bool backup)
    {
        auto phone = std::make_shared<CalendarSyncPhone>(io);
        auto mac = std::make_shared<CalendarSyncMac>(io);
        phone->setIsBackup(backup);
        mac->setIsBackup(backup);
        if (backup)
            mac->doStartBackup();
        else
            mac->setRestoreUUID(calendarPhoneUUID);
        OBLOperation job;
        SyncOperation operation(phone, mac, backup, device, false);
        operation.mainFunction(job);
        EXPECT_FALSE(operation.failed());
        if (backup)
            mac->doFishBackup(true);
    }

    int sent(const QByteArray& method, qsizetype from) const
    {
        int count = 0;
        for (const DCStubRequest& request : device->frontRequests().mid(from))
            count += request.path == "/CalendarsService/" + method;
        return count;
    }

    OBLTemporaryHome home;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
    std::shared_ptr<CalendarIO> io;
    qint64 calendar = -1;
};

} // namespace

TEST_F(vaultraCalendarHost, eventsComeBackAfterTheyWereRemovedAndAreFoundPresentTheSecondTime)
{
    seedEvents();
    const QStringList original = phoneEvents();
    ASSERT_EQ(original.size(), 3);

    transfer(true);
    CalendarSyncMac counter(io);
    EXPECT_EQ(counter.restoreFileCount(calendarPhoneUUID), 3);

    for (const auto& event : io->getEventList().value_or(CalendarIO::EventList()))
        ASSERT_TRUE(io->removeEvent(event->ID()));
    ASSERT_TRUE(phoneEvents().isEmpty());

    qsizetype before = device->frontRequests().size();
    transfer(false);
    EXPECT_EQ(sent("addEvents", before), 1);
    EXPECT_EQ(phoneEvents(), original);

    before = device->frontRequests().size();
    transfer(false);
    EXPECT_EQ(sent("addEvents", before), 0);
    EXPECT_EQ(phoneEvents(), original);
}
