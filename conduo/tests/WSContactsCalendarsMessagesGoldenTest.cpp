// The golden documents of the contacts, calendars, call-log and message
// records shared with the phone's tests. The desktop reads each reply the
// phone writes with every field set and writes it back byte for byte as the
// fixture that the phone reads and writes again to its own bytes; and it
// writes its own request bodies byte for byte.
//
// ORBILO_REWRITE_FIXTURES=1 rewrites the desktop's documents instead of
// comparing them.
#include "WSTestSupport.h"

#include "WSArrayOfCallLogRecord.h"
#include "WSArrayOflong.h"
#include "WSCallLogRecord.h"
#include "WSClassInfo.h"
#include "WSCollectionOfMMSAddr.h"
#include "WSCollectionOfMMSMessage.h"
#include "WSCollectionOfMMSPart.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSAttendee.h"
#include "WSCollectionOfPSBlockedNumber.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSCalendar.h"
#include "WSCollectionOfPSContactFolderInfo.h"
#include "WSCollectionOfPSContactsAccountInfo.h"
#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSExtendedProperty.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSCollectionOfPSReminder.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSLongArray.h"
#include "WSMMSAddr.h"
#include "WSMMSMessage.h"
#include "WSMMSPart.h"
#include "WSMyIDLong.h"
#include "WSPSAttendee.h"
#include "WSPSBlockedNumber.h"
#include "WSPSCalEvent.h"
#include "WSPSCalendar.h"
#include "WSPSContactFolderInfo.h"
#include "WSPSContactGroup.h"
#include "WSPSContactsAccountInfo.h"
#include "WSPSEmail.h"
#include "WSPSExtendedProperty.h"
#include "WSPSLongIDs.h"
#include "WSPSPhone.h"
#include "WSPSPhoto.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSReminder.h"
#include "WSPSStructuredName.h"
#include "WSSMSMessage.h"

#include <QSaveFile>

#include <initializer_list>

namespace {

// Compares the bytes with the fixture, or (rewriting) replaces the fixture.
void expectFixture(const QByteArray& bytes, const char* fileName)
{
    if (qEnvironmentVariableIntValue("ORBILO_REWRITE_FIXTURES") == 1) {
        QSaveFile file(QStringLiteral(CONDUO_FIXTURES_DIR "/") + QString::fromLatin1(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName;
        file.write(bytes);
        ASSERT_TRUE(file.commit()) << fileName;
    }
    EXPECT_EQ(bytes.toStdString(), fixture(fileName).toStdString()) << fileName;
}

// Reads the phone's reply and writes the object back under the same root.
template <class T>
std::shared_ptr<T> readAndWriteBack(const char* replyFile, const char* root, const char* writtenFile)
{
    const auto object = readXML<T>(fixture(replyFile));
    if (object && writtenFile)
        expectFixture(writeXML(*object, root), writtenFile);
    return object;
}

// Marks fields present, as callers do after setting them.
void present(WSObject& object, std::initializer_list<int> fields)
{
    for (const int k : fields) {
        const WSFieldInfo& field = object.classInfo().fields()[std::size_t(k)];
        object.setBitmap(field.mask, object.bitmap(field.mask) | field.bitMask());
    }
}

template <class T>
QList<std::shared_ptr<T>> itemsOf(const std::optional<QList<std::shared_ptr<T>>>& list)
{
    EXPECT_TRUE(list.has_value());
    return list.value_or(QList<std::shared_ptr<T>>());
}

TEST(conduoWSContactsCalendarsMessagesGolden, rawContactsReadEveryRowAndWriteBackForThePhone)
{
    const auto contacts = readAndWriteBack<WSCollectionOfPSRawContact>("rawContacts.reply.xml", "rawContacts",
                                                                       "rawContacts.request.xml");
    ASSERT_TRUE(contacts);
    const auto list = itemsOf(contacts->PSRawContacts());
    ASSERT_EQ(list.size(), 2);
    const WSPSRawContact& contact = *list[0];
    EXPECT_EQ(contact.bitmap_1(), 0x7fffu);
    ASSERT_TRUE(contact.metadata());
    EXPECT_EQ(contact.metadata()->lID(), 1099511627776LL);
    EXPECT_EQ(contact.metadata()->sAccountName(), text("zo\xc3\xab@example.org"));
    EXPECT_EQ(contact.metadata()->sSync2(), QStringLiteral("<x y=\"1\">"));
    EXPECT_TRUE(contact.metadata()->sSync3().isEmpty());
    EXPECT_FALSE(contact.metadata()->sSync3().isNull());
    EXPECT_FALSE(contact.metadata()->bitmap_1() & 1u << WSPSRawContactMetaData::ksExchangeID);
    const auto emails = itemsOf(contact.emails()->PSEmails());
    ASSERT_EQ(emails.size(), 2);
    EXPECT_EQ(emails[1]->_ID(), 1099511627801LL);
    EXPECT_EQ(emails[1]->lRawContactId(), 1099511627776LL);
    EXPECT_EQ(emails[1]->sLabel(), QStringLiteral("Work \"main\""));
    EXPECT_EQ(emails[1]->bitmap_1(), 0xffu);
    EXPECT_EQ(contact.photo()->bytePhoto(), QStringLiteral("iVBORwD/"));
    EXPECT_EQ(contact.structuredName()->sFamilyName(), text("M\xc3\xbc" "ller"));
    EXPECT_EQ(contact.structuredName()->bitmap_1(), 0x3fffu);

    const WSPSRawContact& bare = *list[1];
    EXPECT_EQ(bare.bitmap_1(), 0x110u);
    EXPECT_EQ(bare.phones()->bitmap_1(), 0u);
    EXPECT_FALSE(bare.phones()->PSPhones().has_value());

    const auto metadata = readAndWriteBack<WSCollectionOfPSRawContactMetaData>(
        "RawContactsMetaData.reply.xml", "RawContactsMetaData", "RawContactsMetaData.writeback.xml");
    ASSERT_TRUE(metadata);
    const auto rows = itemsOf(metadata->contactsMetaDatas());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->bitmap_1(), 0x1fbfffu);
    EXPECT_EQ(rows[1]->lID(), -1);
    EXPECT_EQ(rows[1]->iDeleted(), 1);
}

TEST(conduoWSContactsCalendarsMessagesGolden, groupsIdsAndAccountsAreRead)
{
    const auto group = readAndWriteBack<WSPSContactGroup>("PSContactGroup.reply.xml", "PSContactGroup",
                                                          "PSContactGroup.request.xml");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->bitmap_1(), 0x3fffu);
    EXPECT_EQ(group->lID(), 1099511627776LL);
    EXPECT_EQ(group->sTitle(), QStringLiteral("Friends & \"Family\""));
    EXPECT_EQ(group->CGAccountName(), text("zo\xc3\xab@example.org"));

    const auto ids = readAndWriteBack<WSCollectionOfMyIDLong>("LongIDs.reply.xml", "LongIDs", "LongIDs.request.xml");
    ASSERT_TRUE(ids);
    const auto items = itemsOf(ids->MyIDLongs());
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->longValue(), 1099511627776LL);
    EXPECT_EQ(items[1]->longValue(), -1);

