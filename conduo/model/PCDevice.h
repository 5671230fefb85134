#pragma once
// One connected phone: its identity, its storages and cached playlists, and
// every operation callers run against a phone. The base implements a few
// operations on top of the primitives (storage choice, the playlist cache,
// related-playlist updates, playlist import, the plain file send); for every
// other one it logs that the operation is missing and answers a neutral
// default (PCNotImplementedOperations.h), and the transports supply the real
// behaviour. Every operation is virtual, the base's own ones too, so that a
// test double can answer any of them. Device objects are shared
// (std::shared_ptr) and used from several threads; every operation runs
// synchronously on its caller's thread.
#include "DeviceMapMedia.h"
#include "DevicePlaylist.h"
#include "FileProcessInfo.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMediaStorageInfo.h"
#include "PCMediaSyncOperation.h"
#include "PCDeviceStorageInfo.h"
#include "PCFileAttr.h"
#include "PCNotImplementedOperations.h"
#include "PCSyncItemCount.h"
#include "PCPlaylist.h"
#include "PCPlaylistSyncOperation.h"

#include "OBLError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

class AlbumDeletingDelegate;
class DeviceDragDelegate;
class DeviceMediaImportDelegate;
class DeviceMediaQueryDelegate;
class DeviceMediaSyncDelegate;
class DevicePlaylistImportDelegate;
class FileOperationDelegate;
class DevicePlaylistSyncDelegate;
class DeviceWithMainOpDelegate;
class MapStatusUpdatedDelegate;

// A media collection: lower-cased file name -> (lower-cased device path ->
// record), so that all files of one name are found together.
using PCMediaGroup = QHash<QString, DeviceMapMediaPtr>;
using PCDeviceMediaCollection = QHash<QString, PCMediaGroup>;
using PCMediaCollectionPtr = std::shared_ptr<PCDeviceMediaCollection>;
using DevicePlaylistList = QList<DevicePlaylistPtr>;

class PCDevice : public std::enable_shared_from_this<PCDevice>
{
public:
    enum class Operation {
#define PC_OPERATION_ENUM(operation, text, answer) operation,
        PC_NOT_IMPLEMENTED_OPERATIONS(PC_OPERATION_ENUM)
#undef PC_OPERATION_ENUM
    };
    enum class DefaultAnswer { Nothing, No, Yes, Nil, Zero, Argument };
    struct NotImplementedOperation
    {
        Operation operation;
        const char* name;
        const char* logText;
        DefaultAnswer answer;
    };
    // Every operation the base leaves to the transports.
    static std::span<const NotImplementedOperation> notImplementedOperations();

    virtual ~PCDevice() = 0;
    PCDevice(const PCDevice&) = delete;
    PCDevice& operator=(const PCDevice&) = delete;

    // Identity, set by the transport that found the phone.
    QString deviceUUID() const;
    QString deviceModel() const;
    QString deviceName() const;
    // The version of the phone maker's user interface.
    QString deviceVeldraVersion() const;
    virtual quint32 pid() const;
    // True while the phone can be used; long operations stop when it turns false.
    bool available() const { return m_available; }

    // The storages, set by the transport; also by their keys
    // "internalStorage", "externalStorage" and "defaultStorage" (storageForKey).
    PCDeviceStorageInfoPtr internalStorage() const;
    PCDeviceStorageInfoPtr externalStorage() const;
    PCDeviceStorageInfoPtr defaultStorage() const;
    PCDeviceStorageInfoPtr storageForKey(const QString& key) const;
    // The storage list as it stands (the field; deviceStorageInfos() may fetch it).
    QList<PCDeviceStorageInfoPtr> storageInfoList() const;

    // Fixed tables, indexed by file type (0 to 6): the default device folder
    // of each type, the folder names and sub-paths the media import skips,
    // and the characters a host file name may not hold.
    const QStringList& syncDirNames() const { return m_syncDirNames; }
    const QList<QStringList>& excludeImportDirArray() const { return m_excludeImportDirArray; }
    const QList<QStringList>& excludeImportDirArrayEx() const { return m_excludeImportDirArrayEx; }
    const QStringList& illegalCharactorArray() const { return m_illegalCharactorArray; }

