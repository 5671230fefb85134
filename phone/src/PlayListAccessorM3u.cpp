#include "PlayListAccessorM3u.h"

#include "AutoRunner.h"
#include "PThreadMutex.h"
#include "PlayList.h"
#include "PlaylistsSyncUtils.h"
#include "RuvLog.h"
#include "RuvRegExp.h"
#include "ScopedMutexLock.h"
#include "TimeInfo.h"
#include "data_binding/TextConversions.h"

#include <zuza/storage/FileInputStream.h>
#include <zuza/storage/FileOutputStream.h>
#include <zuza/text/DateFormat.h>

#include <sys/stat.h>
#include <sys/uio.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace com_pavex_ruv {

const zuza::base::String PlayListAccessorM3u::KEY_TITLE("#EXTINF:title");
const zuza::base::String PlayListAccessorM3u::KEY_ITEM_ID("#EXTINF:mediaid");
const zuza::base::String PlayListAccessorM3u::DATE_FORMAT("yyyyMMdd_kkmmss");

namespace {

const char* const kTitlePattern = ".+=(.+)$";
const char* const kItemIdPattern = ".+=[ \t]*([0-9]+)";
// The platform formatter knows the 24-hour field as "HH" (00-23); "kk" would
// come out literally and break the two-digit hour of the name grammar.
const zuza::base::String kPlatformDateFormat("yyyyMMdd_HHmmss");
// Written first and renamed over the playlist file once complete; the name
// is not a playlist file name, so no reader takes a half-written file.
const char* const kTemporarySuffix = ".tmp";

PThreadMutex sTemporaryPcIdMutex;
int32_t sNextTemporaryPcId = -1;

using FileList = zuza::base::Array<std::unique_ptr<zuza::storage::File>>;

// Read in blocks of this size: a playlist file of a few hundred items is
// one read.
const size_t kReadBlockSize = 64 * 1024;

// The line without the blanks around it, as the platform text's trim cuts
// them (every byte up to the space).
std::string_view trimmed(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

bool isLineEnd(char byte)
{
    return byte == '\r' || byte == '\n';
}

// The lines of a text as the platform's line reader gives them: any run of
// CR and LF bytes ends one line, so only a text that starts with line ends
// has an empty line (its first); a last line without a line end counts.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view text) : text(text) {}

    bool next(std::string_view& line)
    {
        if (at >= text.size())
            return false;
        size_t end = at;
        while (end < text.size() && !isLineEnd(text[end]))
            ++end;
        line = text.substr(at, end - at);
        while (end < text.size() && isLineEnd(text[end]))
            ++end;
        at = end;
        return true;
    }

private:
    std::string_view text;
    size_t at = 0;
};

// Every byte the file gives, into a buffer kept from call to call (it only
// grows, so that its room is not cleared for each file); the count of bytes.
// A read that fails ends the text there, as the end of the file would.
size_t readWholeFile(const zuza::storage::File& file, std::vector<char>& buffer)
{
    zuza::storage::FileInputStream input(file);
    AutoRunner closer(AutoRunner::NOOP, [&input] { input.close(); });
    size_t size = 0;
    for (;;) {
        if (buffer.size() - size < kReadBlockSize)
            buffer.resize(std::max(buffer.size() * 2, size + kReadBlockSize));
        iovec piece{buffer.data() + size, buffer.size() - size};
        const int64_t count = input.read(&piece, 1);
        if (count <= 0)
            break;
        size += static_cast<size_t>(count);
    }
    return size;
}

// The file's text of a playlist, into a text whose room is kept from call
// to call; ids in decimal as "%lld" gives them.
void contentOf(const PlayList& playlist, std::string& text)
{
    const std::string& title = PlayListAccessorM3u::KEY_TITLE.string();
    const std::string& itemId = PlayListAccessorM3u::KEY_ITEM_ID.string();
    const size_t longestNumber = 20;
    size_t most = title.size() + playlist.getName().size() + 4;
    for (const PlayListItem& item : playlist.getItems())
        most += itemId.size() + longestNumber + item.getPath().size() + 3;
    text.resize(most);
    char* out = text.data();
    const auto put = [&out](const std::string& part) {
        std::memcpy(out, part.data(), part.size());
        out += part.size();
    };
    put(title);
    *out++ = '=';
    put(playlist.getName());
    *out++ = '\n';
    *out++ = '\n';
    for (const PlayListItem& item : playlist.getItems()) {
        put(itemId);
        *out++ = '=';
        out = std::to_chars(out, out + longestNumber, item.getId()).ptr;
        *out++ = '\n';
        put(item.getPath());
        *out++ = '\n';
    }
    *out++ = '\n';
    text.resize(static_cast<size_t>(out - text.data()));
}

bool hasLineEnd(std::string_view text)
{
    return std::memchr(text.data(), '\n', text.size()) != nullptr ||
           std::memchr(text.data(), '\r', text.size()) != nullptr;
}

// Bytes matched, piece by piece, against the text this store writes for a
// playlist (see contentOf). Each piece also makes sure that the text reads
// back line for line as it was written: no line end in the name or a path,
// ids of 0 or more (a negative one does not read back), and paths that are
// no tag ("#") and that trimming leaves as they are (neither empty nor with
// blanks at an end).
class WrittenText {
public:
    explicit WrittenText(std::string_view bytes) : rest(bytes) {}

