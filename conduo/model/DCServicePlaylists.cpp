#include "DCServicePlaylists.h"

#include "DCDevice.h"
#include "DCError.h"
#include "DCPlaylistFile.h"
#include "DCServiceFiles.h"
#include "PCMediaPath.h"
#include "RUDURFileService.h"
#include "RUDURMediaService.h"

#include "PCLogControl.h"

#include <QStringDecoder>

namespace {

QString playlistCallText(const OBLError& error)
{
    return isErrorSet(error) ? errorDescription(error) : QStringLiteral("(null)");
}

QString playlistExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// A failed call without an error of its own lost the phone's OBL mode.
OBLError playlistCallFailure(const OBLError& callError)
{
    return isErrorSet(callError) ? callError : DCErrorWithCode(45);
}

} // namespace

DCServicePlaylists::DCServicePlaylists(DCDevice& device, const QString& folder) : m_device(device), m_folder(folder)
{ }

std::optional<QStringList> DCServicePlaylists::names(OBLError* error)
{
    OBLError listError;
    const QStringList listed = DCServiceFiles(m_device).contents(m_folder, &listError);
    if (isErrorSet(listError)) {
        setError(error, listError);
        return std::nullopt;
    }
    return listed;
}

DevicePlaylistPtr DCServicePlaylists::read(const QString& devicePath, OBLError* error)
{
    clearError(error);
    constexpr qint64 part = DCServiceFiles::readPartSize;
    QByteArray content;
    for (qint64 offset = 0;; offset += part) {
        OBLError readError;
        const QByteArray piece = RUDURFileServiceRead(m_device, devicePath, offset, part, 0, &readError);
        if (isErrorSet(readError) || piece.isNull()) {
            PCLogControl::outputLog("read %s failed. Error[%s]", qUtf8Printable(devicePath),
                                    qUtf8Printable(playlistCallText(readError)));
            setError(error, playlistCallFailure(readError));
            return nullptr;
        }
        content += piece;
        if (piece.size() < part)
            break;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    return m_device.parseU3NContent(utf8.decode(content), devicePath, false, error);
}

std::optional<QList<DevicePlaylistPtr>> DCServicePlaylists::playlists()
{
    if (m_folder.isEmpty()) {
        PCLogControl::outputLog("getDevicePlaylists: no storage found");
        return std::nullopt;
    }
    OBLError error;
    bool rewritten = false;
    for (int attempt = 0; attempt < 2 && !rewritten; ++attempt) {
        error = OBLError();
        const QString token = m_device.requestSyncM3U(&error);
        if (!token.isNull())
            rewritten = m_device.waitForSyncM3U(token, &error);
        if (error.domain() == DCDomain && error.code() == 45) {
            PCLogControl::outputLog("getDevicePlaylists: device disconnected");
            return std::nullopt;
        }
    }
    if (!rewritten) {
        PCLogControl::outputLog("getDevicePlaylists: %s", qUtf8Printable(playlistCallText(error)));
        return std::nullopt;
    }
    OBLError listError;
    const std::optional<QStringList> listed = names(&listError);
    if (!listed) {
        PCLogControl::outputLog("getDevicePlaylists: list %s failed: %s", qUtf8Printable(m_folder),
                                qUtf8Printable(playlistCallText(listError)));
        return std::nullopt;
    }
    QList<DevicePlaylistPtr> found;
    for (const QString& name : *listed) {
        if (playlistExtension(name) != DCPlaylistFile::liveExtension)
            continue;
        OBLError readError;
        if (DevicePlaylistPtr playlist = read(PCJoinPath(m_folder, name), &readError))
            found.append(playlist);
        else
            PCLogControl::outputLog("getDevicePlaylists: readPlaylist error: %s", qUtf8Printable(playlistCallText(readError)));
    }
    return found;
}

bool DCServicePlaylists::upload(const DevicePlaylistPtr& playlist, const QString& path, OBLError* error)
{
    const QString text = m_device.dumpDevicePlaylist(playlist, error);
    if (text.isNull()) {
        PCLogControl::outputLog("Playlist is unuseable.");
        return false;
    }
    PCLogControl::outputLog("u3n========>%s", qUtf8Printable(text));
    OBLError uploadError;
    const bool uploaded = RUDURFileServiceUpload(m_device, path, text.toUtf8(), 0, &uploadError);
    if (!uploaded || isErrorSet(uploadError)) {
        PCLogControl::outputLog("RUDURFileServiceUpload %s failed. error[%s]", qUtf8Printable(path),
                                qUtf8Printable(playlistCallText(uploadError)));
        setError(error, playlistCallFailure(uploadError));
        return false;
    }
    PCLogControl::outputLog("playlist written to %s", qUtf8Printable(path));
    return true;
}

bool DCServicePlaylists::add(const DevicePlaylistPtr& playlist, bool import, OBLError* error)
{
    clearError(error);
    if (m_folder.isEmpty()) {
        setError(error, DCErrorWithCode(15));
        return false;
    }
    if (!playlist) {
        setError(error, DCErrorWithCode(27));
        return false;
    }
    const QString name = DCPlaylistFile::fileName(playlist->devicePlaylistID(), playlist->hostPlaylistID(), false, error);
    if (name.isNull())
        return false;
    const QString path = PCJoinPath(m_folder, name);
    playlist->setPlaylistFile(path);
    if (!upload(playlist, path, error))
        return false;
    playlist->setIsNew(false);
    if (import)
        importIntoMediaStore();
    return true;
}

bool DCServicePlaylists::write(const DevicePlaylistPtr& playlist, bool import, OBLError* error)
{
    clearError(error);
    if (m_folder.isEmpty()) {
        setError(error, DCErrorWithCode(15));
        return false;
    }
    if (!playlist) {
        setError(error, DCErrorWithCode(27));
        return false;
    }
    const QString name = DCPlaylistFile::fileName(playlist->devicePlaylistID(), playlist->hostPlaylistID(), false, error);
    if (name.isNull())
        return false;
    const QString folder = playlist->playlistFile().isEmpty() ? m_folder : PCParentPath(playlist->playlistFile());
    if (!upload(playlist, PCJoinPath(folder, name), error))
        return false;
    if (!import || playlist->noUpdate())
        return true;
    importIntoMediaStore();
    const std::optional<QStringList> listed = names(error);
    if (!listed)
        return false;
    for (const QString& entry : *listed) {
        if (playlistExtension(entry) != DCPlaylistFile::liveExtension)
            continue;
        const auto fields = DCPlaylistFile::nameFields(entry);
        if (!fields || fields->hostPlaylistID != playlist->hostPlaylistID())
            continue;
        playlist->setPlaylistFile(PCJoinPath(m_folder, entry));
        playlist->setDevicePlaylistID(fields->devicePlaylistID);
        PCLogControl::outputLog("playlistfile: %s", qUtf8Printable(playlist->playlistFile()));
        return true;
    }
    // The phone did not take the file up: the caller must not take it as saved.
    setError(error, DCErrorWithCode(27));
    return false;
}

bool DCServicePlaylists::remove(const DevicePlaylistPtr& playlist, OBLError* error)
{
    clearError(error);
    if (!playlist) {
        setError(error, DCErrorWithCode(27));
        return false;
    }
    OBLError deleteError;
    const bool deleted = RUDURMediaServiceDeletePlaylist(m_device, playlist->devicePlaylistID(), 0, &deleteError);
    if (!deleted || isErrorSet(deleteError)) {
        PCLogControl::outputLog("removeDevicePlaylist: RUDURMediaServiceDeletePlaylist: %s",
                                qUtf8Printable(playlistCallText(deleteError)));
        setError(error, playlistCallFailure(deleteError));
        return false;
    }
    removeDeletionMarks();
    return true;
}

void DCServicePlaylists::importIntoMediaStore()
{
    OBLError error;
    RUDURMediaServiceUpdateMediaStoreFromM3U(m_device, 90, &error);
    if (isErrorSet(error))
        PCLogControl::outputLog("updateM3u: error: %s", qUtf8Printable(playlistCallText(error)));
}

void DCServicePlaylists::removeDeletionMarks()
{
    if (m_folder.isEmpty())
        return;
    DCServiceFiles files(m_device);
    for (const QString& name : names(nullptr).value_or(QStringList())) {
        if (playlistExtension(name) == DCPlaylistFile::deletedExtension)
            files.remove(PCJoinPath(m_folder, name));
    }
}
