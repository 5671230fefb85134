// Written objects are well-formed XML (checked by xmllint) and read back to
// objects that write the same bytes again.
#include "ParseHelpers.h"
#include "TestRecords.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/wait.h>

using namespace test_records;

namespace {
const std::string urn = orbilo::WebServiceNamespaceURN;
const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

WebServiceObjectSerializer& serializer()
{
    static WebServiceObjectSerializer instance(boost::make_shared<XmlNameResolver>(urn));
    return instance;
}

std::string write(const IWebServiceObject& object, bool withDeclarations)
{
    std::vector<unsigned char> buffer;
    serializer().serializeObject(object, withDeclarations, buffer);
    return std::string(buffer.begin(), buffer.end());
}

// A list document as the result stream writes it.
std::string writeList(const std::string& listName, const std::vector<boost::shared_ptr<TestRecord>>& items)
{
    std::vector<unsigned char> buffer(decl.begin(), decl.end());
    buffer.push_back('<');
    WebServiceObjectSerializer::serializeElementNameWithPrefix(urn, listName, buffer, XmlNameResolver(urn));
    WebServiceObjectSerializer::serializeAllPrefixAttributes(buffer, XmlNameResolver(urn));
    buffer.push_back('>');
    for (const auto& item : items)
        serializer().serializeObject(*item, false, buffer);
    WebServiceObjectSerializer::serializeEndElement(urn, listName, buffer, XmlNameResolver(urn));
    return std::string(buffer.begin(), buffer.end());
}

bool xmllintAccepts(const std::string& document)
{
    FILE* lint = popen("xmllint --noout - 2>&1", "w");
    if (!lint)
        return false;
    std::fwrite(document.data(), 1, document.size(), lint);
    const int status = pclose(lint);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ByteVectorPtr bytesOf(std::size_t count)
{
    auto bytes = boost::make_shared<ByteVector>();
    for (std::size_t i = 0; i < count; ++i)
        bytes->push_back(static_cast<unsigned char>(0xF0 + i));
    return bytes;
}

struct Case {
    const char* what;
    std::function<void(TestRecord&)> fill;
};

const Case cases[] = {
    {"nothing", [](TestRecord&) {}},
    {"escapes", [](TestRecord& r) { r.setTitle("\"quoted\" & 'single' <tag> \xE2\x82\xAC \xF0\x9F\x98\x80"); }},
    {"white space", [](TestRecord& r) { r.setTitle(" tab\tline\n end  "); }},
    {"empty string", [](TestRecord& r) { r.setTitle(""); }},
    {"numbers", [](TestRecord& r) {
         r.setNumber(-2147483647 - 1);
         r.setTime(9007199254740993LL);
         r.setSmall(-128);
         r.setFlag(true);
     }},
    {"false", [](TestRecord& r) { r.setFlag(false); }},
    {"bytes 0", [](TestRecord& r) { r.setData(bytesOf(0)); }},
    {"bytes 1", [](TestRecord& r) { r.setData(bytesOf(1)); }},
    {"bytes 2", [](TestRecord& r) { r.setData(bytesOf(2)); }},
    {"bytes 3", [](TestRecord& r) { r.setData(bytesOf(3)); }},
    {"bytes 4", [](TestRecord& r) { r.setData(bytesOf(4)); }},
    {"attributes", [](TestRecord& r) {
         r.setKind("a\"b<c>&'d e");
         r.setCount(-1);
     }},
    {"empty collections", [](TestRecord& r) {
         r.setTags({});
         r.setOthers({});
     }},
    {"collections", [](TestRecord& r) {
         auto first = boost::make_shared<TestTag>();
         first->setId(1);
         first->setLabel("one");
         r.setTags({first, boost::make_shared<TestTag>()});
         r.setOthers({boost::make_shared<TestTag>()});
     }},
    {"nested records", [](TestRecord& r) {
         auto main = boost::make_shared<TestTag>();
         main->setLabel("<main>");
         r.setMain(main);
         auto inner = boost::make_shared<TestRecord>();
         inner->setTitle("inner");
         auto innermost = boost::make_shared<TestRecord>();
         innermost->setTags({boost::make_shared<TestTag>()});
         inner->setNext(innermost);
         r.setNext(inner);
     }},
};
} // namespace

TEST(RoundTrip, aWrittenRecordReadsBackToTheSameBytes)
{
    for (const auto& c : cases) {
        TestRecord record;
        c.fill(record);
        const std::string document = decl + write(record, true);
        EXPECT_TRUE(xmllintAccepts(document)) << c.what << ": " << document;
        for (std::size_t piece : {0, 1}) {
            const auto outcome = parseBody<TestRecord>(document, "", "", piece);
            ASSERT_TRUE(outcome.ok) << c.what << ": " << outcome.error;
            ASSERT_EQ(outcome.objects.size(), 1u);
            EXPECT_EQ(decl + write(*outcome.objects[0], true), document) << c.what;
        }
    }
}

TEST(RoundTrip, aListReadsBackItemByItem)
{
    std::vector<boost::shared_ptr<TestRecord>> items;
    for (const auto& c : cases) {
        items.push_back(boost::make_shared<TestRecord>(wsName("testRecord")));
        c.fill(*items.back());
    }
    const std::string document = writeList("TestRecords", items);
    EXPECT_TRUE(xmllintAccepts(document));
    EXPECT_NE(document.find("<testRecord xsi:type=\"TestRecord\"/>"), std::string::npos);

    const auto outcome = parseBody<TestRecord>(document, urn, "TestRecords", 3);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    ASSERT_EQ(outcome.objects.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(write(*outcome.objects[i], false), write(*items[i], false)) << cases[i].what;

    const std::string empty = writeList("TestRecords", {});
    EXPECT_EQ(empty, decl + "<TestRecords xmlns=\"" + urn +
                         "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"></TestRecords>");
    EXPECT_TRUE(xmllintAccepts(empty));
    EXPECT_TRUE(parseBody<TestRecord>(empty, urn, "TestRecords").ok);
}

TEST(RoundTrip, whatTheEncodingCannotCarry)
{
    // Control bytes are dropped when written; a carriage return in text,
    // and a tab, line feed or carriage return in an attribute value, are
    // written as references, which reading turns back into themselves (as
    // they stand, XML reading would make a line feed or blanks of them).
    TestRecord record;
    record.setTitle(std::string("a\x01\x02\x1b" "b\x7f\r\nc\rd", 12));
    record.setKind("x\ty\nz\r.");
    const std::string document = decl + write(record, true);
    EXPECT_TRUE(xmllintAccepts(document));
    const auto outcome = parseBody<TestRecord>(document, "", "");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    std::string title, kind;
    outcome.objects[0]->getTitle(title);
    outcome.objects[0]->getKind(kind);
    EXPECT_EQ(title, "ab\x7f\r\nc\rd");
    EXPECT_EQ(kind, "x\ty\nz\r.");

    // An empty element gives a text member the empty text and a Boolean
    // member true (the empty text is not "false"); a number member stays
    // unset, and so still marked.
    TestStatus status;
    const std::string statusDocument = decl + write(status, true);
    EXPECT_TRUE(xmllintAccepts(statusDocument));
    const auto statuses = parseBody<TestStatus>(statusDocument, "", "");
    ASSERT_TRUE(statuses.ok) << statuses.error;
    const TestStatus& read = *statuses.objects[0];
    std::string uuid = "unset";
    bool mounted = false;
    long long features = 0;
    EXPECT_TRUE(read.getUuid(uuid));
    EXPECT_EQ(uuid, "");
    EXPECT_TRUE(read.getMounted(mounted));
    EXPECT_TRUE(mounted);
    EXPECT_FALSE(read.getFeatures(features));
    EXPECT_EQ(write(read, false), "<TestStatus><mounted>true</mounted><uuid/><features/></TestStatus>");
}
