// What the media operations' flows share: the processing handshake, the
// import's rules for folders and media classes, the iTunes library and the
// gallery lookups.
#include "PCMediaOperation.h"

#include "DCCommonUtility.h"
#include "OBLClock.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCFileFilter.h"
#include "PCITunesLibraryHelper.h"
#include "PCLibraryFolder.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PropertyListReader.h"
#include "VLPredicate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <chrono>
#include <cstdlib>

namespace {

constexpr int kDefaultProcessingWaitSeconds = 30;
const QString kHelperSongClass = QStringLiteral("object.item.audioItem.musicTrack");

OBLClock::Duration processingWaitLimit()
{
    bool ok = false;
    const int seconds = OBLUserDefaults::objectForKey(PCMediaOperationProcessingWaitSecondsKey).toInt(&ok);
    return std::chrono::seconds(ok && seconds >= 0 ? seconds : kDefaultProcessingWaitSeconds);
}

} // namespace

// The processing handshake.

bool PCMediaOperation::isCancel() const
{
    const std::scoped_lock lock(m_conditionLock);
    return m_isCancel;
}

void PCMediaOperation::setIsCancel(bool cancel)
{
    const std::scoped_lock lock(m_conditionLock);
    m_isCancel = cancel;
}

bool PCMediaOperation::isProcessing() const
{
    const std::scoped_lock lock(m_conditionLock);
    return m_isProcessing;
}

void PCMediaOperation::setIsProcessing(bool processing)
{
    const std::scoped_lock lock(m_conditionLock);
    m_isProcessing = processing;
}

void PCMediaOperation::startProcessingThread()
{
    const std::scoped_lock lock(m_conditionLock);
    m_isCancel = false;
    m_isProcessing = true;
}

void PCMediaOperation::breakProcessingThread()
{
    {
        const std::scoped_lock lock(m_conditionLock);
        m_isProcessing = false;
    }
    m_condition.notify_all();
    progressFlowEnded();
}

bool PCMediaOperation::waitProcessingThread()
{
    std::unique_lock lock(m_conditionLock);
    const bool ended = OBLClock::current()->waitFor(lock, m_condition, processingWaitLimit(),
                                                    [this] { return !m_isProcessing; });
    if (!ended)
        PCLogControl::outputLog("PCMediaOperation waitProcessingThread gave up: the flow did not end");
    return ended;
}

bool PCMediaOperation::stopProcessingThread()
{
    PCLogControl::outputLog("PCMediaOperation stopProcessingThread");
    std::unique_lock lock(m_conditionLock);
    m_isCancel = true;
    const bool ended = OBLClock::current()->waitFor(lock, m_condition, processingWaitLimit(),
                                                    [this] { return !m_isProcessing; });
    if (!ended)
        PCLogControl::outputLog("PCMediaOperation stopProcessingThread gave up: the flow did not end");
    return ended;
}

// The import's rules.

int PCMediaOperation::findCategory(const QString& filePath, const QList<std::shared_ptr<PCLibraryFolder>>& folders,
                                   const QString& mediaClass)
{
    const bool isSong = mediaClass == kHelperSongClass;
    for (qsizetype index = 0; index < folders.size(); ++index) {
        const auto& folder = folders[index];
        if (!folder)
            continue;
        const QString folderPath = QDir::cleanPath(folder->folderPath());
        for (QString level = QFileInfo(filePath).path(); level.size() >= 3; level = QFileInfo(level).path()) {
            if (level.compare(folderPath, Qt::CaseInsensitive) != 0)
                continue;
            bool takes = false;
            switch (folder->folderType()) {
            case 6:
                takes = true;
                break;
            case 2:
                takes = !isSong;
                break;
            case 4:
                takes = isSong;
                break;
            case 256:
            case 512:
                takes = false;
                break;
            default:
                return -1;
            }
            if (takes)
                return int(index);
            break;
        }
    }
    return -1;
}

bool PCMediaOperation::checkMediaClass(const QString& mediaClass)
{
    static const QStringList classes{kHelperSongClass, QStringLiteral("object.item.videoItem.movie"),
                                     QStringLiteral("object.item.imageItem.photo")};
    return classes.contains(mediaClass);
}

