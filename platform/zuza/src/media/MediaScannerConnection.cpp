#include "zuza/media/MediaScannerConnection.h"

#include "zuza/base/Clock.h"
#include "zuza/base/Log.h"
#include "zuza/content/AudioStore.h"
#include "zuza/content/ContentResolver.h"
#include "zuza/content/ContentUris.h"
#include "zuza/content/ContentValues.h"
#include "zuza/content/Cursor.h"
#include "zuza/content/FileStore.h"
#include "zuza/media/MediaScannerConnectionListener.h"
#include "zuza/net/Uri.h"
#include "zuza/storage/File.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zuza::media {

namespace {

constexpr const char* kTag = "zuza-media";
constexpr const char* kScanDelayVariable = "ZUZA_MEDIA_SCAN_DELAY_MS";
constexpr const char* kOfflineVariable = "ZUZA_MEDIA_SCANNER_OFFLINE";
constexpr const char* kUnreportedVariable = "ZUZA_MEDIA_SCAN_UNREPORTED";

struct MimeEntry {
    const char* extension;
    const char* mimeType;
};
// Lower-case extensions the scanner knows.
const MimeEntry kMimeTypes[] = {
    {"mp3", "audio/mpeg"},  {"m4a", "audio/mp4"},      {"aac", "audio/aac"},   {"ogg", "audio/ogg"},
    {"oga", "audio/ogg"},   {"flac", "audio/flac"},    {"wav", "audio/x-wav"}, {"amr", "audio/amr"},
    {"wma", "audio/x-ms-wma"}, {"mid", "audio/midi"},  {"jpg", "image/jpeg"},  {"jpeg", "image/jpeg"},
    {"png", "image/png"},   {"gif", "image/gif"},      {"bmp", "image/x-ms-bmp"}, {"webp", "image/webp"},
    {"mp4", "video/mp4"},   {"3gp", "video/3gpp"},     {"mkv", "video/x-matroska"}, {"avi", "video/avi"},
    {"m3u", "audio/x-mpegurl"}, {"pls", "audio/x-scpls"}, {"txt", "text/plain"}, {"pdf", "application/pdf"},
};

enum MediaType { MEDIA_TYPE_NONE = 0, MEDIA_TYPE_IMAGE = 1, MEDIA_TYPE_AUDIO = 2, MEDIA_TYPE_VIDEO = 3,
                 MEDIA_TYPE_PLAYLIST = 4 };

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string mimeTypeOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : lower(name.substr(dot + 1));
    for (const MimeEntry& entry : kMimeTypes) {
        if (extension == entry.extension)
            return entry.mimeType;
    }
    return std::string();
}

int mediaTypeOf(const std::string& mimeType)
{
    if (mimeType == "audio/x-mpegurl" || mimeType == "audio/x-scpls")
        return MEDIA_TYPE_PLAYLIST;
    if (mimeType.rfind("audio/", 0) == 0)
        return MEDIA_TYPE_AUDIO;
    if (mimeType.rfind("video/", 0) == 0)
        return MEDIA_TYPE_VIDEO;
    if (mimeType.rfind("image/", 0) == 0)
        return MEDIA_TYPE_IMAGE;
    return MEDIA_TYPE_NONE;
}

// A stable positive id for an artist or album key.
int64_t keyId(const std::string& key)
{
    uint64_t hash = 1469598103934665603ULL;
    for (const unsigned char c : key)
        hash = (hash ^ c) * 1099511628211ULL;
    return static_cast<int64_t>(hash & 0x7fffffffffffULL);
}

