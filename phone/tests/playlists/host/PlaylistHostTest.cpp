// The playlist exchange as the desktop runs it, against a tervane-host child
// process with an internal and a card volume: playlist files written into
// the folders, the media service's passes, and the media store read back.
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace tervane_test {
namespace {

namespace fs = std::filesystem;

const char* const kFolder = "_pavex_sync/__playlists";
const char* const kBothMounted =
    "/storage/emulated/0 mounted primary internal Phone\n/storage/sdcard1 mounted secondary removable SD\n";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The playlist files of a folder, by name.
std::map<std::string, fs::path> playlistFiles(const fs::path& folder)
{
    std::map<std::string, fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && (name.compare(name.size() - 4, 4, ".u3n") == 0 ||
                                (name.size() > 5 && name.compare(name.size() - 5, 5, ".u3nd") == 0)))
            files[name] = entry.path();
    }
    return files;
}

// Every text between <tag> and </tag>, in order.
std::vector<std::string> elements(const std::string& body, const std::string& tag)
{
    std::vector<std::string> values;
    const std::string open = "<" + tag + ">";
    for (size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
        const size_t start = at + open.size();
        values.push_back(body.substr(start, body.find("</" + tag + ">", start) - start));
    }
    return values;
}

std::string request(const std::string& method, const std::string& target)
{
    return method + " " + target + " HTTP/1.1\r\nHost: phone\r\nContent-Length: 0\r\n\r\n";
}

HttpReply exchange(const HostProcess& host, const std::string& method, const std::string& target)
{
    RawClient client(host.socketName());
    EXPECT_TRUE(client.send(request(method, target)));
    const std::optional<HttpReply> reply = client.readReply();
    return reply ? *reply : HttpReply{};
}

std::string readyState(const HostProcess& host, const std::string& identifier)
{
    const std::string body =
        exchange(host, "GET", "/MediaService/IsUpdateM3UReady?uuidOfQueryingM3UForSyncing=" + identifier).body;
    const size_t start = body.find('>', body.find("<UpdateM3UReady"));
    const size_t end = body.find("</UpdateM3UReady>");
    if (start == std::string::npos || end == std::string::npos)
        return "none in " + body;
    return body.substr(start + 1, end - start - 1);
}

// The platform keeps file times in milliseconds.
long long millisOf(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

struct FileState {
    std::string name;
    std::string bytes;
    fs::file_time_type time;
    ino_t inode = 0;
};

FileState stateOf(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return {path.filename().string(), readFile(path), fs::last_write_time(path), info.st_ino};
}

class PlaylistHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.start()) << host.log();
        root = host.phoneRoot();
        writeFile(root / "data/system/volumes.conf", kBothMounted);
        for (const char* song : {"a", "b", "c"})
            writeFile(root / "storage/emulated/0/Music" / (std::string(song) + ".mp3"), "ID3");
    }

    fs::path primary() const { return root / "storage/emulated/0" / kFolder; }
    fs::path card() const { return root / "storage/sdcard1" / kFolder; }

    // Notes in the log: a test follows the playlist writes by them.
    HostProcess host{{"--log-level", "3"}};
    fs::path root;
};

} // namespace

