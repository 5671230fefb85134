#include "PCDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DeviceDelegates.h"

#include "PCLogControl.h"
#include "PCSharedAssign.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr PCDevice::NotImplementedOperation operationTable[] = {
#define PC_OPERATION_ROW(operation, text, answer)                                                          \
    {PCDevice::Operation::operation, #operation, text, PCDevice::DefaultAnswer::answer},
    PC_NOT_IMPLEMENTED_OPERATIONS(PC_OPERATION_ROW)
#undef PC_OPERATION_ROW
};

const PCDevice::NotImplementedOperation& rowOf(PCDevice::Operation operation)
{
    return operationTable[static_cast<std::size_t>(operation)];
}

// Device and host names longer than this are never written.
constexpr qsizetype maximumNameLength = 255;

QString lastComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The path below a mount point, joined at one "/".
QString joinedPath(const QString& mountPoint, const QString& relative)
{
    QStringView tail(relative);
    while (tail.startsWith(u'/'))
        tail = tail.mid(1);
    if (tail.isEmpty() || tail == u'.')
        return mountPoint;
    return mountPoint.endsWith(u'/') ? mountPoint + tail.toString() : mountPoint + u'/' + tail.toString();
}

// Resolves "." and "..", drops a trailing "/".
QString standardized(const QString& path)
{
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

} // namespace

std::span<const PCDevice::NotImplementedOperation> PCDevice::notImplementedOperations()
{
    return operationTable;
}

PCDevice::PCDevice()
    : m_syncDirNames{QString(), QStringLiteral("mobile/music"), QStringLiteral("mobile/gallery"), QString(),
                     QString(), QStringLiteral("My Documents/Documents"), QString()}
{
    const QStringList musicSkipped{
        QStringLiteral("Android"),      QStringLiteral("Movies"),           QStringLiteral("Podcasts"),
        QStringLiteral("zeltolog"),     QStringLiteral("backups"),          QStringLiteral("bugreports"),
        QStringLiteral("tmp"),          QStringLiteral("UserTrailFeedback"), QStringLiteral("ghost"),
        QStringLiteral("ZeltoLogUpload"), QStringLiteral("notifications"),  QStringLiteral("Notifications"),
        QStringLiteral("Ringtones"),    QStringLiteral("Alarms")};
    const QStringList gallerySkipped{
        QStringLiteral("Android"),      QStringLiteral("Movies"),           QStringLiteral("Music"),
        QStringLiteral("Podcasts"),     QStringLiteral("zeltolog"),         QStringLiteral("backups"),
        QStringLiteral("bugreports"),   QStringLiteral("tmp"),              QStringLiteral("UserTrailFeedback"),
        QStringLiteral("ghost"),        QStringLiteral("ZeltoLogUpload"),   QStringLiteral("Notifications"),
        QStringLiteral("Ringtones"),    QStringLiteral("Alarms")};
    const QStringList documentSkipped{QStringLiteral("Download"), QStringLiteral("Downloads")};
    const QStringList subPathsSkipped{QStringLiteral("Cyberlink/MovieEditor/Temp"),
                                      QStringLiteral("MovieEditor/Cyberlink"), QStringLiteral("sdcard/Digital Editions"),
                                      QStringLiteral("Media/audio")};
    m_excludeImportDirArray = {{}, musicSkipped, gallerySkipped, {}, {}, documentSkipped, {}};
    m_excludeImportDirArrayEx = {{}, subPathsSkipped, subPathsSkipped, {}, {}, {}, {}};
    m_illegalCharactorArray = {QStringLiteral("\\"), QStringLiteral("/"), QStringLiteral("*"),
                               QStringLiteral("?"),  QStringLiteral("\""), QStringLiteral("<"),
                               QStringLiteral(">"),  QStringLiteral(":"), QStringLiteral("|")};
}

PCDevice::~PCDevice() = default;

void PCDevice::logNotImplemented(Operation operation)
{
    PCLogControl::outputLog("%s", rowOf(operation).logText);
}

bool PCDevice::defaultBool(Operation operation)
{
    return rowOf(operation).answer == DefaultAnswer::Yes;
}

// Identity and storages.

QString PCDevice::deviceUUID() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_deviceUUID;
}

QString PCDevice::deviceModel() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_deviceModel;
}

QString PCDevice::deviceName() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_deviceName;
}

QString PCDevice::deviceVeldraVersion() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_deviceVeldraVersion;
}

