// Uploads through tervane-host as a desktop sends them: a body of announced
// length in one send or in many small ones, a chunked body, appending, and
// a client that stops in the middle of a body.
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tervane_test {
namespace {

// Bytes that differ from one upload to the next and inside one, cheaply.
std::string uploadBytes(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

std::string chunkedCoding(const std::string& body, size_t piece)
{
    std::string coded;
    char sizeLine[32];
    for (size_t offset = 0; offset < body.size(); offset += piece) {
        const size_t size = std::min(piece, body.size() - offset);
        std::snprintf(sizeLine, sizeof sizeLine, "%zx\r\n", size);
        coded += sizeLine + body.substr(offset, size) + "\r\n";
    }
    return coded + "0\r\n\r\n";
}

void storeDirectly(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

size_t occurrences(const std::string& text, const std::string& fragment)
{
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}

// Waits until the host's log holds the fragment `count` times.
bool waitLoggedTimes(const HostProcess& host, const std::string& fragment, size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + HostProcess::patience();
    while (std::chrono::steady_clock::now() < deadline) {
        if (occurrences(host.log(), fragment) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool partFilesIn(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".part")
            return true;
    }
    return false;
}

class FileUpload : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.start()) << host.log(); }

    std::string storage() const { return host.phoneRoot() + "/storage/emulated/0"; }

    HostProcess host{{"--log-level", "3"}};  // the tests read the service's notes
};

// Each upload with a body is followed in the same send by a read of the
// file: the upload takes no byte past its body, and the file holds exactly
// the body (after what was there, when appending).
TEST_F(FileUpload, bodiesArriveWholeHoweverTheyAreSent)
{
    struct Case {
        const char* name;
        bool append;
        size_t size;
        size_t piece;  // bytes per send; 0: the whole request in one send
        bool chunked;
    };
    const Case cases[] = {
        {"large.bin", false, (3 << 20) + 17, 0, false},
        {"small-pieces.bin", false, (300 << 10) + 5, 1000, false},
        {"chunked.bin", false, 300 << 10, 4096, true},
        {"appended.bin", true, (700 << 10) + 3, 64 << 10, false},
        {"chunked-appended.bin", true, 100 << 10, 5000, true},
        {"empty.bin", false, 0, 0, false},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old = c.append ? uploadBytes(5000, seed++) : std::string();
        if (c.append)
            storeDirectly(storage() + "/" + c.name, old);
        const std::string body = uploadBytes(c.size, seed++);
        const std::string path = std::string("/sdcard/") + c.name;
        const std::string readRequest = "GET /FileService/read?path=" + path + " HTTP/1.1\r\n\r\n";
        // A request that ends with its head is answered before the next is sent.
        const bool pipelined = !body.empty();
        const std::string wire =
            "POST /FileService/write?path=" + path + (c.append ? "&append=true" : "") + " HTTP/1.1\r\n"
            + (c.chunked ? std::string("Transfer-Encoding: chunked\r\n")
                         : "Content-Length: " + std::to_string(body.size()) + "\r\n")
            + "\r\n" + (c.chunked ? chunkedCoding(body, c.piece) : body) + (pipelined ? readRequest : "");
        RawClient client(host.socketName());
        const size_t piece = c.piece && !c.chunked ? c.piece : wire.size();
        for (size_t offset = 0; offset < wire.size(); offset += piece)
            ASSERT_TRUE(client.send(wire.substr(offset, piece)));
        const std::optional<HttpReply> written = client.readReply();
        ASSERT_TRUE(written);
        EXPECT_EQ(200, written->status) << written->body;
        if (!pipelined) {
            ASSERT_TRUE(client.send(readRequest));
        }
        const std::optional<HttpReply> readBack = client.readReply();
        ASSERT_TRUE(readBack);
        EXPECT_EQ(old.size() + body.size(), readBack->body.size());
        EXPECT_TRUE(readBack->body == old + body);
    }
    EXPECT_FALSE(partFilesIn(storage()));
}

// The client sends part of a long body, then more once the service reads
// it, then hangs up: an overwrite leaves the old file as it was, an append
// keeps what was read of the body, in order, and no temporary file stays
// behind.
TEST_F(FileUpload, aClientThatStopsMidBodyLeavesTheOldFileOrWhatCame)
{
    size_t cut = 0;
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "overwrite");
        const std::string name = append ? "cut-appended.bin" : "cut.bin";
        const std::string old = uploadBytes(5000, append ? 11 : 12);
        storeDirectly(storage() + "/" + name, old);
        const std::string sent = uploadBytes(400 << 10, 13);
        {
            RawClient client(host.socketName());
            ASSERT_TRUE(client.send("POST /FileService/write?path=/sdcard/" + name + (append ? "&append=true" : "")
                                    + " HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n" + sent.substr(0, 200 << 10)));
            ASSERT_TRUE(waitLoggedTimes(host, "url: /FileService/write?path=/sdcard/" + name, 1));
            ASSERT_TRUE(client.send(sent.substr(200 << 10)));
        }
        ASSERT_TRUE(waitLoggedTimes(host, "Error when reading the request-body => close the connection", ++cut))
            << host.log();
        // A peer that closes is noticed at once: bytes it sent that were
        // not read by then are dropped, never written out of order.
        const std::string kept = readHostFile(storage() + "/" + name);
        ASSERT_GE(kept.size(), old.size());
        EXPECT_TRUE(kept.compare(0, old.size(), old) == 0);
        EXPECT_TRUE(append ? sent.compare(0, kept.size() - old.size(), kept, old.size()) == 0 : kept == old);
    }
    EXPECT_FALSE(partFilesIn(storage()));
}

} // namespace
} // namespace tervane_test
