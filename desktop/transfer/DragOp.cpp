#include "DragOp.h"

#include "DCCommonUtility.h"
#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLError.h"
#include "OBLEventMaker.h"
#include "OBLEventMapPool.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMgr.h"
#include "PCDeviceMusic.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaData.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaKey.h"
#include "PCMediaPath.h"
#include "PCSyncDevice.h"
#include "QVBaseProcBarViewController.h"
#include "QVMediaTransferMap.h"
#include "QVMessageBox.h"
#include "QVProgressStrip.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <chrono>

const QString DragOp::galleryImportCategoryID = QStringLiteral("B5EDDA04-36C5-44D3-8C99-928GA54292A");
const QString DragOp::musicImportCategoryID = QStringLiteral("CGH8DA03-36C5-46D3-8U77-C3FCD40E780E");

namespace {

// Each progress report lets the bar's main-thread work keep up.
constexpr auto dragProgressPause = std::chrono::microseconds(1000);
constexpr int conflictStop = 2;
constexpr int conflictKeepBoth = 256;
constexpr int conflictReplace = 512;

QString dragText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

double dragSeconds(const QDateTime& date)
{
    return date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

void dragOnMainThread(std::function<void()> work)
{
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::async(std::move(work));
}

// Posted on the main thread without waiting.
void dragPostWithObject(const char* name, const QString& object)
{
    OBLNotification notification = OBLNotification::make(QString::fromLatin1(name), QString(object.constData(), object.size()));
    const auto center = OBLNotificationCenter::defaultCenter();
    if (OBLMainThread::isMainThread())
        center->post(notification);
    else
        center->postOnMainThread(std::move(notification), false);
}

QString dragWithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// A song's phone path placed below a host folder must stay a path below it:
// every component a plain name.
bool dragPlainPhonePath(const QString& phonePath)
{
    QStringView text(phonePath);
    if (text.startsWith(u'/'))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    for (const QStringView& part : text.split(u'/')) {
        if (part.isEmpty() || part == u'.' || part == QLatin1StringView("..") || part.contains(QChar(u'\0')))
            return false;
    }
    return true;
}

bool dragInside(const QString& folder, const QString& path)
{
    const QString root = QDir::cleanPath(folder) + u'/';
    return QDir::cleanPath(path).startsWith(root);
}

// The library records of these files, found by path.
QList<PCMapItem> dragLibraryItems(const QStringList& hostPaths)
{
    QList<PCMapItem> items;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const QString& path : hostPaths) {
        if (path.isEmpty())
            continue;
        const QList<PCMediaFilePtr> found = store->fetchMediaFiles(
            store->getManagedObjectContextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaPath"), path), {}, 1);
        if (!found.isEmpty())
            items.append(found.first());
    }
    return items;
}

} // namespace

std::shared_ptr<DragOp> DragOp::initWithParam(qint32 dragType, const QVariantMap& dicParam)
{
    return std::make_shared<DragOp>(dragType, dicParam);
}

DragOp::DragOp(qint32 dragType, QVariantMap dicParam)
    : QVOBLTask(TaskTypeDrag), m_dragType(dragType), m_dicParam(std::move(dicParam))
{
}

DragOp::~DragOp() = default;

void DragOp::publishKey(const QString& key)
{
    setUuid(key);
    {
        const std::scoped_lock lock(m_keyMutex);
        m_keyPublished = true;
    }
    m_keyChanged.notify_all();
}

bool DragOp::isCancel() const
{
    return m_isCancel.load();
}

bool DragOp::isOpCancel()
{
    // The queue's own cancel (the bar's Stop) reaches the operation's flag,
    // not this one.
    return m_isCancel.load() || isCancelled();
}

void DragOp::cancel()
{
    m_isCancel.store(true);
    if (const PCSyncDevicePtr phone = deviceCheck("DragOp cancel: device not available")) {
        if (const PCDevicePtr device = phone->device())
            device->stopMtpFileTransfer();
    }
    OBLOperation::cancel();
}

void DragOp::main()
{
    {
        std::unique_lock lock(m_keyMutex);
        OBLClock::current()->wait(lock, m_keyChanged, [this] { return m_keyPublished; });
    }
    m_isCancel.store(false);
    const auto bar = QVProgressStrip::shared()->showProBarVC(
        QVBaseProcBarViewController::CommonBar, 1, uuid());
    setProcBarVC(bar);
    setProcess(0);
    const QString started = QString::fromLatin1(QV_NOTIFICATION_PROGRESS_STARTED);
    dragOnMainThread([started] { postNotification({{QStringLiteral("notification"), started}}); });

    runOp();

    // The pages hear of the end from the bar, maybe before this returns.
    setWorkEnded();
    if (bar)
        bar->finishProgress();
    setProcBarVC(nullptr);
    // The phone gallery page resumes loading thumbnails on this.
    postNotification({{QStringLiteral("notification"), QStringLiteral("CanLoadThumbnail")}});
}

bool DragOp::runOp()
{
    setProcess(0);
    switch (m_dragType) {
    case KindMusicToDevicePlaylist:
        return dragMusicToDevicePlaylist();
    case KindMediaToDeviceAlbum:
        return dragMediaToDeviceAlbum();
    case KindMediaFromDeviceToLibrary:
        return dragAlbumFromDevice(true);
    case KindMediaFromDeviceToFolder:
        return dragAlbumFromDevice(false);
    case KindMusicToHostPlaylist: {
        const bool result = dragMusicToHostPlaylist();
        postNotification({{QStringLiteral("notification"), QString::fromLatin1(PC_NOTIFICATION_MUSICREFRESHED)}});
        return result;
    }
    case KindAlbumDutToDut:
    case KindNewAlbumDutToDut:
        dragAlbumFromDutToDut();
        return false;
    case KindPlaylistDutToDut:
    case KindNewPlaylistDutToDut:
        dragPlaylistFromDutToDut();
        return false;
    default:
        PCLogControl::outputLog("DragOp runOp: unknown drag type %d", int(m_dragType));
        return false;
    }
}

PCSyncDevicePtr DragOp::deviceCheck(const char* failureLog) const
{
    const QString uuid = m_dicParam.value(DragOpKey::DeviceUUID).toString();
    PCSyncDevicePtr found;
    if (!uuid.isEmpty()) {
        for (const PCSyncDevicePtr& phone : PCDeviceMgr::sharedPCDeviceMgr()->phoneDeviceArray()) {
            if (phone && phone->deviceUUID() == uuid) {
                found = phone;
                break;
            }
        }
    }
    // The drop's phone, mounted as the current phone must be.
    const PCDevicePtr device = found ? found->device() : nullptr;
    if (!found || found->deviceStorage().isEmpty() || found->deviceState() < 3 || !device || !device->available()) {
        PCLogControl::outputLog("%s", failureLog);
        return nullptr;
    }
    return found;
}

bool DragOp::askClashes(int clashes, const QString& lastName, bool move, int& dragMediaType)
{
    dragMediaType = DragMediaOverwrite;
    if (isOpCancel() || clashes < 1)
        return true;
    QString title;
    QString message;
    if (clashes == 1) {
        title = dragText(move ? "Move_item" : "Copy_item");
        message = dragText(move ? "Files_Conflict_Tip" : "Copy_File_Conflict_Tip");
        message.replace(QLatin1String("%@"), lastName);
    } else {
        title = dragText(move ? "Move_items" : "Copy_items");
        message = dragText(move ? "Move_Files_Conflict_Tip" : "Copy_Files_Conflict_Tip");
    }
    switch (QVMessageBox::sharedQVMessageBox()->messageBox(title, message, message)) {
    case conflictStop:
        PCLogControl::outputLog("DragOp: user stopped at the name clash");
        return false;
    case conflictReplace:
        dragMediaType = DragMediaReplace;
        break;
    case conflictKeepBoth:
        dragMediaType = DragMediaKeepBoth;
        break;
    default:
        break;
    }
    return true;
}

void DragOp::setProcess(double percent)
{
    const double shown = std::max(percent, 1.0);
    const bool moving = m_dragType == KindAlbumDutToDut || m_dragType == KindNewAlbumDutToDut;
    // The bar says where the files go: from the phone to this computer for
    // the kinds that bring phone media in, to the phone for the others.
    const bool toComputer = m_dragType == KindMediaFromDeviceToLibrary || m_dragType == KindMediaFromDeviceToFolder
                            || m_dragType == KindMusicToHostPlaylist;
    const QString title =
        dragText(moving ? "Moving_Infomation" : toComputer ? "Sending_FILE" : "Sending_File_To_Device");
    if (const auto bar = procBarVC())
        bar->progressing(shown / 100.0, QStringLiteral("%1 %2%").arg(title, QString::number(shown, 'f', 0)));
    OBLClock::current()->sleepFor(dragProgressPause);
}

// Kind 0.

bool DragOp::dragMusicToDevicePlaylist()
{
    const PCSyncDevicePtr phone = deviceCheck("dragMusicToDevicePlaylist: device not available");
    if (!phone)
        return false;
    const PCDevicePtr device = phone->device();
    const auto musics = m_dicParam.value(DragOpKey::Musics).value<QList<PCDeviceMediaPtr>>();
    const QString playlistName = m_dicParam.value(DragOpKey::PlaylistName).toString();

    QList<PCDeviceMediaPtr> songs;
    QSet<QString> clashingKeys;
    int clashes = 0;
    QString lastName;
    for (const PCDeviceMediaPtr& music : musics) {
        if (!music)
            continue;
        auto song = std::make_shared<PCDeviceMusic>();
        song->setDeviceMediaModifiedDate(music->deviceMediaModifiedDate());
        song->setMediaID(music->mediaID());
        song->setType(music->type());
        song->setIsInDB(music->isInDB());
        song->setHostMediaPath(music->hostMediaPath());
        song->setHostMediaModifiedDate(music->hostMediaModifiedDate());
        song->setSize(music->size());
        getDevicePath(song);
        songs.append(song);
        // Every clash is kept: their playlist entries are reset below. The
        // path is taken now, before Keep both renames the song.
        if (!isOpCancel() && device->isMediaExistInDevice(song->deviceMediaPath())) {
            clashes = std::min(clashes + 1, 2);
            lastName = PCLastComponent(song->hostMediaPath());
            clashingKeys.insert(PCMediaKey(song->deviceMediaPath()));
        }
    }
    int dragMediaType = DragMediaOverwrite;
    if (!askClashes(clashes, lastName, false, dragMediaType))
        return false;

    auto counters = std::make_shared<PCSyncItemCount>();
    counters->setItemCount(qint32(songs.size()));
    counters->setName(playlistName.isEmpty() ? phone->deviceName() : playlistName);
    const std::optional<DevicePlaylistList> playlists = device->devicePlaylists(true);
    const bool result = device->dragMusicToDevicePlaylist(
        playlistName, songs, counters, this,
        {{DragOpKey::DragMediaType, dragMediaType}, {DragOpKey::DragOpType, 0}});

    if (!clashingKeys.isEmpty()) {
        // Songs that were already there may be new files now: the phone
        // must look their entries up again.
        for (const DevicePlaylistPtr& playlist : playlists.value_or(DevicePlaylistList())) {
            if (!playlist)
                continue;
            bool changed = false;
            for (const PCDeviceMusicPtr& entry : playlist->musics()) {
                if (entry && clashingKeys.contains(PCMediaKey(entry->deviceMediaPath()))) {
                    entry->setMusicID(0);
                    changed = true;
                }
            }
            OBLError error;
            if (changed && !device->writeDevicePlaylistWithOutU3N(playlist, &error))
                PCLogControl::outputLog("dragMusicToDevicePlaylist: rewrite of playlist %s failed",
                                        qPrintable(playlist->playlistName()));
        }
    }
    device->updateM3u();
    device->devicePlaylists(true);
    if (!musics.isEmpty())
        tipMessage(counters);
    dragOnMainThread([] { notifyMusicPhoneViewUI(); });

    QStringList hostPaths;
    for (const PCDeviceMediaPtr& song : songs)
        hostPaths.append(song->hostMediaPath());
    const auto pool = PCMapPool::sharedPCMapPool();
    pool->updateMediasMapStatus(dragLibraryItems(hostPaths), true);
    pool->updatePlaylistStatusWithName(playlistName);
    return result;
}

void DragOp::getDevicePath(const PCDeviceMediaPtr& media)
{
    if (!media)
        return;
    const PCSyncDevicePtr phone = deviceCheck("getDevicePath: device unavailable");
    if (!phone)
        return;
    const PCDeviceSyncDatabasePtr database =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID());
    QString recorded;
    bool found = false;
    if (database) {
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFilePath = ?"),
                                        {media->hostMediaPath()});
            if (rows && rows->next()) {
                found = true;
                recorded = rows->stringForColumn(QStringLiteral("deviceFilePath"));
            }
            rows.close();
        });
    }
    if (found) {
        media->setDeviceMediaPath(recorded);
        media->setIsInDB(true);
        return;
    }
    const auto storage = phone->currentDeviceStorage();
    const PCDevicePtr device = phone->device();
    const QStringList& folders = device->syncDirNames();
    const int type = media->type();
    const QString typeFolder = type >= 0 && type < folders.size() ? folders.at(type) : QString();
    const QString hostFolder = QFileInfo(media->hostMediaPath()).path();
    QString path = PCJoinPath(storage ? storage->mountPoint() : QString(), typeFolder);
    path = PCJoinPath(path, hostFolder);
    media->setDeviceMediaPath(PCJoinPath(path, PCLastComponent(media->hostMediaPath())));
}

