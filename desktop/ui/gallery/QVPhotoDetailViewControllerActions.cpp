// The detail page's actions: the action column's buttons, sending to and
// removing from the phone, deleting, and writing an edited photo back.
#include "QVPhotoDetailViewController.h"

#include "QVPhotoDetailSupport.h"

#include "DCImageEditViewController.h"
#include "DCImageUtility.h"
#include "MessageBody.h"
#include "NSImage_QuickLook.h"
#include "NSImage_Utility.h"
#include "OBLError.h"
#include "OBLImageFile.h"
#include "OBLLocalization.h"
#include "OBLOperation.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryContent.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaOperation.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVPVMediaContent.h"
#include "QVPageShell.h"
#include "QVThumbnailCache.h"
#include "QVTimelineIconsCVDataSource.h"
#include "QVViewPathMgr.h"
#include "VLPredicate.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QWidget>


namespace {


// The page's background lane for send and remove requests and the on-phone
// refresh after a save: they read the store and the pool, never a widget.
// Made on first use, waited for at quit.
class QVPhotoDetailWork
{
public:
    QVPhotoDetailWork() { queue.setMaxConcurrentOperationCount(1); }
    ~QVPhotoDetailWork()
    {
        queue.cancelAllOperations();
        queue.waitUntilAllOperationsAreFinished();
    }
    static void run(std::function<void()> work)
    {
        OBLSingleton<QVPhotoDetailWork>::instance()->queue.addOperation(
            std::make_shared<OBLOperation>(std::move(work)));
    }

    OBLOperationQueue queue;
};

// Replaces target by a copy of source in one step: the copy is written
// beside the target and renamed over it, so a failed write leaves the
// target as it was.
bool detailReplaceFileWithCopy(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    // Written whole beside the target and renamed over it: a failing step
    // leaves the library photo as it was.
    OBLError error;
    if (DCImageUtility::writeContentsToFile(target, contents, &error))
        return true;
    PCLogControl::outputLog("QVPhotoDetailViewController could not replace %s: %s", qPrintable(target),
                            qPrintable(error.localizedDescription()));
    return false;
}

} // namespace

void QVPhotoDetailViewController::doAction(quint64 actionCode)
{
    switch (actionCode) {
    case 0:
        removeFromDisk();
        break;
    case 2:
        mediaContentAddToDevice();
        break;
    case 3:
        mediaContentRemoveFromDevice();
        break;
    default:
        break;
    }
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    const int type = current ? current->type() : -1;
    if (isBurstEntry())
        doAction4Burst(actionCode);
    else if (type == QVPVMediaContent::Photo)
        doAction4Photo(actionCode);
    else if (type == QVPVMediaContent::HighlightVideoGroup)
        doAction4QUOVA(actionCode);
}

// --- Sending and removing -------------------------------------------------------------

void QVPhotoDetailViewController::mediaContentAddToDevice()
{
    sendOrRemove(true);
}

void QVPhotoDetailViewController::mediaContentRemoveFromDevice()
{
    sendOrRemove(false);
}

void QVPhotoDetailViewController::sendOrRemove(bool send)
{
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRun() && !MessageBody::allowMultTaskRunPool()) {
        const QString waiting = busy->loadingMessageBodyFromTask();
        QVMessageBox::sharedQVMessageBox()->messageBox(photodetail::localized(send ? "Unabletosendtophone"
                                                                      : "Unable_remove_from_phone"),
                                                       QVMessageBox::StyleOK, waiting, waiting);
        return;
    }
    // What the page shows is taken at the click; it goes once the phone's
    // storages let it.
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    const bool event = isEventDataSource();
    const QStringList keys = QVViewPathMgr::sharedQVViewPathMgr()->level1Keys();
    const QStringList values = QVViewPathMgr::sharedQVViewPathMgr()->level1Values();
    QVPageShell::shared()->loadWaitWindowThen(send ? 100 : 101, 1, [current, event, keys, values, send] {
        if (!current)
            return;
        QVPhotoDetailWork::run([current, event, keys, values, send] {
            const QStringList mediaIDs = current->contentUUIDsAry();
            PCMediaOperation::UserData userData;
            for (const PCGalleryContentPtr& item : current->transformToGalleryContent())
                userData.append(item);
            QStringList eventIds;
            if (event) {
                const qsizetype at = keys.lastIndexOf(photodetail::eventKey);
                if (at < 0 || at >= values.size())
                    return;
                eventIds.append(values.at(at));
            }
            const auto operation = PCMediaOperation::sharedPCMediaOperation();
            if (send)
                operation->sendMediaToDevice(mediaIDs, 2, {}, userData, eventIds);
            else
                operation->removeMediaFromDevice(mediaIDs, {}, userData, eventIds);
        });
    });
}

