#include "PCLibraryFolder.h"

#include "DCCommonUtility.h"
#include "HubrixConstants.h"
#include "OBLUserDefaults.h"
#include "PCITunesLibraryHelper.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMediaPath.h"
#include "PCMime.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

const QString PCLibraryFolder::iTunesModifiedDateKey = QStringLiteral("kiTunesModifiedDate");

namespace {

const QString kFolderMusicClass = QStringLiteral("object.item.audioItem.musicTrack");

// Level of the walk's lists and of the lines about files it passes over.
constexpr int kFolderLogWarning = 1;
constexpr int kFolderLogTrace = 3;

bool folderStat(const QString& path, struct stat& status)
{
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

// Whole seconds since 1970 of the entry's modification.
qint64 folderModificationSeconds(const struct stat& status)
{
    return qint64(status.st_mtim.tv_sec);
}

// A name as text, or none when its bytes are no UTF-8: such a name cannot be
// stored, and a path made of replacement characters would not reopen.
std::optional<QString> folderEntryName(const char* bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder.decode(QByteArrayView(bytes));
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

bool folderNameIsDotted(const QString& path)
{
    return PCLastComponent(path).startsWith(u'.');
}

bool folderIsOnFATVolume(const QString& path)
{
    struct statfs volume{};
    return ::statfs(QFile::encodeName(path).constData(), &volume) == 0 && volume.f_type == MSDOS_SUPER_MAGIC;
}

// The FAT hidden attribute of an entry known to be on a vfat volume; NO when
// it cannot be read.
bool folderFATHiddenAttribute(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    quint32 attributes = 0;
    const bool read = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
    ::close(fd);
    return read && (attributes & ATTR_HIDDEN) != 0;
}

// The FAT hidden attribute of an entry of a vfat volume; NO on any other
// volume or when it cannot be read.
bool folderFATHidden(const QString& path)
{
    return folderIsOnFATVolume(path) && folderFATHiddenAttribute(path);
}

// The entries directly in a folder as full paths, calling seen for each with
// whether it is a folder (links followed). NO when the folder cannot be read.
template<class Seen>
bool folderListEntries(const QString& folder, Seen&& seen)
{
    DIR* directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory) {
        PCLogControl::outputLogFormat(kFolderLogWarning, "PCLibraryFolder cannot list folder:%s error:%s",
                                      qPrintable(folder), std::strerror(errno));
        return false;
    }
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const std::optional<QString> name = folderEntryName(entry->d_name);
        if (!name) {
            PCLogControl::outputLogFormat(kFolderLogWarning, "PCLibraryFolder passed over a name that is no UTF-8 in:%s",
                                          qPrintable(folder));
            continue;
        }
        const QString path = PCJoinPath(folder, *name);
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status{};
            isFolder = folderStat(path, status) && S_ISDIR(status.st_mode);
        }
        seen(path, isFolder);
    }
    ::closedir(directory);
    return true;
}

} // namespace

PCLibraryFolder::PCLibraryFolder(QString path, qint64 type, int taskType)
    : m_folderPath(std::move(path)), m_folderType(type), m_parentID(PCMediaDatabase::defaultRootID),
      m_taskType(taskType)
{
}

PCLibraryFolder::~PCLibraryFolder() = default;

PCLibraryFolderPtr PCLibraryFolder::createLibraryFolder(const QString& path, qint64 type, int taskType)
{
    switch (type) {
    case folderTypeGallery:
        return std::make_shared<PCGalleryFolderFolderAlbum>(path, taskType);
    case folderTypeMusic:
        return std::make_shared<PCMusicFolder>(path, taskType);
    case folderTypeDocuments:
        return std::make_shared<PCLibraryFolder>(path, type);
    default:
        return nullptr;
    }
}

// Preparing.

void PCLibraryFolder::prepareTask(bool walk)
{
    PCLogControl::outputLog("prepareTask:%s enter", qPrintable(m_folderPath));
    // Volumes may have been mounted anew since the last scan.
    m_fatVolumes.clear();
    prepareCategoryID();
    prepareFolderModifiedDate();
    if (shouldSkip()) {
        PCLogControl::outputLog("PCLibraryFolder:%s skip process because modifiedDate", qPrintable(m_folderPath));
        return;
    }
    if (walk)
        subPathsForFolderPath();
    PCLogControl::outputLog("prepareTask:%s exit", qPrintable(m_folderPath));
}

