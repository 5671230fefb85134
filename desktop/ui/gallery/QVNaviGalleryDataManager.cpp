#include "QVNaviGalleryDataManager.h"

#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "NSString_FileType.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaKey.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "PCSyncDevice.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

struct QVNaviGalleryDataManager::Lists
{
    PCPhotoAlbumGroupList deviceAlbums;
    PCPhotoAlbumList otherAlbums;
};

namespace {

const QString kThisComputerKey = QStringLiteral("1");
const QString kPhoneKey = QStringLiteral("2");
const QString kAlbumKey = QStringLiteral("4");
const QString kCameraShotsID = QStringLiteral("NAVI_NODEID_CAMERASHOTS");
const QString kAllDownloadsID = QStringLiteral("NAVI_NODEID_ALLDOWNLOADS");

bool naviByName(const std::shared_ptr<PCPhotoAlbum>& a, const std::shared_ptr<PCPhotoAlbum>& b)
{
    return a->albumName().compare(b->albumName(), Qt::CaseInsensitive) < 0;
}

// The key of a folder and whether a path's key is it or lies below it.
bool naviKeyIsIn(const QString& pathKey, const QString& folderKey)
{
    return pathKey.startsWith(folderKey)
           && (pathKey.size() == folderKey.size() || pathKey.at(folderKey.size()) == u'/');
}

bool naviExists(const QByteArray& path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0;
}

// The path as it is on disk when its names differ from the disk's only in
// case (or in composition): each missing name is looked up among its
// folder's entries by its folded key. Null when some name has no match.
QString naviRealPath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty() || naviExists(QFile::encodeName(clean)))
        return clean;
    if (!clean.startsWith(u'/'))
        return {};
    QString real;
    for (const QString& name : clean.split(u'/', Qt::SkipEmptyParts)) {
        const QString next = real + u'/' + name;
        if (naviExists(QFile::encodeName(next))) {
            real = next;
            continue;
        }
        const QString wanted = PCMediaKey(name);
        QString found;
        if (DIR* folder = ::opendir(QFile::encodeName(real.isEmpty() ? QStringLiteral("/") : real).constData())) {
            while (const dirent* entry = ::readdir(folder)) {
                const QString entryName = QFile::decodeName(entry->d_name);
                if (PCMediaKey(entryName) == wanted) {
                    found = entryName;
                    break;
                }
            }
            ::closedir(folder);
        }
        if (found.isEmpty())
            return {};
        real += u'/' + found;
    }
    return real;
}

bool naviIsRegularFile(const QByteArray& folder, const dirent& entry)
{
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    // Followed, as a file manager shows a link to a picture.
    struct stat info;
    const QByteArray path = folder + '/' + entry.d_name;
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool naviListHoldsGalleryFile(const QByteArray& folder)
{
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return false;
    bool holds = false;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        // Only a name with an extension can be a gallery file; most names
        // are decided here without a string of their own.
        const char* dot = std::strrchr(name, '.');
        if (!dot || dot[1] == '\0')
            continue;
        if (galleryItemP(QFile::decodeName(name)) && naviIsRegularFile(folder, *entry)) {
            holds = true;
            break;
        }
    }
    ::closedir(listing);
    return holds;
}

std::shared_ptr<PCPhotoAlbumGroup> naviSpecialGroup(const char* nameKey, const QString& idPrefix,
                                                    const QString& deviceUUID, const QString& folder)
{
    auto group = std::make_shared<PCPhotoAlbumGroup>();
    group->setAlbumName(OBLLocalization::localizedString(QString::fromLatin1(nameKey)));
    group->setAlbumID(idPrefix + deviceUUID);
    group->setAlbumPath(QVNaviGalleryDataManager::devicePathWithPath(deviceUUID, folder));
    group->setParentID(deviceUUID);
    return group;
}

// Every "/gallery<root><folder>" of the lists, folded once.
QStringList naviSpecialKeys(const QStringList& folders)
{
    QStringList keys;
    for (const QString& folder : folders) {
        for (const QString& root : QVNaviGalleryDataManager::phoneStorageRoots())
            keys.append(PCMediaKey(QStringLiteral("/gallery") + root + folder));
    }
    return keys;
}

bool naviIsBelowAny(const QString& pathKey, const QStringList& folderKeys)
{
    return std::any_of(folderKeys.cbegin(), folderKeys.cend(),
                       [&pathKey](const QString& folderKey) { return naviKeyIsIn(pathKey, folderKey); });
}

