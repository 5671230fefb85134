// A request body moved into a file by the connection itself, against a real
// server: what the channel answers while the body goes in, that the file
// holds exactly the body, and what happens when the file refuses the bytes.
#include "RuvServiceBase.h"
#include "ServiceDispatcher.h"
#include "ITimeInfo.h"
#include "ServiceUtils.h"
#include "TestSupport.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <zuza/core/Context.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <linux/sockios.h>
#include <thread>
#include <unistd.h>

namespace tervane_test {
namespace {

using namespace com_pavex_ruv;
using namespace com_pavex_ruv::http;

// Stores the body into a file opened with the flags the test chose and
// answers what the channel returned: "<bytes moved> <bytes read> <last>",
// where `last` is the code that ended the moves (0 when the rest was read).
class IntoFileService : public RuvServiceBase {
public:
    IntoFileService(std::string path, int flags)
        : RuvServiceBase(boost::make_shared<zuza::core::Context>()), path(std::move(path)), flags(flags)
    {
        registerServiceFuncs<IntoFileService>(this, {{"store", &IntoFileService::store}});
    }
    void startService() override {}
    void stopService() override {}

    // Waits until a request is being stored.
    bool waitEntered()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return entered; });
    }

private:
    void store(IHttpRequestChannel& request, IHttpResponseChannel& response)
    {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
        {
            std::lock_guard lock(mutex);
            entered = true;
        }
        changed.notify_all();
        int64_t moved = 0;
        int64_t last;
        while ((last = request.readRequestBodyIntoFile(fd)) > 0)
            moved += last;
        size_t read = 0;
        for (int32_t result = 0; last == 0 && result >= 0;) {
            ByteBufferPtr piece;
            result = request.readRequestBody(piece);
            if (result > 0 && piece) {
                read += piece->size();
                if (::write(fd, piece->data(), piece->size()) != ssize_t(piece->size()))
                    read = 0;
            }
        }
        ::close(fd);
        ServiceUtils::sendResponse(request, response, 200, "text/plain",
                                   std::to_string(moved) + " " + std::to_string(read) + " " + std::to_string(last),
                                   last == -3);
    }

    const std::string path;
    const int flags;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
};

// A folder of its own under the temporary folder, gone with the test.
struct ScratchFolder {
    ScratchFolder() { std::filesystem::create_directories(path); }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / uniqueSocketName();
};

std::string patterned(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xff);
    return bytes;
}

