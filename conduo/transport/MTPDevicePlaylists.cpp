// The MTP device's playlists: U3N files in the default storage's playlist
// folder, read and written through the on-phone service; only the removal
// of deleted-playlist markers goes over MTP.
#include "MTPDevice.h"

#include "DCPlaylistFile.h"
#include "NSString_FileType.h"
#include "PCMediaKey.h"
#include "PCMediaPath.h"
#include "RUDURFileService.h"
#include "RUDURMediaService.h"
#include "WSCollectionOfString.h"
#include "WSFile.h"
#include "WSFileNames.h"

#include "DCError.h"
#include "PCLogControl.h"

#include <QStringDecoder>

namespace {

// The HTTP client's own "connection failed".
bool isConnectionFailure(const OBLError& error)
{
    return error.domain() != DCDomain && error.code() == 1 && !error.domain().isEmpty();
}

QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// The host id of a playlist file name: its fourth "_" part without brackets.
QString hostIdOfName(const QString& name)
{
    const QString base = name.left(name.lastIndexOf(u'.'));
    const QStringList parts = base.split(u'_');
    if (parts.size() < 4)
        return QString();
    QString host = parts.at(3);
    return host.remove(u'[').remove(u']');
}

qint64 deviceIdOfName(const QString& name)
{
    QString first = name.split(u'_').value(0);
    return first.remove(u'(').remove(u')').toLongLong();
}

} // namespace

QString MTPDevice::playlistFolder() const
{
    const PCDeviceStorageInfoPtr storage = defaultStorage();
    if (!storage)
        return QString();
    return PCJoinPath(storage->mountPoint(), DCPlaylistFile::folderRelativePath);
}

std::optional<QStringList> MTPDevice::listPlaylistFolder(OBLError* error)
{
    OBLError listError;
    const std::shared_ptr<WSFileNames> listing = RUDURFileServiceListFiles(*this, playlistFolder(), 0, &listError);
    if (!listing || isErrorSet(listError)) {
        setError(error, isErrorSet(listError) ? listError : DCErrorWithCode(45));
        return std::nullopt;
    }
    QStringList names;
    if (const auto files = listing->files())
        names = files->parts().value_or(QStringList());
    return names;
}

DevicePlaylistPtr MTPDevice::readPlaylist(const QString& devicePath, bool fromMediaCollection, OBLError* error)
{
    OBLError readError;
    const QByteArray bytes = RUDURFileServiceRead(*this, devicePath, 0, 0x7FFFFFFFFFFFFFFFLL, 0, &readError);
    if (bytes.isNull() || isErrorSet(readError)) {
        PCLogControl::outputLog("read %s failed. Error[%s]", qUtf8Printable(devicePath),
                                qUtf8Printable(readError.localizedDescription()));
        setError(error, isErrorSet(readError) ? readError : DCErrorWithCode(45));
        return nullptr;
    }
    const QString text = QString::fromUtf8(bytes);
    PCLogControl::outputLog("got file content %s", qUtf8Printable(text));
    return parseU3NContent(text, devicePath, fromMediaCollection, error);
}

std::optional<DevicePlaylistList> MTPDevice::getDevicePlaylistsInMTPMode(bool fromMediaCollection)
{
    PCLogControl::outputLog("MTPDevice: getDevicePlaylists, from media collection[%d]", int(fromMediaCollection));
    if (!defaultStorage() || !available()) {
        PCLogControl::outputLog("[MTPDevice getDevicePlaylists]: no storage found");
        PCLogControl::outputLog("getDevicePlaylists: failed. storage is unavailable");
        return std::nullopt;
    }
    OBLError error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        error = OBLError();
        const QString token = requestSyncM3U(&error);
        const bool ready = !token.isNull() && waitForSyncM3U(token, &error);
        if (error.domain() == DCDomain && error.code() == 45) {
            PCLogControl::outputLog("[MTPDevice getDevicePlaylists]: device disconnected");
            return std::nullopt;
        }
        if (ready)
            break;
    }
    if (isErrorSet(error)) {
        PCLogControl::outputLog("[MTPDevice getDevicePlaylists]: %s", qUtf8Printable(error.localizedDescription()));
        return std::nullopt;
    }
    if (!std::dynamic_pointer_cast<MTPDeviceStorageInfo>(defaultStorage())) {
        PCLogControl::outputLog("[MTPDevice getDevicePlaylists]: defaultStorage className:%s", "PCDeviceStorageInfo");
        return std::nullopt;
    }
    const QString folder = playlistFolder();
    PCLogControl::outputLog("about to list %s", qUtf8Printable(folder));
    const std::optional<QStringList> names = listPlaylistFolder(nullptr);
    if (!names) {
        PCLogControl::outputLog("[MTPDevice getDevicePlaylists]: list _pavex_sync/__playlists failed");
        return std::nullopt;
    }
    for (const QString& name : *names)
        PCLogControl::outputLog("[MTPDevice getDevicePlaylists]: RUDURFileServiceListFiles [%s], count=%d",
                                qUtf8Printable(name), int(names->size()));
    PCLogControl::outputLog("got %d files", int(names->size()));
    DevicePlaylistList playlists;
    for (const QString& name : *names) {
        PCLogControl::outputLog("got file %s", qUtf8Printable(name));
        if (extensionOf(name).compare(DCPlaylistFile::liveExtension, Qt::CaseInsensitive) != 0)
            continue;
        OBLError readError;
        const DevicePlaylistPtr playlist = readPlaylist(PCJoinPath(folder, name), fromMediaCollection, &readError);
        if (!playlist) {
            PCLogControl::outputLog("MTPDevice: readPlaylist error: %s", qUtf8Printable(readError.localizedDescription()));
            if (isConnectionFailure(readError))
                return std::nullopt;
            continue;
        }
        PCLogControl::outputLog("get DevicePlaylist: %s", qUtf8Printable(playlist->description()));
        playlists.append(playlist);
    }
    return playlists;
}