// --- Deleting -------------------------------------------------------------------------

void QVPhotoDetailViewController::removeFromDisk()
{
    if (isAlbumDataSource())
        doActionInGaleryAlbum(0);
    else if (isEventDataSource())
        doActionInGaleryTimeline(0);
    m_imageCropped = false;
    m_imageCropping = false;
    m_imageEditing = false;
}

void QVPhotoDetailViewController::doActionInGaleryAlbum(quint64 flag)
{
    if (flag == 0)
        afterDelay([this] { removeInGalleryAlbum(); });
}

void QVPhotoDetailViewController::doActionInGaleryTimeline(quint64 flag)
{
    if (flag == 0)
        afterDelay([this] { removeInGalleryTimeline(); });
}

void QVPhotoDetailViewController::removeInGalleryAlbum()
{
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    bool coverDeleted = false;
    if (current && current->type() == QVPVMediaContent::BurstGroup) {
        const QString chosen = burstMediaFileUUID();
        coverDeleted = chosen.isEmpty() || chosen == photodetail::portraitID(current);
        deleteSingleBurstFile();
    }
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (!PCMediaOperation::sharedPCMediaOperation()->removeGallery(selection->getSelection()))
        return;
    selection->clearSelection();
    if (coverDeleted)
        changeCoverForDelete();
}

void QVPhotoDetailViewController::removeInGalleryTimeline()
{
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    bool coverDeleted = false;
    if (current && current->type() == QVPVMediaContent::BurstGroup) {
        const QString chosen = burstMediaFileUUID();
        coverDeleted = chosen.isEmpty() || chosen == photodetail::portraitID(current);
        deleteSingleBurstFile();
    }
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const QVariantList removed = selection->getSelection();
    QStringList eventFiles;
    for (const QVariant& item : removed) {
        if (const auto entry = QVPVMediaContent::initWithDic(item.toMap()))
            eventFiles += entry->contentUUIDsAry();
    }
    const QStringList values = QVViewPathMgr::sharedQVViewPathMgr()->level1Values();
    const QString eventID = values.isEmpty() ? QString() : values.last();
    if (!PCMediaOperation::sharedPCMediaOperation()->removeEvent(removed, eventFiles, eventID))
        return;
    selection->clearSelection();
    if (coverDeleted)
        changeCoverForDelete();
}

// --- Saving an edit -------------------------------------------------------------------