    // The contacts service names its items "Item" and its fields accountName and
    // accountType; the calendars service "item", accountname and accounttype.
    const auto contactAccounts = readXML<WSCollectionOfPSContactsAccountInfo>(fixture("AccountsInfo.reply.xml"));
    ASSERT_TRUE(contactAccounts);
    const auto accounts = itemsOf(contactAccounts->items());
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0]->accountName(), text("zo\xc3\xab@example.org"));
    EXPECT_EQ(accounts[0]->accountType(), QStringLiteral("com.google"));
    EXPECT_EQ(accounts[1]->bitmap_1(), 0x3u);
    EXPECT_TRUE(accounts[1]->accountName().isEmpty());
    const auto calendarAccounts =
        readXML<WSCollectionOfPSContactsAccountInfo>(fixture("CalcendarAccountsInfo.reply.xml"));
    ASSERT_TRUE(calendarAccounts);
    const auto calendarItems = itemsOf(calendarAccounts->items());
    ASSERT_EQ(calendarItems.size(), 1);
    EXPECT_EQ(calendarItems[0]->accountname(), text("Caf\xc3\xa9 & Co"));
    EXPECT_EQ(calendarItems[0]->accounttype(), QStringLiteral("com.google"));
    EXPECT_EQ(calendarItems[0]->bitmap_1(), 0xcu);
}

