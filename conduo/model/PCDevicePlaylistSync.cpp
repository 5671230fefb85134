// The playlist synchronisation of the device object: one host playlist and
// its device playlist brought into line, in one pass (syncPlaylist) or in a
// planning pass and a carrying-out pass (syncTest2, syncPlaylist2).
#include "PCDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DevicePlaylistSyncDelegate.h"
#include "MapStatusUpdatedDelegate.h"
#include "PCMediaKey.h"
#include "PCPlaylist.h"
#include "PCPlaylistSyncOperation.h"

#include "PCLogControl.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cstdlib>
#include <functional>

namespace {

const QString tmpSuffix = QStringLiteral("_tmp");
constexpr int canceledCode = 1;
constexpr int noCopyTargetCode = 8;
constexpr int noStorageCode = 15;
constexpr int ordinaryFileCode = 16;
constexpr int playlistWriteCode = 21;
constexpr int folderCreationCode = 32;
constexpr int missingFileCode = 34;
constexpr int deleteFailedCode = 40;
constexpr int copyFailedCode = 51;

QByteArray text(const QString& value)
{
    return value.isNull() ? QByteArrayLiteral("(null)") : value.toUtf8();
}

QByteArray text(const PCRecord* record)
{
    return record ? record->description().toUtf8() : QByteArrayLiteral("(null)");
}

template<class List>
QByteArray textOfList(const List& records)
{
    return PCRecord::describeList(records).toUtf8();
}

QByteArray text(const OBLError& error)
{
    return isErrorSet(error) ? errorDescription(error).toUtf8() : QByteArrayLiteral("(null)");
}

bool moreThanASecondApart(const QDateTime& one, const QDateTime& other)
{
    return std::llabs(one.msecsTo(other)) > 1000;
}

// The error a primitive left, or the given code when it failed silently.
OBLError failure(const OBLError& error, int code)
{
    return isErrorSet(error) ? error : createDCError(code);
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// "@<folder>" asks for a place in the type's media folder of the storage.
bool isFolderRequest(const QString& devicePath)
{
    return devicePath.startsWith(u'@');
}

QString requestedFolder(const PCDevice& device, const PCDeviceStorageInfo& storage, int type,
                        const QString& devicePath)
{
    QString folder = joined(storage.mountPoint(), device.syncDirNames().value(type));
    // The desktop asks with a host folder ("@/home/u/Music"): it goes below
    // the media folder with one separator, the spelling the phone's own
    // lists give the file, or the next run would not know it as sent.
    QString rest = devicePath.mid(1);
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return rest.isEmpty() ? folder : joined(folder, rest);
}

PCDeviceStorageInfoPtr storageOfKey(const PCDevice& device, const QString& key)
{
    return device.storageForKey(key);
}

QList<PCDeviceMusicPtr> songsOf(const QList<PCDeviceMusicPtr>& songs)
{
    QList<PCDeviceMusicPtr> present;
    for (const PCDeviceMusicPtr& song : songs) {
        if (song)
            present.append(song);
    }
    return present;
}

// The songs the phone's other playlists hold, by the one path key: a file
// that any playlist still lists is never deleted, whatever its size or date.
QSet<QString> referencedKeys(const QList<PCDeviceMusicPtr>& songs)
{
    QSet<QString> keys;
    for (const PCDeviceMusicPtr& song : songs) {
        if (song && !song->deviceMediaPath().isEmpty())
            keys.insert(PCMediaKey(song->deviceMediaPath()));
    }
    return keys;
}

bool isReferenced(const PCDeviceMusic& song, const QSet<QString>& referenced)
{
    return !song.deviceMediaPath().isEmpty() && referenced.contains(PCMediaKey(song.deviceMediaPath()));
}

// Gathers the playlists a deletion changed, once per name (ignoring case),
// leaving out the playlist being synchronised.
class ChangedPlaylists
{
public:
    explicit ChangedPlaylists(const QString& ownName) : m_ownName(PCMediaKey(ownName)) {}

    void add(const std::optional<DevicePlaylistList>& playlists)
    {
        for (const DevicePlaylistPtr& playlist : playlists.value_or(DevicePlaylistList())) {
            if (!playlist)
                continue;
            const QString key = PCMediaKey(playlist->playlistName());
            if (key == m_ownName || m_names.contains(key))
                continue;
            m_names.insert(key);
            m_playlists.append(playlist);
        }
    }
    const DevicePlaylistList& playlists() const { return m_playlists; }

private:
    QString m_ownName;
    QSet<QString> m_names;
    DevicePlaylistList m_playlists;
};

// The device playlist of the host playlist's name, or a new one holding the
// host's songs; whether the found one changed since the last synchronisation.
DevicePlaylistPtr counterpartOf(PCDevice& device, const PCPlaylistPtr& hostPlaylist, const char* foundLog,
                                bool* deviceDirty)
{
    const PCPlaylist& host = *hostPlaylist;
    *deviceDirty = false;
    if (DevicePlaylistPtr found = device.findDevicePlaylist(host.playlistName())) {
        PCLogControl::outputLog(foundLog, text(found.get()).constData());
        *deviceDirty = device.isDevicePlaylistDirty(found, hostPlaylist);
        return found;
    }
    PCLogControl::outputLog("no device playlist found, create a new one");
    auto created = std::make_shared<DevicePlaylist>();
    created->setIsNew(true);
    created->setIsDeleted(false);
    created->setPlaylistName(host.playlistName());
    created->setHostPlaylistID(host.hostPlaylistID());
    created->setDevicePlaylistID(-1);
    created->setMusics(host.musics());
    return created;
}

// A playlist never synchronised counts as changed on the host.
bool isHostDirty(const PCPlaylist& host, const DevicePlaylist& device)
{
    if (device.isNew() || !host.lastSyncedDate().isValid())
        return true;
    if (host.hostLastModifiedDate().isValid() && host.hostLastModifiedDate() > host.lastSyncedDate())
        return true;
    return host.musics().size() != host.deviceMusics().size();
}

struct ChangeMarks
{
    int policy;
    bool hostDeleted;
    bool deviceDeleted;
    bool hostDirty;
    bool deviceDirty;
};

enum class StepsFrom { None, HostSongs, DeviceSongs };

// One row of a decision: the first row whose condition holds decides. An
// operation of -1 is the policy itself.
struct DecisionRow
{
    bool (*applies)(const ChangeMarks&);
    int operation;
    StepsFrom steps;
    const char* log;
    const char* direction;
};

bool bothDirty(const ChangeMarks& marks)
{
    return marks.hostDirty && marks.deviceDirty;
}

constexpr DecisionRow decisionTable[] = {
    {[](const ChangeMarks& m) { return m.policy == 4; }, PlaylistSyncingOperationRemoveMusics, StepsFrom::HostSongs,
     "syncPlaylist: remove music from device playlist", nullptr},
    {[](const ChangeMarks& m) { return m.policy == 3; }, PlaylistSyncingOperationAddMusics, StepsFrom::HostSongs,
     "syncPlaylist: add music to device playlist", nullptr},
    {[](const ChangeMarks& m) { return m.hostDeleted && m.deviceDeleted; }, PlaylistSyncingOperationNone,
     StepsFrom::None, "syncPlaylist: both deleted, no operation needed", nullptr},
    {[](const ChangeMarks& m) { return m.hostDeleted; }, PlaylistSyncingOperationDeleteOnDevice, StepsFrom::None,
     "syncPlaylist: delete playlist on device", nullptr},
    {[](const ChangeMarks& m) { return m.deviceDeleted; }, PlaylistSyncingOperationDeleteOnHost, StepsFrom::None,
     "syncPlaylist: delete playlist on host", nullptr},
    {[](const ChangeMarks& m) { return !m.hostDirty && !m.deviceDirty; }, PlaylistSyncingOperationNone,
     StepsFrom::None, "syncPlaylist: neither dirty, no operation needed", nullptr},
    {[](const ChangeMarks& m) { return bothDirty(m) && m.policy == 2; }, PlaylistSyncingOperationSyncToHost,
     StepsFrom::DeviceSongs, "syncPlaylist: both dirty, sync to %s", "host"},
    {[](const ChangeMarks& m) { return bothDirty(m) && m.policy == 1; }, PlaylistSyncingOperationSyncToDevice,
     StepsFrom::HostSongs, "syncPlaylist: both dirty, sync to %s", "device"},
    {bothDirty, -1, StepsFrom::None, "syncPlaylist: both dirty, sync to %s", "host"},
    {[](const ChangeMarks& m) { return m.hostDirty; }, PlaylistSyncingOperationSyncToDevice, StepsFrom::HostSongs,
     "syncPlaylist: host dirty, sync to device", nullptr},
    {[](const ChangeMarks&) { return true; }, PlaylistSyncingOperationSyncToHost, StepsFrom::DeviceSongs,
     "syncPlaylist: device dirty, sync to host", nullptr},
};

// The planning pass's codes: 3 deletes on the host, 4 on the device, in
// both passes; a conflict goes the winner's way.
constexpr DecisionRow planTable[] = {
    {[](const ChangeMarks& m) { return m.hostDeleted && m.deviceDeleted; }, 0, StepsFrom::None,
     "syncPlaylist: both deleted, no operation needed", nullptr},
    {[](const ChangeMarks& m) { return m.hostDeleted; }, 4, StepsFrom::None, "syncPlaylist: delete playlist on device",
     nullptr},
    {[](const ChangeMarks& m) { return m.deviceDeleted; }, 3, StepsFrom::None, "syncPlaylist: delete playlist on host",
     nullptr},
    {[](const ChangeMarks& m) { return !m.hostDirty && !m.deviceDirty; }, 0, StepsFrom::None,
     "syncPlaylist: neither dirty, no operation needed", nullptr},
    {bothDirty, -1, StepsFrom::None, "syncPlaylist: both dirty, sync to %s", nullptr},
    {[](const ChangeMarks& m) { return m.deviceDirty; }, 2, StepsFrom::None, "syncPlaylist: device dirty, sync to host",
     nullptr},
    {[](const ChangeMarks&) { return true; }, 1, StepsFrom::None, "syncPlaylist: host dirty, sync to device", nullptr},
};

template<std::size_t N>
const DecisionRow& decide(const DecisionRow (&table)[N], const ChangeMarks& marks)
{
    for (const DecisionRow& row : table) {
        if (row.applies(marks))
            return row;
    }
    return table[N - 1];
}

// A conflict row names the side that wins; a row without a fixed side
// takes it from the winner's code.
void logDecision(const DecisionRow& row, int operation)
{
    QByteArray line(row.log);
    line.replace("%s", row.direction ? row.direction : (operation == 1 ? "device" : "host"));
    PCLogControl::outputLog("%s", line.constData());
}

// One run of the one-pass synchronisation: the walk of one operation, its
// byte count and its error.
class PlaylistSyncRun
{
public:
    PlaylistSyncRun(PCDevice& device, const PCPlaylistPtr& host, const DevicePlaylistPtr& target,
                    const PCDeviceStorageInfoPtr& storage, int operation, qint64 totalSteps, qint64 fromStep,
                    DevicePlaylistSyncDelegate& delegate, const QVariant& userData,
                    std::function<void(const DevicePlaylistPtr&)> playlistSaved)
        : m_device(device), m_host(host), m_target(target), m_storage(storage), m_operation(operation),
          m_totalSteps(totalSteps), m_fromStep(fromStep), m_delegate(delegate), m_userData(userData),
          m_playlistSaved(std::move(playlistSaved))
    {
    }

    void syncToDevice();
    void syncToHost();
    void addMusics();
    void removeMusics();
    void deleteOnHost();
    void deleteOnDevice();
    // Operations 4 and 6: the songs whose files may go once the device
    // playlist was saved; nothing after a cancel, an error or a failed save.
    const std::optional<QList<PCDeviceMusicPtr>>& filesToDelete() const { return m_filesToDelete; }
    void deleteUnreferenced(const QList<PCDeviceMusicPtr>& songs);

    qint64 sizeDelta() const { return m_sizeDelta; }
    const OBLError& error() const { return m_error; }

private:
    enum class Walk { Next, Stop };

    bool asking(const PCDeviceMusicPtr& song, qint64 step);
    void told(const PCDeviceMusicPtr& song, qint64 step, const OBLError& error);
    bool deviceUsable() const;
    bool save();
    // Makes sure the song's device folder exists as a folder.
    bool prepareFolder(const QString& folder, OBLError* error);
    Walk syncSongToDevice(const PCDeviceMusicPtr& song, QList<PCDeviceMusicPtr>& kept,
                          const QHash<QString, PCDeviceMusicPtr>& deviceSongs, OBLError* error);
    Walk addSong(const PCDeviceMusicPtr& song, QList<PCDeviceMusicPtr>& newList,
                 const QHash<QString, PCDeviceMusicPtr>& deviceSongs, OBLError* error);
    void fetchSong(const PCDeviceMusicPtr& song, OBLError* error);

    PCDevice& m_device;
    PCPlaylistPtr m_host;
    DevicePlaylistPtr m_target;
    PCDeviceStorageInfoPtr m_storage;
    int m_operation;
    qint64 m_totalSteps;
    qint64 m_fromStep;
    DevicePlaylistSyncDelegate& m_delegate;
    QVariant m_userData;
    std::function<void(const DevicePlaylistPtr&)> m_playlistSaved;
    qint64 m_sizeDelta = 0;
    OBLError m_error;
    std::optional<QList<PCDeviceMusicPtr>> m_filesToDelete;
};

bool PlaylistSyncRun::asking(const PCDeviceMusicPtr& song, qint64 step)
{
    if (m_delegate.syncing(song, m_host, step, m_totalSteps, m_operation, m_userData))
        return true;
    m_error = createDCError(canceledCode);
    return false;
}

void PlaylistSyncRun::told(const PCDeviceMusicPtr& song, qint64 step, const OBLError& error)
{
    m_delegate.synced(song, m_host, step, m_totalSteps, error, m_operation, m_userData);
    PCLogControl::outputLog("<---synced music %s, error %s", text(song.get()).constData(), text(error).constData());
    if (isErrorSet(error))
        m_error = error;
}

bool PlaylistSyncRun::deviceUsable() const
{
    return m_device.available() && !m_storage->mountPoint().isEmpty();
}

bool PlaylistSyncRun::save()
{
    OBLError saveError;
    if (!m_device.updateDevicePlaylist(m_target, &saveError)) {
        m_error = failure(saveError, playlistWriteCode);
        return false;
    }
    m_playlistSaved(m_target);
    // A playlist the phone has just taken in has its id only now.
    if (m_host->devicePlaylistID() <= 0)
        m_host->setDevicePlaylistID(m_target->devicePlaylistID());
    return true;
}

bool PlaylistSyncRun::prepareFolder(const QString& folder, OBLError* error)
{
    bool isDirectory = false;
    OBLError probeError;
    if (m_device.itemExistsAtDevicePath(folder, &isDirectory, &probeError)) {
        if (isDirectory)
            return true;
        *error = createDCError(ordinaryFileCode);
        return false;
    }
    if (isErrorSet(probeError)) {
        *error = probeError;
        return false;
    }
    OBLError createError;
    if (!m_device.createDirectoryAtDevicePath(folder, true, {}, &createError)) {
        *error = failure(createError, folderCreationCode);
        return false;
    }
    return true;
}

void PlaylistSyncRun::syncToDevice()
{
    QHash<QString, PCDeviceMusicPtr> deviceSongs;
    if (!m_target->isNew()) {
        for (const PCDeviceMusicPtr& song : songsOf(m_target->musics()))
            deviceSongs.insert(song->deviceMediaPath(), song);
    }
    const QList<PCDeviceMusicPtr> songs = m_host->musics();
    QList<PCDeviceMusicPtr> kept = songs;
    for (qsizetype i = 0; i < songs.size(); ++i) {
        const PCDeviceMusicPtr& song = songs.at(i);
        const qint64 step = m_fromStep + i;
        if (!asking(song, step))
            return;
        OBLError songError;
        if (!song) {
            told(song, step, songError);
            continue;
        }
        if (syncSongToDevice(song, kept, deviceSongs, &songError) == Walk::Stop && !isErrorSet(songError))
            return; // the phone went away: nothing is written
        told(song, step, songError);
        if (isErrorSet(songError))
            return;
    }
    PCLogControl::outputLog("syncPCPlaylist:PlaylistSyncingOperationSyncToDevice: %s", text(m_target.get()).constData());
    m_host->setDeviceMusics(kept);
    m_target->setMusics(kept);
    if (save())
        m_host->setLastSyncedDate(QDateTime::currentDateTimeUtc());
}

PlaylistSyncRun::Walk PlaylistSyncRun::syncSongToDevice(const PCDeviceMusicPtr& song, QList<PCDeviceMusicPtr>& kept,
                                                        const QHash<QString, PCDeviceMusicPtr>& deviceSongs,
                                                        OBLError* error)
{
    const CFileManager files;
    const QString hostPath = song->hostMediaPath();
    if (hostPath.isEmpty() || !files.fileExistsAtPath(hostPath)) {
        PCLogControl::outputLog("skip unexist file in syncPCPlaylist. playlist=%s, path=%s",
                                text(m_host->playlistName()).constData(), text(hostPath).constData());
        kept.removeOne(song);
        return Walk::Next;
    }
    if (song->size() == 0) {
        OBLError sizeError;
        const auto attributes = files.attributesOfItemAtPath(hostPath, &sizeError);
        if (!attributes) {
            kept.removeOne(song);
            *error = failure(sizeError, copyFailedCode);
            return Walk::Stop;
        }
        song->setSize(attributes->value(CFileManager::fileSizeKey).toULongLong());
    }
    PCDeviceMusicPtr deviceEntry;
    if (!song->deviceMediaPath().isEmpty() && song->musicID() == 0) {
        deviceEntry = deviceSongs.value(song->deviceMediaPath());
        if (deviceEntry)
            song->setMusicID(deviceEntry->musicID());
    }
    PCLogControl::outputLog("--->syncing music %s", text(song.get()).constData());
    if (!deviceUsable())
        return Walk::Stop;

    QString devicePath = m_device.transferIllegalCharactors(song->deviceMediaPath());
    if (isFolderRequest(devicePath)) {
        const QString folder = requestedFolder(m_device, *m_storage, 1, devicePath);
        devicePath = joined(folder, m_device.getUniqueFileNameInDeviceParentPath(nameOf(hostPath), folder));
    }
    song->setDeviceMediaPath(devicePath);
    if (devicePath.isEmpty()) {
        kept.removeOne(song);
        return Walk::Next;
    }
    if (devicePath.size() >= PCDevice::mediaPathLimit) {
        PCLogControl::outputLog("skip long path file in syncPCPlaylist. playlist=%s, path=%s",
                                text(m_host->playlistName()).constData(), text(devicePath).constData());
        kept.removeOne(song);
        return Walk::Next;
    }

    OBLError probeError;
    const bool exists = m_device.fileExistsAtDevicePath(devicePath, &probeError);
    if (isErrorSet(probeError)) {
        kept.removeOne(song);
        *error = probeError;
        return Walk::Stop;
    }
    quint64 oldSize = 0;
    if (exists) {
        PCLogControl::outputLog("music alread exists on device");
        OBLError attributeError;
        const auto attributes = m_device.attributesOfItemAtDevicePath(devicePath, &attributeError);
        if (!attributes) {
            kept.removeOne(song);
            *error = failure(attributeError, missingFileCode);
            return Walk::Stop;
        }
        const QDateTime deviceTime = attributes->value(CFileManager::fileModificationDateKey).toDateTime();
        oldSize = attributes->value(CFileManager::fileSizeKey).toULongLong();
        const QDateTime& deviceDate = song->deviceMediaModifiedDate();
        const QDateTime& hostDate = song->hostMediaModifiedDate();
        const bool deviceChanged = !deviceDate.isValid() || moreThanASecondApart(deviceDate, deviceTime);
        const bool hostChanged = m_device.needUpdateModifiedDate()
                                     ? !hostDate.isValid() || !(deviceTime > hostDate)
                                     : !hostDate.isValid() || !deviceDate.isValid()
                                           || moreThanASecondApart(hostDate, deviceDate);
        if (!deviceChanged && !hostChanged) {
            PCLogControl::outputLog("neihter music dirty, next");
            return Walk::Next;
        }
        if (deviceChanged)
            PCLogControl::outputLog("Music in device is dirty: music.deviceMediaModifiedDate[%s], deviceLastModifiedDate[%s]",
                                    text(PCRecord::describe(deviceDate)).constData(),
                                    text(PCRecord::describe(deviceTime)).constData());
        if (hostChanged)
            PCLogControl::outputLog("Music in host is dirty: music.hostMediaModifiedDate[%s], deviceLastModifiedDate[%s]",
                                    text(PCRecord::describe(hostDate)).constData(),
                                    text(PCRecord::describe(deviceTime)).constData());
    }

    const QString folder = folderOf(devicePath);
    if (!prepareFolder(folder, error)) {
        kept.removeOne(song);
        return Walk::Stop;
    }
    QString parkedPath;
    if (exists) {
        PCLogControl::outputLog("replacing music when sync to device");
        const QString parkedName = m_device.getValidFileNameInDeviceParentPath(nameOf(devicePath), tmpSuffix, folder);
        OBLError renameError;
        if (parkedName.isEmpty() || !m_device.renameFileAtDevicePath(devicePath, parkedName, &renameError)) {
            kept.removeOne(song);
            *error = failure(renameError, copyFailedCode);
            return Walk::Stop;
        }
        parkedPath = joined(folder, parkedName);
    }
    OBLError sendError;
    const bool sent = m_device.sendFile(hostPath, devicePath, &sendError);
    if (!sent) {
        if (!parkedPath.isEmpty()) {
            // A partly written copy must not keep the old file from its place.
            m_device.removeFileAtDevicePath(devicePath, nullptr);
            m_device.renameFileAtDevicePath(parkedPath, nameOf(devicePath), nullptr);
        }
        kept.removeOne(song);
        *error = failure(sendError, copyFailedCode);
        return Walk::Stop;
    }
    QDateTime newDate = song->hostMediaModifiedDate();
    if (m_device.needUpdateModifiedDate()) {
        if (const auto attributes = m_device.attributesOfItemAtDevicePath(devicePath, nullptr))
            newDate = attributes->value(CFileManager::fileModificationDateKey).toDateTime();
    }
    if (!parkedPath.isEmpty()) {
        if (deviceEntry) {
            deviceEntry->setDeviceMediaModifiedDate(newDate);
            deviceEntry->setSize(song->size());
        }
        OBLError removeError;
        if (!m_device.removeFileAtDevicePath(parkedPath, &removeError))
            PCLogControl::outputLog("remove the tmp file error %s, ignoring...", text(removeError).constData());
        m_sizeDelta -= qint64(oldSize);
        PCLogControl::outputLog("set the music id to -1 in playlist file when replace it");
        song->setMusicID(-1);
    }
    m_sizeDelta += qint64(song->size());
    song->setDeviceMediaModifiedDate(newDate);
    return Walk::Next;
}

void PlaylistSyncRun::syncToHost()
{
    const QList<PCDeviceMusicPtr> songs = m_target->musics();
    for (qsizetype i = 0; i < songs.size(); ++i) {
        const PCDeviceMusicPtr& song = songs.at(i);
        const qint64 step = m_fromStep + i;
        if (!asking(song, step))
            return;
        PCLogControl::outputLog("--->syncing music %s", text(song.get()).constData());
        OBLError songError;
        if (song && song->isInDB())
            PCLogControl::outputLog("already in db, next");
        else if (song)
            fetchSong(song, &songError);
        told(song, step, songError);
        if (isErrorSet(songError))
            return;
    }
    m_host->setMusics(songs);
    m_host->setDeviceMusics(songs);
    m_host->setLastSyncedDate(QDateTime::currentDateTimeUtc());
    m_host->setDeviceLastModifiedDate(m_target->deviceLastModifiedDate());
}

void PlaylistSyncRun::fetchSong(const PCDeviceMusicPtr& song, OBLError* error)
{
    const QString devicePath = song->deviceMediaPath();
    if (devicePath.size() >= PCDevice::mediaPathLimit) {
        PCLogControl::outputLog("skip long path file in syncPCPlaylist. path=%s", text(devicePath).constData());
        return;
    }
    const QString hostPath = song->hostMediaPath();
    if (hostPath.isEmpty()) {
        *error = createDCError(noCopyTargetCode);
        return;
    }
    const CFileManager files;
    const QString hostFolder = QFileInfo(hostPath).path();
    QString parkedPath;
    bool isDirectory = false;
    if (files.fileExistsAtPath(hostPath, &isDirectory)) {
        if (!isDirectory) {
            PCLogControl::outputLog("replacing music in %s", text(hostPath).constData());
            const QString parkedName =
                m_device.getValidFileNameInParentPath(QFileInfo(hostPath).fileName(), tmpSuffix, hostFolder);
            parkedPath = joined(hostFolder, parkedName);
            if (parkedName.isEmpty() || !QFile::rename(hostPath, parkedPath)) {
                *error = CFileManager::fileError(hostPath, EACCES, false);
                return;
            }
        }
    } else if (!files.fileExistsAtPath(hostFolder) && !files.createDirectoryAtPath(hostFolder, true, {}, error)) {
        return;
    }
    OBLError fetchError;
    const bool fetched = m_device.getFile(hostPath, devicePath, &fetchError);
    if (!parkedPath.isEmpty()) {
        if (!fetched) {
            QFile::remove(hostPath);
            QFile::rename(parkedPath, hostPath);
        } else {
            QFile::remove(parkedPath);
        }
    }
    if (!fetched) {
        *error = failure(fetchError, copyFailedCode);
        return;
    }
    if (m_device.needUpdateModifiedDate()) {
        if (const auto attributes = files.attributesOfItemAtPath(hostPath, nullptr))
            song->setHostMediaModifiedDate(attributes->value(CFileManager::fileModificationDateKey).toDateTime());
    }
}

void PlaylistSyncRun::addMusics()
{
    QHash<QString, PCDeviceMusicPtr> deviceSongs;
    QList<PCDeviceMusicPtr> newList;
    if (!m_target->isNew()) {
        newList = m_target->musics();
        for (const PCDeviceMusicPtr& song : songsOf(newList))
            deviceSongs.insert(song->deviceMediaPath(), song);
    }
    const QList<PCDeviceMusicPtr> songs = m_host->musics();
    for (qsizetype i = 0; i < songs.size(); ++i) {
        const PCDeviceMusicPtr& song = songs.at(i);
        const qint64 step = m_fromStep + i;
        if (!asking(song, step))
            return;
        OBLError songError;
        if (song && addSong(song, newList, deviceSongs, &songError) == Walk::Stop && !isErrorSet(songError))
            return; // the phone went away: nothing is written
        told(song, step, songError);
        if (isErrorSet(songError))
            return;
    }
    PCLogControl::outputLog("syncPCPlaylist:PlaylistSyncingOperationAddMusics: %s", text(m_target.get()).constData());
    m_target->setMusics(newList);
    m_host->setDeviceMusics(newList);
    if (save())
        m_host->setLastSyncedDate(QDateTime::currentDateTimeUtc());
}

PlaylistSyncRun::Walk PlaylistSyncRun::addSong(const PCDeviceMusicPtr& song, QList<PCDeviceMusicPtr>& newList,
                                               const QHash<QString, PCDeviceMusicPtr>& deviceSongs, OBLError* error)
{
    const CFileManager files;
    const QString hostPath = song->hostMediaPath();
    if (song->size() == 0 && !hostPath.isEmpty() && files.fileExistsAtPath(hostPath)) {
        OBLError sizeError;
        const auto attributes = files.attributesOfItemAtPath(hostPath, &sizeError);
        if (!attributes) {
            *error = failure(sizeError, copyFailedCode);
            return Walk::Stop;
        }
        song->setSize(attributes->value(CFileManager::fileSizeKey).toULongLong());
    }
    PCDeviceMusicPtr deviceEntry = deviceSongs.value(song->deviceMediaPath());
    if (!song->deviceMediaPath().isEmpty() && song->musicID() == 0 && deviceEntry)
        song->setMusicID(deviceEntry->musicID());
    PCLogControl::outputLog("--->syncing music %s", text(song.get()).constData());
    if (!deviceUsable())
        return Walk::Stop;

    QString devicePath = m_device.transferIllegalCharactors(song->deviceMediaPath());
    if (isFolderRequest(devicePath))
        devicePath = joined(requestedFolder(m_device, *m_storage, 1, devicePath), nameOf(hostPath));
    song->setDeviceMediaPath(devicePath);
    if (devicePath.isEmpty())
        return Walk::Next;
    if (devicePath.size() >= PCDevice::mediaPathLimit) {
        PCLogControl::outputLog("skip long path file in syncPCPlaylist. playlist=%s, path=%s",
                                text(m_host->playlistName()).constData(), text(devicePath).constData());
        return Walk::Next;
    }
    if (hostPath.isEmpty() || !files.fileExistsAtPath(hostPath)) {
        PCLogControl::outputLog("skip unexist file in syncPCPlaylist. playlist=%s, path=%s",
                                text(m_host->playlistName()).constData(), text(hostPath).constData());
        return Walk::Next;
    }
    if (m_device.fileExistsAtDevicePath(devicePath, nullptr))
        PCLogControl::outputLog("music alread exists on device");
    if (!prepareFolder(folderOf(devicePath), error))
        return Walk::Stop;
    OBLError sendError;
    if (!m_device.sendFile(hostPath, devicePath, true, &sendError)) {
        *error = failure(sendError, copyFailedCode);
        return Walk::Stop;
    }
    OBLError attributeError;
    const auto attributes = m_device.attributesOfItemAtDevicePath(devicePath, &attributeError);
    if (!attributes) {
        *error = failure(attributeError, copyFailedCode);
        return Walk::Stop;
    }
    const quint64 sentSize = attributes->value(CFileManager::fileSizeKey).toULongLong();
    m_sizeDelta += qint64(sentSize);
    if (deviceEntry)
        deviceEntry->setSize(sentSize);
    song->setDeviceMediaModifiedDate(m_device.needUpdateModifiedDate()
                                         ? attributes->value(CFileManager::fileModificationDateKey).toDateTime()
                                         : song->hostMediaModifiedDate());
    for (qsizetype i = 0; i < newList.size(); ++i) {
        if (newList.at(i) && newList.at(i)->deviceMediaPath() == devicePath) {
            song->setMusicID(0);
            newList.removeAt(i);
            break;
        }
    }
    newList.append(song);
    return Walk::Next;
}

void PlaylistSyncRun::removeMusics()
{
    QList<PCDeviceMusicPtr> remaining = m_target->musics();
    QList<PCDeviceMusicPtr> removed;
    const QList<PCDeviceMusicPtr> songs = m_host->musics();
    for (qsizetype i = 0; i < songs.size(); ++i) {
        const PCDeviceMusicPtr& song = songs.at(i);
        if (!asking(song, m_fromStep + i))
            return;
        if (!song)
            continue;
        for (qsizetype j = 0; j < remaining.size();) {
            const PCDeviceMusicPtr& held = remaining.at(j);
            if (held && held->deviceMediaPath().compare(song->deviceMediaPath(), Qt::CaseInsensitive) == 0) {
                held->setMediaID(song->mediaID());
                held->setHostMediaPath(song->hostMediaPath());
                held->setHostMediaModifiedDate(song->hostMediaModifiedDate());
                removed.append(held);
                remaining.removeAt(j);
            } else {
                ++j;
            }
        }
    }
    m_target->setMusics(remaining);
    m_host->setDeviceMusics(removed);
    if (!save())
        return;
    m_host->setLastSyncedDate(QDateTime::currentDateTimeUtc());
    m_filesToDelete = songs;
}

void PlaylistSyncRun::deleteOnHost()
{
    m_host->setIsDeleted(true);
    m_host->setDeviceLastModifiedDate(m_target->deviceLastModifiedDate());
    m_host->setHostLastModifiedDate(QDateTime::currentDateTimeUtc());
    m_host->setLastSyncedDate(m_host->hostLastModifiedDate());
}

void PlaylistSyncRun::deleteOnDevice()
{
    m_target->setIsDeleted(true);
    m_target->setDeviceLastModifiedDate(m_host->hostLastModifiedDate());
    // A playlist the phone never had has nothing to delete there, neither
    // the playlist nor songs of it.
    if (m_target->isNew()) {
        m_host->setLastSyncedDate(m_host->hostLastModifiedDate());
        return;
    }
    if (!save())
        return;
    m_host->setLastSyncedDate(m_host->hostLastModifiedDate());
    m_filesToDelete = m_target->musics();
}

void PlaylistSyncRun::deleteUnreferenced(const QList<PCDeviceMusicPtr>& songs)
{
    PCLogControl::outputLog("deleting unreferenced musics...");
    PCLogControl::outputLog("differentArray: %s", textOfList(songs).constData());
    QList<PCDeviceMusicPtr> referencedSongs;
    for (const DevicePlaylistPtr& playlist : m_device.devicePlaylists(false).value_or(DevicePlaylistList())) {
        if (playlist)
            referencedSongs.append(songsOf(playlist->musics()));
    }
    PCLogControl::outputLog("referenced musics: %s", textOfList(referencedSongs).constData());
    PCLogControl::outputLog("to be deleted musics: %s", textOfList(songs).constData());
    const QSet<QString> referenced = referencedKeys(referencedSongs);
    QSet<QString> deletedPaths;
    ChangedPlaylists changed(m_host->playlistName());
    const qint64 total = songs.size();
    for (qsizetype i = 0; i < songs.size(); ++i) {
        const PCDeviceMusicPtr& song = songs.at(i);
        if (!song)
            continue;
        const QString path = song->deviceMediaPath();
        if (!path.isEmpty() && deletedPaths.contains(PCMediaKey(path))) {
            PCLogControl::outputLog("the same file in playlist, it will jump deleting the file : %s", text(path).constData());
            continue;
        }
        if (isReferenced(*song, referenced))
            continue;
        PCLogControl::outputLog("trying to delete %s", text(song.get()).constData());
        if (path.isEmpty()) {
            PCLogControl::outputLog("the deviceMediaPath is nil,skip...");
            continue;
        }
        deletedPaths.insert(PCMediaKey(path));
        const auto attributes = m_device.attributesOfItemAtDevicePath(path, nullptr);
        OBLError deleteError;
        const bool deleted = m_device.removeFileAtDevicePath(path, &deleteError);
        if (!deleted && !isErrorSet(deleteError))
            deleteError = createDCError(deleteFailedCode);
        PCLogControl::outputLog("syncPlaylist: deleted music file: %s", text(deleteError).constData());
        if (deleted) {
            if (attributes)
                m_sizeDelta -= attributes->value(CFileManager::fileSizeKey).toLongLong();
            changed.add(m_device.updateRelatedDevicePlaylistByMusic(path, true, nullptr));
        } else {
            m_error = deleteError;
        }
        m_delegate.synced(song, m_host, i + 1, total, deleteError, m_operation, m_userData);
    }
    if (m_delegate.answers(DevicePlaylistSyncDelegate::Method::deviceMapPlaylistsUpdated))
        m_delegate.deviceMapPlaylistsUpdated(changed.playlists());
}

} // namespace

void PCDevice::keepPlaylistCache(const DevicePlaylistPtr& playlist, bool added)
{
    const std::scoped_lock lock(m_playlistCondition);
    if (!playlist || !m_devicePlaylists)
        return;
    const bool cached = m_devicePlaylists->contains(playlist);
    const bool joins = !playlist->isDeleted() && (added || playlist->isNew());
    if (playlist->isDeleted() ? !cached : (cached || !joins))
        return;
    // A new list, never the old one changed: other threads may still read
    // copies of the cache that share its storage.
    DevicePlaylistList updated = *m_devicePlaylists;
    if (cached)
        updated.removeAll(playlist);
    else
        updated.append(playlist);
    m_devicePlaylists = std::move(updated);
}

bool PCDevice::syncPlaylist(const PCPlaylistPtr& playlist, const QString& toStorage, int withPolicy,
                            bool deleteFiles, DevicePlaylistSyncDelegate* delegate, const QVariant& userData)
{
    const PCDeviceStorageInfoPtr storage = storageOfKey(*this, toStorage);
    if (!storage || !playlist || !delegate)
        return false;
    const QVariantMap decision = calculatePlaylistSyncingData(playlist, storage, withPolicy);
    return syncPCPlaylist(playlist, decision.value(QStringLiteral("devicePlaylist")).value<DevicePlaylistPtr>(),
                          storage, decision.value(QStringLiteral("operation")).toInt(),
                          decision.value(QStringLiteral("steps")).toLongLong(), 1, deleteFiles, delegate, userData);
}

QVariantMap PCDevice::calculatePlaylistSyncingData(const PCPlaylistPtr& playlist, const PCDeviceStorageInfoPtr&,
                                                   int policy)
{
    if (!playlist)
        return {};
    PCLogControl::outputLog("------->%s", text(playlist.get()).constData());
    bool deviceDirty = false;
    const DevicePlaylistPtr target =
        counterpartOf(*this, playlist, "calculatePlaylistSyncingData: devicePlaylist[%s]", &deviceDirty);
    if (playlist->devicePlaylistID() <= 0)
        playlist->setDevicePlaylistID(target->devicePlaylistID());
    const ChangeMarks marks{policy, playlist->isDeleted(), target->isDeleted(), isHostDirty(*playlist, *target),
                            deviceDirty};
    const DecisionRow& row = decide(decisionTable, marks);
    const int operation = row.operation < 0 ? policy : row.operation;
    logDecision(row, operation);
    qint64 steps = 0;
    if (row.steps == StepsFrom::HostSongs)
        steps = playlist->musics().size();
    else if (row.steps == StepsFrom::DeviceSongs)
        steps = target->musics().size();
    return {{QStringLiteral("devicePlaylist"), QVariant::fromValue(target)},
            {QStringLiteral("operation"), operation},
            {QStringLiteral("steps"), steps}};
}

bool PCDevice::syncPCPlaylist(const PCPlaylistPtr& playlist, const DevicePlaylistPtr& andDevicePlaylist,
                              const PCDeviceStorageInfoPtr& toStorage, int operation, qint64 totalSteps,
                              qint64 fromStep, bool deleteFiles, DevicePlaylistSyncDelegate* delegate,
                              const QVariant& userData)
{
    if (!playlist || !andDevicePlaylist || !toStorage || !delegate)
        return false;
    PCLogControl::outputLog("PlaylistSyncingOperation:%d", operation);
    delegate->playlistSyncingDidStart(playlist, operation, userData);
    PlaylistSyncRun run(*this, playlist, andDevicePlaylist, toStorage, operation, totalSteps, fromStep, *delegate,
                        userData, [this](const DevicePlaylistPtr& saved) { keepPlaylistCache(saved); });
    switch (operation) {
    case PlaylistSyncingOperationSyncToDevice:
        run.syncToDevice();
        break;
    case PlaylistSyncingOperationSyncToHost:
        run.syncToHost();
        break;
    case PlaylistSyncingOperationAddMusics:
        run.addMusics();
        break;
    case PlaylistSyncingOperationRemoveMusics:
        run.removeMusics();
        break;
    case PlaylistSyncingOperationDeleteOnHost:
        run.deleteOnHost();
        break;
    case PlaylistSyncingOperationDeleteOnDevice:
        run.deleteOnDevice();
        break;
    default:
        break;
    }
    if (deleteFiles && run.filesToDelete() && !isErrorSet(run.error()))
        run.deleteUnreferenced(*run.filesToDelete());
    const OBLError& error = run.error();
    delegate->playlistSyncingFinished(playlist, run.sizeDelta(), operation, error, userData);
    PCLogControl::outputLog("%s <------%s, error %s", isErrorSet(error) ? ">____<" : "(^o^)",
                            text(playlist.get()).constData(), text(error).constData());
    return !isErrorSet(error);
}

DevicePlaylistPtr PCDevice::findDevicePlaylist(const QString& name)
{
    // The cache's copy lives and dies under the lock, so a save that
    // replaces the cache meanwhile never meets it half read.
    const std::scoped_lock lock(playlistCondition());
    const DevicePlaylistList playlists = devicePlaylists(false).value_or(DevicePlaylistList());
    for (const DevicePlaylistPtr& playlist : playlists) {
        if (playlist && playlist->playlistName() == name)
            return playlist;
    }
    return nullptr;
}

bool PCDevice::isDevicePlaylistDirty(const DevicePlaylistPtr& devicePlaylist, const PCPlaylistPtr& comparedToPCPlaylist)
{
    PCLogControl::outputLog("isDevicePlaylistDirty");
    if (!devicePlaylist || !comparedToPCPlaylist || devicePlaylist->isNew())
        return false;
    // An unreadable remembered date (the phone's "0000-00-00 00:00:00") is no date.
    const QDateTime& remembered = comparedToPCPlaylist->deviceLastModifiedDate();
    if (remembered.isValid() && remembered != devicePlaylist->deviceLastModifiedDate()) {
        PCLogControl::outputLog("lastModifiedDate does not match, is dirty");
        return true;
    }
    const QList<PCDeviceMusicPtr> rememberedSongs = songsOf(comparedToPCPlaylist->deviceMusics());
    const QList<PCDeviceMusicPtr> deviceSongs = songsOf(devicePlaylist->musics());
    if (rememberedSongs.size() != deviceSongs.size()) {
        PCLogControl::outputLog("music number does not match, is dirty");
        return true;
    }
    const auto holds = [](const QList<PCDeviceMusicPtr>& songs, const PCDeviceMusic& wanted) {
        return std::any_of(songs.begin(), songs.end(), [&](const PCDeviceMusicPtr& song) { return song->isEqual(wanted); });
    };
    for (const PCDeviceMusicPtr& song : rememberedSongs) {
        if (!holds(deviceSongs, *song)) {
            PCLogControl::outputLog("devicePlaylist contains less musics than we remember, is dirty");
            return true;
        }
    }
    for (const PCDeviceMusicPtr& song : deviceSongs) {
        if (!holds(rememberedSongs, *song)) {
            PCLogControl::outputLog("devicePlaylist contains more musics than we remember, is dirty");
            return true;
        }
    }
    return false;
}

void PCDevice::mergeMusicIDFromDevicePlaylist(const DevicePlaylistPtr& devicePlaylist, const PCPlaylistPtr& toPCPlaylist)
{
    if (!devicePlaylist || !toPCPlaylist || devicePlaylist->isNew())
        return;
    QHash<QString, PCDeviceMusicPtr> deviceSongs;
    for (const PCDeviceMusicPtr& song : songsOf(devicePlaylist->musics()))
        deviceSongs.insert(song->deviceMediaPath(), song);
    for (const PCDeviceMusicPtr& song : songsOf(toPCPlaylist->musics())) {
        if (song->musicID() != 0)
            continue;
        if (const PCDeviceMusicPtr held = deviceSongs.value(song->deviceMediaPath())) {
            song->setMusicID(held->musicID());
            song->setDeviceMediaModifiedDate(held->deviceMediaModifiedDate());
        }
    }
}

bool PCDevice::removePlaylist(const PCPlaylistPtr& playlist, const QString& toStorage,
                              MapStatusUpdatedDelegate* delegate, OBLError* error)
{
    clearError(error);
    if (!playlist)
        return false;
    if (!storageOfKey(*this, toStorage)) {
        setError(error, createDCError(noStorageCode));
        return false;
    }
    ChangedPlaylists changed(playlist->playlistName());
    for (const PCDeviceMusicPtr& song : songsOf(playlist->musics())) {
        const QString path = song->deviceMediaPath();
        if (path.isEmpty() || !fileExistsAtDevicePath(path, nullptr))
            continue;
        if (removeFileAtDevicePath(path, nullptr))
            changed.add(updateRelatedDevicePlaylistByMusic(path, true, nullptr));
    }
    if (delegate && delegate->answers(MapStatusUpdatedDelegate::Method::deviceMapPlaylistsUpdated))
        delegate->deviceMapPlaylistsUpdated(changed.playlists());
    const DevicePlaylistPtr target = findDevicePlaylist(playlist->playlistName());
    if (!target)
        return true;
    target->setIsDeleted(true);
    return updateDevicePlaylist(target, error);
}

int PCDevice::syncTest(const PCDeviceMediaPtr& deviceMedia, const QString& storage)
{
    const PCDeviceStorageInfoPtr target = storageOfKey(*this, storage);
    if (!target || !deviceMedia)
        return -1;
    const QString devicePath = transferIllegalCharactors(deviceMedia->deviceMediaPath());
    deviceMedia->setDeviceMediaPath(devicePath);
    QString targetPath = devicePath;
    if (isFolderRequest(devicePath)) {
        const QString folder = requestedFolder(*this, *target, deviceMedia->type(), devicePath);
        if (folder.size() >= mediaPathLimit) {
            PCLogControl::outputLog("skip long path file in syncTest. deviceParentPath=%s", text(folder).constData());
            return 0;
        }
        bool isDirectory = false;
        OBLError probeError;
        if (itemExistsAtDevicePath(folder, &isDirectory, &probeError)) {
            if (!isDirectory)
                return -1;
        } else if (isErrorSet(probeError) || !createDirectoryAtDevicePath(folder, true, {}, nullptr)) {
            return -1;
        }
        // A new place is always copied to, even where a file of that name is.
        return 3;
    }
    if (targetPath.size() >= mediaPathLimit) {
        PCLogControl::outputLog("skip long path file in syncTest. deviceMediaPath=%s", text(targetPath).constData());
        return 0;
    }
    OBLError probeError;
    if (!fileExistsAtDevicePath(targetPath, &probeError))
        return isErrorSet(probeError) ? -1 : 3;
    const auto attributes = attributesOfItemAtDevicePath(targetPath, nullptr);
    if (!attributes)
        return -1;
    const QDateTime deviceTime = attributes->value(CFileManager::fileModificationDateKey).toDateTime();
    const QDateTime& hostDate = deviceMedia->hostMediaModifiedDate();
    if (needUpdateModifiedDate())
        return hostDate.isValid() && hostDate > deviceTime ? 2 : 0;
    return moreThanASecondApart(hostDate, deviceTime) || hostDate.isValid() != deviceTime.isValid() ? 2 : 0;
}

PCMediaSyncOperationPtr PCDevice::musicTest(const PCDeviceMusicPtr& music, int op, const PCDeviceStorageInfoPtr& storage,
                                            const QList<PCDeviceMusicPtr>& referencedMusics)
{
    PCLogControl::outputLog("musicTest--->: %s", text(music.get()).constData());
    auto plan = std::make_shared<PCMediaSyncOperation>();
    plan->setOp(kPCMediaSyncOpNop);
    if (!music)
        return plan;
    const auto failed = [&](const char* log, const OBLError& error, int code) {
        const OBLError reason = failure(error, code);
        PCLogControl::outputLog(log, text(reason).constData());
        plan->setOp(kPCMediaSyncOpFailed);
        plan->setError(reason);
        return plan;
    };
    switch (op) {
    case 1: {
        QString devicePath = transferIllegalCharactors(music->deviceMediaPath());
        if (isFolderRequest(devicePath) && storage)
            devicePath = joined(requestedFolder(*this, *storage, 1, devicePath), nameOf(music->hostMediaPath()));
        music->setDeviceMediaPath(devicePath);
        if (devicePath.size() >= mediaPathLimit) {
            PCLogControl::outputLog("skip long path file in musicTest. deviceMediaPath=%s", text(devicePath).constData());
            return plan;
        }
        OBLError probeError;
        const bool exists = fileExistsAtDevicePath(devicePath, &probeError);
        if (isErrorSet(probeError))
            return failed("fileExistsAtDevicePath error: %s", probeError, missingFileCode);
        if (!exists) {
            plan->setOp(kPCMediaSyncOpCopyToDevice);
            plan->setSizeDelta(qint64(music->size()));
            PCLogControl::outputLog("kPCMediaSyncOpCopyToDevice, sizeDelta=%lld", (long long)plan->sizeDelta());
            return plan;
        }
        OBLError attributeError;
        const auto attributes = attributesOfItemAtDevicePath(devicePath, &attributeError);
        if (!attributes)
            return failed("attributesOfItemAtDevicePath error: %s", attributeError, missingFileCode);
        const QDateTime deviceTime = attributes->value(CFileManager::fileModificationDateKey).toDateTime();
        PCLogControl::outputLog("device side modified Date: %s", text(PCRecord::describe(deviceTime)).constData());
        if (!music->deviceMediaModifiedDate().isValid() || moreThanASecondApart(deviceTime, music->deviceMediaModifiedDate())) {
            plan->setOp(kPCMediaSyncOpReplaceOnDevice);
            plan->setSizeDelta(qint64(music->size()) - attributes->value(CFileManager::fileSizeKey).toLongLong());
            plan->setBufferSize(music->size());
            PCLogControl::outputLog("kPCMediaSyncOpReplaceOnDevice, sizeDelta=%lld", (long long)plan->sizeDelta());
        } else {
            PCLogControl::outputLog("kPCMediaSyncOpNop");
        }
        return plan;
    }
    case 2:
        if (!music->isInDB()) {
            plan->setOp(kPCMediaSyncOpCopyToHost);
            PCLogControl::outputLog("kPCMediaSyncOpCopyToHost");
        }
        return plan;
    case 4:
        if (isReferenced(*music, referencedKeys(referencedMusics))) {
            PCLogControl::outputLog("music referenced by other playlists, kPCMediaSyncOpNop");
            return plan;
        }
        plan->setOp(kPCMediaSyncOpRemoveOnDevice);
        plan->setSizeDelta(-qint64(music->size()));
        PCLogControl::outputLog("kPCMediaSyncOpRemoveOnDevice, sizeDelta=%lld", (long long)plan->sizeDelta());
        return plan;
    default:
        return plan;
    }
}

PCPlaylistSyncOperationPtr PCDevice::_syncTest2(const PCPlaylistPtr& playlist, int policy,
                                                const PCDeviceStorageInfoPtr&)
{
    PCLogControl::outputLog("_syncTest2--->");
    auto plan = std::make_shared<PCPlaylistSyncOperation>();
    if (!playlist) {
        plan->setOp(-1);
        return plan;
    }
    bool deviceDirty = false;
    const DevicePlaylistPtr target = counterpartOf(*this, playlist, "_syncTest2: %s", &deviceDirty);
    if (playlist->devicePlaylistID() <= 0)
        playlist->setDevicePlaylistID(target->devicePlaylistID());
    const ChangeMarks marks{policy, playlist->isDeleted(), target->isDeleted(), isHostDirty(*playlist, *target),
                            deviceDirty};
    const DecisionRow& row = decide(planTable, marks);
    const int code = row.operation < 0 ? policy : row.operation;
    logDecision(row, code);
    plan->setOp(code);
    plan->setDevicePlaylist(target);
    PCLogControl::outputLog("<---_syncTest2");
    return plan;
}

namespace {

// The songs of every device playlist but the one being synchronised.
QList<PCDeviceMusicPtr> songsOfOtherPlaylists(PCDevice& device, const DevicePlaylistPtr& own)
{
    PCLogControl::outputLog("getting referenced musics ...");
    QList<PCDeviceMusicPtr> songs;
    for (const DevicePlaylistPtr& playlist : device.devicePlaylists(false).value_or(DevicePlaylistList())) {
        if (!playlist)
            continue;
        if (playlist == own) {
            PCLogControl::outputLog("filter the DevicePlaylist we are operating");
            continue;
        }
        songs.append(songsOf(playlist->musics()));
    }
    return songs;
}

// Plans 1 and 3 (and 0) walk the host's songs; the others the device's.
QList<PCDeviceMusicPtr> testedSongs(const PCPlaylist& host, const DevicePlaylist& device, int code)
{
    return code == 0 || code == 1 || code == 3 ? host.musics() : device.musics();
}

} // namespace

PCPlaylistSyncOperationPtr PCDevice::syncTest2(const PCPlaylistPtr& playlist, int policy, const QString& storage,
                                               DevicePlaylistSyncDelegate* delegate, const QVariant& userData)
{
    PCLogControl::outputLog("syncTest2---> in playlist: calculating %s", text(playlist.get()).constData());
    const PCDeviceStorageInfoPtr target = storageOfKey(*this, storage);
    if (!target || !playlist) {
        PCLogControl::outputLog("<---syncTest2: no storage found");
        return nullptr;
    }
    PCPlaylistSyncOperationPtr plan = _syncTest2(playlist, policy, target);
    const DevicePlaylistPtr devicePlaylist = plan->devicePlaylist();
    const QList<PCDeviceMusicPtr> referenced = songsOfOtherPlaylists(*this, devicePlaylist);
    const int code = plan->op();
    const bool asks = delegate && delegate->answers(DevicePlaylistSyncDelegate::Method::testing);
    const bool tells = delegate && delegate->answers(DevicePlaylistSyncDelegate::Method::tested);
    for (const PCDeviceMusicPtr& song : testedSongs(*playlist, *devicePlaylist, code)) {
        if (asks && !delegate->testing(song, playlist, code, userData)) {
            PCLogControl::outputLog("test canceled");
            plan->setOp(-1);
            plan->setError(createDCError(canceledCode));
            break;
        }
        const PCMediaSyncOperationPtr songPlan = musicTest(song, code, target, referenced);
        if (tells)
            delegate->tested(song, playlist, songPlan, userData);
        if (songPlan->op() == kPCMediaSyncOpFailed) {
            PCLogControl::outputLog("musicTest error");
            plan->setOp(-1);
            plan->setError(songPlan->error());
            break;
        }
        plan->setSizeDelta(plan->sizeDelta() + songPlan->sizeDelta());
    }
    return plan;
}

bool PCDevice::syncPlaylist2(const PCPlaylistPtr& playlist, const QString& toStorage,
                             const PCPlaylistSyncOperationPtr& operation, DevicePlaylistSyncDelegate* delegate,
                             const QVariant& userData)
{
    PCLogControl::outputLog("syncPlaylist2----->");
    const PCDeviceStorageInfoPtr storage = storageOfKey(*this, toStorage);
    if (!storage || !playlist || !delegate)
        return false;
    if (!operation) {
        PCLogControl::outputLog("no operation set, cancel");
        return false;
    }
    if (operation->policy() != 0) {
        const PCPlaylistSyncOperationPtr fresh = _syncTest2(playlist, operation->policy(), storage);
        operation->setOp(fresh->op());
        operation->setDevicePlaylist(fresh->devicePlaylist());
        operation->setPolicy(0);
    }
    const int code = operation->op();
    const DevicePlaylistPtr devicePlaylist = operation->devicePlaylist();
    delegate->playlistSyncingDidStart(playlist, code, userData);
    OBLError error;
    const auto finish = [&] {
        delegate->playlistSyncingFinished(playlist, operation->sizeDelta(), code, error, userData);
        PCLogControl::outputLog("%s <------%s, error %s", isErrorSet(error) ? ">____<" : "(^o^)",
                                text(playlist.get()).constData(), text(error).constData());
        return !isErrorSet(error);
    };
    if (code == 0 || !devicePlaylist)
        return finish();
    if (code == 3) {
        playlist->setIsDeleted(true);
        playlist->setDeviceLastModifiedDate(devicePlaylist->deviceLastModifiedDate());
        playlist->setHostLastModifiedDate(QDateTime::currentDateTimeUtc());
        playlist->setLastSyncedDate(playlist->hostLastModifiedDate());
        return finish();
    }
    if (code != 1 && code != 2 && code != 4) {
        // A failed test plan is not carried out.
        error = failure(operation->error(), canceledCode);
        return finish();
    }
    operation->setSizeDelta(0);
    const QList<PCDeviceMusicPtr> referenced = songsOfOtherPlaylists(*this, devicePlaylist);
    if (!devicePlaylist->isNew() && code != 4) {
        QHash<QString, PCDeviceMusicPtr> deviceSongs;
        for (const PCDeviceMusicPtr& song : songsOf(devicePlaylist->musics()))
            deviceSongs.insert(song->deviceMediaPath(), song);
        for (const PCDeviceMusicPtr& song : songsOf(playlist->musics())) {
            if (song->musicID() == 0 && deviceSongs.contains(song->deviceMediaPath()))
                song->setMusicID(deviceSongs.value(song->deviceMediaPath())->musicID());
        }
    }
    const bool supplies = delegate->answers(DevicePlaylistSyncDelegate::Method::syncing2);
    const bool tells = delegate->answers(DevicePlaylistSyncDelegate::Method::synced2);
    const CFileManager files;
    for (const PCDeviceMusicPtr& song : code == 1 ? playlist->musics() : devicePlaylist->musics()) {
        if (!song)
            continue;
        PCMediaSyncOperationPtr songPlan;
        if (supplies && !delegate->syncing2(song, playlist, &songPlan, userData)) {
            error = createDCError(canceledCode);
            break;
        }
        if (!songPlan)
            songPlan = musicTest(song, code, storage, referenced);
        OBLError songError;
        const QString devicePath = song->deviceMediaPath();
        const QString hostPath = song->hostMediaPath();
        switch (songPlan->op()) {
        case kPCMediaSyncOpFailed:
            songError = failure(songPlan->error(), copyFailedCode);
            break;
        case kPCMediaSyncOpNop:
            PCLogControl::outputLog("no operation needed for music, next");
            break;
        case kPCMediaSyncOpRemoveOnDevice:
            if (!removeFileAtDevicePath(devicePath, &songError))
                songError = failure(songError, deleteFailedCode);
            break;
        case kPCMediaSyncOpRemoveOnHost:
            files.removeItemAtPath(hostPath, &songError);
            break;
        case kPCMediaSyncOpReplaceOnDevice:
            if (!replaceFileAtDevicePath(devicePath, hostPath, &songError)) {
                songError = failure(songError, copyFailedCode);
                // What the transport wrote before it failed.
                songPlan->setSizeDelta(DCUserData(songError).toLongLong());
            }
            break;
        case kPCMediaSyncOpReplaceOnHost:
            PCLogControl::outputLog("replace on host?");
            break;
        case kPCMediaSyncOpCopyToDevice:
            if (devicePath.size() >= mediaPathLimit) {
                PCLogControl::outputLog("skip long path file in syncPlaylist2. path=%s", text(devicePath).constData());
                songPlan->setSizeDelta(0);
            } else if (hostPath.isEmpty() || !files.fileExistsAtPath(hostPath)) {
                PCLogControl::outputLog("skip unexist file in syncPlaylist2. path=%s", text(hostPath).constData());
                songPlan->setSizeDelta(0);
            } else {
                song->setDeviceMediaPath(transferIllegalCharactors(devicePath));
                if (!sendFile(hostPath, song->deviceMediaPath(), &songError))
                    songError = failure(songError, copyFailedCode);
            }
            break;
        case kPCMediaSyncOpCopyToHost:
            if (devicePath.isEmpty() || devicePath.size() >= mediaPathLimit) {
                PCLogControl::outputLog("skip long path file in syncPlaylist2(kPCMediaSyncOpCopyToHost). path=%s",
                                        text(devicePath).constData());
            } else if (!getFile(hostPath, devicePath, &songError)) {
                songError = failure(songError, copyFailedCode);
            } else if (needUpdateModifiedDate()) {
                if (const auto attributes = files.attributesOfItemAtPath(hostPath, nullptr))
                    song->setHostMediaModifiedDate(attributes->value(CFileManager::fileModificationDateKey).toDateTime());
            }
            break;
        default:
            break;
        }
        if (isErrorSet(songError)) {
            PCLogControl::outputLog("error %s", text(songError).constData());
            // A failed deletion or send changed nothing on the phone.
            if (songPlan->op() == kPCMediaSyncOpRemoveOnDevice || songPlan->op() == kPCMediaSyncOpCopyToDevice)
                songPlan->setSizeDelta(0);
        }
        if (tells)
            delegate->synced2(song, playlist, songPlan, songError, userData);
        operation->setSizeDelta(operation->sizeDelta() + songPlan->sizeDelta());
        if (isErrorSet(songError)) {
            error = songError;
            break;
        }
    }
    if (!isErrorSet(error)) {
        bool saved = true;
        OBLError saveError;
        if (code == 1) {
            playlist->setDeviceMusics(playlist->musics());
            devicePlaylist->setMusics(playlist->musics());
            saved = updateDevicePlaylist(devicePlaylist, &saveError);
        } else if (code == 2) {
            playlist->setMusics(devicePlaylist->musics());
            playlist->setDeviceMusics(devicePlaylist->musics());
            playlist->setDeviceLastModifiedDate(devicePlaylist->deviceLastModifiedDate());
        } else if (code == 4) {
            devicePlaylist->setIsDeleted(true);
            saved = devicePlaylist->isNew() || updateDevicePlaylist(devicePlaylist, &saveError);
        }
        if (saved) {
            if (code != 2)
                keepPlaylistCache(devicePlaylist);
            playlist->setLastSyncedDate(QDateTime::currentDateTimeUtc());
        } else {
            error = failure(saveError, playlistWriteCode);
        }
    }
    return finish();
}