quint32 PCDevice::pid() const
{
    return 0;
}

void PCDevice::setDeviceUUID(const QString& value)
{
    const std::scoped_lock lock(m_fieldsLock);
    assignShared(m_deviceUUID, value);
}

void PCDevice::setDeviceModel(const QString& value)
{
    const std::scoped_lock lock(m_fieldsLock);
    assignShared(m_deviceModel, value);
}

void PCDevice::setDeviceName(const QString& value)
{
    const std::scoped_lock lock(m_fieldsLock);
    assignShared(m_deviceName, value);
}

void PCDevice::setDeviceVeldraVersion(const QString& value)
{
    const std::scoped_lock lock(m_fieldsLock);
    assignShared(m_deviceVeldraVersion, value);
}

PCDeviceStorageInfoPtr PCDevice::internalStorage() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_internalStorage;
}

PCDeviceStorageInfoPtr PCDevice::externalStorage() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_externalStorage;
}

PCDeviceStorageInfoPtr PCDevice::defaultStorage() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_defaultStorage;
}

PCDeviceStorageInfoPtr PCDevice::storageForKey(const QString& key) const
{
    if (key == internalStorageKey)
        return internalStorage();
    if (key == externalStorageKey)
        return externalStorage();
    if (key == defaultStorageKey)
        return defaultStorage();
    return nullptr;
}

QList<PCDeviceStorageInfoPtr> PCDevice::storageInfoList() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_deviceStorageInfos;
}

void PCDevice::setInternalStorage(const PCDeviceStorageInfoPtr& storage)
{
    const std::scoped_lock lock(m_fieldsLock);
    m_internalStorage = storage;
}

void PCDevice::setExternalStorage(const PCDeviceStorageInfoPtr& storage)
{
    const std::scoped_lock lock(m_fieldsLock);
    m_externalStorage = storage;
}

void PCDevice::setDefaultStorage(const PCDeviceStorageInfoPtr& storage)
{
    const std::scoped_lock lock(m_fieldsLock);
    m_defaultStorage = storage;
}

void PCDevice::setStorageInfoList(const QList<PCDeviceStorageInfoPtr>& storages)
{
    const std::scoped_lock lock(m_fieldsLock);
    m_deviceStorageInfos = storages;
}

// Operations the transports supply.

void PCDevice::getMeidaFileCollection()
{
    logNotImplemented(Operation::getMeidaFileCollection);
}

PCMediaCollectionPtr PCDevice::getMediaFileCollection(int)
{
    logNotImplemented(Operation::getMediaFileCollection);
    return nullptr;
}

PCMediaCollectionPtr PCDevice::getMediaFileCollectionFromApk(int)
{
    logNotImplemented(Operation::getMediaFileCollectionFromApk);
    return nullptr;
}

bool PCDevice::isMediaFileCollectionLoaded(int)
{
    return false;
}

void PCDevice::stopMtpFileTransfer()
{
    logNotImplemented(Operation::stopMtpFileTransfer);
}

std::optional<QList<PCDeviceAudioPtr>> PCDevice::getDeviceAudios()
{
    logNotImplemented(Operation::getDeviceAudios);
    return std::nullopt;
}

PCDeviceAudioPtr PCDevice::getAudioByDevicePath(const QString&)
{
    logNotImplemented(Operation::getAudioByDevicePath);
    return nullptr;
}

void PCDevice::clearMediaFileCollection()
{
    logNotImplemented(Operation::clearMediaFileCollection);
}

std::optional<QVariantMap> PCDevice::getDeviceBaseInfoFromApk()
{
    logNotImplemented(Operation::getDeviceBaseInfoFromApk);
    return std::nullopt;
}

std::optional<QVariantMap> PCDevice::getDeviceModel()
{
    logNotImplemented(Operation::getDeviceModel);
    return std::nullopt;
}

std::optional<QList<PCDeviceStorageInfoPtr>> PCDevice::getExistStorage()
{
    logNotImplemented(Operation::getExistStorage);
    return std::nullopt;
}

bool PCDevice::connectMtp(OBLError*)
{
    logNotImplemented(Operation::connectMtp);
    return defaultBool(Operation::connectMtp);
}

void PCDevice::deviceMounted()
{
    logNotImplemented(Operation::deviceMounted);
}

qint32 PCDevice::getDiskNum()
{
    logNotImplemented(Operation::getDiskNum);
    return 0;
}

