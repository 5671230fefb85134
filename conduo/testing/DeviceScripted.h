#pragma once
// A device class whose every operation asks a script first (DeviceScript):
// DeviceScripted<Base> answers as its script says and leaves what the script
// does not decide to Base (the device base's own behaviour, or folders for
// FolderDevice). The engine entries can replay a callback sequence to their
// delegate instead of running.
//
// The operations are one table below (their C++ names are the script's
// operation names; both overloads of sendFile and of deviceIsRuv log under
// the one name); the few that need more than an answer are written out.
#include "DeviceScript.h"
#include "PCDevice.h"

#include <utility>

// X(result, name, (parameters), (arguments as logged), error parameter or
// nullptr, (arguments passed on))
#define DEVICE_SCRIPTED_OPERATIONS(X)                                                                      \
    X(void, getMeidaFileCollection, (), (), nullptr, ())                                                   \
    X(PCMediaCollectionPtr, getMediaFileCollection, (int collectionType), (text(collectionType)), nullptr, \
      (collectionType))                                                                                    \
    X(PCMediaCollectionPtr, getMediaFileCollectionFromApk, (int collectionType), (text(collectionType)),   \
      nullptr, (collectionType))                                                                           \
    X(bool, isMediaFileCollectionLoaded, (int collectionType), (text(collectionType)), nullptr,              \
      (collectionType))                                                                                    \
    X(void, stopMtpFileTransfer, (), (), nullptr, ())                                                      \
    X(std::optional<QList<PCDeviceAudioPtr>>, getDeviceAudios, (), (), nullptr, ())                        \
    X(PCDeviceAudioPtr, getAudioByDevicePath, (const QString& devicePath), (devicePath), nullptr,          \
      (devicePath))                                                                                        \
    X(void, clearMediaFileCollection, (), (), nullptr, ())                                                 \
    X(std::optional<QVariantMap>, getDeviceBaseInfoFromApk, (), (), nullptr, ())                           \
    X(std::optional<QVariantMap>, getDeviceModel, (), (), nullptr, ())                                     \
    X(std::optional<QList<PCDeviceStorageInfoPtr>>, getExistStorage, (), (), nullptr, ())                  \
    X(bool, connectMtp, (OBLError * error), (), error, (error))                                            \
    X(void, deviceMounted, (), (), nullptr, ())                                                            \
    X(qint32, getDiskNum, (), (), nullptr, ())                                                             \
    X(bool, automountFromMtp, (), (), nullptr, ())                                                         \
    X(bool, automountFromMtpOn1011, (), (), nullptr, ())                                                   \
    X(bool, openAdbFromMtp, (), (), nullptr, ())                                                           \
    X(bool, openAdbFromMtpIn106, (), (), nullptr, ())                                                      \
    X(bool, openApkFromMtp, (), (), nullptr, ())                                                           \
    X(bool, openSyncTool, (), (), nullptr, ())                                                             \
    X(bool, sendMacNetStatus, (bool status), (text(status)), nullptr, (status))                            \
    X(bool, acmEnableInDevice, (), (), nullptr, ())                                                        \
    X(qint32, Libmtp_Custom_MTP_Command,                                                                   \
      (quint16 code, quint32 p1, int dataType, const void* from, quint8 getset, quint32 len),              \
      (text(code), text(p1), text(dataType), text(getset), text(len)), nullptr,                            \
      (code, p1, dataType, from, getset, len))                                                             \
    X(QByteArray, getThumbnail, (const QString& devicePath), (devicePath), nullptr, (devicePath))          \
    X(void, setUnMountInit, (), (), nullptr, ())                                                           \
    X(void, waitACMMountPC, (), (), nullptr, ())                                                           \
    X(void, setWaitMountPC_OK, (), (), nullptr, ())                                                        \
    X(bool, connect, (OBLError * error), (), error, (error))                                               \
    X(bool, disconnect, (OBLError * error), (), error, (error))                                            \
    X(QByteArray, getDeviceSmallImage, (), (), nullptr, ())                                                \
    X(QByteArray, getDeviceLargeImage, (), (), nullptr, ())                                                \
    X(bool, getOsType, (), (), nullptr, ())                                                                \
    X(bool, updateDeviceStorageSize, (), (), nullptr, ())                                                  \
    X(bool, getDeviceStorageInfos, (), (), nullptr, ())                                                    \
    X(std::optional<QList<PCDeviceStorageInfoPtr>>, deviceStorageInfos, (), (), nullptr, ())               \
    X(PCDeviceStorageInfoPtr, currentStorage, (), (), nullptr, ())                                         \
    X(QList<PCDeviceMediaStorageInfoPtr>, deviceMediaInfos, (const QString& storageKey), (storageKey),      \
      nullptr, (storageKey))                                                                               \
    X(std::optional<QStringList>, processNeedToClose, (), (), nullptr, ())                                 \
    X(bool, closeProcess, (const QStringList& names, int timeout), (text(names), text(timeout)), nullptr,  \
      (names, timeout))                                                                                    \
    X(bool, needUnplugNotify, (), (), nullptr, ())                                                         \
    X(QString, tryMapDevicePath, (const QString& devicePath), (devicePath), nullptr, (devicePath))         \
    X(bool, setupDevice, (), (), nullptr, ())                                                              \
    X(qint64, getStorageType, (), (), nullptr, ())                                                         \
    X(void, updateM3u, (), (), nullptr, ())                                                                \
    X(std::optional<DevicePlaylistList>, getDevicePlaylists, (), (), nullptr, ())                          \
    X(std::optional<DevicePlaylistList>, getDevicePlaylistsForMapping, (), (), nullptr, ())                \
    X(std::optional<DevicePlaylistList>, devicePlaylists, (bool reload), (text(reload)), nullptr, (reload)) \
    X(std::optional<DevicePlaylistList>, devicePlaylistsForMapping, (), (), nullptr, ())                   \
    X(bool, removeDevicePlaylist, (const DevicePlaylistPtr& playlist, OBLError* error), (text(playlist)),   \
      error, (playlist, error))                                                                            \
    X(bool, addDevicePlaylist, (const DevicePlaylistPtr& playlist, OBLError* error), (text(playlist)),     \
      error, (playlist, error))                                                                            \
    X(bool, addDevicePlaylistWithM3U, (const DevicePlaylistPtr& playlist, OBLError* error),                \
      (text(playlist)), error, (playlist, error))                                                          \
    X(bool, writeDevicePlaylist, (const DevicePlaylistPtr& playlist, OBLError* error), (text(playlist)),   \
      error, (playlist, error))                                                                            \
    X(bool, writeDevicePlaylistWithOutU3N, (const DevicePlaylistPtr& playlist, OBLError* error),           \
      (text(playlist)), error, (playlist, error))                                                          \
    X(bool, updateDevicePlaylist, (const DevicePlaylistPtr& playlist, OBLError* error), (text(playlist)),  \
      error, (playlist, error))                                                                            \
    X(std::optional<DevicePlaylistList>, updateRelatedDevicePlaylistByMusic,                               \
      (const QString& devicePath, bool isDelete, OBLError* error), (devicePath, text(isDelete)), error,    \
      (devicePath, isDelete, error))                                                                       \
    X(bool, updateRelatedDevicePlaylist, (const DevicePlaylistPtr& playlist, OBLError* error),             \
      (text(playlist)), error, (playlist, error))                                                          \
    X(bool, sendNormalFile,                                                                                \
      (const QString& hostPath, const QString& storageType, const QString& devicePath, bool overwrite,     \
       OBLError* error),                                                                                   \
      (hostPath, storageType, devicePath, text(overwrite)), error,                                         \
      (hostPath, storageType, devicePath, overwrite, error))                                               \
    X(std::optional<QStringList>, getMid_Cid, (), (), nullptr, ())                                         \
    X(bool, sendFile, (const QString& hostPath, const QString& devicePath, OBLError* error),               \
      (hostPath, devicePath), error, (hostPath, devicePath, error))                                        \
    X(bool, sendFile,                                                                                      \
      (const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error),             \
      (hostPath, devicePath, text(isOverWrite)), error, (hostPath, devicePath, isOverWrite, error))        \
    X(bool, getFile, (const QString& hostPath, const QString& devicePath, OBLError* error),                \
      (hostPath, devicePath), error, (hostPath, devicePath, error))                                        \
    X(bool, removeFileAtDevicePath, (const QString& devicePath, OBLError* error), (devicePath), error,     \
      (devicePath, error))                                                                                 \
    X(bool, renameFileAtDevicePath, (const QString& devicePath, const QString& toName, OBLError* error),   \
      (devicePath, toName), error, (devicePath, toName, error))                                            \
    X(bool, replaceFileAtDevicePath,                                                                       \
      (const QString& devicePath, const QString& withFileAtHostPath, OBLError* error),                     \
      (devicePath, withFileAtHostPath), error, (devicePath, withFileAtHostPath, error))                    \
    X(std::optional<QStringList>, subpathsOfDirectoryAtDevicePath,                                         \
      (const QString& devicePath, OBLError* error), (devicePath), error, (devicePath, error))              \
    X(std::optional<QStringList>, contentsOfDirectoryAtPath, (const QString& devicePath, OBLError* error), \
      (devicePath), error, (devicePath, error))                                                            \
    X(bool, fileExistsAtDevicePath, (const QString& devicePath, OBLError* error), (devicePath), error,     \
      (devicePath, error))                                                                                 \
    X(bool, directoryExistsAtDevicePath, (const QString& devicePath, OBLError* error), (devicePath),       \
      error, (devicePath, error))                                                                          \
    X(std::optional<QVariantMap>, attributesOfItemAtDevicePath, (const QString& devicePath, OBLError* error), \
      (devicePath), error, (devicePath, error))                                                            \
    X(bool, createDirectoryAtDevicePath,                                                                   \
      (const QString& devicePath, bool withIntermediateDirectories, const QVariantMap& attributes,         \
       OBLError* error),                                                                                   \
      (devicePath, text(withIntermediateDirectories)), error,                                              \
      (devicePath, withIntermediateDirectories, attributes, error))                                        \
    X(bool, refreshDeviceFolder, (const QString& devicePath, bool updateParent, OBLError* error),          \
      (devicePath, text(updateParent)), error, (devicePath, updateParent, error))                          \
    X(bool, _isPathDir, (const QString& devicePath, OBLError* error), (devicePath), error,                 \
      (devicePath, error))                                                                                 \
    X(std::optional<QList<PCFileAttrPtr>>, kGetFileAndFoldersInFolder,                                    \
      (const QString& devicePath, OBLError* error), (devicePath), error, (devicePath, error))              \
    X(PCFileAttrPtr, kCopyItem,                                                                            \
      (const QString& srcPath, const QString& toPath, bool isDir, int copyItemOp,                          \
       FileOperationDelegate* delegate, OBLError* error),                                                  \
      (srcPath, toPath, text(isDir), text(copyItemOp)), error,                                             \
      (srcPath, toPath, isDir, copyItemOp, delegate, error))                                               \
    X(bool, kRemoveItem,                                                                                   \
      (const QString& devicePath, bool isDir, FileOperationDelegate* delegate, OBLError* error),           \
      (devicePath, text(isDir)), error, (devicePath, isDir, delegate, error))                              \
    X(PCFileAttrPtr, kCreateFolder, (const QString& devicePath, OBLError* error), (devicePath), error,     \
      (devicePath, error))                                                                                 \
    X(bool, kRenameItem,                                                                                   \
      (const QString& devicePath, const QString& newName, bool isDir, FileOperationDelegate* delegate,     \
       OBLError* error),                                                                                   \
      (devicePath, newName, text(isDir)), error, (devicePath, newName, isDir, delegate, error))            \
    X(DeviceMapMediaPtr, mapDeviceMedia, (const QString& hostPath, int mediaType, const QString& dstMediaPath), \
      (hostPath, text(mediaType), dstMediaPath), nullptr, (hostPath, mediaType, dstMediaPath))             \
    X(void, syncStarted, (), (), nullptr, ())                                                              \
    X(void, syncStopped, (bool notify), (text(notify)), nullptr, (notify))                                 \
    X(bool, deviceIsRuv, (), (), nullptr, ())                                                              \
    X(bool, deviceIsRuv, (OBLError * error), (), error, (error))                                           \
    X(bool, deviceIsAcm, (), (), nullptr, ())                                                              \
    X(std::optional<QVariantMap>, wifiGetPairFromApk, (const QString& key), (key), nullptr, (key))

