#pragma once
// The library-side operations shared by the whole application: imports,
// rescans, document refreshes, album and playlist edits, and the transfer
// half through which pages send library items to a phone or remove them
// from it. One object per process; tests put a recording double in its
// place.
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "OBLMainThread.h"
#include "PCGracnoteTaskMgr.h"
#include "PCMediaQuery.h"

class OBLEvent;
class OBLOperationQueue;
class PCDeviceAudio;
class PCDeviceMedia;
class PCGroupContent;
class QVAlbumContent;
class QVMusicGroupContent;
class PCDeviceSyncDatabase;
class PCGalleryContent;
class PCLibraryFolder;
class PCMediaFile;
class PCMediaResult;
class MediaOp;
struct PCMusicInfo;
class PCMusicContent;
class PCMusicPlaylist;
class PCPhotoAlbum;
class PCFileFilter;
class QImage;
class QVProgressWindow;
struct QVNewNameAnswer;
class PCSyncDevice;
class PCUpdateMedia;
class QVSongInfoDialog;

// What a queued media task offers the body it runs: its cancel state, its
// progress and its finish step. The queued media task implements it.
class PCMediaOpProgress
{
public:
    virtual ~PCMediaOpProgress() = default;
    virtual bool isCancel() const = 0;
    // A percentage.
    virtual void setProcess(double percent) = 0;
    // Runs the result after the task's bar has reached its end, at once
    // when isBreak is set.
    virtual void finish(std::function<void()> result, bool isBreak) = 0;
};

// Told to stop its background identification when the album-cover pass
// must hold for a transfer.
class PCMediaOperationDelegate
{
public:
    virtual ~PCMediaOperationDelegate() = default;
    virtual void setStopGN() = 0;
};

class PCMediaOperation : public PCGracnoteTaskMgrDelegate
{
public:
    using PhonePtr = std::shared_ptr<PCSyncDevice>;
    using MediaFileList = QList<std::shared_ptr<PCMediaFile>>;
    using DeviceMediaList = QList<std::shared_ptr<PCDeviceMedia>>;
    // The library items whose on-phone indicators are refreshed when the task
    // ends (the state pool's item kinds).
    using UserData = QList<std::variant<std::shared_ptr<PCMediaFile>, std::shared_ptr<PCGalleryContent>,
                                        std::shared_ptr<PCMusicContent>>>;

    // Media type codes of the transfer entry points.
    static constexpr int MediaTypeMusic = 1;
    static constexpr int MediaTypeGallery = 2;

    // Gives the application task queue its way to rescan the library.
    PCMediaOperation();
    ~PCMediaOperation() override;
    PCMediaOperation(const PCMediaOperation&) = delete;
    PCMediaOperation& operator=(const PCMediaOperation&) = delete;

    static std::shared_ptr<PCMediaOperation> sharedPCMediaOperation();
    // Drops and sends whose phone storage figures are still awaited (main
    // thread): their box or task comes when the figures arrive.
    int dropsDeciding() const { return m_dropsDeciding.load(); }

    // Rescans the whole library: a refresh task on the application task
    // queue, behind whatever is queued. YES.
    virtual bool refreshLibrary();

    // --- adding, rescanning and removing library folders -----------------
    // (PCMediaOperationImport.cpp) Folder-setting entries are maps of
    // "folder", "source" and "type" (2 gallery, 4 music).
    using LibraryFolders = QList<std::shared_ptr<PCLibraryFolder>>;
    // The default category, parent of folders added without a source.
    static inline const QString defaultCategoryID = QStringLiteral("5DF05449-EED7-40D0-803D-53BA55E2B584");

    // The file types a search over those folders takes, by the union of
    // their types: gallery and music both, music, gallery, documents.
    static PCMediaQuery::Predicate getFolderSearchPredicate(const LibraryFolders& folders);
    // NO, after one box, at the first folder on a removable, USB or NTFS
    // volume.
    bool checkIfSupportedDisc(const QStringList& paths);
    void appendFoldersWithSetting(const QVariantList& settings, LibraryFolders& folders);
    // The iTunes library and playlist folders when "ImportiTunes" is set.
    LibraryFolders getiTunesFolder(int taskType);
    bool importUserMedia(const QVariantList& settings, bool reAdd = false);
    bool importUserMediaEx(const QVariantList& settings, bool reAdd);
    bool importGalleryDirectory(const QStringList& paths, const QString& categorySource = defaultCategoryID);
    bool importMusicDirectory(const QStringList& paths, const QString& categorySource = defaultCategoryID);
    bool importiTunesMusicLibrary(bool rescan);
    bool refreshLibraryWithAdditionalFolders(const QVariantList& settings, bool fromMonitor, bool isRsLbry);
    // Monitored folder path -> the changed paths below it. Returns when the
    // scan has ended.
    bool refreshLibraryFromFileMonitor(const QHash<QString, QStringList>& changes);
    bool refreshImportedDocumentInBackground();
    // Each returns once the removal has ended; NO always.
    bool removeDirectoryWithSource(const QString& categorySource, int type);
    bool removeGalleryDirectory(const QStringList& paths);
    bool removeMusicDirectory(const QStringList& paths);
    // Brings soft-deleted photos and videos of those files back, on the
    // calling thread.
    void importSoftDeletedGallery(const QStringList& paths);
    // Main thread.
    void taskFinished(const std::shared_ptr<PCMediaResult>& result);
    void addImportMediaOperation(const LibraryFolders& folders);
    void addRefreshMediaOperation(const LibraryFolders& folders, bool fromFileMonitor, bool isRsLbry);
    // The library folders of the categories of the library: gallery then
    // music, each with that task type.
    static LibraryFolders categoryFolders(int taskType);