// The path after its first `depth` names. Folding neither adds nor drops a
// "/", so a prefix's names are counted on its key and cut from the path as
// written, whatever the case of either.
QString naviPathBelow(const QString& path, qsizetype depth)
{
    qsizetype at = 0;
    for (qsizetype seen = 0; seen <= depth; ++seen) {
        at = path.indexOf(u'/', at + (seen == 0 ? 0 : 1));
        if (at < 0)
            return {};
    }
    return path.mid(at);
}

} // namespace

QVNaviGalleryDataManager::QVNaviGalleryDataManager()
    : m_loader(std::make_unique<OBLOperationQueue>(QStringLiteral("QVNaviGalleryDataManager")))
{
    // One build at a time: a newer one supersedes what waits.
    m_loader->setMaxConcurrentOperationCount(1);
}

QVNaviGalleryDataManager::~QVNaviGalleryDataManager()
{
    m_loader->cancelAllOperations();
    m_loader->waitUntilAllOperationsAreFinished();
}

std::shared_ptr<QVNaviGalleryDataManager> QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()
{
    return OBLSingleton<QVNaviGalleryDataManager>::instance();
}

const QStringList& QVNaviGalleryDataManager::cameraShotsFolders()
{
    static const QStringList folders{QStringLiteral("/dcim")};
    return folders;
}

const QStringList& QVNaviGalleryDataManager::downloadsFolders()
{
    static const QStringList folders{QStringLiteral("/download"), QStringLiteral("/downloads")};
    return folders;
}

const QStringList& QVNaviGalleryDataManager::phoneStorageRoots()
{
    static const QStringList roots{QStringLiteral("/mnt/sdcard"),        QStringLiteral("/storage/sdcard0"),
                                   QStringLiteral("/storage/emulated/0"), QStringLiteral("/storage/ext_sd"),
                                   QStringLiteral("/mnt/sdcard/ext_sd"),  QStringLiteral("/storage/emmc"),
                                   QStringLiteral("/mnt/emmc")};
    return roots;
}

QString QVNaviGalleryDataManager::deviceFolder(const QString& deviceUUID)
{
    return QDir::cleanPath(HubrixConstants::deviceGalleryPath() + u'/' + deviceUUID);
}

QString QVNaviGalleryDataManager::devicePathWithPath(const QString& deviceUUID, const QString& relativePath)
{
    const QString phoneFolder = deviceFolder(deviceUUID) + QStringLiteral("/GALLERY");
    QString candidate;
    for (const QString& root : phoneStorageRoots()) {
        candidate = phoneFolder + root + relativePath;
        // The copied folders keep the phone's own case ("DCIM"): the one on
        // disk is the album's folder.
        const QString real = naviRealPath(candidate);
        if (!real.isNull())
            return real;
    }
    return candidate;
}

bool QVNaviGalleryDataManager::isSpecialAlbumPath(const QString& relativePath, const QStringList& phonePaths)
{
    return naviIsBelowAny(PCMediaKey(relativePath), naviSpecialKeys(phonePaths));
}

bool QVNaviGalleryDataManager::folderHoldsGalleryFile(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    if (naviExists(path))
        return naviListHoldsGalleryFile(path);
    // A folder recorded in another case than the disk's.
    const QString real = naviRealPath(folder);
    return !real.isNull() && naviListHoldsGalleryFile(QFile::encodeName(real));
}

QVNaviGalleryDataManager::PCPhotoAlbumGroupList QVNaviGalleryDataManager::fetchAllDevices()
{
    PCPhotoAlbumGroupList phones;
    for (const PCDeviceSyncDatabasePtr& database : PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        const std::shared_ptr<PCSyncDevice> record = database ? database->fetchDeviceSync() : nullptr;
        if (!record)
            continue;
        auto phone = std::make_shared<PCPhotoAlbumGroup>();
        phone->setAlbumID(record->deviceUUID());
        phone->setAlbumName(record->deviceCommonName());
        phone->setAlbumPath(!record->devicePhone_MP().isEmpty() ? record->devicePhone_MP() : record->deviceSD_MP());
        phones.append(phone);
    }
    std::stable_sort(phones.begin(), phones.end(), naviByName);
    return phones;
}

