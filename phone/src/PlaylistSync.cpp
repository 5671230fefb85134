#include "PlaylistSync.h"

#include "AutoRunner.h"
#include "PlayList.h"
#include "PlayListAccessor.h"
#include "PlayListAccessorM3u.h"
#include "PlaylistAccessorMediaStore.h"
#include "PlaylistStorageManager.h"
#include "PlaylistsSyncUtils.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"
#include "TimeInfo.h"

#include <zuza/storage/File.h>
#include <zuza/storage/FileDirectory.h>
#include <zuza/storage/FileInputStream.h>
#include <zuza/storage/FileOutputStream.h>

#include <sys/stat.h>
#include <sys/uio.h>

#include <memory>
#include <set>
#include <vector>

namespace com_pavex_ruv {

const zuza::base::String PlaylistSync::PLAYLISTS_FOLDER("_pavex_sync/__playlists");

namespace {

using zuza::storage::File;
using FileList = zuza::base::Array<std::unique_ptr<File>>;

// Copied in large blocks: a playlist file of a few hundred items is one or
// two reads and writes instead of a hundred of each.
const size_t kCopyBufferSize = 64 * 1024;
// A copy is made under this suffix and renamed into place once complete;
// the name is no playlist file name, so a left-over is neither gathered,
// distributed nor read as a playlist.
const char* const kCopySuffix = ".tmp";

std::string pathOf(const File& file)
{
    return file.getAbsolutePath().string();
}

bool isDirectoryThere(const File& folder)
{
    return folder.exists() && folder.isDirectory();
}

// Volumes are listed under whatever path the platform keeps for them, which
// need not be the primary root's own (an alias, a symbolic link): only the
// resolved paths tell whether two folders are one. Treating the primary
// folder as another volume would empty it before copying it onto itself.
bool isSameFile(const File& one, const File& other)
{
    return one.getCanonicalPath() == other.getCanonicalPath();
}

// The copy takes the source's time in whole milliseconds, as the platform
// file's time is given.
bool giveTime(const zuza::storage::FileOutputStream& output, int64_t time)
{
    if (time < 0 || output.getFD() < 0)
        return false;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(time / 1000);
    times[1].tv_nsec = static_cast<long>(time % 1000) * 1000000;
    return ::futimens(output.getFD(), times) == 0;
}

// The complete copy under its temporary name takes the destination's place;
// an incomplete one goes.
bool placeCopy(bool complete, File& temporary, File& destination, const std::string& sourcePath,
               const std::string& destinationPath)
{
    if (!complete || !temporary.renameTo(destination)) {
        RUV_LOG(5, "Failed to Copy %s to %s, the output.write returned false.", sourcePath.c_str(),
                destinationPath.c_str());
        temporary.deleteFile();
        return false;
    }
    return true;
}

// Copies when forced, when the destination is missing or when the source is
// strictly newer; the destination gets the source's time, so the two count
// as the same afterwards. A copy that cannot be written completely leaves
// the destination as it was.
bool copyFile(File& source, File& destination, bool force, bool foldersDiffer = false)
{
    // A forced copy learns that its source is gone when the source does not
    // open: a look of its own first would cost every copy of a pass a walk.
    if (!force && !source.exists())
        return false;
    // Files of two folders known to be different are different files.
    if (!foldersDiffer && isSameFile(source, destination))
        return true;
    if (!force && destination.exists() && source.lastModified() <= destination.lastModified())
        return true;
    const std::string sourcePath = pathOf(source);
    const std::string destinationPath = pathOf(destination);
    File temporary = destination.sibling(destination.getName().string() + kCopySuffix);
    RUV_LOG(3, "Copy %s to %s", sourcePath.c_str(), destinationPath.c_str());
    bool complete = true;
    int64_t copied = 0;
    {
        zuza::storage::FileInputStream input(source);
        if (!input.isOpen())
            return false;
        zuza::storage::FileOutputStream output(temporary);
        AutoRunner closeInput(AutoRunner::NOOP, [&input] { input.close(); });
        AutoRunner closeOutput(AutoRunner::NOOP, [&output] { output.close(); });
        // Kept by the thread: a pass copies hundreds of files.
        thread_local std::vector<unsigned char> buffer(kCopyBufferSize);
        for (;;) {
            iovec piece{buffer.data(), buffer.size()};
            const int64_t count = input.read(&piece, 1);
            if (count <= 0)
                break;
            output.write(buffer.data(), static_cast<size_t>(count));
            if (output.checkError()) {
                complete = false;
                break;
            }
            copied += count;
        }
        // The size and time of the file just read, from its open descriptor:
        // its path need not be looked up again.
        int64_t sourceLength = -1;
        int64_t sourceTime = -1;
        struct stat status {};
        if (input.isOpen() && ::fstat(input.getFD(), &status) == 0) {
            sourceLength = static_cast<int64_t>(status.st_size);
            sourceTime = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        } else {
            sourceLength = source.length();
            sourceTime = source.lastModified();
        }
        // Every byte written without an error, and as many as the source holds.
        complete = complete && copied == sourceLength && giveTime(output, sourceTime);
    }
    return placeCopy(complete, temporary, destination, sourcePath, destinationPath);
}

// A copy of a file of the source folder from the bytes written into it this
// pass: the same steps as copyFile without reading the file back.
bool copyWrittenFile(const WrittenPlaylistFile& written, const File& source, File& destination)
{
    const std::string sourcePath = pathOf(source);
    const std::string destinationPath = pathOf(destination);
    File temporary = destination.sibling(destination.getName().string() + kCopySuffix);
    RUV_LOG(3, "Copy %s to %s", sourcePath.c_str(), destinationPath.c_str());
    bool complete = false;
    {
        zuza::storage::FileOutputStream output(temporary);
        output.write(reinterpret_cast<const unsigned char*>(written.bytes.data()), written.bytes.size());
        complete = !output.checkError() && giveTime(output, written.lastModified);
        output.close();
    }
    return placeCopy(complete, temporary, destination, sourcePath, destinationPath);
}

// Makes the destination folder hold copies of the source folder's playlist
// files and no others. A file already there under the same name, of the
// same size and time, is the copy an earlier pass made (copies take their
// source's time) and stays: a pass that changed nothing copies nothing.
// A file the pass wrote into the source folder (written) is copied from
// the bytes it was written with.
void mirrorPlaylistFiles(File& sourceFolder, File& destinationFolder,
                         const std::map<std::string, WrittenPlaylistFile>& written)
{
    const std::unique_ptr<FileList> sources(sourceFolder.listFilesN());
    std::map<std::string, File*> wanted;
    for (size_t i = 0; sources && i < sources->size(); ++i) {
        File* entry = (*sources)[i].get();
        if (entry != nullptr && isPlaylistFileName(entry->getName()))
            wanted.emplace(entry->getName().string(), entry);
    }
    std::set<std::string> kept;
    const std::unique_ptr<FileList> present(destinationFolder.listFilesN());
    for (size_t i = 0; present && i < present->size(); ++i) {
        File* entry = (*present)[i].get();
        if (entry == nullptr || !entry->isFile() || !isPlaylistFileName(entry->getName()))
            continue;
        const auto source = wanted.find(entry->getName().string());
        if (source != wanted.end() && source->second->length() == entry->length() &&
            source->second->lastModified() == entry->lastModified()) {
            kept.insert(source->first);
            continue;
        }
        if (!entry->deleteFile())
            RUV_LOG(5, "Failed to remove the playlist-file: %s", pathOf(*entry).c_str());
    }
    // Found once for all the copies: each copy's steps would otherwise look
    // their files up from the phone root again.
    const File heldDestination = destinationFolder.heldOpen();
    for (const auto& [name, source] : wanted) {
        if (kept.count(name) != 0)
            continue;
        File destination(heldDestination, source->getName());
        const auto bytes = written.find(name);
        if (bytes != written.end())
            copyWrittenFile(bytes->second, *source, destination);
        else
            copyFile(*source, destination, true, true);
    }
}

void evict(File* file, std::map<std::string, File*>& pcIdToFile, std::map<File*, std::string>& fileToPcId,
           std::map<long long, File*>& idToFile, std::map<File*, long long>& fileToId, std::set<File*>& chosen)
{
    const auto pcId = fileToPcId.find(file);
    if (pcId != fileToPcId.end()) {
        pcIdToFile.erase(pcId->second);
        fileToPcId.erase(pcId);
    }
    const auto id = fileToId.find(file);
    if (id != fileToId.end()) {
        idToFile.erase(id->second);
        fileToId.erase(id);
    }
    chosen.erase(file);
}

// At most one chosen file per known id and per known PC id; on equal times
// the file chosen first stays.
void selectNewestPlaylistFile(File* candidate, long long id, const std::string& pcId,
                              std::map<std::string, File*>& pcIdToFile, std::map<File*, std::string>& fileToPcId,
                              std::map<long long, File*>& idToFile, std::map<File*, long long>& fileToId,
                              std::set<File*>& chosen)
{
    const bool hasId = id > 0;
    const bool hasPcId = !isUnknownPcId(pcId);
    if (!hasId && !hasPcId)
        return;
    File* byId = nullptr;
    File* byPcId = nullptr;
    if (hasId) {
        const auto found = idToFile.find(id);
        byId = found == idToFile.end() ? nullptr : found->second;
    }
    if (hasPcId) {
        const auto found = pcIdToFile.find(pcId);
        byPcId = found == pcIdToFile.end() ? nullptr : found->second;
    }
    std::vector<File*> evicted;
    bool wins = true;
    if (hasId && hasPcId && byId != nullptr && byId == byPcId) {
        wins = candidate->lastModified() > byId->lastModified();
        evicted.push_back(byId);
    } else if (hasId && hasPcId) {
        if (byId != nullptr)
            evicted.push_back(byId);
        if (byPcId != nullptr)
            evicted.push_back(byPcId);
    } else {
        File* holder = hasId ? byId : byPcId;
        if (holder != nullptr) {
            wins = candidate->lastModified() > holder->lastModified();
            evicted.push_back(holder);
        }
    }
    if (!wins)
        return;
    for (File* file : evicted)
        evict(file, pcIdToFile, fileToPcId, idToFile, fileToId, chosen);
    chosen.insert(candidate);
    if (hasId) {
        idToFile[id] = candidate;
        fileToId[candidate] = id;
    }
    if (hasPcId) {
        pcIdToFile[pcId] = candidate;
        fileToPcId[candidate] = pcId;
    }
}

} // namespace

PlaylistSync::PlaylistSync(zuza::core::Context& context)
    : context(context), storageManager(new PlaylistStorageManager(context))
{
}

PlaylistSync::~PlaylistSync() = default;

bool PlaylistSync::updateMediaStore()
{
    RUV_LOG(3, "******************* Update files to media store **********************");
    const std::unique_ptr<File> primaryRoot(zuza::storage::FileDirectory::getExternalStorageRootDirectoryN());
    if (!primaryRoot) {
        RUV_LOG(5, "Failed to get the primary volume");
        return false;
    }
    ScopedMutexLock lock(&mutex);
    copyAllNewestM3UFilesToPrimaryVolume();
    PlaylistAccessorMediaStore mediaStore(context);
    PlayListAccessorM3u files(File(*primaryRoot, PLAYLISTS_FOLDER));
    const bool result = syncPlaylists(files, mediaStore, SYNC_FORCE);
    distributeFiles(files.getWrittenFiles());
    return result;
}

bool PlaylistSync::updateFiles()
{
    bool started = false;
    return updateFiles(started);
}

bool PlaylistSync::updateFiles(bool& started)
{
    started = false;
    RUV_LOG(3, "!!!!!!!!!!!! Update from media-store to the files !!!!!!!!!!!");
    if (!storageManager->areAllAvailableMountPathsMounted()) {
        RUV_LOG(4, "updateFiles cannot be started, because several volumes are not mounted.");
        return false;
    }
    initAllVolumes();
    const std::unique_ptr<File> primaryRoot(zuza::storage::FileDirectory::getExternalStorageRootDirectoryN());
    if (!primaryRoot) {
        RUV_LOG(5, "Failed to get the primary volume");
        return false;
    }
    ScopedMutexLock lock(&mutex);
    started = true;
    PlaylistAccessorMediaStore mediaStore(context);
    PlayListAccessorM3u files(File(*primaryRoot, PLAYLISTS_FOLDER));
    const bool result = syncPlaylists(mediaStore, files, SYNC_DEEP | SYNC_MIRROR);
    distributeFiles(files.getWrittenFiles());
    return result;
}

void PlaylistSync::initAllVolumes()
{
    const zuza::base::StringArray volumes = storageManager->getAllMountedVolumes();
    for (size_t i = 0; i < volumes.size(); ++i) {
        File folder(File(volumes[i]), PLAYLISTS_FOLDER);
        if (!isDirectoryThere(folder) && !folder.mkdirs())
            RUV_LOG(5, "Failed to create %s", pathOf(folder).c_str());
    }
}

void PlaylistSync::distributeFilesFromPrimaryToAllOtherVolumes()
{
    distributeFiles({});
}

void PlaylistSync::distributeFiles(const std::map<std::string, WrittenPlaylistFile>& written)
{
    const std::unique_ptr<File> primaryRoot(zuza::storage::FileDirectory::getExternalStorageRootDirectoryN());
    if (!primaryRoot) {
        RUV_LOG(5, "Failed to get the primary volume");
        return;
    }
    File source(*primaryRoot, PLAYLISTS_FOLDER);
    const zuza::base::StringArray volumes = storageManager->getAllMountedVolumes();
    for (size_t i = 0; i < volumes.size(); ++i) {
        const File root(volumes[i]);
        File destination(root, PLAYLISTS_FOLDER);
        if (isSameFile(root, *primaryRoot) || isSameFile(destination, source))
            continue;
        if (!isDirectoryThere(destination))
            destination.mkdirs();
        mirrorPlaylistFiles(source, destination, written);
    }
}

void PlaylistSync::copyAllNewestM3UFilesToPrimaryVolume()
{
    const std::unique_ptr<File> primaryRoot(zuza::storage::FileDirectory::getExternalStorageRootDirectoryN());
    if (!primaryRoot) {
        RUV_LOG(5, "Failed to get the primary volume");
        return;
    }
    // The listings own the listed files; the maps and the set point into them.
    std::vector<std::unique_ptr<FileList>> listings;
    std::map<long long, File*> idToFile;
    std::map<File*, long long> fileToId;
    std::map<std::string, File*> pcIdToFile;
    std::map<File*, std::string> fileToPcId;
    std::set<File*> chosen;
    File primaryFolder(*primaryRoot, PLAYLISTS_FOLDER);
    const zuza::base::StringArray volumes = storageManager->getAllMountedVolumes();
    for (size_t i = 0; i < volumes.size(); ++i) {
        const File root(volumes[i]);
        const File folder(root, PLAYLISTS_FOLDER);
        if (isSameFile(root, *primaryRoot) || isSameFile(folder, primaryFolder) || !isDirectoryThere(folder))
            continue;
        listings.emplace_back(folder.listFilesN());
        const FileList* entries = listings.back().get();
        for (size_t j = 0; entries && j < entries->size(); ++j) {
            File* entry = (*entries)[j].get();
            if (entry == nullptr || !entry->isFile() || !isPlaylistFileName(entry->getName()))
                continue;
            long long id = -1;
            long long lastModified = PlayList::LMT_UNKNOWN;
            std::string pcId;
            if (PlaylistsSyncUtils::parseFilename(entry->getName().string(), id, lastModified, pcId))
                selectNewestPlaylistFile(entry, id, pcId, pcIdToFile, fileToPcId, idToFile, fileToId, chosen);
        }
    }
    if (!isDirectoryThere(primaryFolder) && !primaryFolder.mkdirs())
        RUV_LOG(4, "Failed to create the primary playlists folder: %s", pathOf(primaryFolder).c_str());
    for (File* file : chosen) {
        File destination(primaryFolder, file->getName());
        copyFile(*file, destination, false);
    }
}

bool PlaylistSync::syncPlaylists(PlayListAccessor& source, PlayListAccessor& target, unsigned flags)
{
    const bool deep = (flags & SYNC_DEEP) != 0;
    const bool mirror = (flags & SYNC_MIRROR) != 0;
    const bool force = (flags & SYNC_FORCE) != 0;

    std::vector<PlayList> sourceLists = source.readPlayLists(deep);
    target.expectPlayLists(sourceLists);
    std::vector<PlayList> targetLists = target.readPlayLists(deep);
    source.balancePlayListIDs(targetLists, sourceLists);
    target.balancePlayListIDs(sourceLists, targetLists);
    RUV_LOG(3, "found %d play-lists on source, %d play-lists on target", static_cast<int>(sourceLists.size()),
            static_cast<int>(targetLists.size()));

    // The maps and sets point into the two vectors above and own nothing;
    // emplace keeps the first playlist seen under a key.
    std::map<long long, PlayList*> unmatchedById;
    std::map<std::string, PlayList*> unmatchedByPcId;
    if (mirror) {
        for (PlayList& playlist : targetLists) {
            if (playlist.getId() > 0) {
                unmatchedById.emplace(playlist.getId(), &playlist);
            } else if (!isUnknownPcId(playlist.getPCId())) {
                unmatchedByPcId.emplace(playlist.getPCId(), &playlist);
            } else {
                RUV_LOG(4, "the play-list has neither valid id nor valid pc-id %s", playlist.toString().c_str());
                if (!unmatchedById.emplace(playlist.getId(), &playlist).second &&
                    !unmatchedByPcId.emplace(playlist.getPCId(), &playlist).second)
                    RUV_LOG(4, "the play-list must be ignored: %s", playlist.toString().c_str());
            }
        }
    }
    std::map<long long, PlayList*> counterpartById;
    std::map<std::string, PlayList*> counterpartByPcId;
    for (PlayList& playlist : targetLists) {
        if (playlist.getId() > 0)
            counterpartById.emplace(playlist.getId(), &playlist);
        if (!playlist.getPCId().empty())
            counterpartByPcId.emplace(playlist.getPCId(), &playlist);
    }

    std::set<PlayList*> toWrite;
    std::set<PlayList*> toDelete;
    for (PlayList& playlist : sourceLists) {
        RUV_LOG(3, "The play-list %s has been changed", playlist.toString().c_str());
        if (playlist.isDeleted()) {
            if (playlist.getLastModified() < 0)
                toDelete.insert(&playlist);
            else
                RUV_LOG(3, "No change in the play-list %s", playlist.toString().c_str());
        } else if (mirror || playlist.getLastModified() < 0) {
            if (mirror) {
                unmatchedById.erase(playlist.getId());
                unmatchedByPcId.erase(playlist.getPCId());
            }
            if (deep && !force) {
                if (hasBeenChanged(playlist, counterpartById, counterpartByPcId))
                    toWrite.insert(&playlist);
            } else {
                RUV_LOG(3, "Refresh (force update the play-list to target: %s", playlist.toString().c_str());
                toWrite.insert(&playlist);
            }
        } else {
            RUV_LOG(3, "No change in the play-list (%s) => ignore it", playlist.toString().c_str());
        }
    }
    for (const auto& [id, playlist] : unmatchedById)
        toDelete.insert(playlist);
    for (const auto& [pcId, playlist] : unmatchedByPcId)
        toDelete.insert(playlist);
    const bool changed = !toWrite.empty() || !toDelete.empty();

    for (PlayList* playlist : toDelete) {
        playlist->markDeleted(true);
        target.removePlayList(*playlist);
    }
    if (!deep) {
        for (PlayList* playlist : toWrite)
            source.readPlayList(*playlist);
    }
    // The playlists to write are moved out: nothing below reads them in
    // sourceLists (toDelete never holds one of them).
    std::vector<PlayList> written;
    for (PlayList& playlist : sourceLists) {
        if (toWrite.count(&playlist) != 0)
            written.push_back(std::move(playlist));
    }
    target.writePlayLists(written);

    const long long now = getCurrentTimeMillis();
    std::vector<PlayList> refreshed;
    for (PlayList& playlist : written) {
        // A playlist the target could not take completely keeps the source's
        // change mark, so that the next pass offers it again.
        if (!playlist.isWriteIncomplete() || playlist.getLastModified() >= 0)
            playlist.setLastModified(now);
        refreshed.push_back(std::move(playlist));
    }
    for (PlayList* playlist : toDelete) {
        playlist->setLastModified(now);
        refreshed.push_back(*playlist);
    }
    source.refreshPlaylistAfterSync(refreshed);
    return changed;
}

bool PlaylistSync::hasBeenChanged(const PlayList& playlist, const std::map<long long, PlayList*>& byId,
                                  const std::map<std::string, PlayList*>& byPcId)
{
    RUV_LOG(3, "checking whether %s has been changed", playlist.toString().c_str());
    if (playlist.getId() > 0) {
        const auto found = byId.find(playlist.getId());
        if (found != byId.end()) {
            const PlayList& counterpart = *found->second;
            if (counterpart.getLastModified() == PlayList::LMT_CHANGED_BY_PC)
                return true;
            RUV_LOG(3, "compare %s with %s", playlist.toString().c_str(), counterpart.toString().c_str());
            return playlist != counterpart;
        }
    }
    if (isUnknownPcId(playlist.getPCId()))
        return true;
    const auto found = byPcId.find(playlist.getPCId());
    if (found == byPcId.end())
        return true;
    const PlayList& counterpart = *found->second;
    return counterpart.getLastModified() == PlayList::LMT_CHANGED_BY_PC || playlist != counterpart;
}

} // namespace com_pavex_ruv
