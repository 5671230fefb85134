// The file service's handlers over in-memory channels, on a temporary
// phone root: the edge cases of reads, writes and listings.
#include "FakeChannels.h"
#include "TestSupport.h"

#include "services/FileService.h"

#include <zuza/core/Context.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tervane_test {
namespace {

using com_pavex_ruv::FileService;

class FileServiceHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(phone.opened);
        std::ofstream(phone.sdcard("ten.bin"), std::ios::binary) << std::string(10000, 'a');
        std::filesystem::create_directories(phone.sdcard("Folder/Inner"));
    }

    FakeResponse call(const std::string& method, const std::string& target, std::vector<std::string> body = {},
                      int32_t endResult = -1)
    {
        FakeRequest request(method, target, std::move(body), endResult);
        FakeResponse response;
        const std::string route = target.substr(0, target.find('?'));
        const std::string name = route.substr(route.rfind('/') + 1);
        service.onServiceRequest(name, request, response);
        lastClosed = request.closed;
        return response;
    }

    TemporaryPhoneRoot phone;
    FileService service{boost::make_shared<zuza::core::Context>()};
    bool lastClosed = false;
};

TEST_F(FileServiceHandlers, readAnnouncesAndSendsTheRange)
{
    struct Case {
        const char* query;
        int status;
        const char* length;
        size_t bytes;
    };
    const Case cases[] = {
        {"path=/sdcard/ten.bin&offset=100&limit=5000", 200, "5000", 5000},
        {"path=/sdcard/ten.bin&offset=10000", 200, "0", 0},
        {"path=/sdcard/ten.bin&offset=20000", 200, "0", 0},
        {"path=/sdcard/ten.bin&limit=0", 200, "0", 0},
        {"path=/sdcard/ten.bin&limit=-5", 200, "10000", 10000},
        {"path=/sdcard/ten.bin&offset=-1", 400, "", 0},
        {"path=/sdcard/Folder", 403, "", 0},
        {"path=/sdcard/none.bin", 404, "", 0},
        {"path=", 400, "", 0},
    };
    for (const Case& c : cases) {
        const FakeResponse response = call("GET", std::string("/FileService/read?") + c.query);
        EXPECT_EQ(c.status, response.status()) << c.query;
        if (c.status == 200) {
            EXPECT_EQ(c.length, response.header("Content-Length")) << c.query;
            EXPECT_EQ(c.bytes, response.body.size()) << c.query;
        }
    }
    const FakeResponse blocks = call("GET", "/FileService/read?path=/sdcard/ten.bin&offset=100&limit=5000");
    EXPECT_EQ(2, blocks.contentWrites);
    EXPECT_EQ("forbidden", call("GET", "/FileService/read?path=/sdcard/Folder").body);
    EXPECT_EQ("NOT FOUND", call("GET", "/FileService/read?path=/sdcard/none.bin").body);
}

TEST_F(FileServiceHandlers, aFileThatEndsEarlyClosesTheConnection)
{
    FakeRequest request("GET", "/FileService/read?path=/sdcard/ten.bin");
    FakeResponse response;
    // The file shrinks after its length was announced.
    response.onHead = [&] { std::filesystem::resize_file(phone.sdcard("ten.bin"), 3000); };
    service.onServiceRequest("read", request, response);
    EXPECT_EQ("10000", response.header("Content-Length"));
    EXPECT_EQ(3000u, response.body.size());
    EXPECT_TRUE(request.closed);
}

