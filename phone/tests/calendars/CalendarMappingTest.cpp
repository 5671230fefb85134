// The calendar records and the two mappings: the event column table (read
// order, write order, the metadata set) as one table, the calendar's flags,
// the attendee and reminder rows, and the records' XML form.
#include "../contacts/XmlTestHelpers.h"
#include "CalEventProcessor.h"
#include "CalendarProcessor.h"
#include "data_binding/CalEvent.h"
#include "data_binding/Calendar.h"
#include "data_binding/SimpleRootObject.h"

#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>

#include <gtest/gtest.h>

#include <utility>

using namespace com_pavex_ruv::data_binding;
using namespace com_pavex_ruv::data_binding::calendar;
using com_pavex_ruv::CalEventProcessor;
using com_pavex_ruv::CalendarProcessor;
using contacts_test::parse;
using contacts_test::urn;
using contacts_test::write;
using zuza::content::ContentValues;

namespace {

// One row of fixed columns; notes the order in which columns are looked up.
class FakeCursor : public zuza::storage::Cursor {
public:
    explicit FakeCursor(std::vector<std::pair<std::string, std::string>> row) : row(std::move(row)) {}

    bool moveToFirst() override { return true; }
    bool moveToNext() override { return false; }
    int getCount() override { return 1; }
    int getColumnCount() const override { return static_cast<int>(row.size()); }
    int getColumnIndex(const zuza::base::String& name) const override
    {
        lookups.push_back(name.string());
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i].first == name.string())
                return static_cast<int>(i);
        }
        return -1;
    }
    zuza::base::String getColumnName(int index) const override { return row[index].first; }
    zuza::base::String getString(int index) const override { return row[index].second; }
    int getInt(int index) const override { return std::stoi(row[index].second); }
    int64_t getLong(int index) const override { return std::stoll(row[index].second); }
    zuza::base::ByteArray getBlob(int) const override { return zuza::base::ByteArray(size_t{0}); }
    bool isNull(int) const override { return false; }
    void close() override {}

    mutable std::vector<std::string> lookups;

private:
    std::vector<std::pair<std::string, std::string>> row;
};

enum class Kind { Int64, Int32, Flag, Text };

struct EventColumnRow {
    const char* column;
    const char* readChild;
    const char* writtenFrom;  // null: the column is never written
    Kind kind;
    bool metadata;
};