// Kind 1.

bool DragOp::dragMediaToDeviceAlbum()
{
    const PCSyncDevicePtr phone = deviceCheck("dragMediaToDeviceAlbum: device not available");
    if (!phone)
        return false;
    const PCDevicePtr device = phone->device();
    const auto media = m_dicParam.value(DragOpKey::HostMedias).value<QList<PCDeviceMediaPtr>>();
    const QString albumPath = m_dicParam.value(DragOpKey::AlbumPath).toString();
    const bool rootFlag = m_dicParam.value(DragOpKey::RootFlag).toBool();

    int clashes = 0;
    QString lastName;
    for (const PCDeviceMediaPtr& item : media) {
        if (isOpCancel() || clashes >= 2)
            break;
        if (!item)
            continue;
        const QString hostPath = item->hostMediaPath();
        const QString target = PCJoinPath(albumPath, rootFlag ? hostPath : PCLastComponent(hostPath));
        if (device->isMediaExistInDevice(target)) {
            ++clashes;
            lastName = PCLastComponent(hostPath);
        }
    }
    int dragMediaType = DragMediaOverwrite;
    if (!askClashes(clashes, lastName, false, dragMediaType))
        return false;

    auto counters = std::make_shared<PCSyncItemCount>();
    counters->setItemCount(qint32(media.size()));
    counters->setName(m_dicParam.value(DragOpKey::AlbumName).toString());
    const bool result = device->dragMediaToAlbum(
        albumPath, media, counters, this, {{DragOpKey::DragMediaType, dragMediaType}, {DragOpKey::RootFlag, rootFlag}});
    tipMessage(counters);
    dragOnMainThread([] { notifyGalleryPhoneViewUI(); });

    QStringList hostPaths;
    for (const PCDeviceMediaPtr& item : media) {
        if (item)
            hostPaths.append(item->hostMediaPath());
    }
    PCMapPool::sharedPCMapPool()->updateMediasMapStatus(dragLibraryItems(hostPaths), false);
    return result;
}

