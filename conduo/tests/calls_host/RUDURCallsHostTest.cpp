// The client calls end to end against tervane-host (the emulated phone),
// reached over its TCP bridge as over a debug-bridge forward: files in the
// parts the device moves them, names that need escaping, what the phone
// tells about itself, and the records of its contacts, calendars,
// bookmarks, messages, call log, media store and playlists, each added,
// read, changed and removed through the calls.
#include "RUDURAccountsService.h"
#include "RUDURBrowserDataService.h"
#include "RUDURCalendarsService.h"
#include "RUDURCalllogService.h"
#include "RUDURClientDevicesService.h"
#include "RUDURContactsService.h"
#include "RUDURDiverseService.h"
#include "RUDURFileService.h"
#include "RUDURMediaService.h"
#include "RUDURMessageService.h"
#include "RUDURPlatformService.h"
#include "RUDURPowerManagerService.h"
#include "RUDURRingtoneService.h"

#include "DCDevice.h"
#include "DCError.h"

#include "TervaneHostRunner.h"

#include "WSArrayOfCallLogRecord.h"
#include "WSArrayOfString.h"
#include "WSArrayOflong.h"
#include "WSBatteryStatus.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSCallLogRecord.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"
#include "WSCollectionOfDirectoryList_Entry_Sub.h"
#include "WSCollectionOfFilenameInfo.h"
#include "WSCollectionOfLong.h"
#include "WSCollectionOfMSAudio.h"
#include "WSCollectionOfMSMediaFile.h"
#include "WSCollectionOfMSMediaFileInfo.h"
#include "WSCollectionOfMSPlaylist.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSAccountInformation.h"
#include "WSCollectionOfPSAttendee.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSReminder.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSCollectionOfString.h"
#include "WSConnectedByResult.h"
#include "WSCountOfDeletedCallLogs.h"
#include "WSCountOfDeletedMessages.h"
#include "WSCountOfUpdatedSMSMsgs.h"
#include "WSDirectoryList_Entry_Sub.h"
#include "WSDirectoryList_Sub.h"
#include "WSFileNames.h"
#include "WSLongArray.h"
#include "WSMSAudio.h"
#include "WSMSMediaFile.h"
#include "WSMSMediaFileInfo.h"
#include "WSMSPlaylist.h"
#include "WSMSQueryParameters.h"
#include "WSPSAccountInformation.h"
#include "WSPSApkInfo.h"
#include "WSPSAttendee.h"
#include "WSPSCalEvent.h"
#include "WSPSLongIDs.h"
#include "WSPSPhone.h"
#include "WSPSPlatformInfo.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSReminder.h"
#include "WSPSStructuredName.h"
#include "WSPSSystemProperty.h"
#include "WSRootDeviceInfo.h"
#include "WSSMSMessage.h"
#include "WSUpdateM3UReady.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"
#include "WScountOfDeletedRawContacts.h"
#include "WScountOfRemovedEvents.h"
#include "WSlastVersionOfContact.h"
#include "WSplaylistLMT.h"
#include "WSremoveRawContactRetval.h"

#include <zuza/base/String.h>
#include <zuza/content/CalendarInfos.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

constexpr qsizetype uploadPart = 10 * 1024 * 1024;
constexpr qint64 downloadPart = 512 * 1024;

// An error as a failed expectation shows it: with the phone's own text.
std::string why(const OBLError& error)
{
    return (errorDescription(error) + u' ' + DCUserData(error).toString()).toStdString();
}

// A request body or a record written as XML text (no namespace needed),
// read as the desktop's record; sending it writes what it read.
template <class T>
std::shared_ptr<T> record(const QString& xml)
{
    OBLError error;
    const std::unique_ptr<WSXMLElement> root = WSXMLDocument::rootElementWithData(xml.toUtf8(), &error);
    EXPECT_TRUE(root) << xml.toStdString() << ": " << why(error);
    return root ? T::initFromXML(*root, &error) : std::make_shared<T>();
}

template <class T>
QList<std::shared_ptr<T>> items(const std::optional<QList<std::shared_ptr<T>>>& list)
{
    return list.value_or(QList<std::shared_ptr<T>>());
}

QString idList(const QList<qint64>& ids, const QString& item)
{
    QString xml;
    for (qint64 id : ids)
        xml += QStringLiteral("<%1>%2</%1>").arg(item).arg(id);
    return xml;
}