    bool isConnectMtpFirst() const { return m_isConnectMtpFirst; }
    void setIsConnectMtpFirst(bool value) { m_isConnectMtpFirst = value; }
    // 1 internal, 2 external, other values none.
    qint32 currentStorageType() const { return m_currentStorageType; }
    void setCurrentStorageType(qint32 value) { m_currentStorageType = value; }
    // Not owned.
    DeviceWithMainOpDelegate* deletgate() const { return m_deletgate; }
    void setDeletgate(DeviceWithMainOpDelegate* delegate) { m_deletgate = delegate; }

    // Media caches and transport-mode commands.
    virtual void getMeidaFileCollection();
    virtual PCMediaCollectionPtr getMediaFileCollection(int collectionType);
    virtual PCMediaCollectionPtr getMediaFileCollectionFromApk(int collectionType);
    // Whether the phone's media list of the type (1 images and videos, 2
    // audio) has been read and is held: only then does a lookup that finds
    // no phone file (mapDeviceMedia) say that the phone has none. A device
    // without such a list answers NO.
    virtual bool isMediaFileCollectionLoaded(int collectionType);
    virtual void stopMtpFileTransfer();
    virtual std::optional<QList<PCDeviceAudioPtr>> getDeviceAudios();
    virtual PCDeviceAudioPtr getAudioByDevicePath(const QString& devicePath);
    virtual void clearMediaFileCollection();
    virtual std::optional<QVariantMap> getDeviceBaseInfoFromApk();
    virtual std::optional<QVariantMap> getDeviceModel();
    virtual std::optional<QList<PCDeviceStorageInfoPtr>> getExistStorage();
    virtual bool connectMtp(OBLError* error);
    virtual void deviceMounted();
    virtual qint32 getDiskNum();
    virtual bool automountFromMtp();
    virtual bool automountFromMtpOn1011();
    virtual bool openAdbFromMtp();
    virtual bool openAdbFromMtpIn106();
    virtual bool openApkFromMtp();
    virtual bool openSyncTool();
    virtual bool sendMacNetStatus(bool status);
    virtual bool acmEnableInDevice();
    // One vendor MTP command; its MTP response code.
    virtual qint32 Libmtp_Custom_MTP_Command(quint16 code, quint32 p1, int dataType, const void* from,
                                             quint8 getset, quint32 len);
    virtual QByteArray getThumbnail(const QString& devicePath);
    virtual void setUnMountInit();
    virtual void waitACMMountPC();
    virtual void setWaitMountPC_OK();

    // Connection, pictures, storages and host processes.
    virtual bool connect(OBLError* error);
    virtual bool disconnect(OBLError* error);
    virtual QByteArray getDeviceSmallImage();
    virtual QByteArray getDeviceLargeImage();
    virtual bool getOsType();
    virtual bool updateDeviceStorageSize();
    virtual bool getDeviceStorageInfos();
    virtual std::optional<QList<PCDeviceStorageInfoPtr>> deviceStorageInfos();
    // The storage chosen by currentStorageType, else the default storage.
    virtual PCDeviceStorageInfoPtr currentStorage();
    virtual std::optional<QStringList> processNeedToClose();
    virtual bool closeProcess(const QStringList& names, int timeout);
    virtual bool needUnplugNotify();
    virtual QString tryMapDevicePath(const QString& devicePath);
    // Whether copies take their dates from the host file (MTP devices).
    virtual bool needUpdateModifiedDate() const;
    // The storage type text of the storage holding the path: the longest
    // mount point that the path continues at a "/" (or ends at), ignoring
    // case; null when none does.
    virtual QString testDevicePath(const QString& devicePath) const;
    virtual bool setupDevice();
    virtual qint64 getStorageType();