    // --- queued library edits (PCMediaOperationTasks.cpp) ------------------
    // Pauses the library and phone-import monitors, marks the operations
    // object as processing and, for a positive total, queues the song
    // update; the update clears the mark and resumes the monitors.
    using MusicInfos = QList<std::shared_ptr<PCMusicInfo>>;
    void updateStarted(const MusicInfos& musicArray, const MusicInfos& updateArray, qint64 totalNum);
    // Each queues a MediaOp of its request type (0 to 7 in this order).
    void addMusicToNewPlaylist(const QVariantList& musicArray, const QString& playlistID);
    void addMusicToPlaylist(const QVariantList& musicArray, const QString& playlistID);
    void addMusicGroupToNewPlaylist(const QVariantList& groups, const QString& playlistID);
    void addMusicGroupToPlaylist(const QVariantList& groups, const QString& playlistID);
    void addGalleryToAlbum(const QVariantList& galleryArray, const QString& albumID, const QString& albumName);
    void addGalleryToNewAlbum(const QVariantList& galleryArray, const QString& albumID, const QString& albumName);
    void addGalleryGroupToAlbum(const QVariantList& groups, const QString& albumID, const QString& albumName);
    // The same, named by the album the media database holds under that ID
    // (a null name, which the task logs and ignores, for an unknown ID).
    void addGalleryToAlbum(const QVariantList& galleryArray, const QString& albumID);
    void addGalleryGroupToAlbum(const QVariantList& groups, const QString& albumID);
    void addGalleryGroupToNewAlbum(const QVariantList& groups, const QString& albumID, const QString& albumName);
    // Timeline events (event objects or group descriptions naming them by
    // "PC_Group_ID") become the descriptions of their gallery items, a burst
    // or highlight video one item, and go to the album as addGalleryToAlbum
    // or, for a new album, addGalleryToNewAlbum.
    void addGalleryTimelineGroupToAlbum(const QVariantList& galleryGroupArray, const QString& albumID,
                                        const QString& albumName, bool isNewAdd);
    // The work a MediaOp runs: reports setProcess per item, stops at its
    // cancel flag and ends with its finish. Without the work of the playlist
    // and album edits these only close the task.
    virtual void addMusicToPlaylistOp(const QVariantList& musicArray, const QString& playlistID,
                                      const std::shared_ptr<MediaOp>& mediaOp);
    virtual void addMusicGroupToPlaylistOp(const QVariantList& groups, const QString& playlistID,
                                           const std::shared_ptr<MediaOp>& mediaOp);
    virtual void addGalleryToAlbumOp(const QVariantList& galleryArray, const QString& albumID,
                                     const QString& albumName, const std::shared_ptr<MediaOp>& mediaOp);
    virtual void addGalleryGroupToAlbumOp(const QVariantList& groups, const QString& albumID,
                                          const QString& albumName, const std::shared_ptr<MediaOp>& mediaOp);
    void setIsTaskImportRun(bool value) { m_isTaskImportRun = value; }

    // "<Music folder>/iTunes/iTunes Music Library.xml" when that file
    // exists, else the empty text.
    static QString getiTunesMusicLibraryPath();

