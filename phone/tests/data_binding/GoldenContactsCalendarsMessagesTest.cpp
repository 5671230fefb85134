// The golden documents of the contacts, calendars, call-log and message
// records shared with the desktop's tests. The phone writes each reply with
// every field of its records set, byte for byte; it reads the desktop's write-
// back of that reply and writes it again to the same bytes; and it reads the
// desktop's own request bodies into the values the desktop put in.
//
// ORBILO_REWRITE_FIXTURES=1 rewrites the reply documents instead of comparing
// them (the desktop's tests then rewrite their write-backs).
#include "ParseHelpers.h"
#include "data_binding/AccountInfo.h"
#include "data_binding/AccountInformation.h"
#include "data_binding/CalEvent.h"
#include "data_binding/Calendar.h"
#include "data_binding/CallLogRecord.h"
#include "data_binding/ContactGroup.h"
#include "data_binding/Email.h"
#include "data_binding/Event.h"
#include "data_binding/GroupMembership.h"
#include "data_binding/Im.h"
#include "data_binding/LongArray.h"
#include "data_binding/MyIDLong.h"
#include "data_binding/Nickname.h"
#include "data_binding/Note.h"
#include "data_binding/Organization.h"
#include "data_binding/Phone.h"
#include "data_binding/Photo.h"
#include "data_binding/RawContact.h"
#include "data_binding/RawContactMetaData.h"
#include "data_binding/Relation.h"
#include "data_binding/SMSMessage.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/SipAddress.h"
#include "data_binding/StructuredName.h"
#include "data_binding/StructuredPostal.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/Website.h"
#include "data_binding/XmlNameResolver.h"

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace com_pavex_ruv::data_binding;
using namespace com_pavex_ruv::data_binding::contacts;
using namespace com_pavex_ruv::data_binding::calendar;

const std::string kNs = orbilo::WebServiceNamespaceURN;

std::string fixturePath(const std::string& fileName)
{
    return std::string(ORBILO_WEBSERVICE_FIXTURES_DIR) + "/" + fileName;
}

