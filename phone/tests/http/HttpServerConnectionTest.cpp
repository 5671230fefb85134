// The connection's state machine against a recording stand-in of the server.
#include "ServiceUtils.h"
#include "http/HttpServerConnection.h"
#include "http/header.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <unistd.h>

namespace tervane_test {
namespace {

using namespace com_pavex_ruv::http;

class RecordingOut : public IHttpAsyncOut {
public:
    bool sendSync(uint64_t id, const ByteBufferPtr& buffer, tInstruct instruct) override
    {
        return sendSync(id, std::list<ByteBufferPtr>{buffer}, instruct);
    }
    bool sendSync(uint64_t, const std::list<ByteBufferPtr>& buffers, tInstruct instruct) override
    {
        for (const auto& buffer : buffers)
            sent.append(buffer->begin(), buffer->end());
        lastInstruct = instruct;
        return acceptSends;
    }
    void closeConnection(uint64_t) override { ++closes; }
    void resumeReceiving(uint64_t) override {}

    std::string sent;
    tInstruct lastInstruct = eInstructContinue;
    int closes = 0;
    bool acceptSends = true;
};

struct Fixture {
    RecordingOut out;
    HttpServerConnection connection{7, out};

    Fixture() { connection.onConnected(); }

    tInstruct receive(const std::string& bytes)
    {
        connection.pushRecvBuffer(boost::make_shared<ByteBuffer>(bytes.begin(), bytes.end()));
        return connection.onTransactionBegin();
    }
    void reply(uint32_t status, const std::string& body, const std::map<std::string, std::string>& headers = {})
    {
        responsehead head(status);
        head.addHeader(header::HEADER_CONTENT_LENGTH, std::to_string(body.size()));
        for (const auto& [name, value] : headers)
            head.addHeader(name, value);
        connection.writeResponseHead(head);
        if (!body.empty())
            connection.writeResponseContent(boost::make_shared<ByteBuffer>(body.begin(), body.end()));
    }
};

// Which requests keep their connection once answered.
TEST(HttpServerConnection, keepAliveDecisions)
{
    struct Case {
        const char* name;
        std::string request;
        std::map<std::string, std::string> replyHeaders;
        HttpServerConnection::tInternalState after;
    };
    const std::vector<Case> cases = {
        {"http11", "GET / HTTP/1.1\r\n\r\n", {}, HttpServerConnection::eReadingHead},
        {"http10", "GET / HTTP/1.0\r\n\r\n", {}, HttpServerConnection::eClosed},
        {"http10KeepAlive", "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", {}, HttpServerConnection::eReadingHead},
        {"closeAnyCaseTrailingBlanks", "GET / HTTP/1.1\r\nConnection: cLoSe  \r\n\r\n", {}, HttpServerConnection::eClosed},
        {"closeAfterExtraSpace", "GET / HTTP/1.1\r\nConnection:  close\r\n\r\n", {}, HttpServerConnection::eReadingHead},
        {"replyAsksClose", "GET / HTTP/1.1\r\n\r\n", {{"Connection", "Close"}}, HttpServerConnection::eClosed},
        {"bodyLeftUnread", "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nab", {}, HttpServerConnection::eClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_EQ(f.receive(c.request), eInstructContinue);
        f.reply(200, "ok", c.replyHeaders);
        EXPECT_EQ(f.connection.getState(), c.after);
        EXPECT_EQ(f.out.lastInstruct,
                  c.after == HttpServerConnection::eClosed ? eInstructClose : eInstructWaitRequest);
    }
}

TEST(HttpServerConnection, wholeRepliesOfServiceUtils)
{
    {
        Fixture f;
        f.receive("GET / HTTP/1.1\r\n\r\n");
        com_pavex_ruv::ServiceUtils::sendResponse(f.connection, f.connection, 200, "", "", true);
        EXPECT_EQ(f.out.sent, "HTTP/1.1 200 OK\r\nConnection: Close\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(f.connection.getState(), HttpServerConnection::eClosed);
    }
    {
        Fixture f;
        f.receive("GET / HTTP/1.1\r\n\r\n");
        com_pavex_ruv::ServiceUtils::sendResponse(f.connection, f.connection, 404, "text/plain", "gone", false);
        EXPECT_EQ(f.out.sent, "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nContent-Type: text/plain\r\n\r\ngone");
        EXPECT_EQ(f.connection.getState(), HttpServerConnection::eReadingHead);
    }
}

TEST(HttpServerConnection, headLinesAreWrittenInNameOrder)
{
    Fixture f;
    f.receive("GET / HTTP/1.1\r\n\r\n");
    responsehead head(404);
    head.addHeader("Content-Type", "text/plain");
    head.addHeader("Content-Length", "0");
    head.addHeader("Connection", "keep-alive");
    const int32_t written = f.connection.writeResponseHead(head);
    EXPECT_EQ(written, int32_t(f.out.sent.size()));
    EXPECT_EQ(f.out.sent,
              "HTTP/1.1 404 Not Found\r\nConnection: keep-alive\r\nContent-Length: 0\r\nContent-Type: text/plain\r\n\r\n");
}

// A connection remembers a head it writes again and again; one head object
// changed between the replies (or another one at the same place) is written
// as it now stands, and the connection's own decisions still show.
TEST(HttpServerConnection, aHeadAnsweredAgainIsWrittenAsItNowStands)
{
    struct Step {
        const char* name;
        std::string request;
        std::function<void(responsehead&)> change;
        std::string expected;
    };
    const std::vector<Step> steps = {
        {"first", "GET / HTTP/1.1\r\n\r\n", [](responsehead&) {},
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/plain\r\n\r\nok"},
        {"same", "GET / HTTP/1.1\r\n\r\n", [](responsehead&) {},
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/plain\r\n\r\nok"},
        {"sameAgain", "GET / HTTP/1.1\r\n\r\n", [](responsehead&) {},
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/plain\r\n\r\nok"},
        {"otherType", "GET / HTTP/1.1\r\n\r\n", [](responsehead& head) { head.addHeader("Content-Type", "text/xml"); },
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/xml\r\n\r\nok"},
        {"otherStatus", "GET / HTTP/1.1\r\n\r\n",
         [](responsehead& head) {
             head.status = 404;
             head.reason = "Not Found";
         },
         "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\nContent-Type: text/xml\r\n\r\nok"},
        {"chunkedNow", "GET / HTTP/1.1\r\n\r\n",
         [](responsehead& head) {
             head.headerMap.erase("Content-Length");
             head.headerMap["Transfer-Encoding"] = "chunked";
         },
         "HTTP/1.1 404 Not Found\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"},
        {"chunkedAgain", "GET / HTTP/1.1\r\n\r\n", [](responsehead&) {},
         "HTTP/1.1 404 Not Found\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"},
        {"clientAsksClose", "GET / HTTP/1.1\r\nConnection: close\r\n\r\n", [](responsehead&) {},
         "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Type: text/xml\r\nTransfer-Encoding: "
         "chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"},
    };
    Fixture f;
    responsehead head(200);
    head.addHeader("Content-Length", "2");
    head.addHeader("Content-Type", "text/plain");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        f.out.sent.clear();
        ASSERT_EQ(f.receive(step.request), eInstructContinue);
        step.change(head);
        f.connection.writeResponseHead(head);
        f.connection.writeResponseContent(boost::make_shared<ByteBuffer>(2, 'o'));
        f.connection.finishResponse();
        std::string expected = step.expected;
        // The content is "oo": the expectations spell it "ok" for reading.
        for (size_t at = expected.find("ok"); at != std::string::npos; at = expected.find("ok", at))
            expected.replace(at, 2, "oo");
        EXPECT_EQ(f.out.sent, expected);
    }
    EXPECT_EQ(f.connection.getState(), HttpServerConnection::eClosed);
}

TEST(HttpServerConnection, chunkedReplyFramingAndSecondFinish)
{
    Fixture f;
    f.receive("GET / HTTP/1.1\r\n\r\n");
    responsehead head(200);
    head.addHeader(header::HEADER_TRANSFER_ENCODING, "chunked");
    const int32_t headSize = f.connection.writeResponseHead(head);
    auto payload = boost::make_shared<ByteBuffer>(26, 'q');
    EXPECT_EQ(f.connection.writeResponseContent(payload), 26);
    f.connection.finishResponse();
    f.connection.finishResponse();
    ASSERT_GT(headSize, 0);
    EXPECT_EQ(f.out.sent.substr(size_t(headSize)), "1A\r\n" + std::string(26, 'q') + "\r\n0\r\n\r\n");
    // The caller's buffer goes out as it is: the line end is framing.
    EXPECT_EQ(*payload, ByteBuffer(26, 'q'));
    EXPECT_EQ(f.connection.getState(), HttpServerConnection::eReadingHead);
}

// Small pieces travel beside their framing and large ones as they are: a
// reply of pieces on both sides of that size, chunked or with a length,
// leaves with every byte in its place.
TEST(HttpServerConnection, piecesOfEverySizeLeaveInOrder)
{
    const size_t copied = HttpServerConnection::kCopiedContentBytes;
    const std::vector<size_t> sizes = {1, copied, copied + 1, 3, 2 * copied, copied - 1};
    for (const bool chunked : {true, false}) {
        Fixture f;
        f.receive("GET / HTTP/1.1\r\n\r\n");
        responsehead head(200);
        size_t total = 0;
        for (const size_t size : sizes)
            total += size;
        if (chunked)
            head.addHeader(header::HEADER_TRANSFER_ENCODING, "chunked");
        else
            head.addHeader(header::HEADER_CONTENT_LENGTH, std::to_string(total));
        const int32_t headSize = f.connection.writeResponseHead(head);
        ASSERT_GT(headSize, 0);
        std::string expected;
        char fill = 'a';
        for (const size_t size : sizes) {
            const std::string piece(size, fill++);
            f.connection.writeResponseContent(boost::make_shared<ByteBuffer>(piece.begin(), piece.end()));
            if (chunked) {
                char sizeLine[32];
                std::snprintf(sizeLine, sizeof sizeLine, "%zX\r\n", size);
                expected += sizeLine + piece + "\r\n";
            } else {
                expected += piece;
            }
        }
        f.connection.finishResponse();
        if (chunked)
            expected += "0\r\n\r\n";
        EXPECT_EQ(f.out.sent.substr(size_t(headSize)), expected) << (chunked ? "chunked" : "with a length");
        EXPECT_EQ(f.connection.getState(), HttpServerConnection::eReadingHead);
    }
}

// An open file of `bytes`, its name already gone: only the handle holds it.
OpenFilePtr anonymousFile(const std::string& bytes)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orbilo-range-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    ::unlink(pattern.c_str());
    const auto file = boost::make_shared<OpenFile>(fd);
    return ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) ? file : OpenFilePtr();
}

// Ranges of a file go out as the same content writes of their bytes would,
// whatever piece of the file they name and however they are framed.
TEST(HttpServerConnection, fileRangesLeaveAsTheirBytes)
{
    std::string bytes(9000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + i % 23);
    const OpenFilePtr file = anonymousFile(bytes);
    ASSERT_TRUE(file);
    struct Case {
        bool chunked;
        std::string expected;
    };
    const Case cases[] = {
        {false, bytes.substr(100, 4096) + bytes.substr(4196, 700)},
        {true, "1000\r\n" + bytes.substr(100, 4096) + "\r\n2BC\r\n" + bytes.substr(4196, 700) + "\r\n0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunked);
        Fixture f;
        f.receive("GET / HTTP/1.1\r\n\r\n");
        responsehead head(200);
        if (c.chunked)
            head.addHeader(header::HEADER_TRANSFER_ENCODING, "chunked");
        else
            head.addHeader(header::HEADER_CONTENT_LENGTH, "4796");
        const int32_t headSize = f.connection.writeResponseHead(head);
        ASSERT_GT(headSize, 0);
        EXPECT_EQ(f.connection.writeResponseFileContent(file, 100, 4096), 4096);
        EXPECT_EQ(f.connection.writeResponseFileContent(file, 4196, 0), 0);
        EXPECT_EQ(f.connection.writeResponseFileContent(file, 4196, 700), 700);
        f.connection.finishResponse();
        EXPECT_EQ(f.out.sent.substr(size_t(headSize)), c.expected);
        EXPECT_EQ(f.connection.getState(), HttpServerConnection::eReadingHead);
    }
}

// A range beyond the announced length, or one the file no longer holds when
// it leaves, ends the connection: the client learns that no more will come.
TEST(HttpServerConnection, fileRangesThatCannotBeSentClose)
{
    const OpenFilePtr file = anonymousFile(std::string(5000, 'f'));
    ASSERT_TRUE(file);
    {
        Fixture f;
        f.receive("GET / HTTP/1.1\r\n\r\n");
        responsehead head(200);
        head.addHeader(header::HEADER_CONTENT_LENGTH, "100");
        f.connection.writeResponseHead(head);
        EXPECT_EQ(f.connection.writeResponseFileContent(file, 0, 101), -1);
        EXPECT_EQ(f.connection.getState(), HttpServerConnection::eClosed);
    }
    {
        Fixture f;
        f.receive("GET / HTTP/1.1\r\n\r\n");
        responsehead head(200);
        head.addHeader(header::HEADER_CONTENT_LENGTH, "5000");
        const int32_t headSize = f.connection.writeResponseHead(head);
        EXPECT_EQ(f.connection.writeResponseFileContent(file, 0, 4000), 4000);
        // The file shrinks while its first range waits to be sent.
        ASSERT_EQ(::ftruncate(file->get(), 3000), 0);
        EXPECT_EQ(f.connection.writeResponseFileContent(file, 4000, 1000), -1);
        EXPECT_EQ(f.connection.getState(), HttpServerConnection::eClosed);
        EXPECT_EQ(f.out.closes, 1);
        EXPECT_LE(f.out.sent.size(), size_t(headSize) + 3000);
    }
}

TEST(HttpServerConnection, interimHeadKeepsTheRequestOpen)
{
    Fixture f;
    f.receive("POST / HTTP/1.1\r\nContent-Length: 2\r\n\r\n");
    EXPECT_GT(f.connection.writeResponseHead(responsehead(100)), 0);
    EXPECT_EQ(f.connection.getState(), HttpServerConnection::eReadingBody);
    EXPECT_EQ(f.out.lastInstruct, eInstructContinue);
}

TEST(HttpServerConnection, repliesThatBreakTheirOwnLengthClose)
{
    {
        Fixture f;
        f.receive("GET / HTTP/1.1\r\n\r\n");
        responsehead head(200);
        head.addHeader(header::HEADER_CONTENT_LENGTH, "10");
        f.connection.writeResponseHead(head);
        EXPECT_EQ(f.connection.writeResponseContent(boost::make_shared<ByteBuffer>(4, 'x')), 0);
        f.connection.finishResponse();
        EXPECT_EQ(f.connection.getState(), HttpServerConnection::eClosed);
        EXPECT_EQ(f.out.closes, 1);
    }
    {
        Fixture f;
        f.receive("GET / HTTP/1.1\r\n\r\n");
        responsehead head(200);
        head.addHeader(header::HEADER_CONTENT_LENGTH, "3");
        f.connection.writeResponseHead(head);
        EXPECT_EQ(f.connection.writeResponseContent(boost::make_shared<ByteBuffer>(4, 'x')), -1);
        EXPECT_EQ(f.connection.getState(), HttpServerConnection::eClosed);
    }
}

TEST(HttpServerConnection, replyWithoutLengthOrChunksEndsWithTheConnection)
{
    Fixture f;
    f.receive("GET / HTTP/1.1\r\n\r\n");
    f.connection.writeResponseHead(responsehead(200));
    EXPECT_EQ(f.connection.writeResponseContent(boost::make_shared<ByteBuffer>(3, 'x')), 0);
    f.connection.finishResponse();
    EXPECT_EQ(f.connection.getState(), HttpServerConnection::eClosed);
}

TEST(HttpServerConnection, bodyReadingEndsAndFailures)
{
    {
        Fixture f;
        f.receive("POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nab");
        ByteBufferPtr piece;
        EXPECT_EQ(f.connection.readRequestBody(piece), 2);
        f.connection.pushRecvBuffer(boost::make_shared<ByteBuffer>(1, 'c'));
        EXPECT_EQ(f.connection.readRequestBody(piece), 1);
        EXPECT_EQ(f.connection.readRequestBody(piece), -1);
    }
    {
        Fixture f;
        f.receive("GET / HTTP/1.1\r\n\r\n");
        ByteBufferPtr piece;
        EXPECT_EQ(f.connection.readRequestBody(piece), -1);
        f.connection.closeConnection();
        EXPECT_EQ(f.connection.readRequestBody(piece), -2);
        EXPECT_FALSE(f.connection.getRequestHead());
    }
    {
        // A negative length beside chunked coding is refused with the head:
        // no byte of its body is read.
        Fixture f;
        EXPECT_EQ(f.receive("POST / HTTP/1.1\r\nContent-Length: -5\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n"),
                  eInstructClose);
        EXPECT_EQ(f.out.sent.rfind("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n", 0), 0u) << f.out.sent;
        ByteBufferPtr piece;
        EXPECT_EQ(f.connection.readRequestBody(piece), -2);
        EXPECT_EQ(f.out.closes, 1);
    }
}

// Requests sent before the replies of those ahead of them wait their turn;
// blank lines before a request line are skipped.
TEST(HttpServerConnection, pipelinedRequestsAreTakenOneAfterTheOther)
{
    Fixture f;
    EXPECT_EQ(f.receive("\r\nGET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n\r\nGET /c HTTP/1.1\r\n\r\n"),
              eInstructContinue);
    for (const char* target : {"/a", "/b", "/c"}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(f.connection.getRequestHead());
        EXPECT_EQ(f.connection.getRequestHead()->uri, target);
        f.reply(200, target);
        EXPECT_EQ(f.connection.getState(), HttpServerConnection::eReadingHead);
        if (std::string(target) != "/c") {
            EXPECT_EQ(f.connection.onTransactionBegin(), eInstructContinue);
        }
    }
    EXPECT_EQ(f.out.sent.find("Connection"), std::string::npos);
}

TEST(HttpServerConnection, handlerThatAnswersNothingGets500UnlessItAsksToRunAgain)
{
    Fixture f;
    f.receive("GET / HTTP/1.1\r\n\r\n");
    f.connection.requestRedispatch();
    f.connection.onTransactionEnd(false);
    EXPECT_TRUE(f.out.sent.empty());
    EXPECT_EQ(f.connection.onTransactionBegin(), eInstructContinue);
    f.connection.onTransactionEnd(false);
    EXPECT_EQ(f.out.sent, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(f.connection.getState(), HttpServerConnection::eReadingHead);
}

TEST(HttpServerConnection, failedHandlerCutsAStartedReply)
{
    Fixture f;
    f.receive("GET / HTTP/1.1\r\n\r\n");
    responsehead head(200);
    head.addHeader(header::HEADER_TRANSFER_ENCODING, "chunked");
    f.connection.writeResponseHead(head);
    f.connection.onTransactionEnd(true);
    EXPECT_EQ(f.connection.getState(), HttpServerConnection::eClosed);
    EXPECT_EQ(f.out.sent.find("0\r\n\r\n"), std::string::npos);
}

TEST(HttpServerConnection, failedSendCloses)
{
    Fixture f;
    f.receive("GET / HTTP/1.1\r\n\r\n");
    f.out.acceptSends = false;
    // The head waits for the body; the failure shows at the write that
    // sends them.
    EXPECT_GT(f.connection.writeResponseHead(responsehead(200)), 0);
    EXPECT_EQ(f.connection.writeResponseContent(boost::make_shared<ByteBuffer>(3, 'x')), 0);
    f.connection.finishResponse();
    EXPECT_EQ(f.connection.getState(), HttpServerConnection::eClosed);
}

} // namespace
} // namespace tervane_test