bool PCMediaOperation::isMediaClassMatchedImportType(int folderType, const QString& mediaClass)
{
    const bool isSong = mediaClass == kHelperSongClass;
    switch (folderType) {
    case 2:
        return !isSong;
    case 4:
    case 256:
    case 512:
        return isSong;
    default:
        return true;
    }
}

QStringList PCMediaOperation::getiTunesArray(const QString& path, QString* error)
{
    // The library is another program's file, and may be of either form
    // whatever its name says: it goes through the bounded reader.
    QString why;
    std::optional<QStringList> paths;
    if (const std::optional<QVariant> library = PropertyListReader::readFile(path, &why))
        paths = PCITunesLibraryHelper::trackPaths(*library, &why);
    if (!paths) {
        PCLogControl::outputLog("getiTunesArray key:Tracks not found");
        PCLogControl::outputLog("getiTunesArray %s", qPrintable(why));
        if (error && !path.isEmpty() && QFileInfo::exists(path))
            *error = why;
        return {};
    }
    PCLogControl::outputLog("getiTunesArray file count:%lld", static_cast<long long>(paths->size()));
    return *paths;
}

bool PCMediaOperation::isRelativeDirectory(const QString& path, const QStringList& withDirectorys) const
{
    const QString lowered = path.toLower();
    for (const QString& directory : withDirectorys) {
        if (directory.startsWith(lowered) || lowered.startsWith(directory))
            return true;
    }
    return false;
}

std::optional<PCFileFilter> PCMediaOperation::getFolderSearchPredicate(int flags)
{
    const bool gallery = flags & 2;
    const bool music = flags & 4;
    if (gallery && music)
        return PCFileFilter({PCFileFilter::songClass, PCFileFilter::photoClass, PCFileFilter::videoClass}, {});
    if (music)
        return PCFileFilter({PCFileFilter::songClass}, {});
    if (gallery)
        return PCFileFilter({PCFileFilter::photoClass, PCFileFilter::videoClass}, {});
    if (flags & 8)
        return PCFileFilter({PCFileFilter::documentClass}, {});
    return std::nullopt;
}

PCFileFilter PCMediaOperation::filterPredicate() const
{
    // A path can begin with at most one of these, so the folders are kept
    // out rather than required all at once.
    return PCFileFilter({}, {QStringLiteral("/Library"), QStringLiteral("/Applications/"), QStringLiteral("/System/"),
                             QStringLiteral("/Developer/")});
}

// Albums made from folders.

QString PCMediaOperation::getAlbumNameWithFolderPath(const QString& folderPath, int)
{
    // iPhoto's Masters and Previews folders have no counterpart here: every
    // folder is named by its last component.
    return QFileInfo(QDir::cleanPath(folderPath)).fileName();
}

QString PCMediaOperation::createPhotoAlbumIfNotExisted(const QString& folderPath, int folderType)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString existing = media->queryAlbumIDWithPath(folderPath);
    if (!existing.isEmpty())
        return existing;
    const QString albumID = DCCommonUtility::createUUID();
    // The path is kept as it is on disk; the database compares it by key.
    media->createPhotoAlbum(getAlbumNameWithFolderPath(folderPath, folderType), albumID, 0, folderPath);
    return albumID;
}

QString PCMediaOperation::createPhotoAlbum(const QString& folderPath)
{
    const QString albumID = DCCommonUtility::createUUID();
    PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(QFileInfo(QDir::cleanPath(folderPath)).fileName(),
                                                               albumID, 0, folderPath);
    return albumID;
}

// Gallery lookups.

PCMediaFilePtr PCMediaOperation::fetchGalleryMediaFileWithID(const QString& mediaID) const
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                              VLPredicate::equal(QStringLiteral("mediaID"), mediaID), {}, 1);
    return found.isEmpty() ? nullptr : found.first();
}

PCMediaOperation::MediaFileList PCMediaOperation::fetchGalleryMediaFilesWithMediaIDs(const QStringList& mediaIDs) const
{
    MediaFileList found;
    for (const QString& mediaID : mediaIDs) {
        if (const PCMediaFilePtr file = fetchGalleryMediaFileWithID(mediaID))
            found.append(file);
    }
    return found;
}