std::shared_ptr<const QVNaviGalleryDataManager::Lists> QVNaviGalleryDataManager::buildLists()
{
    PCLogControl::outputLog("NaviGalleryDataManager loadPhotoAlbums enter");
    static const QStringList cameraKeys = naviSpecialKeys(cameraShotsFolders());
    static const QStringList downloadKeys = naviSpecialKeys(downloadsFolders());

    struct PhoneBuild
    {
        std::shared_ptr<PCPhotoAlbumGroup> phone;
        QString folderKey;
        qsizetype depth = 0; // names in the phone's folder
        std::shared_ptr<PCPhotoAlbumGroup> cameraShots;
        std::shared_ptr<PCPhotoAlbumGroup> downloads;
        PCPhotoAlbumList folders;
    };
    QList<PhoneBuild> phones;
    for (const std::shared_ptr<PCPhotoAlbumGroup>& phone : fetchAllDevices()) {
        PhoneBuild build;
        build.phone = phone;
        build.folderKey = PCMediaKey(deviceFolder(phone->albumID()));
        build.depth = build.folderKey.count(u'/');
        build.cameraShots = naviSpecialGroup("Camera_Shots", kCameraShotsID, phone->albumID(), QStringLiteral("/dcim"));
        build.downloads = naviSpecialGroup("All_Downloads", kAllDownloadsID, phone->albumID(),
                                           QStringLiteral("/download"));
        phones.append(build);
    }

    auto lists = std::make_shared<Lists>();
    for (const PCPhotoAlbum& row : PCMediaDatabase::sharedPCMediaDatabase()->fetchAllPhotoAlbums()) {
        const QString path = QDir::cleanPath(row.albumPath());
        const QString pathKey = PCMediaKey(path);
        // Listed once at most: the answer serves a phone and the others alike.
        std::optional<bool> holdsGallery;
        const auto holds = [&] {
            if (!holdsGallery)
                holdsGallery = folderHoldsGalleryFile(path);
            return *holdsGallery;
        };
        bool taken = false;
        for (PhoneBuild& build : phones) {
            if (!naviKeyIsIn(pathKey, build.folderKey) || !holds())
                continue;
            const QString relativeKey = naviPathBelow(pathKey, build.depth);
            if (naviIsBelowAny(relativeKey, cameraKeys)) {
                build.cameraShots->albumIDs().append(row.albumID());
            } else if (naviIsBelowAny(relativeKey, downloadKeys)) {
                build.downloads->albumIDs().append(row.albumID());
            } else {
                auto album = std::make_shared<PCPhotoAlbum>(row);
                album->setParentID(build.phone->albumID());
                build.folders.append(album);
            }
            taken = true;
            break;
        }
        if (!taken && holds())
            lists->otherAlbums.append(std::make_shared<PCPhotoAlbum>(row));
    }

    for (PhoneBuild& build : phones) {
        PCPhotoAlbumList albums;
        if (!build.cameraShots->albumIDs().isEmpty())
            albums.append(build.cameraShots);
        if (!build.downloads->albumIDs().isEmpty())
            albums.append(build.downloads);
        std::stable_sort(build.folders.begin(), build.folders.end(), naviByName);
        albums.append(build.folders);
        if (albums.isEmpty())
            continue;
        build.phone->setAlbums(albums);
        lists->deviceAlbums.append(build.phone);
    }
    std::stable_sort(lists->otherAlbums.begin(), lists->otherAlbums.end(), naviByName);
    PCLogControl::outputLog("NaviGalleryDataManager loadPhotoAlbums exit");
    return lists;
}

quint64 QVNaviGalleryDataManager::resetLists()
{
    const std::scoped_lock lock(m_lock);
    m_lists.reset();
    return ++m_generation;
}

void QVNaviGalleryDataManager::store(quint64 generation, std::shared_ptr<const Lists> lists)
{
    const std::scoped_lock lock(m_lock);
    if (generation == m_generation.load())
        m_lists = std::move(lists);
}

void QVNaviGalleryDataManager::loadPhotoAlbums(quint64 generation)
{
    if (generation != m_generation.load())
        return;
    std::shared_ptr<const Lists> lists = buildLists();
    {
        const std::scoped_lock lock(m_lock);
        // A reset since this build began: the newer build stores and tells.
        if (generation != m_generation.load())
            return;
        m_lists = std::move(lists);
    }
    OBLMainThread::async([] {
        PCLogControl::outputLog("NaviGalleryDataManager postNotificationName QV_NOTIFICATION_NAVI_MEDIAREFRESHED");
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(QV_NOTIFICATION_NAVI_MEDIAREFRESHED));
    });
}