TEST(conduoWSContactsCalendarsMessagesGolden, eventsAndCalendarsReadEveryFieldAndWriteBackForThePhone)
{
    const auto events = readAndWriteBack<WSCollectionOfPSCalEvent>("PSEventsList.reply.xml", "PSEventsList",
                                                                   "PSEventsList.request.xml");
    ASSERT_TRUE(events);
    const auto items = itemsOf(events->items());
    ASSERT_EQ(items.size(), 2);
    const WSPSCalEvent& event = *items[0];
    // Every field the phone sends is present: the free bits of the table stay clear.
    EXPECT_EQ(event.bitmap_1(), 0xffffffffu);
    EXPECT_EQ(event.bitmap_2(), 0x1ffffffu);
    EXPECT_EQ(event.ID(), 1099511627776LL);
    EXPECT_EQ(event.lDTEnd(), 1400003600000LL);
    EXPECT_FALSE(event.bAllDay());
    EXPECT_TRUE(event.bHasAlarm());
    EXPECT_EQ(event.sDuration(), QStringLiteral("P3600S"));
    EXPECT_EQ(event.sTitle(), text("Caf\xc3\xa9 & <Kuchen>"));
    EXPECT_EQ(event.lEventColor(), -16776961);
    const auto attendees = itemsOf(event.attendees()->attendees());
    ASSERT_EQ(attendees.size(), 2);
    EXPECT_TRUE(attendees[1]->attendeeName().isEmpty());
    EXPECT_EQ(attendees[1]->attendeeEmail(), QStringLiteral("bo@example.org"));
    const auto reminders = itemsOf(event.reminders()->reminders());
    ASSERT_EQ(reminders.size(), 2);
    EXPECT_EQ(reminders[1]->minutes(), -1);
    EXPECT_EQ(reminders[1]->method(), 2);
    const auto properties = itemsOf(event.extendedProperties()->extendedProperties());
    ASSERT_EQ(properties.size(), 1);
    EXPECT_EQ(properties[0]->name(), QStringLiteral("color & tone"));

    const WSPSCalEvent& bare = *items[1];
    EXPECT_EQ(bare.ID(), -1);
    EXPECT_FALSE(bare.attendees()->attendees().has_value());

    const auto calendars = readAndWriteBack<WSCollectionOfPSCalendar>("PSCalcendarsList.reply.xml", "PSCalcendarsList",
                                                                      "PSCalcendarsList.request.xml");
    ASSERT_TRUE(calendars);
    const auto calendarItems = itemsOf(calendars->items());
    ASSERT_EQ(calendarItems.size(), 1);
    EXPECT_EQ(calendarItems[0]->bitmap_1(), 0x3ffffffu);
    EXPECT_EQ(calendarItems[0]->ID(), 1099511627776LL);
    EXPECT_EQ(calendarItems[0]->bSelected(), 1);
    EXPECT_EQ(calendarItems[0]->lColor(), -16776961);
    EXPECT_TRUE(calendarItems[0]->sSyncData2().isEmpty());
}

TEST(conduoWSContactsCalendarsMessagesGolden, callsAndMessagesReadEveryFieldAndWriteBackForThePhone)
{
    const auto calls = readAndWriteBack<WSArrayOfCallLogRecord>("CallLogCallsAllFields.reply.xml", "CallLogCalls",
                                                                "CallLogCallsAllFields.request.xml");
    ASSERT_TRUE(calls);
    const auto callItems = itemsOf(calls->CallLogRecords());
    ASSERT_EQ(callItems.size(), 1);
    EXPECT_EQ(callItems[0]->bitmap_1(), 0x37ffu);
    EXPECT_EQ(callItems[0]->_ID(), 1099511627776LL);
    EXPECT_TRUE(callItems[0]->IsRead());
    EXPECT_EQ(callItems[0]->PhoneType(), QStringLiteral("10"));

    const auto messages = readAndWriteBack<WSCollectionOfSMSMessage>("SMSMsgsAllFields.reply.xml", "SMSMsgs",
                                                                     "SMSMsgsAllFields.request.xml");
    ASSERT_TRUE(messages);
    const auto messageItems = itemsOf(messages->items());
    ASSERT_EQ(messageItems.size(), 1);
    const WSSMSMessage& message = *messageItems[0];
    EXPECT_EQ(message.bitmap_1(), 0xffffffffu);
    EXPECT_EQ(message.bitmap_2(), 0xfu);
    EXPECT_EQ(message.ID(), 1099511627776LL);
    EXPECT_EQ(message._Protocol(), 0);
    EXPECT_EQ(message.Body(), text("Bis gleich & bring <Kaffee> \xe2\x98\x95 \"jetzt\""));
    EXPECT_TRUE(message.Subject().isEmpty());
    EXPECT_FALSE(message.Subject().isNull());
    EXPECT_EQ(message.Exp(), 604800);

    // The phone's own listings of calls and messages.
    const auto listing = readXML<WSArrayOfCallLogRecord>(fixture("CallLogCalls.reply.xml"));
    ASSERT_TRUE(listing);
    const auto listed = itemsOf(listing->CallLogRecords());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0]->CachedName(), QStringLiteral("Anna & Bo"));
    EXPECT_EQ(listed[1]->_ID(), 1099511627776LL);
    // The phone writes its unset fields empty: present, and 0, NO or empty.
    EXPECT_TRUE(listed[1]->bitmap_1() & 0x10u);
    EXPECT_EQ(listed[1]->Date(), 0);
    EXPECT_FALSE(listed[1]->IsRead());
    const auto smsListing = readXML<WSCollectionOfSMSMessage>(fixture("SMSMsgs.reply.xml"));
    ASSERT_TRUE(smsListing);
    const auto sms = itemsOf(smsListing->items());
    ASSERT_EQ(sms.size(), 2);
    EXPECT_EQ(sms[0]->Persion(), 12);
    EXPECT_EQ(sms[1]->ID(), 1099511627776LL);

    const auto newIds = readAndWriteBack<WSLongArray>("LongArray.reply.xml", "LongArray", "LongArray.request.xml");
    ASSERT_TRUE(newIds);
    EXPECT_EQ(*newIds->Values()->longs(), (QList<qint64>{5, -7, 1099511627776LL}));
}