bool PCDevice::automountFromMtp()
{
    logNotImplemented(Operation::automountFromMtp);
    return defaultBool(Operation::automountFromMtp);
}

bool PCDevice::automountFromMtpOn1011()
{
    logNotImplemented(Operation::automountFromMtpOn1011);
    return defaultBool(Operation::automountFromMtpOn1011);
}

bool PCDevice::openAdbFromMtp()
{
    logNotImplemented(Operation::openAdbFromMtp);
    return defaultBool(Operation::openAdbFromMtp);
}

bool PCDevice::openAdbFromMtpIn106()
{
    logNotImplemented(Operation::openAdbFromMtpIn106);
    return defaultBool(Operation::openAdbFromMtpIn106);
}

bool PCDevice::openApkFromMtp()
{
    logNotImplemented(Operation::openApkFromMtp);
    return defaultBool(Operation::openApkFromMtp);
}

bool PCDevice::openSyncTool()
{
    logNotImplemented(Operation::openSyncTool);
    return defaultBool(Operation::openSyncTool);
}

bool PCDevice::sendMacNetStatus(bool)
{
    logNotImplemented(Operation::sendMacNetStatus);
    return defaultBool(Operation::sendMacNetStatus);
}

bool PCDevice::acmEnableInDevice()
{
    logNotImplemented(Operation::acmEnableInDevice);
    return defaultBool(Operation::acmEnableInDevice);
}

qint32 PCDevice::Libmtp_Custom_MTP_Command(quint16, quint32, int, const void*, quint8, quint32)
{
    logNotImplemented(Operation::Libmtp_Custom_MTP_Command);
    return 0;
}

QByteArray PCDevice::getThumbnail(const QString&)
{
    logNotImplemented(Operation::getThumbnail);
    return QByteArray();
}

void PCDevice::setUnMountInit()
{
    logNotImplemented(Operation::setUnMountInit);
}

void PCDevice::waitACMMountPC()
{
    logNotImplemented(Operation::waitACMMountPC);
}

void PCDevice::setWaitMountPC_OK()
{
    logNotImplemented(Operation::setWaitMountPC_OK);
}

bool PCDevice::connect(OBLError*)
{
    logNotImplemented(Operation::connect);
    return defaultBool(Operation::connect);
}

bool PCDevice::disconnect(OBLError*)
{
    logNotImplemented(Operation::disconnect);
    return defaultBool(Operation::disconnect);
}

QByteArray PCDevice::getDeviceSmallImage()
{
    logNotImplemented(Operation::getDeviceSmallImage);
    return QByteArray();
}

QByteArray PCDevice::getDeviceLargeImage()
{
    logNotImplemented(Operation::getDeviceLargeImage);
    return QByteArray();
}

bool PCDevice::getOsType()
{
    logNotImplemented(Operation::getOsType);
    return defaultBool(Operation::getOsType);
}

bool PCDevice::updateDeviceStorageSize()
{
    logNotImplemented(Operation::updateDeviceStorageSize);
    return defaultBool(Operation::updateDeviceStorageSize);
}

bool PCDevice::getDeviceStorageInfos()
{
    logNotImplemented(Operation::getDeviceStorageInfos);
    return defaultBool(Operation::getDeviceStorageInfos);
}

std::optional<QList<PCDeviceStorageInfoPtr>> PCDevice::deviceStorageInfos()
{
    logNotImplemented(Operation::deviceStorageInfos);
    return std::nullopt;
}

std::optional<QStringList> PCDevice::processNeedToClose()
{
    logNotImplemented(Operation::processNeedToClose);
    return std::nullopt;
}

bool PCDevice::closeProcess(const QStringList&, int)
{
    logNotImplemented(Operation::closeProcess);
    return defaultBool(Operation::closeProcess);
}

bool PCDevice::needUnplugNotify()
{
    logNotImplemented(Operation::needUnplugNotify);
    return defaultBool(Operation::needUnplugNotify);
}

QString PCDevice::tryMapDevicePath(const QString& devicePath)
{
    logNotImplemented(Operation::tryMapDevicePath);
    return devicePath;
}

bool PCDevice::needUpdateModifiedDate() const
{
    return false;
}

bool PCDevice::getFileLandsWhole() const
{
    return false;
}

bool PCDevice::setupDevice()
{
    logNotImplemented(Operation::setupDevice);
    return defaultBool(Operation::setupDevice);
}

