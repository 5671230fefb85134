// Raw request bytes against a real server on its own socket: what comes back
// and whether the connection stays open afterwards.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace tervane_test {
namespace {

const std::string kRootPage = "<html><head></head><body><h1>Hello RUV!</h1></body></html>";
const std::string kNotFoundPage = "<html><head></head><body>Service NOT FOUND</body></html>";
const std::string kNoMethod = "The service-method cannot be located!";

struct ExpectedReply {
    int status;
    std::string contentType;  // "" = no Content-Type header
    std::string body;
    bool complete = true;
};

enum class After { open, closed };

struct ExchangeCase {
    const char* name;
    std::string request;
    std::vector<ExpectedReply> replies;
    After after;
    bool halfClose = false;  // shut our writing side after the request
};

// A request the frame refuses: 400 with the reason, and the connection
// closes without reading on.
ExpectedReply refused(const std::string& why)
{
    return {400, "text/plain", why + "\n"};
}

std::string repeat(const std::string& text, size_t times)
{
    std::string result;
    for (size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

const std::vector<ExchangeCase>& exchangeCases()
{
    static const std::vector<ExchangeCase> cases = {
        {"rootPage", "GET / HTTP/1.1\r\n\r\n", {{200, "text/html", kRootPage}}, After::open},
        {"queryIsNotRoot", "GET /?x=1 HTTP/1.1\r\n\r\n", {{404, "text/html", kNotFoundPage}}, After::open},
        {"unknownService", "GET /NoSuchService/x HTTP/1.1\r\n\r\n", {{404, "text/html", kNotFoundPage}}, After::open},
        {"serviceNameCase", "GET /testservice/hello HTTP/1.1\r\n\r\n", {{404, "text/html", kNotFoundPage}}, After::open},
        {"emptyTarget", "GET  HTTP/1.1\r\n\r\n", {{404, "text/html", kNotFoundPage}}, After::open},
        {"unknownMethod", "GET /TestService/nosuch HTTP/1.1\r\n\r\n", {{404, "text/plain", kNoMethod}}, After::open},
        {"noMethod", "GET /TestService HTTP/1.1\r\n\r\n", {{404, "text/plain", kNoMethod}}, After::open},
        {"methodNameCase", "GET /TestService/Hello HTTP/1.1\r\n\r\n", {{404, "text/plain", kNoMethod}}, After::open},
        {"extraPathIgnored", "GET /TestService/hello/more?x=1 HTTP/1.1\r\n\r\n", {{200, "text/plain", "hello"}},
         After::open},
        {"http10Closes", "GET / HTTP/1.0\r\n\r\n", {{200, "text/html", kRootPage}}, After::closed},
        {"http10KeepAlive", "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", {{200, "text/html", kRootPage}},
         After::open},
        {"connectionCloseAnyCase", "GET / HTTP/1.1\r\nConnection: CLOSE  \r\n\r\n", {{200, "text/html", kRootPage}},
         After::closed},
        {"connectionCloseAfterTwoSpaces", "GET / HTTP/1.1\r\nConnection:  close\r\n\r\n",
         {{200, "text/html", kRootPage}}, After::open},
        {"malformedHeadRefused", "GET / HTTP/1.1\n\n", {refused("a malformed request head")}, After::closed},
        {"lowerCaseVersionRefused", "GET / http/1.1\r\n\r\n", {refused("a malformed request head")},
         After::closed},
        {"postWithLength", "POST /TestService/echo HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello",
         {{200, "text/plain", "hello"}}, After::open},
        {"chunkedPostEchoed",
         "POST /TestService/echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
         "5;name=value\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
         {{200, "text/plain", "hello world"}}, After::open},
        {"chunkSizeWithoutDigits", "POST /TestService/echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n",
         {refused("a malformed chunk-size line")}, After::closed},
        {"chunkSizeOutOfRange",
         "POST /TestService/echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1FFFFFFFF\r\nab\r\n",
         {refused("a malformed chunk-size line")}, After::closed},
        {"chunkWithoutLineEnd", "POST /TestService/echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabX\r\n",
         {refused("a chunk that does not end where its size says")}, After::closed},
        {"contentLengthOutOfRange",
         "POST /TestService/echo HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\nabc",
         {refused("an unreadable Content-Length")}, After::closed},
        {"lowerCaseContentLengthIsNoBody", "POST /TestService/echo HTTP/1.1\r\ncontent-length: 0\r\n\r\n",
         {{200, "text/plain", ""}}, After::open},
        {"bodyShorterThanItsLength", "POST /TestService/echo HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", {},
         After::closed, true},
        {"secondRequestAfterBody",
         "POST /TestService/echo HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET /TestService/hello HTTP/1.1\r\n\r\n",
         {{200, "text/plain", "abc"}, {200, "text/plain", "hello"}}, After::open},
        {"chunkedReply", "GET /TestService/chunks?count=3&size=4 HTTP/1.1\r\n\r\n",
         {{200, "text/plain", "aaaabbbbcccc"}}, After::open},
        {"emptyChunkedReply", "GET /TestService/chunks?count=0&size=4 HTTP/1.1\r\n\r\n", {{200, "text/plain", ""}},
         After::open},
        {"noReplyBecomes500", "GET /TestService/nothing HTTP/1.1\r\n\r\n", {{500, "", ""}}, After::open},
        {"exceptionBecomes500", "GET /TestService/fail HTTP/1.1\r\n\r\n", {{500, "", ""}}, After::open},
        {"unreadBodyThen500Closes", "POST /TestService/nothing HTTP/1.1\r\nContent-Length: 3\r\n\r\n",
         {{500, "", ""}}, After::closed},
        {"redispatchOnRequest", "GET /TestService/again HTTP/1.1\r\n\r\n", {{200, "text/plain", "again:2"}},
         After::open},
        {"replyShorterThanDeclared", "GET /TestService/short HTTP/1.1\r\n\r\n", {{200, "", "xxxx", false}},
         After::closed},
        {"interimHeadThenReply", "POST /TestService/interim HTTP/1.1\r\nContent-Length: 2\r\n\r\nok",
         {{100, "", ""}, {200, "text/plain", "ok"}}, After::open},
        {"headTooLong", "GET / HTTP/1.1\r\nX-Long: " + std::string(70 * 1024, 'a') + "\r\n\r\n",
         {refused("a request head too long")}, After::closed},
        {"tooManyHeaders", "GET / HTTP/1.1\r\n" + repeat("X-Many: 1\r\n", 200) + "\r\n",
         {refused("too many header lines")}, After::closed},
        {"manyHeadersWithinLimit", "GET / HTTP/1.1\r\n" + repeat("X-Many: 1\r\n", 100) + "\r\n",
         {{200, "text/html", kRootPage}}, After::open},
    };
    return cases;
}

class ServerExchangeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    TestServer server;
};

void expectReply(RawClient& client, const ExpectedReply& expected, const std::string& caseName)
{
    const std::optional<HttpReply> reply = client.readReply();
    ASSERT_TRUE(reply) << caseName;
    EXPECT_EQ(reply->status, expected.status) << caseName;
    if (expected.status < 200)
        return;
    const auto type = reply->headers.find("Content-Type");
    EXPECT_EQ(type == reply->headers.end() ? "" : type->second, expected.contentType) << caseName;
    EXPECT_EQ(reply->body, expected.body) << caseName;
    EXPECT_EQ(reply->complete, expected.complete) << caseName;
}

TEST_F(ServerExchangeTest, tableOfRequests)
{
    for (const ExchangeCase& exchange : exchangeCases()) {
        SCOPED_TRACE(exchange.name);
        RawClient client(server.socketName());
        ASSERT_TRUE(client.connected());
        client.send(exchange.request);
        if (exchange.halfClose)
            client.shutdownWrite();
        for (const ExpectedReply& expected : exchange.replies)
            expectReply(client, expected, exchange.name);
        if (exchange.after == After::closed) {
            EXPECT_TRUE(client.readsEnd()) << exchange.name;
        } else {
            // Still usable: a second request on the same connection.
            ASSERT_TRUE(client.send("GET /TestService/hello HTTP/1.1\r\n\r\n")) << exchange.name;
            expectReply(client, {200, "text/plain", "hello"}, exchange.name);
        }
    }
}

TEST_F(ServerExchangeTest, headArrivingOneByteAtATime)
{
    const std::string request = "POST /TestService/echo HTTP/1.1\r\nContent-Length: 4\r\nX-A: b\r\n\r\nbody";
    RawClient client(server.socketName());
    for (const char byte : request)
        ASSERT_TRUE(client.send(std::string(1, byte)));
    expectReply(client, {200, "text/plain", "body"}, "byteByByte");
}

TEST_F(ServerExchangeTest, aLargeBodyReadLateArrivesWhole)
{
    const size_t size = 8 * 1024 * 1024;
    RawClient client(server.socketName());
    std::thread writer([&] {
        client.send("POST /TestService/lateCount HTTP/1.1\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n");
        client.send(std::string(size, 'z'));
    });
    expectReply(client, {200, "text/plain", std::to_string(size)}, "largeBody");
    writer.join();
}

// A reply sent straight from a file to a client that hangs up halfway ends
// that connection only: the server (and the process it runs in) goes on.
TEST_F(ServerExchangeTest, aClientLeavingAFileReplyHalfwayHarmsNothing)
{
    {
        RawClient client(server.socketName());
        ASSERT_TRUE(client.send("GET /TestService/fileBytes?size=33554432 HTTP/1.1\r\n\r\n"));
        EXPECT_EQ(client.readSome(4096).size(), 4096u);
    }
    RawClient next(server.socketName());
    ASSERT_TRUE(next.send("GET /TestService/hello HTTP/1.1\r\n\r\n"));
    expectReply(next, {200, "text/plain", "hello"}, "afterHangUp");
}

// The server reads a body into a buffer it reuses once the service has let
// go of it: pieces a service keeps must stay as they came.
TEST_F(ServerExchangeTest, bodyPiecesStayAsTheyCameWhetherKeptOrNot)
{
    std::string body(3 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>((i * 131) >> 7);
    for (const char* method : {"echo", "heldEcho"}) {
        RawClient client(server.socketName());
        std::thread writer([&] {
            client.send("POST /TestService/" + std::string(method) + " HTTP/1.1\r\nContent-Length: "
                        + std::to_string(body.size()) + "\r\n\r\n");
            for (size_t at = 0; at < body.size(); at += 50000)
                client.send(body.substr(at, 50000));
        });
        const std::optional<HttpReply> reply = client.readReply();
        writer.join();
        ASSERT_TRUE(reply) << method;
        EXPECT_EQ(reply->status, 200) << method;
        // Not EXPECT_EQ: a difference would print megabytes.
        EXPECT_TRUE(reply->body == body) << method << ": " << reply->body.size() << " bytes came back";
    }
}

TEST_F(ServerExchangeTest, keepAliveServesManyRequestsOnOneConnection)
{
    RawClient client(server.socketName());
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(client.send("GET /TestService/hello HTTP/1.1\r\n\r\n"));
        expectReply(client, {200, "text/plain", "hello"}, "keepAlive");
    }
}

} // namespace
} // namespace tervane_test