// The desktop's own bodies, filled as callers fill them.

std::shared_ptr<WSCallLogRecord> call(std::initializer_list<int> fields)
{
    auto record = std::make_shared<WSCallLogRecord>();
    present(*record, fields);
    return record;
}

TEST(conduoWSContactsCalendarsMessagesGolden, callLogAndMessageBodiesAreWrittenByteForByte)
{
    auto added = call({WSCallLogRecord::kCachedName, WSCallLogRecord::kCachedNumberType, WSCallLogRecord::kCityID,
                       WSCallLogRecord::kDate, WSCallLogRecord::kDurationInSec, WSCallLogRecord::kIsNew,
                       WSCallLogRecord::kIsRead, WSCallLogRecord::kName, WSCallLogRecord::kNumber,
                       WSCallLogRecord::kPhoneType, WSCallLogRecord::kType});
    added->setCachedName(QStringLiteral("Anna & Bo"));
    added->setCachedNumberType(2);
    added->setCityID(QStringLiteral("21"));
    added->setDate(1400000000000LL);
    added->setDurationInSec(63);
    added->setIsNew(false);
    added->setIsRead(true);
    added->setName(QStringLiteral("Anna"));
    added->setNumber(QStringLiteral("+41 44 555 01 23"));
    added->setPhoneType(QStringLiteral("10"));
    added->setType(1);
    auto known = call({WSCallLogRecord::k_ID, WSCallLogRecord::kDate, WSCallLogRecord::kDurationInSec,
                       WSCallLogRecord::kNumber, WSCallLogRecord::kPhoneType, WSCallLogRecord::kType});
    known->set_ID(7);
    known->setDate(1400000600000LL);
    known->setDurationInSec(0);
    known->setNumber(QStringLiteral("*100#"));
    known->setPhoneType(QStringLiteral("0"));
    known->setType(3);
    WSArrayOfCallLogRecord calls;
    calls.setCallLogRecords(QList<std::shared_ptr<WSCallLogRecord>>{added, known});
    calls.setBitmap_1(0x1);
    expectFixture(writeXML(calls, "CallLogCalls"), "CallLogCalls.request.xml");

    auto first = std::make_shared<WSSMSMessage>();
    first->setAddress(QStringLiteral("+41 79 555 00 11"));
    first->setBody(text("Bis gleich & bring <Kaffee> \xe2\x98\x95"));
    first->setDate(1400000000000LL);
    first->setGid(0);
    first->setRead(true);
    first->setSeen(true);
    first->setSim_slot(1);
    first->setSubject(QStringLiteral(""));
    first->setThread_id(1);
    first->setType(1);
    // The bits callers set by value, and those of two fields only carried.
    first->setBitmap_1(0x1 | 0x2 | 0x100 | 0x800000 | 0x8000000 | 0x80000000);
    first->setBitmap_2(0x1 | 0x4);
    present(*first, {WSSMSMessage::kGid, WSSMSMessage::kSim_slot});
    auto second = std::make_shared<WSSMSMessage>();
    second->setID(3);
    second->setBody(QStringLiteral("second"));
    second->setCs_id(QStringLiteral("cs-9"));
    second->setToa(145);
    present(*second, {WSSMSMessage::k_ID, WSSMSMessage::kBody, WSSMSMessage::kCs_id, WSSMSMessage::kToa});
    WSCollectionOfSMSMessage messages;
    messages.setItems(QList<std::shared_ptr<WSSMSMessage>>{first, second});
    messages.setBitmap_1(0x1);
    expectFixture(writeXML(messages, "SMSMsgs"), "SMSMsgs.request.xml");

    // The body of deleting calls: bit 0x1 on both levels.
    auto values = std::make_shared<WSArrayOflong>();
    values->setLongs(QList<qint64>{5, -7, 1099511627776LL});
    values->setBitmap_1(0x1);
    WSLongArray ids;
    ids.setValues(values);
    ids.setBitmap_1(0x1);
    expectFixture(writeXML(ids, "LongArray"), "LongArray.request.xml");

    auto address = std::make_shared<WSMMSAddr>();
    address->setAddress(QStringLiteral("+41 79 555 00 11"));
    address->setType(QStringLiteral("137"));
    present(*address, {WSMMSAddr::kAddress, WSMMSAddr::kType});
    auto addresses = std::make_shared<WSCollectionOfMMSAddr>();
    addresses->setMMSAddrs(QList<std::shared_ptr<WSMMSAddr>>{address});
    addresses->setBitmap_1(0x1);
    auto part = std::make_shared<WSMMSPart>();
    part->setCt(QStringLiteral("text/plain"));
    part->setText(text("Gr\xc3\xbc" "sse & <mehr>"));
    part->setID(QStringLiteral("11"));
    present(*part, {WSMMSPart::kCt, WSMMSPart::kText, WSMMSPart::k_ID});
    auto parts = std::make_shared<WSCollectionOfMMSPart>();
    parts->setMMSParts(QList<std::shared_ptr<WSMMSPart>>{part});
    parts->setBitmap_1(0x1);
    auto mms = std::make_shared<WSMMSMessage>();
    mms->setDate(QStringLiteral("1400000000"));
    mms->setMsg_box(QStringLiteral("1"));
    mms->setSub(QString());
    mms->setMmsaddrs(addresses);
    mms->setMmsparts(parts);
    mms->setID(QStringLiteral("1099511627776"));
    // A present text without a value is written empty.
    present(*mms, {WSMMSMessage::kDate, WSMMSMessage::kMsg_box, WSMMSMessage::kSub, WSMMSMessage::kMmsaddrs,
                   WSMMSMessage::kMmsparts, WSMMSMessage::k_ID});
    WSCollectionOfMMSMessage mmsMessages;
    mmsMessages.setItems(QList<std::shared_ptr<WSMMSMessage>>{mms});
    mmsMessages.setBitmap_1(0x1);
    expectFixture(writeXML(mmsMessages, "MMSMsgs"), "MMSMsgs.request.xml");
}