qint64 PCDevice::getStorageType()
{
    logNotImplemented(Operation::getStorageType);
    return 0;
}

void PCDevice::updateM3u()
{
    logNotImplemented(Operation::updateM3u);
}

std::optional<DevicePlaylistList> PCDevice::getDevicePlaylists()
{
    logNotImplemented(Operation::getDevicePlaylists);
    return std::nullopt;
}

std::optional<DevicePlaylistList> PCDevice::getDevicePlaylistsForMapping()
{
    return getDevicePlaylists();
}

bool PCDevice::removeDevicePlaylist(const DevicePlaylistPtr&, OBLError*)
{
    logNotImplemented(Operation::removeDevicePlaylist);
    return defaultBool(Operation::removeDevicePlaylist);
}

bool PCDevice::addDevicePlaylist(const DevicePlaylistPtr&, OBLError*)
{
    logNotImplemented(Operation::addDevicePlaylist);
    return defaultBool(Operation::addDevicePlaylist);
}

bool PCDevice::addDevicePlaylistWithM3U(const DevicePlaylistPtr&, OBLError*)
{
    logNotImplemented(Operation::addDevicePlaylistWithM3U);
    return defaultBool(Operation::addDevicePlaylistWithM3U);
}

bool PCDevice::writeDevicePlaylist(const DevicePlaylistPtr&, OBLError*)
{
    logNotImplemented(Operation::writeDevicePlaylist);
    return defaultBool(Operation::writeDevicePlaylist);
}

bool PCDevice::writeDevicePlaylistWithOutU3N(const DevicePlaylistPtr&, OBLError*)
{
    logNotImplemented(Operation::writeDevicePlaylistWithOutU3N);
    return defaultBool(Operation::writeDevicePlaylistWithOutU3N);
}

std::optional<QStringList> PCDevice::getMid_Cid()
{
    logNotImplemented(Operation::getMid_Cid);
    return std::nullopt;
}

bool PCDevice::sendFile(const QString&, const QString&, OBLError*)
{
    logNotImplemented(Operation::sendFile);
    return defaultBool(Operation::sendFile);
}

bool PCDevice::sendFile(const QString&, const QString&, bool, OBLError*)
{
    logNotImplemented(Operation::sendFile_isOverWrite);
    return defaultBool(Operation::sendFile_isOverWrite);
}

bool PCDevice::getFile(const QString&, const QString&, OBLError*)
{
    logNotImplemented(Operation::getFile);
    return defaultBool(Operation::getFile);
}

bool PCDevice::removeFileAtDevicePath(const QString&, OBLError*)
{
    logNotImplemented(Operation::removeFileAtDevicePath);
    return defaultBool(Operation::removeFileAtDevicePath);
}

bool PCDevice::renameFileAtDevicePath(const QString&, const QString&, OBLError*)
{
    logNotImplemented(Operation::renameFileAtDevicePath);
    return defaultBool(Operation::renameFileAtDevicePath);
}

bool PCDevice::replaceFileAtDevicePath(const QString&, const QString&, OBLError*)
{
    logNotImplemented(Operation::replaceFileAtDevicePath);
    return defaultBool(Operation::replaceFileAtDevicePath);
}

std::optional<QStringList> PCDevice::subpathsOfDirectoryAtDevicePath(const QString&, OBLError*)
{
    logNotImplemented(Operation::subpathsOfDirectoryAtDevicePath);
    return std::nullopt;
}

std::optional<QStringList> PCDevice::contentsOfDirectoryAtPath(const QString&, OBLError*)
{
    logNotImplemented(Operation::contentsOfDirectoryAtPath);
    return std::nullopt;
}

bool PCDevice::itemExistsAtDevicePath(const QString&, bool*, OBLError*)
{
    logNotImplemented(Operation::itemExistsAtDevicePath);
    return defaultBool(Operation::itemExistsAtDevicePath);
}

bool PCDevice::fileExistsAtDevicePath(const QString&, OBLError*)
{
    logNotImplemented(Operation::fileExistsAtDevicePath);
    return defaultBool(Operation::fileExistsAtDevicePath);
}

bool PCDevice::directoryExistsAtDevicePath(const QString&, OBLError*)
{
    logNotImplemented(Operation::directoryExistsAtDevicePath);
    return defaultBool(Operation::directoryExistsAtDevicePath);
}