std::optional<DevicePlaylistList> MTPDevice::getDevicePlaylists()
{
    return getDevicePlaylistsInMTPMode(false);
}

std::optional<DevicePlaylistList> MTPDevice::getDevicePlaylistsForMapping()
{
    return getDevicePlaylistsInMTPMode(true);
}

bool MTPDevice::writeDevicePlaylistWithOutU3N(const DevicePlaylistPtr& playlist, OBLError* error)
{
    PCLogControl::outputLog("MTPDevice: writeDevicePlaylist");
    clearError(error);
    if (!defaultStorage()) {
        setError(error, DCErrorWithCode(15));
        return false;
    }
    if (!playlist)
        return false;
    const QString name = DCPlaylistFile::fileName(playlist->devicePlaylistID(), playlist->hostPlaylistID(), false, error);
    const QString currentFile = playlist->playlistFile();
    const QString folder = currentFile.isEmpty() ? playlistFolder() : PCParentPath(currentFile);
    const QString text = name.isNull() ? QString() : dumpDevicePlaylist(playlist, error);
    if (text.isNull()) {
        PCLogControl::outputLog("Playlist is unuseable.");
        return false;
    }
    PCLogControl::outputLog("u3n========>%s", qUtf8Printable(text));
    if (!playlist->noUpdate()) {
        PCLogControl::outputLog("get file %s info", qUtf8Printable(currentFile));
        OBLError infoError;
        RUDURFileServiceGetFileInfo(*this, currentFile, 0, &infoError);
        if (isErrorSet(infoError)) {
            setError(error, infoError);
            return false;
        }
    }
    const QString newPath = PCJoinPath(folder, name);
    OBLError uploadError;
    const bool uploaded = RUDURFileServiceUpload(*this, newPath, text.toUtf8(), 0, &uploadError);
    if (!uploaded || isErrorSet(uploadError)) {
        const OBLError reported = isErrorSet(uploadError) ? uploadError : DCErrorWithCode(45);
        PCLogControl::outputLog("RUDURFileServiceUpload %s failed. error[%s]", qUtf8Printable(newPath),
                                qUtf8Printable(reported.localizedDescription()));
        setError(error, reported);
        return false;
    }
    if (!playlist->noUpdate())
        PCLogControl::outputLog("playlist written to %s", qUtf8Printable(newPath));
    return true;
}

bool MTPDevice::writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    if (!writeDevicePlaylistWithOutU3N(playlist, error))
        return false;
    if (playlist->noUpdate())
        return true;
    updateM3u();
    PCLogControl::outputLog("try to find the u3n file renamed by apk");
    const std::optional<QStringList> names = listPlaylistFolder(error);
    if (!names) {
        PCLogControl::outputLog("[MTPDevice getDevicePlaylists]: list _pavex_sync/__playlists failed");
        return false;
    }
    for (const QString& name : *names)
        PCLogControl::outputLog("[MTPDevice writeDevicePlaylist]: RUDURFileServiceListFiles [%s], count=%d",
                                qUtf8Printable(name), int(names->size()));
    const QString folder = playlistFolder();
    for (const QString& name : *names) {
        if (extensionOf(name).compare(DCPlaylistFile::liveExtension, Qt::CaseInsensitive) != 0)
            continue;
        const QString host = hostIdOfName(name);
        if (host.isNull() || host != playlist->hostPlaylistID())
            continue;
        playlist->setPlaylistFile(PCJoinPath(folder, name));
        PCLogControl::outputLog("playlistfile: %s", qUtf8Printable(playlist->playlistFile()));
        playlist->setDevicePlaylistID(deviceIdOfName(name));
        return true;
    }
    // The phone did not import the file: the caller must not take it as saved.
    setError(error, DCErrorWithCode(27));
    return false;
}

