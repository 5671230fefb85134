// A large folder listed by many clients at once: every reply is whole and
// the same, what the host holds meanwhile stays bounded (the listing goes
// out as it is made, and the names all the listings hold at once are
// bounded together), and the host gives it back when they end. Over the
// socket and through the bridge. Smaller under a sanitizer, where memory
// figures say nothing.
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tervane_test {
namespace {

#ifdef ORBILO_SANITIZED_BUILD
constexpr int kListedFiles = 6000;
constexpr int kListingClients = 16;
constexpr bool kListingMemoryMeasured = false;
#else
constexpr int kListedFiles = 60000;
constexpr int kListingClients = 96;
constexpr bool kListingMemoryMeasured = true;
#endif

std::string listedName(int index)
{
    char name[64];
    std::snprintf(name, sizeof name, "track-%06d-a-rather-long-name.mp3", index);
    return name;
}

// Every client asks at once; the bodies of the replies (empty for a reply
// that did not come whole).
std::vector<std::string> listAtOnce(const HostProcess& host, const std::string& target, int count)
{
    std::vector<std::string> bodies(static_cast<size_t>(count));
    std::vector<std::thread> clients;
    for (int i = 0; i < count; ++i) {
        clients.emplace_back([&, i] {
            const bool bridged = i % 2 == 1;
            const auto client = bridged ? std::make_unique<RawClient>(host.bridgePort())
                                        : std::make_unique<RawClient>(host.socketName());
            if (!client->connected() || !client->send("GET " + target + " HTTP/1.1\r\n\r\n"))
                return;
            const auto reply = client->readReply();
            if (reply && reply->status == 200 && reply->complete)
                bodies[size_t(i)] = reply->body;
        });
    }
    for (std::thread& client : clients)
        client.join();
    return bodies;
}

TEST(ListingMemory, manyListingsOfALargeFolderAreWholeAndHoldLittle)
{
    HostProcess host({"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(host.start()) << host.log();
    const std::string storage = host.phoneRoot() + "/storage/emulated/0";
    std::filesystem::create_directories(storage + "/few");
    std::filesystem::create_directories(storage + "/many");
    for (int i = 0; i < 3; ++i)
        ::close(::open((storage + "/few/" + listedName(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    for (int i = 0; i < kListedFiles; ++i)
        ::close(::open((storage + "/many/" + listedName(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));

    // As many small listings at once first: the host's threads and their
    // memory are then what any such crowd leaves.
    for (const std::string& body : listAtOnce(host, "/FileService/listFiles?path=/sdcard/few", kListingClients))
        ASSERT_NE(body.find(listedName(2)), std::string::npos);
    const long before = host.residentKilobytes();
    const long peakBefore = host.statusKilobytes("VmHWM");

    // A record of each file (browseByPath) costs the host some work for
    // each: fewer clients ask for those.
    struct Case {
        const char* method;
        int clients;
    };
    const Case cases[] = {{"listFiles", kListingClients}, {"listDirectory", 8}, {"browseByPath", 4}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.method);
        const std::vector<std::string> bodies =
            listAtOnce(host, std::string("/FileService/") + each.method + "?path=/sdcard/many", each.clients);
        ASSERT_FALSE(bodies.front().empty()) << host.log().substr(0, 4000);
        size_t entries = 0;
        for (size_t at = bodies.front().find("</file>"); at != std::string::npos;
             at = bodies.front().find("</file>", at + 1))
            ++entries;
        EXPECT_EQ(entries, size_t(kListedFiles));
        EXPECT_LT(bodies.front().find(listedName(0)), bodies.front().find(listedName(kListedFiles - 1)));
        for (int i = 1; i < each.clients; ++i)
            EXPECT_TRUE(bodies[size_t(i)] == bodies.front()) << "client " << i;
    }
    if (!kListingMemoryMeasured)
        return;
    const long peak = host.statusKilobytes("VmHWM");
    const long after = host.residentKilobytes();
    std::printf("resident before %ld kB, peak %ld kB (before %ld kB), after %ld kB\n", before, peak, peakBefore,
                after);
    // A listing of the whole folder held at once would be tens of
    // megabytes for each client.
    EXPECT_LT(peak, 200 * 1024);
    // What the crowd of large listings leaves beyond what the small ones
    // left: the last block each connection's thread used, at most (a whole
    // listing kept by each would be hundreds of megabytes).
    EXPECT_LT(after - before, 16 * 1024);
}

} // namespace
} // namespace tervane_test
