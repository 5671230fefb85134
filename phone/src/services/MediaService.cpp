#include "services/MediaService.h"

#include "AutoRunner.h"
#include "PlaylistSync.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"
#include "ServiceUtils.h"
#include "TimeInfo.h"
#include "WebServiceInputObjectStream.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/Audio.h"
#include "data_binding/FilenameInfo.h"
#include "data_binding/MSQueryParameters.h"
#include "data_binding/MSQueryStringType.h"
#include "data_binding/MediaFile.h"
#include "data_binding/MediaFileInfo.h"
#include "data_binding/Playlist.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/TextConversions.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <zuza/content/AudioStore.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/content/FileStore.h>
#include <zuza/core/Context.h>
#include <zuza/storage/File.h>

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>

#include <memory>
#include <optional>
#include <set>

namespace com_pavex_ruv {

using data_binding::AbsoluteXmlName;
using zuza::content::AudioStore;
using zuza::content::FileStore;

namespace {

using ServiceUtils::sendText;

constexpr int kMediaStorageType = 1;
constexpr int kMediaScanTimeoutMillis = 20000;
constexpr long long kInterimReplyPeriodMillis = 10000;

// Every query of the file table goes to this URI.
const zuza::net::Uri mediaFilesUri = FileStore::FILE_URI(kMediaStorageType);

bool checkPost(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response, const char* logLine)
{
    const boost::shared_ptr<http::requesthead> head = request.getRequestHead();
    if (head && head->method == "POST")
        return true;
    RUV_LOG(5, "%s", logLine);
    sendText(request, response, 400, "the request must be POST");
    return false;
}

// Ids are present, decimal and not negative.
bool readId(WebServiceInputObjectStream& input, const char* name, long long& id)
{
    return input.getParameter(name, id) && id >= 0;
}

AbsoluteXmlName mediaItemName()
{
    return AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "item");
}

// Cursor columns by name; a column the cursor lacks leaves the field unset.
template <class Record, class Value>
void readColumn(zuza::storage::Cursor& cursor, const zuza::base::String& column, Record& record,
                void (Record::*setter)(const Value&))
{
    const int index = cursor.getColumnIndex(column);
    if (index < 0)
        return;
    if constexpr (std::is_same_v<Value, std::string>)
        (record.*setter)(toStdString(cursor.getString(index)));
    else if constexpr (std::is_same_v<Value, long long>)
        (record.*setter)(static_cast<long long>(cursor.getLong(index)));
    else if constexpr (std::is_same_v<Value, signed char>)
        (record.*setter)(static_cast<signed char>(cursor.getInt(index) & 0xff));
    else
        (record.*setter)(static_cast<Value>(cursor.getInt(index)));
}

// The selection arguments or projection; none for an empty list. An item
// without a value is skipped; its slot keeps the empty text.
std::unique_ptr<zuza::base::StringArray> makeStringArray(
    const std::vector<boost::shared_ptr<data_binding::MSQueryStringType>>& items)
{
    if (items.empty())
        return nullptr;
    auto array = std::make_unique<zuza::base::StringArray>(items.size());
    size_t next = 0;
    for (const auto& item : items) {
        std::string value;
        if (item && item->getStringValue(value))
            array->replaceAt(next++, zuza::base::String(value));
    }
    return array;
}

} // namespace

bool ScanMediaReporter::onFileScanned(const std::string&, const zuza::net::Uri&)
{
    const long long now = getCurrentTimeMillis();
    if (now - lastReportTime <= kInterimReplyPeriodMillis)
        return true;
    lastReportTime = now;
    const http::responsehead head(100);
    return responseChannel.writeResponseHead(head) > 0;
}

MediaService::MediaService(const boost::shared_ptr<zuza::core::Context>& context) : RuvServiceBase(context)
{
    registerServiceFuncs<MediaService>(this, {
        {"addAudioToPlaylist", &MediaService::addAudioToPlaylist},
        {"addPlaylists", &MediaService::addPlaylists},
        {"deletePlaylist", &MediaService::deletePlaylist},
        {"getAudios", &MediaService::getAudios},
        {"getPlaylists", &MediaService::getPlaylists},
        {"queryMediaFiles", &MediaService::queryMediaFiles},
        {"removeAudioFromPlaylist", &MediaService::removeAudioFromPlaylist},
        {"scanMediaFiles", &MediaService::scanMediaFiles},
        {"updatePlaylist", &MediaService::updatePlaylist},
        {"UpdateM3UForSyncing", &MediaService::UpdateM3UForSyncing},
        {"IsUpdateM3UReady", &MediaService::IsUpdateM3UReady},
        {"UpdateMediaStoreFromM3U", &MediaService::UpdateMediaStoreFromM3U},
    });
    playlistSync.reset(new PlaylistSync(*getContext()));
}