    // Playback and the operations that only read the library. Groups are
    // dictionaries of "PC_Group_ID", "PC_Group_Type", "PC_Group_Name",
    // "PC_Group_ROOTID" and "PC_Group_Extend".
    using PlayList = QList<std::shared_ptr<PCMusicContent>>;
    // Posts PC_NOTIFICATION_PLAYMUSIC for the player; nothing for an empty list.
    void playMusic(const PlayList& musics, int index, bool inRecent);
    void playDeviceMusic(const PlayList& musics, int index, bool inRecent);
    void playMusicGroup(const QVariantList& groups, bool addRecent);
    // Selects files in the file manager ("PC_Media_Path" of each entry).
    void showLocalMediaFiles(const QVariantList& media);
    void showGroupFiles(const QVariantList& groups);
    // The media field groups of that type are matched on; empty for none.
    static QString groupKey(int type);
    bool checkGroupsContentsType(const QVariantList& groups, const QStringList& typeExtArray);
    // {"notification": name, "object": value}, posted on the calling thread.
    void postNotification(const QVariantMap& notification);
    MediaFileList getAllMusicMediaFile();
    bool isStopTask() const { return false; }
    // What shows files to the user: the file manager's ShowItems over D-Bus,
    // else the first file's folder. Tests put a recorder in its place;
    // returns the one it replaces.
    using FileRevealer = std::function<void(const QList<QUrl>&)>;
    static FileRevealer setFileRevealer(FileRevealer revealer);

    // The phone check every transfer entry point makes: YES for a phone that
    // is mounted (state 3 or more); a phone still connecting gets the refusal
    // box; no phone gives NO without a box.
    bool isDeviceAvaliable(const PhonePtr& device);
    bool canSendMediaToDevice(const PhonePtr& device) { return isDeviceAvaliable(device); }
    // The phone a request goes to: the listed phone of that UUID (none when
    // no listed phone has it), or without a UUID the last phone with a
    // storage in use.
    PhonePtr chooseDevice(const QString& deviceUUID) const;

    // What looks the library items of the sends and removals by ID up: the
    // media store. Tests put their own in place (empty restores the store);
    // returns the one it replaces.
    using MediaLookup = std::function<MediaFileList(const QString& mediaID)>;
    static MediaLookup setMediaLookup(MediaLookup lookup);

    // Sends library items by media ID. Only the first event ID, if any, is
    // handed on.
    void sendMediaToDevice(const QStringList& mediaIDs, int mediaType, const QString& deviceUUID,
                           const UserData& userData, const QStringList& eventIds);
    void sendMediaToDevice(const QStringList& mediaIDs, int mediaType, const QString& deviceUUID,
                           const UserData& userData)
    {
        sendMediaToDevice(mediaIDs, mediaType, deviceUUID, userData, {});
    }
    // Builds a send record per item into the all list, and into the send
    // list those the phone lacks; returns the bytes of the records it put on
    // the send list.
    quint64 groupSendMediaToDevice(const MediaFileList& mediaFiles, PCDeviceSyncDatabase* deviceSyncDatabase,
                                   DeviceMediaList& sendArray, DeviceMediaList& mediaArray, int mediaType);

    void removeMediaFromDevice(const QStringList& mediaIDs, const QString& deviceUUID, const UserData& userData,
                               const QStringList& eventIds);
    void removeMediaFromDevice(const QStringList& mediaIDs, const QString& deviceUUID, const UserData& userData)
    {
        removeMediaFromDevice(mediaIDs, deviceUUID, userData, {});
    }
    // Appends the removal record of an item recorded on the phone.
    void removeMediaFromDevice(const std::shared_ptr<PCMediaFile>& mediaFile,
                               PCDeviceSyncDatabase* deviceSyncDatabase, DeviceMediaList& removeArray);

    void sendMusicToDevicePlaylist(const QStringList& musicIDs, const QString& playlistName,
                                   const QString& deviceUUID, const QVariant& userData);
    void removeMusicFromDevicePlaylist(const QStringList& musicIDs, const QString& playlistName,
                                       const QString& deviceUUID, const QVariant& userData);

    // Group sends and removals. A missing (nil) group list does nothing.
    using MusicGroups = QList<std::shared_ptr<QVMusicGroupContent>>;
    using GalleryGroup = std::variant<std::shared_ptr<QVAlbumContent>, std::shared_ptr<OBLEvent>>;
    using GalleryGroups = QList<GalleryGroup>;
    using OlderGroups = QList<std::shared_ptr<PCGroupContent>>;
    using EventList = QList<std::shared_ptr<OBLEvent>>;
    // Music pages: 0 artist, 1 album, 2 playlist, 3 genre, 4 album within an
    // artist, 5 album within a genre.
    void sendMediaGroupToDevice(const std::optional<MusicGroups>& groups, const QString& deviceUUID,
                                const UserData& userData, int groupType);
    void removeMediaGroupFromDevice(const std::optional<MusicGroups>& groups, const QString& deviceUUID,
                                    const UserData& userData, int groupType);
    // Gallery pages: 6 album entries, 7 events.
    void sendGalleryGroupToDevice(const std::optional<GalleryGroups>& groups, const QString& deviceUUID,
                                  const UserData& userData, int groupType);
    void removeGalleryGroupFromDevice(const std::optional<GalleryGroups>& groups, const QString& deviceUUID,
                                      const UserData& userData, int groupType);
    // The older window tree's groups, each with its own type. The event IDs
    // are not consulted.
    void sendMediaGroupToDevice(const std::optional<OlderGroups>& groups, const QString& deviceUUID,
                                const UserData& userData, const QStringList& eventIds = {});
    void removeMediaGroupFromDevice(const std::optional<OlderGroups>& groups, const QString& deviceUUID,
                                    const UserData& userData, const QStringList& eventIds = {});