std::string fixture(const std::string& fileName)
{
    std::ifstream file(fixturePath(fileName), std::ios::binary);
    EXPECT_TRUE(file.good()) << fileName;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool rewriting()
{
    const char* value = std::getenv("ORBILO_REWRITE_FIXTURES");
    return value && std::string(value) == "1";
}

// Compares the bytes with the document, or (rewriting) replaces the
// document through a temporary file first.
void expectDocument(const std::string& bytes, const std::string& fileName)
{
    if (rewriting()) {
        const std::string path = fixturePath(fileName);
        {
            std::ofstream out(path + ".tmp", std::ios::binary | std::ios::trunc);
            out << bytes;
            ASSERT_TRUE(out.good()) << fileName;
        }
        ASSERT_EQ(std::rename((path + ".tmp").c_str(), path.c_str()), 0) << fileName;
    }
    EXPECT_EQ(bytes, fixture(fileName)) << fileName;
}

AbsoluteXmlName wsName(const std::string& localName)
{
    return AbsoluteXmlName(kNs, localName);
}

struct Child {
    const char* name;
    std::string text;
};

// Sets each child from its text, as the record's reader does (through the
// record's own typed setter).
void fill(WebServiceObjectBase& object, std::initializer_list<Child> children)
{
    for (const Child& child : children)
        EXPECT_TRUE(object.setChildValue(wsName(child.name), child.text)) << child.name;
}

// Every simple child the record declares holds a value: a new field of a
// record is set here or this test fails.
void expectEverySimpleChildSet(const WebServiceObjectBase& object)
{
    std::vector<AbsoluteXmlName> names;
    object.getNamesOfAllPredefinedChildren(names);
    for (const AbsoluteXmlName& name : names) {
        if (object.isPredefinedSimpleChild(name)) {
            EXPECT_TRUE(object.getValue(name)) << object.getRootName() << " " << name.getName() << " not set";
        }
    }
}

template <class T>
boost::shared_ptr<T> filled(std::initializer_list<Child> children)
{
    auto object = boost::make_shared<T>();
    fill(*object, children);
    return object;
}

// A contact data row: the five children every kind has, then its own.
template <class T>
boost::shared_ptr<T> row(long long id, std::initializer_list<Child> own)
{
    auto object = filled<T>({{"_ID", std::to_string(id)},
                             {"lRawContactId", "1099511627776"},
                             {"iIsPrimary", "1"},
                             {"iIsSuperPrimary", "0"},
                             {"iDataVersion", "3"}});
    fill(*object, own);
    expectEverySimpleChildSet(*object);
    return object;
}

// A reply as the result stream writes it: the declaration, the list element
// with the namespace declarations, then each object without them; or one
// object alone with the declarations.
class ReplyWriter {
public:
    ReplyWriter() : resolver(kNs), serializer(boost::make_shared<XmlNameResolver>(resolver))
    {
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        buffer.assign(declaration.begin(), declaration.end());
    }
    explicit ReplyWriter(const std::string& collectionName) : ReplyWriter()
    {
        buffer.push_back('<');
        WebServiceObjectSerializer::serializeElementNameWithPrefix(kNs, collectionName, buffer, resolver);
        WebServiceObjectSerializer::serializeAllPrefixAttributes(buffer, resolver);
        buffer.push_back('>');
        collection = collectionName;
    }
    ReplyWriter& send(const IWebServiceObject& object)
    {
        serializer.serializeObject(object, collection.empty(), buffer);
        return *this;
    }
    template <class T>
    ReplyWriter& sendAll(const std::vector<boost::shared_ptr<T>>& objects)
    {
        for (const auto& object : objects)
            send(*object);
        return *this;
    }
    std::string end()
    {
        if (!collection.empty())
            WebServiceObjectSerializer::serializeEndElement(kNs, collection, buffer, resolver);
        return std::string(buffer.begin(), buffer.end());
    }

private:
    XmlNameResolver resolver;
    WebServiceObjectSerializer serializer;
    std::vector<unsigned char> buffer;
    std::string collection;
};

// Reads the desktop's document under the root and writes what it read as
// the phone's reply again.
template <class T>
std::string rewrittenByThePhone(const std::string& fileName, const std::string& root, bool collection = true)
{
    // A single object is the document element itself: no namespace or root expected.
    const auto parsed = parseBody<T>(fixture(fileName), collection ? kNs : "", collection ? root : "", 7);
    EXPECT_TRUE(parsed.ok) << fileName << ": " << parsed.error;
    ReplyWriter out = collection ? ReplyWriter(root) : ReplyWriter();
    return out.sendAll(parsed.objects).end();
}

// Raw contacts.

boost::shared_ptr<RawContactMetaData> fullMetaData()
{
    auto metadata = filled<RawContactMetaData>({{"lID", "1099511627776"},
                                                {"lContactID", "1099511627777"},
                                                {"sAggregationMode", "0"},
                                                {"iDeleted", "0"},
                                                {"iTimesContacted", "12"},
                                                {"lLastTimeContacted", "1400000000000"},
                                                {"iStarred", "1"},
                                                {"sCustomRingtone", "content://media/internal/audio/media/7"},
                                                {"iSendToVoiceMail", "0"},
                                                {"sAccountName", "zo\xc3\xab@example.org"},
                                                {"sAccountType", "com.google"},
                                                {"sSourceID", "src-1"},
                                                {"iVersion", "4"},
                                                {"iDirty", "1"},
                                                {"sSync1", "a & b"},
                                                {"sSync2", "<x y=\"1\">"},
                                                {"sSync3", ""},
                                                {"sSync4", "2014-05-13 16:53:20"},
                                                {"sPrimarySortKey", "Zo\xc3\xab"},
                                                {"sAlternativeSortKey", "M\xc3\xbcller, Zo\xc3\xab"}});
    expectEverySimpleChildSet(*metadata);
    return metadata;
}

boost::shared_ptr<RawContact> fullRawContact()
{
    auto contact = boost::make_shared<RawContact>();
    contact->setMetadata(fullMetaData());
    contact->setEmails({row<Email>(1099511627800LL, {{"sEmailAddr", "zoe@example.org"}, {"iEmailType", "1"}, {"sLabel", ""}}),
                        row<Email>(1099511627801LL, {{"sEmailAddr", "zo\xc3\xab.m@example.com"},
                                                     {"iEmailType", "2"},
                                                     {"sLabel", "Work \"main\""}})});
    contact->setGroupMemberships(
        {row<GroupMembership>(1099511627802LL, {{"lGroupRowID", "1099511627790"}, {"sGroupSourceID", "Friends & Family"}})});
    contact->setIms({row<Im>(1099511627803LL, {{"sData", "zoe.m"},
                                               {"iType", "3"},
                                               {"sLabel", ""},
                                               {"iProtocol", "-1"},
                                               {"sCustomProtocol", "Matrix <beta>"}})});
    contact->setNickname(row<Nickname>(1099511627804LL, {{"sName", "Zo"}, {"iType", "1"}, {"sLabel", ""}}));
    contact->setOrganizations({row<Organization>(1099511627805LL, {{"sCompany", "M\xc3\xbcller & S\xc3\xb6hne AG"},
                                                                   {"iType", "1"},
                                                                   {"sLabel", ""},
                                                                   {"sTitle", "CTO"},
                                                                   {"sDepartment", "R&D"},
                                                                   {"sJobDescription", "'lead'"},
                                                                   {"sSymbol", "MSAG"},
                                                                   {"sPhoneticName", "myuller"},
                                                                   {"sOfficeLocation", "Z\xc3\xbcrich"}})});
    contact->setPhones({row<Phone>(1099511627806LL, {{"sNumber", "+41 44 555 01 23"}, {"iType", "2"}, {"sLabel", ""}})});
    // 89 50 4E 47 00 FF: bytes beyond ASCII and a zero byte.
    contact->setPhoto(row<Photo>(1099511627807LL, {{"bytePhoto", "iVBORwD/"}}));
    contact->setNotes({row<Note>(1099511627808LL, {{"sNote", "Line 1\nLine 2 \xe2\x80\x93 \xe2\x82\xac"}})});
    contact->setRelations({row<Relation>(1099511627809LL, {{"sName", "Anna"}, {"iType", "14"}, {"sLabel", ""}})});
    contact->setStructuredName(row<StructuredName>(1099511627810LL, {{"sDisplayName", "Zo\xc3\xab M\xc3\xbcller"},
                                                                    {"sGivenName", "Zo\xc3\xab"},
                                                                    {"sFamilyName", "M\xc3\xbcller"},
                                                                    {"sPrefix", "Dr."},
                                                                    {"sMiddleName", ""},
                                                                    {"sSuffix", "PhD"},
                                                                    {"sPhoneticGivenName", "zo-e"},
                                                                    {"sPhoneticMiddleName", ""},
                                                                    {"sPhoneticFamilyName", "myu-ler"}}));
    contact->setStructuredPostals({row<StructuredPostal>(1099511627811LL, {{"sFormattedAddress", "Bahnhofstrasse 1\n8001 Z\xc3\xbcrich"},
                                                                           {"iType", "1"},
                                                                           {"sLabel", ""},
                                                                           {"sStreet", "Bahnhofstrasse 1"},
                                                                           {"sPoBox", ""},
                                                                           {"sNeighborhood", "Altstadt"},
                                                                           {"sCity", "Z\xc3\xbcrich"},
                                                                           {"sRegion", "ZH"},
                                                                           {"sPostCode", "8001"},
                                                                           {"sCountry", "Schweiz"}})});
    contact->setWebsites({row<Website>(1099511627812LL, {{"sUrl", "https://example.org/?a=1&b=2"}, {"iType", "1"}, {"sLabel", ""}})});
    contact->setEvents({row<Event>(1099511627813LL, {{"sStartDate", "1980-02-29"}, {"iType", "3"}, {"sLabel", "Geburtstag"}})});
    contact->setSipAddresses(
        {row<SipAddress>(1099511627814LL, {{"sIpAddress", "sip:zoe@example.org"}, {"iType", "1"}, {"sLabel", ""}})});
    return contact;
}

// A raw contact with only its id and an empty list of phones.
boost::shared_ptr<RawContact> bareRawContact()
{
    auto contact = boost::make_shared<RawContact>();
    contact->setMetadata(filled<RawContactMetaData>({{"lID", "7"}, {"sAccountName", ""}}));
    contact->setPhones({});
    return contact;
}

TEST(GoldenContactsCalendarsMessages, rawContactsAndTheirRowsTravelBothWays)
{
    expectDocument(ReplyWriter("rawContacts").send(*fullRawContact()).send(*bareRawContact()).end(),
                   "rawContacts.reply.xml");
    EXPECT_EQ(rewrittenByThePhone<RawContact>("rawContacts.request.xml", "rawContacts"),
              fixture("rawContacts.reply.xml"));

    auto listed = fullMetaData();
    listed->changeXmlName(wsName("contactsMetaData"));
    auto bare = filled<RawContactMetaData>({{"lID", "-1"}, {"iDeleted", "1"}});
    bare->changeXmlName(wsName("contactsMetaData"));
    expectDocument(ReplyWriter("RawContactsMetaData").send(*listed).send(*bare).end(), "RawContactsMetaData.reply.xml");
    EXPECT_EQ(rewrittenByThePhone<RawContactMetaData>("RawContactsMetaData.writeback.xml", "RawContactsMetaData"),
              fixture("RawContactsMetaData.reply.xml"));
}

TEST(GoldenContactsCalendarsMessages, theDesktopsRawContactBodyHoldsEveryValueOfTheReply)
{
    const auto parsed = parseBody<RawContact>(fixture("rawContacts.request.xml"), kNs, "rawContacts");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.objects.size(), 2u);
    const RawContact& contact = *parsed.objects[0];
    long long id = 0;
    ASSERT_TRUE(contact.getMetadata());
    EXPECT_TRUE(contact.getMetadata()->getID(id));
    EXPECT_EQ(id, 1099511627776LL);
    std::string text;
    EXPECT_TRUE(contact.getMetadata()->getSync3(text));
    EXPECT_EQ(text, "");
    std::vector<boost::shared_ptr<Email>> emails;
    contact.getEmails(emails);
    ASSERT_EQ(emails.size(), 2u);
    EXPECT_TRUE(emails[1]->getLabel(text));
    EXPECT_EQ(text, "Work \"main\"");
    ByteVectorPtr photo;
    ASSERT_TRUE(contact.getPhoto() && contact.getPhoto()->getBytePhoto(photo));
    EXPECT_EQ(*photo, ByteVector({0x89, 'P', 'N', 'G', 0, 0xff}));
    std::vector<boost::shared_ptr<Phone>> phones;
    parsed.objects[1]->getPhones(phones);
    EXPECT_TRUE(phones.empty());
}