MediaService::~MediaService() = default;

boost::shared_ptr<data_binding::Playlist> MediaService::createPlaylistFromCursor(zuza::storage::Cursor& cursor)
{
    using data_binding::Playlist;
    const auto playlist = boost::make_shared<Playlist>(mediaItemName());
    readColumn(cursor, AudioStore::PLAYLISTS_ID(), *playlist, &Playlist::setId);
    readColumn(cursor, AudioStore::PLAYLISTS_DATE_MODIFIED(), *playlist, &Playlist::setLastModifiedTime);
    readColumn(cursor, AudioStore::PLAYLISTS_DATE_ADDED(), *playlist, &Playlist::setCreationTime);
    readColumn(cursor, AudioStore::PLAYLISTS_NAME(), *playlist, &Playlist::setPlaylistName);
    readColumn(cursor, AudioStore::PLAYLISTS_DATA(), *playlist, &Playlist::setData);
    return playlist;
}

boost::shared_ptr<data_binding::Audio> MediaService::createAudioFromMemberCursor(zuza::storage::Cursor& cursor)
{
    using data_binding::Audio;
    const auto audio = boost::make_shared<Audio>(mediaItemName());
    readColumn(cursor, AudioStore::PLAYLISTS_MEMBER_AUDIO_ID(), *audio, &Audio::setId);
    readColumn(cursor, AudioStore::PLAYLISTS_MEMBER_ORDER(), *audio, &Audio::setPlayOrder);
    readColumn(cursor, AudioStore::AUDIO_TITLE(), *audio, &Audio::setTitle);
    readColumn(cursor, AudioStore::AUDIO_ALBUM(), *audio, &Audio::setAlbum);
    readColumn(cursor, AudioStore::AUDIO_ALBUM_ID(), *audio, &Audio::setAlbumId);
    readColumn(cursor, AudioStore::AUDIO_ALBUM_KEY(), *audio, &Audio::setAlbumKey);
    readColumn(cursor, AudioStore::AUDIO_ARTIST(), *audio, &Audio::setArtist);
    readColumn(cursor, AudioStore::AUDIO_ARTIST_ID(), *audio, &Audio::setArtistId);
    readColumn(cursor, AudioStore::AUDIO_ARTIST_KEY(), *audio, &Audio::setArtistKey);
    readColumn(cursor, AudioStore::AUDIO_BOOKMARK(), *audio, &Audio::setBookMark);
    readColumn(cursor, AudioStore::AUDIO_COMPOSER(), *audio, &Audio::setComposer);
    readColumn(cursor, AudioStore::AUDIO_DURATION(), *audio, &Audio::setDuration);
    readColumn(cursor, AudioStore::AUDIO_IS_ALARM(), *audio, &Audio::setIsAlarm);
    readColumn(cursor, AudioStore::AUDIO_IS_MUSIC(), *audio, &Audio::setIsMusic);
    readColumn(cursor, AudioStore::AUDIO_IS_NOTIFICATION(), *audio, &Audio::setIsNotification);
    readColumn(cursor, AudioStore::AUDIO_IS_PODCAST(), *audio, &Audio::setIsPodcast);
    readColumn(cursor, AudioStore::AUDIO_IS_RINGTONE(), *audio, &Audio::setIsRingtone);
    readColumn(cursor, AudioStore::AUDIO_TITLE_KEY(), *audio, &Audio::setTitleKey);
    readColumn(cursor, AudioStore::AUDIO_TRACK(), *audio, &Audio::setTrack);
    readColumn(cursor, AudioStore::AUDIO_YEAR(), *audio, &Audio::setYear);
    readColumn(cursor, AudioStore::AUDIO_DATA(), *audio, &Audio::setData);
    readColumn(cursor, AudioStore::AUDIO_DATE_ADDED(), *audio, &Audio::setCreatedDate);
    readColumn(cursor, AudioStore::AUDIO_DATE_MODIFIED(), *audio, &Audio::setModifiedDate);
    readColumn(cursor, AudioStore::AUDIO_DISPLAY_NAME(), *audio, &Audio::setDisplayName);
    readColumn(cursor, AudioStore::AUDIO_MIME_TYPE(), *audio, &Audio::setMimeType);
    readColumn(cursor, AudioStore::AUDIO_SIZE(), *audio, &Audio::setSize);
    return audio;
}