// Kinds 2 and 3.

bool DragOp::dragAlbumFromDevice(bool toLibrary)
{
    const PCSyncDevicePtr phone = deviceCheck("dragAlbumFromDevice: device not available");
    if (!phone)
        return false;
    const PCDevicePtr device = phone->device();
    const QStringList paths = m_dicParam.value(DragOpKey::DeviceMedias).toStringList();
    const QString albumDir = m_dicParam.value(DragOpKey::AlbumDir).toString();
    const QString albumID = m_dicParam.value(DragOpKey::AlbumID).toString();

    int clashes = 0;
    QString lastName;
    for (const QString& path : paths) {
        if (isOpCancel() || clashes >= 2)
            break;
        const QString name = PCLastComponent(path);
        if (QFileInfo::exists(PCJoinPath(albumDir, name))) {
            ++clashes;
            lastName = name;
        }
    }
    int dragMediaType = DragMediaOverwrite;
    if (!askClashes(clashes, lastName, false, dragMediaType))
        return false;

    auto counters = std::make_shared<PCSyncItemCount>();
    counters->setItemCount(qint32(paths.size()));
    counters->setName(m_dicParam.value(DragOpKey::AlbumName).toString());
    QVariantList items;
    for (const QString& path : paths)
        items.append(path);
    OBLError error;
    const bool result = device->dragPhoneMediaFromDevice(toLibrary ? 1 : 0, albumID, albumDir, items, counters, &error,
                                                         this, {{DragOpKey::DragMediaType, dragMediaType}});
    OBLEventMaker::sharedOBLEventMaker()->startMakeEvents(15);
    tipMessage(counters);

    QStringList hostPaths;
    for (const QString& path : paths)
        hostPaths.append(PCJoinPath(albumDir, PCLastComponent(path)));
    PCMapPool::sharedPCMapPool()->updateMediasMapStatus(dragLibraryItems(hostPaths), false);
    dragPostWithObject(PC_NOTIFICATION_CREATEALBUM, albumID);
    return result;
}