TEST(GoldenContactsCalendarsMessages, groupsIdsAndAccountsTravelBothWays)
{
    auto group = filled<ContactGroup>({{"lID", "1099511627776"},
                                       {"sTitle", "Friends & \"Family\""},
                                       {"sNotes", ""},
                                       {"sSystemID", "Contacts"},
                                       {"iGroupVisible", "1"},
                                       {"iDeleted", "0"},
                                       {"iShouldSync", "1"},
                                       {"sVersion", "3"},
                                       {"sSync1", "<s1>"},
                                       {"sSync2", "s2"},
                                       {"sSync3", "s3"},
                                       {"sSync4", "2014-05-13 16:53:20"},
                                       {"CGAccountName", "zo\xc3\xab@example.org"},
                                       {"CGAccountType", "com.google"}});
    expectEverySimpleChildSet(*group);
    expectDocument(ReplyWriter().send(*group).end(), "PSContactGroup.reply.xml");
    EXPECT_EQ(rewrittenByThePhone<ContactGroup>("PSContactGroup.request.xml", "PSContactGroup", false),
              fixture("PSContactGroup.reply.xml"));

    ReplyWriter ids("LongIDs");
    for (const char* id : {"1099511627776", "-1", "0"})
        ids.send(*filled<MyIDLong>({{"longValue", id}}));
    expectDocument(ids.end(), "LongIDs.reply.xml");
    EXPECT_EQ(rewrittenByThePhone<MyIDLong>("LongIDs.request.xml", "LongIDs"), fixture("LongIDs.reply.xml"));

    // Accounts are only ever written by the phone.
    AccountInfo account;
    account.setAccountName("zo\xc3\xab@example.org");
    account.setAccountType("com.google");
    AccountInfo unnamed;
    unnamed.setAccountName("");
    unnamed.setAccountType("");
    expectDocument(ReplyWriter("AccountsInfo").send(account).send(unnamed).end(), "AccountsInfo.reply.xml");
    AccountInformation calendarAccount;
    calendarAccount.setAccountName("Caf\xc3\xa9 & Co");
    calendarAccount.setAccountType("com.google");
    calendarAccount.changeXmlName(wsName("item"));
    expectDocument(ReplyWriter("CalcendarAccountsInfo").send(calendarAccount).end(), "CalcendarAccountsInfo.reply.xml");
}

