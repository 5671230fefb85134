// The gallery page and the phone: sending album entries and events to the
// phone and removing them from it from the cells' on-phone indicators, and
// refreshing those indicators when the on-phone pools report a change.
#include "QVGalleryViewController.h"

#include "DCCollectionView.h"
#include "MessageBody.h"
#include "OBLEvent.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLOperation.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCPhotoAlbumIDs.h"
#include "QVAlbumContent.h"
#include "QVCollectionViewController.h"
#include "QVMessageBox.h"
#include "QVPageShell.h"
#include "QVPopupToolTipViewController.h"

#include <QSet>

namespace {

// The page's background lane for sends and removals: the update lists read
// the media database and the on-phone pool, never a widget. Made on first
// use, waited for at quit.
class QVGalleryPageWork
{
public:
    QVGalleryPageWork() { queue.setMaxConcurrentOperationCount(2); }
    ~QVGalleryPageWork()
    {
        queue.cancelAllOperations();
        queue.waitUntilAllOperationsAreFinished();
    }
    static void run(std::function<void()> work)
    {
        OBLSingleton<QVGalleryPageWork>::instance()->queue.addOperation(
            std::make_shared<OBLOperation>(std::move(work)));
    }

    OBLOperationQueue queue;
};

QString deviceText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

QString describe(const PCMediaOperation::GalleryGroups& groups)
{
    QStringList ids;
    for (const PCMediaOperation::GalleryGroup& group : groups) {
        if (const auto* album = std::get_if<std::shared_ptr<QVAlbumContent>>(&group); album && *album)
            ids.append((*album)->uuids().join(u'+'));
        else if (const auto* event = std::get_if<std::shared_ptr<OBLEvent>>(&group); event && *event)
            ids.append((*event)->uuid());
    }
    return ids.join(u',');
}

QString describe(const PCMediaOperation::UserData& files)
{
    QStringList ids;
    for (const auto& file : files) {
        if (const auto* media = std::get_if<std::shared_ptr<PCMediaFile>>(&file); media && *media)
            ids.append((*media)->mediaID().value_or(QString()));
    }
    return ids.join(u',');
}

} // namespace

void QVGalleryViewController::waitForBackgroundWork()
{
    OBLSingleton<QVGalleryPageWork>::instance()->queue.waitUntilAllOperationsAreFinished();
}

// --- Sending and removing ------------------------------------------------------------

bool QVGalleryViewController::refusedWhileBusy(const char* messageKey)
{
    const auto busy = MessageBody::sharedMessageBody();
    if (!busy->isTaskRun() || MessageBody::allowMultTaskRunPool())
        return false;
    ShowMessageBox(deviceText(messageKey), QVMessageBox::StyleOK, busy->loadingMessageBodyFromTask());
    return true;
}

PCMediaOperation::UserData QVGalleryViewController::getUpdateArray(const PCMediaOperation::GalleryGroups& groups,
                                                                   int mapType)
{
    PCMediaOperation::UserData files;
    // A file in two of the groups goes once.
    QSet<QString> taken;
    const auto pool = PCMapPool::sharedPCMapPool();
    const auto take = [&](const PCMediaFilePtr& file) {
        if (!file)
            return;
        const QString mediaID = file->mediaID().value_or(QString());
        if (mediaID.isEmpty() || taken.contains(mediaID) || pool->fetchGalleryMapStatus(mediaID) != mapType)
            return;
        taken.insert(mediaID);
        files.append(file);
    };
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const PCMediaOperation::GalleryGroup& group : groups) {
        if (const auto* album = std::get_if<std::shared_ptr<QVAlbumContent>>(&group)) {
            if (!*album)
                continue;
            for (const QString& albumID : (*album)->uuids()) {
                const QList<PCPhotoAlbumIDs> members = media->fetchPhotoAlbumIDsWithAlbumID(albumID);
                QStringList memberIDs;
                for (const PCPhotoAlbumIDs& member : members)
                    memberIDs.append(member.photoID());
                PCLogControl::outputLog("+++++send or remove getUpdateArray:(%s)", qPrintable(memberIDs.join(u',')));
                for (const QString& photoID : std::as_const(memberIDs)) {
                    const PCMediaFilePtr file = collection->getMediaFromCollection(photoID, 1);
                    PCLogControl::outputLog("+++++send or remove mediaFile:(%s)",
                                            file ? qPrintable(photoID) : "(null)");
                    take(file);
                }
            }
        } else if (const auto* event = std::get_if<std::shared_ptr<OBLEvent>>(&group)) {
            if (!*event)
                continue;
            (*event)->enumerateItemsWithOrder(2, [&take](const PCMediaFilePtr& item, bool&) { take(item); });
        }
    }
    return files;
}