std::optional<QVariantMap> PCDevice::attributesOfItemAtDevicePath(const QString&, OBLError*)
{
    logNotImplemented(Operation::attributesOfItemAtDevicePath);
    return std::nullopt;
}

bool PCDevice::createDirectoryAtDevicePath(const QString&, bool, const QVariantMap&, OBLError*)
{
    logNotImplemented(Operation::createDirectoryAtDevicePath);
    return defaultBool(Operation::createDirectoryAtDevicePath);
}

bool PCDevice::refreshDeviceFolder(const QString&, bool, OBLError*)
{
    logNotImplemented(Operation::refreshDeviceFolder);
    return defaultBool(Operation::refreshDeviceFolder);
}

bool PCDevice::_isPathDir(const QString&, OBLError*)
{
    logNotImplemented(Operation::_isPathDir);
    return defaultBool(Operation::_isPathDir);
}

DeviceMapMediaPtr PCDevice::mapDeviceMedia(const QString&, int, const QString&)
{
    logNotImplemented(Operation::mapDeviceMedia);
    return nullptr;
}

void PCDevice::syncStarted()
{
    logNotImplemented(Operation::syncStarted);
}

void PCDevice::syncStopped(bool)
{
    logNotImplemented(Operation::syncStopped);
}

bool PCDevice::deviceIsRuv()
{
    logNotImplemented(Operation::deviceIsRuv);
    return defaultBool(Operation::deviceIsRuv);
}

bool PCDevice::deviceIsRuv(OBLError*)
{
    logNotImplemented(Operation::deviceIsRuv_error);
    return defaultBool(Operation::deviceIsRuv_error);
}

bool PCDevice::deviceIsAcm()
{
    logNotImplemented(Operation::deviceIsAcm);
    return defaultBool(Operation::deviceIsAcm);
}

std::optional<QVariantMap> PCDevice::wifiGetPairFromApk(const QString&)
{
    logNotImplemented(Operation::wifiGetPairFromApk);
    return std::nullopt;
}

// Operations of the base itself.

PCDeviceStorageInfoPtr PCDevice::currentStorage()
{
    const qint32 chosen = currentStorageType();
    if (const auto storages = deviceStorageInfos()) {
        for (const PCDeviceStorageInfoPtr& storage : *storages) {
            if (!storage)
                continue;
            if ((chosen == 1 && storage->storageType() == internalStorageKey)
                || (chosen == 2 && storage->storageType() == externalStorageKey))
                return storage;
        }
    }
    return defaultStorage();
}

QString PCDevice::testDevicePath(const QString& devicePath) const
{
    const QString path = standardized(devicePath);
    PCDeviceStorageInfoPtr best;
    qsizetype bestLength = -1;
    for (const PCDeviceStorageInfoPtr& storage : storageInfoList()) {
        if (!storage || storage->mountPoint().isEmpty())
            continue;
        const QString mountPoint = standardized(storage->mountPoint());
        if (!path.startsWith(mountPoint, Qt::CaseInsensitive))
            continue;
        // "/mnt/sdcard2/x" is not on "/mnt/sdcard": a mount point only holds
        // what continues it at a folder boundary.
        const bool atBoundary = path.size() == mountPoint.size() || mountPoint.endsWith(u'/')
                                || path.at(mountPoint.size()) == u'/';
        if (atBoundary && mountPoint.size() > bestLength) {
            best = storage;
            bestLength = mountPoint.size();
        }
    }
    return best ? best->storageType() : QString();
}

std::optional<DevicePlaylistList> PCDevice::cachedDevicePlaylists() const
{
    const std::scoped_lock lock(m_playlistCondition);
    return m_devicePlaylists;
}

void PCDevice::setCachedDevicePlaylists(std::optional<DevicePlaylistList> playlists)
{
    const std::scoped_lock lock(m_playlistCondition);
    m_devicePlaylists = std::move(playlists);
}

template<class Loader>
std::optional<DevicePlaylistList> PCDevice::cachedPlaylists(bool reload, Loader load)
{
    const std::scoped_lock lock(m_playlistCondition);
    if (reload)
        m_devicePlaylists.reset();
    if (!m_devicePlaylists)
        m_devicePlaylists = load();
    return m_devicePlaylists;
}

std::optional<DevicePlaylistList> PCDevice::devicePlaylists(bool reload)
{
    return cachedPlaylists(reload, [this] { return getDevicePlaylists(); });
}