TEST_F(PlaylistHostTest, APlaylistTravelsBetweenTheDesktopFilesAndTheMediaStore)
{
    const std::string a = "/storage/emulated/0/Music/a.mp3";
    const std::string b = "/storage/emulated/0/Music/b.mp3";
    // The desktop leaves a changed playlist on the card.
    const std::string marker = "(-1)_00000000_000000_[7].u3n";
    writeFile(card() / marker, "#EXTINF:title=Road\r\n\r\n#EXTINF:mediaid=-1\r\n" + b + "\r\n#EXTINF:mediaid=-1\r\n" + a +
                                   "\r\n\r\n");

    const HttpReply imported = exchange(host, "GET", "/MediaService/UpdateMediaStoreFromM3U");
    EXPECT_EQ(imported.status, 200);
    EXPECT_EQ(imported.body, "");

    const std::string listed = exchange(host, "GET", "/MediaService/getPlaylists").body;
    ASSERT_EQ(elements(listed, "name"), std::vector<std::string>{"Road"}) << listed;
    const std::string id = elements(listed, "id").at(0);
    const std::string audios = exchange(host, "GET", "/MediaService/getAudios?playlistId=" + id).body;
    EXPECT_EQ(elements(audios, "data"), (std::vector<std::string>{b, a})) << audios;
    EXPECT_EQ(elements(audios, "playOrder"), (std::vector<std::string>{"0", "1"})) << audios;
    const std::vector<std::string> audioIds = elements(audios, "id");
    ASSERT_EQ(audioIds.size(), 2u);

    // The primary folder holds the playlist under its new id with the media
    // ids; the card an identical copy with the same time; the marker is gone.
    std::map<std::string, fs::path> files = playlistFiles(primary());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files.begin()->first;
    EXPECT_EQ(name.rfind("(" + id + ")_", 0), 0u) << name;
    EXPECT_EQ(name.find("00000000_000000"), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 8), "_[7].u3n");
    EXPECT_EQ(readFile(files.begin()->second), "#EXTINF:title=Road\n\n#EXTINF:mediaid=" + audioIds[0] + "\n" + b +
                                                   "\n#EXTINF:mediaid=" + audioIds[1] + "\n" + a + "\n\n");
    ASSERT_TRUE(fs::exists(card() / name));
    EXPECT_EQ(readFile(card() / name), readFile(files.begin()->second));
    EXPECT_EQ(millisOf(card() / name), millisOf(files.begin()->second));
    EXPECT_FALSE(fs::exists(card() / marker));
    EXPECT_EQ(playlistFiles(card()).size(), 1u);

    // Renamed on the phone, then written out for the desktop.
    EXPECT_EQ(exchange(host, "GET", "/MediaService/updatePlaylist?playlistId=" + id + "&playlistName=Trip").status, 200);
    EXPECT_EQ(readyState(host, "sync-1"), "-1");
    const HttpReply updated =
        exchange(host, "GET", "/MediaService/UpdateM3UForSyncing?uuidOfUpdatingM3UForSyncing=sync-1");
    EXPECT_EQ(updated.status, 200);
    EXPECT_EQ(updated.body, "");
    EXPECT_EQ(readyState(host, "sync-1"), "1");
    files = playlistFiles(primary());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readFile(files.begin()->second).rfind("#EXTINF:title=Trip\n\n", 0), 0u);
    EXPECT_EQ(readFile(card() / files.begin()->first), readFile(files.begin()->second));

    // Nothing changed since: the playlist file is left as it is.
    const FileState before = stateOf(files.begin()->second);
    exchange(host, "GET", "/MediaService/UpdateM3UForSyncing?uuidOfUpdatingM3UForSyncing=sync-2");
    EXPECT_EQ(readyState(host, "sync-2"), "1");
    files = playlistFiles(primary());
    ASSERT_EQ(files.size(), 1u);
    const FileState after = stateOf(files.begin()->second);
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.time, before.time);
    EXPECT_EQ(after.inode, before.inode);

    // The desktop deletes the playlist: a newer deletion marker on the card.
    const fs::path deletion = card() / ("(" + id + ")_00000000_000000_[7].u3nd");
    writeFile(deletion, "");
    fs::last_write_time(deletion, fs::last_write_time(files.begin()->second) + std::chrono::seconds(10));
    EXPECT_EQ(exchange(host, "GET", "/MediaService/UpdateMediaStoreFromM3U").status, 200);
    EXPECT_TRUE(elements(exchange(host, "GET", "/MediaService/getPlaylists").body, "id").empty());
    for (const fs::path& folder : {primary(), card()}) {
        files = playlistFiles(folder);
        ASSERT_EQ(files.size(), 1u) << folder;
        const std::string left = files.begin()->first;
        EXPECT_EQ(left.rfind("(" + id + ")_", 0), 0u) << left;
        EXPECT_EQ(left.substr(left.size() - 9), "_[7].u3nd") << left;
        EXPECT_EQ(left.find("00000000_000000"), std::string::npos) << left;
    }
}