    bool head(const PlayList& playlist)
    {
        return !hasLineEnd(playlist.getName()) && take(PlayListAccessorM3u::KEY_TITLE.string()) && take("=") &&
               take(playlist.getName()) && take("\n\n");
    }
    bool item(const PlayListItem& item)
    {
        const std::string& path = item.getPath();
        if (item.getId() < 0 || path.empty() || static_cast<unsigned char>(path.front()) <= ' ' ||
            static_cast<unsigned char>(path.back()) <= ' ' || path.front() == '#' || hasLineEnd(path))
            return false;
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, item.getId()).ptr;
        return take(PlayListAccessorM3u::KEY_ITEM_ID.string()) && take("=") &&
               take(std::string_view(digits, static_cast<size_t>(end - digits))) && take("\n") && take(path) &&
               take("\n");
    }
    bool end() { return take("\n") && rest.empty(); }

private:
    bool take(std::string_view part)
    {
        if (rest.substr(0, part.size()) != part)
            return false;
        rest.remove_prefix(part.size());
        return true;
    }

    std::string_view rest;
};

// The notes of an item path line, written from one place whichever way the
// lines were taken.
void noteItemAdded(long long id, const std::string& path)
{
    // A note per item of every file read: below the warnings.
    RUV_LOG(3, "Add item: %lld, %s ", id, path.c_str());
}

void warnItemMissing(const std::string& path, const std::string& filePath)
{
    RUV_LOG(4, "The %s in the playlist %s does not exist => ignore it", path.c_str(), filePath.c_str());
}

bool isRegularFile(const zuza::storage::File& file)
{
    return file.exists() && file.isFile();
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// KEY_ITEM_ID, "=" and one or more digits, nothing else: the only "=" is
// the one after the key, so the item-id expression's group is the digits.
bool isPlainItemIdLine(std::string_view line)
{
    const size_t start = PlayListAccessorM3u::KEY_ITEM_ID.string().size() + 1;
    if (line.size() <= start || line[start - 1] != '=' ||
        PlayListAccessorM3u::KEY_ITEM_ID.string().find('=') != std::string::npos)
        return false;
    for (size_t i = start; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
    }
    return true;
}

bool hasBothEnds(const regmatch_t& match)
{
    return match.rm_so != -1 && match.rm_eo != -1;
}

const char* pathOf(const zuza::storage::File& file, std::string& holder)
{
    holder = file.getAbsolutePath().string();
    return holder.c_str();
}

// Keeps the newest file's playlist per key; see readPlayLists. The key is a
// copy: it is read from the playlist that the assignment below may free.
template <class Key>
bool takeNewer(const Key key, std::map<Key, int64_t>& times, std::map<Key, std::shared_ptr<PlayList>>& lists,
               std::shared_ptr<PlayList>& playlist, int64_t& time)
{
    const auto recorded = times.find(key);
    if (recorded == times.end() || recorded->second < time) {
        times.erase(key);
        lists.erase(key);
        return true;
    }
    playlist = lists[key];
    time = recorded->second;
    times.erase(key);
    lists.erase(key);
    return false;
}

} // namespace