class conduoCallsHost : public testing::Test
{
protected:
    void TearDown() override
    {
        device.reset();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    void start()
    {
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_unique<DCDevice>(QString::fromStdString(host.baseURL()));
        device->setInOBL();
    }
    // A file of the phone root's own folders (not below a storage volume).
    void writeRootFile(const std::string& relativePath, const std::string& text)
    {
        ASSERT_TRUE(host.seed([&] {
            std::ofstream(host.phoneRoot() + "/" + relativePath) << text;
            return true;
        }));
    }
    // Creates, then writes in parts as the device does: the first part
    // appended to the empty file too.
    bool writeFile(const QString& path, const QByteArray& bytes)
    {
        OBLError error;
        if (!RUDURFileServiceCreateAlways(*device, path, 0, &error))
            return false;
        for (qsizetype at = 0; at < bytes.size(); at += uploadPart) {
            if (!RUDURFileServiceWrite(*device, path, true, bytes.mid(at, uploadPart), 0, &error)) {
                ADD_FAILURE() << why(error);
                return false;
            }
        }
        return true;
    }
    QStringList namesIn(const QString& folder)
    {
        OBLError error;
        const auto listing = RUDURFileServiceListFiles(*device, folder, 0, &error);
        EXPECT_TRUE(listing) << why(error);
        QStringList names;
        if (listing && listing->files())
            names = listing->files()->parts().value_or(QStringList());
        names.sort();
        return names;
    }
    qint64 scan(const QString& path, QString* mimeType = nullptr)
    {
        const auto names = record<WSCollectionOfFilenameInfo>(
            "<mediafilenames><mediafilename><filename>" + path + "</filename></mediafilename></mediafilenames>");
        OBLError error;
        const auto scanned = RUDURMediaServiceScanMediaFiles(*device, *names, 0, &error);
        EXPECT_TRUE(scanned) << why(error);
        const auto infos = scanned ? items(scanned->mediaFileInfos()) : QList<std::shared_ptr<WSMSMediaFileInfo>>();
        if (infos.size() != 1)
            return -1;
        if (mimeType)
            *mimeType = infos.first()->mimeType();
        return infos.first()->_id();
    }

    zuza_test::TervaneHostRunner host;
    std::unique_ptr<DCDevice> device;
};

QByteArray tinyMp3()
{
    QFile file(QStringLiteral(CONDUO_TINY_MP3));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << CONDUO_TINY_MP3;
    return file.readAll();
}

TEST_F(conduoCallsHost, aFileWrittenInTenMegabytePartsReadsBackInHalfMegabyteParts)
{
    start();
    QByteArray source(2 * uploadPart + 12345, Qt::Uninitialized);
    std::mt19937 random(11);
    for (char& byte : source)
        byte = char(random());
    const QString path = QStringLiteral("/sdcard/Download/big file.bin");
    OBLError error;
    ASSERT_TRUE(RUDURFileServiceMkdirs(*device, "/sdcard/Download", 0, &error));
    ASSERT_TRUE(writeFile(path, source));

    QByteArray readBack;
    for (qint64 offset = 0; offset < source.size(); offset += downloadPart) {
        const QByteArray part = RUDURFileServiceRead(*device, path, offset, downloadPart, 0, &error);
        ASSERT_FALSE(part.isNull()) << why(error);
        readBack += part;
    }
    EXPECT_EQ(readBack.size(), source.size());
    EXPECT_TRUE(readBack == source);
}

TEST_F(conduoCallsHost, namesThatNeedEscapingListAsNamedAndDeleteAlone)
{
    start();
    const QStringList names{"Rock & Roll.mp3", "a+b.mp3", "a b.mp3", "100%.txt", "\u00e9=?.txt"};
    OBLError error;
    ASSERT_TRUE(RUDURFileServiceMkdirs(*device, "/sdcard/Music/Sub folder", 0, &error));
    for (const QString& name : names)
        ASSERT_TRUE(RUDURFileServiceCreateAlways(*device, "/sdcard/Music/" + name, 0, &error)) << name.toStdString();
    QStringList expected = names;
    expected << "Sub folder";
    expected.sort();
    EXPECT_EQ(namesIn("/sdcard/Music"), expected);

    EXPECT_TRUE(RUDURFileServiceDelete(*device, "/sdcard/Music/a+b.mp3", 0, &error));
    expected.removeAll("a+b.mp3");
    EXPECT_EQ(namesIn("/sdcard/Music"), expected);

    // The listing that tells folders from files.
    const auto listing = RUDURFileServiceListDirectory_Sub(*device, "/sdcard/Music", 0, &error);
    ASSERT_TRUE(listing && listing->files()) << why(error);
    QStringList folders;
    for (const auto& entry : listing->files()->files().value_or(QList<std::shared_ptr<WSDirectoryList_Entry_Sub>>()))
        if (entry->isDir())
            folders << entry->content();
    EXPECT_EQ(folders, QStringList{"Sub folder"});

    // A failed call: what is gone cannot be read.
    EXPECT_TRUE(RUDURFileServiceRead(*device, "/sdcard/Music/a+b.mp3", 0, 10, 0, &error).isNull());
    EXPECT_EQ(error.code(), 54);
}

TEST_F(conduoCallsHost, thePhoneTellsAboutItself)
{
    writeRootFile("data/system/accounts.prop",
                  "account.0.name=ada@example.org\naccount.0.type=com.google\n"
                  "account.1.name=PC Sync\naccount.1.type=com.zelto.vorl\n");
    writeRootFile("data/system/settings/system.prop", "ringtone=content://media/internal/audio/media/17\n");
    writeRootFile("data/system/packages.prop", "RuvZeltoSync.versionName=1.9.0.4\nRuvZeltoSync.versionCode=19004\n");
    start();
    OBLError error;

    const auto platform = RUDURPlatformServiceGetPlatformInfo(*device, 0, &error);
    ASSERT_TRUE(platform) << why(error);
    EXPECT_FALSE(platform->android_os_Build_MODEL().isEmpty());
    const auto model = RUDURPlatformServiceGetSystemProperty(*device, "ro.product.model", 0, &error);
    ASSERT_TRUE(model) << why(error);
    EXPECT_EQ(model->content(), platform->android_os_Build_MODEL());

    const auto apk = RUDURPlatformServiceGetApkVersion(*device, 0, &error);
    ASSERT_TRUE(apk) << why(error);
    EXPECT_EQ(apk->android_package(), "RuvZeltoSync");
    EXPECT_EQ(apk->android_version(), "1.9.0.4");
    EXPECT_EQ(apk->android_versionCode(), 19004);

    const auto root = RUDURDiverseServiceGetRootDeviceInfo(*device, 0, &error);
    ASSERT_TRUE(root) << why(error);
    EXPECT_FALSE(root->modelName().isEmpty());

    const auto accounts = RUDURAccountsServiceGetAllAccounts(*device, 0, &error);
    ASSERT_TRUE(accounts) << why(error);
    QStringList named;
    for (const auto& account : items(accounts->accountInformations()))
        named << account->accountname() + u'/' + account->accounttype();
    named.sort();
    EXPECT_EQ(named, (QStringList{"PC Sync/com.zelto.vorl", "ada@example.org/com.google"}));

    const auto connected = RUDURClientDevicesServiceConnectedBy(*device, "desktop 1", "Ada's PC", 0, &error);
    ASSERT_TRUE(connected) << why(error);
    EXPECT_TRUE(connected->content());
    EXPECT_TRUE(RUDURClientDevicesServiceDisconnectedBy(*device, "desktop 1", 0, &error));

    EXPECT_EQ(RUDURRingtoneServiceGetCurrentDefaultRingtone(*device, 1, 0, &error),
              "content://media/internal/audio/media/17");

    ASSERT_EQ(host.control("battery level=57 scale=100 plugged=1 status=2"), "ok");
    const auto battery = RUDURPowerManagerServiceGetBatteryStatus(*device, 0, &error);
    ASSERT_TRUE(battery) << why(error);
    EXPECT_TRUE(battery->level().contains("57")) << battery->level().toStdString();
}

QString rawContact(const QString& name, const QString& numbers, const QString& id = QString())
{
    QString phones;
    for (const QString& number : numbers.split(u',', Qt::SkipEmptyParts))
        phones += "<PSPhone><iType>2</iType><sNumber>" + number + "</sNumber></PSPhone>";
    return "<PSRawContact><metadata>" + (id.isEmpty() ? QString() : "<lID>" + id + "</lID>") +
           "<sAccountName>ada@example.org</sAccountName><sAccountType>com.google</sAccountType></metadata>"
           "<phones>" + phones + "</phones><structuredName><sDisplayName>" + name +
           "</sDisplayName></structuredName></PSRawContact>";
}

QString displayName(const std::shared_ptr<WSPSRawContact>& contact)
{
    return contact && contact->structuredName() ? contact->structuredName()->sDisplayName() : QStringLiteral("none");
}

TEST_F(conduoCallsHost, rawContactsAreAddedReadUpdatedAndRemoved)
{
    start();
    OBLError error;
    // The phone answers a head of 100 for each contact stored before the reply.
    const auto added = RUDURContactsServiceAddRawContacts(
        *device,
        *record<WSCollectionOfPSRawContact>("<rawContacts>" + rawContact("Ada &amp; Co", "+41 79 555 01 01,+41 79 555 01 02") +
                                            rawContact("Bo", "") + rawContact("Cy", "3") + "</rawContacts>"),
        0, &error);
    ASSERT_TRUE(added) << why(error);
    QList<qint64> ids;
    for (const auto& contact : items(added->PSRawContacts()))
        ids << (contact->metadata() ? contact->metadata()->lID() : 0);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_TRUE(ids[0] > 0 && ids[1] > ids[0] && ids[2] > ids[1]);

    const auto ada = RUDURContactsServiceGetRawContact(*device, ids[0], true, 0, &error);
    EXPECT_EQ(displayName(ada), "Ada & Co");
    ASSERT_TRUE(ada && ada->phones());
    QStringList numbers;
    for (const auto& phone : items(ada->phones()->PSPhones()))
        numbers << phone->sNumber();
    EXPECT_EQ(numbers, (QStringList{"+41 79 555 01 01", "+41 79 555 01 02"}));

    const auto version = RUDURContactsServiceUpdateRawContact(
        *device, true, *record<WSPSRawContact>(rawContact("Ada Lovelace", "+41 79 555 01 09", QString::number(ids[0]))),
        0, &error);
    ASSERT_TRUE(version) << why(error);
    const auto byIds = RUDURContactsServiceGetRawContacts(
        *device, false,
        *record<WSCollectionOfMyIDLong>("<LongIDs><MyIDLong><longValue>" + QString::number(ids[0]) +
                                        "</longValue></MyIDLong><MyIDLong><longValue>" + QString::number(ids[1]) +
                                        "</longValue></MyIDLong></LongIDs>"),
        0, &error);
    ASSERT_TRUE(byIds) << why(error);
    QStringList names;
    for (const auto& contact : items(byIds->PSRawContacts()))
        names << displayName(contact);
    EXPECT_EQ(names, (QStringList{"Ada Lovelace", "Bo"}));

    const auto removedOne = RUDURContactsServiceRemoveRawContact(*device, ids[0], 0, &error);
    ASSERT_TRUE(removedOne) << why(error);
    EXPECT_TRUE(removedOne->content());
    const auto removedMore = RUDURContactsServiceRemoveRawContacts(
        *device, *record<WSCollectionOfLong>("<rawContactIds>" + idList({ids[1], ids[2], 999999}, "item") + "</rawContactIds>"),
        0, &error);
    ASSERT_TRUE(removedMore) << why(error);
    EXPECT_EQ(removedMore->content(), 2);
}

TEST_F(conduoCallsHost, eventsWithAttendeesAndRemindersAreAddedToASeededCalendarListedAndRemoved)
{
    qint64 calendar = -1;
    ASSERT_TRUE(host.seed([&calendar] {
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
    start();
    OBLError error;
    const QString inCalendar = "<sAccountName>PC Sync</sAccountName><sAccountType>com.zelto.vorl</sAccountType>"
                               "<lCalendarID>" + QString::number(calendar) + "</lCalendarID>";
    const auto added = RUDURCalendarsServiceAddEvents(
        *device,
        *record<WSCollectionOfPSCalEvent>(
            "<PSEventsList><item>" + inCalendar +
            "<sTitle>Lunch &amp; talk</sTitle><lDTStart>1400000000000</lDTStart><lDTEnd>1400003600000</lDTEnd>"
            "<attendees><attendee><attendeeName>Ada</attendeeName><attendeeEmail>ada@example.org</attendeeEmail>"
            "</attendee><attendee><attendeeName>Bo</attendeeName></attendee></attendees>"
            "<reminders><reminder><minutes>10</minutes><method>1</method></reminder></reminders></item>"
            "<item>" + inCalendar + "<sTitle>Run</sTitle><lDTStart>1400100000000</lDTStart>"
            "<reminders><reminder><minutes>5</minutes></reminder><reminder><minutes>60</minutes></reminder>"
            "</reminders></item></PSEventsList>"),
        0, &error);
    ASSERT_TRUE(added) << why(error);
    QList<qint64> ids;
    for (const auto& event : items(added->items()))
        ids << event->_ID();
    ASSERT_EQ(ids.size(), 2);

    const auto listed = RUDURCalendarsServiceGetAllEvents(*device, calendar, false, 0, &error);
    ASSERT_TRUE(listed) << why(error);
    QStringList events;
    for (const auto& event : items(listed->items())) {
        QStringList parts{event->sTitle()};
        if (event->attendees())
            for (const auto& attendee : items(event->attendees()->attendees()))
                parts << attendee->attendeeName();
        if (event->reminders())
            for (const auto& reminder : items(event->reminders()->reminders()))
                parts << QString::number(reminder->minutes());
        events << parts.join(u' ');
    }
    EXPECT_EQ(events, (QStringList{"Lunch & talk Ada Bo 10", "Run 5 60"}));

    const auto removed = RUDURCalendarsServiceRemoveEvents(
        *device, "PC Sync", "com.zelto.vorl", true,
        *record<WSPSLongIDs>("<PSLongIDs><IDs>" + idList(ids, "long") + "</IDs></PSLongIDs>"), 0, &error);
    ASSERT_TRUE(removed) << why(error);
    EXPECT_EQ(removed->content(), 2);
    const auto after = RUDURCalendarsServiceGetAllEvents(*device, calendar, true, 0, &error);
    ASSERT_TRUE(after) << why(error);
    EXPECT_TRUE(items(after->items()).isEmpty());
}

TEST_F(conduoCallsHost, zeltoBookmarksAreAddedListedUpdatedAndDeleted)
{
    start();
    OBLError error;
    const auto added = RUDURBrowserDataServiceAddZeltoBookmarks(
        *device,
        *record<WSCollectionOfBrowserBookmarkZelto>(
            "<ZeltoBrowserBookmarkArray><ZeltoBookMark><title>Work</title><folder>true</folder></ZeltoBookMark>"
            "<ZeltoBookMark><title>News &amp; more</title><url>http://example.com/?a=1&amp;b=2</url>"
            "<folder>false</folder><parent>1</parent></ZeltoBookMark></ZeltoBrowserBookmarkArray>"),
        0, &error);
    ASSERT_TRUE(added) << why(error);
    QList<qint64> ids;
    for (const auto& bookmark : items(added->ZeltoBookMarks()))
        ids << bookmark->_ID();
    // Row 1 is the browser's root folder: the first row added is the second.
    ASSERT_EQ(ids, (QList<qint64>{2, 3}));

    const auto updated = RUDURBrowserDataServiceUpdateZeltoBookmarks(
        *device,
        *record<WSCollectionOfBrowserBookmarkZelto>("<ZeltoBrowserBookmarkArray><ZeltoBookMark><_ID>" +
                                                    QString::number(ids[1]) + "</_ID><title>Olds</title>"
                                                    "</ZeltoBookMark></ZeltoBrowserBookmarkArray>"),
        0, &error);
    ASSERT_TRUE(updated) << why(error);

    const auto listed = RUDURBrowserDataServiceGetAllZeltoBookmarks(*device, 0, &error);
    ASSERT_TRUE(listed) << why(error);
    QStringList titles;
    for (const auto& bookmark : items(listed->ZeltoBookMarks()))
        titles << QStringLiteral("%1%2@%3").arg(bookmark->title(), bookmark->folder() ? "/" : "").arg(bookmark->parent());
    EXPECT_EQ(titles, (QStringList{"Bookmarks/@0", "Work/@1", "Olds@1"}));

    EXPECT_TRUE(RUDURBrowserDataServiceDeleteBookmarks(
        *device,
        *record<WSCollectionOfLong>("<BrowserBookmarkIDArray>" + idList({ids[1]}, "item") + "</BrowserBookmarkIDArray>"),
        0, &error))
        << why(error);
    const auto remaining = RUDURBrowserDataServiceGetAllZeltoBookmarks(*device, 0, &error);
    ASSERT_TRUE(remaining);
    QList<qint64> kept;
    for (const auto& bookmark : items(remaining->ZeltoBookMarks()))
        kept << bookmark->_ID();
    EXPECT_EQ(kept, (QList<qint64>{1, ids[0]}));
}

TEST_F(conduoCallsHost, textMessagesAreAddedListedUpdatedAndDeleted)
{
    start();
    OBLError error;
    const auto added = RUDURMessageServiceAddSMSMessages(
        *device,
        *record<WSCollectionOfSMSMessage>(
            "<SMSMsgs><item><Address>+41795550011</Address><Body>Hello &amp; bye</Body><Read>true</Read></item>"
            "<item><Address>+41795550022</Address><Body>Second</Body><Type>2</Type></item></SMSMsgs>"),
        0, &error);
    ASSERT_TRUE(added) << why(error);
    const QList<qint64> ids = added->items().value_or(QList<qint64>());
    ASSERT_EQ(ids.size(), 2);

    const auto updated = RUDURMessageServiceUpdateSMSMessages(
        *device,
        *record<WSCollectionOfSMSMessage>("<SMSMsgs><item><_ID>" + QString::number(ids[1]) +
                                          "</_ID><Body>Changed</Body></item></SMSMsgs>"),
        0, &error);
    ASSERT_TRUE(updated) << why(error);
    EXPECT_EQ(updated->content(), 1);

    const auto listed = RUDURMessageServiceGetAllSMSMessages(*device, 0, &error);
    ASSERT_TRUE(listed) << why(error);
    QStringList bodies;
    for (const auto& message : items(listed->items()))
        bodies << message->Address() + u' ' + message->Body();
    EXPECT_EQ(bodies, (QStringList{"+41795550011 Hello & bye", "+41795550022 Changed"}));

    const auto deleted = RUDURMessageServiceDeleteMessages(
        *device, true, *record<WSCollectionOfLong>("<CollectionOfLong>" + idList(ids, "item") + "</CollectionOfLong>"), 0,
        &error);
    ASSERT_TRUE(deleted) << why(error);
    EXPECT_EQ(deleted->content(), 2);
    const auto none = RUDURMessageServiceGetAllSMSMessageIDs(*device, 0, &error);
    ASSERT_TRUE(none) << why(error);
    EXPECT_TRUE(none->items().value_or(QList<qint64>()).isEmpty());
}

TEST_F(conduoCallsHost, callsAreAddedListedAndDeleted)
{
    start();
    OBLError error;
    const auto added = RUDURCalllogServiceAddAtMost300Calls(
        *device,
        *record<WSArrayOfCallLogRecord>(
            "<CallLogCalls><CallLogRecord><Number>+41795551000</Number><Date>1400000000000</Date>"
            "<DurationInSec>60</DurationInSec></CallLogRecord><CallLogRecord><Number>+41795551001</Number>"
            "<Date>1400000001000</Date><DurationInSec>5</DurationInSec><Type>2</Type></CallLogRecord></CallLogCalls>"),
        0, &error);
    ASSERT_TRUE(added && added->Values()) << why(error);
    const QList<qint64> ids = added->Values()->longs().value_or(QList<qint64>());
    ASSERT_EQ(ids.size(), 2);

    const auto listed = RUDURCalllogServiceGetAllCalls(*device, 0, &error);
    ASSERT_TRUE(listed) << why(error);
    QStringList calls;
    for (const auto& call : items(listed->CallLogRecords()))
        calls << call->Number() + u' ' + QString::number(call->Type());
    EXPECT_EQ(calls, (QStringList{"+41795551000 1", "+41795551001 2"}));

    const auto deleted = RUDURCalllogServiceDeleteCalls(
        *device, *record<WSLongArray>("<LongArray><Values>" + idList(ids, "long") + "</Values></LongArray>"), 0, &error);
    ASSERT_TRUE(deleted) << why(error);
    EXPECT_EQ(deleted->content(), 2);
    const auto none = RUDURCalllogServiceGetAllCalls(*device, 0, &error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(items(none->CallLogRecords()).isEmpty());
}

TEST_F(conduoCallsHost, anMp3IsScannedAndQueried)
{
    start();
    OBLError error;
    ASSERT_TRUE(RUDURFileServiceMkdirs(*device, "/sdcard/Music", 0, &error));
    ASSERT_TRUE(writeFile("/sdcard/Music/tiny song.mp3", tinyMp3()));
    QString mimeType;
    const qint64 id = scan("/sdcard/Music/tiny song.mp3", &mimeType);
    EXPECT_GT(id, 0);
    EXPECT_EQ(mimeType, "audio/mpeg");

    const auto found = RUDURMediaServiceQueryMediaFiles(
        *device,
        *record<WSMSQueryParameters>(
            "<MSQueryParameters><columns><MSQueryStringType><stringValue>_id</stringValue></MSQueryStringType>"
            "<MSQueryStringType><stringValue>title</stringValue></MSQueryStringType></columns>"
            "<selection>_data = ?</selection><selectionArgs><MSQueryStringType><stringValue>/sdcard/Music/tiny song.mp3"
            "</stringValue></MSQueryStringType></selectionArgs></MSQueryParameters>"),
        0, &error);
    ASSERT_TRUE(found) << why(error);
    const auto files = items(found->items());
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first()->_id(), id);
    EXPECT_EQ(files.first()->title(), "Tiny Song");
}

TEST_F(conduoCallsHost, aPlaylistIsAddedFilledWrittenOutAndDeleted)
{
    start();
    OBLError error;
    ASSERT_TRUE(writeFile("/sdcard/song.mp3", tinyMp3()));
    const qint64 audio = scan("/sdcard/song.mp3");
    ASSERT_GT(audio, 0);

    const auto added = RUDURMediaServiceAddPlaylists(
        *device,
        *record<WSCollectionOfMSPlaylist>("<Playlists><item><name>Road &amp; trip</name>"
                                          "<data>/sdcard/Playlists/road.m3u</data></item></Playlists>"),
        0, &error);
    ASSERT_TRUE(added) << why(error);
    ASSERT_EQ(items(added->items()).size(), 1);
    const qint64 playlist = items(added->items()).first()->_id();

    const auto changed = RUDURMediaServiceAddAudioToPlaylist(*device, audio, 4, playlist, 0, &error);
    ASSERT_TRUE(changed) << why(error);
    const auto audios = RUDURMediaServiceGetAudios(*device, playlist, 0, &error);
    ASSERT_TRUE(audios) << why(error);
    ASSERT_EQ(items(audios->items()).size(), 1);
    EXPECT_EQ(items(audios->items()).first()->data(), "/sdcard/song.mp3");
    EXPECT_EQ(items(audios->items()).first()->playOrder(), 4);

    const auto before = RUDURMediaServiceIsUpdateM3UReady(*device, "sync 1", 0, &error);
    ASSERT_TRUE(before) << why(error);
    EXPECT_EQ(before->content(), -1);
    EXPECT_TRUE(RUDURMediaServiceUpdateM3UForSyncing(*device, "sync 1", 0, &error));
    const auto ready = RUDURMediaServiceIsUpdateM3UReady(*device, "sync 1", 0, &error);
    ASSERT_TRUE(ready) << why(error);
    EXPECT_EQ(ready->content(), 1);
    const QStringList playlistFiles = namesIn("/sdcard/_pavex_sync/__playlists");
    ASSERT_EQ(playlistFiles.size(), 1);
    EXPECT_TRUE(playlistFiles.first().startsWith("(" + QString::number(playlist) + ")_"))
        << playlistFiles.first().toStdString();

    // Deleted by a POST without body: the playlist goes, the song stays.
    EXPECT_TRUE(RUDURMediaServiceDeletePlaylist(*device, playlist, 0, &error));
    const auto left = RUDURMediaServiceGetPlaylists(*device, 0, &error);
    ASSERT_TRUE(left) << why(error);
    EXPECT_TRUE(items(left->items()).isEmpty());
    EXPECT_EQ(RUDURFileServiceRead(*device, "/sdcard/song.mp3", 0, 3, 0, &error), QByteArray("ID3"));
}

} // namespace