TEST_F(PlaylistHostTest, AHostKilledDuringUpdateM3UForSyncingConvergesOnTheNextRun)
{
    // Forty desktop playlists of thirty items each go into the media store.
    const int count = 40;
    for (int i = 0; i < count; ++i) {
        std::string content = "#EXTINF:title=List " + std::to_string(i) + "\n\n";
        for (int j = 0; j < 30; ++j)
            content += "#EXTINF:mediaid=-1\n/storage/emulated/0/Music/" + std::string(1, "abc"[(i + j) % 3]) + ".mp3\n";
        writeFile(primary() / ("(-1)_00000000_000000_[" + std::to_string(100 + i) + "].u3n"), content + "\n");
    }
    ASSERT_EQ(exchange(host, "GET", "/MediaService/UpdateMediaStoreFromM3U").status, 200);
    ASSERT_EQ(elements(exchange(host, "GET", "/MediaService/getPlaylists").body, "id").size(), size_t(count));

    // With the files gone the pass writes every playlist; it is killed while
    // it does.
    const auto begun = [this] {
        const std::string log = host.log();
        int n = 0;
        for (size_t at = log.find("Write the playlist"); at != std::string::npos;
             at = log.find("Write the playlist", at + 1))
            ++n;
        return n;
    };
    for (const fs::path& folder : {primary(), card()})
        for (const auto& [name, path] : playlistFiles(folder))
            fs::remove(path);
    const int begunBefore = begun();
    RawClient client(host.socketName());
    ASSERT_TRUE(client.send(request("GET", "/MediaService/UpdateM3UForSyncing?uuidOfUpdatingM3UForSyncing=cut")));
    const auto deadline = std::chrono::steady_clock::now() + HostProcess::patience();
    // Half of the playlists begun: some files are there, others not yet.
    while (begun() - begunBefore < count / 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    host.sendSignal(SIGKILL);
    ASSERT_TRUE(host.waitExit().has_value());

    // The same phone, started again.
    HostProcess again({"--phone-root", root.string()});
    ASSERT_TRUE(again.start()) << again.log();
    EXPECT_EQ(readyState(again, "cut"), "-1");
    EXPECT_EQ(exchange(again, "GET", "/MediaService/UpdateM3UForSyncing?uuidOfUpdatingM3UForSyncing=rerun").status,
              200);
    EXPECT_EQ(readyState(again, "rerun"), "1");

    const std::string listed = exchange(again, "GET", "/MediaService/getPlaylists").body;
    const std::vector<std::string> ids = elements(listed, "id");
    const std::vector<std::string> names = elements(listed, "name");
    ASSERT_EQ(ids.size(), size_t(count));
    const std::map<std::string, fs::path> files = playlistFiles(primary());
    ASSERT_EQ(files.size(), size_t(count));
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto file = files.lower_bound("(" + ids[i] + ")_");
        ASSERT_NE(file, files.end()) << ids[i];
        ASSERT_EQ(file->first.rfind("(" + ids[i] + ")_", 0), 0u) << file->first;
        const std::string content = readFile(file->second);
        EXPECT_EQ(content.rfind("#EXTINF:title=" + names[i] + "\n\n", 0), 0u) << content;
        const std::string audios = exchange(again, "GET", "/MediaService/getAudios?playlistId=" + ids[i]).body;
        std::string expected = "#EXTINF:title=" + names[i] + "\n\n";
        const std::vector<std::string> audioIds = elements(audios, "id");
        const std::vector<std::string> paths = elements(audios, "data");
        ASSERT_EQ(audioIds.size(), 30u);
        for (size_t j = 0; j < audioIds.size(); ++j)
            expected += "#EXTINF:mediaid=" + audioIds[j] + "\n" + paths[j] + "\n";
        EXPECT_EQ(content, expected + "\n");
        EXPECT_EQ(readFile(card() / file->first), content);
    }
    EXPECT_EQ(playlistFiles(card()).size(), size_t(count));
}

} // namespace tervane_test