void PCLibraryFolder::prepareCategoryID()
{
    // The phone-import folders have fixed categories that are never stored.
    if (m_folderPath == HubrixConstants::deviceGalleryPath()) {
        m_categoryID = PCMediaDatabase::deviceGalleryCategoryID;
        return;
    }
    if (m_folderPath == HubrixConstants::deviceMusicPath()) {
        m_categoryID = PCMediaDatabase::deviceMusicCategoryID;
        return;
    }
    const QList<PCMediaCategory> categories = PCMediaDatabase::sharedPCMediaDatabase()->fetchMediaCategorysWithCategoryPath(
        PCMediaDatabase::categoryAll, int(m_folderType), m_folderPath);
    if (categories.isEmpty())
        return;
    const PCMediaCategory& category = categories.first();
    m_categoryID = category.categoryID();
    m_categoryDate = category.categoryDate();
    m_categoryName = category.categoryName();
}

void PCLibraryFolder::prepareFolderModifiedDate()
{
    struct stat status{};
    m_modifiedDate = folderStat(m_folderPath, status) ? folderModificationSeconds(status) : 0;
    if (m_modifiedDate == 0)
        return;
    // Only the immediate sub-folders: adding or removing a file changes its
    // own folder's date, and deeper levels are the walk's business. Dot
    // folders are not walked, so their churn (caches, trash) does not count.
    folderListEntries(m_folderPath, [this](const QString& path, bool isFolder) {
        struct stat sub{};
        if (isFolder && !folderNameIsDotted(path) && folderStat(path, sub))
            m_modifiedDate = std::max(m_modifiedDate, folderModificationSeconds(sub));
    });
}

bool PCLibraryFolder::shouldSkip() const
{
    return false;
}

// Finishing.

void PCLibraryFolder::finishTask()
{
    updateFolderModifiedDate();
}

void PCLibraryFolder::updateFolderModifiedDate()
{
    if (!m_categoryID || m_categoryDate >= m_modifiedDate)
        return;
    PCLogControl::outputLog("updateFolderModifiedDate:%s", qPrintable(m_folderPath));
    PCMediaDatabase::sharedPCMediaDatabase()->updateCategoryDate(*m_categoryID, m_modifiedDate);
}

// Files.

bool PCLibraryFolder::isFileValid(const QString& path) const
{
    struct stat status{};
    if (!folderStat(path, status)) {
        PCLogControl::outputLog("file:%s not existed", qPrintable(path));
        return false;
    }
    if (folderNameIsDotted(path) || isFATHidden(path, status)) {
        PCLogControl::outputLog("file:%s invisible", qPrintable(path));
        return false;
    }
    return true;
}

bool PCLibraryFolder::isFATHidden(const QString& path, const struct stat& status) const
{
    // One question per volume rather than one per file: the volume's type
    // costs a system call, and a library holds thousands of files on a few.
    const quint64 volume = quint64(status.st_dev);
    auto known = m_fatVolumes.constFind(volume);
    if (known == m_fatVolumes.constEnd())
        known = m_fatVolumes.insert(volume, folderIsOnFATVolume(path));
    return *known && folderFATHiddenAttribute(path);
}

bool PCLibraryFolder::isFileInvisible(const QString& path)
{
    struct stat status{};
    if (!folderStat(path, status)) {
        PCLogControl::outputLog("file:%s stat error:%s", qPrintable(path), std::strerror(errno));
        return false;
    }
    return folderNameIsDotted(path) || folderFATHidden(path);
}

qint64 PCLibraryFolder::fileCount() const
{
    return m_subPaths.size();
}

bool PCLibraryFolder::isMediaFileOfFolderType(const QString& path, qint64 folderType)
{
    QString base;
    QString extension;
    PCSplitExtension(PCLastComponent(path), &base, &extension);
    const PCMimeEntry* row = PCMime::getMimeType(extension);
    return row && PCMediaOperation::checkMediaClass(row->mediaClass) &&
           PCMediaOperation::isMediaClassMatchedImportType(int(folderType), row->mediaClass);
}

// Lists of folders.

qint64 PCLibraryFolder::folderTypes(const QList<PCLibraryFolderPtr>& folders)
{
    qint64 types = 0;
    for (const PCLibraryFolderPtr& folder : folders)
        if (folder)
            types |= folder->folderType();
    return types;
}

