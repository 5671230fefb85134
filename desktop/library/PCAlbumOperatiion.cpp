#include "PCAlbumOperatiion.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaData.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCPhotoAlbumIDs.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <functional>

namespace {

const QString kBurstItemsMark = QStringLiteral("PC_Media_ID_For_Burst_Files");
const QString kQuovaItemsMark = QStringLiteral("PC_Media_ID_For_Quova_Files");

QString moveText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

bool sameFolder(const QString& filePath, const QString& folder)
{
    return PCMediaFile::pathKey(QDir::cleanPath(QFileInfo(filePath).path())) == PCMediaFile::pathKey(QDir::cleanPath(folder));
}

PCMediaFilePtr firstRecord(const VLPredicate& predicate)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto found = store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(), predicate, {}, 1);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

PCAlbumOperatiion::PCAlbumOperatiion() : m_media(PCMediaDatabase::sharedPCMediaDatabase()) {}

PCAlbumOperatiion::~PCAlbumOperatiion() = default;

qint64 PCAlbumOperatiion::conflictOperationForAnswer(int answer)
{
    switch (answer) {
    case 2:
        return ConflictStop;
    case 512:
        return ConflictReplace;
    case 256:
        return ConflictBoth;
    default:
        return ConflictMove;
    }
}

qint64 PCAlbumOperatiion::askFileConflict(int conflicts, const QString& conflictName)
{
    if (conflicts <= 0)
        return ConflictMove;
    QString title;
    QString message;
    if (conflicts == 1) {
        title = moveText("Move_item");
        message = moveText("Files_Conflict_Tip").replace(QLatin1String("%@"), conflictName);
    } else {
        title = moveText("Move_items");
        message = moveText("Move_Files_Conflict_Tip");
    }
    // The box is a window: made and run on the main thread while the task
    // waits for the answer.
    int answer = 0;
    const auto ask = [&] { answer = QVMessageBox::sharedQVMessageBox()->messageBox(title, message, message); };
    if (OBLMainThread::isMainThread())
        ask();
    else if (!OBLMainThread::sync(ask))
        return ConflictStop; // quitting: move nothing
    return conflictOperationForAnswer(answer);
}

void PCAlbumOperatiion::prepareFileConflict(const QVariantList& galleryItems, const QString& toAlbumPath)
{
    if (m_isYesToAll)
        return;
    int conflicts = 0;
    QString conflictName;
    // A burst or highlight-video entry has no file of its own: its members
    // are what may clash (the nested passes never ask).
    const std::function<void(const QVariantList&)> scan = [&](const QVariantList& items) {
        for (const QVariant& entry : items) {
            if (conflicts >= 2)
                return;
            const QVariantMap item = entry.toMap();
            const QString mediaID = item.value(QStringLiteral("PC_Media_ID")).toString();
            if (mediaID == kBurstItemsMark) {
                scan(item.value(QStringLiteral("PC_Media_Burst_Files")).toList());
                continue;
            }
            if (mediaID == kQuovaItemsMark) {
                scan(item.value(QStringLiteral("PC_Media_Quova_Files")).toList());
                continue;
            }
            const QString path = item.value(QStringLiteral("PC_Media_Path")).toString();
            const QString name = QFileInfo(path).fileName();
            if (name.isEmpty() || sameFolder(path, toAlbumPath))
                continue;
            if (!QFileInfo(QDir(toAlbumPath).filePath(name)).isFile())
                continue;
            conflictName = name;
            ++conflicts;
        }
    };
    scan(galleryItems);
    setFileConflictOperation(askFileConflict(conflicts, conflictName));
}

void PCAlbumOperatiion::addGalleryToAlbum(const QVariantList& galleryItems, const QString& fromAlbumID,
                                          const QString& toAlbumID, const QString& toAlbumName,
                                          const QString& toAlbumPath, const QString& toCategoryID, bool isFirstLevel)
{
    QStringList insertedPaths;
    QStringList existedPaths;
    prepareFileConflict(galleryItems, toAlbumPath);
    const qsizetype total = galleryItems.size();
    for (qsizetype k = 0; k < total; ++k) {
        const QVariantMap item = galleryItems.at(k).toMap();
        const QString mediaID = item.value(QStringLiteral("PC_Media_ID")).toString();
        if (mediaID == kBurstItemsMark) {
            addGalleryToAlbum(item.value(QStringLiteral("PC_Media_Burst_Files")).toList(), fromAlbumID, toAlbumID,
                              toAlbumName, toAlbumPath, toCategoryID, false);
        } else if (mediaID == kQuovaItemsMark) {
            addGalleryToAlbum(item.value(QStringLiteral("PC_Media_Quova_Files")).toList(), fromAlbumID, toAlbumID,
                              toAlbumName, toAlbumPath, toCategoryID, false);
        } else {
            addGalleryToAlbumWithPhotoID(mediaID, fromAlbumID, toAlbumID, toAlbumPath, toCategoryID, insertedPaths,
                                         existedPaths);
        }
        if (m_mediaOpSelf)
            m_mediaOpSelf->setProcess(double(float(k + 1) * 100.0f / float(total)));
    }
    calculateItems(insertedPaths.size(), existedPaths.size(), isFirstLevel);
}