// The answers of isItemFile for one listing of the store, with the folders
// of the songs each listed once: an entry of a listing is looked at beneath
// its folder, held open, where a path on its own is walked from the phone
// root one element at a time.
class PlayListAccessorM3u::ItemFiles {
public:
    const bool* known(std::string_view path) const
    {
        const auto found = answers.find(path);
        return found == answers.end() ? nullptr : &found->second;
    }
    void remember(std::string_view path, bool regular) { answers.emplace(std::string(path), regular); }
    // The answer for an item of a playlist read from the media store, found
    // by its id (cheaper to find than its path) when the path is the same.
    const bool* known(long long id, const std::string& path) const
    {
        const auto found = byId.find(id);
        return found == byId.end() || found->second.first != path ? nullptr : &found->second.second;
    }
    void remember(long long id, const std::string& path, bool regular) { byId[id] = {path, regular}; }

    // Whether the item names a regular file, as exists() and isFile() of
    // the item itself would tell; looked up in its folder's listing when
    // the folder can be listed and the name is a plain one.
    bool isRegularFile(const zuza::storage::File& item)
    {
        const std::string path = item.getPath().string();
        const std::string name = item.getName().string();
        const std::string parent = item.getParent().string();
        if (path.empty() || path[0] != '/' || parent.empty() || name.empty() || name == "." || name == "..")
            return ::com_pavex_ruv::isRegularFile(item);
        const Folder& folder = listed(parent);
        if (!folder.entries)
            return ::com_pavex_ruv::isRegularFile(item);
        const auto entry = folder.byName.find(name);
        return entry != folder.byName.end() && entry->second->isFile();
    }

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct Folder {
        std::unique_ptr<FileList> entries;
        std::unordered_map<std::string, zuza::storage::File*> byName;
    };

    const Folder& listed(const std::string& path)
    {
        const auto found = folders.find(path);
        if (found != folders.end())
            return found->second;
        Folder& folder = folders[path];
        folder.entries.reset(zuza::storage::File{zuza::base::String(path)}.listFilesN());
        for (size_t i = 0; folder.entries && i < folder.entries->size(); ++i) {
            zuza::storage::File* entry = (*folder.entries)[i].get();
            if (entry != nullptr)
                folder.byName.emplace(entry->getName().string(), entry);
        }
        return folder;
    }

    std::unordered_map<std::string, bool, TextHash, std::equal_to<>> answers;
    std::unordered_map<long long, std::pair<std::string, bool>> byId;
    std::unordered_map<std::string, Folder> folders;
};

bool isPlaylistFileName(const zuza::base::String& name)
{
    return endsWith(name.string(), PlaylistsSyncUtils::U3N_EXTENSION.string()) ||
           endsWith(name.string(), PlaylistsSyncUtils::U3ND_EXTENSION.string());
}

int32_t nextTemporaryPcId()
{
    ScopedMutexLock lock(&sTemporaryPcIdMutex);
    return sNextTemporaryPcId--;
}

PlayListAccessorM3u::PlayListAccessorM3u(const zuza::storage::File& folder) : folder(folder) {}