// Read order; the written columns are written in the same order.
const std::vector<EventColumnRow> kEventColumns = {
    {"_id", "_ID", nullptr, Kind::Int64, true},
    {"calendar_id", "lCalendarID", "lCalendarID", Kind::Int64, false},
    {"account_type", "sAccountType", nullptr, Kind::Text, false},
    {"account_name", "sAccountName", nullptr, Kind::Text, false},
    {"organizer", "sOrganizer", "sOrganizer", Kind::Text, false},
    {"title", "sTitle", "sTitle", Kind::Text, false},
    {"eventLocation", "sLocation", "sLocation", Kind::Text, false},
    {"description", "sDescription", "sDescription", Kind::Text, false},
    {"eventColor", "lEventColor", "lEventColor", Kind::Int64, false},
    {"dtstart", "lDTStart", "lDTStart", Kind::Int64, true},
    {"dtend", "lDTEnd", "lDTEnd", Kind::Int64, true},
    {"eventTimezone", "sTimeZone", "sTimeZone", Kind::Text, true},
    {"eventEndTimezone", "sEndTimeZone", "sEndTimeZone", Kind::Text, true},
    {"duration", "sDuration", "sDuration", Kind::Text, false},
    {"allDay", "bAllDay", "bAllDay", Kind::Flag, true},
    {"rrule", "sRRule", "sRRule", Kind::Text, true},
    {"rdate", "sRDate", "sRDate", Kind::Text, true},
    {"exrule", "sEXRule", "sEXRule", Kind::Text, true},
    {"exdate", "sEXDate", "sEXDate", Kind::Text, true},
    {"original_id", "sOriginalEvent", "sOriginalEvent", Kind::Text, true},
    {"original_sync_id", "sOriginalSyncID", "sOriginalSyncID", Kind::Text, false},
    {"originalInstanceTime", "lOriginalInstanceTime", "lOriginalInstanceTime", Kind::Int64, false},
    {"originalAllDay", "bOriginalAllDay", "bOriginalAllDay", Kind::Flag, false},
    {"availability", "iAvailability", "iAvailability", Kind::Int32, false},
    {"dirty", "bDirty", "bDirty", Kind::Flag, true},
    {"sync_data1", "sSyncData1", "sSyncData1", Kind::Text, true},
    {"sync_data2", "sSyncData2", "sSyncData2", Kind::Text, true},
    {"sync_data3", "sSyncData3", "sSyncData3", Kind::Text, true},
    {"sync_data4", "sSyncData4", "sSyncData4", Kind::Text, true},
    {"sync_data5", "sSyncData5", "sSyncData5", Kind::Text, true},
    {"sync_data6", "sSyncData6", "sSyncData6", Kind::Text, true},
    {"sync_data7", "sSyncData7", "sSyncData7", Kind::Text, true},
    {"sync_data8", "sSyncData8", "sSyncData8", Kind::Text, true},
    {"sync_data9", "sSyncData9", "sSyncData9", Kind::Text, true},
    {"sync_data10", "sSyncData10", "sSyncData10", Kind::Text, true},
    {"accessLevel", "iAccessLevel", "iAccessLevel", Kind::Int32, false},
    {"deleted", "bDeleted", "bDeleted", Kind::Flag, true},
    {"hasExtendedProperties", "bHasExtendedProperties", "bHasExtendedProperties", Kind::Flag, false},
    {"hasAttendeeData", "bHasAttendeeData", "bHasAttendeeData", Kind::Flag, false},
    {"hasAlarm", "bHasAlarm", "bHasAlarm", Kind::Flag, false},
    {"_sync_id", "sSyncID", "sSyncID", Kind::Text, false},
    {"guestsCanSeeGuests", "bGuestsCanSeeGuests", "bGuestsCanSeeGuests", Kind::Flag, false},
    {"guestsCanModify", "bGuestsCanModify", "bGuestsCanModify", Kind::Flag, false},
    {"guestsCanInviteOthers", "bGuestsCanInviteOthers", "bCanInviteOthers", Kind::Flag, false},
    {"eventStatus", "iStatus", "iStatus", Kind::Int32, false},
    {"selfAttendeeStatus", "iSelfAttendeeStatus", "iSelfAttendeeStatus", Kind::Int32, false},
    {"ownerAccount", "sOwnerAccount", nullptr, Kind::Text, false},
    {"lastUpdateTime", "lastUpdatetime", nullptr, Kind::Text, true},
};

AbsoluteXmlName child(const char* name)
{
    return AbsoluteXmlName(urn, name);
}

// The value of row i: as the cursor holds it, and as the record's text.
std::string cursorText(const EventColumnRow& row, size_t i)
{
    switch (row.kind) {
    case Kind::Int64:
        return std::to_string(1000000000000LL + static_cast<long long>(i));
    case Kind::Int32:
        return std::to_string(i);
    case Kind::Flag:
        return "2"; // any integer but 0 reads as true
    case Kind::Text:
        break;
    }
    return "text " + std::to_string(i);
}

std::string recordText(const EventColumnRow& row, size_t i)
{
    return row.kind == Kind::Flag ? "true" : cursorText(row, i);
}

ContentValues::Value columnValue(const EventColumnRow& row, size_t i)
{
    switch (row.kind) {
    case Kind::Int64:
    case Kind::Int32:
        return static_cast<int64_t>(std::stoll(cursorText(row, i)));
    case Kind::Flag:
        return static_cast<int64_t>(1);
    case Kind::Text:
        break;
    }
    return cursorText(row, i);
}