void PCAlbumOperatiion::addGalleryToAlbum(const QList<PCPhotoAlbumIDs>& rows, const QString& fromAlbumID,
                                          const QString& toAlbumID, const QString& toAlbumPath,
                                          const QString& toCategoryID)
{
    for (const PCPhotoAlbumIDs& row : rows) {
        ++m_opIndex;
        if (m_mediaOpSelf && m_opCount > 0)
            m_mediaOpSelf->setProcess(double(m_opIndex) * 100.0 / double(m_opCount));
        addGalleryToAlbumWithPhotoID(row.photoID(), fromAlbumID, toAlbumID, toAlbumPath, toCategoryID,
                                     m_totalInsertedPaths, m_totalExistedPaths);
    }
}

void PCAlbumOperatiion::addGalleryToAlbumWithPhotoID(const QString& photoID, const QString& fromAlbumID,
                                                     const QString& toAlbumID, const QString& toAlbumPath,
                                                     const QString& toCategoryID, QStringList& insertedPaths,
                                                     QStringList& existedPaths)
{
    const PCMediaFilePtr record = firstRecord(VLPredicate::equal(QStringLiteral("mediaID"), photoID));
    if (!record) {
        PCLogControl::outputLog("PCMediaOperation addGalleryToAlbum galleryID:%s not existed", qPrintable(photoID));
        return;
    }
    const QString mediaPath = record->mediaPath().value_or(QString());
    if (m_media->isPhotoExisted(photoID, toAlbumID)) {
        existedPaths.append(mediaPath);
        return;
    }
    PCLogControl::outputLog("MediaOperation addGalleryToAlbum photoID:%s photoPath:%s", qPrintable(photoID),
                            qPrintable(mediaPath));
    QString destination = QDir(toAlbumPath).filePath(QFileInfo(mediaPath).fileName());
    switch (m_fileConflictOperation) {
    case ConflictBoth: {
        // The free name is sought for the file's own name, extension and
        // all: a record's display name may lack the extension.
        const QString freeName = getUniqueFileName(QFileInfo(mediaPath).fileName(), toAlbumPath);
        destination = QDir(toAlbumPath).filePath(freeName);
        const QString oldName = record->mediaName().value_or(QString());
        record->setMediaName(oldName.contains(u'.') ? freeName : QFileInfo(freeName).completeBaseName());
        [[fallthrough]];
    }
    case ConflictReplace:
        if (m_fileConflictOperation == ConflictReplace) {
            const PCMediaFilePtr present = firstRecord(VLPredicate::equal(QStringLiteral("mediaPath"), destination));
            if (present && present->mediaID().value_or(QString()) != photoID) {
                replaceItem(record, present, destination, fromAlbumID, toAlbumID, toCategoryID, insertedPaths);
                break;
            }
        }
        addGalleryToAlbumWithMediaFile(record, destination, fromAlbumID, toAlbumID, toCategoryID, insertedPaths,
                                       m_removedMediaArray);
        break;
    case ConflictMove:
        addGalleryToAlbumWithMediaFile(record, destination, fromAlbumID, toAlbumID, toCategoryID, insertedPaths,
                                       m_removedMediaArray);
        break;
    default:
        break;
    }
}

