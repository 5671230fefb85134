// How tervane-host frames requests, over its socket and through its bridge:
// a body that a reader in front of the phone could frame another way is
// refused (400, and the connection closes) before a byte of it is read, so
// that it can never run as the next request; unknown methods and versions
// and malformed heads are refused by their own statuses; HEAD gets no body;
// an absolute target naming the phone is served.
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tervane_test {
namespace {

// What a body would do, were it read as a request: remove the victim.
const std::string kSmuggled = "GET /FileService/delete?path=/sdcard/victim.txt HTTP/1.1\r\n\r\n";

std::string length(size_t value)
{
    return std::to_string(value);
}

struct Exchange {
    const char* name;
    std::string request;
    int status;          // the first reply's status
    bool closes;         // the connection ends after it
    std::string body;    // the first reply's body, when not empty
    bool bodyless = false;  // the reply to a HEAD request
};

std::vector<Exchange> exchanges()
{
    const std::string upload = "POST /FileService/write?path=/sdcard/uploaded.bin HTTP/1.1\r\n";
    const std::string root = "<html><head></head><body><h1>Hello RUV!</h1></body></html>";
    const auto refused = [](const char* why) { return std::string(why) + "\n"; };
    return {
        // Lengths that are no plain decimal number of bytes.
        {"negativeLength", upload + "Content-Length: -" + length(kSmuggled.size()) + "\r\n\r\n" + kSmuggled, 400, true,
         refused("an unreadable Content-Length")},
        {"lettersForLength", upload + "Content-Length: abc\r\n\r\n" + kSmuggled, 400, true,
         refused("an unreadable Content-Length")},
        {"emptyLength", upload + "Content-Length: \r\n\r\n" + kSmuggled, 400, true,
         refused("an unreadable Content-Length")},
        {"hexadecimalLength", upload + "Content-Length: 0x3C\r\n\r\n" + kSmuggled, 400, true,
         refused("an unreadable Content-Length")},
        {"listOfLengths", upload + "Content-Length: 5, 75\r\n\r\n" + kSmuggled, 400, true,
         refused("an unreadable Content-Length")},
        {"twoLengths", upload + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd" + kSmuggled, 400, true,
         refused("two different Content-Length values")},
        // A length beside a coding.
        {"lengthAndChunked", upload + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 400,
         true, refused("a Content-Length beside chunked coding")},
        {"chunkedAndLength", upload + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 400,
         true, refused("a Content-Length beside chunked coding")},
        {"chunkedWithBlankAfter",
         upload + "Content-Length: " + length(kSmuggled.size()) + "\r\nTransfer-Encoding: chunked \r\n\r\n" + kSmuggled,
         400, true, refused("a Transfer-Encoding other than chunked")},
        {"chunkedWithBlanksBefore",
         upload + "Content-Length: " + length(kSmuggled.size()) + "\r\nTransfer-Encoding:   chunked\r\n\r\n" + kSmuggled,
         400, true, refused("a Transfer-Encoding other than chunked")},
        {"gzipThenChunked",
         upload + "Content-Length: " + length(kSmuggled.size()) + "\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
             + kSmuggled,
         400, true, refused("a Transfer-Encoding other than chunked")},
        {"codingAloneWithBlankAfter", upload + "Transfer-Encoding: chunked \r\n\r\n" + kSmuggled, 400, true,
         refused("a Transfer-Encoding other than chunked")},
        // Folded lines.
        {"foldedLength", upload + "Content-Length: \r\n " + length(kSmuggled.size()) + "\r\n\r\n" + kSmuggled, 400, true,
         refused("a folded header line")},
        {"foldedCoding", upload + "Transfer-Encoding: \r\n chunked\r\n\r\n" + kSmuggled, 400, true,
         refused("a folded header line")},
        // Names in small letters are other headers to the frame: a body they
        // announce would run as a request.
        {"smallLettersLength", upload + "content-length: " + length(kSmuggled.size()) + "\r\n\r\n" + kSmuggled, 400,
         true, refused("a Content-Length the frame does not read")},
        {"smallLettersCoding", upload + "transfer-encoding: chunked\r\n\r\n" + kSmuggled, 400, true,
         refused("a Transfer-Encoding other than chunked")},
        {"smallLettersZeroLength", "GET / HTTP/1.1\r\ncontent-length: 0\r\n\r\n", 200, false, root},
        // A last chunk with a sign.
        {"signedLastChunk", upload + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n-0\r\n\r\n" + kSmuggled, 400, true,
         refused("a malformed chunk-size line")},
        // Chunk-size lines are hexadecimal digits, an optional extension
        // without control bytes, and CRLF: nothing else.
        {"blankLineBeforeFirstChunk", upload + "Transfer-Encoding: chunked\r\n\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 400, true,
         refused("a malformed chunk-size line")},
        {"chunkSizeEndedByLineFeed", upload + "Transfer-Encoding: chunked\r\n\r\n3\nabc\r\n0\r\n\r\n", 400, true,
         refused("a malformed chunk-size line")},
        {"tabAfterChunkSize", upload + "Transfer-Encoding: chunked\r\n\r\n3\t\r\nabc\r\n0\r\n\r\n", 400, true,
         refused("a malformed chunk-size line")},
        {"nulInChunkExtension",
         upload + "Transfer-Encoding: chunked\r\n\r\n3;a" + std::string(1, '\0') + "b\r\nabc\r\n0\r\n\r\n", 400, true,
         refused("a malformed chunk-size line")},
        {"chunkExtension", upload + "Transfer-Encoding: chunked\r\n\r\n3;name=value\r\nabc\r\n0\r\n\r\n", 200, false,
         ""},
        // HTTP/1.0 has no chunked coding.
        {"chunkedInHttp10",
         "POST /FileService/write?path=/sdcard/uploaded.bin HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         400, true, refused("a Transfer-Encoding in an HTTP/1.0 request")},
        {"sameLengthTwice", upload + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc", 200, false, ""},
        // Methods, versions and heads.
        {"brew", "BREW / HTTP/1.1\r\n\r\n", 501, true, refused("method not implemented")},
        {"delete", "DELETE /FileService/delete?path=/sdcard/victim.txt HTTP/1.1\r\n\r\n", 501, true,
         refused("method not implemented")},
        {"smallLettersGet", "get / HTTP/1.1\r\n\r\n", 501, true, refused("method not implemented")},
        {"http30", "GET / HTTP/3.0\r\n\r\n", 505, true, refused("HTTP version not supported")},
        {"http09", "GET / HTTP/0.9\r\n\r\n", 505, true, refused("HTTP version not supported")},
        {"twoDigitMinorVersion", "GET / HTTP/1.01\r\n\r\n", 400, true, refused("a malformed request head")},
        {"twoDigitMajorVersion", "GET / HTTP/01.1\r\n\r\n", 400, true, refused("a malformed request head")},
        {"targetWithoutSlash", "GET FileService/getVolumeInfos HTTP/1.1\r\n\r\n", 400, true,
         refused("a malformed request target")},
        {"bareLineFeeds", "GET / HTTP/1.1\n\n", 400, true, refused("a malformed request head")},
        {"noSpaceAfterColon", "GET / HTTP/1.1\r\nHost:phone\r\n\r\n", 400, true, refused("a malformed request head")},
        {"tabInValue", "GET / HTTP/1.1\r\nHost: a\tb\r\n\r\n", 400, true, refused("a malformed request head")},
        {"controlInTarget", std::string("GET /\x01 HTTP/1.1\r\n\r\n"), 400, true, refused("a malformed request head")},
        {"headerWithoutColon", "GET / HTTP/1.1\r\nHost\r\n\r\n", 400, true, refused("a malformed request head")},
        {"smallLettersVersion", "GET / http/1.1\r\n\r\n", 400, true, refused("a malformed request head")},
        // Absolute targets naming the phone are served; others are not ours.
        {"absoluteTarget", "GET http://phone/ HTTP/1.1\r\nHost: phone\r\n\r\n", 200, false, root},
        {"absoluteTargetWithPort", "GET http://127.0.0.1:8089/ HTTP/1.1\r\n\r\n", 200, false, root},
        {"absoluteTargetOfItsHost", "GET http://my-phone.example/ HTTP/1.1\r\nHost: My-Phone.example\r\n\r\n", 200,
         false, root},
        {"absoluteTargetElsewhere", "GET http://example.com/ HTTP/1.1\r\nHost: phone\r\n\r\n", 404, false, ""},
        // HEAD: the head a GET would get, no body, and the connection goes on.
        {"headOfAPlainReply", "HEAD / HTTP/1.1\r\n\r\n", 200, false, "", true},
        {"headOfAChunkedReply", "HEAD /PowerManagerService/getBatteryStatus HTTP/1.1\r\n\r\n", 200, false, "", true},
    };
}

class StrictFraming : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.start());
        ASSERT_NE(host.bridgePort(), 0);
    }

    std::string sdcard(const std::string& name) const { return host.phoneRoot() + "/storage/emulated/0/" + name; }

    std::unique_ptr<RawClient> connect(bool bridged) const
    {
        return bridged ? std::make_unique<RawClient>(host.bridgePort())
                       : std::make_unique<RawClient>(host.socketName());
    }

    HostProcess host{{"--tcp", "127.0.0.1:0"}};
};

TEST_F(StrictFraming, refusedHeadsNeverRunTheirBodiesAndServedOnesGoOn)
{
    for (const bool bridged : {false, true}) {
        for (const Exchange& exchange : exchanges()) {
            SCOPED_TRACE(std::string(bridged ? "bridge " : "socket ") + exchange.name);
            { std::ofstream(sdcard("victim.txt")) << "still here"; }
            const auto client = connect(bridged);
            ASSERT_TRUE(client->connected());
            ASSERT_TRUE(client->send(exchange.request));
            const std::optional<HttpReply> reply = client->readReply(exchange.bodyless);
            ASSERT_TRUE(reply) << host.log();
            EXPECT_EQ(reply->status, exchange.status);
            if (!exchange.body.empty()) {
                EXPECT_EQ(reply->body, exchange.body);
            }
            if (exchange.bodyless) {
                EXPECT_TRUE(reply->headers.count("Content-Length") || reply->headers.count("Transfer-Encoding"));
            }
            if (exchange.closes) {
                EXPECT_EQ(reply->headers.count("Connection") ? reply->headers.at("Connection") : "", "close");
                EXPECT_TRUE(client->readsEnd());
            } else {
                // The next request's reply comes whole and first: nothing of
                // a body (none for HEAD) is in the way.
                ASSERT_TRUE(client->send("GET /DiverseService/noSuchMethod HTTP/1.1\r\n\r\n"));
                const std::optional<HttpReply> next = client->readReply();
                ASSERT_TRUE(next);
                EXPECT_EQ(next->status, 404);
                EXPECT_TRUE(next->complete);
            }
            client->close();
            // The bytes sent as a body never ran: the victim is still there.
            std::ifstream victim(sdcard("victim.txt"));
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "still here");
        }
    }
    // Of the uploads only those with a sound length wrote a file.
    EXPECT_EQ(std::filesystem::file_size(sdcard("uploaded.bin")), 3u);
}

} // namespace
} // namespace tervane_test
