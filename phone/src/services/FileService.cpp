#include "services/FileService.h"

#include "AutoRunner.h"
#include "RuvLog.h"
#include "ServiceUtils.h"
#include "WebServiceInputObjectStream.h"
#include "WebServiceResultObjectStream.h"
#include "ZuzaUtils.h"
#include "services/ListedName.h"
#include "services/UploadJournal.h"
#include "data_binding/DirectoryList.h"
#include "data_binding/EnvironmentInfo.h"
#include "data_binding/FSStats.h"
#include "data_binding/File.h"
#include "data_binding/FileAttributes.h"
#include "data_binding/FileNames.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/TextConversions.h"
#include "data_binding/Volume.h"
#include "data_binding/VolumeEx.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/header.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <zuza/core/Context.h>
#include <zuza/storage/File.h>
#include <zuza/storage/FileDirectory.h>
#include <zuza/storage/FileInputStream.h>
#include <zuza/storage/FileOutputStream.h>
#include <zuza/storage/FileStatus.h>
#include <zuza/storage/StorageManager.h>
#include <zuza/storage/StorageVolume.h>

#include <WebServiceNamespace.h>

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

namespace com_pavex_ruv {

using data_binding::AbsoluteXmlName;

namespace {

using ServiceUtils::isPost;

const char* const kTextPlain = "text/plain";
const char* const kInvalidPath = "Invalid path in the URL";
constexpr int kReadBlockSize = 4096;

void sendEmpty(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    ServiceUtils::sendResponse(request, response, 200, std::string(), std::string(), false);
}

void sendError(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response, uint32_t status,
               const char* text, bool close = false)
{
    ServiceUtils::sendResponse(request, response, status, kTextPlain, text, close);
}

// Out of descriptors, the platform cannot say whether a file is there: the
// answer is "later", never "not there".
bool descriptorShortage(int error)
{
    return error == EMFILE || error == ENFILE;
}

void sendBusy(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(5, "no descriptor free for a file request => 503");
    request.cleanUpRequestBody();
    static const std::string text = "no descriptor free on the phone; try again\n";
    http::responsehead head(503);
    head.addHeader(http::header::HEADER_CONTENT_LENGTH, std::to_string(text.size()));
    head.addHeader(http::header::HEADER_CONTENT_TYPE, kTextPlain);
    head.addHeader("Retry-After", "1");
    if (response.writeResponseHead(head) > 0)
        response.writeResponseContent(boost::make_shared<http::ByteBuffer>(text.begin(), text.end()));
}

// Reads "path" (in the form listings give names, ListedName); a missing or
// empty one is answered 400 after the method's own log line (when it has
// one).
bool readPath(WebServiceInputObjectStream& input, http::IHttpRequestChannel& request,
              http::IHttpResponseChannel& response, const char* logFormat, std::string& path)
{
    if (input.getParameter("path", path) && !path.empty()) {
        path = ListedName::toBytes(path);
        return true;
    }
    if (logFormat)
        RUV_LOG(5, logFormat, path.c_str());
    sendError(request, response, 400, kInvalidPath);
    return false;
}

void sendRecord(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                const data_binding::IWebServiceObject& record)
{
    WebServiceResultObjectStream::sendObject(request, response, record);
}

// The names folder listings hold at once, over every connection: a large
// listing takes room for what its folder's size says it will hold before it
// lists, waiting while others hold the rest (one alone always gets
// through), and whatever more it holds after. Small listings do not count.
class ListingRoom {
public:
    static constexpr size_t kBytes = 48 * 1024 * 1024;
    static constexpr size_t kSmallBytes = 256 * 1024;

    static ListingRoom& shared()
    {
        static ListingRoom room;
        return room;
    }
    void take(size_t bytes)
    {
        std::unique_lock<std::mutex> lock(mutex);
        freed.wait(lock, [&] { return held == 0 || held + bytes <= kBytes; });
        held += bytes;
    }
    void add(size_t bytes)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        held += bytes;
    }
    void give(size_t bytes)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            held -= bytes;
        }
        freed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable freed;
    size_t held = 0;
};