template<class Base>
class DeviceScripted : public Base
{
public:
    using Effect = DeviceScriptRow::Effect;

    template<class... Arguments>
    explicit DeviceScripted(Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), m_script([this] { this->setAvailable(false); })
    {
    }

    DeviceScript& script() { return m_script; }
    void script(std::initializer_list<DeviceScriptRow> rows) { m_script.add(rows); }
    // The next call of the operation answers value (with the error set when
    // one is given) after running the effect.
    void will(const QString& operation, const QVariant& value, const OBLError& error = OBLError(),
              Effect effect = {});

    // The phone maker's UI version ("5.0", "5.5", "6.0"), as a transport reads it.
    void setVeldraVersion(const QString& version) { this->setDeviceVeldraVersion(version); }
    // Both forms of deviceIsRuv answer this from now on.
    void setIsRuv(bool isRuv)
    {
        m_script.clearRows(QStringLiteral("deviceIsRuv"));
        DeviceScriptRow row;
        row.operation = QStringLiteral("deviceIsRuv");
        row.answer = isRuv;
        m_script.add(std::move(row));
    }

    // Every call, the base's own operations included.
    QList<DeviceCall> callLog() const { return m_script.callLog(); }
    // The calls of the operations the transports supply (not those the base
    // runs itself), as texts: "getFile(/host/a.mp3, /sdcard/a.mp3)".
    QStringList calls() const;
    QStringList callsOf(const QString& operation) const;
    void clearCalls() { m_script.clearCalls(); }

#define DEVICE_SCRIPTED_DECLARE(Result, name, parameters, texts, error, forwarded) Result name parameters override;
    DEVICE_SCRIPTED_OPERATIONS(DEVICE_SCRIPTED_DECLARE)
#undef DEVICE_SCRIPTED_DECLARE
    bool needUpdateModifiedDate() const override;
    QString testDevicePath(const QString& devicePath) const override;
    // A text answer "dir" means: it exists, as a folder.
    bool itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error) override;
    // The same answers: "dir" is an existing folder.
    bool kIsItemExist(const QString& devicePath, bool* isDir, OBLError* error) override;
    // A scripted sequence is replayed to the delegate (the songs of the
    // playlist in turn, unless an item carries its own); the answer is the
    // row's, false without one.
    bool importPlaylist(const DevicePlaylistPtr& playlist, DevicePlaylistImportDelegate* delegate,
                        const QVariant& userData) override;
    // A scripted sequence is replayed to the delegate: the start and the
    // finish carry the operation code as their value (the finish's, else the
    // start's, else 0); items carry their song or take the playlist's songs
    // in turn; a song whose phone path is a folder ("@...") gets its file
    // there once the delegate lets it go. Before the finish the playlist's
    // deviceMusics become the songs reported without an error and its
    // lastSyncedDate the clock's time, as a real run leaves them. The answer
    // is the row's, else whether the finish carried no error.
    bool syncPlaylist(const PCPlaylistPtr& playlist, const QString& toStorage, int withPolicy, bool deleteFiles,
                      DevicePlaylistSyncDelegate* delegate, const QVariant& userData) override;

    // A scripted sequence hands its items' records (PCDeviceMediaPtr
    // values) to the delegate in turn, until it answers false; the answer is
    // the row's, else true.
    bool queryMedia(int mediaType, const QVariant& fromStorage, DeviceMediaQueryDelegate* delegate,
                    const QVariant& userData) override;
    // The row's answer: a PCMediaSyncOperationPtr. Logged with the record's
    // library path and the storage.
    using Base::syncTest2;
    PCMediaSyncOperationPtr syncTest2(const PCDeviceMediaPtr& media, const QString& storage) override;

private:
    mutable DeviceScript m_script;
};

extern template class DeviceScripted<PCDevice>;