int PCLibraryFolder::taskTypes(const QList<PCLibraryFolderPtr>& folders)
{
    int types = 0;
    for (const PCLibraryFolderPtr& folder : folders)
        if (folder)
            types |= folder->taskType();
    return types;
}

void PCLibraryFolder::printArray(const QList<PCLibraryFolderPtr>& folders)
{
    PCLogControl::outputLog("libraryFolders count:%d:", int(folders.size()));
    for (const PCLibraryFolderPtr& folder : folders)
        if (folder)
            PCLogControl::outputLog("libraryFolder type:%s path:%s", qPrintable(folder->folderTypeDiscription()),
                                    qPrintable(folder->folderPath()));
}

QString PCLibraryFolder::folderTypeDiscription() const
{
    switch (m_folderType) {
    case folderTypeGallery:
        return QStringLiteral("gallery folder");
    case folderTypeMusic:
        return QStringLiteral("music folder");
    case folderTypeDocuments:
        return QStringLiteral("documents folder");
    case folderTypeiTunesLibrary:
        return QStringLiteral("iTunes music library");
    case folderTypeiTunesPlaylists:
        return QStringLiteral("iTunes playlists");
    default:
        return QStringLiteral("unkown folder");
    }
}

int PCLibraryFolder::getMediaType() const
{
    return m_folderType == folderTypeMusic || m_folderType == folderTypeiTunesLibrary ? mediaTypeMusic
                                                                                       : mediaTypeGallery;
}

// Categories and albums.

void PCLibraryFolder::addMediaCategory()
{
    if (m_categoryID) {
        PCLogControl::outputLog("LibraryFolder:addMediaCategory category:%s existed", qPrintable(m_folderPath));
        return;
    }
    const QString name = PCLastComponent(m_folderPath);
    // The path is stored as it is on disk; the database compares it by key.
    const QString categoryID = PCMediaDatabase::sharedPCMediaDatabase()->addMediaCategory(
        name, m_folderPath, int(m_folderType), m_parentID, DCCommonUtility::createUUID(), 0);
    if (!categoryID.isEmpty()) {
        m_categoryID = categoryID;
        m_categoryName = name;
    } else {
        PCLogControl::outputLog("LibraryFolder:addMediaCategory failed");
    }
    PCLogControl::outputLog("LibraryFolder:addMediaCategory create category id:%s path:%s",
                            qPrintable(m_categoryID.value_or(QString())), qPrintable(m_folderPath));
}

QString PCLibraryFolder::getAlbumID(const QString&)
{
    return {};
}

void PCLibraryFolder::addToPhotoAlbum(const PCMediaFile& mediaFile, const QString& filePath)
{
    if (mediaFile.mediaClass().value_or(QString()) == kFolderMusicClass)
        return;
    const QString albumID = getAlbumID(PCParentPath(filePath));
    const QString mediaID = mediaFile.mediaID().value_or(QString());
    if (albumID.isEmpty() || mediaID.isEmpty())
        return;
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    if (!media->isPhotoExisted(mediaID, albumID))
        media->insertPhotoAlbumIDs(mediaID, mediaFile.mediaName().value_or(QString()), albumID);
}

QString PCGalleryFolder::getAlbumID(const QString&)
{
    if (m_albumID.isEmpty())
        m_albumID = PCMediaOperation::createPhotoAlbumIfNotExisted(folderPath(), folderTypeGallery);
    return m_albumID;
}

QString PCGalleryFolderFolderAlbum::getAlbumID(const QString& folderPath)
{
    const std::scoped_lock lock(m_albumLock);
    const QString key = PCMediaFile::pathKey(folderPath);
    const auto cached = m_albumIDs.constFind(key);
    if (cached != m_albumIDs.constEnd())
        return *cached;
    const QString albumID = PCMediaOperation::createPhotoAlbumIfNotExisted(folderPath, folderTypeGallery);
    if (!albumID.isEmpty())
        m_albumIDs.insert(key, albumID);
    return albumID;
}

QHash<QString, QString> PCGalleryFolderFolderAlbum::albumIDs() const
{
    const std::scoped_lock lock(m_albumLock);
    return m_albumIDs;
}

// The walk.