std::vector<PlayList> PlayListAccessorM3u::readPlayLists(bool deep)
{
    std::string folderPath;
    RUV_LOG(3, "read the playlists from %s", pathOf(folder, folderPath));
    if (!folder.exists()) {
        expected = nullptr;
        RUV_LOG(3, "unable to read the play-lists from %s, because it does not exist.", folderPath.c_str());
        return {};
    }
    std::unordered_map<long long, const PlayList*> likely;
    if (const std::vector<PlayList>* expectedLists = std::exchange(expected, nullptr)) {
        for (const PlayList& playlist : *expectedLists) {
            if (playlist.getId() > 0)
                likely.emplace(playlist.getId(), &playlist);
        }
    }
    const std::unique_ptr<FileList> entries(folder.listFilesN());
    ItemFiles knownItemFiles;
    itemFiles = &knownItemFiles;
    AutoRunner forget(AutoRunner::NOOP, [this] { itemFiles = nullptr; });
    std::map<long long, int64_t> idTimes;
    std::map<long long, std::shared_ptr<PlayList>> idLists;
    std::map<std::string, int64_t> pcIdTimes;
    std::map<std::string, std::shared_ptr<PlayList>> pcIdLists;
    for (size_t i = 0; entries && i < entries->size(); ++i) {
        zuza::storage::File* entry = (*entries)[i].get();
        if (entry == nullptr || !entry->isFile() || !entry->canRead() ||
            !isPlaylistFileName(entry->getAbsolutePath()))
            continue;
        int64_t time = entry->lastModified();
        std::shared_ptr<PlayList> playlist = createPlaylistFromFilename(entry->getName().string(), deep);
        if (!playlist)
            continue;
        bool readContent = deep;
        if (playlist->getId() > 0 && !takeNewer(playlist->getId(), idTimes, idLists, playlist, time))
            readContent = false;
        if (!isUnknownPcId(playlist->getPCId()) &&
            !takeNewer(playlist->getPCId(), pcIdTimes, pcIdLists, playlist, time))
            readContent = false;
        if (readContent) {
            const auto expectedList = likely.find(playlist->getId());
            readFromFile(*playlist, *entry, expectedList == likely.end() ? nullptr : expectedList->second);
        }
        if (playlist->getId() > 0) {
            idTimes.emplace(playlist->getId(), time);
            idLists.emplace(playlist->getId(), playlist);
        }
        if (!isUnknownPcId(playlist->getPCId())) {
            pcIdTimes.emplace(playlist->getPCId(), time);
            pcIdLists.emplace(playlist->getPCId(), playlist);
        }
    }
    std::vector<PlayList> result;
    std::set<const PlayList*> appended;
    // The maps go with this call: each playlist is moved out, once.
    for (const auto& [id, playlist] : idLists) {
        if (appended.insert(playlist.get()).second)
            result.push_back(std::move(*playlist));
    }
    for (const auto& [pcId, playlist] : pcIdLists) {
        if (appended.insert(playlist.get()).second)
            result.push_back(std::move(*playlist));
    }
    return result;
}

void PlayListAccessorM3u::balancePlayListIDs(const std::vector<PlayList>&, std::vector<PlayList>&) {}

void PlayListAccessorM3u::readPlayList(PlayList& playlist)
{
    zuza::storage::File file(folder, getFileNameForPlayList(playlist.getId(), playlist.getLastModified(),
                                                            playlist.getPCId(), playlist.isDeleted()));
    readFromFile(playlist, file);
    playlist.markDeep();
}

void PlayListAccessorM3u::expectPlayLists(const std::vector<PlayList>& likely)
{
    expected = &likely;
}

void PlayListAccessorM3u::readFromFile(PlayList& playlist, zuza::storage::File& file)
{
    readFromFile(playlist, file, nullptr);
}