boost::shared_ptr<data_binding::MediaFile> MediaService::createMediaFileFromCursor(zuza::storage::Cursor& cursor)
{
    using data_binding::MediaFile;
    const auto file = boost::make_shared<MediaFile>();
    readColumn(cursor, FileStore::ID(), *file, &MediaFile::set_id);
    readColumn(cursor, FileStore::PARENT(), *file, &MediaFile::setParent);
    readColumn(cursor, FileStore::MIME_TYPE(), *file, &MediaFile::setMime_type);
    readColumn(cursor, FileStore::TITLE(), *file, &MediaFile::setTitle);
    readColumn(cursor, FileStore::MEDIA_TYPE(), *file, &MediaFile::setMedia_type);
    readColumn(cursor, FileStore::DATA(), *file, &MediaFile::set_data);
    readColumn(cursor, FileStore::SIZE(), *file, &MediaFile::set_size);
    readColumn(cursor, FileStore::DISPLAY_NAME(), *file, &MediaFile::set_display_name);
    readColumn(cursor, FileStore::DATE_ADDED(), *file, &MediaFile::setDate_added);
    readColumn(cursor, FileStore::DATE_MODIFIED(), *file, &MediaFile::setDate_modified);
    return file;
}

void MediaService::getPlaylists(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    const std::unique_ptr<zuza::storage::Cursor> cursor(
        resolver ? resolver->queryN(AudioStore::PLAYLIST_URI(kMediaStorageType), nullptr, nullptr, nullptr, nullptr)
                 : nullptr);
    if (!cursor) {
        sendText(request, response, 500, "Failed to query the AudioStore::Playlists");
        return;
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "Playlists");
    for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
        if (!out.SendObject(*createPlaylistFromCursor(*cursor))) {
            RUV_LOG(4, "Failed to send the playlist to the client => break the process");
            break;
        }
    }
    out.EndCollection();
    out.EndResponse();
    cursor->close();
}

void MediaService::addPlaylists(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!checkPost(request, response, "Invalid method for add playlists, must be POST"))
        return;
    WebServiceInputObjectStream input(request);
    std::vector<boost::shared_ptr<data_binding::Playlist>> playlists;
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "Playlists", playlists) || playlists.empty()) {
        sendText(request, response, 400, "no playlist needs to be added, or the request is invalid");
        return;
    }
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    if (!resolver) {
        sendText(request, response, 500, "Failed to insert playlists");
        return;
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "Playlists");
    zuza::content::ContentValues values;
    for (const auto& playlist : playlists) {
        values.clear();
        long long number = 0;
        std::string text;
        if (playlist->getLastModifiedTime(number))
            values.addValue(AudioStore::PLAYLISTS_DATE_MODIFIED(), number);
        if (playlist->getCreationTime(number))
            values.addValue(AudioStore::PLAYLISTS_DATE_ADDED(), number);
        if (playlist->getPlaylistName(text))
            values.addValue(AudioStore::PLAYLISTS_NAME(), zuza::base::String(text));
        if (playlist->getData(text))
            values.addValue(AudioStore::PLAYLISTS_DATA(), zuza::base::String(text));
        const zuza::net::Uri uri = resolver->insert(AudioStore::PLAYLIST_URI(kMediaStorageType), values);
        playlist->setId(zuza::content::ContentUris::parseId(uri));
        out.SendObject(*playlist);
    }
    out.EndCollection();
    out.EndResponse();
}

void MediaService::deletePlaylist(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!checkPost(request, response, "Invalid method for deleting playlist, must be POST"))
        return;
    WebServiceInputObjectStream input(request);
    long long playlistId = 0;
    if (!readId(input, "playlistId", playlistId)) {
        RUV_LOG(5, "Invalid query parameter for deleting playlist: playlistId");
        sendText(request, response, 400, "invalid playlistId");
        return;
    }
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    if (!resolver) {
        sendText(request, response, 500, "Failed to delete playlist");
        return;
    }
    resolver->deleteData(
        zuza::content::ContentUris::withAppendedId(AudioStore::PLAYLIST_URI(kMediaStorageType), playlistId), nullptr,
        nullptr);
    ServiceUtils::sendResponse(request, response, 200, std::string(), std::string(), false);
}