bool QVPhotoDetailViewController::saveEditingImageWithDialogBox(bool withDialog, bool reloadView)
{
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (int task : {1, 0}) {
        if (const auto paused = monitor->mediaMonitorTask(task))
            paused->stopMonitor();
    }
    // An edit kept open (its photo could not be written and the user kept
    // it) stays on screen with its picture.
    bool keptOpen = false;
    const auto finish = qScopeGuard([&] {
        for (int task : {1, 0}) {
            if (const auto paused = monitor->mediaMonitorTask(task))
                paused->resumeMonitor();
        }
        if (keptOpen)
            return;
        if (m_imageEditorView)
            m_imageEditorView->hide();
        m_editingImg.reset();
    });
    if (!m_imageEditing)
        return false;

    const bool changed = m_totalRotateAngle % 360 != 0 || m_imageCropped;
    bool write = false;
    if (changed) {
        write = !withDialog
            || QVMessageBox::sharedQVMessageBox()->messageBox(photodetail::localized("DIALOGTITLE_SAVEPHOTO"),
                                                              QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                                                              photodetail::localized("PHOTO_EDITED_WARN"),
                                                              QStringLiteral("PHOTO_EDITED_WARN"))
                == 1;
    }
    if (write) {
        // The photo the edit goes back into must still be the picture it was:
        // a file damaged or replaced while it was edited is not written over.
        // The user hears of it and the edit stays open, its picture and
        // working copy kept: the user can try again (once the file is back)
        // or keep editing and save later; nothing of the edit is lost.
        const auto editedPhoto = [&]() -> PCMediaFilePtr {
            const std::shared_ptr<QVPVMediaContent> current = mediaContent();
            PCMediaFilePtr target = current ? current->portrait() : nullptr;
            if (!m_editingImgUUID.isEmpty()) {
                const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
                const QList<PCMediaFilePtr> found =
                    store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                           VLPredicate::equal(QStringLiteral("mediaID"), m_editingImgUUID));
                target = found.size() == 1 ? found.first() : nullptr;
            }
            const QString targetPath = target ? target->mediaPath().value_or(QString()) : QString();
            return !targetPath.isEmpty() && OBLImageFile(targetPath).reader().size().isValid() ? target : nullptr;
        };
        PCMediaFilePtr target = editedPhoto();
        while (!target) {
            PCLogControl::outputLog("QVPhotoDetailViewController: the edited photo %s no longer reads as a picture",
                                    qPrintable(m_editingImgUUID));
            const int again = QVMessageBox::sharedQVMessageBox()->messageBox(
                photodetail::localized("DIALOGTITLE_SAVEPHOTO"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                photodetail::localized("PHOTO_SAVE_UNREADABLE"), QStringLiteral("PHOTO_SAVE_UNREADABLE"));
            if (again != 1) {
                keptOpen = m_imageEditorView != nullptr && m_editingImg != nullptr;
                return false;
            }
            target = editedPhoto();
        }
        const QString mediaID = target->mediaID().value_or(QString());
        const QString path = target->mediaPath().value_or(QString());
        const auto writeBack = [&] {
            if (m_imageEditorVC && editorHoldsTurn()) {
                // A turn made since the working copy was last written: the
                // editor renders the working copy turned (any crop and
                // earlier turn are in it already), in its type, and replaces
                // the file only once the new one is whole.
                return m_imageEditorVC->saveEditableImageWithAlarm(false, QUrl::fromLocalFile(path), QString());
            }
            // Deleting the original before the copy would lose the photo
            // when the copy fails.
            return (m_imageCropped || m_workingCopyEdited) && detailReplaceFileWithCopy(tmpEditingImgPath(), path);
        };
        bool written = writeBack();
        // A write that failed (a full disk, a folder that takes no file, a
        // type without a writer) left the file as it was. The user hears of
        // it, and the edit stays until the user chooses: try again (after
        // making room, say) or let the changes go.
        while (!written) {
            PCLogControl::outputLog("QVPhotoDetailViewController could not write %s", qPrintable(path));
            const int again = QVMessageBox::sharedQVMessageBox()->messageBox(
                photodetail::localized("DIALOGTITLE_SAVEPHOTO"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                photodetail::localized("PHOTO_SAVE_FAILED"), QStringLiteral("PHOTO_SAVE_FAILED"));
            if (again != 1)
                break;
            written = writeBack();
        }
        if (written) {
            for (int kind = 0; kind <= 4; ++kind) {
                const QString thumbnail = QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, kind);
                QFile file(thumbnail);
                if (file.exists() && !file.remove())
                    PCLogControl::outputLog("remove thumbnail %s: %s", qPrintable(thumbnail),
                                            qPrintable(file.errorString()));
            }
            // The memory entries too, so that no page shows the old pixels.
            QVThumbnailCache::sharedQVThumbnailCache()->removeThumbnailByMediaUUIDs({mediaID});
            const QImage preview = quickLookImageByPath(path, QSizeF(320, 320));
            if (!preview.isNull())
                QVThumbnailCache::sharedQVThumbnailCache()->syncAddThumbnail(
                    scaledImageToCoverSize(preview, QSizeF(160, 160)), mediaID, 1);
            QVPhotoDetailWork::run(
                [mediaID] { PCMapPool::sharedPCMapPool()->updateGalleryMapStatus(mediaID); });
        }
    }

    m_rotateAngle = 0;
    m_totalRotateAngle = 0;
    m_imageEditing = false;
    m_imageCropping = false;
    m_imageCropped = false;
    m_imageRotated = false;
    m_workingCopyEdited = false;
    setEnableImageCrop(true);
    m_editingImgUUID.clear();
    if (reloadView)
        loadContentsViews();
    return true;
}