// Calendars.

boost::shared_ptr<CalEvent> fullEvent()
{
    auto event = filled<CalEvent>({{"_ID", "1099511627776"},
                                   {"sAccountType", "com.google"},
                                   {"sAccountName", "zo\xc3\xab@example.org"},
                                   {"sSyncID", "sync-1"},
                                   {"lCalendarID", "1099511627777"},
                                   {"sHtmlUri", "https://example.org/e?a=1&b=2"},
                                   {"sTitle", "Caf\xc3\xa9 & <Kuchen>"},
                                   {"sDescription", "Line 1\nLine 2"},
                                   {"sLocation", ""},
                                   {"lEventColor", "-16776961"},
                                   {"iStatus", "1"},
                                   {"iSelfAttendeeStatus", "2"},
                                   {"sSyncAdapterData", "'x'"},
                                   {"sCommentsUri", "c"},
                                   {"lDTStart", "1400000000000"},
                                   {"lDTEnd", "1400003600000"},
                                   {"bAllDay", "false"},
                                   {"sDuration", "P3600S"},
                                   {"sTimeZone", "Europe/Z\xc3\xbcrich"},
                                   {"sEndTimeZone", "UTC"},
                                   {"iAccessLevel", "0"},
                                   {"iTransparency", "1"},
                                   {"bHasAlarm", "true"},
                                   {"bHasExtendedProperties", "true"},
                                   {"sRRule", "FREQ=WEEKLY;BYDAY=MO"},
                                   {"sRDate", ""},
                                   {"sEXRule", ""},
                                   {"sEXDate", "20140520T080000Z"},
                                   {"sOriginalEvent", "orig"},
                                   {"sOriginalSyncID", "orig-sync"},
                                   {"lOriginalInstanceTime", "1399000000000"},
                                   {"bOriginalAllDay", "false"},
                                   {"lLastDate", "1430000000000"},
                                   {"bHasAttendeeData", "true"},
                                   {"bGuestsCanModify", "false"},
                                   {"bGuestsCanInviteOthers", "true"},
                                   {"bGuestsCanSeeGuests", "true"},
                                   {"sOrganizer", "zoe@example.org"},
                                   {"bCanInviteOthers", "true"},
                                   {"sOwnerAccount", "zoe@example.org"},
                                   {"bDeleted", "false"},
                                   {"bDirty", "true"},
                                   {"iAvailability", "0"},
                                   {"sSyncData1", "d1"},
                                   {"sSyncData2", "d2"},
                                   {"sSyncData3", "d3 & more"},
                                   {"sSyncData4", "d4"},
                                   {"sSyncData5", "d5"},
                                   {"sSyncData6", "d6"},
                                   {"sSyncData7", "d7"},
                                   {"sSyncData8", "d8"},
                                   {"sSyncData9", "d9"},
                                   {"sSyncData10", "d10"},
                                   {"lastUpdatetime", "2014-05-13 16:53:20"}});
    expectEverySimpleChildSet(*event);
    auto attendee = [](const char* name, const char* email, const char* status) {
        auto item = filled<Attendee>({{"attendeeName", name},
                                      {"attendeeEmail", email},
                                      {"relationship", "1"},
                                      {"attendeeType", "1"},
                                      {"attendeeStatus", status}});
        expectEverySimpleChildSet(*item);
        return item;
    };
    event->setAttendees({attendee("Zo\xc3\xab", "zoe@example.org", "1"), attendee("", "bo@example.org", "0")});
    event->setReminders({filled<Reminder>({{"minutes", "15"}, {"method", "1"}}),
                         filled<Reminder>({{"minutes", "-1"}, {"method", "2"}})});
    auto property = boost::make_shared<ExtendedProperty>(AbsoluteXmlName());
    fill(*property, {{"name", "color & tone"}, {"value", "#00ff00"}});
    event->setValue(wsName("extendedProperties"), WebServiceObjectList{property});
    event->changeXmlName(wsName("item"));
    return event;
}

