// What the drag task and the backup's playlist copy run against a phone:
// songs into a phone playlist, photos into an album, phone media to the
// host, photos between albums, songs between playlists and a host playlist
// written to the phone. Everything runs on the caller's thread; a failed
// item is logged and skipped, only a cancel or a vanished phone stops a run.
#include "PCDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DeviceDragDelegate.h"
#include "PCMediaKey.h"
#include "PCMediaPath.h"

#include "Basilo.h"
#include "OBLClock.h"
#include "PCLogControl.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

using Method = DeviceDragDelegate::Method;

const QString dragMediaTypeKey = QStringLiteral("DragMediaType");
const QString overWriteKey = QStringLiteral("OverWrite");
const QString dragOpTypeKey = QStringLiteral("DragOpType");
const QString rootFlagKey = QStringLiteral("RootFlag");
constexpr int dragTypeCancel = 1;
constexpr int dragTypeUniqueName = 3;
// Device paths this long or longer are not fetched.
constexpr qsizetype dragPathLimit = 256;
// Lets the user interface show the finished bar before the task moves on.
constexpr auto dragFinishPause = std::chrono::milliseconds(100);

int dragOption(const QVariantMap& otherData, const QString& key)
{
    return otherData.value(key).toInt();
}

bool dragCancelled(DeviceDragDelegate* delegate)
{
    return delegate && delegate->isOpCancel();
}

void dragProgress(DeviceDragDelegate* delegate, double percent)
{
    if (delegate && delegate->answers(Method::setProcess))
        delegate->setProcess(percent);
}

// Before item k of a run: k x 100 / total, in single precision.
void dragProgressBefore(DeviceDragDelegate* delegate, qsizetype k, qsizetype total)
{
    if (total > 0)
        dragProgress(delegate, double(float(k) * 100.0f / float(total)));
}

void dragFinished(DeviceDragDelegate* delegate)
{
    dragProgress(delegate, 100.0);
    OBLClock::current()->sleepFor(dragFinishPause);
}

void dragCount(const PCSyncItemCountPtr& syncItem)
{
    if (!syncItem)
        return;
    syncItem->setItemSuc(syncItem->itemSuc() + 1);
    syncItem->setItemFail(syncItem->itemCount() - syncItem->itemSuc());
}

void dragRecordLocal(DeviceDragDelegate* delegate, const PCDeviceMediaPtr& media)
{
    if (delegate && delegate->answers(Method::recordInLocalDevice))
        delegate->recordInLocalDevice(media);
}

QDateTime dragNow()
{
    return OBLClock::current()->wallTime();
}

QString dragWithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The phone's text after its last "/", as it stands (empty after a trailing "/").
QString dragNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// A host path made from phone text must stay below its host folder: every
// component of the phone text is a plain name.
bool dragPlainComponents(const QString& phoneText, OBLError* error, const QString& hostPath)
{
    QStringView text(phoneText);
    if (text.startsWith(u'/'))
        text = text.mid(1);
    const QList<QStringView> parts = text.split(u'/');
    for (const QStringView& part : parts) {
        if (part.isEmpty() || part == u'.' || part == QLatin1StringView("..") || part.contains(QChar(u'\0'))) {
            setError(error, CFileManager::fileError(hostPath, EINVAL, false));
            return false;
        }
    }
    return true;
}

QString dragErrorText(const OBLError& error)
{
    return errorDescription(error);
}

// A song of a playlist for a media record dragged onto it.
PCDeviceMusicPtr dragPlaylistSong(const PCDeviceMediaPtr& media)
{
    if (auto music = std::dynamic_pointer_cast<PCDeviceMusic>(media))
        return music;
    auto music = std::make_shared<PCDeviceMusic>();
    music->setMediaID(media->mediaID());
    music->setIsInDB(media->isInDB());
    music->setHostMediaPath(media->hostMediaPath());
    music->setDeviceMediaPath(media->deviceMediaPath());
    music->setHostMediaModifiedDate(media->hostMediaModifiedDate());
    music->setDeviceMediaModifiedDate(media->deviceMediaModifiedDate());
    music->setSize(media->size());
    return music;
}