void PCAlbumOperatiion::replaceItem(const PCMediaFilePtr& mediaFile, const PCMediaFilePtr& present,
                                    const QString& toPhotoPath, const QString& fromAlbumID, const QString& toAlbumID,
                                    const QString& toCategoryID, QStringList& insertedPaths)
{
    // The old item goes only once the new file has left its place: a move
    // that fails must not cost the user the item already in the album.
    const QString mediaPath = mediaFile->mediaPath().value_or(QString());
    const QFileInfo target(toPhotoPath);
    const QString staged =
        target.dir().filePath(QStringLiteral(".%1.%2.moving").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    PCLogControl::outputLog("PCMediaOperation moveItemAtPath:%s toPath:%s", qPrintable(mediaPath), qPrintable(staged));
    QFile file(mediaPath);
    if (!file.rename(staged)) {
        PCLogControl::outputLog("PCMediaOperation moveItem error:%s", qPrintable(file.errorString()));
        return;
    }
    PCMediaOperation::sharedPCMediaOperation()->removeGallery(present, &m_removedMediaIDArray, m_removedMediaArray,
                                                              false, true);
    if (!moveItem(mediaFile, staged, toPhotoPath, fromAlbumID, toAlbumID, toCategoryID, insertedPaths,
                  m_removedMediaArray)) {
        // The old file could not make room: the new one goes back where it was.
        QFile::rename(staged, mediaPath);
    }
}

bool PCAlbumOperatiion::addGalleryToAlbumWithMediaFile(const PCMediaFilePtr& mediaFile, const QString& toPhotoPath,
                                                       const QString& fromAlbumID, const QString& toAlbumID,
                                                       const QString& toCategoryID, QStringList& insertedPaths,
                                                       QList<std::shared_ptr<PCUpdateMedia>>& removedMediaArray)
{
    return moveItem(mediaFile, mediaFile->mediaPath().value_or(QString()), toPhotoPath, fromAlbumID, toAlbumID,
                    toCategoryID, insertedPaths, removedMediaArray);
}

bool PCAlbumOperatiion::moveItem(const PCMediaFilePtr& mediaFile, const QString& mediaPath, const QString& toPhotoPath,
                                 const QString& fromAlbumID, const QString& toAlbumID, const QString& toCategoryID,
                                 QStringList& insertedPaths, QList<std::shared_ptr<PCUpdateMedia>>& removedMediaArray)
{
    const QString mediaID = mediaFile->mediaID().value_or(QString());
    PCLogControl::outputLog("PCMediaOperation moveItemAtPath:%s toPath:%s", qPrintable(mediaPath),
                            qPrintable(toPhotoPath));
    QFile file(mediaPath);
    // A taken destination fails the move: the file, its record and its
    // album rows stay as they were.
    if (QFileInfo::exists(toPhotoPath) || !file.rename(toPhotoPath)) {
        PCLogControl::outputLog("PCMediaOperation moveItem error:%s",
                                qPrintable(QFileInfo::exists(toPhotoPath) ? QStringLiteral("destination exists")
                                                                         : file.errorString()));
        return false;
    }
    insertedPaths.append(toPhotoPath);
    const auto& media = m_media;
    const QString oldAlbumID = fromAlbumID.isEmpty() ? media->queryAlbumIDWithPhotoID(mediaID) : fromAlbumID;
    if (!oldAlbumID.isEmpty())
        media->removePhotoAlbumIDsWithAlbumID(oldAlbumID, mediaID);
    media->insertPhotoAlbumIDs(mediaID, mediaFile->mediaName().value_or(QString()), toAlbumID);
    removedMediaArray.append(std::make_shared<PCUpdateMedia>(mediaID, 3));
    // The record keeps the path as it is on disk; lookups compare its key.
    mediaFile->setMediaPath(toPhotoPath);
    mediaFile->setMediaParentID(toCategoryID);
    PCMediaData::sharedPCMediaData()->readMediaData(mediaID, toPhotoPath);
    PCCoreDataMgr::sharedPCCoreDataMgr()->updateMediaFile(mediaFile);
    return true;
}

QString PCAlbumOperatiion::getUniqueFileName(const QString& fileName, const QString& parentPath)
{
    const QDir folder(parentPath);
    if (!QFileInfo::exists(folder.filePath(fileName)))
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString base = dot <= 0 ? fileName : fileName.left(dot);
    const QString extension = dot <= 0 ? QString() : fileName.mid(dot);
    for (qint64 n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(extension);
        if (!QFileInfo::exists(folder.filePath(candidate)))
            return candidate;
    }
}

void PCAlbumOperatiion::calculateItems(qint64 insertedCount, qint64 existedCount, bool isFirstLevel)
{
    if (isFirstLevel) {
        m_insertedItem += insertedCount;
        m_existedItem += existedCount;
    } else if (insertedCount > 0) {
        ++m_insertedItem;
    } else if (existedCount > 0) {
        ++m_existedItem;
    }
}