// An event without attendees or reminders writes their lists empty.
boost::shared_ptr<CalEvent> bareEvent()
{
    auto event = filled<CalEvent>({{"_ID", "-1"}, {"sTitle", ""}});
    event->setAttendees({});
    event->setReminders({});
    event->changeXmlName(wsName("item"));
    return event;
}

TEST(GoldenContactsCalendarsMessages, eventsAndCalendarsTravelBothWays)
{
    expectDocument(ReplyWriter("PSEventsList").send(*fullEvent()).send(*bareEvent()).end(), "PSEventsList.reply.xml");
    EXPECT_EQ(rewrittenByThePhone<CalEvent>("PSEventsList.request.xml", "PSEventsList"),
              fixture("PSEventsList.reply.xml"));

    // Calendars are only ever written by the phone.
    auto calendar = filled<Calendar>({{"_ID", "1099511627776"},
                                      {"iAccessLevel", "700"},
                                      {"bSelected", "1"},
                                      {"sTimeZone", "Europe/Z\xc3\xbcrich"},
                                      {"sSyncSourceID", "src"},
                                      {"bDeleted", "0"},
                                      {"bSyncDirty", "1"},
                                      {"sAccountName", "zo\xc3\xab@example.org"},
                                      {"sAccountType", "com.google"},
                                      {"sSyncData1", "d1"},
                                      {"sSyncData2", ""},
                                      {"sSyncData3", "d3"},
                                      {"sSyncData4", "d4"},
                                      {"sSyncData5", "d5"},
                                      {"sSyncData6", "d6"},
                                      {"sSyncData7", "d7"},
                                      {"sSyncData8", "d8"},
                                      {"sSyncData9", "d9"},
                                      {"sSyncData10", "d10"},
                                      {"sName", "Work & Play"},
                                      {"sDisplayName", "<Work>"},
                                      {"sLocation", "Z\xc3\xbcrich"},
                                      {"sOwnerAccount", "zoe@example.org"},
                                      {"bOrganizerCanRespond", "0"},
                                      {"bSyncEvents", "1"},
                                      {"lColor", "-16776961"}});
    expectEverySimpleChildSet(*calendar);
    calendar->changeXmlName(wsName("item"));
    expectDocument(ReplyWriter("PSCalcendarsList").send(*calendar).end(), "PSCalcendarsList.reply.xml");
}

