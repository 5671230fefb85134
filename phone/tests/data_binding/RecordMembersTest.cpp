// Records that declare their members in one table: members kept as values
// read and write the same texts as members bound to accessors, a derived
// type's rows follow its base's, each namespace gets members of its own, and
// a repeated row is refused as a repeated declaration is.
#include "LogCapture.h"
#include "ParseHelpers.h"
#include "data_binding/RecordMembers.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"

#include <WebServiceNamespace.h>

#include <gtest/gtest.h>

using namespace com_pavex_ruv::data_binding;

// Named, not anonymous: the tests build as one unit with their neighbours.
namespace record_members_test {

const std::string urn = orbilo::WebServiceNamespaceURN;

AbsoluteXmlName named(const std::string& nameSpace, const std::string& localName)
{
    return AbsoluteXmlName(nameSpace, localName);
}

// The same members twice: once kept as values, once bound to accessors.
#define TABLE_TEST_ACCESSORS                                                                                 \
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); } \
    bool getTitle(std::string& out) const { return getTyped(member("title"), out); }                          \
    void setTitle(const std::string& value) { setValue(member("title"), WsValue(value)); }                    \
    bool getCount(int& out) const { return getTyped(member("count"), out); }                                  \
    void setCount(const int& value) { setValue(member("count"), WsValue(value)); }                            \
    bool getTime(long long& out) const { return getTyped(member("time"), out); }                              \
    void setTime(const long long& value) { setValue(member("time"), WsValue(value)); }                        \
    bool getFlag(bool& out) const { return getTyped(member("flag"), out); }                                   \
    void setFlag(const bool& value) { setValue(member("flag"), WsValue(value)); }                             \
    bool getSmall(signed char& out) const { return getTyped(member("small"), out); }                          \
    void setSmall(const signed char& value) { setValue(member("small"), WsValue(value)); }                    \
    bool getData(ByteVectorPtr& out) const { return getTyped(member("data"), out); }                          \
    void setData(const ByteVectorPtr& value) { setValue(member("data"), WsValue(value)); }

class ValueRecord : public WebServiceObjectBase {
public:
    explicit ValueRecord(const AbsoluteXmlName& name = AbsoluteXmlName::Null) : WebServiceObjectBase(name)
    {
        if (name.isEmpty())
            changeXmlName(named(urn, "TableRecord"));
        setRootName("TableRecord");
        setXmlValueHolder(_EmptyXmlValue);
        static const RecordMembers members{
            RecordMember::field<std::string>("title"), RecordMember::field<int>("count"),
            RecordMember::field<long long>("time"),    RecordMember::field<bool>("flag"),
            RecordMember::field<signed char>("small"), RecordMember::field<ByteVectorPtr>("data"),
            RecordMember::children("items", "item", makeFactory<ValueRecord>()),
        };
        declareMembers(members);
    }
    TABLE_TEST_ACCESSORS
};

class AccessorRecord : public WebServiceObjectBase {
public:
    explicit AccessorRecord(const AbsoluteXmlName& name = AbsoluteXmlName::Null) : WebServiceObjectBase(name)
    {
        if (name.isEmpty())
            changeXmlName(named(urn, "TableRecord"));
        setRootName("TableRecord");
        setXmlValueHolder(_EmptyXmlValue);
        using R = AccessorRecord;
        static const RecordMembers members{
            {"title", &R::getTitle, &R::setTitle}, {"count", &R::getCount, &R::setCount},
            {"time", &R::getTime, &R::setTime},    {"flag", &R::getFlag, &R::setFlag},
            {"small", &R::getSmall, &R::setSmall}, {"data", &R::getData, &R::setData},
            RecordMember::children("items", "item", makeFactory<AccessorRecord>()),
        };
        declareMembers(members);
    }
    TABLE_TEST_ACCESSORS
};