void addAudioTags(const std::string& hostPath, content::ContentValues& values, std::string& title)
{
    const TagLib::FileRef file(hostPath.c_str(), true, TagLib::AudioProperties::Average);
    if (file.isNull())
        return;
    if (const TagLib::Tag* tag = file.tag()) {
        if (!tag->title().isEmpty())
            title = tag->title().to8Bit(true);
        const std::string artist = tag->artist().isEmpty() ? "<unknown>" : tag->artist().to8Bit(true);
        const std::string album = tag->album().isEmpty() ? "<unknown>" : tag->album().to8Bit(true);
        values.addValue("artist", base::String(artist));
        values.addValue("artist_key", base::String(lower(artist)));
        values.addValue("artist_id", keyId(lower(artist)));
        values.addValue("album", base::String(album));
        values.addValue("album_key", base::String(lower(album)));
        values.addValue("album_id", keyId(lower(artist) + "\n" + lower(album)));
        if (tag->year() > 0)
            values.addValue("year", static_cast<int64_t>(tag->year()));
        if (tag->track() > 0)
            values.addValue("track", static_cast<int64_t>(tag->track()));
        const TagLib::PropertyMap properties = file.file()->properties();
        const auto composer = properties.find("COMPOSER");
        if (composer != properties.end() && !composer->second.isEmpty())
            values.addValue("composer", base::String(composer->second.front().to8Bit(true)));
    }
    if (const TagLib::AudioProperties* audio = file.audioProperties())
        values.addValue("duration", static_cast<int64_t>(audio->lengthInMilliseconds()));
}

} // namespace

namespace {

// A file scanned after it was deleted leaves the media store, as a phone's
// scanner drops it: its rows go (whichever of the volume's names they were
// recorded under), and the playlists' entries of a song with them.
void forgetGoneFile(const storage::File& file)
{
    const std::string canonical = file.getCanonicalPath().string();
    const std::string name = file.getName().string();
    if (canonical.empty() || name.empty())
        return;
    core::ContentResolver resolver;
    const net::Uri files = content::FileStore::FILE_URI(1);
    std::vector<int64_t> gone;
    {
        // Rows of that name, compared by where their paths lead; "%" and "_"
        // of the name are escaped so that they match only themselves.
        std::string pattern = "%/";
        for (const char c : name) {
            if (c == '%' || c == '_' || c == '\\')
                pattern += '\\';
            pattern += c;
        }
        const base::String selection("_data LIKE ? ESCAPE '\\'");
        base::StringArray arguments(1);
        arguments.replaceAt(0, base::String(pattern));
        base::StringArray projection(2);
        projection.replaceAt(0, "_id");
        projection.replaceAt(1, "_data");
        const std::unique_ptr<storage::Cursor> cursor(
            resolver.queryN(files, &projection, &selection, &arguments, nullptr));
        for (bool row = cursor && cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            if (storage::File(cursor->getString(1)).getCanonicalPath().string() == canonical)
                gone.push_back(cursor->getLong(0));
        }
    }
    for (const int64_t id : gone) {
        if (resolver.deleteData(content::ContentUris::withAppendedId(files, id), nullptr, nullptr) < 1)
            base::__zuza_glog__(kTag, 4, "could not forget the gone file %s", canonical.c_str());
    }
}

} // namespace

