// Which SMS column goes with which record field, both ways: every mapping
// of the row conversion in one table, checked against rows of the real SMS
// provider and against the value sets the service writes with.
#include "FakeChannels.h"
#include "MessageUtils.h"
#include "data_binding/SMSMessage.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"

#include <WebServiceNamespace.h>

#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/content/SmsInfos.h>
#include <zuza/core/Context.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace com_pavex_ruv;
using data_binding::AbsoluteXmlName;
using data_binding::SMSMessage;
using zuza::content::ContentValues;

// How a column is read: 64-bit, 32-bit, a Boolean read as 32 or as 64 bits
// (true when not 0), or text.
enum class Kind { Long, Int, Bool, Bool64, Text };

struct Mapping {
    const char* field;
    const char* column;
    Kind kind;
    bool nullTested;  // a NULL leaves the field unset
};

// In reading order, which is also the order of writing.
const Mapping kMappings[] = {
    {"_ID", "_id", Kind::Long, false},
    {"Thread_id", "thread_id", Kind::Long, true},
    {"Address", "address", Kind::Text, false},
    {"Persion", "person", Kind::Long, true},
    {"Date", "date", Kind::Long, true},
    {"Date_sent", "date_sent", Kind::Long, true},
    {"Protocol", "protocol", Kind::Int, true},
    {"Read", "read", Kind::Bool, true},
    {"Status", "status", Kind::Int, true},
    {"Type", "type", Kind::Int, true},
    {"Reply_path_present", "reply_path_present", Kind::Bool, true},
    {"Subject", "subject", Kind::Text, false},
    {"Body", "body", Kind::Text, false},
    {"Report_date", "report_date", Kind::Long, true},
    {"Service_center", "service_center", Kind::Text, false},
    {"Locked", "locked", Kind::Bool, true},
    {"Index_on_sim", "index_on_sim", Kind::Text, false},
    {"Priority", "priority", Kind::Int, true},
    {"Zelto_category", "category", Kind::Int, true},
    {"Error_code", "error_code", Kind::Int, true},
    {"Seen", "seen", Kind::Bool64, true},
    {"Is_cdma_format", "is_cdma_format", Kind::Bool, true},
    {"Date2", "date2", Kind::Long, true},
    {"Sim_slot", "sim_slot", Kind::Int, true},
};

// Fields that are carried but never read from or written to a row.
const char* const kUnmappedFields[] = {"Contact_id", "Toa",   "Sc_toa", "Callback_number", "Cs_timestamp", "Cs_id",
                                       "Cs_synced",  "Is_evdo", "C_type", "Exp",           "Gid",          "Extra"};

// Sample r gives every column a value of its own; of the Booleans only the
// r-th is true, so that two Boolean columns cannot stand in for each other.
// A 64-bit Boolean's true value has no bit below bit 32.
int booleanIndex(const Mapping& mapping)
{
    int index = 0;
    for (const Mapping& entry : kMappings) {
        if (&entry == &mapping)
            return index;
        index += entry.kind == Kind::Bool || entry.kind == Kind::Bool64;
    }
    return -1;
}
constexpr int kSamples = 5;  // one per Boolean column

ContentValues::Value storedValue(const Mapping& mapping, int sample)
{
    const int64_t position = &mapping - kMappings + 1;
    switch (mapping.kind) {
    case Kind::Long:
        return position * 10000000000LL + sample;
    case Kind::Int:
        return position * 1000 + sample;
    case Kind::Bool:
        return int64_t{booleanIndex(mapping) == sample ? 2 : 0};
    case Kind::Bool64:
        return int64_t{booleanIndex(mapping) == sample ? int64_t{1} << 32 : 0};
    case Kind::Text:
        return std::string(mapping.field) + "-" + std::to_string(sample);
    }
    return {};
}

// The record's text of the field in sample r.
std::string fieldText(const Mapping& mapping, int sample)
{
    const ContentValues::Value value = storedValue(mapping, sample);
    switch (mapping.kind) {
    case Kind::Bool:
    case Kind::Bool64:
        return std::get<int64_t>(value) != 0 ? "true" : "false";
    case Kind::Text:
        return std::get<std::string>(value);
    default:
        return std::to_string(std::get<int64_t>(value));
    }
}