void PlayListAccessorM3u::readFromFile(PlayList& playlist, zuza::storage::File& file, const PlayList* expected)
{
    std::string filePath;
    pathOf(file, filePath);
    if (!file.exists() || !file.canRead()) {
        RUV_LOG(5, "Unable to read the playlist from the file: %s", filePath.c_str());
        return;
    }
    // The whole file in one buffer kept by the thread, read in large
    // blocks, and its lines taken as views of it: a pass reads hundreds of
    // files of hundreds of lines each.
    thread_local std::vector<char> buffer;
    const size_t length = readWholeFile(file, buffer);
    const std::string_view content(buffer.data(), length);
    LineSplitter lines(content);

    std::string_view first;
    if (!lines.next(first)) {
        RUV_LOG(4, "The play-list file is empty: %s", filePath.c_str());
        return;
    }
    const std::string firstLine(first);
    if (firstLine.find(KEY_TITLE.string()) == std::string::npos) {
        RUV_LOG(4, "The play-list file does not start with the title: %s", filePath.c_str());
        return;
    }
    std::string title;
    // Compiled once per thread: a pass reads hundreds of files, and a
    // compile costs more than reading one of them.
    thread_local RuvRegExp titleExpression(kTitlePattern);
    const regmatch_t* titleMatch = titleExpression.matchStr(firstLine);
    if (titleMatch != nullptr && hasBothEnds(titleMatch[1]))
        title = RuvRegExp::extractResult(firstLine, titleMatch[1]);
    else
        RUV_LOG(4, "Invalid title (%s) in the play-list: %s", firstLine.c_str(), filePath.c_str());
    RUV_LOG(3, "Title: %s, from file: %s", title.c_str(), filePath.c_str());
    playlist.setName(title);

    if (expected != nullptr && takeExpectedItems(playlist, content, *expected, filePath))
        return;

    const std::string_view itemIdKey = KEY_ITEM_ID.string();
    long long pendingId = -1;
    thread_local RuvRegExp idExpression(kItemIdPattern);
    std::string_view read;
    while (lines.next(read)) {
        const std::string_view line = trimmed(read);
        if (!line.empty() && line.substr(0, itemIdKey.size()) == itemIdKey) {
            // The line as this store writes it, the key, "=" and digits
            // alone, has the digits for the expression's group; the
            // expression is matched only against other lines.
            if (isPlainItemIdLine(line)) {
                const std::string idText(line.substr(itemIdKey.size() + 1));
                if (!parseLongLong(idText, pendingId))
                    RUV_LOG(4, "The playlist item-id is invalid: %s", idText.c_str());
                continue;
            }
            const std::string text(line);
            const regmatch_t* idMatch = idExpression.matchStr(text);
            if (idMatch == nullptr || idMatch[1].rm_so == -1) {
                RUV_LOG(4, "Could not parse item id in line: %s", text.c_str());
            } else {
                const std::string idText = RuvRegExp::extractResult(text, idMatch[1]);
                if (!parseLongLong(idText, pendingId))
                    RUV_LOG(4, "The playlist item-id is invalid: %s", idText.c_str());
            }
        } else if (line.empty() || line[0] == '#') {
            continue;
        } else {
            std::string path(line);
            if (isItemFile(line)) {
                noteItemAdded(pendingId, path);
                playlist.addItem(pendingId, std::move(path));
                pendingId = -1;
            } else {
                warnItemMissing(path, filePath);
            }
        }
    }
}

bool PlayListAccessorM3u::takeExpectedItems(PlayList& playlist, std::string_view content, const PlayList& expected,
                                            const std::string& filePath)
{
    WrittenText text(content);
    if (!text.head(expected))
        return false;
    // The lines after the title are then the expected items' own, each id
    // line followed by its path: the items are taken as the lines would
    // give them, in one go over the expected ones, and the notes the lines
    // would have given follow once the whole text is known to match.
    std::vector<PlayListItem>& items = playlist.getItems();
    const size_t before = items.size();
    const std::vector<PlayListItem>& wanted = expected.getItems();
    thread_local std::vector<size_t> missing;
    missing.clear();
    items.reserve(before + wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (!text.item(wanted[i])) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(before), items.end());
            return false;
        }
        if (isItemFile(wanted[i].getId(), wanted[i].getPath()))
            items.push_back(wanted[i]);
        else
            missing.push_back(i);
    }
    if (!text.end()) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(before), items.end());
        return false;
    }
    if (!zuza::base::isLoggable(3) && missing.empty())
        return true;
    size_t nextMissing = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const PlayListItem& item = wanted[i];
        if (nextMissing < missing.size() && missing[nextMissing] == i) {
            ++nextMissing;
            warnItemMissing(item.getPath(), filePath);
        } else {
            noteItemAdded(item.getId(), item.getPath());
        }
    }
    return true;
}