    // Device playlists.
    virtual void updateM3u();
    virtual std::optional<DevicePlaylistList> getDevicePlaylists();
    virtual std::optional<DevicePlaylistList> getDevicePlaylistsForMapping();
    // The cached playlists, read from the phone on first use (again after a
    // reload); the records are shared with the cache.
    virtual std::optional<DevicePlaylistList> devicePlaylists(bool reload);
    // The cache as it stands: no read from the phone (none until a first read).
    std::optional<DevicePlaylistList> cachedDevicePlaylists() const;
    virtual std::optional<DevicePlaylistList> devicePlaylistsForMapping();
    virtual bool removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error);
    virtual bool addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error);
    virtual bool addDevicePlaylistWithM3U(const DevicePlaylistPtr& playlist, OBLError* error);
    virtual bool writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error);
    virtual bool writeDevicePlaylistWithOutU3N(const DevicePlaylistPtr& playlist, OBLError* error);
    // Removes a playlist marked deleted, else rewrites or adds it, keeping
    // the cache in step.
    virtual bool updateDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error);
    // The cached playlists that hold the song (ignoring case): on deletion
    // the song leaves them (nothing is written; the caller writes them), on
    // update its id becomes 0 and its size the file's size, and each is
    // rewritten. The playlists changed; null for an empty path.
    virtual std::optional<DevicePlaylistList> updateRelatedDevicePlaylistByMusic(const QString& devicePath,
                                                                                bool isDelete, OBLError* error);
    // After writing a playlist whose songs were re-sent (id -1): those songs
    // get id 0 here and in every other cached playlist that holds them, and
    // those playlists are rewritten. False when the phone goes away meanwhile.
    virtual bool updateRelatedDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error);
    // Copies the playlist's songs to the Mac, telling the delegate about each
    // song; stops at the first song that fails and gives the delegate that
    // song's own error. Always false.
    virtual bool importPlaylist(const DevicePlaylistPtr& playlist, DevicePlaylistImportDelegate* delegate,
                                const QVariant& userData);

    // Files on the phone.
    // Copies a host file onto the storage of that key, below its mount point.
    virtual bool sendNormalFile(const QString& hostPath, const QString& storageType, const QString& devicePath,
                                bool overwrite, OBLError* error);
    virtual std::optional<QStringList> getMid_Cid();
    virtual bool sendFile(const QString& hostPath, const QString& devicePath, OBLError* error);
    virtual bool sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error);
    virtual bool getFile(const QString& hostPath, const QString& devicePath, OBLError* error);
    // Whether getFile lands a file whole: a fetch that fails or is cut short,
    // by a kill too, leaves nothing at a host path where nothing was, and an
    // item already there is replaced only by a whole copy. False unless the
    // transport is known to: its callers then fetch under a temporary name.
    virtual bool getFileLandsWhole() const;
    virtual bool removeFileAtDevicePath(const QString& devicePath, OBLError* error);
    virtual bool renameFileAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error);
    virtual bool replaceFileAtDevicePath(const QString& devicePath, const QString& withFileAtHostPath,
                                         OBLError* error);
    virtual std::optional<QStringList> subpathsOfDirectoryAtDevicePath(const QString& devicePath, OBLError* error);
    virtual std::optional<QStringList> contentsOfDirectoryAtPath(const QString& devicePath, OBLError* error);
    virtual bool itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error);
    virtual bool fileExistsAtDevicePath(const QString& devicePath, OBLError* error);
    virtual bool directoryExistsAtDevicePath(const QString& devicePath, OBLError* error);
    // The platform's file-attribute keys (CFileManager).
    virtual std::optional<QVariantMap> attributesOfItemAtDevicePath(const QString& devicePath, OBLError* error);
    virtual bool createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                             const QVariantMap& attributes, OBLError* error);
    virtual bool refreshDeviceFolder(const QString& devicePath, bool updateParent, OBLError* error);
    virtual bool _isPathDir(const QString& devicePath, OBLError* error);

    // File-manager and drag operations (the file browser's and the drag
    // task's side of the phone). Storage keys are "internalStorage" and
    // "externalStorage".
    //
    // The file-manager requests: a storage-relative path (or, for
    // fmGetItemsInFolder, a device path too) mapped below the storage's
    // mount point and handed to the k... primitives, which the transports
    // supply. fmCopyItem always answers null: its outcome reaches the caller
    // through the delegate and the error. copyItemOp: 1 host to phone, 2
    // phone to host, 3 within the phone.
    virtual std::optional<QList<PCFileAttrPtr>> fmGetItemsInFolder(const QString& folderPath,
                                                                   const QString& storageType, OBLError* error);
    virtual bool fmIsItemExist(const QString& path, bool* isDir, const QString& storageType, OBLError* error);
    virtual PCFileAttrPtr fmCopyItem(const FileProcessInfoPtr& fileProcessInfo, int copyItemOp,
                                     const QString& storageType, FileOperationDelegate* delegate, OBLError* error);
    virtual bool fmRemoveItem(const FileProcessInfoPtr& fileProcessInfo, const QString& storageType,
                              FileOperationDelegate* delegate, OBLError* error);
    virtual PCFileAttrPtr fmCreateFolder(const QString& path, const QString& storageType, OBLError* error);
    virtual bool fmRenameItem(const QString& path, const QString& newName, bool isDir, const QString& storageType,
                              FileOperationDelegate* delegate, OBLError* error);
    virtual std::optional<QList<PCFileAttrPtr>> kGetFileAndFoldersInFolder(const QString& devicePath,
                                                                           OBLError* error);
    virtual bool kIsItemExist(const QString& devicePath, bool* isDir, OBLError* error);
    virtual PCFileAttrPtr kCopyItem(const QString& srcPath, const QString& toPath, bool isDir, int copyItemOp,
                                    FileOperationDelegate* delegate, OBLError* error);
    virtual bool kRemoveItem(const QString& devicePath, bool isDir, FileOperationDelegate* delegate, OBLError* error);
    virtual PCFileAttrPtr kCreateFolder(const QString& devicePath, OBLError* error);
    virtual bool kRenameItem(const QString& devicePath, const QString& newName, bool isDir,
                             FileOperationDelegate* delegate, OBLError* error);
    //
    // The drag operations run on the caller's thread and report to the drag
    // delegate (which may be null) on it. Options (otherData): "DragMediaType"
    // 1 cancels before the start, 3 copies under a free name; "OverWrite" 1
    // sends songs already on the phone again; "DragOpType" non-zero reports
    // each song sent to recordInLocalDevice (with recordIntoOBL); "RootFlag"
    // puts a photo's whole host path below the album. A failed item is
    // logged and left out of the counters; the result is that of the last
    // item handled.
    //
    // The songs done (sent, or already on the phone); only counted ones
    // are listed, so none without a counter record.
    virtual QList<PCDeviceMediaPtr> sendMusicArrayToDevice(const QList<PCDeviceMediaPtr>& musics,
                                                           const PCSyncItemCountPtr& syncItem, bool recordIntoOBL,
                                                           DeviceDragDelegate* delegate, const QVariantMap& otherData);
    virtual bool dragMusicToDevicePlaylist(const QString& playlistName, const QList<PCDeviceMediaPtr>& addMusic,
                                           const PCSyncItemCountPtr& syncItem, DeviceDragDelegate* delegate,
                                           const QVariantMap& otherData);
    // Unsaved, with a new host id.
    virtual DevicePlaylistPtr getNewEmptyPlaylist(const QString& name);
    // Saved on the phone; null when that failed.
    virtual DevicePlaylistPtr createNewEmptyPlaylist(const QString& name);
    virtual bool dragMediaToAlbum(const QString& albumDir, const QList<PCDeviceMediaPtr>& hostMediaPathArray,
                                  const PCSyncItemCountPtr& syncItem, DeviceDragDelegate* delegate,
                                  const QVariantMap& otherData);
    // kind 0: device paths (QString); 1: gallery items as device paths; 2:
    // songs (PCDeviceAudioPtr), copied to hostDir followed by their whole
    // device path. hostID: the host album (1) or playlist (2).
    virtual bool dragPhoneMediaFromDevice(int kind, const QString& hostID, const QString& hostDir,
                                          const QVariantList& deviceMediaArray, const PCSyncItemCountPtr& syncItem,
                                          OBLError* error, DeviceDragDelegate* delegate, const QVariantMap& otherData);
    // Moves each photo into albumDir through a copy staged in hostTempDir.
    virtual bool dragAlbumFromDutToDut(const QString& hostTempDir, const QString& albumDir,
                                       const QStringList& albumPathArray, const PCSyncItemCountPtr& syncItem,
                                       OBLError* error, DeviceDragDelegate* delegate, const QVariantMap& otherData);
    // fromPlaylist: the source playlist's device id as text, empty for none;
    // isRemove moves the songs out of it. error and otherData are not used.
    virtual bool dragPlaylistFromDutToDut(const QString& playlistName, const QString& fromPlaylist, bool isRemove,
                                          const QList<PCDeviceAudioPtr>& deviceMusicArray,
                                          const PCSyncItemCountPtr& syncItem, OBLError* error,
                                          DeviceDragDelegate* delegate, const QVariantMap& otherData);
    // Writes a playlist built on the host to the phone, sending its missing
    // songs (all of them with isOverWrite); without isOverWrite the phone's
    // playlist of that name keeps its other songs after the host's.
    // isCancel is read once, before anything else. otherData is not used.
    virtual bool sendPlaylist(const DevicePlaylistPtr& playlist, bool isOverWrite, const std::atomic<bool>* isCancel,
                              const QVariantMap& otherData);

    // Hooks of the media engines.
    virtual DeviceMapMediaPtr mapDeviceMedia(const QString& hostPath, int mediaType, const QString& dstMediaPath);
    virtual void syncStarted();
    virtual void syncStopped(bool notify);
    virtual bool deviceIsRuv();
    virtual bool deviceIsRuv(OBLError* error);
    virtual bool deviceIsAcm();
    virtual std::optional<QVariantMap> wifiGetPairFromApk(const QString& key);

    // Media engine: names, discovery, single media, albums, synchronisation.
    // Built on the primitives above; every callback is made on the caller's
    // thread before the operation returns. Items are changed in place.
    // Import bits (importOp): copy into the host folder, copy into the photo
    // application's automatic-import folder, delete the phone file once this
    // run copied it.
    static constexpr int importOpCopy = 1;
    static constexpr int importOpPhotoApplication = 2;
    static constexpr int importOpDeleteOnDevice = 4;
    // No device path this long or longer is created, written or deleted.
    static constexpr qsizetype mediaPathLimit = 256;

    // Each of illegalCharactorArray becomes "_" in every component but a leading "/".
    virtual QString transferIllegalCharactors(const QString& path) const;
    // The first of name, name+suffix, name+suffix+suffix, ... (before the
    // extension) that is free in the folder, on the phone or on the host.
    virtual QString getValidFileNameInDeviceParentPath(const QString& fileName, const QString& suffix,
                                                       const QString& deviceParentPath);
    virtual QString getValidFileNameInParentPath(const QString& fileName, const QString& suffix,
                                                 const QString& parentPath);
    // The name itself when free, else the first free "<base>_<n>[.<ext>]", n from 1.
    virtual QString getUniqueFileNameInDeviceParentPath(const QString& fileName, const QString& deviceParentPath);
    virtual QString getUniqueFileNameInParentPath(const QString& fileName, const QString& parentPath);
    // A host item of the kind asked; a missing folder is created with its parents.
    virtual bool fileExistsAt(const QString& hostPath, bool asDirectory, OBLError* error);
    virtual bool isMediaExistInDevice(const QString& devicePath);
    // The storage with the longest mount point that the path continues at a
    // "/" (or ends at), ignoring case; null when none.
    virtual PCDeviceStorageInfoPtr findStorageByDevicePath(const QString& devicePath);

    // Discovery and sizes.
    virtual QStringList filterMediaPaths(const QStringList& paths);
    virtual QStringList filterImportMediaPaths(const QStringList& paths, int mediaType);
    // Paths relative to folder; null when the phone is gone.
    virtual std::optional<QStringList> filterImportMediaPaths_New(const QString& folder, const QStringList& mediaPaths,
                                                                  int mediaType);
    virtual std::optional<QStringList> findMediasToImport(int mediaType, const PCDeviceStorageInfoPtr& onStorage);
    virtual PCDeviceMediaStorageInfoPtr deviceMediaInfo(const QString& storageKey, int ofType);
    // Types 1 to 6 in order.
    virtual QList<PCDeviceMediaStorageInfoPtr> deviceMediaInfos(const QString& storageKey);

    // Single media.
    virtual bool queryMedia(int mediaType, const QVariant& fromStorage, DeviceMediaQueryDelegate* delegate,
                            const QVariant& userData);
    // delegate is not called.
    virtual bool sendMedia(const PCDeviceMediaPtr& media, const QString& toStorage, MapStatusUpdatedDelegate* delegate,
                           OBLError* error);
    virtual bool removeMedia(const PCDeviceMediaPtr& media, const QString& toStorage,
                             MapStatusUpdatedDelegate* delegate, OBLError* error);
    // True exactly when the finish callback got no error (fromStorage is not used).
    virtual bool importMedia(const QStringList& devicePaths, int ofType, const QVariant& fromStorage,
                             const QString& toPath, qint64 totalSteps, qint64 fromStep, int importOp,
                             DeviceMediaImportDelegate* delegate, const QVariant& userData);
    // One run per storage; true when every run finished without error.
    virtual bool importMedia(int mediaType, const QString& toPath, int importOp, const QVariant& fromStorage,
                             DeviceMediaImportDelegate* delegate, const QVariant& userData);

    // Albums: the folders <mount>/mobile/gallery/<album>.
    virtual bool createAlbum(const QString& album, const QString& ofStorage);
    virtual QStringList findItemsInAlbumToDelete(const QString& album, const PCDeviceStorageInfoPtr& storage);
    // True exactly when the finish callback got no error.
    virtual bool deleteAlbum(const QString& album, const PCDeviceStorageInfoPtr& ofStorage, const QStringList& items,
                             qint64 totalSteps, qint64 fromStep, AlbumDeletingDelegate* delegate,
                             const QVariant& userData);
    virtual bool deleteAlbum(const QString& album, const QString& ofStorage, AlbumDeletingDelegate* delegate,
                             const QVariant& userData);

    // Synchronisation: deciding per item while copying, or planning per item
    // (syncTest2) and carrying the plan out (syncMedia2).
    virtual bool syncMedia(const QList<PCDeviceMediaPtr>& medias, const PCDeviceStorageInfoPtr& toStorage,
                           qint64 totalSteps, qint64 fromStep, DeviceMediaSyncDelegate* delegate,
                           const QVariant& userData);
    virtual bool syncMedia(const QList<PCDeviceMediaPtr>& medias, const QString& toStorage,
                           DeviceMediaSyncDelegate* delegate, const QVariant& userData);
    virtual PCMediaSyncOperationPtr syncTest2(const PCDeviceMediaPtr& media, const QString& storage);
    virtual bool syncMedia2(const QList<PCDeviceMediaPtr>& medias, const QString& toStorage,
                            DeviceMediaSyncDelegate* delegate, const QVariant& userData);

    // Playlist synchronisation: one host playlist and its device playlist
    // (found by name) brought into line, reported to the delegate. Policies:
    // 1 and 2 synchronise the whole playlist (on a conflict the host, or the
    // device, wins), 3 adds the host's songs, 4 removes them. Storage keys:
    // "internalStorage", "externalStorage", "defaultStorage". A run is true
    // when it finished without an error, which the delegate's finish also
    // carries. One synchronisation of a device at a time.
    virtual bool syncPlaylist(const PCPlaylistPtr& playlist, const QString& toStorage, int withPolicy,
                              bool deleteFiles, DevicePlaylistSyncDelegate* delegate, const QVariant& userData);
    // {"devicePlaylist": DevicePlaylistPtr (new when the phone has none),
    // "operation": PlaylistSyncingOperation, "steps": songs walked (qint64)}.
    virtual QVariantMap calculatePlaylistSyncingData(const PCPlaylistPtr& playlist,
                                                     const PCDeviceStorageInfoPtr& storage, int policy);
    // Songs whose files may go (operations 4 and 6, deleteFiles) go only
    // after the device playlist was saved, and never while another device
    // playlist lists them.
    virtual bool syncPCPlaylist(const PCPlaylistPtr& playlist, const DevicePlaylistPtr& andDevicePlaylist,
                                const PCDeviceStorageInfoPtr& toStorage, int operation, qint64 totalSteps,
                                qint64 fromStep, bool deleteFiles, DevicePlaylistSyncDelegate* delegate,
                                const QVariant& userData);
    // The cached device playlist of exactly that name (case counts).
    virtual DevicePlaylistPtr findDevicePlaylist(const QString& name);
    // Whether the phone's copy changed since the host last synchronised it.
    virtual bool isDevicePlaylistDirty(const DevicePlaylistPtr& devicePlaylist,
                                       const PCPlaylistPtr& comparedToPCPlaylist);
    virtual void mergeMusicIDFromDevicePlaylist(const DevicePlaylistPtr& devicePlaylist,
                                                const PCPlaylistPtr& toPCPlaylist);
    // Deletes the playlist's song files on the phone, then its device playlist.
    virtual bool removePlaylist(const PCPlaylistPtr& playlist, const QString& toStorage,
                                MapStatusUpdatedDelegate* delegate, OBLError* error);
    // -1 failed, 0 nothing to do, 2 replace, 3 copy.
    virtual int syncTest(const PCDeviceMediaPtr& deviceMedia, const QString& storage);
    // The two-phase variant. Playlist plan codes: 0 nothing, 1 host to
    // device, 2 device to host, 3 delete on the host, 4 delete on the
    // device, -1 a failed test; song plans are kPCMediaSyncOp values.
    virtual PCMediaSyncOperationPtr musicTest(const PCDeviceMusicPtr& music, int op,
                                              const PCDeviceStorageInfoPtr& storage,
                                              const QList<PCDeviceMusicPtr>& referencedMusics);
    virtual PCPlaylistSyncOperationPtr _syncTest2(const PCPlaylistPtr& playlist, int policy,
                                                  const PCDeviceStorageInfoPtr& storage);
    // Null when the storage key resolves to nothing.
    virtual PCPlaylistSyncOperationPtr syncTest2(const PCPlaylistPtr& playlist, int policy, const QString& storage,
                                                 DevicePlaylistSyncDelegate* delegate, const QVariant& userData);
    virtual bool syncPlaylist2(const PCPlaylistPtr& playlist, const QString& toStorage,
                               const PCPlaylistSyncOperationPtr& operation, DevicePlaylistSyncDelegate* delegate,
                               const QVariant& userData);

