// The mocked bus's file calls: umockdev's preload library holds one lock of
// the whole process across each call on a path, so a thread that waited in
// one had every other thread's wait too. On usb-plug's bus a call on a path
// umockdev never redirects goes past that lock; the bus is still there.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Folder
{
    std::string path;
    Folder()
    {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/usb-plug-paths-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~Folder()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
};

std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> chunk{};
        while (std::fgets(chunk.data(), int(chunk.size()), pipe))
            text += chunk.data();
        ::pclose(pipe);
    }
    return text;
}

} // namespace

TEST(usbPlugPaths, aCallElsewhereDoesNotWaitForAnotherThreadsCallAndTheBusIsStillMocked)
{
    const Folder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string pipe = folder.path + "/no-writer-yet";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string said = output("'" USB_PLUG "' --plugged '" DEMO_PHONE_RECORD "' -- '" PATHS_PROBE "' '" + pipe
                                    + "' '" + folder.path + "' </dev/null 2>/dev/null");
    // The record's phone is on the bus.
    EXPECT_EQ(said, "found 1 while-waiting 1 devices 1\n");
}
