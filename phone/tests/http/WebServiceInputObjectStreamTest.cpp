#include "../data_binding/LogCapture.h"
#include "../data_binding/TestRecords.h"
#include "WebServiceInputObjectStream.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"
#include "http/IHttpRequestChannel.h"
#include "http/requesthead.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace com_pavex_ruv;
using namespace test_records;

namespace {

// A request whose body arrives in the given pieces, then ends with endResult.
class FakeRequest : public http::IHttpRequestChannel {
public:
    FakeRequest(const std::string& method, const std::string& uri, std::vector<std::string> bodyPieces = {},
                int32_t endResult = -1)
        : pieces(std::move(bodyPieces)), endResult(endResult)
    {
        head = boost::make_shared<http::requesthead>();
        head->method = method;
        head->uri = uri;
    }

    uint64_t getConnectionID() override { return 1; }
    boost::shared_ptr<http::requesthead> getRequestHead() override { return head; }
    int32_t readRequestBody(http::ByteBufferPtr& out) override
    {
        ++reads;
        if (next >= pieces.size())
            return endResult;
        const std::string& piece = pieces[next++];
        out = boost::make_shared<http::ByteBuffer>(piece.begin(), piece.end());
        return static_cast<int32_t>(piece.size());
    }
    void cleanUpRequestBody() override { next = pieces.size(); }
    void forceCloseConnection() override {}
    void requestRedispatch() override {}

    boost::shared_ptr<http::requesthead> head;
    std::vector<std::string> pieces;
    std::size_t next = 0;
    int32_t endResult;
    int reads = 0;
};

std::vector<std::string> split(const std::string& body, std::size_t pieceSize)
{
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < body.size(); at += pieceSize)
        pieces.push_back(body.substr(at, pieceSize));
    return pieces;
}

std::string write(const IWebServiceObject& object)
{
    WebServiceObjectSerializer serializer(boost::make_shared<XmlNameResolver>(orbilo::WebServiceNamespaceURN));
    std::vector<unsigned char> buffer;
    serializer.serializeObject(object, false, buffer);
    return std::string(buffer.begin(), buffer.end());
}