    // Sends from selection dictionaries ("PC_Media_ID", "PC_Group_Type", ...).
    // Every item found becomes a record and counts, on the phone or not; the
    // library items concerned go on as the task's user data.
    quint64 sendToDeviceWithMediaFile(const std::shared_ptr<PCMediaFile>& mediaFile, int mediaType,
                                      DeviceMediaList& mediaArray, DeviceMediaList* allMediaArray,
                                      UserData& updateArray);
    quint64 sendToDeviceWithMediaFileArray(const MediaFileList& mediaFiles, int mediaType, DeviceMediaList& mediaArray,
                                           UserData& updateArray);
    void sendGroupToDevice(const QVariantList& selection, const QString& deviceUUID, DeviceMediaList& mediaArray,
                           DeviceMediaList& allMediaArray, UserData& updateArray, quint64& totalSize);
    void sendMusicToDevice(const QVariantList& selection, const QString& deviceUUID);
    void sendGalleryToDevice(const QVariantList& selection, const QString& deviceUUID);
    void sendMusicGroupToDevice(const QVariantList& selection, const QString& deviceUUID);
    void sendGalleryAlbumGroupToDevice(const QVariantList& selection, const QString& deviceUUID);
    void sendGalleryTimeGroupToDevice(const QVariantMap& selection, const QString& deviceUUID);

    // Drops that involve the phone: each checks the drop and queues one drag
    // task; nothing is copied here. A missing (nil) list does nothing. Drops
    // onto the phone check the phone and its free space; drops from it
    // queue even without a phone, whose task then ends at its device check.
    using DeviceAudioList = QList<std::shared_ptr<PCDeviceAudio>>;
    void dragMusicToDevicePlaylist(const std::optional<MediaFileList>& musics, const QString& playlistName);
    // Group descriptions ("PC_Group_Type", "PC_Group_Name", ...).
    void dragMusicDetailGroupToDevicePlaylist(const QVariantList& groups, const QString& playlistName);
    void dragMusicGroupToDevicePlaylist(const QVariantList& groups, const QString& playlistName);
    bool dragGalleryFileToDeviceAlbum(const std::optional<MediaFileList>& files, const QString& albumPath,
                                      const QString& albumName);
    bool dragGalleryAlbumToDeviceAlbum(const QVariantList& groups, const QString& albumPath, const QString& albumName);
    bool dragGalleryTimelineToDeviceAlbum(const EventList& groups, const QString& albumPath, const QString& albumName);
    // Files of the file manager.
    bool dragSystemMusicToDevice(const std::optional<QStringList>& paths, const QString& playlistName);
    bool dragSystemGalleryToDevice(const std::optional<QStringList>& paths, const QString& albumPath,
                                   const QString& albumName);
    // Phone paths or phone song records.
    bool dragMediaFromDevice(const std::optional<QStringList>& paths, bool dragToOblOrNot, const QString& targetPath,
                             const QString& targetID, const QString& albumName);
    bool dragMusicFromDevice(const std::optional<DeviceAudioList>& musics, const QString& playlistID,
                             const QString& playlistName);
    bool dragMusicFromDeviceToDevice(const std::optional<DeviceAudioList>& musics, const QString& playlistName,
                                     const QString& formPlaylist);
    bool newMusicFromDeviceToDevice(const std::optional<DeviceAudioList>& musics, const QString& playlistName,
                                    const QString& formPlaylist);
    bool dragGalleryFromDeviceToDevice(const std::optional<QStringList>& paths, const QString& albumPath,
                                       const QString& albumName);
    bool newGalleryFromDeviceToDevice(const std::optional<QStringList>& paths, const QString& albumPath,
                                      const QString& albumName);

    // Names of new phone playlists: the first free proposal, and whether the
    // current phone already has a playlist of a name (case ignored). Without
    // a usable phone the refusal box, and the empty text or NO.
    QString getNewDevicePlaylistName();
    bool isNewDevicePlaylistNameExist(const QString& name);
    // Posts PC_NOTIFICATION_CREATEPLAYLIST, then PC_NOTIFICATION_FINISH_IMPORT_PLAYLIST.
    void importPlayListFinished(const QVariant& sender = {});

