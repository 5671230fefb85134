#include "ApplicationFront.h"

#include "AdbWire.h"
#include "PhoneFiles.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <map>
#include <set>
#include <vector>

#include <sqlite3.h>

namespace fakeadb {

namespace fs = std::filesystem;

namespace {

constexpr size_t kFrontBlock = 256 * 1024;
// A head longer than this is not a request of the desktop's: the rest of the
// connection is copied as it comes.
constexpr size_t kHeadLimit = 64 * 1024;

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

struct Head
{
    std::string path;
    std::string query;
    // -1: the body's length is not known (chunked, or a length not read).
    long long contentLength = 0;
    bool close = false;
};

// The fields of a request head (its lines without the blank one).
Head parseHead(std::string_view head)
{
    Head parsed;
    const size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const size_t first = requestLine.find(' ');
    const size_t second = first == std::string_view::npos ? first : requestLine.find(' ', first + 1);
    std::string_view target = first == std::string_view::npos
                                  ? std::string_view()
                                  : requestLine.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                                                 : second - first - 1);
    // HTTP/1.0 closes after the reply unless the client asks to keep it.
    parsed.close = second != std::string_view::npos && requestLine.substr(second + 1) == "HTTP/1.0";
    const size_t question = target.find('?');
    parsed.path = std::string(target.substr(0, question));
    parsed.query = question == std::string_view::npos ? std::string() : std::string(target.substr(question + 1));
    size_t at = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string_view::npos)
            end = head.size();
        const std::string_view line = head.substr(at, end - at);
        at = end + 2;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string name = lowered(trimmed(line.substr(0, colon)));
        const std::string value = lowered(trimmed(line.substr(colon + 1)));
        if (name == "content-length") {
            char* rest = nullptr;
            const long long length = std::strtoll(value.c_str(), &rest, 10);
            parsed.contentLength = (rest && *rest == '\0' && length >= 0) ? length : -1;
        } else if (name == "transfer-encoding" && value != "identity") {
            parsed.contentLength = -1;
        } else if (name == "connection" && value == "close") {
            parsed.close = true;
        } else if (name == "connection" && value == "keep-alive") {
            parsed.close = false;
        }
    }
    return parsed;
}

std::string queryValue(std::string_view query, std::string_view key)
{
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t equals = pair.find('=');
        if (pair.substr(0, equals) == key)
            return equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1));
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

bool writeLocked(int fd, std::mutex& lock, const char* data, size_t size)
{
    const std::scoped_lock hold(lock);
    return writeAll(fd, data, size);
}

// Copies the rest of the connection as it comes.
void copyRest(int from, int to, std::vector<char>& buffer)
{
    for (;;) {
        const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || !writeAll(to, buffer.data(), size_t(got)))
            return;
    }
}

} // namespace

namespace {

std::string_view methodPath(std::string_view path)
{
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return path;
}

// The phone's form encoding: bytes other than letters, digits, "-._~" and
// those kept as %XX; with plus, a space as "+".
std::string encoded(std::string_view text, std::string_view keep, bool plus)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || keep.find(c) != std::string_view::npos)
            out += c;
        else if (plus && c == ' ')
            out += '+';
        else
            out += {'%', hex[byte >> 4], hex[byte & 15]};
    }
    return out;
}

bool hasExtension(const std::string& name, std::initializer_list<const char*> extensions)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size())
        return false;
    const std::string extension = lowered(std::string_view(name).substr(dot + 1));
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* e) { return extension == e; });
}

bool galleryName(const std::string& name)
{
    return hasExtension(name, {"jpg", "jpeg", "bmp", "gif", "png", "3gp", "3g2", "mp4"});
}

bool musicName(const std::string& name)
{
    return hasExtension(name, {"m4a", "mp3", "wav", "wave", "aac"});
}

// The phone root's volumes as its storage manager lists them, whoever holds them.
std::vector<std::string> volumesOf(const std::string& phoneRoot)
{
    std::vector<std::string> volumes;
    std::ifstream conf(phoneRoot + "/data/system/volumes.conf");
    if (!conf)
        return {"/storage/emulated/0", "/storage/sdcard1"};
    std::string line;
    while (std::getline(conf, line)) {
        const std::string mountPoint = line.substr(0, line.find(' '));
        if (!mountPoint.empty() && mountPoint[0] == '/')
            volumes.push_back(mountPoint);
    }
    return volumes;
}