// A folder's names held for one listing, with their room; the memory of a
// large one goes back to the system when it ends, so that many parallel
// listings leave nothing behind.
class HeldNames {
public:
    HeldNames() = default;
    HeldNames(const HeldNames&) = delete;
    HeldNames& operator=(const HeldNames&) = delete;
    ~HeldNames()
    {
        if (taken == 0)
            return;
        names = zuza::storage::File::NameList();
        ListingRoom::shared().give(taken);
        ::malloc_trim(0);
    }
    // False (nothing listed) when the platform had no descriptor to look;
    // an empty list for anything that is no folder.
    bool list(const zuza::storage::File& folder)
    {
        // A folder's size grows with its entries' names on the usual file
        // systems. Anything that is no folder lists as empty.
        errno = 0;
        const int64_t expected = folder.length();
        if (expected <= 0 && descriptorShortage(errno))
            return false;
        if (expected >= int64_t(ListingRoom::kSmallBytes)) {
            ListingRoom::shared().take(size_t(expected));
            taken = size_t(expected);
        }
        errno = 0;
        if (!folder.listNames(names))
            return !descriptorShortage(errno);
        const size_t bytes = names.heldBytes();
        if (bytes > taken && (taken > 0 || bytes >= ListingRoom::kSmallBytes)) {
            ListingRoom::shared().add(bytes - taken);
            taken = bytes;
        }
        return true;
    }
    const zuza::storage::File::NameList& get() const { return names; }

private:
    zuza::storage::File::NameList names;
    size_t taken = 0;
};

// Sends a listing as it is made: the record's bytes up to its first listed
// entry, then the entries, a batch at a time, in chunks of a bounded size,
// then the rest of the record. The bytes are those the whole record would
// give.
class ListingReply {
public:
    using Buffer = data_binding::WebServiceObjectSerializer::Buffer;
    static constexpr size_t kChunkBytes = 64 * 1024;