// The text the record would write for a child; "<unset>" without a value.
std::string childText(CalEvent& event, const char* name)
{
    IXmlValueHolder* holder = event.getChildValue(child(name));
    if (!holder)
        return "<unset>";
    std::vector<unsigned char> bytes;
    const size_t size = holder->writeValue(bytes, 0);
    return std::string(bytes.begin(), bytes.begin() + static_cast<long>(size));
}

} // namespace

TEST(CalendarMapping, eventColumnsAreReadWrittenAndRestrictedAsTheTableSays)
{
    CalEventProcessor processor;
    std::vector<std::pair<std::string, std::string>> row;
    for (size_t i = 0; i < kEventColumns.size(); ++i)
        row.emplace_back(kEventColumns[i].column, cursorText(kEventColumns[i], i));

    for (const bool metadataOnly : {false, true}) {
        SCOPED_TRACE(metadataOnly ? "metadata only" : "whole row");
        auto cursor = boost::make_shared<FakeCursor>(row);
        auto event = boost::make_shared<CalEvent>();
        ASSERT_TRUE(processor.updateEntity(cursor, metadataOnly, event));
        std::vector<std::string> readOrder;
        for (const auto& column : kEventColumns)
            readOrder.push_back(column.column);
        EXPECT_EQ(cursor->lookups, readOrder);
        for (size_t i = 0; i < kEventColumns.size(); ++i) {
            const EventColumnRow& column = kEventColumns[i];
            EXPECT_EQ(processor.isMetadata(column.column), column.metadata) << column.column;
            const bool read = !metadataOnly || column.metadata;
            EXPECT_EQ(childText(*event, column.readChild), read ? recordText(column, i) : "<unset>") << column.column;
        }
        // The invitation right is read into one child, never into the other.
        EXPECT_EQ(childText(*event, "bCanInviteOthers"), "<unset>");
    }

    // Every child set: the written columns come out in table order, each
    // from its child; no default is written for anything else.
    auto event = boost::make_shared<CalEvent>();
    std::vector<std::pair<std::string, ContentValues::Value>> expected;
    for (size_t i = 0; i < kEventColumns.size(); ++i) {
        const EventColumnRow& column = kEventColumns[i];
        ASSERT_TRUE(event->setChildValue(child(column.readChild), recordText(column, i))) << column.readChild;
        if (column.writtenFrom) {
            ASSERT_TRUE(event->setChildValue(child(column.writtenFrom), recordText(column, i)));
            expected.emplace_back(column.column, columnValue(column, i));
        }
    }
    event->setGuestsCanInviteOthers(false);
    ContentValues values;
    processor.processEntity(event, values);
    EXPECT_EQ(values.entries(), expected);

    ContentValues none;
    processor.processEntity(boost::make_shared<CalEvent>(), none);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(processor.updateEntity(boost::make_shared<FakeCursor>(row), false, nullptr));
}

TEST(CalendarMapping, attendeesAndRemindersCarryTheirEventUnlessItHasNoId)
{
    CalEventProcessor processor;
    auto attendee = boost::make_shared<Attendee>();
    attendee->setAttendeeName("Ada");
    attendee->setAttendeeEmail("ada@example.org");
    attendee->setAttendeeType(1);
    ContentValues values;
    processor.processAttendee(attendee, -1, values);
    EXPECT_EQ(values.entries(), (std::vector<std::pair<std::string, ContentValues::Value>>{
                                    {"attendeeName", std::string("Ada")},
                                    {"attendeeEmail", std::string("ada@example.org")},
                                    {"attendeeType", int64_t(1)}}));
    auto reminder = boost::make_shared<Reminder>();
    reminder->setMinutes(15);
    reminder->setMethod(1);
    ContentValues reminderValues;
    processor.processReminder(reminder, 0, reminderValues);
    EXPECT_EQ(reminderValues.entries(), (std::vector<std::pair<std::string, ContentValues::Value>>{
                                            {"event_id", int64_t(0)}, {"minutes", int64_t(15)}, {"method", int64_t(1)}}));

    auto read = boost::make_shared<Reminder>();
    ASSERT_TRUE(processor.updateReminderEntity(
        boost::make_shared<FakeCursor>(std::vector<std::pair<std::string, std::string>>{
            {"_id", "4"}, {"event_id", "9"}, {"minutes", "30"}, {"method", "2"}}),
        read));
    EXPECT_EQ(write(*read), "<PSReminder xmlns=\"" + urn +
                                "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><minutes>30</minutes>"
                                "<method>2</method></PSReminder>");
}