// A golden document that the desktop's tests read as well.
std::string fixture(const std::string& name)
{
    std::ifstream file(std::string(ORBILO_WEBSERVICE_FIXTURES_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

TEST(WebServiceInputObjectStream, readsTheGoldenIdLists)
{
    const std::string urn = orbilo::WebServiceNamespaceURN;
    const std::pair<const char*, const char*> documents[] = {
        {"BrowserBookmarkIDArray.request.xml", "BrowserBookmarkIDArray"},
        {"CollectionOfLong.reply.xml", "CollectionOfLong"},
    };
    const std::vector<long long> expected[] = {{42, 1099511627776LL}, {5, -7, 0, 1099511627776LL}};
    for (int i = 0; i < 2; ++i) {
        const std::string body = fixture(documents[i].first);
        ASSERT_FALSE(body.empty()) << documents[i].first;
        FakeRequest request("POST", "/BrowserDataService/deleteBookmarks?x=1", split(body, 5));
        WebServiceInputObjectStream input(request);
        std::vector<boost::shared_ptr<SimpleRootObject<long long>>> ids;
        ASSERT_TRUE(input.readObjects(urn, documents[i].second, ids)) << documents[i].first;
        std::vector<long long> values;
        for (const auto& id : ids) {
            long long value = 0;
            EXPECT_TRUE(id->getValue(value));
            values.push_back(value);
            EXPECT_EQ(id->getName(), "item");
        }
        EXPECT_EQ(values, expected[i]) << documents[i].first;
    }
}

TEST(WebServiceInputObjectStream, queryItemsAndTheirDecoding)
{
    LogCapture log;
    struct Case {
        const char* uri;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"/S/m?a=1&&b=2", {{"a", "1"}, {"b", "2"}}},
        {"/S/m?&a=1", {{"", ""}, {"a", "1"}}},
        {"/S/m?a=1&", {{"a", "1"}, {"", ""}}},
        {"/S/m?a=1&a=2", {{"a", "1"}}},
        {"/S/m?n=%4&m=%G1&k=%&ok=%41", {{"ok", "A"}}},
        {"/S/m?a%20b=1&x+y=2", {{"a%20b", "1"}, {"x+y", "2"}}},
        {"/S/m?k=a=b", {{"k", "a=b"}}},
        {"/S/m?x=a+b%21&flag", {{"x", "a b!"}, {"flag", ""}}},
        {"/S/m?p=/a/b", {{"p", "/a/b"}}},
        {"/S/m?a=1?b=2", {{"b", "2"}}},
        {"/S/m?e=%e9%00z", {{"e", std::string("\xe9\0z", 3)}}},
        {"/S/m", {}},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> parsed;
        const std::string uri = c.uri;
        const auto question = uri.rfind('?');
        if (question != std::string::npos)
            WebServiceInputObjectStream::parseQuery(uri.substr(question + 1), parsed);
        EXPECT_EQ(parsed, c.expected) << c.uri;

        FakeRequest request("GET", c.uri);
        WebServiceInputObjectStream input(request);
        for (const auto& [name, value] : c.expected) {
            std::string text;
            EXPECT_TRUE(input.getParameter(name, text)) << c.uri << " " << name;
            EXPECT_EQ(text, value) << c.uri;
        }
        std::string none = "kept";
        EXPECT_FALSE(input.getParameter("absent", none));
        EXPECT_EQ(none, "kept");
    }
    for (const char* item : {"n=%4", "m=%G1", "k=%"})
        EXPECT_EQ(log.countMessage(4, std::string("unable to decode the parameter ") + item), 2) << item;
}

TEST(WebServiceInputObjectStream, typedParameters)
{
    FakeRequest request("GET", "/S/m?n=12abc&bad=abc&f=FALSE&z=0&t=yes&big=99999999999&neg=-5");
    WebServiceInputObjectStream input(request);
    long long number = 0;
    EXPECT_TRUE(input.getParameter("n", number));
    EXPECT_EQ(number, 12);
    long long untouched = 7;
    EXPECT_FALSE(input.getParameter("bad", untouched));
    EXPECT_EQ(untouched, 7);
    bool flag = true;
    EXPECT_TRUE(input.getParameter("f", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(input.getParameter("z", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(input.getParameter("t", flag));
    EXPECT_TRUE(flag);
    int small = 3;
    EXPECT_FALSE(input.getParameter("big", small));
    EXPECT_EQ(small, 3);
    EXPECT_TRUE(input.getParameter("big", number));
    EXPECT_EQ(number, 99999999999LL);
    EXPECT_TRUE(input.getParameter("neg", small));
    EXPECT_EQ(small, -5);
}

TEST(WebServiceInputObjectStream, aPostWithoutQueryReadsItsBodyAsTheQuery)
{
    for (std::size_t pieceSize : {1, 3, 100}) {
        FakeRequest request("POST", "/S/m", split("a=1&b=x%2By", pieceSize));
        WebServiceInputObjectStream input(request);
        std::string a, b;
        EXPECT_TRUE(input.getParameter("a", a));
        EXPECT_TRUE(input.getParameter("b", b));
        EXPECT_EQ(a, "1");
        EXPECT_EQ(b, "x+y");
    }

    // With a "?" the body stays for the method.
    FakeRequest withQuery("POST", "/S/m?c=3", {"a=1&b=2"});
    WebServiceInputObjectStream input(withQuery);
    std::string value;
    EXPECT_FALSE(input.getParameter("a", value));
    EXPECT_TRUE(input.getParameter("c", value));
    EXPECT_EQ(withQuery.reads, 0);

    // Nothing from an empty body, a broken one, one without a head, a
    // method other than POST.
    FakeRequest empty("POST", "/S/m");
    FakeRequest broken("POST", "/S/m", {"a=1"}, -2);
    FakeRequest noHead("GET", "/S/m?a=1");
    noHead.head.reset();
    FakeRequest put("PUT", "/S/m", {"a=1"});
    for (FakeRequest* request : {&empty, &broken, &noHead, &put}) {
        WebServiceInputObjectStream stream(*request);
        EXPECT_FALSE(stream.getParameter("a", value));
    }

    // A form body is held whole in memory: beyond the limit nothing counts.
    const std::string mebibyte(1 << 20, 'x');
    std::vector<std::string> pieces(16, mebibyte);
    pieces.insert(pieces.begin(), "a=1&x=");
    FakeRequest huge("POST", "/S/m", pieces);
    WebServiceInputObjectStream hugeInput(huge);
    EXPECT_FALSE(hugeInput.getParameter("a", value));
}

TEST(WebServiceInputObjectStream, readObjectsIsTheSameWhateverThePieces)
{
    const std::string urn = orbilo::WebServiceNamespaceURN;
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TestRecords xmlns=\"" + urn + "\">";
    for (int i = 0; i < 5; ++i)
        body += "<testRecord count=\"" + std::to_string(i) + "\"><title>t\xC3\xA9" + std::to_string(i) +
                "&amp;</title><tags><tag id=\"" + std::to_string(i) + "\"/></tags></testRecord>";
    body += "</TestRecords>";

    std::vector<std::string> written[2];
    const std::size_t pieceSizes[2] = {1, body.size()};
    for (int run = 0; run < 2; ++run) {
        FakeRequest request("POST", "/S/m", split(body, pieceSizes[run]));
        WebServiceInputObjectStream input(request);
        std::vector<boost::shared_ptr<TestRecord>> records{boost::make_shared<TestRecord>()};
        ASSERT_TRUE(input.readObjects(urn, "TestRecords", records));
        ASSERT_EQ(records.size(), 6u); // the one already there stays first
        for (const auto& record : records)
            written[run].push_back(write(*record));
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(written[0][1], "<testRecord count=\"0\" xsi:type=\"TestRecord\"><title>t\xC3\xA9" "0&amp;</title>"
                             "<tags><tag id=\"0\" xsi:type=\"TestTag\"/></tags></testRecord>");
}

TEST(WebServiceInputObjectStream, readObjectsFailsWithTheParsersText)
{
    const std::string urn = orbilo::WebServiceNamespaceURN;
    struct Case {
        std::vector<std::string> pieces;
        int32_t endResult;
        std::string logged;
    };
    const Case cases[] = {
        {{"<Wrong><x>1</x></Wrong>"}, -1, "no start-element for the end-element Wrong"},
        {{"<Wro", "ng><x>", "1</x></Wrong>"}, -1, "invalid root element"},
        {{"<TestRecords><TestRecord/>"}, -1, "Extra content at the end of the document"},
        {{"<TestRecords><TestRecord/>"}, -2, "Extra content at the end of the document"},
        {{"<TestRecords/>"}, -2, ""},
        {{"<TestRecords>", "<TestRecord><bogus>"}, -1, "The failed to parse the element"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        FakeRequest request("POST", "/S/m", c.pieces, c.endResult);
        WebServiceInputObjectStream input(request);
        std::vector<boost::shared_ptr<TestRecord>> records;
        EXPECT_FALSE(input.readObjects(urn, "TestRecords", records)) << c.logged;
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(log.countMessage(5, "Error when parsing the WebService objects from the request: " + c.logged), 1)
            << c.logged;
    }

    // Parameters read from a form body leave nothing for the objects.
    FakeRequest consumed("POST", "/S/m", {"<TestRecords/>"});
    WebServiceInputObjectStream input(consumed);
    std::string value;
    input.getParameter("a", value);
    std::vector<boost::shared_ptr<TestRecord>> records;
    EXPECT_FALSE(input.readObjects(urn, "TestRecords", records));
}
