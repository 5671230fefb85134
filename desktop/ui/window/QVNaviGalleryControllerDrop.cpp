// The gallery tree's drops: icon-grid entries, album entries, events and
// phone items onto a library or phone album row or an add-album row. The
// target row names the album (made first for an add row or a phone's camera
// or download group without a library album); the media operation of the
// payload's kind and the target's side does the work.
#include "QVNaviGalleryController.h"

#include "HubrixNotifications.h"
#include "OBLEvent.h"
#include "PCGalleryContent.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCPhotoAlbum.h"
#include "QVAlbumContent.h"
#include "QVGalleryPasteboard.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVOutlineView.h"
#include "QVPVMediaContent.h"
#include "QVPhoneViewGalleryContent.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

namespace {

const QString kCameraShotsPrefix = QStringLiteral("NAVI_NODEID_CAMERASHOTS");
const QString kAllDownloadsPrefix = QStringLiteral("NAVI_NODEID_ALLDOWNLOADS");

QString galleryFolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

bool galleryIsSpecialAlbumID(const QString& nodeId)
{
    return nodeId.startsWith(kCameraShotsPrefix) || nodeId.startsWith(kAllDownloadsPrefix);
}

} // namespace

Qt::DropAction QVNaviGalleryController::outlineViewValidateDrop(const QMimeData* data,
                                                               const QVOutlineBaseNodePtr& proposedItem, int)
{
    if (!data || !proposedItem)
        return Qt::IgnoreAction;
    const QString type = QVGalleryPasteboard::payloadType(*data);
    if (type.isEmpty())
        return Qt::IgnoreAction;
    const QString viewPath = proposedItem->viewPath();
    // Items of no album are copied, those of another album moved; onto
    // their own album they are refused.
    const auto byAlbum = [&](const QString& ownAlbum) {
        const QString from = QVGalleryPasteboard::albumIDOnPasteboard(*data);
        if (from.isEmpty())
            return Qt::CopyAction;
        return from != ownAlbum ? Qt::MoveAction : Qt::IgnoreAction;
    };
    if (viewPath == NAVI_VIEWPATH_MAC_GROUP)
        return byAlbum(proposedItem->nodeId());
    if (viewPath == NAVI_VIEWPATH_PHONE_GROUP) {
        if (type != QVGalleryPasteboard::deviceGalleryFilesType)
            return byAlbum(proposedItem->nodePath());
        // Phone items already all in that folder have nowhere to go.
        for (const QByteArray& entry : QVGalleryPasteboard::recordsOnPasteboard(*data, type)) {
            const auto item = QVPhoneViewGalleryContent::unarchive(entry);
            if (item && galleryFolderOf(item->path()) != proposedItem->nodePath())
                return Qt::CopyAction;
        }
        return Qt::IgnoreAction;
    }
    if (viewPath == NAVI_NODEID_MAC_ADD_NEW_ALBUM || viewPath == NAVI_NODEID_PHONE_ADD_NEW_ALBUM)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool QVNaviGalleryController::outlineViewAcceptDrop(const QMimeData* data, const QVOutlineBaseNodePtr& item, int,
                                                    bool fromThisTree)
{
    if (fromThisTree || !data || !item)
        return false;
    const QString type = QVGalleryPasteboard::payloadType(*data);
    const auto operation = PCMediaOperation::sharedPCMediaOperation();

    enum class Target { None, MacNew, MacAlbum, Phone };
    Target target = Target::None;
    QString albumID;
    QString albumPath;
    QString albumName;
    const QString viewPath = item->viewPath();
    if (viewPath == NAVI_NODEID_MAC_ADD_NEW_ALBUM) {
        const std::shared_ptr<PCPhotoAlbum> album = operation->createPhotoAlbumInPC();
        if (!album || album->albumID().isEmpty())
            return false;
        albumID = album->albumID();
        albumPath = album->albumPath();
        albumName = album->albumName();
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM), albumID));
        target = Target::MacNew;
    } else if (viewPath == NAVI_VIEWPATH_MAC_GROUP) {
        if (galleryIsSpecialAlbumID(item->nodeId())) {
            // A phone's camera or download folders: their library album is
            // the one of the group's folder, made at the first drop.
            albumID = PCMediaDatabase::sharedPCMediaDatabase()->queryAlbumIDWithPath(item->nodePath());
            if (albumID.isEmpty()) {
                albumID = operation->createPhotoAlbum(item->nodePath());
                OBLNotificationCenter::defaultCenter()->post(
                    OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM), albumID));
            }
        } else {
            albumID = item->nodeId();
        }
        albumPath = item->nodePath();
        albumName = item->nodeTitle();
        target = Target::MacAlbum;
    } else if (viewPath == NAVI_NODEID_PHONE_ADD_NEW_ALBUM) {
        const std::optional<QString> folder = operation->createAlbumInDevice();
        if (!folder || folder->isEmpty())
            return false;
        albumPath = *folder;
        albumName = QFileInfo(*folder).fileName();
        target = Target::Phone;
    } else if (viewPath == NAVI_VIEWPATH_PHONE_GROUP) {
        albumPath = item->nodePath();
        albumName = item->nodeTitle();
        target = Target::Phone;
    }
    if (target == Target::None)
        return true;

    // Phone files are about to change: the phone's thumbnails wait.
    QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->terminateLoadThumbnailOperations();
    const QList<QByteArray> entries = type.isEmpty() ? QList<QByteArray>() : QVGalleryPasteboard::recordsOnPasteboard(*data, type);

    if (type == QVGalleryPasteboard::galleryFilesType) {
        PCMediaOperation::MediaFileList files;
        QVariantList infos;
        for (const QByteArray& archive : entries) {
            const auto entry = QVPVMediaContent::initWithCoder(archive);
            const auto content = entry ? entry->galleryContent() : nullptr;
            if (!content)
                continue;
            const bool isGroup = (content->burstFiles() && !content->burstFiles()->isEmpty())
                                 || (content->quovaFiles() && !content->quovaFiles()->isEmpty());
            if (isGroup) {
                files.append(operation->fetchGalleryMediaFilesWithMediaIDs(entry->contentUUIDsAry()));
            } else if (!content->gallaryID().isEmpty()) {
                if (const auto file = operation->fetchGalleryMediaFileWithID(content->gallaryID()))
                    files.append(file);
            }
            infos.append(entry->infoForGallery());
        }
        if (target == Target::Phone) {
            if (!files.isEmpty())
                operation->dragGalleryFileToDeviceAlbum(files, albumPath, albumName);
        } else if (!infos.isEmpty()) {
            if (target == Target::MacNew)
                operation->addGalleryToNewAlbum(infos, albumID, albumName);
            else
                operation->addGalleryToAlbum(infos, albumID, albumName);
        }
        return true;
    }
    if (type == QVGalleryPasteboard::galleryAlbumGroupType) {
        QVariantList groups;
        for (const QByteArray& archive : entries) {
            const auto entry = QVAlbumContent::initWithCoder(archive);
            if (entry && !entry->uuids().isEmpty())
                groups.append(entry->infoForGalleryGroup());
        }
        if (groups.isEmpty())
            return true;
        if (target == Target::Phone)
            operation->dragGalleryAlbumToDeviceAlbum(groups, albumPath, albumName);
        else if (target == Target::MacNew)
            operation->addGalleryGroupToNewAlbum(groups, albumID, albumName);
        else
            operation->addGalleryGroupToAlbum(groups, albumID, albumName);
        return true;
    }
    if (type == QVGalleryPasteboard::galleryTimelineGroupType) {
        PCMediaOperation::EventList events;
        QVariantList groups;
        for (const QByteArray& archive : entries) {
            const auto event = OBLEvent::initWithCoder(archive);
            if (!event || event->uuid().isEmpty())
                continue;
            events.append(event);
            groups.append(QVariant::fromValue(event));
        }
        if (events.isEmpty())
            return true;
        if (target == Target::Phone)
            operation->dragGalleryTimelineToDeviceAlbum(events, albumPath, albumName);
        else
            operation->addGalleryTimelineGroupToAlbum(groups, albumID, albumName, target == Target::MacNew);
        return true;
    }
    if (type == QVGalleryPasteboard::deviceGalleryFilesType) {
        QStringList paths;
        for (const QByteArray& archive : entries) {
            const auto phoneItem = QVPhoneViewGalleryContent::unarchive(archive);
            if (phoneItem && !phoneItem->path().isEmpty())
                paths.append(phoneItem->path());
        }
        if (paths.isEmpty())
            return true;
        if (target == Target::Phone)
            operation->dragGalleryFromDeviceToDevice(paths, albumPath, albumName);
        else
            operation->dragMediaFromDevice(paths, true, albumPath, albumID, albumName);
        return true;
    }
    return false;
}