void QVGalleryViewController::transferGroups(const PCMediaOperation::GalleryGroup& clicked, const Transfer& transfer)
{
    if (refusedWhileBusy(transfer.messageKey))
        return;
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    QList<int> selected = grid ? grid->selectionIndexes() : QList<int>();
    std::sort(selected.begin(), selected.end());
    const QPointer<QVGalleryViewController> page(this);
    if (!grid)
        return;
    // The entries are read here, on the main thread, as they were when the
    // indicator was clicked; they go once the phone's storages let them.
    PCMediaOperation::GalleryGroups groups;
    bool clickedIsSelected = false;
    const QVariantList shown = grid->contentArray();
    for (const int index : std::as_const(selected)) {
        const QVariant entry = shown.value(index);
        if (const auto album = entry.value<std::shared_ptr<QVAlbumContent>>()) {
            groups.append(album);
            if (const auto* wanted = std::get_if<std::shared_ptr<QVAlbumContent>>(&clicked))
                clickedIsSelected = clickedIsSelected || album == *wanted;
        } else if (const auto event = entry.value<std::shared_ptr<OBLEvent>>()) {
            groups.append(event);
            if (const auto* wanted = std::get_if<std::shared_ptr<OBLEvent>>(&clicked); wanted && *wanted)
                clickedIsSelected = clickedIsSelected || event->uuid() == (*wanted)->uuid();
        }
    }
    if (!clickedIsSelected)
        groups = {clicked};
    const Transfer steps = transfer;
    QVPageShell::shared()->loadWaitWindowThen(transfer.operation, int(selected.size()), [page, groups, steps] {
        if (!page)
            return;
        QVGalleryPageWork::run([groups, steps] {
            const PCMediaOperation::UserData files = getUpdateArray(groups, steps.mapType);
            if (steps.log)
                PCLogControl::outputLog(steps.log, qPrintable(describe(groups)), qPrintable(describe(files)));
            const auto operations = PCMediaOperation::sharedPCMediaOperation();
            if (steps.send)
                operations->sendGalleryGroupToDevice(groups, QString(), files, steps.groupType);
            else
                operations->removeGalleryGroupFromDevice(groups, QString(), files, steps.groupType);
        });
    });
}

void QVGalleryViewController::galleryAlbumItemsAddToDevice(const std::shared_ptr<QVAlbumContent>& entry)
{
    if (entry)
        transferGroups(entry, {"Unabletosendtophone", 100, 0, 6,
                               "+++++send groupArr:(%s) updateArray:(%s) in galleryVC", true});
}

void QVGalleryViewController::galleryAlbumItemsRemoveFromDevice(const std::shared_ptr<QVAlbumContent>& entry)
{
    if (entry)
        transferGroups(entry, {"Unable_remove_from_phone", 101, 1, 6,
                               "+++++remove groupArr:(%s) updateArray:(%s) in galleryVC", false});
}

void QVGalleryViewController::galleryTimelineItemsAddToDevice(const std::shared_ptr<OBLEvent>& event)
{
    if (event)
        transferGroups(event, {"Unabletosendtophone", 100, 0, 7, nullptr, true});
}

void QVGalleryViewController::galleryTimelineItemsRemoveFromDevice(const std::shared_ptr<OBLEvent>& event)
{
    if (event)
        transferGroups(event, {"Unable_remove_from_phone", 101, 1, 7, nullptr, false});
}

// --- On-phone indicators ---------------------------------------------------------------

void QVGalleryViewController::updateWholeMapStatus()
{
    switch (category()) {
    case CategoryAlbums:
        refreshWholeMapStatus_AlbumVC();
        break;
    case CategoryTimeline:
        refreshWholeMapStatus_TimelineVC();
        break;
    default:
        break;
    }
}

void QVGalleryViewController::updatePartialMapStatus()
{
    updateWholeMapStatus();
}

void QVGalleryViewController::updateEventWholeMapStatus()
{
    if (category() == CategoryTimeline)
        refreshWholeMapStatus_TimelineVC();
}

void QVGalleryViewController::updateEventPartialMapStatus()
{
    updateEventWholeMapStatus();
}

void QVGalleryViewController::refreshWholeMapStatus_AlbumVC()
{
    m_hops.onMainThread([this] {
        DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
        if (!grid)
            return;
        // The album and timeline cells each answer refreshDeviceIndicator.
        for (OBLViewController* cell : grid->visibleViewControllerArray())
            QMetaObject::invokeMethod(cell, "refreshDeviceIndicator", Qt::DirectConnection);
    });
}

void QVGalleryViewController::refreshWholeMapStatus_TimelineVC()
{
    refreshWholeMapStatus_AlbumVC();
}

void QVGalleryViewController::showSecondTip()
{
    m_hops.later([this] {
        const auto tips = QVPopupToolTipViewController::sharedQVPopupToolTipViewController();
        if (isViewLoaded())
            tips->view()->setGeometry(view()->geometry());
        tips->showToolTip2();
    });
}

void QVGalleryViewController::notifyUpdateAllMediasMapStatus(const OBLNotification&)
{
    PCLogControl::outputLog("+++++notifyUpdateAllMediasMapStatus");
    updateWholeMapStatus();
    showSecondTip();
}

void QVGalleryViewController::notifyUpdatePartialMapStatus(const OBLNotification& notification)
{
    if (!PCPartialMapChange::holdsItems(notification.object()))
        return;
    PCLogControl::outputLog("+++++notifyUpdatePartialMapStatus");
    updatePartialMapStatus();
}

void QVGalleryViewController::notifyUpdateAllEventMapStatus(const OBLNotification&)
{
    if (category() != CategoryTimeline)
        return;
    PCLogControl::outputLog("+++++notifyUpdateAllEventMapStatus");
    updateEventWholeMapStatus();
    showSecondTip();
}

void QVGalleryViewController::notifyUpdatePartialEventMapStatus(const OBLNotification& notification)
{
    if (category() != CategoryTimeline || !PCPartialMapChange::holdsItems(notification.object()))
        return;
    PCLogControl::outputLog("+++++notifyUpdatePartialEventMapStatus");
    updateEventPartialMapStatus();
}