std::string MediaScannerConnection::scanPath(const std::string& path, const std::string& givenMimeType)
{
    const storage::File file{base::String(path)};
    std::string hostPath;
    if (!file.getHostPath(hostPath))
        return std::string();
    if (!file.exists()) {
        forgetGoneFile(file);
        return std::string();
    }
    if (!file.isFile() || !file.canRead())
        return std::string();
    const std::string name = file.getName().string();
    const std::string mimeType = givenMimeType.empty() ? mimeTypeOf(name) : givenMimeType;
    const int mediaType = mediaTypeOf(mimeType);
    const size_t dot = name.rfind('.');
    std::string title = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);

    content::ContentValues values;
    values.addValue("_data", base::String(file.getAbsolutePath()));
    values.addValue("_size", file.length());
    values.addValue("_display_name", base::String(name));
    values.addValue("date_modified", file.lastModified() / 1000);
    values.addValue("media_type", mediaType);
    if (!mimeType.empty())
        values.addValue("mime_type", base::String(mimeType));
    if (mediaType == MEDIA_TYPE_AUDIO) {
        addAudioTags(hostPath, values, title);
        values.addValue("is_music", 1);
    }
    values.addValue("title", base::String(title));
    values.addValue("title_key", base::String(lower(title)));

    core::ContentResolver resolver;
    const net::Uri files = content::FileStore::FILE_URI(1);
    int64_t id = -1;
    {
        const base::String selection("_data = ?");
        base::StringArray arguments(1);
        arguments.replaceAt(0, file.getAbsolutePath());
        base::StringArray projection(1);
        projection.replaceAt(0, "_id");
        const std::unique_ptr<storage::Cursor> cursor(
            resolver.queryN(files, &projection, &selection, &arguments, nullptr));
        if (cursor && cursor->moveToFirst())
            id = cursor->getLong(0);
    }
    if (id >= 0) {
        if (resolver.update(content::ContentUris::withAppendedId(files, id), values, nullptr, nullptr) < 1)
            return std::string();
    } else {
        values.addValue("date_added", base::currentTimeMillis() / 1000);
        id = content::ContentUris::parseId(resolver.insert(files, values));
        if (id < 0)
            return std::string();
    }
    const net::Uri table = mediaType == MEDIA_TYPE_AUDIO ? content::AudioStore::AUDIO_URI(1) : files;
    return content::ContentUris::withAppendedId(table, id).toString().string();
}

class MediaScannerConnection::Worker {
public:
    explicit Worker(MediaScannerConnectionListener* listener) : listener(listener) {}
    ~Worker() { stop(); }

    void start()
    {
        std::lock_guard lock(mutex);
        if (thread.joinable() || stopping || std::getenv(kOfflineVariable))
            return;
        thread = std::thread([this] { run(); });
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
        // From a callback the thread cannot wait for itself; it ends after
        // that callback returns.
        if (thread.joinable()) {
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else
                thread.join();
        }
        connected = false;
    }

    void enqueue(const std::string& path, const std::string& mimeType)
    {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            queue.emplace_back(path, mimeType);
        }
        wake.notify_all();
    }

    std::atomic<bool> connected{false};

private:
    void run()
    {
        connected = true;
        if (listener)
            listener->onMediaScannerConnected();
        const char* delayText = std::getenv(kScanDelayVariable);
        const long delay = delayText ? std::atol(delayText) : 0;
        const char* unreportedText = std::getenv(kUnreportedVariable);
        const std::string unreported = unreportedText ? unreportedText : "";
        for (;;) {
            std::pair<std::string, std::string> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping)
                    return;
                job = queue.front();
                queue.pop_front();
                if (delay > 0) {
                    // A slow scanner that still leaves at once when told to.
                    if (wake.wait_for(lock, std::chrono::milliseconds(delay), [this] { return stopping; }))
                        return;
                }
            }
            const std::string uri = scanPath(job.first, job.second);
            if (uri.empty())
                base::__zuza_glog__(kTag, 4, "could not scan %s", job.first.c_str());
            if (!unreported.empty() && job.first == unreported)
                continue;
            if (listener)
                listener->onScanCompleted(base::String(job.first), net::Uri::parse(base::String(uri)));
        }
    }

    MediaScannerConnectionListener* listener;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<std::string, std::string>> queue;
    bool stopping = false;
    std::thread thread;
};

MediaScannerConnection::MediaScannerConnection(const core::Context&, MediaScannerConnectionListener* listener)
    : worker(std::make_unique<Worker>(listener))
{
}

MediaScannerConnection::~MediaScannerConnection()
{
    disconnect();
}

void MediaScannerConnection::connect()
{
    worker->start();
}

void MediaScannerConnection::disconnect()
{
    worker->stop();
}

bool MediaScannerConnection::isConnected() const
{
    return worker->connected;
}

void MediaScannerConnection::scanFile(const base::String& path, const base::String& mimeType)
{
    worker->enqueue(path.string(), mimeType.string());
}

} // namespace zuza::media