void MediaService::updatePlaylist(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    long long playlistId = 0;
    std::string playlistName;
    if (!readId(input, "playlistId", playlistId) || !input.getParameter("playlistName", playlistName)) {
        RUV_LOG(5, "Invalid query parameter(s) for updating playlist: playlistId or playlistName");
        sendText(request, response, 400, "invalid playlistId or playlistName");
        return;
    }
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    if (!resolver) {
        sendText(request, response, 500, "Failed to update playlist");
        return;
    }
    long long now = getCurrentTimeMillis();
    zuza::content::ContentValues values;
    values.addValue(AudioStore::PLAYLISTS_NAME(), zuza::base::String(playlistName));
    const int updated = resolver->update(
        zuza::content::ContentUris::withAppendedId(AudioStore::PLAYLIST_URI(kMediaStorageType), playlistId), values,
        nullptr, nullptr);
    if (updated < 1)
        now = 0;
    sendText(request, response, 200, longLongToString(now));
}

void MediaService::getAudios(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    long long playlistId = 0;
    if (!readId(input, "playlistId", playlistId)) {
        sendText(request, response, 400, "invalid parameter playlistId");
        return;
    }
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    const std::unique_ptr<zuza::storage::Cursor> cursor(
        resolver ? resolver->queryN(AudioStore::getPlaylistMemberUri(playlistId, kMediaStorageType), nullptr, nullptr,
                                    nullptr, nullptr)
                 : nullptr);
    if (!cursor) {
        sendText(request, response, 500, "Failed to query the AudioStore::Playlist_members");
        return;
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "Audios");
    for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
        if (!out.SendObject(*createAudioFromMemberCursor(*cursor))) {
            RUV_LOG(4, "Failed to send the audio to the client => break the process");
            break;
        }
    }
    out.EndCollection();
    out.EndResponse();
    cursor->close();
}

void MediaService::addAudioToPlaylist(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!checkPost(request, response, "Invalid method for adding audio to playlist, must be POST"))
        return;
    WebServiceInputObjectStream input(request);
    long long audioId = 0;
    long long playlistId = 0;
    if (!readId(input, "audioId", audioId) || !readId(input, "playlistId", playlistId)) {
        RUV_LOG(5, "Invalid query parameter(s) for adding audio to playlist: playlistId or audioId");
        sendText(request, response, 400, "invalid playlistId or audioId");
        return;
    }
    long long playOrder = -1;
    if (!input.getParameter("playOrder", playOrder))
        playOrder = -1;
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    if (!resolver) {
        sendText(request, response, 500, "Failed to add audio to playlist");
        return;
    }
    zuza::content::ContentValues values;
    values.addValue(AudioStore::PLAYLISTS_MEMBER_AUDIO_ID(), audioId);
    if (playOrder >= 0)
        values.addValue(AudioStore::PLAYLISTS_MEMBER_PLAY_ORDER(), playOrder);
    else
        values.addValue(AudioStore::PLAYLISTS_MEMBER_PLAY_ORDER(), 0);
    resolver->insert(AudioStore::getPlaylistMemberUri(playlistId, kMediaStorageType), values);

    data_binding::SimpleRootObject<long long> result(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "playlistLMT"));
    result.setValue(getCurrentTimeMillis() / 1000);
    WebServiceResultObjectStream::sendObject(request, response, result);
}

zuza::base::String MediaService::findAudioFilePath(zuza::core::ContentResolver& resolver, long long audioId)
{
    const zuza::base::String selection(toStdString(AudioStore::AUDIO_ID()) + "=" + longLongToString(audioId));
    const std::unique_ptr<zuza::storage::Cursor> cursor(
        resolver.queryN(AudioStore::AUDIO_URI(kMediaStorageType), nullptr, &selection, nullptr, nullptr));
    if (!cursor)
        return zuza::base::String();
    zuza::base::String path;
    const int index = cursor->getColumnIndex(AudioStore::AUDIO_DATA());
    if (cursor->moveToFirst() && index >= 0)
        path = cursor->getString(index);
    cursor->close();
    return path;
}

