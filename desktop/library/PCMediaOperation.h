#pragma once
// The library-side operations shared by the whole application: imports,
// rescans, document refreshes, album and playlist edits, and the transfer
// half through which pages send library items to a phone or remove them
// from it. One object per process; tests put a recording double in its
// place.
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

class OBLEvent;
class PCDeviceAudio;
class PCDeviceMedia;
class PCGroupContent;
class QVAlbumContent;
class QVMusicGroupContent;
class PCDeviceSyncDatabase;
class PCGalleryContent;
class PCLibraryFolder;
class PCMediaFile;
class PCMusicContent;
class PCMusicPlaylist;
class PCPhotoAlbum;
class QVNewNameViewController;
class PCSyncDevice;

class PCMediaOperation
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

    PCMediaOperation() = default;
    virtual ~PCMediaOperation();
    PCMediaOperation(const PCMediaOperation&) = delete;
    PCMediaOperation& operator=(const PCMediaOperation&) = delete;

    static std::shared_ptr<PCMediaOperation> sharedPCMediaOperation();

    // Rescans the whole library: a refresh task on the application task
    // queue, behind whatever is queued. YES.
    virtual bool refreshLibrary();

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

    // The size of the files of the phone's live playlists of those names.
    quint64 calculatePlaylistFileSize(const QStringList& playlistNames, const PhonePtr& syncDevice);

    // The library's import rules.
    // Index of the folder that takes the file, or -1.
    static int findCategory(const QString& filePath, const QList<std::shared_ptr<PCLibraryFolder>>& folders,
                            const QString& mediaClass);
    static bool checkMediaClass(const QString& mediaClass);
    static bool isMediaClassMatchedImportType(int folderType, const QString& mediaClass);
    // The paths of the tracks of an iTunes library file.
    static QStringList getiTunesArray(const QString& path);
    bool isRelativeDirectory(const QString& path, const QStringList& withDirectorys) const;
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

    bool renameMusicTitle(const QString&, const QString&) { return true; }
    bool renameMusicAlbum(const QString&, const QString&) { return false; }
    bool renameMusicArtistUnderAlbum(const QString&, const QString&) { return false; }

private:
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
    // The cancel check and the free-space rule of drops onto the phone
    // (the storage figures refreshed first or not); YES when the drop goes on.
    bool dropFitsOnPhone(const PhonePtr& device, quint64 total, bool refreshStorage, const char* cancelLog);

    // The phone of the selection senders: the listed phone of the UUID, or
    // without one the current connected phone; checked as every send is.
    PhonePtr selectionDevice(const QString& deviceUUID, bool needsAvailableDevice);
    // Storage refresh, log, free-space rule; YES when the send may go on.
    bool selectionFits(const PhonePtr& device, quint64 total, qsizetype items, const char* logFormat);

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
    static std::shared_ptr<QVNewNameViewController> runNameDialog(int type, const QString& key,
                                                                  const QString& defaultKey);
    // The library playlist row and its phone rows; the new ID or empty.
    static QString insertLibraryPlaylist(const QString& name);

    std::atomic<bool> m_isTaskImportRun{false};
    mutable std::mutex m_conditionLock;
    std::condition_variable m_condition;
    bool m_isCancel = false;
    bool m_isProcessing = false;
};

// The setting that bounds the processing waits (seconds).
inline const QString PCMediaOperationProcessingWaitSecondsKey = QStringLiteral("PCMediaOperationProcessingWaitSeconds");