// The record's children as written: name -> text ("" for an empty element).
std::map<std::string, std::string> fieldsOf(const SMSMessage& message)
{
    data_binding::WebServiceObjectSerializer serializer(
        boost::make_shared<data_binding::XmlNameResolver>(orbilo::WebServiceNamespaceURN));
    std::vector<unsigned char> buffer;
    EXPECT_TRUE(serializer.serializeObject(message, false, buffer));
    const std::string xml(buffer.begin(), buffer.end());
    std::map<std::string, std::string> fields;
    static const std::regex child("<([A-Za-z_0-9]+)>([^<]*)</\\1>|<([A-Za-z_0-9]+)/>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), child); it != std::sregex_iterator(); ++it)
        fields[(*it)[1].matched ? (*it)[1].str() : (*it)[3].str()] = (*it)[2].str();
    return fields;
}

TEST(SmsColumnMapping, everyColumnIsReadIntoItsFieldAndNullsAsTheTableSays)
{
    tervane_test::TemporaryPhoneRoot root;
    ASSERT_TRUE(root.opened);
    zuza::core::Context context;
    zuza::content::SmsInfos sms(&context);
    for (int sample = 0; sample < kSamples; ++sample) {
        ContentValues row;
        for (const Mapping& mapping : kMappings) {
            const ContentValues::Value value = storedValue(mapping, sample);
            if (const auto* number = std::get_if<int64_t>(&value))
                row.addValue(mapping.column, *number);
            else
                row.addValue(mapping.column, zuza::base::String(std::get<std::string>(value)));
        }
        ASSERT_FALSE(sms.add(zuza::content::SmsInfos::SMS_URI(), row).isEmpty()) << sample;
    }
    // A row of NULLs, defaults overruled ("_id" is the row's key).
    ContentValues nulls;
    for (const Mapping& mapping : kMappings) {
        if (std::string(mapping.column) != "_id")
            nulls.addNull(mapping.column);
    }
    ASSERT_FALSE(sms.add(zuza::content::SmsInfos::SMS_URI(), nulls).isEmpty());

    zuza::content::ZeltoMmsSmsInfos threads(&context);
    const zuza::base::String order("_id ASC");
    const std::unique_ptr<zuza::storage::Cursor> cursor(
        sms.getN(zuza::content::SmsInfos::SMS_URI(), nullptr, nullptr, nullptr, &order));
    ASSERT_TRUE(cursor && cursor->moveToFirst());
    for (int sample = 0; sample < kSamples; ++sample) {
        SCOPED_TRACE(sample);
        std::map<std::string, std::string> expected;
        for (const Mapping& mapping : kMappings)
            expected[mapping.field] = fieldText(mapping, sample);
        // No thread of that id: no contact.
        EXPECT_EQ(fieldsOf(*MessageUtils::toSMSMessage(*cursor, threads)), expected);
        ASSERT_TRUE(cursor->moveToNext());
    }
    // Text columns are read without a NULL test: present and empty; the
    // other columns are left out.
    std::map<std::string, std::string> nullRow = fieldsOf(*MessageUtils::toSMSMessage(*cursor, threads));
    EXPECT_EQ(nullRow.erase("_ID"), 1u);
    std::map<std::string, std::string> expected;
    for (const Mapping& mapping : kMappings) {
        if (!mapping.nullTested && mapping.kind == Kind::Text)
            expected[mapping.field] = "";
    }
    EXPECT_EQ(nullRow, expected);
    EXPECT_FALSE(cursor->moveToNext());
}

TEST(SmsColumnMapping, everyFieldIsWrittenToItsColumnInTableOrder)
{
    for (int sample = 0; sample < kSamples; ++sample) {
        SCOPED_TRACE(sample);
        SMSMessage message;
        for (const char* field : kUnmappedFields)
            ASSERT_TRUE(message.setChildValue(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, field), "1")) << field;
        std::vector<std::pair<std::string, ContentValues::Value>> expected;
        for (const Mapping& mapping : kMappings) {
            ASSERT_TRUE(message.setChildValue(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, mapping.field),
                                              fieldText(mapping, sample)))
                << mapping.field;
            ContentValues::Value value = storedValue(mapping, sample);
            // A Boolean is stored as 0 or 1.
            if (mapping.kind == Kind::Bool || mapping.kind == Kind::Bool64)
                value = int64_t{std::get<int64_t>(value) != 0};
            expected.emplace_back(mapping.column, value);
        }
        ContentValues values;
        MessageUtils::toContentValues(message, values);
        EXPECT_EQ(values.entries(), expected);
    }
}

} // namespace
