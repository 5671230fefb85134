// Uploads through tervane-host as a desktop sends them: a body of announced
// length in one send or in many small ones, a chunked body, appending, and
// a client that stops in the middle of a body.
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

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

std::vector<std::string> partFilesOf(const std::string& folder)
{
    std::vector<std::string> found;
    if (!std::filesystem::is_directory(folder))
        return found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".part")
            found.push_back(entry.path().filename().string());
    }
    return found;
}

// Waits until the folder holds a temporary file with at least `bytes`.
bool waitPartFile(const std::string& folder, uintmax_t bytes)
{
    const auto deadline = std::chrono::steady_clock::now() + HostProcess::patience();
    while (std::chrono::steady_clock::now() < deadline) {
        const auto parts = partFilesOf(folder);
        std::error_code error;
        if (parts.size() == 1 && std::filesystem::file_size(folder + "/" + parts[0], error) >= bytes)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Marks a folder as one whose entries nobody, root included, may remove or
// rename (ext4 and others); false where the file system does not allow it.
bool setImmutable(const std::string& folder, bool immutable)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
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
    struct Case {
        const char* name;
        bool append;
        size_t announced;  // past one move through the pipe, room is reserved
    };
    const Case cases[] = {
        {"cut.bin", false, 1 << 20},
        {"cut-appended.bin", true, 1 << 20},
        {"cut-long.bin", false, 96 << 20},
    };
    size_t cut = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool append = c.append;
        const std::string name = c.name;
        const std::string old = uploadBytes(5000, uint32_t(11 + cut));
        storeDirectly(storage() + "/" + name, old);
        const std::string sent = uploadBytes(400 << 10, 13);
        {
            RawClient client(host.socketName());
            ASSERT_TRUE(client.send("POST /FileService/write?path=/sdcard/" + name + (append ? "&append=true" : "")
                                    + " HTTP/1.1\r\nContent-Length: " + std::to_string(c.announced) + "\r\n\r\n"
                                    + sent.substr(0, 200 << 10)));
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

// Overwrites whose folder changes while their body comes: over the socket
// and through the bridge, as a desktop's sync meets a user who renames the
// folder on the phone meanwhile.
class OverwriteFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.start()) << host.log();
        ASSERT_NE(host.bridgePort(), 0);
    }

    std::string storage() const { return host.phoneRoot() + "/storage/emulated/0"; }
    std::string notes() const { return host.phoneRoot() + "/data/data/RuvZeltoSync/uploads"; }
    bool noNotes() const { return !std::filesystem::exists(notes()) || std::filesystem::is_empty(notes()); }

    std::unique_ptr<RawClient> connect(bool bridged) const
    {
        return bridged ? std::make_unique<RawClient>(host.bridgePort())
                       : std::make_unique<RawClient>(host.socketName());
    }

    HttpReply call(bool bridged, const std::string& target)
    {
        const auto client = connect(bridged);
        client->send("GET " + target + " HTTP/1.1\r\n\r\n");
        const auto reply = client->readReply();
        return reply ? *reply : HttpReply{};
    }

    HostProcess host{{"--tcp", "127.0.0.1:0"}};
};

// The folder is renamed while the body comes: the upload fails, the old
// file stays as it was under the folder's new name, and no temporary file
// or note is left anywhere.
TEST_F(OverwriteFolders, aFolderRenamedDuringTheBodyLeavesNoTemporaryFile)
{
    const std::string body = uploadBytes(1 << 20, 21);
    for (const bool bridged : {false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        std::filesystem::create_directories(storage() + "/album");
        storeDirectly(storage() + "/album/song.mp3", "old song");
        const auto upload = connect(bridged);
        ASSERT_TRUE(upload->send("POST /FileService/write?path=/sdcard/album/song.mp3 HTTP/1.1\r\nContent-Length: "
                                 + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 64 << 10)));
        ASSERT_TRUE(waitPartFile(storage() + "/album", 64 << 10)) << host.log();
        EXPECT_EQ(call(bridged, "/FileService/rename?path=/sdcard/album&dest=/sdcard/renamed").status, 200);
        ASSERT_TRUE(upload->send(body.substr(64 << 10)));
        const auto reply = upload->readReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 500);
        EXPECT_EQ(reply->body, "failed to write to file");
        EXPECT_TRUE(partFilesOf(storage() + "/renamed").empty());
        EXPECT_FALSE(std::filesystem::exists(storage() + "/album"));
        EXPECT_EQ(readHostFile(storage() + "/renamed/song.mp3"), "old song");
        EXPECT_TRUE(noNotes());
        const HttpReply listed = call(bridged, "/FileService/listFiles?path=/sdcard/renamed");
        EXPECT_EQ(listed.body.find(".part"), std::string::npos) << listed.body;
        std::filesystem::remove_all(storage() + "/renamed");
    }
}

// A temporary file that cannot be removed keeps its note: listings leave
// it out, and the next overwrite of that name (over the socket) or the next
// start (after the bridge's turn) removes it.
TEST_F(OverwriteFolders, aTemporaryFileThatCannotBeRemovedIsRemovedLater)
{
    const std::string body = uploadBytes(1 << 20, 22);
    const std::string folder = storage() + "/locked";
    std::filesystem::create_directories(folder);
    if (!setImmutable(folder, true))
        GTEST_SKIP() << "this file system cannot keep a folder's entries from removal";
    setImmutable(folder, false);
    for (const bool bridged : {false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        storeDirectly(folder + "/song.mp3", "old song");
        const auto upload = connect(bridged);
        ASSERT_TRUE(upload->send("POST /FileService/write?path=/sdcard/locked/song.mp3 HTTP/1.1\r\nContent-Length: "
                                 + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 64 << 10)));
        ASSERT_TRUE(waitPartFile(folder, 64 << 10)) << host.log();
        ASSERT_TRUE(setImmutable(folder, true));
        ASSERT_TRUE(upload->send(body.substr(64 << 10)));
        const auto reply = upload->readReply();
        setImmutable(folder, false);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 500);
        ASSERT_EQ(partFilesOf(folder).size(), 1u);
        EXPECT_FALSE(noNotes());
        EXPECT_EQ(readHostFile(folder + "/song.mp3"), "old song");
        const HttpReply listed = call(bridged, "/FileService/listFiles?path=/sdcard/locked");
        EXPECT_NE(listed.body.find("song.mp3"), std::string::npos);
        EXPECT_EQ(listed.body.find(".part"), std::string::npos) << listed.body;
        if (!bridged) {
            const auto again = connect(bridged);
            again->send("POST /FileService/write?path=/sdcard/locked/song.mp3 HTTP/1.1\r\nContent-Length: 8\r\n\r\n"
                        "new song");
            const auto written = again->readReply();
            ASSERT_TRUE(written);
            EXPECT_EQ(written->status, 200);
            EXPECT_EQ(readHostFile(folder + "/song.mp3"), "new song");
        } else {
            HostProcess restarted({"--phone-root", host.phoneRoot()});
            host.sendSignal(SIGTERM);
            ASSERT_TRUE(host.waitExit());
            ASSERT_TRUE(restarted.start()) << restarted.log();
        }
        EXPECT_TRUE(partFilesOf(folder).empty());
        EXPECT_TRUE(noNotes());
    }
}

} // namespace
} // namespace tervane_test