std::optional<DevicePlaylistList> PCDevice::devicePlaylistsForMapping()
{
    return cachedPlaylists(false, [this] { return getDevicePlaylistsForMapping(); });
}

bool PCDevice::updateDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    if (!playlist)
        return false;
    if (playlist->isDeleted()) {
        if (!removeDevicePlaylist(playlist, error))
            return false;
        keepPlaylistCache(playlist);
        return true;
    }
    updateRelatedDevicePlaylist(playlist, nullptr);
    if (!playlist->playlistFile().isEmpty())
        return writeDevicePlaylist(playlist, error);
    if (!addDevicePlaylist(playlist, error))
        return false;
    keepPlaylistCache(playlist, true);
    return true;
}

std::optional<DevicePlaylistList> PCDevice::updateRelatedDevicePlaylistByMusic(const QString& devicePath,
                                                                              bool isDelete, OBLError* error)
{
    clearError(error);
    if (devicePath.isEmpty())
        return std::nullopt;
    DevicePlaylistList changed;
    const DevicePlaylistList playlists = cachedDevicePlaylists().value_or(DevicePlaylistList());
    for (const DevicePlaylistPtr& playlist : playlists) {
        if (!playlist)
            continue;
        const QList<PCDeviceMusicPtr> songs = playlist->musics();
        if (isDelete) {
            QList<PCDeviceMusicPtr> kept;
            for (const PCDeviceMusicPtr& song : songs) {
                if (!song || song->deviceMediaPath().compare(devicePath, Qt::CaseInsensitive) != 0)
                    kept.append(song);
            }
            if (kept.size() < songs.size()) {
                playlist->setMusics(kept);
                changed.append(playlist);
            }
            continue;
        }
        bool matched = false;
        for (const PCDeviceMusicPtr& song : songs) {
            if (!song || song->deviceMediaPath().compare(devicePath, Qt::CaseInsensitive) != 0)
                continue;
            matched = true;
            song->setMusicID(0);
            if (const auto attributes = attributesOfItemAtDevicePath(devicePath, nullptr))
                song->setSize(attributes->value(CFileManager::fileSizeKey).toULongLong());
        }
        if (matched) {
            writeDevicePlaylist(playlist, error);
            changed.append(playlist);
        }
    }
    return changed;
}

bool PCDevice::updateRelatedDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    clearError(error);
    if (!playlist)
        return false;
    QStringList resentPaths;
    for (const PCDeviceMusicPtr& song : playlist->musics()) {
        if (song && song->musicID() == -1) {
            song->setMusicID(0);
            resentPaths.append(song->deviceMediaPath());
        }
    }
    if (resentPaths.isEmpty())
        return true;
    const DevicePlaylistList playlists = cachedDevicePlaylists().value_or(DevicePlaylistList());
    for (const DevicePlaylistPtr& other : playlists) {
        if (!other || other->playlistName() == playlist->playlistName())
            continue;
        if (!available()) {
            PCLogControl::outputLog("PCDevice: updateRelatedDevicePlaylist: device not available");
            return false;
        }
        bool touched = false;
        for (const PCDeviceMusicPtr& song : other->musics()) {
            if (!song)
                continue;
            for (const QString& path : std::as_const(resentPaths)) {
                if (song->deviceMediaPath().compare(path, Qt::CaseInsensitive) == 0) {
                    song->setMusicID(0);
                    PCLogControl::outputLog("need to update playlist %s because music %s updated",
                                            qPrintable(other->playlistName()), qPrintable(song->deviceMediaPath()));
                    touched = true;
                    break;
                }
            }
        }
        if (touched)
            writeDevicePlaylist(other, error);
    }
    return true;
}