DevicePlaylistPtr dragPlaylistNamed(const std::optional<DevicePlaylistList>& playlists, const QString& name)
{
    if (!playlists)
        return nullptr;
    for (const DevicePlaylistPtr& playlist : *playlists) {
        if (playlist && playlist->playlistName() == name)
            return playlist;
    }
    return nullptr;
}

} // namespace

QList<PCDeviceMediaPtr> PCDevice::sendMusicArrayToDevice(const QList<PCDeviceMediaPtr>& musics,
                                                         const PCSyncItemCountPtr& syncItem, bool recordIntoOBL,
                                                         DeviceDragDelegate* delegate, const QVariantMap& otherData)
{
    QList<PCDeviceMediaPtr> done;
    const int dragMediaType = dragOption(otherData, dragMediaTypeKey);
    if (dragMediaType == dragTypeCancel) {
        PCLogControl::outputLog("sendMusicArrayToDevice: DragTypeCancel");
        return done;
    }
    const bool overWrite = dragOption(otherData, overWriteKey) == 1;
    const bool recordSent = dragOption(otherData, dragOpTypeKey) != 0 && recordIntoOBL;
    const qsizetype total = musics.size();
    for (qsizetype k = 0; k < total; ++k) {
        const PCDeviceMediaPtr& song = musics.at(k);
        if (!available()) {
            PCLogControl::outputLog("dragMusicToDevicePlaylist: device not available");
            return done;
        }
        dragProgressBefore(delegate, k, total + 1);
        if (dragCancelled(delegate)) {
            PCLogControl::outputLog("sendMusicArrayToDevice: User Cancel");
            return done;
        }
        if (!song)
            continue;
        if (dragMediaType == dragTypeUniqueName) {
            const QString folder = PCParentPath(song->deviceMediaPath());
            song->setDeviceMediaPath(
                PCJoinPath(folder, getUniqueFileNameInDeviceParentPath(dragNameOf(song->deviceMediaPath()), folder)));
        }
        if (overWrite || !isMediaExistInDevice(song->deviceMediaPath())) {
            OBLError sendError;
            const bool sent = sendFile(song->hostMediaPath(), song->deviceMediaPath(), true, &sendError);
            if (!sent || isErrorSet(sendError)) {
                PCLogControl::outputLog("sendMusicArrayToDevice: Music:error:%s", qPrintable(dragErrorText(sendError)));
                continue;
            }
            if (song->deviceMediaModifiedDate().isValid())
                song->setDeviceMediaModifiedDate(dragNow());
            if (recordSent)
                dragRecordLocal(delegate, song);
        }
        if (syncItem) {
            done.append(song);
            dragCount(syncItem);
        }
    }
    return done;
}

bool PCDevice::dragMusicToDevicePlaylist(const QString& playlistName, const QList<PCDeviceMediaPtr>& addMusic,
                                         const PCSyncItemCountPtr& syncItem, DeviceDragDelegate* delegate,
                                         const QVariantMap& otherData)
{
    const QList<PCDeviceMediaPtr> done =
        sendMusicArrayToDevice(addMusic, syncItem, !playlistName.isEmpty(), delegate, otherData);
    if (dragCancelled(delegate)) {
        if (done.isEmpty()) {
            PCLogControl::outputLog("dragMusicToDevicePlaylist:User Cancel");
            return false;
        }
        PCLogControl::outputLog("dragMusicToDevicePlaylist: num > 0, so add to playlist");
    }
    if (!available()) {
        PCLogControl::outputLog("dragMusicToDevicePlaylist: device not available");
        return false;
    }
    if (playlistName.isEmpty()) {
        PCLogControl::outputLog("dragMusicToDevicePlaylist:playlistName is nil");
        return true;
    }

    DevicePlaylistPtr target = dragPlaylistNamed(devicePlaylists(false), playlistName);
    if (!target)
        target = getNewEmptyPlaylist(playlistName);
    QList<PCDeviceMusicPtr> songs = target->musics();
    QSet<QString> held;
    for (const PCDeviceMusicPtr& song : songs) {
        if (song)
            held.insert(PCMediaKey(song->deviceMediaPath()));
    }
    for (const PCDeviceMediaPtr& media : done) {
        if (held.contains(PCMediaKey(media->deviceMediaPath()))) {
            PCLogControl::outputLog("dragMusicToDevicePlaylist:[%s] already in playlist,skip it.",
                                    qPrintable(media->deviceMediaPath()));
            continue;
        }
        songs.append(dragPlaylistSong(media));
    }
    target->setMusics(songs);

    OBLError saveError;
    const bool saved = target->isNew() ? addDevicePlaylist(target, &saveError)
                                       : writeDevicePlaylistWithOutU3N(target, &saveError);
    if (isErrorSet(saveError)) {
        PCLogControl::outputLog("dragMusicToDevicePlaylist:error:%s", qPrintable(dragErrorText(saveError)));
        return false;
    }
    dragFinished(delegate);
    return saved;
}