// Kind 4.

bool DragOp::dragMusicToHostPlaylist()
{
    const PCSyncDevicePtr phone = deviceCheck("dragMusicToHostPlaylist: device not available");
    if (!phone)
        return false;
    const PCDevicePtr device = phone->device();
    // The UUID names a folder: only a name the sync database would take for
    // its file.
    const QString uuid = phone->deviceUUID();
    if (!PCDeviceSyncDatabase::isValidDeviceUUID(uuid)) {
        PCLogControl::outputLog("dragMusicToHostPlaylist: refused device UUID[%s]", qPrintable(uuid));
        return false;
    }
    const QString folder = PCJoinPath(PCJoinPath(_getZeltoDeviceMediaPath(), uuid), QStringLiteral("MUSIC"));
    const auto songs = m_dicParam.value(DragOpKey::DeviceMedias).value<QList<PCDeviceAudioPtr>>();

    // A phone path lands whole below the folder: one that would leave it
    // is not fetched at all.
    QVariantList items;
    int clashes = 0;
    QString lastName;
    for (const PCDeviceAudioPtr& song : songs) {
        if (!song)
            continue;
        const QString devicePath = song->devicePath();
        const QString target = PCJoinPath(folder, devicePath);
        if (!dragPlainPhonePath(devicePath) || !dragInside(folder, target)) {
            PCLogControl::outputLog("dragMusicToHostPlaylist: refused phone path[%s]", qPrintable(devicePath));
            continue;
        }
        items.append(QVariant::fromValue(song));
        if (!isOpCancel() && clashes < 2 && QFileInfo::exists(target)) {
            ++clashes;
            lastName = PCLastComponent(devicePath);
        }
    }
    int dragMediaType = DragMediaOverwrite;
    if (!askClashes(clashes, lastName, false, dragMediaType))
        return false;

    auto counters = std::make_shared<PCSyncItemCount>();
    counters->setItemCount(qint32(songs.size()));
    counters->setName(m_dicParam.value(DragOpKey::playlistName).toString());
    OBLError error;
    const bool result = device->dragPhoneMediaFromDevice(2, m_dicParam.value(DragOpKey::HostID).toString(), folder,
                                                         items, counters, &error, this,
                                                         {{DragOpKey::DragMediaType, dragMediaType}});
    tipMessage(counters);
    return result;
}