bool PCDevice::importPlaylist(const DevicePlaylistPtr& playlist, DevicePlaylistImportDelegate* delegate,
                              const QVariant& userData)
{
    if (!playlist || !delegate)
        return false;
    delegate->playlistImportingDidStart(playlist, userData);
    OBLError importError;
    const QList<PCDeviceMusicPtr> songs = playlist->musics();
    const int total = int(songs.size());
    for (int i = 1; i <= total; ++i) {
        const PCDeviceMusicPtr& song = songs.at(i - 1);
        OBLError songError;
        [&] {
            if (!delegate->importing(song, playlist, i, total, userData)) {
                songError = createDCError(1);
                return;
            }
            if (!song || song->isInDB())
                return;
            const QString hostPath = song->hostMediaPath();
            if (hostPath.isEmpty()) {
                songError = createDCError(8);
                return;
            }
            const QString hostFolder = QFileInfo(hostPath).path();
            CFileManager files;
            bool isDirectory = false;
            if (!files.fileExistsAtPath(hostFolder, &isDirectory)) {
                OBLError folderError;
                if (!files.createDirectoryAtPath(hostFolder, true, {}, &folderError)) {
                    songError = DCErrorWithCode(8, folderError);
                    return;
                }
            } else if (!isDirectory) {
                songError = createDCError(22);
                return;
            }
            if (song->deviceMediaPath().size() > maximumNameLength) {
                PCLogControl::outputLog("skip long path file in importPlaylist. path=%s",
                                        qPrintable(song->deviceMediaPath()));
                songError = createDCError(34);
                return;
            }
            // Each copy is checked: a song that did not arrive fails with its
            // own error, never with an earlier song's.
            OBLError copyError;
            if (!getFile(hostPath, song->deviceMediaPath(), &copyError)) {
                songError = isErrorSet(copyError) ? copyError : createDCError(51);
                return;
            }
            if (needUpdateModifiedDate()) {
                if (const auto attributes = files.attributesOfItemAtPath(hostPath, nullptr))
                    song->setHostMediaModifiedDate(attributes->value(CFileManager::fileModificationDateKey).toDateTime());
            }
        }();
        if (isErrorSet(songError))
            PCLogControl::outputLog("importPlaylist error %s", qPrintable(errorDescription(songError)));
        delegate->imported(song, playlist, i, total, songError, userData);
        if (isErrorSet(songError)) {
            importError = songError;
            break;
        }
    }
    delegate->playlistImportingFinished(playlist, importError, userData);
    return false;
}

bool PCDevice::sendNormalFile(const QString& hostPath, const QString& storageType, const QString& devicePath,
                              bool overwrite, OBLError* error)
{
    clearError(error);
    if (hostPath.isNull() || devicePath.isNull())
        return false;
    const PCDeviceStorageInfoPtr storage = storageForKey(storageType);
    if (!storage) {
        PCLogControl::outputLog("<-----sendNormalFile: no storage found");
        return false;
    }
    const QFileInfo host(hostPath);
    if (!host.exists() || !host.isFile())
        return false;
    if (host.fileName().size() > maximumNameLength || lastComponent(devicePath).size() > maximumNameLength) {
        PCLogControl::outputLog("skip long path file in theFileName=%s", qPrintable(host.fileName()));
        return false;
    }
    const QString mountPoint = storage->mountPoint();
    const QString folder = joinedPath(mountPoint, QFileInfo(devicePath).path());
    OBLError stepError;
    if (!directoryExistsAtDevicePath(folder, nullptr)) {
        if (!createDirectoryAtDevicePath(folder, true, {}, &stepError)) {
            setError(error, stepError);
            PCLogControl::outputLog("sendNormalFile createDirectoryAtDevicePath error:%s",
                                    qPrintable(errorDescription(stepError)));
            return false;
        }
    }
    if (!QFileInfo::exists(hostPath)) {
        PCLogControl::outputLog("skip unexist file in sendNormalFile. path=%s", qPrintable(hostPath));
        return false;
    }
    const QString target = joinedPath(mountPoint, devicePath);
    stepError = OBLError();
    if (fileExistsAtDevicePath(target, &stepError)) {
        if (!overwrite)
            return false;
        OBLError removeError;
        if (!removeFileAtDevicePath(target, &removeError) && isErrorSet(removeError)) {
            setError(error, removeError);
            PCLogControl::outputLog("sendNormalFile removeFileAtDevicePath error:%s",
                                    qPrintable(errorDescription(removeError)));
            return false;
        }
    } else if (isErrorSet(stepError)) {
        setError(error, stepError);
        PCLogControl::outputLog("sendNormalFile fileExistsAtDevicePath error:%s", qPrintable(errorDescription(stepError)));
        return false;
    }
    OBLError sendError;
    if (sendFile(hostPath, target, &sendError))
        return true;
    // A transport that declines without saying why has not copied the file.
    if (!isErrorSet(sendError))
        sendError = createDCError(51);
    setError(error, sendError);
    PCLogControl::outputLog("sendNormalFile sendFile error:%s", qPrintable(errorDescription(sendError)));
    return false;
}