// The service reads into pieces it sends again once the channel has let go
// of them: a piece the channel still holds (a connection that has not sent
// it yet) must never change, and every piece is a content write of at most
// 4096 bytes, in the file's order.
TEST_F(FileServiceHandlers, readNeverChangesAPieceTheChannelStillHolds)
{
    std::string content((1 << 20) + 123, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 7919) >> 5);
    std::ofstream(phone.sdcard("pattern.bin"), std::ios::binary) << content;

    struct HoldingResponse : FakeResponse {
        int32_t writeResponseContent(const com_pavex_ruv::http::ByteBufferPtr& piece) override
        {
            largest = std::max(largest, piece ? piece->size() : 0);
            // Every third piece is held to the end, with what it held then.
            if (contentWrites % 3 == 0)
                held.emplace_back(piece, *piece);
            return FakeResponse::writeResponseContent(piece);
        }
        std::vector<std::pair<com_pavex_ruv::http::ByteBufferPtr, com_pavex_ruv::http::ByteBuffer>> held;
        size_t largest = 0;
    };
    FakeRequest request("GET", "/FileService/read?path=/sdcard/pattern.bin");
    HoldingResponse response;
    service.onServiceRequest("read", request, response);
    EXPECT_EQ(content, response.body);
    EXPECT_EQ(4096u, response.largest);
    ASSERT_FALSE(response.held.empty());
    for (const auto& [piece, bytes] : response.held)
        EXPECT_EQ(bytes, *piece);
}

TEST_F(FileServiceHandlers, writeStoresEveryPieceOrFailsLoudly)
{
    EXPECT_EQ(200, call("POST", "/FileService/write?path=/sdcard/new.bin", {"ab", "", "cd"}).status());
    EXPECT_EQ("abcd", readHostFile(phone.sdcard("new.bin")));
    EXPECT_EQ(200, call("POST", "/FileService/upload?path=/sdcard/new.bin&append", {"ef"}).status());
    EXPECT_EQ("abcdef", readHostFile(phone.sdcard("new.bin")));
    EXPECT_EQ(200, call("POST", "/FileService/write?path=/sdcard/new.bin&append=false", {"z"}).status());
    EXPECT_EQ("z", readHostFile(phone.sdcard("new.bin")));
    EXPECT_EQ(200, call("POST", "/FileService/write?path=/sdcard/empty.bin").status());
    EXPECT_TRUE(std::filesystem::exists(phone.sdcard("empty.bin")));

    const FakeResponse byGet = call("GET", "/FileService/write?path=/sdcard/new.bin", {"x"});
    EXPECT_EQ(400, byGet.status());
    EXPECT_EQ("the request must be POST", byGet.body);

    const FakeResponse intoFolder = call("POST", "/FileService/write?path=/sdcard/Folder", {"x"});
    EXPECT_EQ(500, intoFolder.status());
    EXPECT_EQ("failed to write to file", intoFolder.body);
    EXPECT_EQ("Close", intoFolder.header("Connection"));

    const FakeResponse broken = call("POST", "/FileService/write?path=/sdcard/cut.bin", {"x"}, -2);
    EXPECT_TRUE(broken.statuses.empty());
    EXPECT_TRUE(lastClosed);
}

TEST_F(FileServiceHandlers, filesAndFoldersAreMadeAndRemoved)
{
    EXPECT_EQ(200, call("GET", "/FileService/createAlways?path=/sdcard/ten.bin").status());
    EXPECT_EQ(0u, std::filesystem::file_size(phone.sdcard("ten.bin")));
    EXPECT_EQ(500, call("GET", "/FileService/createAlways?path=/sdcard/No/such.bin").status());
    EXPECT_EQ(200, call("GET", "/FileService/delete?path=/sdcard/none.bin").status());
    // Nothing removes a folder with its content.
    EXPECT_EQ(500, call("GET", "/FileService/delete?path=/sdcard/Folder").status());
    EXPECT_TRUE(std::filesystem::exists(phone.sdcard("Folder/Inner")));
    EXPECT_EQ(200, call("GET", "/FileService/mkdir?path=/sdcard/Made").status());
    EXPECT_EQ(500, call("GET", "/FileService/mkdir?path=/sdcard/Made").status());
    EXPECT_EQ(200, call("GET", "/FileService/mkdirs?path=/sdcard/A/B/C").status());
    EXPECT_EQ(200, call("GET", "/FileService/rename?path=/sdcard/A&dest=/sdcard/Z").status());
    EXPECT_TRUE(std::filesystem::is_directory(phone.sdcard("Z/B/C")));
    EXPECT_EQ("Invalid dest-path in the URL", call("GET", "/FileService/rename?path=/sdcard/Z").body);
    EXPECT_EQ(404, call("GET", "/FileService/uploadEx?path=/sdcard/x").status());
}