void QVNaviGalleryDataManager::initData()
{
    const quint64 generation = resetLists();
    // Listed on the worker, away from the caller's thread and from the
    // lock; the caller waits, as it reads the lists right away.
    const auto build = m_loader->addOperation([this, generation] {
        if (generation == m_generation.load())
            store(generation, buildLists());
    });
    build->waitUntilFinished();
}

void QVNaviGalleryDataManager::mediaRefreshed(const std::any&)
{
    const quint64 generation = resetLists();
    // A build still waiting would only be superseded.
    m_loader->cancelAllOperations();
    m_loader->addOperation([this, generation] { loadPhotoAlbums(generation); });
}

void QVNaviGalleryDataManager::waitForLoads()
{
    m_loader->waitUntilAllOperationsAreFinished();
}

bool QVNaviGalleryDataManager::dataAvailable() const
{
    const std::scoped_lock lock(m_lock);
    return m_lists != nullptr;
}

std::optional<QVNaviGalleryDataManager::PCPhotoAlbumList> QVNaviGalleryDataManager::fetchLeveledPhotoAlbums()
{
    const std::scoped_lock lock(m_lock);
    if (!m_lists)
        return std::nullopt;
    PCPhotoAlbumList albums;
    albums.reserve(m_lists->deviceAlbums.size() + m_lists->otherAlbums.size());
    for (const auto& phone : m_lists->deviceAlbums)
        albums.append(phone);
    albums.append(m_lists->otherAlbums);
    return albums;
}

std::optional<QVNaviGalleryDataManager::PCPhotoAlbumList> QVNaviGalleryDataManager::fetchFlatPhotoAlbums()
{
    const std::scoped_lock lock(m_lock);
    if (!m_lists)
        return std::nullopt;
    PCPhotoAlbumList albums;
    for (const auto& phone : m_lists->deviceAlbums)
        albums.append(phone->albums());
    albums.append(m_lists->otherAlbums);
    return albums;
}

std::optional<QStringList> QVNaviGalleryDataManager::fetchPhotoAlbumsForKeys(const QStringList& keys,
                                                                               const QStringList& values, bool isName,
                                                                               QString* name)
{
    const bool thisComputer = keys.contains(kThisComputerKey);
    const bool phoneKey = keys.contains(kPhoneKey);
    const bool albumKey = keys.contains(kAlbumKey);
    // The first value belongs to "1" and is not read.
    const QString second = values.value(1);
    const QString third = values.value(2);
    QString libraryAlbumID;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_lists || !thisComputer)
            return std::nullopt;
        if (phoneKey) {
            if (values.size() < 2 || (albumKey && values.size() < 3))
                return std::nullopt;
            for (const auto& phone : m_lists->deviceAlbums) {
                if (phone->albumID() != second)
                    continue;
                if (!albumKey) {
                    if (isName) {
                        *name = phone->albumName();
                        return QStringList();
                    }
                    QStringList ids;
                    for (const auto& album : phone->albums()) {
                        if (const auto group = std::dynamic_pointer_cast<PCPhotoAlbumGroup>(album))
                            ids.append(group->albumIDs());
                        else
                            ids.append(album->albumID());
                    }
                    return ids;
                }
                for (const auto& album : phone->albums()) {
                    if (album->albumID() != third)
                        continue;
                    if (isName) {
                        *name = album->albumName();
                        return QStringList();
                    }
                    if (const auto group = std::dynamic_pointer_cast<PCPhotoAlbumGroup>(album))
                        return group->albumIDs();
                    return QStringList{album->albumID()};
                }
            }
            return std::nullopt;
        }
        if (!albumKey || values.size() < 2)
            return std::nullopt;
        libraryAlbumID = second;
    }
    if (!isName)
        return QStringList{libraryAlbumID};
    // The database has its own lock; the manager's is not needed for it.
    const std::optional<PCPhotoAlbum> album = PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumWithAlbumID(libraryAlbumID);
    if (!album)
        return std::nullopt;
    *name = album->albumName();
    return QStringList();
}

std::optional<QStringList> QVNaviGalleryDataManager::fetchPhotoAlbumsForKeys(const QStringList& keys,
                                                                               const QStringList& values)
{
    return fetchPhotoAlbumsForKeys(keys, values, false, nullptr);
}

QString QVNaviGalleryDataManager::albumNameForKeys(const QStringList& keys, const QStringList& values)
{
    QString name;
    if (!fetchPhotoAlbumsForKeys(keys, values, true, &name))
        return {};
    // Something was selected: a name, even an empty one, is never null.
    return name.isNull() ? QStringLiteral("") : name;
}