DevicePlaylistPtr PCDevice::getNewEmptyPlaylist(const QString& name)
{
    PCLogControl::outputLog("createNewEmptyPlaylist:%s", qPrintable(name));
    auto playlist = std::make_shared<DevicePlaylist>();
    playlist->setDevicePlaylistID(-1);
    playlist->setHostPlaylistID(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    playlist->setPlaylistName(name);
    playlist->setDeviceLastModifiedDate(dragNow());
    playlist->setIsNew(true);
    return playlist;
}

DevicePlaylistPtr PCDevice::createNewEmptyPlaylist(const QString& name)
{
    DevicePlaylistPtr playlist = getNewEmptyPlaylist(name);
    playlist->setIsNew(false);
    OBLError error;
    if (!addDevicePlaylist(playlist, &error) || isErrorSet(error)) {
        PCLogControl::outputLog("createNewEmptyPlaylist failed,error:%s", qPrintable(dragErrorText(error)));
        return nullptr;
    }
    PCLogControl::outputLog("createNewEmptyPlaylist success.");
    return playlist;
}

bool PCDevice::dragMediaToAlbum(const QString& albumDir, const QList<PCDeviceMediaPtr>& hostMediaPathArray,
                                const PCSyncItemCountPtr& syncItem, DeviceDragDelegate* delegate,
                                const QVariantMap& otherData)
{
    const int dragMediaType = dragOption(otherData, dragMediaTypeKey);
    if (dragMediaType == dragTypeCancel) {
        PCLogControl::outputLog("dragMediaToAlbum: DragTypeCancel");
        return false;
    }
    if (albumDir.isEmpty()) {
        PCLogControl::outputLog("albums is null");
        return false;
    }
    const bool rootFlag = otherData.value(rootFlagKey).toBool();
    bool result = false;
    bool cancelled = false;
    const qsizetype total = hostMediaPathArray.size();
    for (qsizetype k = 0; k < total; ++k) {
        const PCDeviceMediaPtr& media = hostMediaPathArray.at(k);
        dragProgressBefore(delegate, k, total);
        if (dragCancelled(delegate)) {
            PCLogControl::outputLog("dragMediaToAlbum:User Cancel");
            result = false;
            cancelled = true;
            break;
        }
        if (!available()) {
            PCLogControl::outputLog("dragMediaToAlbum: device not available");
            result = false;
            cancelled = true;
            break;
        }
        if (!media)
            continue;
        const QString hostPath = media->hostMediaPath();
        QString target = PCJoinPath(albumDir, rootFlag ? hostPath : dragNameOf(hostPath));
        if (dragMediaType == dragTypeUniqueName) {
            const QString folder = PCParentPath(target);
            target = PCJoinPath(folder, getUniqueFileNameInDeviceParentPath(dragNameOf(target), folder));
        }
        OBLError sendError;
        if (!sendFile(hostPath, target, true, &sendError) || isErrorSet(sendError)) {
            PCLogControl::outputLog("dragMediaToAlbum: failed error:");
            result = false;
            continue;
        }
        result = true;
        if (media->deviceMediaModifiedDate().isValid())
            media->setDeviceMediaModifiedDate(dragNow());
        if (!media->mediaID().isEmpty())
            dragRecordLocal(delegate, media);
        dragCount(syncItem);
    }
    if (!cancelled)
        dragFinished(delegate);
    return result;
}

bool PCDevice::dragPhoneMediaFromDevice(int kind, const QString& hostID, const QString& hostDir,
                                        const QVariantList& deviceMediaArray, const PCSyncItemCountPtr& syncItem,
                                        OBLError* error, DeviceDragDelegate* delegate, const QVariantMap& otherData)
{
    const int dragMediaType = dragOption(otherData, dragMediaTypeKey);
    if (dragMediaType == dragTypeCancel) {
        PCLogControl::outputLog("dragPhoneMediaFromDevice: DragTypeCancel");
        return false;
    }
    clearError(error);
    // Kind 1: gallery items (type 2), kind 2: songs (type 1), kind 0: plain files.
    const qint32 mediaType = kind == 1 ? 2 : kind == 2 ? 1 : 0;
    bool result = false;
    bool cancelled = false;
    const CFileManager files;
    const qsizetype total = deviceMediaArray.size();
    for (qsizetype k = 0; k < total; ++k) {
        const QVariant& item = deviceMediaArray.at(k);
        dragProgressBefore(delegate, k, total);
        if (dragCancelled(delegate)) {
            PCLogControl::outputLog("dragPhoneMediaFromDevice:User Cancel");
            result = false;
            cancelled = true;
            break;
        }
        if (!available()) {
            PCLogControl::outputLog("dragPhoneMediaFromDevice: device not available");
            result = false;
            cancelled = true;
            break;
        }
        QString devicePath;
        if (kind == 2) {
            if (const auto audio = item.value<PCDeviceAudioPtr>())
                devicePath = audio->devicePath();
        } else if (kind == 0 || kind == 1) {
            devicePath = item.toString();
        }
        auto media = std::make_shared<PCDeviceMedia>();
        media->setType(mediaType);
        media->setDeviceMediaPath(devicePath);

        OBLError itemError;
        const std::optional<QVariantMap> attributes = attributesOfItemAtDevicePath(devicePath, &itemError);
        if (!attributes || isErrorSet(itemError)) {
            setError(error, itemError);
            PCLogControl::outputLog("dragPhoneMediaFromDevice get attr failed error:%s",
                                    qPrintable(dragErrorText(itemError)));
            result = false;
            continue;
        }
        media->setDeviceMediaModifiedDate(attributes->value(CFileManager::fileModificationDateKey).toDateTime());
        media->setSize(attributes->value(CFileManager::fileSizeKey).toULongLong());

        // Songs keep their phone folders below the host folder, other items
        // land in it directly; either way the phone's text may name only
        // plain components, so nothing is written outside the host folder.
        const QString phoneText = kind == 2 ? devicePath : dragNameOf(devicePath);
        QString hostPath = PCJoinPath(hostDir, phoneText);
        bool fetched = dragPlainComponents(phoneText, &itemError, hostPath);
        if (fetched && dragMediaType == dragTypeUniqueName) {
            const QString folder = PCParentPath(hostPath);
            hostPath = PCJoinPath(folder, getUniqueFileNameInParentPath(dragNameOf(hostPath), folder));
        }
        media->setHostMediaPath(hostPath);
        if (fetched && devicePath.size() >= dragPathLimit) {
            PCLogControl::outputLog("skip long path file in importMedia. path=%s", qPrintable(devicePath));
            continue;
        }
        // A song's phone folders may not exist below the host folder yet.
        const QString hostFolder = PCParentPath(hostPath);
        if (fetched && !files.fileExistsAtPath(hostFolder))
            fetched = files.createDirectoryAtPath(hostFolder, true, {}, &itemError);
        if (fetched)
            fetched = getFile(hostPath, devicePath, &itemError) && !isErrorSet(itemError);
        if (!fetched) {
            setError(error, itemError);
            PCLogControl::outputLog("dragPhoneMediaFromDevice1 getFile failed error:%s",
                                    qPrintable(dragErrorText(itemError)));
            result = false;
            continue;
        }
        result = true;
        if (kind != 0) {
            if (!media->hostMediaModifiedDate().isValid())
                media->setHostMediaModifiedDate(dragNow());
            dragRecordLocal(delegate, media);
            if (mediaType == 2 && delegate && delegate->answers(Method::recordInPhotoAlbum))
                delegate->recordInPhotoAlbum(hostID, media);
            if (mediaType == 1 && delegate && delegate->answers(Method::recordInPlaylist))
                delegate->recordInPlaylist(hostID, media, dragMediaType);
        }
        dragCount(syncItem);
    }
    if (!cancelled)
        dragFinished(delegate);
    return result;
}

bool PCDevice::dragAlbumFromDutToDut(const QString& hostTempDir, const QString& albumDir,
                                     const QStringList& albumPathArray, const PCSyncItemCountPtr& syncItem,
                                     OBLError* error, DeviceDragDelegate* delegate, const QVariantMap& otherData)
{
    const int dragMediaType = dragOption(otherData, dragMediaTypeKey);
    if (dragMediaType == dragTypeCancel) {
        PCLogControl::outputLog("dragAlbumFromDutToDut: DragTypeCancel");
        return false;
    }
    clearError(error);
    bool result = false;
    bool cancelled = false;
    const CFileManager files;
    const QString albumKey = PCMediaKey(dragWithoutTrailingSlash(albumDir));
    const qsizetype total = albumPathArray.size();
    for (qsizetype k = 0; k < total; ++k) {
        const QString& devicePath = albumPathArray.at(k);
        dragProgressBefore(delegate, k, total);
        if (dragCancelled(delegate)) {
            PCLogControl::outputLog("dragAlbumFromDutToDut: User Cancel");
            result = false;
            cancelled = true;
            break;
        }
        if (!available()) {
            PCLogControl::outputLog("dragAlbumFromDutToDut: device not available");
            result = false;
            cancelled = true;
            break;
        }
        if (PCMediaKey(PCParentPath(devicePath)) == albumKey) {
            dragCount(syncItem);
            continue;
        }

        // Each step runs only when the ones before it succeeded: the photo
        // leaves its album only once its copy is in the target album.
        OBLError itemError;
        QString name = dragNameOf(devicePath);
        bool moved = dragPlainComponents(name, &itemError, PCJoinPath(hostTempDir, name));
        if (!moved)
            PCLogControl::outputLog("dragAlbumFromDutToDut temp file failed error:%s",
                                    qPrintable(dragErrorText(itemError)));
        if (moved && dragMediaType == dragTypeUniqueName)
            name = getUniqueFileNameInDeviceParentPath(name, albumDir);
        const QString target = PCJoinPath(albumDir, name);
        const QString staging = PCJoinPath(hostTempDir, name);
        if (moved && !files.fileExistsAtPath(hostTempDir)
            && !files.createDirectoryAtPath(hostTempDir, true, {}, &itemError)) {
            PCLogControl::outputLog("dragAlbumFromDutToDut createDirectoryAtPath failed error:%s",
                                    qPrintable(dragErrorText(itemError)));
            moved = false;
        }
        if (moved) {
            OBLError stagingError;
            const bool present = fileExistsAt(staging, false, &stagingError);
            if (isErrorSet(stagingError) || (present && !files.removeItemAtPath(staging, &stagingError))) {
                itemError = stagingError;
                PCLogControl::outputLog("dragAlbumFromDutToDut temp file failed error:%s",
                                        qPrintable(dragErrorText(itemError)));
                moved = false;
            }
        }
        if (moved && (!getFile(staging, devicePath, &itemError) || isErrorSet(itemError))) {
            PCLogControl::outputLog("dragAlbumFromDutToDut get file failed error:%s",
                                    qPrintable(dragErrorText(itemError)));
            moved = false;
        }
        const bool staged = moved;
        if (moved && (!sendFile(staging, target, true, &itemError) || isErrorSet(itemError))) {
            PCLogControl::outputLog("dragAlbumFromDutToDut sendFile failed error:%s",
                                    qPrintable(dragErrorText(itemError)));
            moved = false;
        }
        if (moved && (!removeFileAtDevicePath(devicePath, &itemError) || isErrorSet(itemError))) {
            PCLogControl::outputLog("dragAlbumFromDutToDut removeFileAtDevicePath failed error:%s",
                                    qPrintable(dragErrorText(itemError)));
            moved = false;
        }
        if (staged) {
            OBLError removeError;
            if (!files.removeItemAtPath(staging, &removeError)) {
                PCLogControl::outputLog("dragAlbumFromDutToDut removeItemAtPath failed error:%s",
                                        qPrintable(dragErrorText(removeError)));
                // An earlier failure is the one the caller hears about.
                if (moved)
                    itemError = removeError;
                moved = false;
            }
        }
        if (!moved) {
            setError(error, itemError);
            result = false;
            continue;
        }
        result = true;
        dragCount(syncItem);
    }
    if (!cancelled)
        dragFinished(delegate);
    return result;
}

bool PCDevice::dragPlaylistFromDutToDut(const QString& playlistName, const QString& fromPlaylist, bool isRemove,
                                        const QList<PCDeviceAudioPtr>& deviceMusicArray,
                                        const PCSyncItemCountPtr& syncItem, OBLError*, DeviceDragDelegate* delegate,
                                        const QVariantMap&)
{
    if (dragCancelled(delegate)) {
        PCLogControl::outputLog("dragPlaylistFromDutToDut: User Cancel");
        return false;
    }
    if (!available()) {
        PCLogControl::outputLog("dragPlaylistFromDutToDut: device not available");
        return false;
    }
    if (playlistName.isEmpty()) {
        PCLogControl::outputLog("dragPlaylistFromDutToDut: playlistName is nil");
        return true;
    }
    dragProgress(delegate, 1.0);
    const std::optional<DevicePlaylistList> playlists = devicePlaylists(true);

    DevicePlaylistPtr source;
    if (!fromPlaylist.isEmpty()) {
        const qint64 sourceID = fromPlaylist.toLongLong();
        for (const DevicePlaylistPtr& playlist : playlists.value_or(DevicePlaylistList())) {
            if (playlist && playlist->devicePlaylistID() == sourceID) {
                source = playlist;
                break;
            }
        }
        if (!source) {
            PCLogControl::outputLog("dragPlaylistFromDutToDut: can not find fromPlaylist");
            return false;
        }
    }
    DevicePlaylistPtr target = dragPlaylistNamed(playlists, playlistName);
    if (!target)
        target = getNewEmptyPlaylist(playlistName);

    QList<PCDeviceMusicPtr> newSongs = target->musics();
    QList<PCDeviceMusicPtr> oldSongs = source ? source->musics() : QList<PCDeviceMusicPtr>();
    const bool moving = isRemove && source;
    for (const PCDeviceAudioPtr& audio : deviceMusicArray) {
        if (!audio)
            continue;
        const QString path = audio->devicePath();
        if (moving) {
            for (qsizetype i = 0; i < oldSongs.size(); ++i) {
                if (oldSongs.at(i) && oldSongs.at(i)->deviceMediaPath() == path) {
                    oldSongs.removeAt(i);
                    break;
                }
            }
        }
        const bool held = std::any_of(newSongs.cbegin(), newSongs.cend(), [&](const PCDeviceMusicPtr& song) {
            return song && song->deviceMediaPath() == path;
        });
        if (held) {
            PCLogControl::outputLog("dragPlaylistFromDutToDut: [%s] already in playlist", qPrintable(path));
            continue;
        }
        auto song = std::make_shared<PCDeviceMusic>();
        song->setDeviceMediaPath(path);
        song->setMusicID(audio->deivceAudioID());
        newSongs.append(song);
    }

    target->setMusics(newSongs);
    OBLError saveError;
    const bool saved = target->isNew() ? addDevicePlaylistWithM3U(target, &saveError)
                                       : writeDevicePlaylist(target, &saveError);
    if (!saved || isErrorSet(saveError)) {
        PCLogControl::outputLog("dragPlaylistFromDutToDut: write new playlist error:%s",
                                qPrintable(dragErrorText(saveError)));
        return false;
    }
    if (moving) {
        source->setMusics(oldSongs);
        if (!writeDevicePlaylist(source, &saveError) || isErrorSet(saveError)) {
            PCLogControl::outputLog("dragPlaylistFromDutToDut: wirte old playlist error:%s",
                                    qPrintable(dragErrorText(saveError)));
            return false;
        }
    }
    if (syncItem) {
        syncItem->setItemSuc(syncItem->itemCount());
        syncItem->setItemFail(0);
    }
    devicePlaylists(true);
    dragFinished(delegate);
    return true;
}

bool PCDevice::sendPlaylist(const DevicePlaylistPtr& playlist, bool isOverWrite, const std::atomic<bool>* isCancel,
                            const QVariantMap&)
{
    if (!playlist || playlist->playlistName().isEmpty()) {
        PCLogControl::outputLog("sendPlaylist: playlistName can't be nil");
        return false;
    }
    if (isCancel && isCancel->load()) {
        PCLogControl::outputLog("sendPlaylist: User Cancel");
        return false;
    }
    if (!available()) {
        PCLogControl::outputLog("sendPlaylist: device not available");
        return false;
    }

    const DevicePlaylistPtr existing = dragPlaylistNamed(devicePlaylists(false), playlist->playlistName());
    const QList<PCDeviceMusicPtr> hostSongs = playlist->musics();
    if (existing) {
        if (isOverWrite) {
            existing->setMusics(hostSongs);
        } else {
            // The host's songs in their order, then the phone's others as they stood.
            QList<PCDeviceMusicPtr> merged = hostSongs;
            QSet<QString> keys;
            for (const PCDeviceMusicPtr& song : hostSongs) {
                if (song)
                    keys.insert(PCMediaKey(song->deviceMediaPath()));
            }
            for (const PCDeviceMusicPtr& song : existing->musics()) {
                if (song && !keys.contains(PCMediaKey(song->deviceMediaPath()))) {
                    keys.insert(PCMediaKey(song->deviceMediaPath()));
                    merged.append(song);
                }
            }
            existing->setMusics(merged);
        }
    }

    const QList<PCDeviceMediaPtr> toSend(hostSongs.cbegin(), hostSongs.cend());
    sendMusicArrayToDevice(toSend, nullptr, false, nullptr,
                           {{overWriteKey, isOverWrite ? QStringLiteral("1") : QStringLiteral("0")}});

    DevicePlaylistPtr target = existing;
    if (!target) {
        target = getNewEmptyPlaylist(playlist->playlistName());
        target->setMusics(hostSongs);
    }
    target->setNoUpdate(true);

    OBLError saveError;
    bool saved = false;
    if (target->isNew()) {
        saved = addDevicePlaylist(target, &saveError);
        if (saved) {
            const std::scoped_lock lock(playlistCondition());
            if (std::optional<DevicePlaylistList> cached = cachedDevicePlaylists()) {
                cached->append(target);
                setCachedDevicePlaylists(std::move(cached));
            }
        }
    } else {
        saved = writeDevicePlaylist(target, &saveError);
    }
    if (isErrorSet(saveError)) {
        PCLogControl::outputLog("dragMusicToDevicePlaylist:error:%s", qPrintable(dragErrorText(saveError)));
        return false;
    }
    return saved;
}