    ListingReply(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
        : request(request), response(response)
    {
    }
    // whole: the record with its first entry as the only one; listed: that
    // entry's collection element, as the record's children give it.
    bool begin(const data_binding::IWebServiceObject& whole, const data_binding::IWebServiceObject& listed)
    {
        Buffer record;
        WebServiceResultObjectStream::appendDeclaration(record);
        data_binding::WebServiceObjectSerializer::serializeObjectImpl(whole, true, record, resolver());
        Buffer collection;
        data_binding::WebServiceObjectSerializer::serializeChildren(listed, collection, resolver());
        const auto at = std::search(record.begin(), record.end(), collection.begin(), collection.end());
        const auto openEnd = std::find(collection.begin(), collection.end(), '>');
        if (at == record.end() || openEnd == collection.end())
            return false;
        openBytes = size_t(openEnd - collection.begin()) + 1;
        const std::string text(collection.begin(), collection.end());
        const size_t closeAt = text.rfind("</");
        if (closeAt == std::string::npos || closeAt < openBytes)
            return false;
        closeBytes = collection.size() - closeAt;
        suffix.assign(collection.end() - long(closeBytes), collection.end());
        suffix.insert(suffix.end(), at + long(collection.size()), record.end());
        http::responsehead head(200);
        head.addHeader(http::header::HEADER_TRANSFER_ENCODING, "chunked");
        head.addHeader(http::header::HEADER_CONTENT_TYPE, "application/xml; charset=UTF-8");
        if (response.writeResponseHead(head) < 0)
            return false;
        out.reserve(kChunkBytes + kChunkBytes / 4);
        out.assign(record.begin(), at + long(collection.size() - closeBytes));
        return true;
    }
    // A collection element of further entries, as begin's `listed`.
    bool add(const data_binding::IWebServiceObject& listed)
    {
        collection.clear();
        data_binding::WebServiceObjectSerializer::serializeChildren(listed, collection, resolver());
        if (collection.size() < openBytes + closeBytes)
            return false;
        out.insert(out.end(), collection.begin() + long(openBytes), collection.end() - long(closeBytes));
        return out.size() < kChunkBytes || flush();
    }
    bool end()
    {
        out.insert(out.end(), suffix.begin(), suffix.end());
        return flush();
    }

private:
    static const data_binding::IXmlNameResolver& resolver()
    {
        return *WebServiceResultObjectStream::DefaultXmlNameResolver;
    }
    bool flush()
    {
        if (out.empty())
            return true;
        const auto chunk = boost::make_shared<http::ByteBuffer>(out.begin(), out.end());
        out.clear();
        return response.writeResponseContent(chunk) > 0;
    }

    http::IHttpRequestChannel& request;
    http::IHttpResponseChannel& response;
    Buffer out;
    Buffer collection;
    Buffer suffix;
    size_t openBytes = 0;
    size_t closeBytes = 0;
};

// Entries serialized in one step of a listing.
constexpr size_t kListingBatch = 128;

// Sends `record` with the folder's names as its entries (`makeEntry` makes
// one of a name), streamed; the record alone when no entry is left (an
// upload's temporary file is no file of the phone's yet).
template <typename Record, typename MakeEntry>
void sendListing(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response, Record& record,
                 const zuza::storage::File::NameList& names, const UploadJournal& journal, MakeEntry makeEntry)
{
    using Entry = typename decltype(makeEntry(std::string_view()))::element_type;
    std::vector<boost::shared_ptr<Entry>> batch;
    size_t next = 0;
    const auto fill = [&] {
        batch.clear();
        for (; next < names.size() && batch.size() < kListingBatch; ++next) {
            const std::string_view name = names[next];
            if (!journal.isPending(name))
                batch.push_back(makeEntry(name));
        }
    };
    while (batch.empty() && next < names.size())
        fill();
    if (batch.empty()) {
        sendRecord(request, response, record);
        return;
    }
    ListingReply reply(request, response);
    Record listed;
    {
        std::vector<boost::shared_ptr<Entry>> first{batch.front()};
        record.setFiles(first);
        listed.setFiles(first);
        if (!reply.begin(record, listed)) {
            RUV_LOG(5, "cannot send the listing");
            return;
        }
    }
    batch.erase(batch.begin());
    for (;;) {
        if (!batch.empty()) {
            listed.setFiles(batch);
            if (!reply.add(listed))
                return;
        }
        if (next >= names.size())
            break;
        fill();
    }
    reply.end();
}

// As a listing gives it: every byte of the name, in a form XML carries and
// a client can send back (ListedName).
std::string nameOrPath(const zuza::storage::File& file)
{
    const std::string name = toStdString(file.getName());
    return ListedName::fromBytes(name.empty() ? toStdString(file.getAbsolutePath()) : name);
}

// Bytes moved into a file by the kernel cannot go to a descriptor opened
// for appending: the body is written from the end the file has now, as the
// appending writes of one body would have put it. False (nothing changed)
// when the descriptor cannot be switched.
bool writeAtEnd(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::lseek(fd, 0, SEEK_END) >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_APPEND) == 0;
}

int64_t getVolumeSize(const zuza::base::String& path)
{
    const zuza::storage::FileStatus status(path);
    return status.getBlockSize() * status.getBlockCount();
}

// The record's fields are 32-bit; a count beyond that reads as the largest.
int clampToInt(int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return value < 0 ? 0 : static_cast<int>(value);
}

void fillVolumeRecord(const zuza::storage::StorageVolume& volume, data_binding::Volume& record)
{
    const zuza::base::String path = volume.getPath();
    record.setMountPoint(toStdString(path));
    record.setSize(getVolumeSize(path));
    record.setNVolumeID(toStdString(ZuzaUtils::readOrCreateVolumeId(path)));
    record.setVolumeName(toStdString(volume.getDescription()));
    record.setLabel(toStdString(volume.getDescription()));
}