// Every file below a folder as (device path, host path), by name, leaving
// out hidden names and folders holding ".nomedia", as the phone's scanner does.
void walk(const fs::path& hostFolder, const std::string& deviceFolder,
          std::vector<std::pair<std::string, fs::path>>& found)
{
    std::error_code error;
    if (fs::exists(hostFolder / ".nomedia", error))
        return;
    std::vector<fs::directory_entry> entries;
    for (const auto& entry : fs::directory_iterator(hostFolder, error))
        entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        if (entry.is_directory(error) && !entry.is_symlink(error))
            walk(entry.path(), deviceFolder + '/' + name, found);
        else if (entry.is_regular_file(error))
            found.emplace_back(deviceFolder + '/' + name, entry.path());
    }
}

// A media store path as the volume lists show it: the phone's aliases of
// its volumes ("/sdcard", "/mnt/sdcard", "/mnt/sdcard2") resolved.
std::string volumePathOf(const std::string& data)
{
    static const std::pair<const char*, const char*> aliases[] = {
        {"/mnt/sdcard2", "/storage/sdcard1"}, {"/mnt/sdcard", "/storage/emulated/0"}, {"/sdcard", "/storage/emulated/0"}};
    for (const auto& [alias, volume] : aliases) {
        const std::string prefix(alias);
        if (data.compare(0, prefix.size(), prefix) == 0 && (data.size() == prefix.size() || data[prefix.size()] == '/'))
            return volume + data.substr(prefix.size());
    }
    return data;
}

// One file the phone's media store knows, with its tags when it is a song.
struct StoreEntry
{
    long long id = 0;
    bool song = false;
    std::string title;
    std::string artist;
    std::string album;
    long long duration = 0;
};

std::string columnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// The phone's media store (its provider's database, read without writing)
// by volume path; empty when the phone has none yet.
std::map<std::string, StoreEntry> mediaStore(const std::string& phoneRoot)
{
    std::map<std::string, StoreEntry> entries;
    sqlite3* db = nullptr;
    const std::string uri = "file:" + phoneRoot + "/data/databases/media/external.db?mode=ro";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return entries;
    }
    sqlite3_busy_timeout(db, 2000);
    const auto each = [db](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                row(statement);
        }
        sqlite3_finalize(statement);
    };
    each("SELECT _id, _data FROM files", [&](sqlite3_stmt* statement) {
        entries[volumePathOf(columnText(statement, 1))].id = sqlite3_column_int64(statement, 0);
    });
    each("SELECT _id, _data, title, artist, album, duration FROM audio", [&](sqlite3_stmt* statement) {
        StoreEntry& entry = entries[volumePathOf(columnText(statement, 1))];
        entry.id = sqlite3_column_int64(statement, 0);
        entry.song = true;
        entry.title = columnText(statement, 2);
        entry.artist = columnText(statement, 3);
        entry.album = columnText(statement, 4);
        entry.duration = sqlite3_column_int64(statement, 5);
    });
    sqlite3_close(db);
    return entries;
}