TEST(CalendarMapping, calendarFlagsAreOneOrZeroAndMissingColumnsStayUnset)
{
    CalendarProcessor processor;
    auto calendar = boost::make_shared<Calendar>();
    ASSERT_TRUE(processor.updateEntity(boost::make_shared<FakeCursor>(std::vector<std::pair<std::string, std::string>>{
                                           {"_id", "3"}, {"visible", "5"}, {"sync_events", "0"},
                                           {"calendar_color", "-16776961"}, {"name", "Work"}}),
                                       true, calendar));
    const std::string xml = write(*calendar);
    EXPECT_NE(xml.find("<_ID>3</_ID><bSelected>1</bSelected>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<sName>Work</sName><bSyncEvents>0</bSyncEvents><lColor>-16776961</lColor>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("sSyncData3"), std::string::npos);
    EXPECT_FALSE(processor.updateEntity(nullptr, false, calendar));
}

TEST(CalendarMapping, eventListsNameTheirItemsAndReadOnlyThoseNames)
{
    EXPECT_EQ(write(CalEvent()), "<PSCalEvent xmlns=\"" + urn +
                                     "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>");
    auto event = boost::make_shared<CalEvent>();
    event->setAllDay(true);
    event->setAttendees({boost::make_shared<Attendee>(), boost::make_shared<Attendee>()});
    event->setReminders({});
    const std::string xml = write(*event);
    EXPECT_NE(xml.find("<bAllDay>true</bAllDay><attendees><attendee xsi:type=\"PSAttendee\"/>"
                       "<attendee xsi:type=\"PSAttendee\"/></attendees><reminders/>"),
              std::string::npos)
        << xml;

    const std::string body = "<PSCalEvent xmlns=\"" + urn + "\"><_ID>5</_ID><attendees><attendee>"
                             "<attendeeName>Bo</attendeeName></attendee></attendees></PSCalEvent>";
    auto parsed = parse<CalEvent>(body);
    ASSERT_TRUE(parsed);
    long long id = 0;
    EXPECT_TRUE(parsed->getID(id));
    EXPECT_EQ(id, 5);
    std::vector<boost::shared_ptr<Attendee>> attendees;
    parsed->getAttendees(attendees);
    ASSERT_EQ(attendees.size(), 1u);
    EXPECT_EQ(attendees[0]->getName(), "attendee");
    EXPECT_EQ(attendees[0]->getRootName(), "PSAttendee");
    std::vector<boost::shared_ptr<Reminder>> reminders{boost::make_shared<Reminder>()};
    parsed->getReminders(reminders);
    EXPECT_TRUE(reminders.empty());
    std::string unchanged = "kept";
    EXPECT_FALSE(parsed->getTitle(unchanged));
    EXPECT_EQ(unchanged, "kept");

    std::string wrongItem = body;
    wrongItem.replace(wrongItem.find("<attendee>"), 10, "<PSAttendee>");
    wrongItem.replace(wrongItem.find("</attendee>"), 11, "</PSAttendee>");
    EXPECT_FALSE(parse<CalEvent>(wrongItem));

    auto ids = parse<PSLongIDs>("<PSLongIDs xmlns=\"" + urn + "\"><IDs><long>5</long><long>7</long></IDs></PSLongIDs>");
    ASSERT_TRUE(ids);
    std::vector<boost::shared_ptr<SimpleRootObject<long long>>> items;
    ids->getIDs(items);
    ASSERT_EQ(items.size(), 2u);
    long long first = 0;
    long long second = 0;
    EXPECT_TRUE(items[0]->getValue(first));
    EXPECT_TRUE(items[1]->getValue(second));
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(5LL, 7LL));
}
