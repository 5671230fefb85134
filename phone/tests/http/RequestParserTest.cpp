#include "http/request_parser.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <gtest/gtest.h>

namespace tervane_test {
namespace {

using namespace com_pavex_ruv::http;

enum class Outcome { complete, malformed, more };

Outcome outcomeOf(boost::tribool result)
{
    if (result)
        return Outcome::complete;
    if (!result)
        return Outcome::malformed;
    return Outcome::more;
}

struct ParseCase {
    const char* name;
    std::string bytes;
    Outcome outcome;
    std::string method = "";
    std::string uri = "";
    int major = 0;
    int minor = 0;
    std::vector<std::pair<std::string, std::string>> headers = {};
};

const std::vector<ParseCase>& parseCases()
{
    static const std::vector<ParseCase> cases = {
        {"simple", "GET /a?b=c HTTP/1.1\r\nHost: x\r\n\r\n", Outcome::complete, "GET", "/a?b=c", 1, 1, {{"Host", "x"}}},
        {"emptyUri", "GET  HTTP/1.1\r\n\r\n", Outcome::complete, "GET", "", 1, 1},
        {"lowerCaseVersion", "GET / http/1.1\r\n\r\n", Outcome::malformed},
        {"multiDigitVersion", "GET / HTTP/10.02\r\n\r\n", Outcome::complete, "GET", "/", 10, 2},
        {"versionOverflow", "GET / HTTP/99999999999.1\r\n\r\n", Outcome::malformed},
        {"bareLineFeedAfterRequestLine", "GET / HTTP/1.1\n\r\n", Outcome::malformed},
        {"bareLineFeedAfterHeader", "GET / HTTP/1.1\r\nA: b\n\r\n", Outcome::malformed},
        {"carriageReturnWithoutLineFeed", "GET / HTTP/1.1\r\nA: b\rX", Outcome::malformed},
        {"emptyLineFirst", "\r\nGET / HTTP/1.1\r\n\r\n", Outcome::malformed},
        {"noSpaceAfterColon", "GET / HTTP/1.1\r\nA:b\r\n\r\n", Outcome::malformed},
        {"tabAfterColon", "GET / HTTP/1.1\r\nA:\tb\r\n\r\n", Outcome::malformed},
        {"twoSpacesAfterColon", "GET / HTTP/1.1\r\nA:  b\r\n\r\n", Outcome::complete, "GET", "/", 1, 1, {{"A", " b"}}},
        {"emptyValue", "GET / HTTP/1.1\r\nA: \r\n\r\n", Outcome::complete, "GET", "/", 1, 1, {{"A", ""}}},
        {"continuationBeforeAnyHeader", "GET / HTTP/1.1\r\n x\r\n\r\n", Outcome::malformed},
        {"continuationJoinsValue", "GET / HTTP/1.1\r\nA: b\r\n \t c\r\n\r\n", Outcome::complete, "GET", "/", 1, 1,
         {{"A", "bc"}}},
        {"highByteInMethod", "G\xC3T / HTTP/1.1\r\n\r\n", Outcome::malformed},
        {"highByteInName", "GET / HTTP/1.1\r\nA\xC3: b\r\n\r\n", Outcome::malformed},
        {"highBytesPassInUriAndValue", "GET /\xC3\xA9 HTTP/1.1\r\nA: \xC3\xA9\r\n\r\n", Outcome::complete, "GET",
         "/\xC3\xA9", 1, 1, {{"A", "\xC3\xA9"}}},
        {"byte127InUri", "GET /\x7F HTTP/1.1\r\n\r\n", Outcome::malformed},
        {"tabInValue", "GET / HTTP/1.1\r\nA: b\tc\r\n\r\n", Outcome::malformed},
        {"unfinished", "GET / HTTP/1.1\r\nA: b\r\n", Outcome::more, "GET", "/", 1, 1},
    };
    return cases;
}

void expectHead(const requesthead& head, const ParseCase& expected)
{
    EXPECT_EQ(head.method, expected.method);
    EXPECT_EQ(head.uri, expected.uri);
    EXPECT_EQ(head.versionMajor, expected.major);
    EXPECT_EQ(head.versionMinor, expected.minor);
    if (expected.outcome != Outcome::complete)
        return;
    std::vector<std::pair<std::string, std::string>> headers;
    for (const header& line : head.headers)
        headers.emplace_back(line.name, line.value);
    EXPECT_EQ(headers, expected.headers);
}

TEST(RequestParser, tableOfHeads)
{
    for (const ParseCase& parseCase : parseCases()) {
        SCOPED_TRACE(parseCase.name);
        request_parser parser;
        requesthead head;
        const auto [result, stop] = parser.parse(head, parseCase.bytes.begin(), parseCase.bytes.end());
        EXPECT_EQ(outcomeOf(result), parseCase.outcome);
        if (parseCase.outcome != Outcome::malformed)
            expectHead(head, parseCase);
    }
}

// Whatever the split, the same head and the same stop position.
TEST(RequestParser, everySplitOfAHeadGivesTheSameHead)
{
    const std::string request = "POST /S/m?x=1 HTTP/1.1\r\nContent-Length: 4\r\nX-A:  b\r\n c\r\n\r\nbody";
    const size_t headLength = request.find("\r\n\r\n") + 4;
    for (size_t split = 0; split <= request.size(); ++split) {
        SCOPED_TRACE(split);
        request_parser parser;
        requesthead head;
        auto [result, stop] = parser.parse(head, request.begin(), request.begin() + split);
        if (split < headLength) {
            EXPECT_EQ(outcomeOf(result), Outcome::more);
            std::tie(result, stop) = parser.parse(head, request.begin() + split, request.end());
        }
        EXPECT_EQ(outcomeOf(result), Outcome::complete);
        EXPECT_EQ(size_t(stop - request.begin()), headLength);
        EXPECT_EQ(head.uri, "/S/m?x=1");
        EXPECT_EQ(head.getHeaderValue("Content-Length"), "4");
        EXPECT_EQ(head.getHeaderValue("X-A"), " bc");
    }
    request_parser parser;
    requesthead head;
    boost::tribool result = boost::indeterminate;
    for (size_t i = 0; i < headLength; ++i)
        result = parser.consume(head, static_cast<unsigned char>(request[i]));
    EXPECT_EQ(outcomeOf(result), Outcome::complete);
    EXPECT_EQ(head.getHeaderValue("X-A"), " bc");
}

// A target read in runs ends where the byte-wise reading ends it: every
// byte at every place of targets that span several of the run's blocks and
// its short last one, and of a target cut where the bytes received end.
TEST(RequestParser, runsOfATargetEndWhereTheBytewiseReadingEndsThem)
{
    for (const size_t length : {1u, 15u, 16u, 17u, 40u}) {
        for (size_t at = 0; at < length; ++at) {
            for (unsigned byte = 0; byte < 256; ++byte) {
                std::string target(length, 'a');
                target[at] = char(byte);
                const std::string request = "GET /" + target + " HTTP/1.1\r\n\r\n";
                for (const size_t received : {request.size(), size_t(5 + at + 1)}) {
                    request_parser bulk;
                    requesthead bulkHead;
                    const auto [result, stop] =
                        bulk.parse(bulkHead, request.begin(), request.begin() + std::ptrdiff_t(received));
                    request_parser bytewise;
                    requesthead bytewiseHead;
                    boost::tribool expected = boost::indeterminate;
                    size_t used = 0;
                    while (used < received && boost::indeterminate(expected))
                        expected = bytewise.consume(bytewiseHead, static_cast<unsigned char>(request[used++]));
                    ASSERT_EQ(outcomeOf(result), outcomeOf(expected)) << length << " " << at << " " << byte;
                    ASSERT_EQ(size_t(stop - request.begin()), used) << length << " " << at << " " << byte;
                    ASSERT_EQ(bulkHead.uri, bytewiseHead.uri) << length << " " << at << " " << byte;
                }
            }
        }
    }
}

TEST(RequestParser, firstOfTwoHeadersWinsAndNamesAreCaseSensitive)
{
    const std::string request = "GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n";
    request_parser parser;
    requesthead head;
    parser.parse(head, request.begin(), request.end());
    EXPECT_EQ(head.headers.size(), 2u);
    EXPECT_EQ(head.getHeaderValue(header::HEADER_CONTENT_LENGTH), "1");
    EXPECT_EQ(head.getHeaderValue("content-length"), "");
}

TEST(ResponseHead, reasonTextsFinalityAndHeaders)
{
    const std::vector<std::pair<responsehead::status_type, std::string>> reasons = {
        {100, "Continue"},  {200, "OK"},        {302, "Moved Temporarily"},    {404, "Not Found"},
        {503, "Service Unavailable"}, {500, "Internal Server Error"}, {405, "Internal Server Error"},
        {207, "Internal Server Error"},
    };
    for (const auto& [status, reason] : reasons)
        EXPECT_EQ(responsehead(status).reason, reason) << status;
    EXPECT_FALSE(responsehead(100).isFinal());
    EXPECT_FALSE(responsehead(199).isFinal());
    EXPECT_TRUE(responsehead(200).isFinal());
    responsehead head(200);
    head.addHeader("Content-Length", "1");
    head.addHeader("Content-Length", "2");
    EXPECT_EQ(head.headerMap.size(), 1u);
    EXPECT_EQ(head.headerMap["Content-Length"], "2");
    EXPECT_EQ(head.versionMajor, 1);
    EXPECT_EQ(head.versionMinor, 1);
}

} // namespace
} // namespace tervane_test
