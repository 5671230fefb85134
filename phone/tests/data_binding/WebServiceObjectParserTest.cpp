#include "LogCapture.h"
#include "ParseHelpers.h"
#include "TestRecords.h"
#include "data_binding/CollectionElementContext.h"
#include "data_binding/ComplexElementContext.h"
#include "data_binding/IParserErrorReporter.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace test_records;

namespace {
const std::string urn = orbilo::WebServiceNamespaceURN;
const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

ParseOutcome<TestRecord> parseRecord(const std::string& body, std::size_t pieceSize = 0)
{
    return parseBody<TestRecord>(body, "", "", pieceSize);
}

std::string titleOf(const TestRecord& record)
{
    std::string title = "<unset>";
    record.getTitle(title);
    return title;
}
} // namespace

TEST(WebServiceObjectParser, theHeadIsReadAsUtf8WhateverItSays)
{
    const std::string record = "<TestRecord><title>\xC3\xA9</title></TestRecord>";
    const std::string bodies[] = {
        record,
        decl + record,
        "\xEF\xBB\xBF  \r\n" + decl + record,
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + record,
        "\n\t" + record,
    };
    for (const auto& body : bodies) {
        for (std::size_t piece : {0, 1, 3}) {
            const auto outcome = parseRecord(body, piece);
            ASSERT_TRUE(outcome.ok) << body << " / " << piece << ": " << outcome.error;
            ASSERT_EQ(outcome.objects.size(), 1u);
            EXPECT_EQ(titleOf(*outcome.objects[0]), "\xC3\xA9");
        }
    }
    for (const std::string body : {"", "   ", "no markup at all"}) {
        const auto outcome = parseRecord(body);
        EXPECT_FALSE(outcome.ok) << body;
        EXPECT_FALSE(outcome.error.empty()) << body;
    }
}

TEST(WebServiceObjectParser, wrapperModeReadsEveryChildAsOneObject)
{
    LogCapture log;
    const std::string body = decl + "<TestRecords xmlns=\"" + urn + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                             "  <testRecord xsi:type=\"TestRecord\"><title>a</title></testRecord>\n"
                             "  <anything><title>b</title></anything>\n"
                             "  <TestRecord/>\n"
                             "</TestRecords>";
    for (std::size_t piece : {0, 1, 5}) {
        const auto outcome = parseBody<TestRecord>(body, urn, "TestRecords", piece);
        ASSERT_TRUE(outcome.ok) << outcome.error;
        ASSERT_EQ(outcome.objects.size(), 3u);
        EXPECT_EQ(outcome.objects[0]->getName(), "testRecord");
        EXPECT_EQ(outcome.objects[1]->getName(), "anything");
        EXPECT_EQ(outcome.objects[2]->getName(), "TestRecord");
        EXPECT_EQ(outcome.objects[0]->getNameSpace(), urn);
        EXPECT_EQ(titleOf(*outcome.objects[0]), "a");
        EXPECT_EQ(titleOf(*outcome.objects[1]), "b");
        EXPECT_EQ(titleOf(*outcome.objects[2]), "<unset>");
    }
    const auto empty = parseBody<TestRecord>("<TestRecords></TestRecords>", urn, "TestRecords");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.objects.empty());
    EXPECT_EQ(log.count(4, "no open root element"), 0);
}