TEST(GoldenContactsCalendarsMessages, theDesktopsEventBodiesHoldEveryValue)
{
    const auto events = parseBody<CalEvent>(fixture("PSEventsList.request.xml"), kNs, "PSEventsList");
    ASSERT_TRUE(events.ok) << events.error;
    ASSERT_EQ(events.objects.size(), 2u);
    std::vector<boost::shared_ptr<Attendee>> attendees;
    events.objects[0]->getAttendees(attendees);
    ASSERT_EQ(attendees.size(), 2u);
    std::string text;
    EXPECT_TRUE(attendees[0]->getAttendeeName(text));
    EXPECT_EQ(text, "Zo\xc3\xab");
    std::vector<boost::shared_ptr<Reminder>> reminders;
    events.objects[0]->getReminders(reminders);
    ASSERT_EQ(reminders.size(), 2u);
    int minutes = 0;
    EXPECT_TRUE(reminders[1]->getMinutes(minutes));
    EXPECT_EQ(minutes, -1);
    long long id = 0;
    EXPECT_TRUE(events.objects[1]->getID(id));
    EXPECT_EQ(id, -1);

    const auto removals = parseBody<PSLongIDs>(fixture("PSLongIDs.request.xml"), "", "");
    ASSERT_TRUE(removals.ok) << removals.error;
    ASSERT_EQ(removals.objects.size(), 1u);
    std::vector<boost::shared_ptr<SimpleRootObject<long long>>> ids;
    removals.objects[0]->getIDs(ids);
    std::vector<long long> values;
    for (const auto& item : ids) {
        long long value = 0;
        EXPECT_TRUE(item->getValue(value));
        values.push_back(value);
    }
    EXPECT_EQ(values, (std::vector<long long>{1099511627776LL, 3, -1}));
}

