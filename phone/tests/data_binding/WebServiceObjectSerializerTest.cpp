#include "LogCapture.h"
#include "TestRecords.h"
#include "data_binding/BatteryStatus.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"
#include "data_binding/XmlTextBuffer.h"

#include <gtest/gtest.h>

using namespace test_records;

namespace {
const std::string declarations =
    " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

std::string serialize(const IWebServiceObject& object, bool withDeclarations = false)
{
    WebServiceObjectSerializer serializer(boost::make_shared<XmlNameResolver>(orbilo::WebServiceNamespaceURN));
    std::vector<unsigned char> buffer;
    EXPECT_TRUE(serializer.serializeObject(object, withDeclarations, buffer));
    return std::string(buffer.begin(), buffer.end());
}

ByteVectorPtr bytesOf(const std::string& text)
{
    return boost::make_shared<ByteVector>(text.begin(), text.end());
}
} // namespace

TEST(WebServiceObjectSerializer, writesTheEncodingByteForByte)
{
    struct Case {
        const char* what;
        std::function<void(TestRecord&)> fill;
        std::string xml; // the record's children, or "/>" for none
    };
    const Case cases[] = {
        {"nothing set", [](TestRecord&) {}, "/>"},
        {"escapes", [](TestRecord& r) { r.setTitle("a\"b&c'd<e>f"); }, "><title>a&quot;b&amp;c&apos;d&lt;e&gt;f</title></TestRecord>"},
        {"control bytes",
         [](TestRecord& r) { r.setTitle(std::string("x\x01y\x1fz\t\n\r\x7f\xc3\xa9", 11)); },
         "><title>xyz\t\n&#13;\x7f\xc3\xa9</title></TestRecord>"},
        {"empty string", [](TestRecord& r) { r.setTitle(""); }, "><title/></TestRecord>"},
        {"bytes that are no UTF-8 character",
         [](TestRecord& r) { r.setTitle("caf\xE9|\xC0\x8D|\xE2\x82|\xED\xA0\x80|\xEF\xBF\xBF|\xF4\x90\x80\x80"); },
         "><title>caf\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD|"
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|"
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</title></TestRecord>"},
        {"UTF-8 characters",
         [](TestRecord& r) { r.setTitle("\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"); },
         "><title>\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF</title></TestRecord>"},
        {"only dropped bytes", [](TestRecord& r) { r.setTitle("\x02\x03"); }, "><title/></TestRecord>"},
        {"numbers and flags",
         [](TestRecord& r) {
             r.setFlag(false);
             r.setNumber(-2147483647 - 1);
             r.setTime(-1700000000123LL);
             r.setSmall(static_cast<signed char>(0x80));
         },
         "><flag>false</flag><number>-2147483648</number><time>-1700000000123</time><small>-128</small></TestRecord>"},
        {"minus one", [](TestRecord& r) { r.setSmall(-1); }, "><small>-1</small></TestRecord>"},
        {"bytes 0", [](TestRecord& r) { r.setData(bytesOf("")); }, "><data/></TestRecord>"},
        {"bytes null", [](TestRecord& r) { r.setData(ByteVectorPtr()); }, "><data/></TestRecord>"},
        {"bytes 1", [](TestRecord& r) { r.setData(bytesOf("a")); }, "><data>YQ==</data></TestRecord>"},
        {"bytes 2", [](TestRecord& r) { r.setData(bytesOf("ab")); }, "><data>YWI=</data></TestRecord>"},
        {"bytes 3", [](TestRecord& r) { r.setData(bytesOf("abc")); }, "><data>YWJj</data></TestRecord>"},
        {"bytes 4", [](TestRecord& r) { r.setData(bytesOf("abcd")); }, "><data>YWJjZA==</data></TestRecord>"},
        {"attributes in byte order, escaped",
         [](TestRecord& r) {
             r.setKind("<k>");
             r.setCount(2);
         },
         " count=\"2\" kind=\"&lt;k&gt;\"/>"},
        {"declaration order, not name order",
         [](TestRecord& r) {
             r.setNumber(1);
             r.setTitle("t");
         },
         "><title>t</title><number>1</number></TestRecord>"},
        {"empty collection", [](TestRecord& r) { r.setTags({}); }, "><tags/></TestRecord>"},
        {"collection of nulls", [](TestRecord& r) { r.setTags({nullptr, nullptr}); }, "><tags/></TestRecord>"},
        {"items take the item name and carry their type",
         [](TestRecord& r) {
             auto tag = boost::make_shared<TestTag>();
             tag->setId(5);
             r.setTags({tag, nullptr, boost::make_shared<TestTag>()});
         },
         "><tags><tag id=\"5\" xsi:type=\"TestTag\"/><tag xsi:type=\"TestTag\"/></tags></TestRecord>"},
        {"items without an item name keep their own",
         [](TestRecord& r) { r.setOthers({boost::make_shared<TestTag>(), boost::make_shared<TestTag>(wsName("testTag"))}); },
         "><others><TestTag/><testTag xsi:type=\"TestTag\"/></others></TestRecord>"},
        {"nested records",
         [](TestRecord& r) {
             auto main = boost::make_shared<TestTag>();
             main->setLabel("m");
             r.setMain(main);
             auto next = boost::make_shared<TestRecord>();
             next->setTitle("inner");
             next->setTags({boost::make_shared<TestTag>()});
             r.setNext(next);
         },
         "><main xsi:type=\"TestTag\"><label>m</label></main><next xsi:type=\"TestRecord\"><title>inner</title>"
         "<tags><tag xsi:type=\"TestTag\"/></tags></next></TestRecord>"},
    };
    for (const auto& c : cases) {
        TestRecord record;
        c.fill(record);
        EXPECT_EQ(serialize(record), "<TestRecord" + c.xml) << c.what;
    }
}

TEST(WebServiceObjectSerializer, declarationsGoOnTheOuterElementOnly)
{
    TestRecord record;
    EXPECT_EQ(serialize(record, true), "<TestRecord" + declarations + "/>");
    record.setMain(boost::make_shared<TestTag>());
    EXPECT_EQ(serialize(record, true),
              "<TestRecord" + declarations + "><main xsi:type=\"TestTag\"/></TestRecord>");

    // A name that differs only in letter case still gets the type attribute;
    // a bare name with no namespace gets no prefix either.
    TestTag lower(wsName("testtag"));
    EXPECT_EQ(serialize(lower), "<testtag xsi:type=\"TestTag\"/>");
    SimpleRootObject<long long> time(AbsoluteXmlName("", "PSCurrentTime"));
    time.setValue(1234567890123LL);
    EXPECT_EQ(serialize(time, true), "<PSCurrentTime" + declarations + ">1234567890123</PSCurrentTime>");
}

// Markup is gathered before it enters the buffer: names of every length,
// among them lengths that fill the gathering exactly where an empty tag
// closes and names longer than all of it, come out whole and in order.
TEST(WebServiceObjectSerializer, markupOfAnyLengthComesOutWhole)
{
    for (std::size_t length = 1; length <= 1100; ++length) {
        const std::string name(length, 'n');
        TestRecord record;
        record.setOthers({boost::make_shared<TestTag>(wsName(name)), boost::make_shared<TestTag>(wsName(name))});
        const std::string item = "<" + name + " xsi:type=\"TestTag\"/>";
        ASSERT_EQ(serialize(record), "<TestRecord><others>" + item + item + "</others></TestRecord>") << length;

        TestRecord outer;
        auto inner = boost::make_shared<TestRecord>();
        inner->setTitle(name);
        outer.setNext(inner);
        ASSERT_EQ(serialize(outer, true), "<TestRecord" + declarations + "><next xsi:type=\"TestRecord\"><title>" + name
                                              + "</title></next></TestRecord>")
            << length;
    }
}

TEST(WebServiceObjectSerializer, markedChildrenAreWrittenEmptyUntilSet)
{
    TestStatus status;
    EXPECT_EQ(serialize(status, true),
              "<TestStatus" + declarations + "><mounted/><uuid/><features/></TestStatus>");
    status.setMounted(true);
    status.setFeatures(-3);
    EXPECT_EQ(serialize(status),
              "<TestStatus><mounted>true</mounted><uuid/><features>-3</features></TestStatus>");
}

TEST(WebServiceObjectSerializer, skipsValuesWithoutHolders)
{
    LogCapture log;
    TestTag tag;
    tag.setValue(std::string("undeclared"), WsValue(1));
    EXPECT_EQ(serialize(tag), "<TestTag/>");
    EXPECT_EQ(log.count(4, "Failed to get the ValueHolder when serializing the attribute undeclared"), 1);
}

// Members written from their stored values give what their getters would:
// the text escaped, a value of another kind than the getter's as no text
// (an empty element), and nothing once the values are dropped.
TEST(WebServiceObjectSerializer, storedMembersAreWrittenAsTheirGettersGiveThem)
{
    com_pavex_ruv::data_binding::BatteryStatus battery;
    battery.setLevel("5<6");
    battery.setAge(42);
    EXPECT_EQ(serialize(battery), "<BatteryStatus><level>5&lt;6</level><age>42</age></BatteryStatus>");
    battery.setValue(AbsoluteXmlName(battery.getNameSpace(), "age"), WsValue(std::string("42")));
    long long age = 0;
    EXPECT_FALSE(battery.getAge(age));
    EXPECT_EQ(serialize(battery), "<BatteryStatus><level>5&lt;6</level><age/></BatteryStatus>");
    battery.setStatus("");
    EXPECT_EQ(serialize(battery), "<BatteryStatus><level>5&lt;6</level><status/><age/></BatteryStatus>");
    battery.clearValues();
    EXPECT_EQ(serialize(battery), "<BatteryStatus/>");
}

TEST(XmlTextBuffer, writesAtAPositionAfterCuttingTheRest)
{
    std::vector<unsigned char> buffer{'a', 'b', 'c', 'd'};
    EXPECT_EQ(writeTextAt(buffer, 1, "XY"), 2u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "aXY");
    EXPECT_EQ(writeEscapedTextAt(buffer, 3, "<"), 4u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "aXY&lt;");
    EXPECT_EQ(writeEscapedTextAt(buffer, 0, std::string("\x01", 1)), 0u);
    EXPECT_TRUE(buffer.empty());
}

// Every byte, and a two-byte character, at every place of texts long enough
// to span several of the scan's blocks and its short last one, beside what
// the byte rule makes of it: kept, dropped (controls), a reference (CR), an
// entity (the five), or U+FFFD (a byte that begins no character).
TEST(XmlTextBuffer, everyByteIsEscapedWhereverItStands)
{
    auto expected = [](unsigned char byte) -> std::string {
        switch (byte) {
        case '"': return "&quot;";
        case '&': return "&amp;";
        case '\'': return "&apos;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '\r': return "&#13;";
        case '\t': case '\n': return std::string(1, char(byte));
        default: break;
        }
        if (byte < 0x20)
            return "";
        if (byte >= 0x80)
            return "\xEF\xBF\xBD";
        return std::string(1, char(byte));
    };
    for (const std::size_t length : {1u, 7u, 15u, 16u, 17u, 31u, 33u, 40u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (unsigned byte = 0; byte < 256; ++byte) {
                std::string text(length, 'x');
                text[at] = char(byte);
                std::vector<unsigned char> buffer{'#'};
                const std::string want = std::string(at, 'x') + expected(byte) + std::string(length - at - 1, 'x');
                EXPECT_EQ(writeEscapedTextAt(buffer, 1, text), want.size()) << length << " " << at << " " << byte;
                ASSERT_EQ(std::string(buffer.begin() + 1, buffer.end()), want) << length << " " << at << " " << byte;
            }
            if (at + 1 < length) {
                std::string text(length, 'x');
                text.replace(at, 2, "\xC3\xA9");
                std::vector<unsigned char> buffer;
                writeEscapedTextAt(buffer, 0, text);
                EXPECT_EQ(std::string(buffer.begin(), buffer.end()), text) << length << " " << at;
            }
        }
    }
}

TEST(XmlNameResolver, mapsPrefixesBothWays)
{
    LogCapture log;
    XmlNameResolver resolver("urn:d");
    std::vector<std::string> prefixes;
    resolver.getAllPrefixes(prefixes);
    EXPECT_EQ(prefixes, (std::vector<std::string>{"", "xsi"}));
    EXPECT_EQ(log.count(3, "registerMapping prefix xsi => http://www.w3.org/2001/XMLSchema-instance"), 1);

    resolver.registerMapping("p", "urn:a");
    resolver.registerMapping("p", "urn:b");
    ASSERT_NE(resolver.getNamespace("p"), nullptr);
    EXPECT_EQ(*resolver.getNamespace("p"), "urn:b");
    EXPECT_EQ(resolver.getPrefix("urn:b"), "p");
    EXPECT_EQ(resolver.getNamespace("q"), nullptr);

    const std::string unmapped = "urn:never";
    EXPECT_EQ(&resolver.getPrefix(unmapped), &unmapped);

    XmlNameResolver copy(static_cast<const IXmlNameResolver&>(resolver));
    EXPECT_EQ(*copy.getNamespace(""), "urn:d");
    EXPECT_EQ(*copy.getNamespace("p"), "urn:b");
}