void MediaService::removeAudioFromPlaylist(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    long long audioId = 0;
    long long playlistId = 0;
    if (!readId(input, "audioId", audioId) || !readId(input, "playlistId", playlistId)) {
        RUV_LOG(5, "Invalid query parameter(s) for removing audio from playlist: playlistId or audioId");
        sendText(request, response, 400, "invalid playlistId or audioId");
        return;
    }
    // Deleting the user's file takes an explicit yes: "true" or "1", not
    // any text that merely is not "false".
    std::string deletingText;
    bool deleting = false;
    if (input.getParameter("deleting", deletingText)) {
        std::string lower = deletingText;
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        deleting = lower == "true" || lower == "1";
    }
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    if (!resolver) {
        sendText(request, response, 500, "Failed to remove audio from playlist");
        return;
    }
    const zuza::base::String selection(toStdString(AudioStore::PLAYLISTS_MEMBER_AUDIO_ID()) + "="
                                       + longLongToString(audioId));
    long long now = getCurrentTimeMillis();
    const int deleted =
        resolver->deleteData(AudioStore::getPlaylistMemberUri(playlistId, kMediaStorageType), &selection, nullptr);
    if (deleted < 1) {
        now = 0;
    } else if (deleting) {
        const zuza::base::String path = findAudioFilePath(*resolver, audioId);
        if (!path.isEmpty()) {
            zuza::storage::File file(path);
            if (file.exists() && !file.deleteFile())
                RUV_LOG(4, "Failed to delete the audio %lld: %s", audioId, path.string().c_str());
        }
    }
    sendText(request, response, 200, longLongToString(now));
}

void MediaService::queryMediaFiles(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!checkPost(request, response, "Invalid method for querying media files, must be POST"))
        return;
    WebServiceInputObjectStream input(request);
    std::vector<boost::shared_ptr<data_binding::MSQueryParameters>> queries;
    if (!input.readObjects(std::string(), std::string(), queries) || queries.size() != 1) {
        RUV_LOG(5, "Failed to parse parameter for querying media files");
        sendText(request, response, 400, "the query parameter is invalid");
        return;
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "MediaFiles");
    queryMediaFilesImpl(*queries.front(), mediaItemName(), out);
    out.EndCollection();
    out.EndResponse();
}

void MediaService::queryMediaFilesImpl(const data_binding::MSQueryParameters& query, const AbsoluteXmlName& name,
                                       IWebServiceResultObjectStream& out)
{
    std::vector<boost::shared_ptr<data_binding::MSQueryStringType>> items;
    query.getColumns(items);
    const std::unique_ptr<zuza::base::StringArray> projection = makeStringArray(items);
    query.getSelectionArgs(items);
    const std::unique_ptr<zuza::base::StringArray> selectionArgs = makeStringArray(items);

    std::string selectionText;
    std::optional<zuza::base::String> selection;
    if (query.getSelection(selectionText))
        selection = zuza::base::String(selectionText);
    std::string sortText;
    query.getOrderBy(sortText);
    int offset = -1;
    int limit = -1;
    if (!query.getOffset(offset))
        offset = -1;
    if (!query.getLimit(limit))
        limit = -1;
    std::string paging;
    if (limit > 0)
        paging += " LIMIT " + intToString(limit);
    if (offset > 0)
        paging += " OFFSET " + intToString(offset);
    if (!paging.empty()) {
        if (sortText.empty())
            sortText = toStdString(FileStore::ID());
        sortText += paging;
    }
    std::optional<zuza::base::String> sortOrder;
    if (!sortText.empty())
        sortOrder = zuza::base::String(sortText);

    const FileStore store(*getContext());
    const std::unique_ptr<zuza::storage::Cursor> cursor(
        store.getN(mediaFilesUri, projection.get(), selection ? &*selection : nullptr, selectionArgs.get(),
                   sortOrder ? &*sortOrder : nullptr));
    if (!cursor) {
        RUV_LOG(5, "FileStore::getN() returns NULL.");
        return;
    }
    for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
        const boost::shared_ptr<data_binding::MediaFile> file = createMediaFileFromCursor(*cursor);
        if (!name.isEmpty())
            file->changeXmlName(name);
        if (!out.SendObject(*file)) {
            RUV_LOG(4, "Failed to send the mediafile to the client => break the process");
            break;
        }
    }
    cursor->close();
}