// Kinds 5 and 101.

bool DragOp::dragAlbumFromDutToDut()
{
    const PCSyncDevicePtr phone = deviceCheck("dragAlbumFromDutToDut: device not available");
    if (!phone)
        return false;
    const PCDevicePtr device = phone->device();
    const QStringList paths = m_dicParam.value(DragOpKey::DeviceMedias).toStringList();
    const QString albumDir = m_dicParam.value(DragOpKey::AlbumDir).toString();
    const QString albumKey = PCMediaKey(dragWithoutTrailingSlash(albumDir));

    int clashes = 0;
    QString lastName;
    for (const QString& path : paths) {
        if (isOpCancel() || clashes >= 2)
            break;
        if (PCMediaKey(PCParentPath(path)) == albumKey)
            continue;
        const QString name = PCLastComponent(path);
        if (device->isMediaExistInDevice(PCJoinPath(albumDir, name))) {
            ++clashes;
            lastName = name;
        }
    }
    int dragMediaType = DragMediaOverwrite;
    if (!askClashes(clashes, lastName, true, dragMediaType))
        return false;

    auto counters = std::make_shared<PCSyncItemCount>();
    counters->setItemCount(qint32(paths.size()));
    counters->setName(m_dicParam.value(DragOpKey::AlbumName).toString());
    OBLError error;
    device->dragAlbumFromDutToDut(_getZeltoTmpMediaPath(), albumDir, paths, counters, &error, this,
                                  {{DragOpKey::DragMediaType, dragMediaType}});
    tipMessage(counters);
    dragOnMainThread([] { notifyGalleryPhoneViewUI(); });
    return false;
}

