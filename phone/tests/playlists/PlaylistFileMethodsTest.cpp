// The media service's playlist-file methods over in-memory channels, on a
// phone root of each test's own. A pass is held at a known point by making
// the volume list a named pipe: the pass blocks reading it until the test
// writes it.
#include "FakeChannels.h"
#include "PhoneRootFixture.h"

#include "services/MediaService.h"

#include <zuza/core/Context.h>
#include <zuza/storage/StorageManager.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using com_pavex_ruv::MediaService;
using tervane_test::FakeRequest;
using tervane_test::FakeResponse;

const char* const kBothMounted =
    "/storage/emulated/0 mounted primary internal Phone\n/storage/sdcard1 mounted secondary removable SD\n";

class PlaylistFileMethodsTest : public tervane_test::PhoneRootTest {
protected:
    void SetUp() override
    {
        PhoneRootTest::SetUp();
        ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(kBothMounted));
        service = std::make_unique<MediaService>(boost::make_shared<zuza::core::Context>());
    }

    FakeResponse call(const std::string& method, const std::string& target)
    {
        FakeRequest request(method, target);
        FakeResponse response;
        const std::string route = target.substr(0, target.find('?'));
        service->onServiceRequest(route.substr(route.rfind('/') + 1), request, response);
        return response;
    }

    FakeResponse update(const std::string& identifier)
    {
        return call("GET", "/MediaService/UpdateM3UForSyncing?uuidOfUpdatingM3UForSyncing=" + identifier);
    }

    // The text of the UpdateM3UReady element: "1", "0" or "-1".
    std::string ready(const std::string& identifier)
    {
        const FakeResponse response =
            call("GET", "/MediaService/IsUpdateM3UReady?uuidOfQueryingM3UForSyncing=" + identifier);
        EXPECT_EQ(response.status(), 200);
        const size_t element = response.body.find("<UpdateM3UReady");
        const size_t start = response.body.find('>', element);
        const size_t end = response.body.find("</UpdateM3UReady>");
        if (element == std::string::npos || start == std::string::npos || end == std::string::npos)
            return "missing in " + response.body;
        return response.body.substr(start + 1, end - start - 1);
    }

    std::string volumesPath() const { return folder + "/" + zuza::storage::StorageManager::VOLUMES_FILE; }

    // Runs the call on a thread of its own while the volume list is a pipe;
    // `whileHeld` runs once the pass waits for the list, then the list is
    // handed over and the call is waited for.
    void holdPassAtTheVolumeList(const std::function<void()>& call, const std::function<void()>& whileHeld)
    {
        const std::string volumes = volumesPath();
        fs::remove(volumes);
        ASSERT_EQ(::mkfifo(volumes.c_str(), 0600), 0);
        std::thread pass(call);
        whileHeld();
        // Opening the writing end waits for the pass to open the reading
        // end; the regular file then takes the name for the later reads.
        const int pipe = ::open(volumes.c_str(), O_WRONLY);
        ASSERT_GE(pipe, 0);
        std::ofstream(volumes + ".next") << kBothMounted;
        fs::rename(volumes + ".next", volumes);
        const std::string text = kBothMounted;
        EXPECT_EQ(::write(pipe, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(pipe);
        pass.join();
    }

    std::unique_ptr<MediaService> service;
};

} // namespace

TEST_F(PlaylistFileMethodsTest, ParametersAreCheckedBeforeAnythingRuns)
{
    const struct {
        const char* target;
        const char* text;
    } cases[] = {
        {"/MediaService/UpdateM3UForSyncing", "invalid query parameter 'uuidOfUpdatingM3UForSyncing'"},
        {"/MediaService/UpdateM3UForSyncing?uuidOfUpdatingM3UForSyncing=",
         "invalid query parameter 'uuidOfUpdatingM3UForSyncing'"},
        {"/MediaService/IsUpdateM3UReady", "invalid query parameter 'uuidOfQueryingM3UForSyncing'"},
        {"/MediaService/IsUpdateM3UReady?uuidOfQueryingM3UForSyncing=",
         "invalid query parameter 'uuidOfQueryingM3UForSyncing'"},
    };
    for (const auto& c : cases) {
        const FakeResponse response = call("GET", c.target);
        EXPECT_EQ(response.status(), 400) << c.target;
        EXPECT_EQ(response.body, c.text) << c.target;
        EXPECT_EQ(response.header("Content-Type"), "text/plain") << c.target;
    }
    EXPECT_FALSE(phoneFileExists("/storage/emulated/0/_pavex_sync/__playlists"));
}

TEST_F(PlaylistFileMethodsTest, AnIdentifierIsNeverRunThenRunningThenFinishedForGood)
{
    EXPECT_EQ(ready("u1"), "-1");
    holdPassAtTheVolumeList([this] { EXPECT_EQ(update("u1").status(), 200); },
                            [this] {
                                std::string state;
                                while ((state = ready("u1")) == "-1")
                                    std::this_thread::yield();
                                EXPECT_EQ(state, "0");
                                EXPECT_EQ(ready("u2"), "-1");
                            });
    EXPECT_EQ(ready("u1"), "1");
    EXPECT_TRUE(phoneFileExists("/storage/sdcard1/_pavex_sync/__playlists"));

    // Run again under the same identifier: finished stays finished.
    holdPassAtTheVolumeList([this] { EXPECT_EQ(update("u1").status(), 200); },
                            [this] { EXPECT_EQ(ready("u1"), "1"); });
    EXPECT_EQ(ready("u1"), "1");
}

TEST_F(PlaylistFileMethodsTest, APassThatRefusedIsNotReportedFinished)
{
    ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(
        "/storage/emulated/0 mounted primary internal Phone\n/storage/sdcard1 unmounted secondary removable SD\n"));
    const FakeResponse response = update("u1");
    EXPECT_EQ(response.status(), 200);
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(ready("u1"), "-1");
    EXPECT_FALSE(phoneFileExists("/storage/emulated/0/_pavex_sync/__playlists"));

    ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(kBothMounted));
    update("u1");
    EXPECT_EQ(ready("u1"), "1");
}

TEST_F(PlaylistFileMethodsTest, TheFinishedIdentifiersAreBounded)
{
    const size_t count = MediaService::MAX_FINISHED_UPDATES + 1;
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(update("u" + std::to_string(i)).status(), 200);
    EXPECT_EQ(ready("u0"), "-1");
    EXPECT_EQ(ready("u1"), "1");
    EXPECT_EQ(ready("u" + std::to_string(count - 1)), "1");
}

TEST_F(PlaylistFileMethodsTest, UpdateMediaStoreFromM3UTakesAnyRequest)
{
    for (const char* method : {"GET", "POST"}) {
        for (const char* target : {"/MediaService/UpdateMediaStoreFromM3U",
                                   "/MediaService/UpdateMediaStoreFromM3U?uuidOfUpdatingM3UForSyncing=u1"}) {
            const FakeResponse response = call(method, target);
            EXPECT_EQ(response.status(), 200) << method << " " << target;
            EXPECT_EQ(response.body, "") << method << " " << target;
        }
    }
    EXPECT_EQ(ready("u1"), "-1");
    EXPECT_TRUE(phoneFileExists("/storage/emulated/0/_pavex_sync/__playlists"));
}