TEST(conduoWSContactsCalendarsMessagesGolden, contactAndCalendarBodiesAreWrittenByteForByte)
{
    auto removals = std::make_shared<WSArrayOflong>();
    removals->setLongs(QList<qint64>{1099511627776LL, 3, -1});
    removals->setBitmap_1(0x1);
    WSPSLongIDs eventIds;
    eventIds.setIDs(removals);
    eventIds.setBitmap_1(0x1);
    expectFixture(writeXML(eventIds, "PSLongIDs"), "PSLongIDs.request.xml");

    auto blocked = std::make_shared<WSPSBlockedNumber>();
    blocked->setSNumber(QStringLiteral("+41 79 555 00 99"));
    present(*blocked, {WSPSBlockedNumber::ksNumber});
    auto known = std::make_shared<WSPSBlockedNumber>();
    known->setLID(QStringLiteral("1099511627776"));
    known->setSNumber(QStringLiteral("<private>"));
    known->setCONTENT_URI(QStringLiteral("content://blocked?a=1&b=2"));
    present(*known, {WSPSBlockedNumber::klID, WSPSBlockedNumber::ksNumber, WSPSBlockedNumber::kCONTENT_URI});
    WSCollectionOfPSBlockedNumber numbers;
    numbers.setPSBlockedNumbers(QList<std::shared_ptr<WSPSBlockedNumber>>{blocked, known});
    numbers.setBitmap_1(0x1);
    expectFixture(writeXML(numbers, "blockedNumbers"), "blockedNumbers.request.xml");

    auto folder = std::make_shared<WSPSContactFolderInfo>();
    folder->setAccountName(text("zo\xc3\xab@example.org"));
    folder->setDisplayName(text("Kontakte & Freunde"));
    folder->setFolderId(1099511627776LL);
    folder->setBitmap_1(0x4000 | 0x80000);
    present(*folder, {WSPSContactFolderInfo::kaccountName});
    WSCollectionOfPSContactFolderInfo folders;
    folders.setPSContactFolderInfos(QList<std::shared_ptr<WSPSContactFolderInfo>>{folder});
    folders.setBitmap_1(0x1);
    expectFixture(writeXML(folders, "contactFolderInfos"), "contactFolderInfos.request.xml");
}

} // namespace