// Kinds 6 and 51.

bool DragOp::dragPlaylistFromDutToDut()
{
    const PCSyncDevicePtr phone = deviceCheck("dragPlaylistFromDutToDut: device not available");
    if (!phone)
        return false;
    const PCDevicePtr device = phone->device();
    const QString destPlaylist = m_dicParam.value(DragOpKey::DestPlaylist).toString();
    const auto songs = m_dicParam.value(DragOpKey::DeviceMedias).value<QList<PCDeviceAudioPtr>>();

    QSet<QString> held;
    for (const DevicePlaylistPtr& playlist : device->devicePlaylists(false).value_or(DevicePlaylistList())) {
        if (!playlist || playlist->playlistName() != destPlaylist)
            continue;
        for (const PCDeviceMusicPtr& entry : playlist->musics()) {
            if (entry)
                held.insert(PCMediaKey(entry->deviceMediaPath()));
        }
        break;
    }
    QList<PCDeviceAudioPtr> left;
    int already = 0;
    for (const PCDeviceAudioPtr& song : songs) {
        if (!song)
            continue;
        if (held.contains(PCMediaKey(song->devicePath())))
            ++already;
        else
            left.append(song);
    }
    if (left.isEmpty() && !songs.isEmpty()) {
        QString message = dragText(already == 1 ? "THIS_SONG_IS_ALREADY" : "THIS_SONGS_IS_ALREADY");
        message.replace(QLatin1String("%@"), destPlaylist);
        QVMessageBox::sharedQVMessageBox()->messageBoxIsSmaller(dragText("Libraryupdated"), 1, true, message, message);
        return true;
    }

    auto counters = std::make_shared<PCSyncItemCount>();
    counters->setItemExist(already);
    counters->setItemCount(qint32(left.size()));
    counters->setName(destPlaylist);
    OBLError error;
    device->dragPlaylistFromDutToDut(destPlaylist, m_dicParam.value(DragOpKey::FromPlaylist).toString(),
                                     m_dicParam.value(DragOpKey::Remove).toBool(), left, counters, &error, this,
                                     {{DragOpKey::DragMediaType, int(DragMediaOverwrite)}});
    if (!left.isEmpty())
        tipMessage(counters);
    dragOnMainThread([] { notifyMusicPhoneViewUI(); });
    return false;
}

// Recording what the device object copied.