// A request's single byte range of a reply of `size` bytes ("Range:
// bytes=first-last", "first-" or "-suffix"): true with the range, or with
// `unsatisfiable` set when it lies beyond the end. False when the request
// asks for no range this reply honours (none, several, one it cannot read,
// or one tied to a validator it never sent): the whole reply is sent.
bool singleRange(const http::requesthead& head, int64_t size, int64_t& first, int64_t& last, bool& unsatisfiable)
{
    unsatisfiable = false;
    const http::header* range = nullptr;
    for (const http::header& line : head.headers) {
        const auto sameName = [&line](const char* name) {
            return line.name.size() == std::strlen(name)
                   && std::equal(line.name.begin(), line.name.end(), name, [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == b;
                      });
        };
        if (sameName("if-range"))
            return false;
        if (sameName("range")) {
            if (range)
                return false;
            range = &line;
        }
    }
    if (!range || range->value.compare(0, 6, "bytes=") != 0)
        return false;
    const std::string wanted = range->value.substr(6);
    const size_t dash = wanted.find('-');
    if (dash == std::string::npos || wanted.find(',') != std::string::npos)
        return false;
    const auto number = [](const std::string& text, int64_t& value) {
        if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), ::isdigit))
            return false;
        value = std::stoll(text);
        return true;
    };
    const std::string from = wanted.substr(0, dash);
    const std::string to = wanted.substr(dash + 1);
    if (from.empty()) {
        int64_t suffix = 0;
        if (!number(to, suffix))
            return false;
        if (suffix == 0 || size == 0) {
            unsatisfiable = true;
            return true;
        }
        first = std::max<int64_t>(0, size - suffix);
        last = size - 1;
        return true;
    }
    if (!number(from, first))
        return false;
    last = size - 1;
    if (!to.empty()) {
        if (!number(to, last) || last < first)
            return false;
        last = std::min(last, size - 1);
    }
    if (first >= size) {
        unsatisfiable = true;
        return true;
    }
    return true;
}

} // namespace

FileService::FileService(const boost::shared_ptr<zuza::core::Context>& context)
    : RuvServiceBase(context),
      journal(std::make_unique<UploadJournal>(context ? toStdString(context->getPackageName()) : std::string()))
{
    registerServiceFuncs<FileService>(this, {
        {"createAlways", &FileService::createAlways},
        {"delete", &FileService::customdelete},
        {"browseByPath", &FileService::browseByPath},
        {"getEnvironmentInfo", &FileService::getEnvironmentInfo},
        {"getFileInfo", &FileService::getFileInfo},
        {"getFSStats", &FileService::getFSStats},
        {"getVolumeInfos", &FileService::getVolumeInfos},
        {"listDirectory", &FileService::listDirectory},
        {"listFiles", &FileService::listFiles},
        {"mkdir", &FileService::mkdir},
        {"mkdirs", &FileService::mkdirs},
        {"read", &FileService::read},
        {"rename", &FileService::rename},
        {"upload", &FileService::upload},
        {"write", &FileService::write},
    });
}

FileService::~FileService() = default;

void FileService::startService()
{
    journal->removeLeftovers();
}

void FileService::initFileInfo(const zuza::storage::File& file, bool withAttributes, data_binding::File& record)
{
    const std::string name = nameOrPath(file);
    if (!name.empty())
        record.setFileName(name);
    if (withAttributes) {
        const boost::shared_ptr<data_binding::FileAttributes> attributes =
            boost::make_shared<data_binding::FileAttributes>();
        initFileInfo(file, *attributes);
        record.setAttributes(attributes);
    }
}

void FileService::initFileInfo(const zuza::storage::File& file, data_binding::FileAttributes& attributes)
{
    attributes.setIsDirectory(file.isDirectory());
    attributes.setIsExists(file.exists());
    attributes.setIsFile(file.isFile());
    attributes.setIsHidden(file.isHidden());
    attributes.setCanRead(file.canRead());
    attributes.setCanWrite(file.canWrite());
    attributes.setLength(file.length());
    attributes.setLastModified(file.lastModified());
}

bool FileService::fillFileInfo(const zuza::storage::File& file, data_binding::File& record)
{
    // Whether the file is there is the first thing asked: without a
    // descriptor for it, the record would say it is not.
    errno = 0;
    if (!file.exists() && descriptorShortage(errno))
        return false;
    initFileInfo(file, true, record);
    return true;
}