bool PlayListAccessorM3u::isItemFile(long long id, const std::string& path)
{
    if (itemFiles == nullptr)
        return isItemFile(path);
    if (const bool* known = itemFiles->known(id, path))
        return *known;
    const bool regular = isItemFile(std::string_view(path));
    itemFiles->remember(id, path, regular);
    return regular;
}

bool PlayListAccessorM3u::isItemFile(std::string_view path)
{
    if (itemFiles == nullptr)
        return isRegularFile(zuza::storage::File{zuza::base::String(std::string(path))});
    if (const bool* known = itemFiles->known(path))
        return *known;
    const zuza::storage::File item{zuza::base::String(std::string(path))};
    const bool regular = itemFiles->isRegularFile(item);
    itemFiles->remember(path, regular);
    return regular;
}

void PlayListAccessorM3u::writeToFile(const PlayList& playlist, zuza::storage::File& file)
{
    writeToFile(playlist, file, nullptr);
}

void PlayListAccessorM3u::writeToFile(const PlayList& playlist, zuza::storage::File& file,
                                      WrittenPlaylistFile* record)
{
    std::string filePath;
    pathOf(file, filePath);
    // A folder in the file's place is not looked for first: the rename
    // below refuses to replace it, and the written copy goes again.
    RUV_LOG(3, "Write the playlist %s to %s", playlist.toString().c_str(), filePath.c_str());
    zuza::storage::File temporary = file.sibling(file.getName().string() + kTemporarySuffix);
    // The file's text, as the line writer would put it (UTF-8 as it stands,
    // LF line ends), made in memory and written in one go: a playlist of a
    // few hundred items would otherwise cost a write call per text.
    // Made straight into the record when there is one: its bytes are the
    // file's.
    thread_local std::string scratch;
    std::string& text = record != nullptr ? record->bytes : scratch;
    contentOf(playlist, text);
    bool written = false;
    int64_t writtenTime = -1;
    {
        // No flush of the file stream: it would force the file to the disk,
        // one disk sync per playlist file; the file is renamed over the old
        // one only once complete.
        zuza::storage::FileOutputStream output(temporary);
        output.write(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        written = !output.checkError();
        // The time the last write gave the file, which neither the close nor
        // the rename changes.
        struct stat status {};
        if (written && record != nullptr && ::fstat(output.getFD(), &status) == 0)
            writtenTime = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        output.close();
    }
    // A failed write must not replace the playlist's last good file.
    if (!written || !temporary.renameTo(file)) {
        RUV_LOG(5, "Unable to write the playlist to the %s", filePath.c_str());
        temporary.deleteFile();
        return;
    }
    if (record != nullptr)
        record->lastModified = writtenTime;
}

std::string PlayListAccessorM3u::getFileNameForPlayList(const long long& id, const long long& lastModified,
                                                        const std::string& pcId, bool deleted)
{
    const std::string time = lastModified >= 0 && id > 0
                                 ? zuza::text::DateFormat::format(kPlatformDateFormat, getCurrentTimeMillis()).string()
                                 : PlaylistsSyncUtils::FILE_DATE_CHANGED.string();
    const std::string pcIdField = pcId.empty() ? intToString(nextTemporaryPcId()) : pcId;
    return "(" + longLongToString(id) + ")_" + time + "_[" + pcIdField + "]" +
           (deleted ? PlaylistsSyncUtils::U3ND_EXTENSION : PlaylistsSyncUtils::U3N_EXTENSION).string();
}

std::shared_ptr<PlayList> PlayListAccessorM3u::createPlaylistFromFilename(const std::string& fileName, bool deep)
{
    long long id = -1;
    long long lastModified = PlayList::LMT_UNKNOWN;
    std::string pcId;
    if (!PlaylistsSyncUtils::parseFilename(fileName, id, lastModified, pcId))
        return nullptr;
    return std::make_shared<PlayList>(id, "", lastModified, deep, pcId,
                                      endsWith(fileName, PlaylistsSyncUtils::U3ND_EXTENSION.string()));
}

void PlayListAccessorM3u::writePlayLists(std::vector<PlayList>& playlists)
{
    if (playlists.empty())
        return;
    std::string folderPath;
    pathOf(folder, folderPath);
    if (!folder.exists() && folder.mkdirs()) {
        zuza::storage::File marker(folder, ".nomedia");
        if (!marker.createNewFile()) {
            std::string markerPath;
            RUV_LOG(4, "Failed to create the new file %s", pathOf(marker, markerPath));
        }
    }
    if (!folder.exists()) {
        RUV_LOG(5, "%s does not exist => unable to write the play-lists", folderPath.c_str());
        return;
    }
    std::set<long long> ids;
    std::set<std::string> pcIds;
    for (const PlayList& playlist : playlists) {
        if (playlist.getId() <= 0)
            continue;
        ids.insert(playlist.getId());
        if (!isUnknownPcId(playlist.getPCId()))
            pcIds.insert(playlist.getPCId());
    }
    deleteAllPlaylistFiles(ids, pcIds);
    // Found once for all the files written: each written file is otherwise
    // looked up from the phone root again for each of its steps.
    const zuza::storage::File heldFolder = folder.heldOpen();
    for (const PlayList& playlist : playlists) {
        if (playlist.getId() <= 0) {
            RUV_LOG(4, "don't touch the playlist with the unknown device-id %s", playlist.toString().c_str());
            continue;
        }
        const std::string name =
            getFileNameForPlayList(playlist.getId(), playlist.getLastModified(), playlist.getPCId(), playlist.isDeleted());
        zuza::storage::File file(heldFolder, zuza::base::String(name));
        WrittenPlaylistFile record;
        writtenFiles.erase(name);
        writeToFile(playlist, file, &record);
        if (record.lastModified >= 0)
            writtenFiles.emplace(name, std::move(record));
    }
}

void PlayListAccessorM3u::removePlayList(PlayList& playlist)
{
    if (playlist.getId() <= 0)
        return;
    std::set<std::string> pcIds;
    if (!isUnknownPcId(playlist.getPCId()))
        pcIds.insert(playlist.getPCId());
    deleteAllPlaylistFiles({playlist.getId()}, pcIds);
    const std::string markerName =
        getFileNameForPlayList(playlist.getId(), playlist.getLastModified(), playlist.getPCId(), true);
    writtenFiles.erase(markerName);
    zuza::storage::File marker(folder, zuza::base::String(markerName));
    if (!marker.createNewFile() && !marker.exists()) {
        std::string markerPath;
        RUV_LOG(4, "Failed to create the deprecated playlist-file: %s", pathOf(marker, markerPath));
    }
}

void PlayListAccessorM3u::refreshPlaylistAfterSync(std::vector<PlayList>& playlists)
{
    writePlayLists(playlists);
}

void PlayListAccessorM3u::deleteAllPlaylistFiles(const std::set<long long>& ids, const std::set<std::string>& pcIds)
{
    const std::unique_ptr<FileList> entries(folder.listFilesN());
    for (size_t i = 0; entries && i < entries->size(); ++i) {
        zuza::storage::File* entry = (*entries)[i].get();
        if (entry == nullptr)
            continue;
        std::string entryPath;
        RUV_LOG(3, "check the play-list %s", pathOf(*entry, entryPath));
        if (!entry->isFile() || !isPlaylistFileName(entry->getName()))
            continue;
        long long id = -1;
        long long lastModified = PlayList::LMT_UNKNOWN;
        std::string pcId;
        if (!PlaylistsSyncUtils::parseFilename(entry->getName().string(), id, lastModified, pcId)) {
            RUV_LOG(4, "Failed to parse the filename of the play-list %s", entryPath.c_str());
            continue;
        }
        const bool listed =
            (id > 0 && ids.count(id) != 0) || (!isUnknownPcId(pcId) && pcIds.count(pcId) != 0);
        if (!listed)
            continue;
        RUV_LOG(3, "Remove the playlist %s before writing the relevant playlist", entryPath.c_str());
        writtenFiles.erase(entry->getName().string());
        if (!entry->deleteFile())
            RUV_LOG(5, "Failed to remove the playlist-file: %s", entryPath.c_str());
    }
}

} // namespace com_pavex_ruv