TEST(BodyIntoFile, theBodyGoesIntoTheFileOrTheFailureIsTold)
{
    const ScratchFolder folder;
    const std::string path = (folder.path / "stored.bin").string();
    const std::string body = patterned((512 << 10) + 77);
    // Longer than one move through the pipe: room for it is reserved ahead.
    const std::string large = patterned((5 << 20) + 77);
    struct Case {
        const char* name;
        int flags;
        bool chunked;
        std::string reply;   // moved, read, last
        std::string stored;  // the file afterwards
        bool connectionStays;
        const std::string* sent = nullptr;  // the body, when not `body`
    };
    const std::string chunkedBody = "80000\r\n" + body.substr(0, 512 << 10) + "\r\n4d\r\n" + body.substr(512 << 10)
                                    + "\r\n0\r\n\r\n";
    const std::string size = std::to_string(body.size());
    const Case cases[] = {
        {"plain file", O_WRONLY | O_CREAT | O_TRUNC, false, size + " 0 -1", body, true},
        {"large file", O_WRONLY | O_CREAT | O_TRUNC, false, std::to_string(large.size()) + " 0 -1", large, true,
         &large},
        // The kernel will not move bytes into a file opened for appending.
        {"appending", O_WRONLY | O_CREAT | O_APPEND, false, "0 " + size + " 0", "old" + body, true},
        {"chunked", O_WRONLY | O_CREAT | O_TRUNC, true, "0 " + size + " 0", body, true},
        // Bytes taken from the socket that the file refuses are a failure
        // the service can answer, and the connection does not stay.
        {"refusing file", O_RDONLY, false, "0 0 -3", "old", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream old(path, std::ios::binary | std::ios::trunc);
            old << "old";
        }
        TestServer server;
        const auto service = boost::make_shared<IntoFileService>(path, c.flags);
        server.dispatcher().registerService("IntoFile", service);
        ASSERT_TRUE(server.start());
        RawClient client(server.socketName());
        // The head alone first: the body then comes from the socket, not
        // from what was read with the head.
        const std::string& plain = c.sent ? *c.sent : body;
        ASSERT_TRUE(client.send("POST /IntoFile/store HTTP/1.1\r\n"
                                + (c.chunked ? std::string("Transfer-Encoding: chunked")
                                             : "Content-Length: " + std::to_string(plain.size()))
                                + "\r\n\r\n"));
        ASSERT_TRUE(service->waitEntered());
        // A connection that closes may do so before the whole body is sent.
        // What follows the announced length is the next request.
        const bool sent = client.send((c.chunked ? chunkedBody : plain) + "GET /IntoFile/none HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(sent || !c.connectionStays);
        const std::optional<HttpReply> reply = client.readReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(c.reply, reply->body);
        EXPECT_TRUE(readHostFile(path) == c.stored);
        const std::optional<HttpReply> next = client.readReply();
        EXPECT_EQ(c.connectionStays, next.has_value());
    }
}

// The bytes the file system holds for the file at `path`.
int64_t allocatedBytes(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? int64_t(status.st_blocks) * 512 : -1;
}

// A peer that stops sending before the announced length and ends its side:
// every byte it sent is in the file, in order, the file is as long as what
// came and holds no room past it (none reserved for the rest), and the
// connection ends without a reply.
TEST(BodyIntoFile, aBodyCutShortLeavesWhatCameAndNoRoomBeyond)
{
    const ScratchFolder folder;
    const std::string path = (folder.path / "cut.bin").string();
    struct Case {
        const char* name;
        size_t announced;
        size_t sent;
    };
    const Case cases[] = {
        {"within one move", 512 << 10, 200 << 10},
        {"past the reserved room", 96 << 20, (3 << 20) + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = patterned(c.sent);
        TestServer server;
        const auto service = boost::make_shared<IntoFileService>(path, O_WRONLY | O_CREAT | O_TRUNC);
        server.dispatcher().registerService("IntoFile", service);
        ASSERT_TRUE(server.start());
        RawClient client(server.socketName());
        ASSERT_TRUE(client.send("POST /IntoFile/store HTTP/1.1\r\nContent-Length: " + std::to_string(c.announced)
                                + "\r\n\r\n"));
        ASSERT_TRUE(service->waitEntered());
        ASSERT_TRUE(client.send(body));
        client.shutdownWrite();
        EXPECT_FALSE(client.readReply());
        EXPECT_TRUE(readHostFile(path) == body);
        // Blocks are whole: a few of them past the end, never the room asked
        // for the rest of the body.
        EXPECT_LT(allocatedBytes(path), int64_t(c.sent) + (1 << 20));
    }
}

class SteppedClock : public ITimeInfo {
public:
    int64_t getCurrentTimeInMillis() const override { return now; }
    std::atomic<int64_t> now{1000};
};

// The bytes the peer has sent that the server has not taken yet.
int unreadBytes(int fd)
{
    int queued = 0;
    return ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

// A body that trickles in stays within the body limit as long as each of
// its pieces does, however long the whole takes.
TEST(BodyIntoFile, aSlowBodyIsNoStalledBody)
{
    const ScratchFolder folder;
    const std::string path = (folder.path / "slow.bin").string();
    const std::string body = patterned(300 << 10);
    SteppedClock clock;
    TestServer server(uniqueSocketName(), &clock);
    server.server().setTimeouts(0, 1000, 0);
    const auto service = boost::make_shared<IntoFileService>(path, O_WRONLY | O_CREAT | O_TRUNC);
    server.dispatcher().registerService("IntoFile", service);
    ASSERT_TRUE(server.start());
    RawClient client(server.socketName());
    ASSERT_TRUE(client.send("POST /IntoFile/store HTTP/1.1\r\nContent-Length: " + std::to_string(body.size())
                            + "\r\n\r\n"));
    ASSERT_TRUE(service->waitEntered());
    constexpr size_t kPiece = 4000;
    for (size_t piece = 0; piece < 5; ++piece) {
        ASSERT_TRUE(client.send(body.substr(piece * kPiece, kPiece)));
        while (unreadBytes(client.descriptor()) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clock.now += 400;
    }
    // Another client wakes the server's watch, which then looks at this
    // connection's wait (and goes on looking while a body is read).
    RawClient other(server.socketName());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(client.send(body.substr(5 * kPiece)));
    const std::optional<HttpReply> reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::to_string(body.size()) + " 0 -1", reply->body);
    EXPECT_TRUE(readHostFile(path) == body);
}

} // namespace
} // namespace tervane_test