TEST(WebServiceObjectParser, readsEveryKindOfMember)
{
    LogCapture log;
    const std::string body =
        "<p:TestRecord xmlns:p=\"" + urn + "\" count=\"3\" kind=\"a&amp;b&#38;&lt;c&#x26;#38;\" unknown=\"1\">"
        "  <p:title>x &lt; y &#x41;<![CDATA[<z>]]></p:title><flag>FALSE</flag><number> 12abc</number>"
        "  <time>-1700000000000</time><small>-1</small><data>YWJj\n</data>"
        "  <main xsi:type=\"TestTag\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" id=\"9\"><label/></main>"
        "  <tags><tag id=\"1\"/><tag id=\"2\"/></tags><others><TestTag id=\"3\"/></others>"
        "  <next><title>inner</title></next>"
        "</p:TestRecord>";
    const auto outcome = parseRecord(body);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const TestRecord& r = *outcome.objects.at(0);
    std::string kind;
    int count = 0, number = 0;
    long long time = 0;
    signed char small = 0;
    bool flag = true;
    ByteVectorPtr data;
    EXPECT_TRUE(r.getKind(kind) && r.getCount(count) && r.getNumber(number) && r.getTime(time) &&
                r.getSmall(small) && r.getFlag(flag) && r.getData(data));
    EXPECT_EQ(kind, "a&b&<c&#38;");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(titleOf(r), "x < y A<z>");
    EXPECT_FALSE(flag);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(time, -1700000000000LL);
    EXPECT_EQ(small, -1);
    EXPECT_EQ(std::string(data->begin(), data->end()), "abc");
    ASSERT_TRUE(r.getMain());
    int id = 0;
    std::string label = "unset";
    EXPECT_TRUE(r.getMain()->getId(id) && r.getMain()->getLabel(label));
    EXPECT_EQ(id, 9);
    EXPECT_EQ(label, "");
    ASSERT_TRUE(r.getChildren(r.member("tags")));
    EXPECT_EQ(r.getChildren(r.member("tags"))->size(), 2u);
    EXPECT_EQ(r.getChildren(r.member("others"))->size(), 1u);
    auto next = boost::dynamic_pointer_cast<TestRecord>(r.getChildObject(r.member("next")));
    ASSERT_TRUE(next);
    EXPECT_EQ(titleOf(*next), "inner");
    EXPECT_EQ(log.count(4, "failed to set the attribute :unknown on element " + urn + " TestRecord with the value 1"), 1);
}

TEST(WebServiceObjectParser, aValueThatDoesNotConvertLeavesItsChildUnset)
{
    const auto outcome = parseRecord("<TestRecord><number>many</number><time>99999999999999999999</time>"
                                     "<small>200</small><title>ok</title></TestRecord>");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    int number = 0;
    long long time = 0;
    signed char small = 0;
    EXPECT_FALSE(outcome.objects[0]->getNumber(number));
    EXPECT_FALSE(outcome.objects[0]->getTime(time));
    EXPECT_FALSE(outcome.objects[0]->getSmall(small));
    EXPECT_EQ(titleOf(*outcome.objects[0]), "ok");
}

TEST(WebServiceObjectParser, namespacesApplyToTheirElementAndItsDescendantsOnly)
{
    // Members of an object are looked up in the namespace it was made in.
    const auto other = parseRecord("<TestRecord xmlns=\"urn:other\"><title>t</title></TestRecord>");
    ASSERT_TRUE(other.ok) << other.error;
    EXPECT_EQ(other.objects[0]->getNameSpace(), "urn:other");
    EXPECT_EQ(titleOf(*other.objects[0]), "t");

    // A default namespace declared on one member does not reach its sibling.
    const auto scoped = parseRecord("<TestRecord><main xmlns=\"" + urn + "\"/><title>t</title></TestRecord>");
    ASSERT_TRUE(scoped.ok) << scoped.error;
    const auto foreign = parseRecord("<TestRecord><main xmlns=\"urn:other\"/><title>t</title></TestRecord>");
    EXPECT_FALSE(foreign.ok);

    // A prefix bound on one sibling is unbound on the next: libxml2 says so.
    const auto unbound = parseRecord("<TestRecord><title xmlns:x=\"" + urn + "\">t</title><x:number>1</x:number></TestRecord>");
    EXPECT_FALSE(unbound.ok);
    EXPECT_EQ(unbound.error, "Namespace prefix x on number is not defined");
}