void MediaService::scanMediaFiles(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!checkPost(request, response, "Invalid method for scanMediaFiles, must be POST"))
        return;
    WebServiceInputObjectStream input(request);
    std::vector<boost::shared_ptr<data_binding::FilenameInfo>> names;
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "mediafilenames", names)) {
        RUV_LOG(5, "Invalid input medifafilenames when scanning the media");
        sendText(request, response, 400, "Invalid input medifafilenames when scanning the media");
        return;
    }
    std::set<std::string> paths;
    for (const auto& name : names) {
        std::string path;
        if (name->getFilename(path))
            paths.insert(path);
    }
    ScanMediaReporter reporter(response);
    MediaFileScanner scanner(*getContext(), paths, &reporter, kMediaScanTimeoutMillis);
    const std::map<std::string, zuza::net::Uri>& scanned = scanner.waitForScannedResult();

    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    if (!resolver) {
        sendText(request, response, 500, "Failed to get the content resolver");
        return;
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "mediaFileInfos");
    for (const auto& name : names) {
        data_binding::MediaFileInfo info(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "mediaFileInfo"));
        info.setId(-1);
        std::string path;
        const auto found = name->getFilename(path) ? scanned.find(path) : scanned.end();
        if (found != scanned.end() && found->second != zuza::net::Uri::EMPTY()) {
            info.setId(zuza::content::ContentUris::parseId(found->second));
            const std::unique_ptr<zuza::storage::Cursor> cursor(
                resolver->queryN(found->second, nullptr, nullptr, nullptr, nullptr));
            if (cursor && cursor->moveToFirst()) {
                const int index = cursor->getColumnIndex(FileStore::MIME_TYPE());
                if (index >= 0)
                    info.setMimeType(toStdString(cursor->getString(index)));
            }
            if (cursor)
                cursor->close();
        }
        out.SendObject(info);
    }
    out.EndCollection();
    out.EndResponse();
}

} // namespace com_pavex_ruv

namespace com_pavex_ruv {

void MediaService::UpdateM3UForSyncing(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string identifier;
    if (!input.getParameter("uuidOfUpdatingM3UForSyncing", identifier) || identifier.empty()) {
        RUV_LOG(5, "invalid query parameter 'uuidOfUpdatingM3UForSyncing'");
        sendText(request, response, 400, "invalid query parameter 'uuidOfUpdatingM3UForSyncing'");
        return;
    }
    {
        ScopedMutexLock lock(&updateLock);
        runningUpdates.insert(identifier);
    }
    {
        bool started = false;
        bool returned = false;
        // Leaves the running table on every way out, also a thrown one.
        AutoRunner leave(AutoRunner::NOOP, [this, &identifier, &started, &returned] {
            ScopedMutexLock lock(&updateLock);
            runningUpdates.erase(runningUpdates.find(identifier));
            // A pass that refused to start (volumes not mounted, no primary
            // volume) or broke off has not brought the files up to date: its
            // identifier must not tell the desktop that it may read them.
            if (started && returned)
                recordFinishedUpdate(identifier);
        });
        playlistSync->updateFiles(started);
        returned = true;
    }
    ServiceUtils::sendResponse(request, response, 200, std::string(), std::string(), false);
}

void MediaService::recordFinishedUpdate(const std::string& identifier)
{
    if (!finishedUpdates.emplace(identifier, getCurrentTimeMillis()).second)
        return;
    finishedOrder.push_back(identifier);
    while (finishedOrder.size() > MAX_FINISHED_UPDATES) {
        finishedUpdates.erase(finishedOrder.front());
        finishedOrder.pop_front();
    }
}

void MediaService::IsUpdateM3UReady(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::string identifier;
    if (!input.getParameter("uuidOfQueryingM3UForSyncing", identifier) || identifier.empty()) {
        RUV_LOG(5, "invalid query parameter 'uuidOfQueryingM3UForSyncing'");
        sendText(request, response, 400, "invalid query parameter 'uuidOfQueryingM3UForSyncing'");
        return;
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    data_binding::SimpleRootObject<signed char> ready(
        AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "UpdateM3UReady"));
    {
        ScopedMutexLock lock(&updateLock);
        if (finishedUpdates.count(identifier) != 0)
            ready.setValue(1);
        else if (runningUpdates.count(identifier) != 0)
            ready.setValue(0);
        else
            ready.setValue(-1);
    }
    out.SendObject(ready);
    out.EndResponse();
}

void MediaService::UpdateMediaStoreFromM3U(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    playlistSync->updateMediaStore();
    ServiceUtils::sendResponse(request, response, 200, std::string(), std::string(), false);
}

} // namespace com_pavex_ruv