void FileService::createAlways(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, "Invalid path: %s", path))
        return;
    zuza::storage::File file{zuza::base::String(path)};
    if (file.exists() && file.isFile() && !file.canWrite()) {
        RUV_LOG(5, "Unable to delete the file %s in createAlways", path.c_str());
        sendError(request, response, 500, "Unable to overwrite the existing file");
        return;
    }
    if (file.exists() && file.isFile() && !file.deleteFile()) {
        RUV_LOG(5, "Failed to delete the file %s in createAlways", path.c_str());
        sendError(request, response, 500, "Failed to delete the existing file");
        return;
    }
    if (!file.createNewFile()) {
        if (descriptorShortage(errno)) {
            sendBusy(request, response);
            return;
        }
        RUV_LOG(5, "Failed to create the file %s in createAlways", path.c_str());
        sendError(request, response, 500, "Failed to create the file");
        return;
    }
    sendEmpty(request, response);
}

void FileService::customdelete(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, "Invalid path to be deleted: %s", path))
        return;
    zuza::storage::File file{zuza::base::String(path)};
    errno = 0;
    const bool exists = file.exists();
    if (!exists && descriptorShortage(errno)) {
        sendBusy(request, response);
        return;
    }
    if (exists && !file.deleteFile()) {
        if (descriptorShortage(errno)) {
            sendBusy(request, response);
            return;
        }
        RUV_LOG(5, "Failed to delete the file %s in customdelete", path.c_str());
        sendError(request, response, 500, "Failed to delete the existing file");
        return;
    }
    sendEmpty(request, response);
}

void FileService::getFileInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, nullptr, path))
        return;
    const zuza::storage::File file{zuza::base::String(path)};
    data_binding::File record;
    if (!fillFileInfo(file, record)) {
        sendBusy(request, response);
        return;
    }
    sendRecord(request, response, record);
}

void FileService::browseByPath(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, "Invalid path to be browsed: %s", path))
        return;
    const zuza::storage::File file = zuza::storage::File{zuza::base::String(path)}.heldOpen();
    data_binding::File record;
    if (!fillFileInfo(file, record)) {
        sendBusy(request, response);
        return;
    }
    HeldNames names;
    if (!names.list(file)) {
        sendBusy(request, response);
        return;
    }
    const std::string absolute = toStdString(file.getAbsolutePath());
    if (absolute != "/") {
        const size_t slash = absolute.rfind('/');
        if (slash != std::string::npos) {
            const zuza::storage::File parentFile{zuza::base::String(absolute.substr(0, slash + 1))};
            const boost::shared_ptr<data_binding::File> parent = boost::make_shared<data_binding::File>();
            initFileInfo(parentFile, false, *parent);
            record.setParent(parent);
        }
    }
    sendListing(request, response, record, names.get(), *journal, [&file](std::string_view name) {
        const boost::shared_ptr<data_binding::File> child = boost::make_shared<data_binding::File>();
        initFileInfo(zuza::storage::File(file, zuza::base::String(std::string(name))), true, *child);
        return child;
    });
}

void FileService::listDirectory(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, nullptr, path))
        return;
    const zuza::storage::File folder = zuza::storage::File{zuza::base::String(path)}.heldOpen();
    HeldNames names;
    if (!names.list(folder)) {
        sendBusy(request, response);
        return;
    }
    data_binding::DirectoryList list;
    sendListing(request, response, list, names.get(), *journal, [&folder](std::string_view name) {
        const auto entry = boost::make_shared<data_binding::DirectoryList::Entry>();
        entry->setText(ListedName::fromBytes(std::string(name)));
        entry->setIsDirectory(zuza::storage::File(folder, zuza::base::String(std::string(name))).isDirectory());
        return entry;
    });
}

void FileService::listFiles(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, nullptr, path))
        return;
    const zuza::storage::File folder = zuza::storage::File{zuza::base::String(path)}.heldOpen();
    HeldNames names;
    if (!names.list(folder)) {
        sendBusy(request, response);
        return;
    }
    data_binding::FileNames record;
    sendListing(request, response, record, names.get(), *journal, [](std::string_view name) {
        const auto item = boost::make_shared<data_binding::SimpleRootObject<std::string>>();
        item->setValue(ListedName::fromBytes(std::string(name)));
        return item;
    });
}

