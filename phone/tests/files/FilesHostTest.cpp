// The file and media services against a tervane-host child process on a
// temporary phone root, spoken to as the desktop does over the socket.
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

namespace tervane_test {
namespace {

const std::string kNamespace = "urn:pavex:ruv:webservices";

std::string bytesOfSize(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

std::string readFixture(const std::string& name)
{
    return readHostFile(std::string(ORBILO_FILES_FIXTURES_DIR) + "/" + name);
}

class FilesHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.start()) << host.log(); }

    std::string request(const std::string& method, const std::string& target, const std::string& body = "")
    {
        return method + " " + target + " HTTP/1.1\r\nHost: phone\r\nContent-Length: " + std::to_string(body.size())
               + "\r\n\r\n" + body;
    }

    HttpReply exchange(const std::string& method, const std::string& target, const std::string& body = "")
    {
        RawClient client(host.socketName());
        EXPECT_TRUE(client.send(request(method, target, body)));
        const std::optional<HttpReply> reply = client.readReply();
        return reply ? *reply : HttpReply{};
    }

    HostProcess host{{"--log-level", "3"}};  // the tests read the service's notes
};

TEST_F(FilesHost, writtenFileReadsBackWholeAndByRange)
{
    const std::string content = bytesOfSize(10000);
    EXPECT_EQ(200, exchange("GET", "/FileService/mkdirs?path=/sdcard/Transfer").status);
    const HttpReply written = exchange("POST", "/FileService/write?path=/sdcard/Transfer/blob.bin", content);
    EXPECT_EQ(200, written.status);
    EXPECT_EQ("0", written.headers.at("Content-Length"));

    const HttpReply whole = exchange("GET", "/FileService/read?path=/sdcard/Transfer/blob.bin");
    EXPECT_EQ(200, whole.status);
    EXPECT_EQ("application/octet-stream", whole.headers.at("Content-Type"));
    EXPECT_TRUE(whole.body == content);

    const HttpReply range = exchange("GET", "/FileService/read?path=/sdcard/Transfer/blob.bin&offset=100&limit=5000");
    EXPECT_EQ("5000", range.headers.at("Content-Length"));
    EXPECT_TRUE(range.body == content.substr(100, 5000));

    // The same file under the volume's own path, appended to.
    EXPECT_EQ(200, exchange("POST", "/FileService/write?path=/storage/emulated/0/Transfer/blob.bin&append=true", "xyz")
                       .status);
    EXPECT_EQ("10003", exchange("GET", "/FileService/read?path=/sdcard/Transfer/blob.bin").headers.at("Content-Length"));

    const HttpReply listing = exchange("GET", "/FileService/listDirectory?path=/sdcard/Transfer");
    EXPECT_NE(std::string::npos, listing.body.find("<file isDirectory=\"false\" xsi:type=\"DirectoryList.Entry\">blob.bin</file>")) << listing.body;
}

// Longer than one batch of the connection, from an offset inside a piece:
// what arrives is the file's bytes, in order, and the connection stays.
TEST_F(FilesHost, aLongReadArrivesWholeFromAnyOffset)
{
    const std::string content = bytesOfSize((600 << 10) + 123);
    ASSERT_EQ(200, exchange("POST", "/FileService/write?path=/sdcard/long.bin", content).status);
    RawClient client(host.socketName());
    for (const auto& [offset, length] : {std::pair<size_t, size_t>{0, content.size()}, {4097, 300000}}) {
        ASSERT_TRUE(client.send(request("GET", "/FileService/read?path=/sdcard/long.bin&offset="
                                                   + std::to_string(offset) + "&limit=" + std::to_string(length))));
        const std::optional<HttpReply> reply = client.readReply();
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->body == content.substr(offset, length)) << offset;
    }
}