PCMediaFilePtr DragOp::libraryRecordFor(const PCDeviceMediaPtr& media, const QString& categoryID, bool refresh)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const PCContextPtr context = store->getManagedObjectContextForCurrentThread();
    const QString path = media->hostMediaPath();
    // Soft-deleted records count: the file is the library's already.
    const QList<PCMediaFilePtr> found =
        store->fetchAllMediaFiles(context, VLPredicate::equal(QStringLiteral("mediaPath"), path), {}, 1);
    PCMediaFilePtr record = found.isEmpty() ? nullptr : found.first();
    if (record && refresh) {
        PCMediaData::sharedPCMediaData()->readMediaData(record->mediaID().value_or(QString()), path);
        if (const PCMediaFilePtr updated = store->updateMediaFile(context, path, false))
            record = updated;
        if (PCCoreDataMgr::isMediaFileSoftDeleted(record))
            PCCoreDataMgr::resetMediaRootID(record);
    }
    if (!record && !categoryID.isEmpty()) {
        const QString mediaID = DCCommonUtility::createUUID();
        PCMediaData::sharedPCMediaData()->readMediaData(mediaID, path);
        record = store->addMediaFile(context, path, mediaID, categoryID, categoryID, 2, false, false);
    }
    store->save(context, nullptr);
    return record;
}

bool DragOp::recordInLocalDevice(const PCDeviceMediaPtr& media)
{
    if (!media)
        return false;
    if (media->mediaID().isEmpty())
        PCLogControl::outputLog("recordInLocalDevice:mediaID is nil");
    const PCSyncDevicePtr phone = deviceCheck("recordInLocalDevice:device unavailable");
    if (!phone)
        return false;
    const PCDeviceSyncDatabasePtr database =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID());
    if (media->mediaID().isEmpty()) {
        QString categoryID;
        if (media->type() == 2) {
            categoryID = PCMediaDatabase::sharedPCMediaDatabase()->queryCategoryIDWithFolderPath(
                QFileInfo(media->hostMediaPath()).path(), 2);
            if (categoryID.isEmpty())
                categoryID = galleryImportCategoryID;
        } else if (media->type() == 1) {
            categoryID = musicImportCategoryID;
        }
        if (const PCMediaFilePtr record = libraryRecordFor(media, categoryID, false))
            media->setMediaID(record->mediaID().value_or(QString()));
    }
    // A row without a library ID could never be matched again.
    if (!database || media->mediaID().isEmpty())
        return false;
    const bool inserted = database->insertIntoLocalDevice(
        media->mediaID(), media->hostMediaPath(), dragSeconds(media->hostMediaModifiedDate()), media->deviceMediaPath(),
        dragSeconds(media->deviceMediaModifiedDate()), QStringLiteral(""));
    PCMapPool::sharedPCMapPool()->updateGalleryMapStatus(media->mediaID());
    QVMediaTransferMap::sharedQVMediaTransferMap()->updateMapPoolWhitHost(media->mediaID());
    if (media->type() == 2)
        OBLEventMapPool::sharedOBLEventMapPool()->updateEventMapStatusWithGalleryIDs({media->mediaID()});
    return inserted;
}

bool DragOp::recordInPhotoAlbum(const QString& albumID, const PCDeviceMediaPtr& deviceMedia)
{
    if (albumID.isEmpty())
        PCLogControl::outputLog("recordInPhotoAlbum:albumID is nil");
    if (!deviceCheck("recordInPhotoAlbum:device unavailable"))
        return false;
    if (!deviceMedia)
        return true;
    const PCMediaFilePtr record = libraryRecordFor(deviceMedia, galleryImportCategoryID, true);
    if (record && !albumID.isEmpty())
        PCMediaDatabase::sharedPCMediaDatabase()->insertPhotoAlbumIDs(record->mediaID().value_or(QString()),
                                                                      record->mediaName().value_or(QString()), albumID);
    return true;
}

