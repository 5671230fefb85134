#include "PlaylistAccessorMediaStore.h"

#include "MediaFileScanner.h"
#include "PlayList.h"
#include "RuvLog.h"
#include "data_binding/TextConversions.h"

#include <zuza/content/AudioStore.h>
#include <zuza/content/ContentProviderOperation.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/core/Context.h>
#include <zuza/net/Uri.h>
#include <zuza/storage/File.h>

#include <algorithm>
#include <memory>

namespace com_pavex_ruv {

namespace {

using zuza::content::AudioStore;
using zuza::content::ContentProviderOperation;
using zuza::content::ContentUris;
using zuza::content::ContentValues;

const int kStorageType = 1;
const size_t kBatchLimit = 100;
const zuza::base::String kAuthority("media");
const zuza::base::String kMemberSortOrder(AudioStore::PLAYLISTS_MEMBER_PLAY_ORDER());

// The columns a pass reads, and no others: a member row of the store's view
// carries every column of its song, which SQLite would otherwise build for
// each of the hundreds of thousands of rows a large pass reads.
const zuza::base::StringArray& memberColumns()
{
    static const zuza::base::StringArray columns(std::vector<zuza::base::String>{AudioStore::PLAYLISTS_MEMBER_AUDIO_ID()});
    return columns;
}
const zuza::base::StringArray& audioPathColumns()
{
    static const zuza::base::StringArray columns(
        std::vector<zuza::base::String>{AudioStore::AUDIO_ID(), AudioStore::AUDIO_DATA()});
    return columns;
}

using Operations = std::vector<std::unique_ptr<ContentProviderOperation>>;

// Closes the cursor on every way out; the owner deletes it.
class CursorCloser {
public:
    explicit CursorCloser(zuza::storage::Cursor* cursor) : cursor(cursor) {}
    ~CursorCloser()
    {
        if (cursor != nullptr)
            cursor->close();
    }
    CursorCloser(const CursorCloser&) = delete;
    CursorCloser& operator=(const CursorCloser&) = delete;

private:
    zuza::storage::Cursor* cursor;
};

template <class Ids>
zuza::base::String inSelection(const zuza::base::String& column, const Ids& ids)
{
    std::string selection = column.string() + " IN (";
    bool first = true;
    for (long long id : ids) {
        if (!first)
            selection += ",";
        selection += longLongToString(id);
        first = false;
    }
    return zuza::base::String(selection + ")");
}

std::unique_ptr<ContentProviderOperation> buildOperation(ContentProviderOperation::Builder* made,
                                                         const ContentValues& values)
{
    const std::unique_ptr<ContentProviderOperation::Builder> builder(made);
    builder->withValues(values);
    return std::unique_ptr<ContentProviderOperation>(builder->buildN());
}

} // namespace

std::vector<PlayList> PlaylistAccessorMediaStore::readPlayLists(bool deep)
{
    std::vector<PlayList> playlists;
    const std::unique_ptr<zuza::core::ContentResolver> resolver(context.getContentResolverN());
    if (!resolver)
        return playlists;
    const std::unique_ptr<zuza::storage::Cursor> cursor(
        resolver->queryN(AudioStore::PLAYLIST_URI(kStorageType), nullptr, nullptr, nullptr, nullptr));
    if (!cursor)
        return playlists;
    CursorCloser closer(cursor.get());
    const int idColumn = cursor->getColumnIndex(AudioStore::PLAYLISTS_ID());
    const int nameColumn = cursor->getColumnIndex(AudioStore::PLAYLISTS_NAME());
    AudioPaths lastAudio;
    while (cursor->moveToNext()) {
        PlayList playlist(cursor->getLong(idColumn), cursor->getString(nameColumn).string(), PlayList::LMT_UNKNOWN,
                          deep, "", false);
        if (deep)
            readPlayList(playlist, resolver.get(), &lastAudio);
        playlists.push_back(std::move(playlist));
    }
    return playlists;
}

void PlaylistAccessorMediaStore::balancePlayListIDs(const std::vector<PlayList>& reference,
                                                    std::vector<PlayList>& target)
{
    std::map<long long, std::string> pcIds;
    for (const PlayList& playlist : reference) {
        if (playlist.getId() > 0 && !isUnknownPcId(playlist.getPCId()))
            pcIds[playlist.getId()] = playlist.getPCId();
    }
    for (PlayList& playlist : target) {
        const auto found = playlist.getId() > 0 ? pcIds.find(playlist.getId()) : pcIds.end();
        if (found != pcIds.end())
            playlist.setPCId(found->second);
    }
}

void PlaylistAccessorMediaStore::readPlayList(PlayList& playlist)
{
    const std::unique_ptr<zuza::core::ContentResolver> resolver(
        playlist.getId() > 0 ? context.getContentResolverN() : nullptr);
    readPlayList(playlist, resolver.get());
}

void PlaylistAccessorMediaStore::readPlayList(PlayList& playlist, zuza::core::ContentResolver* resolver,
                                              AudioPaths* lastAudio)
{
    if (playlist.getId() <= 0) {
        RUV_LOG(5, "Unable to read playlist from the MediaStore, because the playlist.getId() is invalid: %lld",
                playlist.getId());
        return;
    }
    AudioPaths fresh;
    AudioPaths& audio = lastAudio ? *lastAudio : fresh;
    std::vector<long long>& members = audio.members;
    members.clear();
    if (resolver) {
        const std::unique_ptr<zuza::storage::Cursor> cursor(
            resolver->queryN(AudioStore::getPlaylistMemberUri(playlist.getId(), kStorageType), &memberColumns(),
                             nullptr, nullptr, &kMemberSortOrder));
        if (cursor) {
            CursorCloser closer(cursor.get());
            const int audioColumn = cursor->getColumnIndex(AudioStore::PLAYLISTS_MEMBER_AUDIO_ID());
            while (cursor->moveToNext()) {
                const long long audioId = cursor->getLong(audioColumn);
                if (audioId > 0)
                    members.push_back(audioId);
            }
        }
    }
    // Each member's song, looked up once: the same look-up tells whether the
    // playlist names exactly the songs already read.
    std::vector<const AudioPaths::Song*>& named = audio.named;
    named.clear();
    bool sameSongs = audio.read && !members.empty();
    if (sameSongs) {
        ++audio.mark;
        size_t distinctNamed = 0;
        for (long long audioId : members) {
            const auto known = audio.songs.find(audioId);
            if (known == audio.songs.end()) {
                sameSongs = false;
                break;
            }
            if (known->second.mark != audio.mark) {
                known->second.mark = audio.mark;
                ++distinctNamed;
            }
            named.push_back(&known->second);
        }
        sameSongs = sameSongs && distinctNamed == audio.songs.size();
    }
    if (resolver && !members.empty()) {
        if (!sameSongs) {
            std::vector<long long> distinct = members;
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            if (!audio.read || audio.ids != distinct) {
                audio.read = false;
                audio.ids.clear();
                audio.songs.clear();
                const zuza::base::String selection = inSelection(AudioStore::AUDIO_ID(), distinct);
                const std::unique_ptr<zuza::storage::Cursor> cursor(
                    resolver->queryN(AudioStore::AUDIO_URI(kStorageType), &audioPathColumns(), &selection, nullptr,
                                     nullptr));
                if (cursor) {
                    CursorCloser closer(cursor.get());
                    const int dataColumn = cursor->getColumnIndex(AudioStore::AUDIO_DATA());
                    const int idColumn = cursor->getColumnIndex(AudioStore::AUDIO_ID());
                    audio.songs.reserve(distinct.size());
                    while (cursor->moveToNext()) {
                        AudioPaths::Song& song = audio.songs[cursor->getLong(idColumn)];
                        // The first row for an id counts.
                        if (!song.found) {
                            song.path = cursor->getString(dataColumn).string();
                            song.found = true;
                        }
                    }
                    for (long long audioId : distinct)
                        audio.songs[audioId].mark = audio.mark;
                    audio.ids = std::move(distinct);
                    audio.read = true;
                }
            }
            named.clear();
            for (long long audioId : members) {
                const auto song = audio.songs.find(audioId);
                named.push_back(song == audio.songs.end() ? nullptr : &song->second);
            }
        }
        std::vector<PlayListItem>& items = playlist.getItems();
        items.reserve(items.size() + members.size());
        for (size_t i = 0; i < members.size(); ++i) {
            if (named[i] != nullptr && named[i]->found)
                playlist.addItem(members[i], named[i]->path);
        }
    }
    playlist.markDeep();
}

void PlaylistAccessorMediaStore::writePlayLists(std::vector<PlayList>& playlists)
{
    PlaylistSet toAdd;
    PlaylistSet toDelete;
    PlaylistSet toUpdate;
    sortPlaylists(playlists, toAdd, toDelete, toUpdate);
    std::set<std::string> paths;
    collectAudios(toAdd, paths);
    collectAudios(toUpdate, paths);
    MediaFileScanner scanner(context, paths, nullptr, scanTimeoutMillis);
    const ScanResults& results = scanner.waitForScannedResult();
    const std::unique_ptr<zuza::core::ContentResolver> resolver(context.getContentResolverN());
    if (!resolver)
        return;
    addNewPlaylists(*resolver, toAdd, results);
    updatePlaylists(*resolver, toUpdate, results);
    deletePlaylists(*resolver, toDelete);
}

void PlaylistAccessorMediaStore::removePlayList(PlayList& playlist)
{
    const std::unique_ptr<zuza::core::ContentResolver> resolver(context.getContentResolverN());
    const int deleted =
        resolver ? resolver->deleteData(
                       ContentUris::withAppendedId(AudioStore::PLAYLIST_URI(kStorageType), playlist.getId()), nullptr,
                       nullptr)
                 : 0;
    if (deleted != 1)
        RUV_LOG(4, "Failed to delete the playlist with id %lld from the media-store", playlist.getId());
}

void PlaylistAccessorMediaStore::refreshPlaylistAfterSync(std::vector<PlayList>&) {}

void PlaylistAccessorMediaStore::sortPlaylists(std::vector<PlayList>& playlists, PlaylistSet& toAdd,
                                               PlaylistSet& toDelete, PlaylistSet& toUpdate)
{
    for (PlayList& playlist : playlists) {
        const bool known = playlist.getId() > 0;
        if (!known && !playlist.isDeleted())
            toAdd.insert(&playlist);
        else if (known && playlist.isDeleted())
            toDelete.insert(&playlist);
        else if (known)
            toUpdate.insert(&playlist);
    }
}

void PlaylistAccessorMediaStore::collectAudios(const PlaylistSet& playlists, std::set<std::string>& paths)
{
    for (const PlayList* playlist : playlists) {
        for (const PlayListItem& item : playlist->getItems()) {
            if (!item.getPath().empty())
                paths.insert(item.getPath());
        }
    }
}

void PlaylistAccessorMediaStore::addNewPlaylists(zuza::core::ContentResolver& resolver, const PlaylistSet& playlists,
                                                 const ScanResults& results)
{
    Operations batch;
    std::vector<PlayList*> owners;
    for (auto next = playlists.begin(); next != playlists.end();) {
        PlayList* playlist = *next;
        RUV_LOG(3, "add new playlist: %s", playlist->toString().c_str());
        batch.push_back(buildOperation(
            ContentProviderOperation::newInsertN(AudioStore::PLAYLIST_URI(kStorageType)), toContentValues(*playlist)));
        owners.push_back(playlist);
        ++next;
        if (next != playlists.end() && batch.size() < kBatchLimit)
            continue;
        const std::vector<zuza::content::ContentProviderResult> inserted = resolver.applyBatch(kAuthority, batch);
        if (inserted.size() != batch.size()) {
            RUV_LOG(5, "the count of inserted playlists (%d) is not equal to the count of the ones to be inserted (%d).",
                    static_cast<int>(inserted.size()), static_cast<int>(batch.size()));
            return;
        }
        for (size_t i = 0; i < inserted.size(); ++i)
            owners[i]->setId(ContentUris::parseId(inserted[i].uri));
        batch.clear();
        owners.clear();
    }
    insertMembersToPlaylists(resolver, playlists, results);
}

void PlaylistAccessorMediaStore::updatePlaylists(zuza::core::ContentResolver& resolver, const PlaylistSet& playlists,
                                                 const ScanResults& results)
{
    Operations batch;
    for (auto next = playlists.begin(); next != playlists.end();) {
        PlayList* playlist = *next;
        RUV_LOG(3, "update the playlist: %s", playlist->toString().c_str());
        batch.push_back(buildOperation(
            ContentProviderOperation::newUpdateN(
                ContentUris::withAppendedId(AudioStore::PLAYLIST_URI(kStorageType), playlist->getId())),
            toContentValues(*playlist)));
        ++next;
        if (next != playlists.end() && batch.size() < kBatchLimit)
            continue;
        const size_t updated = resolver.applyBatch(kAuthority, batch).size();
        if (updated == batch.size())
            RUV_LOG(3, "updated %d playlists", static_cast<int>(updated));
        else
            RUV_LOG(4, "updated %d playlists, but %d to be updated", static_cast<int>(updated),
                    static_cast<int>(batch.size()));
        batch.clear();
    }
    insertMembersToPlaylists(resolver, playlists, results);
}

void PlaylistAccessorMediaStore::deletePlaylists(zuza::core::ContentResolver& resolver, const PlaylistSet& playlists)
{
    std::vector<long long> ids;
    for (const PlayList* playlist : playlists) {
        if (playlist->getId() > 0)
            ids.push_back(playlist->getId());
    }
    if (ids.empty())
        return;
    const zuza::base::String selection = inSelection(AudioStore::PLAYLISTS_ID(), ids);
    const int deleted = resolver.deleteData(AudioStore::PLAYLIST_URI(kStorageType), &selection, nullptr);
    if (deleted != static_cast<int>(playlists.size()))
        RUV_LOG(4, "Deleted %d playlists, but %d to be deleted", deleted, static_cast<int>(playlists.size()));
}

void PlaylistAccessorMediaStore::insertMembersToPlaylists(zuza::core::ContentResolver& resolver,
                                                          const PlaylistSet& playlists, const ScanResults& results)
{
    RUV_LOG(3, "insert memebers to playlists");
    for (PlayList* playlist : playlists) {
        const zuza::net::Uri memberUri = AudioStore::getPlaylistMemberUri(playlist->getId(), kStorageType);
        const std::string uriText = memberUri.toString().string();
        RUV_LOG(3, "delete all the members under playlist: %s", uriText.c_str());
        const int deleted = resolver.deleteData(memberUri, nullptr, nullptr);
        RUV_LOG(3, "deleted %d members under play-list: %s", deleted, uriText.c_str());
        std::vector<ContentValues> rows;
        std::vector<PlayListItem>& items = playlist->getItems();
        for (size_t i = 0; i < items.size(); ++i) {
            // The scanner reports a file it could not index with the empty
            // URI: no audio row to point at, like a file it did not report.
            const auto found = results.find(items[i].getPath());
            const long long audioId = found == results.end() ? -1 : ContentUris::parseId(found->second);
            if (audioId <= 0) {
                RUV_LOG(5, "failed to determine the audio-id of %s", items[i].getPath().c_str());
                // Not reported at all, although the file is there: the
                // scanner ran out of time, which the next pass may not.
                if (found == results.end() && zuza::storage::File(zuza::base::String(items[i].getPath())).isFile())
                    playlist->markWriteIncomplete(true);
                continue;
            }
            items[i].setId(audioId);
            rows.push_back(toContentValues(playlist->getId(), audioId, static_cast<int>(i)));
            if (rows.size() == kBatchLimit) {
                resolver.bulkInsert(memberUri, rows);
                rows.clear();
            }
        }
        if (!rows.empty())
            resolver.bulkInsert(memberUri, rows);
    }
}

ContentValues PlaylistAccessorMediaStore::toContentValues(const PlayList& playlist)
{
    ContentValues values;
    values.addValue(AudioStore::PLAYLISTS_NAME(), zuza::base::String(playlist.getName()));
    return values;
}

ContentValues PlaylistAccessorMediaStore::toContentValues(long long playlistId, long long audioId, int playOrder)
{
    RUV_LOG(3, "insert audio (%lld) to %lld, order %d", audioId, playlistId, playOrder);
    ContentValues values;
    values.addValue(AudioStore::PLAYLISTS_MEMBER_AUDIO_ID(), audioId);
    values.addValue(AudioStore::PLAYLISTS_MEMBER_PLAYLIST_ID(), playlistId);
    if (playOrder >= 0)
        values.addValue(AudioStore::PLAYLISTS_MEMBER_PLAY_ORDER(), playOrder);
    return values;
}

} // namespace com_pavex_ruv