TEST(WebServiceObjectParser, everyErrorHasItsText)
{
    LogCapture log;
    struct Case {
        const char* body;
        bool wrapper;
        std::size_t piece;
        std::string error;
    };
    const Case cases[] = {
        {"<Other><TestRecord/></Other>", true, 1, "invalid root element"},
        {"<Other/>", true, 0, "no start-element for the end-element Other"},
        {"<TestRecord><bogus>x</bogus></TestRecord>", false, 1, "The failed to parse the element"},
        {"<TestRecord><bogus>x</bogus></TestRecord>", false, 0, "the end-element does not match the start-element"},
        {"<TestRecord><tags><tag/><label/></tags></TestRecord>", false, 0,
         "the end-element does not match the start-element"},
        {"<TestRecord><title><b>x</b></title></TestRecord>", false, 1, "The failed to parse the element"},
        {"<TestRecord><title>x</TestRecord>", false, 0,
         "Opening and ending tag mismatch: title line 1 and TestRecord"},
        {"<TestRecord>&unknown;</TestRecord>", false, 0, "Entity 'unknown' not defined"},
        {"<TestRecord>", false, 0, "Extra content at the end of the document"},
    };
    for (const auto& c : cases) {
        const auto outcome = parseBody<TestRecord>(c.body, c.wrapper ? urn : "", c.wrapper ? "TestRecords" : "", c.piece);
        EXPECT_FALSE(outcome.ok) << c.body;
        EXPECT_TRUE(outcome.objects.empty()) << c.body;
        EXPECT_EQ(outcome.error, c.error) << c.body << " / " << c.piece;
    }
    EXPECT_GE(log.count(5, "invalid root element " + urn + " Other, expected: " + urn + " TestRecords"), 1);
    EXPECT_GE(log.count(5, "unknown item " + urn + " label in collection " + urn + " tags"), 1);
    EXPECT_GE(log.count(4, "the element " + urn + " bogus is not defined in " + urn + " TestRecord"), 1);
    EXPECT_GE(log.count(4, "the simple element " + urn + " title has no child-element b"), 1);
    EXPECT_GE(log.count(4, "the element " + urn + ":bogus does not match me " + urn + " TestRecord"), 1);
}

TEST(WebServiceObjectParser, libxml2ErrorsArriveInItsOwnWordsAndNowhereElse)
{
    LogCapture log; // keeps our own lines off standard error
    const std::string bodies[] = {
        std::string("<\0\0\0T\0\0\0\xff\xff\xff\xff", 12), // read as UCS-4, does not convert
        "<TestRecord><title>\xff</title></TestRecord>",
        "<TestRecord><title>\xC0\x8D</title></TestRecord>",
    };
    for (const auto& body : bodies) {
        testing::internal::CaptureStderr();
        const auto outcome = parseRecord(body);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.error.empty());
        EXPECT_EQ(printed, "");
    }
}

TEST(WebServiceObjectParser, errorsThatOnlyBrokenEventsCanCause)
{
    LogCapture log;
    WebServiceObjectParser<TestRecord> parser("", "");
    ASSERT_TRUE(parser.startParsing());
    parser.onEndElement("", "", "stray");
    EXPECT_EQ(parser.getErrorMessage(), "no name-resolver for the end-element stray");
    EXPECT_EQ(log.count(5, "no name-resolver for the end-element :stray"), 1);

    // An element whose prefix is bound nowhere gets no context; an end
    // element without one is refused.
    parser.onStartElement("q", "", "x", {}, {});
    parser.onEndElement("", urn, "x");
    EXPECT_EQ(parser.getErrorMessage(), "no start-element for the end-element x");
    EXPECT_EQ(log.count(5, "no start-element matches x"), 1);

    // A simple child closed under another name (after one closed under its
    // own) is refused, and said so once.
    {
        WebServiceObjectParser<TestRecord> records("", "");
        ASSERT_TRUE(records.startParsing());
        records.onStartElement("", urn, "TestRecord", {}, {});
        records.onStartElement("", urn, "title", {}, {});
        records.onCharacters("kept");
        records.onEndElement("", urn, "title");
        records.onStartElement("", urn, "number", {}, {});
        records.onEndElement("", urn, "flag");
        EXPECT_EQ(records.getErrorMessage(), "the end-element does not match the start-element");
        EXPECT_EQ(log.count(4, "the element " + urn + ":flag does not match me " + urn + " number"), 1);
        records.onEndElement("", urn, "TestRecord");
        EXPECT_EQ(records.getErrorMessage(), "the end-element does not match the start-element");
    }

    // A collection refuses a child that is not named like its items.
    struct Reporter : IParserErrorReporter {
        std::vector<std::string> texts;
        void reportError(const std::string& text) override { texts.push_back(text); }
    } reporter;
    TestRecord owner;
    ComplexElementContext ownerContext(owner.getXmlName(), &reporter, makeFactory<TestRecord>(), {}, {});
    CollectionElementContext tags(owner.member("tags"), &reporter, &ownerContext, makeFactory<TestTag>(),
                                  owner.member("tag"));
    EXPECT_FALSE(tags.onStartChildElement(urn, "label", {}, {}));
    EXPECT_TRUE(tags.onStartChildElement(urn, "tag", {}, {}));
    EXPECT_EQ(reporter.texts, std::vector<std::string>{"Failed to parse the item"});
}