void FileService::getFSStats(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, nullptr, path))
        return;
    const zuza::storage::FileStatus status{zuza::base::String(path)};
    data_binding::FSStats stats;
    stats.setAvailableBlocks(clampToInt(status.getAvailableBlocks()));
    stats.setBlockSize(clampToInt(status.getBlockSize()));
    stats.setBlockCount(clampToInt(status.getBlockCount()));
    stats.setFreeBlocks(clampToInt(status.getFreeBlocks()));
    sendRecord(request, response, stats);
}

void FileService::mkdir(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, nullptr, path))
        return;
    zuza::storage::File file{zuza::base::String(path)};
    if (!file.mkdir()) {
        if (descriptorShortage(errno)) {
            sendBusy(request, response);
            return;
        }
        RUV_LOG(5, "failed to create the directory: %s", path.c_str());
        sendError(request, response, 500, "Failed to create the directory");
        return;
    }
    sendEmpty(request, response);
}

void FileService::mkdirs(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, nullptr, path))
        return;
    zuza::storage::File file{zuza::base::String(path)};
    if (!file.mkdirs()) {
        if (descriptorShortage(errno)) {
            sendBusy(request, response);
            return;
        }
        RUV_LOG(5, "failed to create the directories %s", path.c_str());
        sendError(request, response, 500, "Failed to create the directories recursively");
        return;
    }
    sendEmpty(request, response);
}

void FileService::rename(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, "Invalid path to be renamed: %s", path))
        return;
    std::string dest;
    if (!input.getParameter("dest", dest) || dest.empty()) {
        RUV_LOG(5, "Invalid dest-path to be renamed: %s", path.c_str());
        sendError(request, response, 400, "Invalid dest-path in the URL");
        return;
    }
    dest = ListedName::toBytes(dest);
    zuza::storage::File source{zuza::base::String(path)};
    const zuza::storage::File destination{zuza::base::String(dest)};
    if (!source.renameTo(destination)) {
        if (descriptorShortage(errno)) {
            sendBusy(request, response);
            return;
        }
        RUV_LOG(5, "failed to rename %s to %s", path.c_str(), dest.c_str());
        sendError(request, response, 500, "failed to rename the file");
        return;
    }
    sendEmpty(request, response);
}

void FileService::read(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, nullptr, path))
        return;
    long long offset = 0;
    long long limit = std::numeric_limits<long long>::max();
    input.getParameter("offset", offset);
    input.getParameter("limit", limit);
    // A negative offset would announce more bytes than the file can give.
    if (offset < 0) {
        RUV_LOG(5, "Invalid offset %lld to read %s", offset, path.c_str());
        sendError(request, response, 400, "Invalid offset in the URL");
        return;
    }
    const zuza::storage::File file{zuza::base::String(path)};
    errno = 0;
    if (!file.exists()) {
        if (descriptorShortage(errno)) {
            sendBusy(request, response);
            return;
        }
        RUV_LOG(5, "not found path to be read: %s", path.c_str());
        sendError(request, response, 404, "NOT FOUND");
        return;
    }
    if (!file.isFile() || !file.canRead()) {
        RUV_LOG(5, "cannot access path to be read: %s", path.c_str());
        sendError(request, response, 403, "forbidden");
        return;
    }
    // One descriptor for the whole reply: the bytes go out straight from it,
    // possibly after this method has returned.
    const int opened = file.openDescriptor(O_RDONLY);
    if (opened < 0) {
        if (descriptorShortage(errno)) {
            sendBusy(request, response);
            return;
        }
        RUV_LOG(5, "cannot access path to be read: %s", path.c_str());
        sendError(request, response, 403, "forbidden");
        return;
    }
    const http::OpenFilePtr source = boost::make_shared<http::OpenFile>(opened);
    long long count = source->size() - offset;
    if (count < 0)
        count = 0;
    if (limit >= 0 && limit < count)
        count = limit;

    // A client resuming a download asks for the rest of what the query
    // names (offset and limit choose which bytes make the reply).
    int64_t first = 0;
    int64_t last = 0;
    bool unsatisfiable = false;
    const boost::shared_ptr<http::requesthead> requestHead = request.getRequestHead();
    const bool ranged = requestHead && singleRange(*requestHead, count, first, last, unsatisfiable);
    if (ranged && unsatisfiable) {
        http::responsehead refused(416);
        refused.addHeader("Content-Range", "bytes */" + longLongToString(count));
        refused.addHeader(http::header::HEADER_CONTENT_LENGTH, "0");
        response.writeResponseHead(refused);
        return;
    }
    http::responsehead head(ranged ? 206 : 200);
    if (ranged) {
        head.addHeader("Content-Range", "bytes " + longLongToString(first) + "-" + longLongToString(last) + "/"
                                            + longLongToString(count));
        offset += first;
        count = last - first + 1;
    }
    head.addHeader(http::header::HEADER_CONTENT_LENGTH, longLongToString(count));
    head.addHeader(http::header::HEADER_CONTENT_TYPE, "application/octet-stream");
    if (response.writeResponseHead(head) < 1 || count == 0)
        return;
    // Each piece of at most kReadBlockSize bytes is one content write that
    // names its range of the file; the connection sends consecutive pieces
    // together, straight from the file. The file's size is looked at again
    // before each run of pieces: bytes that are gone cannot follow.
    constexpr int64_t kPiecesPerRun = 64;
    int64_t position = offset;
    while (count > 0) {
        const int64_t run = std::min<int64_t>({count, source->size() - position, kPiecesPerRun * kReadBlockSize});
        if (run <= 0)
            break;
        bool ended = false;
        for (int64_t left = run; left > 0 && !ended;) {
            const auto size = static_cast<size_t>(std::min<int64_t>(kReadBlockSize, left));
            const int64_t taken = response.writeResponseFileContent(source, position, size);
            if (taken < 0) {
                RUV_LOG(5, "error-code %d when sending  %s ", static_cast<int>(taken), path.c_str());
                return;
            }
            ended = taken < static_cast<int64_t>(size);
            position += taken;
            count -= taken;
            left -= static_cast<int64_t>(size);
        }
        if (ended)
            break;
    }
    // Fewer bytes than announced: only closing tells the client that no
    // more will come.
    if (count != 0)
        request.forceCloseConnection();
}