bool DragOp::recordInPlaylist(const QString& playlistID, const PCDeviceMediaPtr& deviceMedia, int dragMediaType)
{
    if (playlistID.isEmpty())
        PCLogControl::outputLog("recordInPlaylist: hostID is nil");
    if (!deviceCheck("recordInPlaylist: device unavailable"))
        return false;
    if (!deviceMedia)
        return true;
    const PCMediaFilePtr record = libraryRecordFor(deviceMedia, musicImportCategoryID, true);
    if (!record || playlistID.isEmpty())
        return true;
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString mediaID = record->mediaID().value_or(QString());
    if (dragMediaType == DragMediaKeepBoth)
        media->addMediaToPlaylist(mediaID, playlistID);
    else
        media->addMediaToPlaylistUnq(mediaID, playlistID);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->save(store->getManagedObjectContextForCurrentThread(), nullptr);
    return true;
}

// Messages and notifications.

QString DragOp::resultMessage(qint32 dragType, const PCSyncItemCount& counters)
{
    QString text;
    if (dragType == KindAlbumDutToDut || dragType == KindNewAlbumDutToDut) {
        text = dragText(counters.itemSuc() < 2 ? "MOVEALBUM_RESULT" : "MOVEALBUM_RESULTS");
    } else if (counters.itemExist() > 0) {
        text = dragText("SONG_HAS_BEEN_ADDED");
        text.replace(QLatin1String("[NUMBER]"), QString::number(counters.itemSuc()));
        text.replace(QLatin1String("[PLAYLISTNAME]"), counters.name());
        text.replace(QLatin1String("[NUMBER2]"), QString::number(counters.itemExist()));
        return text;
    } else {
        text = dragText(counters.itemSuc() < 2 ? "Copy_File_Result" : "Copy_Files_Result");
    }
    text.replace(QLatin1String("[NUMBER]"), QString::number(counters.itemSuc()));
    text.replace(QLatin1String("[NAME]"), counters.name());
    return text;
}

void DragOp::tipMessage(const PCSyncItemCountPtr& syncItem)
{
    // A drag's staged copies land in a folder of our own, which the user
    // never named: the drop itself is the result.
    if (!syncItem || m_dicParam.value(DragOpKey::Staging).toBool())
        return;
    // The box reads a copy that shares no text with this thread's counters.
    auto counters = std::make_shared<PCSyncItemCount>();
    counters->setItemCount(syncItem->itemCount());
    counters->setItemSuc(syncItem->itemSuc());
    counters->setItemFail(syncItem->itemFail());
    counters->setItemExist(syncItem->itemExist());
    counters->setName(QString(syncItem->name().constData(), syncItem->name().size()));
    auto self = std::static_pointer_cast<DragOp>(shared_from_this());
    OBLMainThread::async([self, counters] { self->tipMessageMainThread(counters); });
}

void DragOp::tipMessageMainThread(const PCSyncItemCountPtr& syncItem)
{
    if (!syncItem)
        return;
    const QString text = resultMessage(m_dragType, *syncItem);
    QVMessageBox::sharedQVMessageBox()->messageBoxIsSmaller(dragText("Libraryupdated"), 1, true, text, text);
}

void DragOp::postNotification(const QVariantMap& notification)
{
    const QString name = notification.value(QStringLiteral("notification")).toString();
    if (!name.isEmpty())
        OBLNotificationCenter::defaultCenter()->post(name);
}

void DragOp::notifyMusicPhoneViewUI()
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_RELOADMUSIC));
}

void DragOp::notifyGalleryPhoneViewUI()
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY));
}

QString DragOp::deviceGalleryFolder(const PCSyncDevicePtr& phone)
{
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    const auto storage = phone ? phone->currentDeviceStorage() : nullptr;
    if (!device || !storage || device->syncDirNames().size() <= 2)
        return QString();
    return PCJoinPath(storage->mountPoint(), device->syncDirNames().at(2));
}

QString DragOp::_getZeltoDeviceMediaPath()
{
    return QStringLiteral("%1/%2").arg(QStandardPaths::writableLocation(QStandardPaths::MusicLocation),
                                       QStringLiteral("Zelto_DEVICE_MEDIA"));
}

QString DragOp::_getZeltoTmpMediaPath()
{
    return PCJoinPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation), QStringLiteral("tmp"));
}