// A client resuming a download asks for a single range of the reply: it
// gets those bytes (206, with where they lie), a range beyond the end gets
// 416, and what it cannot honour (several ranges, another unit) gets the
// whole reply. Over the socket and through the bridge, on one connection.
TEST(FilesHostRanges, aSingleRangeOfAReadIsServedAsPartialContent)
{
    HostProcess host({"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(host.start()) << host.log();
    const std::string content = bytesOfSize(10000);
    {
        std::ofstream file(host.phoneRoot() + "/storage/emulated/0/blob.bin", std::ios::binary);
        file << content;
    }
    struct Case {
        const char* range;
        const char* query;  // after the path
        int status;
        const char* contentRange;
        size_t from;
        size_t length;
    };
    const Case cases[] = {
        {"bytes=100-199", "", 206, "bytes 100-199/10000", 100, 100},
        {"bytes=9990-", "", 206, "bytes 9990-9999/10000", 9990, 10},
        {"bytes=-16", "", 206, "bytes 9984-9999/10000", 9984, 16},
        {"bytes=9000-20000", "", 206, "bytes 9000-9999/10000", 9000, 1000},
        // Of the bytes the query names: the range counts from its offset.
        {"bytes=10-19", "&offset=1000&limit=500", 206, "bytes 10-19/500", 1010, 10},
        {"bytes=10000-", "", 416, "bytes */10000", 0, 0},
        {"bytes=0-1,5-6", "", 200, "", 0, 10000},
        {"lines=1-2", "", 200, "", 0, 10000},
        {"bytes=20-10", "", 200, "", 0, 10000},
    };
    for (const bool bridged : {false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        const auto client = bridged ? std::make_unique<RawClient>(host.bridgePort())
                                    : std::make_unique<RawClient>(host.socketName());
        ASSERT_TRUE(client->connected());
        for (const Case& each : cases) {
            SCOPED_TRACE(each.range);
            ASSERT_TRUE(client->send(std::string("GET /FileService/read?path=/sdcard/blob.bin") + each.query
                                     + " HTTP/1.1\r\nRange: " + each.range + "\r\n\r\n"));
            const std::optional<HttpReply> reply = client->readReply();
            ASSERT_TRUE(reply && reply->complete) << host.log().substr(0, 4000);
            EXPECT_EQ(reply->status, each.status);
            EXPECT_EQ(reply->headers.count("Content-Range") ? reply->headers.at("Content-Range") : "",
                      each.contentRange);
            EXPECT_TRUE(reply->body == content.substr(each.from, each.length)) << reply->body.size();
        }
    }
}

TEST_F(FilesHost, volumesAreListedFromTheVolumesFile)
{
    const HttpReply defaults = exchange("GET", "/FileService/getVolumeInfos");
    EXPECT_EQ(200, defaults.status);
    EXPECT_NE(std::string::npos, defaults.body.find("xsi:type=\"FileService.VolumeEx\"")) << defaults.body;
    EXPECT_NE(std::string::npos, defaults.body.find("<mountPoint>/storage/emulated/0</mountPoint>"));
    EXPECT_NE(std::string::npos, defaults.body.find("<mountPoint>/storage/sdcard1</mountPoint>"));

    {
        std::ofstream volumes(host.phoneRoot() + "/data/system/volumes.conf");
        volumes << "# test phone\n/storage/emulated/0 mounted primary internal Phone storage\n"
                   "/storage/sdcard1 removed secondary removable Card\n";
    }
    const HttpReply configured = exchange("GET", "/FileService/getVolumeInfos");
    EXPECT_NE(std::string::npos, configured.body.find("<label>Phone storage</label>")) << configured.body;
    const size_t card = configured.body.find("<label>Card</label>");
    ASSERT_NE(std::string::npos, card);
    EXPECT_NE(std::string::npos, configured.body.find("<mounted>false</mounted>", card));
    // The identifier is kept in the volume's marker file and stays.
    const size_t id = configured.body.find("<nVolumeID>");
    ASSERT_NE(std::string::npos, id);
    const std::string firstId = configured.body.substr(id, 60);
    EXPECT_NE(std::string::npos, exchange("GET", "/FileService/getVolumeInfos").body.find(firstId));
}

TEST_F(FilesHost, pathsCannotLeaveThePhoneRoot)
{
    const std::filesystem::path outside = std::filesystem::path(host.phoneRoot()).parent_path() / "outside";
    std::filesystem::create_directories(outside);
    { std::ofstream(outside / "secret.txt") << "secret"; }
    std::filesystem::create_directory_symlink(outside, host.phoneRoot() + "/storage/emulated/0/escape");
    std::filesystem::create_symlink(outside / "planted.txt", host.phoneRoot() + "/storage/emulated/0/dangling");

    EXPECT_EQ(404, exchange("GET", "/FileService/read?path=/sdcard/../../secret.txt").status);
    EXPECT_EQ(404, exchange("GET", "/FileService/read?path=/sdcard/escape/secret.txt").status);
    EXPECT_EQ(500, exchange("POST", "/FileService/write?path=/sdcard/escape/new.txt", "x").status);
    EXPECT_EQ(500, exchange("POST", "/FileService/write?path=/sdcard/dangling", "x").status);
    EXPECT_EQ(500, exchange("GET", "/FileService/rename?path=/sdcard/escape/secret.txt&dest=/sdcard/got.txt").status);
    EXPECT_FALSE(std::filesystem::exists(outside / "planted.txt"));
    EXPECT_FALSE(std::filesystem::exists(outside / "new.txt"));
    EXPECT_TRUE(std::filesystem::exists(outside / "secret.txt"));
    const HttpReply listing = exchange("GET", "/FileService/listFiles?path=/sdcard/escape");
    EXPECT_EQ(std::string::npos, listing.body.find("secret.txt"));
}

// Waits until the host's log holds the fragment.
bool waitLogged(const HostProcess& host, const std::string& fragment)
{
    const auto deadline = std::chrono::steady_clock::now() + HostProcess::patience();
    while (std::chrono::steady_clock::now() < deadline) {
        if (host.log().find(fragment) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(FilesHost, anOverwriteCutShortLeavesTheOldFile)
{
    const std::string old = bytesOfSize(3000);
    const std::string stored = host.phoneRoot() + "/storage/emulated/0/song.bin";
    ASSERT_EQ(200, exchange("POST", "/FileService/write?path=/sdcard/song.bin", old).status);
    {
        // Half of the announced body, then the client hangs up.
        RawClient client(host.socketName());
        ASSERT_TRUE(client.send("POST /FileService/write?path=/sdcard/song.bin HTTP/1.1\r\nContent-Length: 10000\r\n\r\n"
                                + bytesOfSize(5000)));
        ASSERT_TRUE(waitLogged(host, "url: /FileService/write"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(waitLogged(host, "Error when reading the request-body => close the connection")) << host.log();
    EXPECT_TRUE(readHostFile(stored) == old);
    EXPECT_EQ(std::string::npos, exchange("GET", "/FileService/listFiles?path=/sdcard").body.find(".part"));

    // A whole overwrite replaces it and leaves nothing beside it.
    const std::string fresh = bytesOfSize(7000);
    EXPECT_EQ(200, exchange("POST", "/FileService/write?path=/sdcard/song.bin", fresh).status);
    EXPECT_TRUE(exchange("GET", "/FileService/read?path=/sdcard/song.bin").body == fresh);
    const HttpReply listing = exchange("GET", "/FileService/listFiles?path=/sdcard");
    EXPECT_EQ(std::string::npos, listing.body.find(".part")) << listing.body;
    // Appending still adds in place.
    EXPECT_EQ(200, exchange("POST", "/FileService/write?path=/sdcard/song.bin&append=true", "tail").status);
    EXPECT_TRUE(readHostFile(stored) == fresh + "tail");
}

TEST(FilesHostKilled, anOverwriteCutByAKillLeavesTheOldFile)
{
    HostProcess host{{"--log-level", "3"}};  // the test reads the service's notes
    ASSERT_TRUE(host.start()) << host.log();
    const std::string old = bytesOfSize(3000);
    ASSERT_EQ(200, exchangeOnce(host.socketName(), "/FileService/write?path=/sdcard/song.bin", old).status);
    RawClient client(host.socketName());
    ASSERT_TRUE(client.send("POST /FileService/write?path=/sdcard/song.bin HTTP/1.1\r\nContent-Length: 10000\r\n\r\n"
                            + bytesOfSize(5000)));
    ASSERT_TRUE(waitLogged(host, "url: /FileService/write"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    host.sendSignal(SIGKILL);
    EXPECT_TRUE(host.waitExit());
    EXPECT_TRUE(readHostFile(host.phoneRoot() + "/storage/emulated/0/song.bin") == old);
}

TEST_F(FilesHost, thePhonesOwnStateIsOutOfReach)
{
    const std::string root = host.phoneRoot();
    const std::string marker = readHostFile(root + "/zuza-phone-root");
    const std::string build = readHostFile(root + "/system/build.prop");
    ASSERT_FALSE(marker.empty());
    // A link inside a volume that leads into the phone's state is no way in.
    std::filesystem::create_directory_symlink("../../../data", root + "/storage/emulated/0/state");
    struct Case {
        const char* method;
        std::string target;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"GET", "/FileService/delete?path=/zuza-phone-root", "", 200},
        {"GET", "/FileService/createAlways?path=/zuza-phone-root", "", 500},
        {"POST", "/FileService/write?path=/system/build.prop", "ro.product.model=Evil\n", 500},
        {"POST", "/FileService/write?path=/data/property/persist.prop&append=true", "persist.x=1\n", 500},
        {"POST", "/FileService/write?path=/sdcard/state/property/persist.prop", "persist.x=1\n", 500},
        {"GET", "/FileService/read?path=/system/build.prop", "", 404},
        {"GET", "/FileService/read?path=/sdcard/state/property/persist.prop", "", 404},
        {"GET", "/FileService/delete?path=/data/property/persist.prop", "", 200},
        {"GET", "/FileService/rename?path=/data/property/persist.prop&dest=/sdcard/persist.prop", "", 500},
        {"GET", "/FileService/rename?path=/sdcard/state&dest=/sdcard/state2", "", 200},
        {"GET", "/FileService/mkdirs?path=/data/made/here", "", 500},
        {"GET", "/FileService/mkdir?path=/system/made", "", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(c.status, exchange(c.method, c.target, c.body).status);
    }
    EXPECT_EQ(marker, readHostFile(root + "/zuza-phone-root"));
    EXPECT_EQ(build, readHostFile(root + "/system/build.prop"));
    EXPECT_TRUE(std::filesystem::exists(root + "/data/property/persist.prop"));
    EXPECT_FALSE(std::filesystem::exists(root + "/storage/emulated/0/persist.prop"));
    EXPECT_FALSE(std::filesystem::exists(root + "/data/made"));
    EXPECT_FALSE(std::filesystem::exists(root + "/system/made"));
    const HttpReply top = exchange("GET", "/FileService/listFiles?path=/");
    EXPECT_EQ(std::string::npos, top.body.find("zuza-phone-root")) << top.body;
    EXPECT_EQ(std::string::npos, exchange("GET", "/FileService/listFiles?path=/sdcard/state2").body.find("property"));

    // The volumes are where files go, as before.
    EXPECT_EQ(200, exchange("POST", "/FileService/write?path=/storage/sdcard1/card.txt", "card").status);
    EXPECT_EQ("card", exchange("GET", "/FileService/read?path=/storage/sdcard1/card.txt").body);
    EXPECT_NE(std::string::npos, exchange("GET", "/FileService/listFiles?path=/storage").body.find("sdcard1"));
}

TEST_F(FilesHost, scannedMp3ComesBackFromTheMediaQuery)
{
    const std::string mp3 = readFixture("tiny.mp3");
    ASSERT_FALSE(mp3.empty());
    EXPECT_EQ(200, exchange("GET", "/FileService/mkdirs?path=/sdcard/Music").status);
    EXPECT_EQ(200, exchange("POST", "/FileService/write?path=/sdcard/Music/tiny.mp3", mp3).status);

    RawClient client(host.socketName());
    const std::string names = "<mediafilenames xmlns=\"" + kNamespace
                              + "\"><FilenameInfo><filename>/sdcard/Music/tiny.mp3</filename></FilenameInfo>"
                                "<FilenameInfo><filename>/sdcard/Music/missing.mp3</filename></FilenameInfo>"
                                "</mediafilenames>";
    ASSERT_TRUE(client.send(request("POST", "/MediaService/scanMediaFiles", names)));
    std::optional<HttpReply> reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(100, reply->status);
    while (reply && reply->status == 100)
        reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(200, reply->status);
    EXPECT_NE(std::string::npos, reply->body.find("<mimeType>audio/mpeg</mimeType>")) << reply->body;
    EXPECT_NE(std::string::npos, reply->body.find("<id>-1</id>")) << reply->body;

    const std::string query = "<MSQueryParameters xmlns=\"" + kNamespace
                              + "\"><columns><MSQueryStringType><stringValue>_id</stringValue></MSQueryStringType>"
                                "<MSQueryStringType><stringValue>mime_type</stringValue></MSQueryStringType>"
                                "<MSQueryStringType><stringValue>title</stringValue></MSQueryStringType>"
                                "</columns><selection>_data = ?</selection><selectionArgs><MSQueryStringType>"
                                "<stringValue>/sdcard/Music/tiny.mp3</stringValue></MSQueryStringType>"
                                "</selectionArgs><orderBy>title DESC</orderBy><limit>5</limit></MSQueryParameters>";
    const HttpReply files = exchange("POST", "/MediaService/queryMediaFiles", query);
    EXPECT_EQ(200, files.status);
    EXPECT_NE(std::string::npos, files.body.find("xsi:type=\"MSMediaFile\"")) << files.body;
    EXPECT_NE(std::string::npos, files.body.find("<_id>"));
    EXPECT_NE(std::string::npos, files.body.find("<mime_type>audio/mpeg</mime_type>"));
    EXPECT_NE(std::string::npos, files.body.find("<title>Tiny Song</title>"));
    EXPECT_EQ(std::string::npos, files.body.find("<_data>"));
}

TEST(FilesHostSlowScanner, interimHeadsComeBeforeTheFinalReply)
{
    HostProcess host{{"--log-level", "3"}};  // the test reads the service's notes
    host.addEnvironment("ZUZA_MEDIA_SCAN_DELAY_MS=150");
    ASSERT_TRUE(host.start()) << host.log();
    {
        std::ofstream(host.phoneRoot() + "/storage/emulated/0/a.mp3", std::ios::binary) << readFixture("tiny.mp3");
        std::ofstream(host.phoneRoot() + "/storage/emulated/0/b.mp3", std::ios::binary) << readFixture("tiny.mp3");
    }
    RawClient client(host.socketName());
    const std::string names = "<mediafilenames xmlns=\"" + kNamespace
                              + "\"><f><filename>/sdcard/a.mp3</filename></f><f><filename>/sdcard/b.mp3</filename>"
                                "</f></mediafilenames>";
    const std::string body = "POST /MediaService/scanMediaFiles HTTP/1.1\r\nContent-Length: "
                             + std::to_string(names.size()) + "\r\n\r\n" + names;
    ASSERT_TRUE(client.send(body));
    std::vector<int> statuses;
    for (std::optional<HttpReply> reply = client.readReply(); reply; reply = client.readReply()) {
        statuses.push_back(reply->status);
        if (reply->status >= 200) {
            size_t items = 0;
            for (size_t at = reply->body.find("<mediaFileInfo "); at != std::string::npos;
                 at = reply->body.find("<mediaFileInfo ", at + 1))
                ++items;
            EXPECT_EQ(2u, items) << reply->body;
            EXPECT_EQ(std::string::npos, reply->body.find("<id>-1</id>")) << reply->body;
            break;
        }
    }
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(100, statuses.front());
    EXPECT_EQ(200, statuses.back());
}

TEST_F(FilesHost, playlistsRoundTrip)
{
    const std::string playlists = "<Playlists xmlns=\"" + kNamespace
                                  + "\"><item><name>Road</name><data>/sdcard/Playlists/road.m3u</data>"
                                    "<creationTime>5</creationTime></item></Playlists>";
    const HttpReply added = exchange("POST", "/MediaService/addPlaylists", playlists);
    EXPECT_EQ(200, added.status);
    const size_t idAt = added.body.find("<id>");
    ASSERT_NE(std::string::npos, idAt) << added.body;
    const std::string playlistId = added.body.substr(idAt + 4, added.body.find('<', idAt + 4) - idAt - 4);

    { std::ofstream(host.phoneRoot() + "/storage/emulated/0/song.mp3", std::ios::binary) << readFixture("tiny.mp3"); }
    const std::string names = "<mediafilenames xmlns=\"" + kNamespace
                              + "\"><f><filename>/sdcard/song.mp3</filename></f></mediafilenames>";
    const HttpReply scanned = [&] {
        RawClient client(host.socketName());
        client.send(request("POST", "/MediaService/scanMediaFiles", names));
        std::optional<HttpReply> reply = client.readReply();
        while (reply && reply->status == 100)
            reply = client.readReply();
        return reply ? *reply : HttpReply{};
    }();
    const size_t audioAt = scanned.body.find("<id>");
    ASSERT_NE(std::string::npos, audioAt) << scanned.body;
    const std::string audioId = scanned.body.substr(audioAt + 4, scanned.body.find('<', audioAt + 4) - audioAt - 4);

    const HttpReply member = exchange(
        "POST", "/MediaService/addAudioToPlaylist?audioId=" + audioId + "&playlistId=" + playlistId + "&playOrder=4");
    EXPECT_NE(std::string::npos, member.body.find("playlistLMT")) << member.body;

    const HttpReply listed = exchange("GET", "/MediaService/getPlaylists");
    EXPECT_NE(std::string::npos, listed.body.find("<name>Road</name>")) << listed.body;
    const HttpReply audios = exchange("GET", "/MediaService/getAudios?playlistId=" + playlistId);
    EXPECT_NE(std::string::npos, audios.body.find("<playOrder>4</playOrder>")) << audios.body;
    EXPECT_NE(std::string::npos, audios.body.find("<artist>Orbilo Band</artist>"));
    EXPECT_NE(std::string::npos, audios.body.find("<data>/sdcard/song.mp3</data>"));

    const HttpReply renamed =
        exchange("GET", "/MediaService/updatePlaylist?playlistId=" + playlistId + "&playlistName=Trip");
    EXPECT_NE("0", renamed.body);
    // "deleting" without an explicit yes keeps the user's file.
    const HttpReply removed = exchange(
        "GET", "/MediaService/removeAudioFromPlaylist?audioId=" + audioId + "&playlistId=" + playlistId + "&deleting=yes");
    EXPECT_NE("0", removed.body);
    EXPECT_TRUE(std::filesystem::exists(host.phoneRoot() + "/storage/emulated/0/song.mp3"));
    EXPECT_EQ(std::string::npos, exchange("GET", "/MediaService/getAudios?playlistId=" + playlistId).body.find("<item"));

    EXPECT_EQ(200, exchange("POST", "/MediaService/deletePlaylist?playlistId=" + playlistId).status);
    EXPECT_EQ(std::string::npos, exchange("GET", "/MediaService/getPlaylists").body.find("Trip"));
}

} // namespace
} // namespace tervane_test