bool QVNaviGalleryController::handleDragEvent(QEvent* event)
{
    QVOutlineView* outline = outlineView();
    auto* drop = static_cast<QDropEvent*>(event);
    const QModelIndex index = outline->indexAt(drop->position().toPoint());
    const QVOutlineBaseNodePtr item = index.isValid() ? itemAtRow(outline->rowOf(index)) : QVOutlineBaseNodePtr();
    // The pointer on a row proposes the row itself.
    constexpr int ontoItem = -1;
    const bool fromThisTree = drop->source() == outline || drop->source() == outline->viewport();
    // Payloads are archives of this program: another program's are never
    // read. A drag of this process has a source widget, or carries its mark.
    const bool fromThisProcess = drop->source() != nullptr || QVGalleryPasteboard::isFromThisRun(*drop->mimeData());
    const auto decide = [&] {
        return fromThisTree || !fromThisProcess ? Qt::IgnoreAction
                                                : outlineViewValidateDrop(drop->mimeData(), item, ontoItem);
    };
    if (event->type() == QEvent::Drop) {
        const Qt::DropAction action = decide();
        const bool accepted = action != Qt::IgnoreAction && (drop->possibleActions() & action)
                              && outlineViewAcceptDrop(drop->mimeData(), item, ontoItem, fromThisTree);
        PCLogControl::outputLog("NaviGallery drop on %s accepted:%d", qPrintable(item ? item->nodeId() : QString()),
                                int(accepted));
        if (accepted) {
            drop->setDropAction(action);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    if (event->type() == QEvent::DragEnter) {
        // Enter takes any drag the tree may know, so that moves over the
        // rows are asked row by row.
        if (QVGalleryPasteboard::payloadType(*drop->mimeData()).isEmpty() || !fromThisProcess)
            drop->ignore();
        else
            drop->acceptProposedAction();
        return true;
    }
    auto* move = static_cast<QDragMoveEvent*>(event);
    const Qt::DropAction action = decide();
    if (action == Qt::IgnoreAction || !(move->possibleActions() & action)) {
        move->ignore();
    } else {
        move->setDropAction(action);
        move->accept();
    }
    return true;
}

bool QVNaviGalleryController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) && isViewLoaded()
        && watched == outlineView()->viewport())
        return handleDragEvent(event);
    if (type == QEvent::DragLeave && isViewLoaded() && watched == outlineView()->viewport())
        return true;
    return QVNaviViewController::eventFilter(watched, event);
}