    // New playlists and albums, each named through the name dialog shown
    // under the given window key (empty: the operation's own). While a
    // playlist, album or drag task is first in the queue they refuse with a
    // box and show no dialog. Library ones: null after a dialog error or
    // cancel; an empty object when refused or nothing was made.
    std::shared_ptr<PCPhotoAlbum> createPhotoAlbumInPC(const QString& key = {});
    // Made on the main thread; also recorded in every known phone's sync
    // database, connected or not.
    std::shared_ptr<PCMusicPlaylist> createPlaylistInPC(const QString& key = {});
    std::shared_ptr<PCMusicPlaylist> createPlaylistInPC_MainThread(const QString& key);
    bool createPlaylistInComputer(const QString& key, QString& playlistId, QString& playlistName);
    QString createMusicPlaylistID();
    // Phone ones only ask: the typed playlist name, or the album's folder
    // below the storage in use. Empty text without a usable phone (after
    // the box), nothing after refusal, error or cancel.
    std::optional<QString> createPlaylistInDevice();
    std::optional<QString> createAlbumInDevice();
    // Whether the folder exists and is already a listed album (case ignored).
    bool isNewAlbumNameExistInPC(const QString& folderPath);
    // A folder below the gallery album folder that no listed album uses.
    QString uniqueFolderAblum(const QString& folderName);
    // The path, or a numbered sibling of it that no listed album uses.
    QString uniqueFolder(const QString& folderPath);
    // The proposal for the nth new album.
    static QString albumProposal(int n);
    // A name that stays one folder below where it is put: no separators,
    // not "." or "..".
    static bool isPlainFolderName(const QString& name);
    // Whether the last album dialog paused a library import.
    bool isTaskImportRun() const { return m_isTaskImportRun.load(); }

    // The transfer type of a library item: 1 for songs, 2 for photos and
    // videos.
    static int transferTypeOf(const PCMediaFile& mediaFile);

    // The processing handshake between a flow (a worker that reads isCancel
    // between its steps and breaks when it ends) and whoever stops it.
    bool isCancel() const;
    void setIsCancel(bool cancel);
    bool isProcessing() const;
    void setIsProcessing(bool processing);
    void startProcessingThread();
    void breakProcessingThread();
    // Both wait at most the processing-wait setting (seconds, 30 when not
    // set) on the application clock and log when they give up: a flow that
    // never breaks must not hang quit. YES when no flow runs any more.
    bool waitProcessingThread();
    bool stopProcessingThread();
    bool cancelProcessing() { return stopProcessingThread(); }
    // The progress views' stop: forgets that a progress view is loading,
    // then stops the flow.
    bool stopProgress(const QVariant& sender = {});
    // Shows the progress window of a content update (made once, cancellable,
    // titled "UPDATING_CONTENT") and starts a processing flow; returns when
    // the window's run ends: when the flow breaks, or when Cancel has
    // stopped it. Any thread; the window runs on the main thread.
    void updateStarted();
    // Main thread; made on first use.
    std::shared_ptr<QVProgressWindow> progressWindowController();

    // The size of the files of the phone's live playlists of those names.
    quint64 calculatePlaylistFileSize(const QStringList& playlistNames, const PhonePtr& syncDevice);

    // The library's import rules.
    // Index of the folder that takes the file, or -1.
    static int findCategory(const QString& filePath, const QList<std::shared_ptr<PCLibraryFolder>>& folders,
                            const QString& mediaClass);
    static bool checkMediaClass(const QString& mediaClass);
    static bool isMediaClassMatchedImportType(int folderType, const QString& mediaClass);
    // The paths of the tracks of an iTunes library file; none when the file
    // cannot be read or holds no tracks (error, when given, says why; it
    // stays empty for a missing file: the library is optional).
    static QStringList getiTunesArray(const QString& path, QString* error = nullptr);
    bool isRelativeDirectory(const QString& path, const QStringList& withDirectorys) const;
    // The files a library scan takes for the search flags (2 gallery, 4
    // music, 8 documents; music and gallery together leave documents out);
    // nothing for none of them.
    static std::optional<PCFileFilter> getFolderSearchPredicate(int flags);
    // Keeps the scan out of the system's own folders.
    PCFileFilter filterPredicate() const;
    // Albums made from library folders: named by the folder.
    static QString getAlbumNameWithFolderPath(const QString& folderPath, int folderType);
    // The album of the folder (its path compared regardless of case), made
    // when there is none; its ID.
    static QString createPhotoAlbumIfNotExisted(const QString& folderPath, int folderType);
    // Deletes every photo album left without members; the folder paths of
    // the albums deleted.
    static QStringList removeEmptyAlbums();
    QString createPhotoAlbum(const QString& folderPath);