bool MTPDevice::addDevicePlaylistWithoutM3U(const DevicePlaylistPtr& playlist, OBLError* error)
{
    PCLogControl::outputLog("MTPDevice: addDevicePlaylist");
    clearError(error);
    if (!defaultStorage()) {
        setError(error, DCErrorWithCode(15));
        return false;
    }
    if (!playlist)
        return false;
    const QString name = DCPlaylistFile::fileName(playlist->devicePlaylistID(), playlist->hostPlaylistID(), false, error);
    if (name.isNull())
        return false;
    const QString folder = playlistFolder();
    PCLogControl::outputLog("get file %s info", qUtf8Printable(folder));
    const QString path = PCJoinPath(folder, name);
    playlist->setPlaylistFile(path);
    const QString text = dumpDevicePlaylist(playlist, error);
    if (text.isNull())
        return false;
    PCLogControl::outputLog("u3n========>%s", qUtf8Printable(text));
    PCLogControl::outputLog("upload %s", qUtf8Printable(path));
    OBLError uploadError;
    const bool uploaded = RUDURFileServiceUpload(*this, path, text.toUtf8(), 0, &uploadError);
    if (!uploaded || isErrorSet(uploadError)) {
        setError(error, isErrorSet(uploadError) ? uploadError : DCErrorWithCode(45));
        return false;
    }
    PCLogControl::outputLog("playlist written to %s", qUtf8Printable(path));
    playlist->setIsNew(false);
    return true;
}

bool MTPDevice::addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    return addDevicePlaylistWithoutM3U(playlist, error);
}

bool MTPDevice::addDevicePlaylistWithM3U(const DevicePlaylistPtr& playlist, OBLError* error)
{
    const bool added = addDevicePlaylistWithoutM3U(playlist, error);
    updateM3u();
    return added;
}

void MTPDevice::updateM3u()
{
    OBLError error;
    RUDURMediaServiceUpdateMediaStoreFromM3U(*this, 90, &error);
    if (isErrorSet(error))
        PCLogControl::outputLog("updateM3u: error: %s", qUtf8Printable(error.localizedDescription()));
}

bool MTPDevice::removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    clearError(error);
    if (!playlist)
        return false;
    OBLError deleteError;
    const bool deleted = RUDURMediaServiceDeletePlaylist(*this, playlist->devicePlaylistID(), 0, &deleteError);
    if (!deleted || isErrorSet(deleteError)) {
        PCLogControl::outputLog("MTPDevice: removeDevicePlaylist:RUDURMediaServiceDeletePlaylist:code[%d],msg[%s]",
                                deleteError.code(),
                                qUtf8Printable(deleteError.userInfo().value(DCDomainUserDataKey).toString()));
        return false;
    }
    removeU3ND();
    return true;
}

void MTPDevice::removeU3ND()
{
    for (const PCDeviceStorageInfoPtr& storage : storageInfoList()) {
        const QString folder = PCJoinPath(storage->mountPoint(), DCPlaylistFile::folderRelativePath);
        const std::optional<QStringList> names = contentsOfDirectoryAtPath(folder, nullptr);
        if (!names)
            continue;
        for (const QString& name : *names) {
            if (extensionOf(name).toLower() == DCPlaylistFile::deletedExtension)
                removeFileAtDevicePath(PCJoinPath(folder, name), nullptr);
        }
    }
}

void MTPDevice::deviceMounted()
{
    removeU3ND();
}

std::optional<DevicePlaylistList> MTPDevice::relatedDevicePlaylists(const QList<DeviceMapMediaPtr>& media)
{
    const std::scoped_lock playlistLock(playlistCondition());
    const std::optional<DevicePlaylistList> loaded = cachedDevicePlaylists();
    if (!loaded)
        return std::nullopt;
    DevicePlaylistList related;
    for (const DeviceMapMediaPtr& record : media) {
        if (!record || !musicItemP(record->deviceMediaPath()))
            continue;
        const QString key = PCMediaKey(record->deviceMediaPath());
        for (const DevicePlaylistPtr& playlist : *loaded) {
            if (related.contains(playlist))
                continue;
            for (const PCDeviceMusicPtr& song : playlist->musics()) {
                if (song && PCMediaKey(song->deviceMediaPath()) == key) {
                    related.append(playlist);
                    break;
                }
            }
        }
    }
    return related;
}