// A field of a tab-separated line: no tabs or line ends in it.
std::string plainField(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

// A file's media id: the media store's, else (a file the phone has not
// scanned) its inode, far above the store's ids.
long long mediaIdOf(const std::map<std::string, StoreEntry>& store, const std::string& devicePath,
                    const struct stat& status)
{
    const auto found = store.find(devicePath);
    return found != store.end() ? found->second.id : (1LL << 40) + (long long)status.st_ino;
}

// The media store's plain-text list of the gallery's or the music's files:
// id (the inode), modification (seconds), size, folder, name and device path.
// Every file of the phone root's volumes as (device path, host path).
std::vector<std::pair<std::string, fs::path>> volumeFiles(const std::string& phoneRoot)
{
    std::vector<std::pair<std::string, fs::path>> found;
    for (const std::string& volume : volumesOf(phoneRoot))
        walk(fs::path(phoneRoot + volume), volume, found);
    return found;
}

// The files the media lists go through: every file of the volumes, then the
// files the media store holds that the walk left out (below a hidden folder,
// where a song sent from such a folder lands): the store's rows are the
// phone's own list, whatever a walk would find.
std::vector<std::pair<std::string, fs::path>> listedFiles(const std::string& phoneRoot,
                                                          const std::map<std::string, StoreEntry>& store)
{
    std::vector<std::pair<std::string, fs::path>> found = volumeFiles(phoneRoot);
    std::set<std::string> walked;
    for (const auto& file : found)
        walked.insert(file.first);
    const std::vector<std::string> volumes = volumesOf(phoneRoot);
    for (const auto& [devicePath, entry] : store) {
        if (walked.count(devicePath) != 0 || devicePath.find("/../") != std::string::npos)
            continue;
        const bool onVolume = std::any_of(volumes.begin(), volumes.end(), [&](const std::string& volume) {
            return devicePath.compare(0, volume.size() + 1, volume + '/') == 0;
        });
        std::error_code error;
        const fs::path hostPath = fs::path(phoneRoot + devicePath);
        if (onVolume && fs::is_regular_file(fs::symlink_status(hostPath, error)))
            found.emplace_back(devicePath, hostPath);
    }
    return found;
}

std::string mediaFiles(const std::string& phoneRoot, std::string_view body)
{
    // The gallery's selection first: it names more than one media type.
    const int collection = body.find("media_type=1 or media_type=3") != std::string_view::npos ? 1
                           : body.find("media_type=2") != std::string_view::npos              ? 2
                                                                                               : 0;
    std::string reply;
    if (collection == 0)
        return reply;
    const std::map<std::string, StoreEntry> store = mediaStore(phoneRoot);
    for (const auto& [devicePath, hostPath] : listedFiles(phoneRoot, store)) {
        const std::string name = hostPath.filename().string();
        if (!(collection == 1 ? galleryName(name) : musicName(name)))
            continue;
        struct stat status{};
        if (::stat(hostPath.c_str(), &status) != 0)
            continue;
        reply += std::to_string(mediaIdOf(store, devicePath, status)) + '\t' + std::to_string(status.st_mtim.tv_sec) + '\t'
                 + std::to_string(status.st_size) + '\t'
                 + encoded(hostPath.parent_path().filename().string(), {}, false) + '\t' + encoded(name, {}, true)
                 + '\t' + encoded(devicePath, "/", true) + '\n';
    }
    return reply;
}

// The media store's plain-text list of songs: id, album, artist, title and
// duration (ms), as the phone's media store holds them. A song the phone has
// not scanned carries no tags: its folder as the album, the artist
// "<unknown>", its name without the extension, its length played at
// 128 kbit/s.
std::string audios(const std::string& phoneRoot)
{
    const std::map<std::string, StoreEntry> store = mediaStore(phoneRoot);
    std::string reply;
    for (const auto& [devicePath, hostPath] : listedFiles(phoneRoot, store)) {
        const std::string name = hostPath.filename().string();
        if (!musicName(name))
            continue;
        struct stat status{};
        if (::stat(hostPath.c_str(), &status) != 0)
            continue;
        const auto found = store.find(devicePath);
        if (found != store.end() && found->second.song) {
            const StoreEntry& song = found->second;
            reply += std::to_string(song.id) + '\t' + plainField(song.album) + '\t' + plainField(song.artist) + '\t'
                     + encoded(song.title, {}, true) + '\t' + std::to_string(song.duration) + '\n';
            continue;
        }
        reply += std::to_string(mediaIdOf(store, devicePath, status)) + '\t'
                 + plainField(hostPath.parent_path().filename().string()) + "\t<unknown>\t"
                 + encoded(name.substr(0, name.rfind('.')), {}, true) + '\t'
                 + std::to_string(status.st_size / (128000 / 8 / 1000)) + '\n';
    }
    return reply;
}

// A query value as sent: "%XX" escapes and "+" for a space.
std::string decoded(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 1])
                   && std::isxdigit((unsigned char)text[i + 2])) {
            out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

const char* xmlBool(bool value)
{
    return value ? "true" : "false";
}

// The file service's attributes of a phone path, as the application words
// them. Only the storage volumes are the application's to tell of: anything
// else reads as missing.
std::string fileAttributes(const std::string& phoneRoot, const std::string& phonePath)
{
    std::optional<struct stat> status;
    const bool onStorage = phonePath.rfind("/storage/", 0) == 0 || phonePath.rfind("/sdcard", 0) == 0
                           || phonePath.rfind("/mnt/sdcard", 0) == 0;
    if (onStorage && phonePath.find("/..") == std::string::npos)
        status = statPhonePath(phoneRoot, phonePath);
    const bool exists = status.has_value();
    const bool directory = exists && S_ISDIR(status->st_mode);
    const bool file = exists && S_ISREG(status->st_mode);
    const std::string name = phonePath.substr(phonePath.rfind('/') + 1);
    const long long modified = exists ? (long long)status->st_mtim.tv_sec * 1000 + status->st_mtim.tv_nsec / 1000000 : 0;
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><FileAttributes xmlns=\"urn:pavex:ruv:webservices\">")
           + "<canRead>" + xmlBool(exists) + "</canRead><canWrite>" + xmlBool(exists) + "</canWrite>"
           + "<isDirectory>" + xmlBool(directory) + "</isDirectory><isExists>" + xmlBool(exists) + "</isExists>"
           + "<isFile>" + xmlBool(file) + "</isFile><isHidden>" + xmlBool(!name.empty() && name[0] == '.')
           + "</isHidden><lastModified>" + std::to_string(modified) + "</lastModified><length>"
           + std::to_string(file ? (long long)status->st_size : 0) + "</length></FileAttributes>";
}