protected:
    // After a playlist save, under the playlist lock: one just added or
    // still marked new joins the cache, one marked deleted leaves it. The
    // cache is replaced, never changed in place: readers may hold copies.
    void keepPlaylistCache(const DevicePlaylistPtr& playlist, bool added = false);

    PCDevice();

    void setDeviceUUID(const QString& value);
    void setDeviceModel(const QString& value);
    void setDeviceName(const QString& value);
    void setDeviceVeldraVersion(const QString& value);
    void setAvailable(bool value) { m_available = value; }
    void setInternalStorage(const PCDeviceStorageInfoPtr& storage);
    void setExternalStorage(const PCDeviceStorageInfoPtr& storage);
    void setDefaultStorage(const PCDeviceStorageInfoPtr& storage);
    void setStorageInfoList(const QList<PCDeviceStorageInfoPtr>& storages);

    // Guards the playlist cache; the transports' playlist preparation holds
    // it too. Recursive: a transport's playlist read may run under it.
    std::recursive_mutex& playlistCondition() const { return m_playlistCondition; }
    // The cache's replacement.
    void setCachedDevicePlaylists(std::optional<DevicePlaylistList> playlists);

    // Logs the operation's "not implemented" text.
    static void logNotImplemented(Operation operation);
    // The operation's default answer as a Boolean.
    static bool defaultBool(Operation operation);

private:
    template<class Loader>
    std::optional<DevicePlaylistList> cachedPlaylists(bool reload, Loader load);

    mutable std::mutex m_fieldsLock;
    QString m_deviceUUID;
    QString m_deviceModel;
    QString m_deviceName;
    QString m_deviceVeldraVersion;
    PCDeviceStorageInfoPtr m_internalStorage;
    PCDeviceStorageInfoPtr m_externalStorage;
    PCDeviceStorageInfoPtr m_defaultStorage;
    QList<PCDeviceStorageInfoPtr> m_deviceStorageInfos;

    std::atomic<bool> m_available{false};
    std::atomic<bool> m_isConnectMtpFirst{false};
    std::atomic<qint32> m_currentStorageType{0};
    std::atomic<DeviceWithMainOpDelegate*> m_deletgate{nullptr};

    mutable std::recursive_mutex m_playlistCondition;
    std::optional<DevicePlaylistList> m_devicePlaylists;

    QStringList m_syncDirNames;
    QList<QStringList> m_excludeImportDirArray;
    QList<QStringList> m_excludeImportDirArrayEx;
    QStringList m_illegalCharactorArray;
};

using PCDevicePtr = std::shared_ptr<PCDevice>;