// A base with a complex child, and a type that adds two members to it (one
// of them repeated, which is refused).
class BaseRecord : public WebServiceObjectBase {
public:
    explicit BaseRecord(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
    {
        setXmlValueHolder(_EmptyXmlValue);
        static const RecordMembers members{
            RecordMember::field<long long>("id"),
            RecordMember::complexChild("tag", makeFactory<ValueRecord>()),
        };
        declareMembers(members);
    }
};

class DerivedRecord : public BaseRecord {
public:
    explicit DerivedRecord(const AbsoluteXmlName& name = AbsoluteXmlName::Null)
        : BaseRecord(name.isEmpty() ? named(urn, "DerivedRecord") : name)
    {
        setRootName("DerivedRecord");
        static const RecordMembers members{
            RecordMember::field<std::string>("label"),
            RecordMember::field<int>("id"),
        };
        declareMembers(members);
    }
};

// A record that makes another record (by its factory) before it declares
// its own members, and that declares one member more when it is named
// "wideRecord": objects of one type that want more slots than the last one.
class GrowingRecord : public WebServiceObjectBase {
public:
    explicit GrowingRecord(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
    {
        setXmlValueHolder(_EmptyXmlValue);
        made = makeFactory<ValueRecord>()(named(urn, "madeInside"));
        static const RecordMembers members{
            RecordMember::field<std::string>("text"),
            RecordMember::field<long long>("number"),
        };
        declareMembers(members);
        if (name.getName() == "wideRecord") {
            static const RecordMembers extras{
                RecordMember::field<std::string>("extra1"), RecordMember::field<std::string>("extra2"),
                RecordMember::field<std::string>("extra3"), RecordMember::field<std::string>("extra4"),
                RecordMember::field<std::string>("extra5"), RecordMember::field<std::string>("extra6"),
            };
            declareMembers(extras);
        }
    }
    WebServiceObjectPtr made;
};

std::string write(const IWebServiceObject& object)
{
    WebServiceObjectSerializer serializer(boost::make_shared<XmlNameResolver>(urn));
    std::vector<unsigned char> buffer;
    EXPECT_TRUE(serializer.serializeObject(object, false, buffer));
    return std::string(buffer.begin(), buffer.end());
}

template <class Record>
std::string parsedAndWritten(const std::string& body, std::string& error)
{
    const std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TableRecords xmlns=\"" + urn + "\">" +
                             body + "</TableRecords>";
    const auto outcome = parseBody<Record>(list, urn, "TableRecords", 7);
    error = outcome.error;
    std::string written;
    for (const auto& object : outcome.objects)
        written += write(*object);
    return written;
}

} // namespace record_members_test

TEST(RecordMembers, membersKeptAsValuesReadAndWriteWhatAccessorsDo)
{
    using namespace record_members_test;
    struct Case {
        const char* what;
        std::string body;     // one record's children
        std::string written;  // what both write back ("": the body itself)
    };
    const Case cases[] = {
        {"every kind of value",
         "<title>a &lt;b&gt; &amp; &quot;c&quot;</title><count>-2147483648</count><time>9223372036854775807</time>"
         "<flag>true</flag><small>-128</small><data>aGVsbG8=</data>",
         "<title>a &lt;b&gt; &amp; &quot;c&quot;</title><count>-2147483648</count><time>9223372036854775807</time>"
         "<flag>true</flag><small>-128</small><data>aGVsbG8=</data>"},
        {"texts that do not convert leave their members unset",
         "<title></title><count>2147483648</count><time>x</time><small>128</small>", "<title/>"},
        {"a member given twice keeps the last", "<count>1</count><count>2</count>", "<count>2</count>"},
        {"items of a collection", "<items><item><count>3</count></item><item><title>t</title></item></items>",
         "<items><item xsi:type=\"TableRecord\"><count>3</count></item><item xsi:type=\"TableRecord\">"
         "<title>t</title></item></items>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string record = "<tableRecord>" + c.body + "</tableRecord>";
        const std::string expected = "\">" + (c.written.empty() ? c.body : c.written) + "</tableRecord>";
        std::string valueError, accessorError;
        const std::string byValue = parsedAndWritten<ValueRecord>(record, valueError);
        const std::string byAccessor = parsedAndWritten<AccessorRecord>(record, accessorError);
        EXPECT_EQ(valueError, accessorError);
        EXPECT_EQ(byValue, byAccessor);
        EXPECT_NE(byValue.find(expected), std::string::npos) << byValue;
    }

    // The typed getters and setters and the holders read the same values.
    ValueRecord record;
    record.setTitle("t");
    record.setTime(-5);
    IXmlValueHolder* count = record.getChildValue(named(urn, "count"));
    EXPECT_EQ(count, nullptr); // unset: nothing to write
    ASSERT_TRUE(record.setChildValue(named(urn, "count"), "17"));
    EXPECT_FALSE(record.setChildValue(named(urn, "count"), "seventeen"));
    int number = 0;
    ASSERT_TRUE(record.getCount(number));
    EXPECT_EQ(number, 17);
    IXmlValueHolder* title = record.getChildValue(named(urn, "title"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->readValue("u"));
    std::string text;
    ASSERT_TRUE(record.getTitle(text));
    EXPECT_EQ(text, "u");
    EXPECT_EQ(write(record), "<TableRecord><title>u</title><count>17</count><time>-5</time></TableRecord>");
    record.clearValues();
    EXPECT_FALSE(record.getCount(number));
    EXPECT_EQ(write(record), "<TableRecord/>");
}

TEST(RecordMembers, aDerivedTypesRowsFollowItsBasesInEachNamespace)
{
    using namespace record_members_test;
    LogCapture log;
    const DerivedRecord first;
    std::vector<AbsoluteXmlName> names;
    first.getNamesOfAllPredefinedChildren(names);
    const std::vector<AbsoluteXmlName> expected{named(urn, "id"), named(urn, "tag"), named(urn, "label")};
    EXPECT_EQ(names, expected);
    // The repeated row is refused, and logged.
    EXPECT_EQ(log.count(4, "The element " + urn + " id has been registered"), 1);
    const DerivedRecord second;

    // An element of another namespace makes an object whose members are in
    // that namespace; the first namespace's objects keep theirs.
    const std::string other = "urn:example:other";
    DerivedRecord foreign(named(other, "DerivedRecord"));
    names.clear();
    foreign.getNamesOfAllPredefinedChildren(names);
    const std::vector<AbsoluteXmlName> foreignNames{named(other, "id"), named(other, "tag"), named(other, "label")};
    EXPECT_EQ(names, foreignNames);
    EXPECT_TRUE(foreign.setChildValue(named(other, "label"), "x"));
    EXPECT_FALSE(foreign.setChildValue(named(urn, "label"), "x"));
    EXPECT_TRUE(foreign.isPredefinedComplexChild(named(other, "tag")));
    EXPECT_TRUE(second.isPredefinedComplexChild(named(urn, "tag")));
    EXPECT_FALSE(second.isPredefinedComplexChild(named(other, "tag")));

    // The complex child a row declares takes its member's name.
    DerivedRecord parent;
    parent.setValue(named(urn, "tag"), WebServiceObjectPtr(boost::make_shared<ValueRecord>()));
    EXPECT_EQ(write(parent), "<DerivedRecord><tag xsi:type=\"TableRecord\"/></DerivedRecord>");
}

TEST(RecordMembers, recordsMadeOneAfterAnotherKeepTheirOwnValues)
{
    using namespace record_members_test;
    // Narrow and wide records of one type in turn, each holding values of
    // its own in every member, and the record each one made inside.
    const auto factory = makeFactory<GrowingRecord>();
    const char* const kinds[] = {"narrowRecord", "narrowRecord", "wideRecord", "narrowRecord", "wideRecord",
                                 "wideRecord", "narrowRecord"};
    std::vector<boost::shared_ptr<GrowingRecord>> records;
    for (const char* kind : kinds) {
        auto record = boost::static_pointer_cast<GrowingRecord>(factory(named(urn, kind)));
        ASSERT_TRUE(record);
        const std::string n = std::to_string(records.size());
        record->setValue(named(urn, "text"), WsValue("text of record " + n + ", longer than a short string"));
        record->setValue(named(urn, "number"), WsValue(1000LL + (long long)records.size()));
        if (std::string(kind) == "wideRecord") {
            for (int extra = 1; extra <= 6; ++extra)
                record->setValue(named(urn, "extra" + std::to_string(extra)), WsValue("extra " + n));
        }
        auto& inside = static_cast<ValueRecord&>(*record->made);
        inside.setTitle("inside " + n);
        inside.setCount(int(records.size()));
        records.push_back(record);
    }
    for (std::size_t index = 0; index < records.size(); ++index) {
        SCOPED_TRACE(index);
        const std::string n = std::to_string(index);
        const GrowingRecord& record = *records[index];
        const bool wide = std::string(kinds[index]) == "wideRecord";
        std::string expected = "<" + std::string(kinds[index]) + "><text>text of record " + n +
                               ", longer than a short string</text><number>" + std::to_string(1000 + index) +
                               "</number>";
        if (wide) {
            for (int extra = 1; extra <= 6; ++extra)
                expected += "<extra" + std::to_string(extra) + ">extra " + n + "</extra" + std::to_string(extra) + ">";
        }
        expected += "</" + std::string(kinds[index]) + ">";
        EXPECT_EQ(write(record), expected);
        EXPECT_EQ(write(*record.made), "<madeInside xsi:type=\"TableRecord\"><title>inside " + n +
                                           "</title><count>" + n + "</count></madeInside>");
    }
}