void FileService::upload(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    write(request, response);
}

void FileService::write(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!isPost(request)) {
        RUV_LOG(5, "Invalid method for uploading file, must be POST");
        sendError(request, response, 400, "the request must be POST");
        return;
    }
    WebServiceInputObjectStream input(request);
    std::string path;
    if (!readPath(input, request, response, "Invalid path to be uploaded: %s", path))
        return;
    bool append = false;
    input.getParameter("append", append);
    const zuza::storage::File file{zuza::base::String(path)};
    if (file.exists() && !file.canWrite()) {
        RUV_LOG(5, "Failed to write to: %s", path.c_str());
        sendError(request, response, 500, "Failed to write to the file");
        return;
    }
    std::optional<UploadJournal::Overwrite> overwrite;
    std::optional<zuza::storage::FileOutputStream> opened;
    // The file is closed and a temporary file that did not take the
    // target's place removed before the reply: a client that looks right
    // after it sees the folder as it stays.
    const auto finish = [&] {
        if (opened)
            opened->close();
        overwrite.reset();
    };
    AutoRunner finishOnEveryWay(AutoRunner::NOOP, finish);
    auto failWrite = [&] {
        finish();
        RUV_LOG(5, "Failed to write to the %s", path.c_str());
        sendError(request, response, 500, "failed to write to file", true);
    };
    // An overwrite goes to a temporary file beside the old one, which it
    // replaces only once the whole body is in: a cut or failed write (the
    // client hangs up, the phone is killed) leaves the old file as it was.
    // Appending adds in place, as the desktop's part-wise upload expects.
    if (!append) {
        // What cannot be written over (a folder, a link) fails before any byte is read.
        if (file.exists() && zuza::storage::FileOutputStream(file, true).checkError()) {
            if (descriptorShortage(errno))
                sendBusy(request, response);
            else
                failWrite();
            return;
        }
        overwrite.emplace(*journal, file);
    }
    if (overwrite)
        opened.emplace(overwrite->takeDescriptor());
    else
        opened.emplace(file, append);
    const int openError = errno;
    zuza::storage::FileOutputStream& stream = *opened;
    // A file that could not be opened (a folder, a missing folder, a path
    // outside the phone) fails before any byte is read.
    if (stream.checkError()) {
        if (descriptorShortage(openError)) {
            finish();
            sendBusy(request, response);
        } else {
            failWrite();
        }
        return;
    }
    // A body of announced length goes from the socket into the file without
    // passing through this process; the rest (chunked coding) piece by piece.
    int64_t moved = 0;
    if (!append || writeAtEnd(stream.getFD())) {
        do
            moved = request.readRequestBodyIntoFile(stream.getFD());
        while (moved > 0);
    }
    if (moved == -3) {
        failWrite();
        return;
    }
    int32_t result = moved < 0 ? int32_t(moved) : 0;
    while (moved == 0) {
        http::ByteBufferPtr piece;
        result = request.readRequestBody(piece);
        if (result < 0)
            break;
        // An empty piece is no end: only -1 ends the body.
        if (!piece || result == 0)
            continue;
        // Straight from the received bytes into the file.
        stream.write(piece->data(), piece->size());
        if (stream.checkError()) {
            failWrite();
            return;
        }
    }
    if (result == -2) {
        finish();
        RUV_LOG(5, "Error when reading the request-body => close the connection");
        request.forceCloseConnection();
        return;
    }
    // What the kernel refuses at close (a full disk on some file systems)
    // must not be answered as success either.
    stream.close();
    if (stream.checkError() || (overwrite && !overwrite->replaceTarget())) {
        failWrite();
        return;
    }
    finish();
    sendEmpty(request, response);
}