    std::shared_ptr<PCMediaFile> fetchGalleryMediaFileWithID(const QString& mediaID) const;
    MediaFileList fetchGalleryMediaFilesWithMediaIDs(const QStringList& mediaIDs) const;
    // The burst or highlight-video group the item belongs to, with its
    // members; null for an item of neither or one not in the library.
    std::shared_ptr<PCGalleryContent> fetchGalleryContentWithID(const QString& mediaID) const;
    // Appends the item's big square picture when the thumbnail cache has
    // one; nothing while it has none.
    static void setExistThumbnail(const QString& mediaUUID, QList<QImage>& thumbnailArray);

    // Names of new phone albums, as for playlists: the first free proposal,
    // and whether the phone gallery lists an album of that folder below
    // Pictures (case ignored; none while the phone gallery has not loaded).
    QString getNewDeviceAlbumName();
    bool isNewDeviceAlbumNameExist(const QString& name);

    // Library playlist membership. Songs are dictionaries with "PC_Media_ID";
    // groups are group descriptions. Every change reaches the media
    // database, the playlist collection and every known phone's copy of the
    // playlist, each phone in one transaction per operation.
    void addMusicToPlaylistOp(const QVariantList& musics, const QString& playlistID, PCMediaOpProgress& mediaOp);
    void addMusicGroupToPlaylistOp(const QVariantList& groups, const QString& playlistID, PCMediaOpProgress& mediaOp);
    // A drop: added at once on the calling thread.
    void dragMusicDetailGroupToPlaylist(const QVariantList& groups, const QString& playlistID);
    // NO when the user declines.
    bool removeMusicFromPlaylist(const QVariantList& musics, const QString& playlistID);
    bool removeMusicPlaylist(const QVariantList& groups);
    // The per-song step: counts a member as existing, else inserts it
    // everywhere and counts it as inserted. An empty ID counts nothing.
    static void addMusicToPlaylist(const QString& mediaID, const QString& playlistID, bool& isAdded,
                                   qint64& insertedMusic, qint64& existedMusic);
    // Posts PC_NOTIFICATIONADDMUSICTOPLAYLIST, stamps the playlist's dates
    // when anything was added and shows the result.
    static void postAddMusicToPlaylist(bool isAdded, const QString& playlistID, const QString& playlistName,
                                       qint64 insertedMusic, qint64 existedMusic);

    // Removing songs from the library after one question: OK sends the
    // files to the Trash, Keep leaves them and soft-deletes the records.
    // removeMusic: YES when songs were looked for; NO when declined or empty.
    bool removeMusic(const QVariantList& musics);
    // Groups of one type (0 artist, 1 album, 4 genre, 20 album within a
    // genre); other types remove nothing. NO only when declined.
    bool removeMusicGroup(const QVariantList& groups, int groupType);
    // The shared removal of library records, appending a change record per
    // removed song. A file the Trash refuses keeps its record and its
    // memberships. The media database is never locked together with a
    // phone's database.
    void removeMusicMediaFiles(const MediaFileList& mediaFiles,
                               QList<std::shared_ptr<PCUpdateMedia>>& removedMediaArray, bool keep);

    // A new library playlist named through the name dialog; its name, or
    // null when cancelled or when none was made.
    QString createMusicPlaylist();
    // A new library album from the name dialog's folder, which must lie
    // directly inside the gallery album folder; its ID, or null.
    QString createPhotoAlbum();
    // The bodies of the album tasks, seen through any task.
    void addGalleryToAlbumOp(const QVariantList& galleryArray, const QString& albumID, const QString& albumName,
                             PCMediaOpProgress& mediaOp);
    void addGalleryGroupToAlbumOp(const QVariantList& groups, const QString& albumID, const QString& albumName,
                                  PCMediaOpProgress& mediaOp);
    // A new album named and placed by the name, with the groups queued into
    // it; its ID (null when no album was made).
    QString renameGalleryAlbum(const QVariantList& groups, const QString& newAlbumName);
    // The report of an album move: notifications and the result box.
    static void postAddToAlbum(const QString& albumID, const QString& albumName, qint64 insertedItem,
                               qint64 existedItem, const QList<std::shared_ptr<PCUpdateMedia>>& removedMediaArray,
                               const QStringList& removedAlbums);

