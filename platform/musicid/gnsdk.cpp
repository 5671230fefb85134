#include "gnsdk.h"
#include "gnsdk_script.h"

#include "MusicIdCatalogue.h"
#include "OBLClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chromaprint.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using musicid::MusicIdCatalogue;

namespace {

// Fingerprints further apart than this are different songs: unrelated audio
// sits near one half.
constexpr double kMatchThreshold = 0.25;
// Enough audio for a fingerprint; the writer is told to stop after it.
constexpr int kFingerprintSeconds = 60;
// The album's row in the catalogue, kept in its result object for the
// cover lookup.
constexpr const char* kAlbumRowKey = "gnsdk_standin_album_row";

struct Library
{
    std::mutex mutex;
    bool manager = false;
    bool sqlite = false, link = false, dsp = false, musicid = false, musicidfile = false;
    std::string storageFolder;

    // The test script.
    bool recording = false;
    QStringList journal;
    std::map<std::string, std::pair<unsigned, gnsdk_error_t>> failures;
};

Library& library()
{
    static Library instance;
    return instance;
}

// Journals the call and answers a scripted failure, if one is due.
gnsdk_error_t enter(const char* function, const QString& detail = {})
{
    Library& lib = library();
    const std::scoped_lock lock(lib.mutex);
    if (lib.recording)
        lib.journal.append(detail.isEmpty() ? QString::fromLatin1(function)
                                            : QString::fromLatin1(function) + QLatin1Char(' ') + detail);
    const auto failure = lib.failures.find(function);
    if (failure == lib.failures.end() || failure->second.first == 0)
        return GNSDKERR_NoError;
    --failure->second.first;
    return failure->second.second;
}

bool moduleReady(bool Library::*module)
{
    Library& lib = library();
    const std::scoped_lock lock(lib.mutex);
    return lib.manager && lib.*module;
}

gnsdk_error_t setModule(bool Library::*module, bool on)
{
    Library& lib = library();
    const std::scoped_lock lock(lib.mutex);
    if (on && !lib.manager)
        return GNSDKERR_NotInited;
    lib.*module = on;
    return GNSDKERR_NoError;
}

struct Node
{
    std::string context;
    std::map<std::string, std::vector<std::string>> values;
    std::map<std::string, std::vector<std::shared_ptr<Node>>> children;
};

QJsonObject toJson(const Node& node)
{
    QJsonObject object;
    object.insert(QStringLiteral("context"), QString::fromStdString(node.context));
    QJsonObject values;
    for (const auto& [key, list] : node.values) {
        QJsonArray array;
        for (const std::string& value : list)
            array.append(QString::fromStdString(value));
        values.insert(QString::fromStdString(key), array);
    }
    object.insert(QStringLiteral("values"), values);
    QJsonObject children;
    for (const auto& [key, list] : node.children) {
        QJsonArray array;
        for (const auto& child : list)
            array.append(toJson(*child));
        children.insert(QString::fromStdString(key), array);
    }
    object.insert(QStringLiteral("children"), children);
    return object;
}

std::shared_ptr<Node> fromJson(const QJsonObject& object)
{
    auto node = std::make_shared<Node>();
    node->context = object.value(QStringLiteral("context")).toString().toStdString();
    const QJsonObject values = object.value(QStringLiteral("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it)
        for (const QJsonValue& value : it.value().toArray())
            node->values[it.key().toStdString()].push_back(value.toString().toStdString());
    const QJsonObject children = object.value(QStringLiteral("children")).toObject();
    for (auto it = children.begin(); it != children.end(); ++it)
        for (const QJsonValue& child : it.value().toArray())
            node->children[it.key().toStdString()].push_back(fromJson(child.toObject()));
    return node;
}

void setValue(Node& node, const char* key, const std::optional<QString>& value)
{
    if (value)
        node.values[key] = {value->toStdString()};
}

void setValue(Node& node, const char* key, const std::optional<qint64>& value)
{
    if (value)
        node.values[key] = {std::to_string(*value)};
}

std::shared_ptr<Node> trackNode(const musicid::CatalogueTrack& track)
{
    auto node = std::make_shared<Node>();
    node->context = GNSDK_CTX_TRACK;
    setValue(*node, GNSDK_GDO_VALUE_TITLE_DISPLAY, track.title);
    setValue(*node, GNSDK_GDO_VALUE_ARTIST, track.artist);
    setValue(*node, GNSDK_GDO_VALUE_GENRE, track.genre);
    setValue(*node, GNSDK_GDO_VALUE_TRACK_NUMBER, track.number);
    setValue(*node, GNSDK_GDO_VALUE_DURATION, track.duration);
    return node;
}

std::shared_ptr<Node> albumNode(const musicid::CatalogueAlbum& album)
{
    auto node = std::make_shared<Node>();
    node->context = GNSDK_CTX_ALBUM;
    setValue(*node, GNSDK_GDO_VALUE_ARTIST, album.artist);
    setValue(*node, GNSDK_GDO_VALUE_TITLE_DISPLAY, album.title);
    setValue(*node, GNSDK_GDO_VALUE_DATE, album.date);
    setValue(*node, GNSDK_GDO_VALUE_GENRE, album.genre);
    node->values[kAlbumRowKey] = {std::to_string(album.id)};
    return node;
}

std::shared_ptr<Node> responseNode(std::vector<std::shared_ptr<Node>> albums)
{
    auto node = std::make_shared<Node>();
    node->context = GNSDK_CTX_RESPONSE_ALBUM;
    node->children[GNSDK_GDO_CHILD_ALBUM] = std::move(albums);
    return node;
}


} // namespace

struct gnsdk_manager_s
{
};
struct gnsdk_user_s
{
    std::mutex mutex;
    std::map<std::string, std::string> options;
};
struct gnsdk_locale_s
{
    std::string group, language;
};
struct gnsdk_gdo_s
{
    std::shared_ptr<Node> node;
};

struct gnsdk_musicid_query_s
{
    gnsdk_musicid_callback_fn callback = nullptr;
    const void* callbackData = nullptr;
    std::string toc;
};

struct gnsdk_musicidfile_fileinfo_s
{
    gnsdk_musicidfile_query_handle_t query = nullptr;
    std::string ident;
    std::map<std::string, std::string> metadata;
    // Fingerprinting.
    ChromaprintContext* printer = nullptr;
    unsigned channels = 0;
    uint64_t samplesFed = 0, samplesWanted = 0;
    QByteArray carry; // a sample split between two writes
    std::vector<uint32_t> fingerprint;
    bool fingerprinted = false;
    std::shared_ptr<Node> response;

    ~gnsdk_musicidfile_fileinfo_s()
    {
        if (printer)
            chromaprint_free(printer);
    }
};

struct gnsdk_musicidfile_query_s
{
    gnsdk_musicidfile_callbacks_t callbacks{};
    const void* callbackData = nullptr;
    std::vector<std::unique_ptr<gnsdk_musicidfile_fileinfo_s>> files;

    std::mutex mutex;
    std::condition_variable changed;
    std::thread worker;
    bool running = false;
    bool complete = false;
    std::atomic<bool> cancelled{false};
    gnsdk_error_t result = GNSDKERR_NoError;

    void run();
};

struct gnsdk_link_query_s
{
    gnsdk_link_callback_fn callback = nullptr;
    const void* callbackData = nullptr;
    std::shared_ptr<Node> subject;
    std::map<std::string, std::string> options;
};

// The identification, on the query's own thread: each file's fingerprint
// (asked of the caller when the file has none), then its match. The
// caller's abort flag and a cancel end it between any two steps.
void gnsdk_musicidfile_query_s::run()
{
    const MusicIdCatalogue catalogue(musicid::cataloguePath());
    const auto total = gnsdk_uint32_t(files.size());
    gnsdk_error_t outcome = GNSDKERR_NoError;
    for (gnsdk_uint32_t index = 0; index < total; ++index) {
        gnsdk_musicidfile_fileinfo_s* file = files[index].get();
        gnsdk_bool_t abort = 0;
        if (!file->fingerprinted && callbacks.callback_get_fingerprint)
            callbacks.callback_get_fingerprint(callbackData, this, file, index + 1, total, &abort);
        if (abort || cancelled.load()) {
            outcome = GNSDKERR_Aborted;
            break;
        }
        if (file->fingerprinted) {
            std::vector<std::shared_ptr<Node>> albums;
            if (catalogue.isOpen()) {
                if (const auto track = catalogue.bestMatch(file->fingerprint, kMatchThreshold)) {
                    if (const auto album = catalogue.album(track->albumId)) {
                        auto node = albumNode(*album);
                        auto matched = trackNode(*track);
                        matched->values[GNSDK_MUSICIDFILE_GDO_VALUE_IDENT] = {file->ident};
                        matched->values[GNSDK_MUSICIDFILE_GDO_VALUE_FILENAME] = {
                            file->metadata[GNSDK_MUSICIDFILE_FILEINFO_VALUE_FILENAME]};
                        node->children[GNSDK_GDO_CHILD_TRACK] = {matched};
                        albums.push_back(node);
                    }
                }
            }
            file->response = responseNode(std::move(albums));
        }
        if (callbacks.callback_status)
            callbacks.callback_status(callbackData, this, file, gnsdk_musicidfile_status_fileinfo_processing_complete,
                                      index + 1, total, &abort);
        if (abort || cancelled.load()) {
            outcome = GNSDKERR_Aborted;
            break;
        }
    }
    const std::scoped_lock lock(mutex);
    result = outcome;
    complete = true;
    changed.notify_all();
}

namespace gnsdk_script {

void reset()
{
    Library& lib = library();
    const std::scoped_lock lock(lib.mutex);
    lib.recording = false;
    lib.journal.clear();
    lib.failures.clear();
}

void record()
{
    Library& lib = library();
    const std::scoped_lock lock(lib.mutex);
    lib.recording = true;
}

QStringList journal()
{
    Library& lib = library();
    const std::scoped_lock lock(lib.mutex);
    return lib.journal;
}

void fail(const char* function, unsigned times, unsigned error)
{
    Library& lib = library();
    const std::scoped_lock lock(lib.mutex);
    lib.failures[function] = {times, error};
}

} // namespace gnsdk_script

extern "C" {

gnsdk_error_t gnsdk_manager_initialize(gnsdk_manager_handle_t* p_sdkmgr_handle)
{
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    if (!p_sdkmgr_handle)
        return GNSDKERR_InvalidArg;
    static gnsdk_manager_s manager;
    {
        Library& lib = library();
        const std::scoped_lock lock(lib.mutex);
        lib.manager = true;
    }
    *p_sdkmgr_handle = &manager;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_shutdown(void)
{
    enter(__func__);
    Library& lib = library();
    const std::scoped_lock lock(lib.mutex);
    lib.manager = false;
    return GNSDKERR_NoError;
}

const gnsdk_char_t* gnsdk_manager_error_string(gnsdk_error_t error)
{
    switch (error) {
    case GNSDKERR_NoError: return "no error";
    case GNSDKERR_InvalidArg: return "invalid argument";
    case GNSDKERR_NotInited: return "library not initialized";
    case GNSDKERR_NotFound: return "not found";
    case GNSDKERR_Unsupported: return "unsupported";
    case GNSDKERR_Busy: return "busy";
    case GNSDKERR_Aborted: return "aborted";
    case GNSDKERR_Timeout: return "operation timeout";
    case GNSDKERR_StorageFailed: return "storage failed";
    case GNSDKERR_InvalidFormat: return "invalid format";
    default: return "unknown error";
    }
}

gnsdk_error_t gnsdk_manager_user_create(gnsdk_user_handle_t* p_user_handle)
{
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    if (!p_user_handle)
        return GNSDKERR_InvalidArg;
    {
        Library& lib = library();
        const std::scoped_lock lock(lib.mutex);
        if (!lib.manager)
            return GNSDKERR_NotInited;
    }
    *p_user_handle = new gnsdk_user_s;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_user_option_set(gnsdk_user_handle_t user, const gnsdk_char_t* key,
                                            const gnsdk_char_t* value)
{
    if (const gnsdk_error_t failure = enter(__func__, QString::fromUtf8(key ? key : "") + QLatin1Char('=')
                                                          + QString::fromUtf8(value ? value : "")))
        return failure;
    if (!user || !key || !value)
        return GNSDKERR_InvalidArg;
    const std::scoped_lock lock(user->mutex);
    user->options[key] = value;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_user_option_get(gnsdk_user_handle_t user, const gnsdk_char_t* key,
                                            const gnsdk_char_t** p_value)
{
    if (!user || !key || !p_value)
        return GNSDKERR_InvalidArg;
    const std::scoped_lock lock(user->mutex);
    const auto found = user->options.find(key);
    if (found == user->options.end())
        return GNSDKERR_NotFound;
    *p_value = found->second.c_str();
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_user_release(gnsdk_user_handle_t user)
{
    enter(__func__);
    delete user;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_locale_load(const gnsdk_char_t* group, const gnsdk_char_t* language,
                                        const gnsdk_char_t* region, const gnsdk_char_t* descriptor,
                                        gnsdk_user_handle_t user, gnsdk_status_callback_fn callback,
                                        const gnsdk_void_t* callback_data, gnsdk_locale_handle_t* p_locale)
{
    (void)region;
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    if (!group || !language || !descriptor || !user || !p_locale || std::strcmp(group, GNSDK_LOCALE_GROUP_MUSIC) != 0)
        return GNSDKERR_InvalidArg;
    if (callback) {
        gnsdk_bool_t abort = 0;
        callback(callback_data, 0, 100, 0, 0, &abort);
    }
    *p_locale = new gnsdk_locale_s{group, language};
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_locale_set_group_default(gnsdk_locale_handle_t locale)
{
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    return locale ? GNSDKERR_NoError : GNSDKERR_InvalidArg;
}

gnsdk_error_t gnsdk_manager_locale_release(gnsdk_locale_handle_t locale)
{
    enter(__func__);
    delete locale;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_gdo_get_context(gnsdk_gdo_handle_t gdo, const gnsdk_char_t** p_context)
{
    if (!gdo || !p_context)
        return GNSDKERR_InvalidArg;
    *p_context = gdo->node->context.c_str();
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_gdo_child_count(gnsdk_gdo_handle_t gdo, const gnsdk_char_t* key, gnsdk_uint32_t* p_count)
{
    if (!gdo || !key || !p_count)
        return GNSDKERR_InvalidArg;
    const auto found = gdo->node->children.find(key);
    *p_count = found == gdo->node->children.end() ? 0 : gnsdk_uint32_t(found->second.size());
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_gdo_child_get(gnsdk_gdo_handle_t gdo, const gnsdk_char_t* key, gnsdk_uint32_t ordinal,
                                          gnsdk_gdo_handle_t* p_child)
{
    if (!gdo || !key || !p_child || ordinal == 0)
        return GNSDKERR_InvalidArg;
    const auto found = gdo->node->children.find(key);
    if (found == gdo->node->children.end() || ordinal > found->second.size())
        return GNSDKERR_NotFound;
    *p_child = new gnsdk_gdo_s{found->second[ordinal - 1]};
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_gdo_value_get(gnsdk_gdo_handle_t gdo, const gnsdk_char_t* key, gnsdk_uint32_t ordinal,
                                          const gnsdk_char_t** p_value)
{
    if (!gdo || !key || !p_value || ordinal == 0)
        return GNSDKERR_InvalidArg;
    const auto found = gdo->node->values.find(key);
    if (found == gdo->node->values.end() || ordinal > found->second.size())
        return GNSDKERR_NotFound;
    *p_value = found->second[ordinal - 1].c_str();
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_gdo_serialize(gnsdk_gdo_handle_t gdo, const gnsdk_char_t** p_serialized)
{
    if (!gdo || !p_serialized)
        return GNSDKERR_InvalidArg;
    const QByteArray text = QJsonDocument(toJson(*gdo->node)).toJson(QJsonDocument::Compact).toBase64();
    *p_serialized = strdup(text.constData());
    return *p_serialized ? GNSDKERR_NoError : GNSDKERR_InvalidArg;
}

gnsdk_error_t gnsdk_manager_gdo_deserialize(const gnsdk_char_t* serialized, gnsdk_gdo_handle_t* p_gdo)
{
    if (!serialized || !p_gdo)
        return GNSDKERR_InvalidArg;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromBase64(QByteArray(serialized)));
    if (!document.isObject())
        return GNSDKERR_InvalidFormat;
    *p_gdo = new gnsdk_gdo_s{fromJson(document.object())};
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_string_free(const gnsdk_char_t* text)
{
    std::free(const_cast<gnsdk_char_t*>(text));
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_manager_gdo_release(gnsdk_gdo_handle_t gdo)
{
    delete gdo;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_sqlite_initialize(gnsdk_manager_handle_t sdkmgr)
{
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    return sdkmgr ? setModule(&Library::sqlite, true) : GNSDKERR_InvalidArg;
}

gnsdk_error_t gnsdk_sqlite_option_set(const gnsdk_char_t* key, const gnsdk_char_t* value)
{
    if (const gnsdk_error_t failure = enter(__func__, QString::fromUtf8(key ? key : "")))
        return failure;
    if (!key || !value || std::strcmp(key, GNSDK_SQLITE_OPTION_STORAGE_FOLDER) != 0)
        return GNSDKERR_InvalidArg;
    Library& lib = library();
    const std::scoped_lock lock(lib.mutex);
    lib.storageFolder = value;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_sqlite_shutdown(void)
{
    enter(__func__);
    return setModule(&Library::sqlite, false);
}

#define MODULE_CALLS(name, member)                                                                                     \
    gnsdk_error_t gnsdk_##name##_initialize(gnsdk_manager_handle_t sdkmgr)                                             \
    {                                                                                                                  \
        if (const gnsdk_error_t failure = enter(__func__))                                                             \
            return failure;                                                                                            \
        return sdkmgr ? setModule(&Library::member, true) : GNSDKERR_InvalidArg;                                       \
    }                                                                                                                  \
    gnsdk_error_t gnsdk_##name##_shutdown(void)                                                                        \
    {                                                                                                                  \
        enter(__func__);                                                                                               \
        return setModule(&Library::member, false);                                                                     \
    }

MODULE_CALLS(link, link)
MODULE_CALLS(dsp, dsp)
MODULE_CALLS(musicid, musicid)
MODULE_CALLS(musicidfile, musicidfile)

gnsdk_error_t gnsdk_musicid_query_create(gnsdk_user_handle_t user, gnsdk_musicid_callback_fn callback,
                                         const gnsdk_void_t* callback_data, gnsdk_musicid_query_handle_t* p_query)
{
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    if (!user || !p_query)
        return GNSDKERR_InvalidArg;
    if (!moduleReady(&Library::musicid))
        return GNSDKERR_NotInited;
    *p_query = new gnsdk_musicid_query_s{callback, callback_data, {}};
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicid_query_set_toc_string(gnsdk_musicid_query_handle_t query, const gnsdk_char_t* toc)
{
    if (!query || !toc)
        return GNSDKERR_InvalidArg;
    query->toc = toc;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicid_query_find_albums(gnsdk_musicid_query_handle_t query, gnsdk_uint32_t* p_match_type,
                                              gnsdk_gdo_handle_t* p_response)
{
    if (!query || !p_match_type || !p_response)
        return GNSDKERR_InvalidArg;
    if (query->callback) {
        gnsdk_bool_t abort = 0;
        query->callback(query->callbackData, 0, 0, 0, &abort);
        if (abort)
            return GNSDKERR_Aborted;
    }
    const MusicIdCatalogue catalogue(musicid::cataloguePath());
    std::vector<std::shared_ptr<Node>> albums;
    for (const musicid::CatalogueAlbum& album : catalogue.albumsWithToc(QString::fromStdString(query->toc))) {
        auto node = albumNode(album);
        for (const musicid::CatalogueTrack& track : catalogue.tracksOf(album.id))
            node->children[GNSDK_GDO_CHILD_TRACK].push_back(trackNode(track));
        albums.push_back(node);
    }
    *p_match_type = albums.empty()       ? GNSDK_MUSICID_MATCH_NONE
                    : albums.size() == 1 ? GNSDK_MUSICID_MATCH_SINGLE
                                         : GNSDK_MUSICID_MATCH_MULTIPLE;
    *p_response = new gnsdk_gdo_s{responseNode(std::move(albums))};
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicid_query_resolve(gnsdk_musicid_query_handle_t query, gnsdk_gdo_handle_t response,
                                          gnsdk_uint32_t choice, gnsdk_gdo_handle_t* p_resolved)
{
    if (!query || !response || !p_resolved || choice == 0)
        return GNSDKERR_InvalidArg;
    const auto& albums = response->node->children[GNSDK_GDO_CHILD_ALBUM];
    if (choice > albums.size())
        return GNSDKERR_NotFound;
    *p_resolved = new gnsdk_gdo_s{responseNode({albums[choice - 1]})};
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicid_query_release(gnsdk_musicid_query_handle_t query)
{
    delete query;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicidfile_query_create(gnsdk_user_handle_t user, const gnsdk_musicidfile_callbacks_t* callbacks,
                                             const gnsdk_void_t* callback_data,
                                             gnsdk_musicidfile_query_handle_t* p_query)
{
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    if (!user || !p_query)
        return GNSDKERR_InvalidArg;
    if (!moduleReady(&Library::musicidfile))
        return GNSDKERR_NotInited;
    auto query = std::make_unique<gnsdk_musicidfile_query_s>();
    if (callbacks)
        query->callbacks = *callbacks;
    query->callbackData = callback_data;
    *p_query = query.release();
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicidfile_query_fileinfo_create(gnsdk_musicidfile_query_handle_t query,
                                                      const gnsdk_char_t* ident, const gnsdk_void_t* unused1,
                                                      const gnsdk_void_t* unused2,
                                                      gnsdk_musicidfile_fileinfo_handle_t* p_fileinfo)
{
    (void)unused1;
    (void)unused2;
    if (!query || !ident || !p_fileinfo)
        return GNSDKERR_InvalidArg;
    const std::scoped_lock lock(query->mutex);
    if (query->running)
        return GNSDKERR_Busy;
    auto file = std::make_unique<gnsdk_musicidfile_fileinfo_s>();
    file->query = query;
    file->ident = ident;
    *p_fileinfo = file.get();
    query->files.push_back(std::move(file));
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicidfile_fileinfo_metadata_set(gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                      const gnsdk_char_t* key, const gnsdk_char_t* value)
{
    if (!fileinfo || !key || !value)
        return GNSDKERR_InvalidArg;
    fileinfo->metadata[key] = value;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicidfile_fileinfo_metadata_get(gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                      const gnsdk_char_t* key, const gnsdk_char_t** p_value,
                                                      gnsdk_uint32_t* p_source)
{
    if (!fileinfo || !key || !p_value)
        return GNSDKERR_InvalidArg;
    const auto found = fileinfo->metadata.find(key);
    if (found == fileinfo->metadata.end())
        return GNSDKERR_NotFound;
    *p_value = found->second.c_str();
    if (p_source)
        *p_source = 0;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicidfile_fileinfo_fingerprint_begin(gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                           gnsdk_uint32_t sample_rate, gnsdk_uint32_t sample_width,
                                                           gnsdk_uint32_t channels)
{
    if (const gnsdk_error_t failure = enter(__func__, QStringLiteral("%1 %2 %3").arg(sample_rate).arg(sample_width).arg(channels)))
        return failure;
    if (!fileinfo || sample_rate == 0 || channels == 0 || channels > 8)
        return GNSDKERR_InvalidArg;
    if (sample_width != GNSDK_FINGERPRINT_SAMPLE_WIDTH)
        return GNSDKERR_Unsupported;
    if (fileinfo->printer)
        chromaprint_free(fileinfo->printer);
    fileinfo->printer = chromaprint_new(CHROMAPRINT_ALGORITHM_DEFAULT);
    if (!fileinfo->printer || !chromaprint_start(fileinfo->printer, int(sample_rate), int(channels)))
        return GNSDKERR_InvalidArg;
    fileinfo->channels = channels;
    fileinfo->samplesFed = 0;
    fileinfo->samplesWanted = uint64_t(sample_rate) * channels * kFingerprintSeconds;
    fileinfo->carry.clear();
    fileinfo->fingerprinted = false;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicidfile_fileinfo_fingerprint_write(gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                           const gnsdk_void_t* audio_data, gnsdk_size_t audio_size,
                                                           gnsdk_bool_t* pb_complete)
{
    if (const gnsdk_error_t failure = enter(__func__, QString::number(audio_size)))
        return failure;
    if (!fileinfo || !fileinfo->printer || (!audio_data && audio_size))
        return GNSDKERR_InvalidArg;
    fileinfo->carry.append(static_cast<const char*>(audio_data), qsizetype(audio_size));
    const qsizetype whole = fileinfo->carry.size() / 2;
    if (whole > 0) {
        std::vector<int16_t> samples(whole);
        for (qsizetype i = 0; i < whole; ++i) {
            const auto low = uint8_t(fileinfo->carry[2 * i]);
            const auto high = uint8_t(fileinfo->carry[2 * i + 1]);
            samples[i] = int16_t(uint16_t(low | (high << 8)));
        }
        if (!chromaprint_feed(fileinfo->printer, samples.data(), int(whole)))
            return GNSDKERR_InvalidFormat;
        fileinfo->samplesFed += uint64_t(whole);
        fileinfo->carry.remove(0, whole * 2);
    }
    if (pb_complete)
        *pb_complete = fileinfo->samplesFed >= fileinfo->samplesWanted ? 1 : 0;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicidfile_fileinfo_fingerprint_end(gnsdk_musicidfile_fileinfo_handle_t fileinfo)
{
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    if (!fileinfo || !fileinfo->printer)
        return GNSDKERR_InvalidArg;
    gnsdk_error_t result = GNSDKERR_InvalidFormat;
    uint32_t* items = nullptr;
    int size = 0;
    if (chromaprint_finish(fileinfo->printer) && chromaprint_get_raw_fingerprint(fileinfo->printer, &items, &size)) {
        fileinfo->fingerprint.assign(items, items + size);
        fileinfo->fingerprinted = size > 0;
        result = size > 0 ? GNSDKERR_NoError : GNSDKERR_InvalidFormat;
    }
    chromaprint_dealloc(items);
    chromaprint_free(fileinfo->printer);
    fileinfo->printer = nullptr;
    return result;
}

gnsdk_error_t gnsdk_musicidfile_fileinfo_get_response_gdo(gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                          gnsdk_gdo_handle_t* p_response)
{
    if (!fileinfo || !p_response)
        return GNSDKERR_InvalidArg;
    // A file without a fingerprint could not be looked up.
    if (!fileinfo->response)
        return GNSDKERR_NotFound;
    *p_response = new gnsdk_gdo_s{fileinfo->response};
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicidfile_query_do_trackid(gnsdk_musicidfile_query_handle_t query, gnsdk_uint32_t options)
{
    (void)options;
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    if (!query)
        return GNSDKERR_InvalidArg;
    const std::scoped_lock lock(query->mutex);
    if (query->running)
        return GNSDKERR_Busy;
    query->running = true;
    query->complete = false;
    query->worker = std::thread([query] { query->run(); });
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicidfile_query_wait_for_complete(gnsdk_musicidfile_query_handle_t query,
                                                        gnsdk_uint32_t timeout_ms, gnsdk_error_t* p_complete_error)
{
    if (!query)
        return GNSDKERR_InvalidArg;
    std::unique_lock lock(query->mutex);
    if (!query->running)
        return GNSDKERR_NotFound;
    const auto clock = OBLClock::current();
    if (!clock->waitFor(lock, query->changed, std::chrono::milliseconds(timeout_ms), [query] { return query->complete; }))
        return query->cancelled.load() ? GNSDKERR_Aborted : GNSDKERR_Timeout;
    if (p_complete_error)
        *p_complete_error = query->result;
    return query->result;
}

gnsdk_error_t gnsdk_musicidfile_query_cancel(gnsdk_musicidfile_query_handle_t query)
{
    enter(__func__);
    if (!query)
        return GNSDKERR_InvalidArg;
    query->cancelled.store(true);
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_musicidfile_query_release(gnsdk_musicidfile_query_handle_t query)
{
    if (!query)
        return GNSDKERR_InvalidArg;
    // An identification still running is told to stop and waited for: its
    // callbacks must not outlive the caller's data.
    query->cancelled.store(true);
    if (query->worker.joinable())
        query->worker.join();
    delete query;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_link_query_create(gnsdk_user_handle_t user, gnsdk_link_callback_fn callback,
                                      const gnsdk_void_t* callback_data, gnsdk_link_query_handle_t* p_query)
{
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    if (!user || !p_query)
        return GNSDKERR_InvalidArg;
    if (!moduleReady(&Library::link))
        return GNSDKERR_NotInited;
    *p_query = new gnsdk_link_query_s{callback, callback_data, {}, {}};
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_link_query_set_gdo(gnsdk_link_query_handle_t query, gnsdk_gdo_handle_t gdo)
{
    if (!query || !gdo)
        return GNSDKERR_InvalidArg;
    query->subject = gdo->node;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_link_query_option_set(gnsdk_link_query_handle_t query, const gnsdk_char_t* key,
                                          const gnsdk_char_t* value)
{
    if (!query || !key || !value)
        return GNSDKERR_InvalidArg;
    query->options[key] = value;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_link_query_content_retrieve(gnsdk_link_query_handle_t query, gnsdk_uint32_t content_type,
                                                gnsdk_uint32_t item_ord, gnsdk_uint32_t* p_data_type,
                                                const gnsdk_void_t** p_buffer, gnsdk_size_t* p_buffer_size)
{
    if (const gnsdk_error_t failure = enter(__func__))
        return failure;
    if (!query || !query->subject || !p_data_type || !p_buffer || !p_buffer_size || item_ord != 1)
        return GNSDKERR_InvalidArg;
    if (content_type != gnsdk_link_content_cover_art)
        return GNSDKERR_Unsupported;
    if (query->callback) {
        gnsdk_bool_t abort = 0;
        query->callback(query->callbackData, 0, 0, 0, &abort);
        if (abort)
            return GNSDKERR_Aborted;
    }
    const auto row = query->subject->values.find(kAlbumRowKey);
    if (row == query->subject->values.end() || row->second.empty())
        return GNSDKERR_NotFound;
    const MusicIdCatalogue catalogue(musicid::cataloguePath());
    const auto cover = catalogue.cover(std::stoll(row->second.front()));
    if (!cover || cover->data.isEmpty())
        return GNSDKERR_NotFound;
    void* buffer = std::malloc(size_t(cover->data.size()));
    if (!buffer)
        return GNSDKERR_InvalidArg;
    std::memcpy(buffer, cover->data.constData(), size_t(cover->data.size()));
    *p_buffer = buffer;
    *p_buffer_size = gnsdk_size_t(cover->data.size());
    *p_data_type = cover->dataType;
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_link_query_content_free(const gnsdk_void_t* buffer)
{
    std::free(const_cast<gnsdk_void_t*>(buffer));
    return GNSDKERR_NoError;
}

gnsdk_error_t gnsdk_link_query_release(gnsdk_link_query_handle_t query)
{
    delete query;
    return GNSDKERR_NoError;
}

} // extern "C"