// The packages installed on the phone as the application lists them: every
// package named in data/system/packages.prop ("<package>.versionName"), in
// name order; one marked "<package>.system=1" carries the system flag.
// (Names without a dot there are a phone program's own version entries.)
std::string basicAppInfos(const std::string& phoneRoot)
{
    constexpr std::string_view suffix = ".versionName";
    constexpr int systemFlag = 1;
    const KeyValues installed = readKeyValues(phoneRoot + "/data/system/packages.prop");
    std::string reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><BasicAppInfos xmlns=\"urn:pavex:ruv:webservices\">";
    for (const auto& [key, value] : installed) {
        if (key.size() <= suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string package = key.substr(0, key.size() - suffix.size());
        if (package.find('.') == std::string::npos
            || package.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._")
                   != std::string::npos)
            continue;
        const auto system = installed.find(package + ".system");
        const int flags = system != installed.end() && system->second == "1" ? systemFlag : 0;
        reply += "<BasicAppInfo><flags>" + std::to_string(flags) + "</flags><packageName>" + package
                 + "</packageName></BasicAppInfo>";
    }
    return reply + "</BasicAppInfos>";
}

// The phone's SIM slots: "sim.count" of data/telephony/telephony.prop, one
// by default.
std::string numOfSimCard(const std::string& phoneRoot)
{
    const KeyValues telephony = readKeyValues(phoneRoot + "/data/telephony/telephony.prop");
    const auto count = telephony.find("sim.count");
    std::string number = "1";
    if (count != telephony.end() && !count->second.empty()
        && count->second.find_first_not_of("0123456789") == std::string::npos && count->second.size() < 3)
        number = count->second;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NumOfSimCard xmlns=\"urn:pavex:ruv:webservices\">" + number
           + "</NumOfSimCard>";
}

} // namespace

bool frontServes(std::string_view path)
{
    path = methodPath(path);
    return path == "DiverseService/isScreenLocked" || path == "DiverseService/setUsbMassStorageEnabled"
           || path == "MediaService/queryMediaFilesInPlainText" || path == "MediaService/queryMediaAudiosInPlainText"
           || path == "FileService/getFileAttibutes" || path == "AppService/getBasicAppInfos"
           || path == "PlatformService/getNumOfSimCard";
}

bool frontServes(const FrontContext& phone, std::string_view path)
{
    return frontServes(path)
           || std::find(phone.failing.begin(), phone.failing.end(), methodPath(path)) != phone.failing.end();
}