void PCLibraryFolder::subPathsForFolderPath()
{
    QString base = m_folderPath;
    if (!m_categoryName.isEmpty()) {
        // The folder as its category names it.
        const QString parent = PCParentPath(m_folderPath);
        if (parent.isEmpty()) {
            PCLogControl::outputLog("PCLibraryFolder subPathsForFolderPath:%s restore category path error",
                                    qPrintable(m_folderPath));
            return;
        }
        base = PCJoinPath(parent, m_categoryName);
    }
    m_subFiles.clear();
    m_walked.clear();
    m_linkedFolders.clear();
    subPathsForUpdatedFoldersInRecur(base, false);
    m_walked.clear();
    const QStringList found = std::exchange(m_subFiles, {});
    if (PCLogControl::isLogLevelEnable(kFolderLogTrace))
        PCLogControl::outputLogFormat(kFolderLogTrace, "PCLibraryFolder subPathsForFolderPath:%s",
                                      qPrintable(found.join(u'\n')));

    QStringList kept;
    for (const QString& path : found) {
        // The type first: it needs no system call and rules out most entries.
        if (!isMediaFileOfFolderType(path, m_folderType))
            continue;
        struct stat status{};
        if (!folderStat(path, status)) {
            PCLogControl::outputLogFormat(kFolderLogWarning, "PCLibraryFolder subPathsForFolderPath file:%s not existed",
                                          qPrintable(path));
            continue;
        }
        if (S_ISDIR(status.st_mode))
            continue;
        if (folderNameIsDotted(path) || isFATHidden(path, status)) {
            PCLogControl::outputLogFormat(kFolderLogWarning, "PCLibraryFolder subPathsForFolderPath file:%s invisible",
                                          qPrintable(path));
            continue;
        }
        kept.append(path);
    }
    m_subPaths = kept;
    if (PCLogControl::isLogLevelEnable(kFolderLogTrace))
        PCLogControl::outputLogFormat(kFolderLogTrace, "PCLibraryFolder subPathsForFolderPath:%s",
                                      qPrintable(kept.join(u'\n')));
}

void PCLibraryFolder::subPathsForUpdatedFoldersInRecur(const QString& folderPath, bool inParam)
{
    if (inParam) {
        walkFolder(folderPath);
        return;
    }
    if (m_updatedFolders.isEmpty()) {
        walkFolder(folderPath);
    } else {
        for (const QString& updated : std::as_const(m_updatedFolders))
            walkFolder(updated);
    }
    // Links to folders are followed once the real folders are walked, so
    // that a folder reached both ways is listed under its own path.
    while (!m_linkedFolders.isEmpty())
        walkFolder(m_linkedFolders.takeFirst());
}

void PCLibraryFolder::walkFolder(const QString& folderPath)
{
    // A folder reached a second time (a link back up the tree, or two links
    // to one folder) is not listed again: the walk cannot loop.
    struct stat status{};
    if (!folderStat(folderPath, status))
        return;
    const QPair<quint64, quint64> identity(quint64(status.st_dev), quint64(status.st_ino));
    if (m_walked.contains(identity))
        return;
    m_walked.insert(identity);
    QStringList subFolders;
    folderListEntries(folderPath, [this, &subFolders](const QString& path, bool isFolder) {
        m_subFiles.append(path);
        // Dot folders hold caches, trash and sync-tool state, not media.
        if (!isFolder || folderNameIsDotted(path))
            return;
        struct stat link{};
        if (::lstat(QFile::encodeName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode))
            m_linkedFolders.append(path);
        else
            subFolders.append(path);
    });
    for (const QString& subFolder : std::as_const(subFolders))
        subPathsForUpdatedFoldersInRecur(subFolder, true);
}

QStringList PCLibraryFolder::subPathsForUpdatedFolders(const QString& folderPath) const
{
    QStringList entries;
    const QStringList folders = m_updatedFolders.isEmpty() ? QStringList{folderPath} : m_updatedFolders;
    for (const QString& folder : folders)
        folderListEntries(folder, [&entries](const QString& path, bool) { entries.append(path); });
    return entries;
}

// System folders.

QStringList PCLibraryFolder::systemFolders()
{
    QStringList folders{QStringLiteral("/usr"), QStringLiteral("/etc"), QStringLiteral("/proc"),
                        QStringLiteral("/sys"),  QStringLiteral("/dev"), QStringLiteral("/run"),
                        QStringLiteral("/boot"), QStringLiteral("/var")};
    // The user's own settings, caches and program data.
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericCacheLocation,
                                QStandardPaths::GenericDataLocation}) {
        const QString folder = QDir::cleanPath(QStandardPaths::writableLocation(location));
        if (!folder.isEmpty() && folder != u'/')
            folders.append(folder);
    }
    return folders;
}