void FileService::getVolumeInfosImpl(zuza::core::Context& context, bool extended,
                                     std::vector<boost::shared_ptr<data_binding::Volume>>& volumes)
{
    const zuza::storage::StorageManager manager(&context);
    zuza::base::Array<zuza::storage::StorageVolume*>* list = manager.getVolumeList();
    AutoRunner release(AutoRunner::NOOP,
                       boost::bind(&zuza::storage::StorageManager::cleanVolumeList, &manager, list));
    if (!list)
        return;
    for (const zuza::storage::StorageVolume* volume : *list) {
        if (!volume)
            continue;
        boost::shared_ptr<data_binding::Volume> record;
        if (extended) {
            const boost::shared_ptr<data_binding::VolumeEx> extendedRecord = boost::make_shared<data_binding::VolumeEx>(
                AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "item"));
            fillVolumeRecord(*volume, *extendedRecord);
            extendedRecord->setMounted(ZuzaUtils::isMountedState(manager.getVolumeState(volume->getPath())));
            record = extendedRecord;
        } else {
            record = boost::make_shared<data_binding::Volume>();
            fillVolumeRecord(*volume, *record);
        }
        volumes.push_back(record);
    }
}

void FileService::getVolumeInfos(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    std::vector<boost::shared_ptr<data_binding::Volume>> volumes;
    getVolumeInfosImpl(*getContext(), true, volumes);
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "VolumeInfoExs");
    for (const auto& volume : volumes)
        out.SendObject(*volume);
    out.EndCollection();
    out.EndResponse();
}

void FileService::getEnvironmentInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    const zuza::storage::StorageManager manager(getContext().get());
    data_binding::EnvironmentInfo info;
    if (const std::unique_ptr<zuza::storage::File> root(zuza::storage::FileDirectory::getExternalStorageRootDirectoryN());
        root) {
        info.setExternalStorageDirectory(toStdString(root->getAbsolutePath()));
        info.setStorageState(toStdString(manager.getVolumeState(root->getAbsolutePath())));
    }
    if (const std::unique_ptr<zuza::storage::File> cache(zuza::storage::FileDirectory::getCacheDirectoryN()); cache)
        info.setDownloadCacheDirectory(toStdString(cache->getAbsolutePath()));
    if (const std::unique_ptr<zuza::storage::File> data(zuza::storage::FileDirectory::getDataDirectoryN()); data)
        info.setDataDirectory(toStdString(data->getAbsolutePath()));
    std::vector<boost::shared_ptr<data_binding::Volume>> volumes;
    getVolumeInfosImpl(*getContext(), false, volumes);
    info.setVolumes(volumes);
    sendRecord(request, response, info);
}

} // namespace com_pavex_ruv