// Call log and messages.

TEST(GoldenContactsCalendarsMessages, callsAndMessagesWithEveryFieldTravelBothWays)
{
    ReplyWriter calls("CallLogCalls");
    auto call = filled<CallLogRecord>({{"_ID", "1099511627776"},
                                       {"CachedName", "Zo\xc3\xab & Bo"},
                                       {"CachedNumberLabel", ""},
                                       {"CachedNumberType", "2"},
                                       {"Date", "1400000000000"},
                                       {"DurationInSec", "3600"},
                                       {"IsRead", "true"},
                                       {"IsNew", "false"},
                                       {"Number", "+41 44 555 01 23"},
                                       {"Type", "1"},
                                       {"Name", "<Zo\xc3\xab>"},
                                       {"CityID", "21"},
                                       {"PhoneType", "10"}});
    expectEverySimpleChildSet(*call);
    expectDocument(calls.send(*call).end(), "CallLogCallsAllFields.reply.xml");
    EXPECT_EQ(rewrittenByThePhone<CallLogRecord>("CallLogCallsAllFields.request.xml", "CallLogCalls"),
              fixture("CallLogCallsAllFields.reply.xml"));

    auto message = filled<SMSMessage>({{"_ID", "1099511627776"},
                                       {"Thread_id", "1099511627777"},
                                       {"Toa", "145"},
                                       {"Address", "+41 79 555 00 11"},
                                       {"Persion", "12"},
                                       {"Date", "1400000000000"},
                                       {"Date_sent", "1399999990000"},
                                       {"Protocol", "0"},
                                       {"Read", "true"},
                                       {"Status", "-1"},
                                       {"Type", "1"},
                                       {"Reply_path_present", "false"},
                                       {"Subject", ""},
                                       {"Body", "Bis gleich & bring <Kaffee> \xe2\x98\x95 \"jetzt\""},
                                       {"Sc_toa", "129"},
                                       {"Report_date", "1400000005000"},
                                       {"Service_center", "+41 79 499 90 00"},
                                       {"Locked", "false"},
                                       {"Index_on_sim", "3"},
                                       {"Callback_number", "+41 79 555 00 12"},
                                       {"Priority", "0"},
                                       {"Zelto_category", "2"},
                                       {"Cs_timestamp", "1400000000001"},
                                       {"Cs_id", "cs-9"},
                                       {"Cs_synced", "1"},
                                       {"Error_code", "0"},
                                       {"Seen", "true"},
                                       {"Is_cdma_format", "false"},
                                       {"Is_evdo", "true"},
                                       {"C_type", "4"},
                                       {"Exp", "604800"},
                                       {"Gid", "5"},
                                       {"Extra", "6"},
                                       {"Date2", "1400000000002"},
                                       {"Sim_slot", "1"},
                                       {"Contact_id", "4"}});
    expectEverySimpleChildSet(*message);
    message->changeXmlName(wsName("item"));
    expectDocument(ReplyWriter("SMSMsgs").send(*message).end(), "SMSMsgsAllFields.reply.xml");
    EXPECT_EQ(rewrittenByThePhone<SMSMessage>("SMSMsgsAllFields.request.xml", "SMSMsgs"),
              fixture("SMSMsgsAllFields.reply.xml"));
}

TEST(GoldenContactsCalendarsMessages, theDesktopsIdListsAreRead)
{
    // The body of deleting calls: the ids the phone's own LongArray reply holds.
    const auto arrays = parseBody<LongArray>(fixture("LongArray.request.xml"), "", "");
    ASSERT_TRUE(arrays.ok) << arrays.error;
    ASSERT_EQ(arrays.objects.size(), 1u);
    EXPECT_EQ(ReplyWriter().send(*arrays.objects[0]).end(), fixture("LongArray.reply.xml"));

    const auto ids = parseBody<MyIDLong>(fixture("LongIDs.request.xml"), kNs, "LongIDs");
    ASSERT_TRUE(ids.ok) << ids.error;
    ASSERT_EQ(ids.objects.size(), 3u);
    long long first = 0;
    EXPECT_TRUE(ids.objects[0]->getLongValue(first));
    EXPECT_EQ(first, 1099511627776LL);
}

} // namespace