bool PCLibraryFolder::isInSystemFolder(const QString& path)
{
    const QString cleaned = QDir::cleanPath(path);
    for (const QString& folder : systemFolders()) {
        // Whole components only: "/variety" is not inside "/var".
        if (cleaned == folder || (cleaned.startsWith(folder) && cleaned.at(folder.size()) == u'/'))
            return true;
    }
    return false;
}

// The iTunes kinds.

namespace {

// The category and dates both iTunes kinds take from the library file.
void folderPrepareiTunesDates(PCLibraryFolder& folder)
{
    folder.setCategoryID(PCMediaDatabase::iTunesRootID);
    struct stat status{};
    folder.setModifiedDate(folderStat(folder.folderPath(), status) ? folderModificationSeconds(status) : 0);
    folder.setCategoryDate(OBLUserDefaults::objectForKey(PCLibraryFolder::iTunesModifiedDateKey).toLongLong());
    PCLogControl::outputLog("iTunes modifiedDate:%lld categoryDate:%lld", static_cast<long long>(folder.modifiedDate()),
                            static_cast<long long>(folder.categoryDate()));
}

} // namespace

void PCiTunesFolder::prepareTask(bool)
{
    PCLogControl::outputLog("prepareTask:%s enter", qPrintable(folderPath()));
    folderPrepareiTunesDates(*this);
    m_skipped = shouldSkip();
    if (m_skipped) {
        PCLogControl::outputLog("PCiTunesFolder:%s skip process because modifiedDate", qPrintable(folderPath()));
        return;
    }
    QString error;
    const QStringList tracks = PCMediaOperation::getiTunesArray(folderPath(), &error);
    setNotReadFile(error.isEmpty() ? QString() : folderPath());
    setSubPaths(tracks);
    m_subPathsSet.clear();
    m_subPathsSet.reserve(tracks.size());
    for (const QString& track : tracks)
        m_subPathsSet.insert(PCMediaFile::pathKey(track));
    PCLogControl::outputLog("prepareTask:%s exit", qPrintable(folderPath()));
}

bool PCiTunesFolder::shouldSkip() const
{
    return isRefresh() && categoryDate() >= modifiedDate();
}

void PCiTunesFolder::finishTask()
{
    if (m_skipped || !categoryID() || categoryDate() >= modifiedDate())
        return;
    OBLUserDefaults::setObject(iTunesModifiedDateKey, modifiedDate());
    OBLUserDefaults::synchronize();
    PCLogControl::outputLog("update iTunes:%s modifiedDate:%lld", qPrintable(folderPath()),
                            static_cast<long long>(modifiedDate()));
}

bool PCiTunesFolder::isFileValid(const QString& path) const
{
    struct stat status{};
    if (!folderStat(path, status)) {
        PCLogControl::outputLog("file:%s not existed", qPrintable(path));
        return false;
    }
    if (!m_subPathsSet.contains(PCMediaFile::pathKey(path))) {
        PCLogControl::outputLog("file:%s not in iTunes library", qPrintable(path));
        return false;
    }
    return true;
}

void PCiTunesPlaylistFolder::prepareTask(bool)
{
    PCLogControl::outputLog("prepareTask:%s enter", qPrintable(folderPath()));
    folderPrepareiTunesDates(*this);
    if (shouldSkip()) {
        PCLogControl::outputLog("PCiTunesPlaylistFolder:%s skip process because modifiedDate", qPrintable(folderPath()));
        return;
    }
    // The library iTunes names as its most recent, which need not be the
    // file at this folder's path.
    m_iTunesDictionary = PCITunesLibraryHelper::openiTuneLibrary();
    if (m_iTunesDictionary) {
        m_playlistNodes = PCITunesLibraryHelper::iTunesPlaylists(m_iTunesDictionary);
        PCLogControl::outputLog("PCiTunesPlaylistFolder subPaths count:%d", int(m_playlistNodes->size()));
    }
    PCLogControl::outputLog("prepareTask:%s exit", qPrintable(folderPath()));
}

bool PCiTunesPlaylistFolder::shouldSkip() const
{
    return !isRefresh() && categoryDate() >= modifiedDate();
}

qint64 PCiTunesPlaylistFolder::fileCount() const
{
    if (!m_iTunesDictionary || !m_playlistNodes)
        return 0;
    qint64 count = 0;
    for (const PCPlaylistNode& node : *m_playlistNodes)
        count += node.playlistSongNumber();
    return count;
}
