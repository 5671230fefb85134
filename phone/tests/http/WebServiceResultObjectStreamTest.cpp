#include "../data_binding/TestRecords.h"
#include "WebServiceResultObjectStream.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/responsehead.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace com_pavex_ruv;
using namespace test_records;

namespace {

class NoRequest : public http::IHttpRequestChannel {
public:
    uint64_t getConnectionID() override { return 1; }
    boost::shared_ptr<http::requesthead> getRequestHead() override { return {}; }
    int32_t readRequestBody(http::ByteBufferPtr&) override { return -1; }
    void cleanUpRequestBody() override {}
    void forceCloseConnection() override {}
    void requestRedispatch() override {}
};

// Records heads and content writes; refuses them while refuse is set.
class RecordingResponse : public http::IHttpResponseChannel {
public:
    int32_t writeResponseHead(const http::responsehead& head) override
    {
        if (refuse)
            return -1;
        heads.push_back(head.headerMap);
        statuses.push_back(head.status);
        return 100;
    }
    int32_t writeResponseContent(const http::ByteBufferPtr& content) override
    {
        if (refuse)
            return -1;
        chunks.emplace_back(content->begin(), content->end());
        return static_cast<int32_t>(content->size());
    }
    void finishResponse() override {}

    bool refuse = false;
    std::vector<std::map<std::string, std::string>> heads;
    std::vector<uint32_t> statuses;
    std::vector<std::string> chunks;
};

const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string declarations =
    " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// A golden document that the desktop's tests read as well.
std::string fixture(const std::string& name)
{
    std::ifstream file(std::string(ORBILO_WEBSERVICE_FIXTURES_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string joined(const std::vector<std::string>& chunks)
{
    std::string all;
    for (const auto& chunk : chunks)
        all += chunk;
    return all;
}

} // namespace

TEST(WebServiceResultObjectStream, writesTheGoldenReplies)
{
    NoRequest request;
    {
        RecordingResponse response;
        WebServiceResultObjectStream out(request, response);
        out.BeginCollection(orbilo::WebServiceNamespaceURN, "CollectionOfLong");
        for (long long id : {5LL, -7LL, 0LL, 1099511627776LL}) {
            SimpleRootObject<long long> item(wsName("item"));
            item.setValue(id);
            out.SendObject(item);
        }
        out.EndResponse();
        const std::string expected = fixture("CollectionOfLong.reply.xml");
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(joined(response.chunks), expected);
    }
    {
        RecordingResponse response;
        WebServiceResultObjectStream out(request, response);
        SimpleRootObject<bool> supported(wsName("FolderSupported"));
        supported.setValue(true);
        out.SendObject(supported);
        out.EndResponse();
        const std::string expected = fixture("FolderSupported.reply.xml");
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(joined(response.chunks), expected);
    }
}

TEST(WebServiceResultObjectStream, aListIsOneChunkPerPart)
{
    NoRequest request;
    RecordingResponse response;
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    head.addHeader("Content-Type", "text/plain");
    ASSERT_TRUE(out.BeginResponse(head));
    ASSERT_TRUE(out.BeginCollection(orbilo::WebServiceNamespaceURN, "TestRecords"));
    EXPECT_TRUE(out.isCollectionOpen());
    TestRecord first(wsName("testRecord"));
    first.setTitle("a<b");
    TestRecord second;
    EXPECT_TRUE(out.SendObject(first));
    EXPECT_TRUE(out.SendObject(second));
    EXPECT_TRUE(out.EndResponse());
    EXPECT_FALSE(out.isCollectionOpen());
    EXPECT_TRUE(out.EndResponse());
    EXPECT_TRUE(out.EndCollection());

    ASSERT_EQ(response.heads.size(), 1u);
    EXPECT_EQ(response.heads[0], (std::map<std::string, std::string>{
                                     {"Content-Type", "application/xml; charset=UTF-8"},
                                     {"Transfer-Encoding", "chunked"}}));
    EXPECT_EQ(response.chunks, (std::vector<std::string>{
                                   decl + "<TestRecords" + declarations + ">",
                                   "<testRecord xsi:type=\"TestRecord\"><title>a&lt;b</title></testRecord>",
                                   "<TestRecord/>",
                                   "</TestRecords>",
                               }));
}

TEST(WebServiceResultObjectStream, aSingleObjectCarriesTheDeclarations)
{
    NoRequest request;
    RecordingResponse response;
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(404);
    ASSERT_TRUE(out.BeginResponse(head));
    SimpleRootObject<long long> time(AbsoluteXmlName("", "PSCurrentTime"));
    time.setValue(-5);
    EXPECT_TRUE(out.SendObject(time));
    EXPECT_TRUE(out.SendObject(time));
    EXPECT_TRUE(out.EndResponse());
    EXPECT_EQ(response.heads[0], (std::map<std::string, std::string>{{"Transfer-Encoding", "chunked"}}));
    EXPECT_EQ(response.chunks, (std::vector<std::string>{
                                   decl + "<PSCurrentTime" + declarations + ">-5</PSCurrentTime>",
                                   "<PSCurrentTime" + declarations + ">-5</PSCurrentTime>",
                               }));
}

TEST(WebServiceResultObjectStream, emptyAnswersAndRefusedWrites)
{
    NoRequest request;
    {
        RecordingResponse response;
        WebServiceResultObjectStream out(request, response);
        http::responsehead head(200);
        EXPECT_TRUE(out.BeginResponse(head));
        EXPECT_TRUE(out.EndResponse());
        EXPECT_EQ(response.heads.size(), 1u);
        EXPECT_TRUE(response.chunks.empty());
    }
    {
        RecordingResponse response;
        WebServiceResultObjectStream out(request, response);
        EXPECT_TRUE(out.BeginCollection(orbilo::WebServiceNamespaceURN, "Empty"));
        EXPECT_TRUE(out.EndCollection());
        EXPECT_EQ(response.chunks, (std::vector<std::string>{decl + "<Empty" + declarations + ">", "</Empty>"}));
    }
    {
        RecordingResponse response;
        response.refuse = true;
        WebServiceResultObjectStream out(request, response);
        http::responsehead head(200);
        EXPECT_FALSE(out.BeginResponse(head));
        TestTag tag;
        EXPECT_FALSE(out.SendObject(tag));
        response.refuse = false;
        EXPECT_TRUE(out.SendObject(tag)); // still usable
        EXPECT_EQ(response.chunks, (std::vector<std::string>{"<TestTag" + declarations + "/>"}));
    }
}