TEST(WebServiceObjectParser, anUndefinedChildFailsTheBodyWhicheverPieceHoldsIt)
{
    std::string body = "<TestRecord>";
    for (int i = 0; i < 50; ++i)
        body += "<title>t</title>";
    body += "<bogus/></TestRecord>";
    for (std::size_t piece : {0, 1, 2, 7, 64, 333})
        EXPECT_FALSE(parseRecord(body, piece).ok) << piece;
}

TEST(WebServiceObjectParser, bodiesTooDeepOrTooLargeAreRejected)
{
    auto nested = [](int depth) {
        std::string body = "<TestRecord>";
        for (int i = 1; i < depth; ++i)
            body += "<next>";
        for (int i = 1; i < depth; ++i)
            body += "</next>";
        return body + "</TestRecord>";
    };
    const auto deepest = parseRecord(nested(64));
    EXPECT_TRUE(deepest.ok) << deepest.error;
    for (std::size_t piece : {0, 1}) {
        const auto tooDeep = parseRecord(nested(65), piece);
        EXPECT_FALSE(tooDeep.ok);
        EXPECT_EQ(tooDeep.error, "the XML elements are nested deeper than 64 levels");
    }

    const std::string record = "<TestRecord><title>t</title></TestRecord>";
    const std::size_t limit = WebServiceObjectParserBase::MaxBodySize;
    std::string body = record + std::string(limit - record.size(), ' ');
    const auto atLimit = parseRecord(body, 1 << 20);
    EXPECT_TRUE(atLimit.ok) << atLimit.error;
    body.push_back(' ');
    const auto overLimit = parseRecord(body, 1 << 20);
    EXPECT_FALSE(overLimit.ok);
    EXPECT_EQ(overLimit.error, "the XML body is larger than 16777216 bytes");
}

TEST(WebServiceObjectParser, aBodyThatMakesTooManyObjectsIsRejected)
{
    // Empty elements cost four bytes of body and a whole object each: a full
    // body of them stops at the object limit instead of building millions.
    std::string body = "<TestRecords xmlns=\"" + urn + "\">";
    const std::string end = "</TestRecords>";
    while (body.size() + 4 + end.size() <= WebServiceObjectParserBase::MaxBodySize)
        body += "<a/>";
    body += end;
    const auto flood = parseBody<TestRecord>(body, urn, "TestRecords", 1 << 20);
    EXPECT_FALSE(flood.ok);
    EXPECT_EQ(flood.error, "the objects of the XML body take more than 67108864 bytes");
    // Small objects stop at their count instead.
    std::string ids = "<TestTags xmlns=\"" + urn + "\">";
    for (std::size_t i = 0; i <= WebServiceObjectParserBase::MaxObjects; ++i)
        ids += "<t/>";
    const auto many = parseBody<TestTag>(ids + "</TestTags>", urn, "TestTags", 1 << 20);
    EXPECT_FALSE(many.ok);
    EXPECT_EQ(many.error, "the XML body makes more than 100000 objects");

    // Every object counts: top-level ones, complex children, collection items.
    struct Case {
        const char* body;
        bool ok;
    };
    const Case cases[] = {
        {"<TestRecord><main/><tags><tag/></tags></TestRecord>", true},
        {"<TestRecord><main/><tags><tag/><tag/></tags></TestRecord>", false},
        {"<TestRecord><next><next><next/></next></next></TestRecord>", false},
        {"<TestRecord><next><next/></next></TestRecord>", true},
    };
    for (const Case& entry : cases) {
        WebServiceObjectParser<TestRecord> parser("", "");
        parser.limitObjects(3);
        ASSERT_TRUE(parser.startParsing());
        parser.pushText(reinterpret_cast<const unsigned char*>(entry.body), std::strlen(entry.body));
        EXPECT_EQ(parser.finishParsing() != nullptr, entry.ok) << entry.body;
        if (!entry.ok) {
            EXPECT_EQ(parser.getErrorMessage(), "the XML body makes more than 3 objects") << entry.body;
        }
    }
}