TEST_F(FileServiceHandlers, listingsAndBrowsing)
{
    const FakeResponse root = call("GET", "/FileService/browseByPath?path=/");
    EXPECT_EQ(std::string::npos, root.body.find("<parent")) << root.body;

    const FakeResponse file = call("GET", "/FileService/browseByPath?path=/sdcard/ten.bin");
    EXPECT_NE(std::string::npos, file.body.find("<length>10000</length>")) << file.body;
    EXPECT_NE(std::string::npos, file.body.find("<parent name=\"sdcard\" xsi:type=\"File\"/>")) << file.body;
    EXPECT_EQ(std::string::npos, file.body.find("<files>"));

    const FakeResponse folder = call("GET", "/FileService/browseByPath?path=/sdcard/Folder");
    EXPECT_NE(std::string::npos, folder.body.find("name=\"Inner\"")) << folder.body;

    for (const char* method : {"listDirectory", "listFiles"}) {
        const FakeResponse missing = call("GET", std::string("/FileService/") + method + "?path=/sdcard/none");
        EXPECT_EQ(200, missing.status());
        EXPECT_EQ(std::string::npos, missing.body.find("<files")) << missing.body;
    }
    const FakeResponse names = call("GET", "/FileService/listFiles?path=/sdcard");
    EXPECT_NE(std::string::npos, names.body.find("<file>ten.bin</file>")) << names.body;

    const FakeResponse stats = call("GET", "/FileService/getFSStats?path=/sdcard");
    EXPECT_NE(std::string::npos, stats.body.find("<blockSize>")) << stats.body;

    const FakeResponse environment = call("GET", "/FileService/getEnvironmentInfo");
    EXPECT_NE(std::string::npos,
              environment.body.find("<externalStorageDirectory>/storage/emulated/0</externalStorageDirectory>"
                                    "<storageState>mounted</storageState>"))
        << environment.body;
    EXPECT_NE(std::string::npos, environment.body.find("<FileService.Volume><label>")) << environment.body;
}

TEST_F(FileServiceHandlers, volumesFollowTheVolumesFile)
{
    std::ofstream(phone.root + "/data/system/volumes.conf") << "# no volumes\n";
    const FakeResponse none = call("GET", "/FileService/getVolumeInfos");
    EXPECT_EQ(200, none.status());
    EXPECT_NE(std::string::npos, none.body.find("VolumeInfoExs")) << none.body;
    EXPECT_EQ(std::string::npos, none.body.find("<item"));

    std::ofstream(phone.root + "/data/system/volumes.conf") << "/storage/sdcard1 mounted_ro secondary removable Card\n";
    const FakeResponse card = call("GET", "/FileService/getVolumeInfos");
    EXPECT_NE(std::string::npos,
              card.body.find("<item xsi:type=\"FileService.VolumeEx\"><label>Card</label><mountPoint>/storage/sdcard1"
                             "</mountPoint><name>Card</name><size>"))
        << card.body;
    EXPECT_NE(std::string::npos, card.body.find("<mounted>true</mounted></item>"));

    // A volume that can keep no marker file still has one identifier.
    std::ofstream(phone.root + "/data/system/volumes.conf") << "/storage/gone mounted secondary removable Gone\n";
    const std::string first = call("GET", "/FileService/getVolumeInfos").body;
    const size_t id = first.find("<nVolumeID>");
    ASSERT_NE(std::string::npos, id) << first;
    EXPECT_EQ(first.substr(id, 60), call("GET", "/FileService/getVolumeInfos").body.substr(id, 60));
    EXPECT_NE("<nVolumeID></nVolumeID>", first.substr(id, 23));
}

} // namespace
} // namespace tervane_test