    // Song information. The dialog's rows are made from library records;
    // its OK result is applied by updateMusicInformation, which queues the
    // update task unless a task is queued already.
    // A library record, or a song item (a dictionary with "PC_Media_ID").
    using SongInfoItem = std::variant<std::shared_ptr<PCMediaFile>, QVariantMap>;
    // Songs no longer in the library are left out; the dialog opens through
    // the main thread, without waiting. YES.
    bool getMusicInformation(const QList<SongInfoItem>& musicArray);
    void getMusicInformationInMainThread(const MusicInfos& rows);
    // Main thread, from the dialog's OK action after it closed.
    void updateMusicInformation();
    // The older window for groups: NO when refused because a task runs.
    bool getMusicGroupInformation(const QVariantList& musicGroupArray);
    MusicInfos getGroupsContents(const QVariantList& groups);
    static std::shared_ptr<PCMusicInfo> musicInfoWithMediaFile(const PCMediaFile& mediaFile);
    // A dialog runs its own recognition (the background pass holds meanwhile).
    void setSongInfoState(bool running) { m_isSongInfoRunning.store(running); }
    bool getSongInfoState() override { return m_isSongInfoRunning.load(); }
    // The open dialog and the number of rows it was opened with.
    std::shared_ptr<QVSongInfoDialog> songInfoViewController() const;
    qint64 songInfoRowCount() const;

    // The background album-cover pass: the recognition manager is made on
    // first use (none when no recogniser is installed) and kept.
    void getMp3GraceNoteArray(const QList<PCMusiceNode>& items);
    void stopGetMp3GraceNote();
    void removeGracenoteCacheFile();
    // Stores the cover of a recognition result as the song's thumbnails and
    // records the outcome (1 stored, 2 no cover, 3 a cover was there).
    void updateMp3Thumbnail(const PCMusicInfo& musicInfo);
    bool gracenoteTaskNeedPause() override;
    void gracenoteTaskReceived(bool flag, const GracenoteItem& track) override;
    void gracenoteTaskFinished(const QList<PCMusiceNode>& items) override;
    void gracenoteFailed(const QString& failure) override;
    void setDelegate(std::weak_ptr<PCMediaOperationDelegate> delegate);

    // Gallery removal. Item descriptions carry "PC_Media_ID" (or a burst or
    // highlight-video mark with its members) and "PC_Media_Path"; group
    // descriptions "PC_Group_ID", "PC_Group_Type" (0 album, 1 event) and for
    // albums "contentType" and "allUUIDS". Keep leaves the files and
    // soft-deletes the records; otherwise the files go to the Trash, and a
    // file the Trash refuses keeps its record and memberships.
    using ChangeRecords = QList<std::shared_ptr<PCUpdateMedia>>;
    // After the question: NO when the user cancelled.
    bool removeGallery(const QVariantList& items);
    // The event's store is written first; NO, with the files left in the
    // event and in the library, when it refuses the change.
    bool removeEvent(const QVariantList& items, const QStringList& eventFiles, const QString& eventId);
    // No question, files kept; NO without items or event, or as above.
    bool removeEvent_inFinderOperation(const QVariantList& items, const QStringList& eventFiles,
                                       const QString& eventId);
    void removingGallery(const QVariantList& items, bool keep);
    void removeGroup(const QVariantList& items, ChangeRecords& removedMediaArray, bool keep);
    // One record; YES when it left the library.
    bool removeGallery(const std::shared_ptr<PCMediaFile>& mediaFile, QStringList* removedMediaIDArray,
                       ChangeRecords& removedMediaArray, bool keep, bool removeFromEvent);
    bool removeGalleryGroup(const QVariantList& groups);
    void removingGalleryGroup(const QVariantList& groups, bool keep);
    // Album rows and memberships only; files and records stay.
    bool removeGalleryAlbum(const QVariantList& groups);
    // Deletes a folder directly inside the gallery album folder that holds
    // nothing but ".DS_Store" files.
    static void removeEmptyFolders(const QStringList& paths);
    static void removeEmptyFolder(const QString& path);
    // Keeps the shot at index and trashes the others; NO for an index out
    // of range.
    bool bestShot(QVariantList& items, int index);
    // oldCover may be empty. YES.
    bool changeCover(const QVariantMap& oldCover, const QVariantMap& newCover);
    // A renaming of a file name: the new text, or null for none.
    using RenameOperation = QString (*)(const QString&);
    void renameGalleryFile(RenameOperation operation, const QVariantMap& galleryDict, ChangeRecords& updatedArray);
    // The cover mark "_COVER" before the extension of the file name: null
    // when the name carries it already (in any case).
    static QString addCoverSuffix(const QString& path);
    // Only the file name loses its first mark; null when it has none.
    static QString removeCoverSuffix(const QString& path);
    static QString mediaPathWithDisplayName(const PCMediaFile& mediaFile);