FrontAnswer frontAnswer(const FrontContext& phone, std::string_view path, std::string_view query,
                        std::string_view body)
{
    path = methodPath(path);
    if (std::find(phone.failing.begin(), phone.failing.end(), path) != phone.failing.end())
        return {500, "text/plain; charset=utf-8", {}, "failed " + std::string(path) + " as its device file asks"};
    // The lock screen the phone would show: only where the device file says so.
    if (path == "DiverseService/isScreenLocked")
        return {200, "text/xml; charset=utf-8",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                            "<ScreenLockedState xmlns=\"urn:pavex:ruv:webservices\">")
                    + (phone.screenLocked ? "true" : "false") + "</ScreenLockedState>",
                {}};
    // An emulated phone has no USB disk to hand over: its volumes stay with
    // it, and the desktop reaches them through the phone service. Switching
    // mass storage off is what it is already.
    if (path == "DiverseService/setUsbMassStorageEnabled") {
        if (queryValue(query, "enabled") == "true")
            return {200, "text/plain; charset=utf-8", "false",
                    "refused mass storage: the emulated phone keeps its volumes"};
        return {200, "text/plain; charset=utf-8", "true", {}};
    }
    if (path == "FileService/getFileAttibutes")
        return {200, "text/xml; charset=utf-8", fileAttributes(phone.phoneRoot, decoded(queryValue(query, "path"))),
                {}};
    if (path == "MediaService/queryMediaAudiosInPlainText")
        return {200, "text/plain; charset=utf-8", audios(phone.phoneRoot), {}};
    if (path == "AppService/getBasicAppInfos")
        return {200, "text/xml; charset=utf-8", basicAppInfos(phone.phoneRoot), {}};
    if (path == "PlatformService/getNumOfSimCard")
        return {200, "text/xml; charset=utf-8", numOfSimCard(phone.phoneRoot), {}};
    return {200, "text/plain; charset=utf-8", mediaFiles(phone.phoneRoot, body), {}};
}

void pumpRequests(int client, int phone, std::mutex& clientWrites, const FrontContext& front)
{
    std::vector<char> block(kFrontBlock);
    std::string pending;
    // Bytes of the current request's body still to pass on.
    long long bodyLeft = 0;
    for (;;) {
        if (bodyLeft > 0 && !pending.empty()) {
            const size_t take = size_t(std::min<long long>(bodyLeft, (long long)pending.size()));
            if (!writeAll(phone, pending.data(), take))
                break;
            pending.erase(0, take);
            bodyLeft -= (long long)take;
            continue;
        }
        const size_t headEnd = bodyLeft > 0 ? std::string::npos : pending.find("\r\n\r\n");
        if (bodyLeft == 0 && headEnd != std::string::npos) {
            const Head head = parseHead(std::string_view(pending).substr(0, headEnd + 2));
            const size_t headSize = headEnd + 4;
            const bool served = frontServes(front, head.path);
            if (served && head.contentLength >= 0) {
                const size_t whole = headSize + size_t(head.contentLength);
                if (pending.size() >= whole) {
                    const auto answer = frontAnswer(front, head.path, head.query,
                                                    std::string_view(pending).substr(headSize, size_t(head.contentLength)));
                    pending.erase(0, whole);
                    const std::string reply = std::string(answer.status == 200 ? "HTTP/1.1 200 OK"
                                                                               : "HTTP/1.1 500 Internal Server Error")
                                              + "\r\nContent-Type: " + answer.contentType
                                              + "\r\nContent-Length: " + std::to_string(answer.body.size())
                                              + (head.close ? "\r\nConnection: close" : "") + "\r\n\r\n"
                                              + answer.body;
                    if (!answer.note.empty() && front.log)
                        front.log(answer.note);
                    if (!writeLocked(client, clientWrites, reply.data(), reply.size()) || head.close)
                        break;
                    continue;
                }
            } else if (head.contentLength < 0) {
                // A body of unknown length: the rest goes as it comes.
                if (writeAll(phone, pending.data(), pending.size()))
                    copyRest(client, phone, block);
                break;
            } else {
                if (!writeAll(phone, pending.data(), headSize))
                    break;
                pending.erase(0, headSize);
                bodyLeft = head.contentLength;
                continue;
            }
        }
        if (bodyLeft == 0 && pending.size() > kHeadLimit) {
            if (writeAll(phone, pending.data(), pending.size()))
                copyRest(client, phone, block);
            break;
        }
        const ssize_t got = ::recv(client, block.data(), block.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(block.data(), size_t(got));
    }
    ::shutdown(phone, SHUT_WR);
    ::shutdown(client, SHUT_RD);
}

} // namespace fakeadb