    bool renameMusicTitle(const QString&, const QString&) { return true; }
    bool renameMusicAlbum(const QString&, const QString&) { return false; }
    bool renameMusicArtistUnderAlbum(const QString&, const QString&) { return false; }

private:
    // The event's files out of the event; NO when its store refused.
    bool removeFromEventFirst(const QStringList& eventFiles, const QString& eventId);
    struct GroupCollection;
    // The songs of a music group: artist, album and genre (empty when not
    // wanted) all match.
    static MediaFileList fetchGroupSongs(const QString& album, const QString& artist, const QString& genre);
    static MediaFileList photoAlbumMembers(const QString& albumID);
    static MediaFileList eventItems(const std::shared_ptr<OBLEvent>& event);
    // Adds one older group's members (or playlist, or event) to the collection.
    void collectOlderGroup(const PCGroupContent& group, GroupCollection& collection, const char* unsupportedLog);
    // Adds the songs of each music group (or, for playlists, the playlist).
    void collectMusicGroups(const MusicGroups& groups, int groupType, GroupCollection& collection,
                            const char* unsupportedLog);
    void finishGroupSend(const PhonePtr& device, const GroupCollection& collection, const UserData& userData);
    void finishGroupRemoval(const PhonePtr& device, const GroupCollection& collection, const UserData& userData);

    // The songs of music group descriptions (detail: within an artist or genre).
    static MediaFileList dragGroupSongs(const QVariantList& groups, bool detail);
    // The cancel check and the free-space rule of drops onto the phone;
    // send runs on the main thread when the drop goes on. The storage
    // figures, when refreshed first, are asked of the phone on the drops'
    // worker, so the drop is decided once they arrive.
    void dropFitsOnPhone(const PhonePtr& device, quint64 total, bool refreshStorage, const char* cancelLog,
                         std::function<void()> send);
    // Asks the phone for its storage figures on the drops' worker and runs
    // then on the main thread once they are in: the main thread never waits
    // for the phone to decide whether a send fits.
    void afterStorageRefresh(const PhonePtr& device, std::function<void()> then);
    std::atomic<int> m_dropsDeciding{0};

    // The phone of the selection senders: the listed phone of the UUID, or
    // without one the current connected phone; checked as every send is.
    PhonePtr selectionDevice(const QString& deviceUUID, bool needsAvailableDevice);
    // Storage refresh, log, free-space rule: send runs on the main thread
    // when the send may go on, else the refusal box is shown.
    void selectionFits(const PhonePtr& device, quint64 total, qsizetype items, const char* logFormat,
                       std::function<void()> send);

    // The current connected phone with an available device object, else
    // the refusal box and null.
    PhonePtr namingDevice();

    // The refusal box of the transfer half.
    static void showTransferBox(const char* titleKey, const char* messageKey);
    // Logs when the live devicePlaylist row of the name is missing.
    static void checkDevicePlaylist(const PhonePtr& device, const QString& playlistName, const char* missingLog);

    // The refusal while a playlist, album or drag task is first in the
    // queue: the box, and YES.
    static bool refuseWhileCreating(const char* titleKey);
    static QVNewNameAnswer runNameDialog(int type, const QString& key, const QString& defaultKey);
    // The library playlist row and its phone rows; the new ID or empty.
    static QString insertLibraryPlaylist(const QString& name);

    struct ProgressWindow;
    static std::shared_ptr<ProgressWindow> makeProgressWindow();
    // The flow's end closes the progress window when one runs.
    void progressFlowEnded();
    // Main thread.
    static void endProgressRun(const std::shared_ptr<ProgressWindow>& progress);

    // Made with the object and never replaced: the flow's thread reads it.
    const std::shared_ptr<ProgressWindow> m_progress = makeProgressWindow();
    std::atomic<bool> m_isTaskImportRun{false};
    std::atomic<bool> m_isSongInfoRunning{false};
    // The open song-information dialog and its row count.
    mutable std::mutex m_songInfoLock;
    std::shared_ptr<QVSongInfoDialog> m_songInfoViewController;
    qint64 m_songInfoRowCount = 0;
    // Made by the first background pass, then kept.
    mutable std::mutex m_gracenoteLock;
    std::shared_ptr<PCGracnoteTaskMgr> m_gracenoteTaskMgr;
    std::weak_ptr<PCMediaOperationDelegate> m_delegate;
    mutable std::mutex m_conditionLock;
    std::condition_variable m_condition;
    bool m_isCancel = false;
    bool m_isProcessing = false;
    // The drops' storage refreshes, one at a time in the order of the drops;
    // ended (before the hops go) with the object.
    std::unique_ptr<OBLOperationQueue> m_dropWorker;
    OBLMainThreadHops m_dropHops;
};

// The setting that bounds the processing waits (seconds).
inline const QString PCMediaOperationProcessingWaitSecondsKey = QStringLiteral("PCMediaOperationProcessingWaitSeconds");
