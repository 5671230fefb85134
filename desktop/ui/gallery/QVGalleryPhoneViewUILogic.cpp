#include "QVGalleryPhoneViewUILogic.h"

#include "DeviceMediaPlayer.h"
#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLTaskQueue.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCMime.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "CustomMenu.h"
#include "PCPopupMenu.h"
#include "PCSongTrasaction.h"
#include "PCSyncDevice.h"
#include "PhoneVCOp.h"
#include "QVFolderWalker.h"
#include "QVGalleryPasteboard.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVGalleryPhoneViewDataSource.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVNaviGalleryDataManager.h"
#include "QVOBLTask.h"
#include "QVTableView.h"
#include "QVViewPathMgr.h"
#include "WSDevicePlayerItem.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace {

const QString kLogicPhotoType = QStringLiteral("object.item.imageItem.photo");
const QString kLogicVideoType = QStringLiteral("object.item.videoItem.movie");
constexpr int kGalleryLogicImportType = 2;

QString galleryLogicText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QList<int> galleryTableSelectedRows(const QAbstractItemView* table)
{
    QList<int> rows;
    if (!table || !table->selectionModel())
        return rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::shared_ptr<QVGalleryPhoneViewDataManager> galleryLoader()
{
    return QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager();
}

} // namespace

QVGalleryPhoneViewUILogic::QVGalleryPhoneViewUILogic()
    : m_backgroundQueue(std::make_unique<OBLOperationQueue>()), m_thumbnailQueue(std::make_unique<OBLOperationQueue>())
{
    m_thumbnailQueue->setMaxConcurrentOperationCount(1);
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers.append(center->addObserver(QStringLiteral("CanLoadThumbnail"),
                                           [this](const OBLNotification&) { setCanLoadThumbnail(); }));
    m_observers.append(center->addObserver(QStringLiteral("LoadThumbnail"),
                                           [this](const OBLNotification&) { loadThumbnail(); }));
}

QVGalleryPhoneViewUILogic::~QVGalleryPhoneViewUILogic()
{
    for (const quint64 observer : m_observers)
        OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    m_thumbnailQueue->cancelAllOperations();
    galleryLoader()->cancelLoadThumbnailOperations();
    m_thumbnailQueue->waitUntilAllOperationsAreFinished();
    m_backgroundQueue->waitUntilAllOperationsAreFinished();
}

void QVGalleryPhoneViewUILogic::waitForBackground()
{
    m_thumbnailQueue->waitUntilAllOperationsAreFinished();
    m_backgroundQueue->waitUntilAllOperationsAreFinished();
}

void QVGalleryPhoneViewUILogic::setCanLoadThumbnail()
{
    galleryLoader()->setIsLoadThumbnailCanceled(false);
}

void QVGalleryPhoneViewUILogic::loadThumbnail()
{
    m_thumbnailQueue->addOperation([] {
        const auto manager = galleryLoader();
        manager->prepareThumbnail();
        // While a phone task runs the pictures wait for its end.
        for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
            if (const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation); task && task->opType() > 99)
                return;
        }
        manager->loadThumbnail();
    });
}

QList<QVPhoneViewGalleryContentPtr> QVGalleryPhoneViewUILogic::rowsItems(const QList<int>& rows) const
{
    QList<QVPhoneViewGalleryContentPtr> items;
    if (!m_dataSource)
        return items;
    for (const int row : rows) {
        if (auto item = m_dataSource->galleryAtRow(row))
            items.append(std::move(item));
    }
    return items;
}

// --- Selection ---------------------------------------------------------------------

void QVGalleryPhoneViewUILogic::updateMediaSelectionCenter(const QList<int>& rows,
                                                           const QList<QVPhoneViewGalleryContentPtr>& items)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    center->doAction([&](QVMediaSelectionCenter& selection) {
        QList<int> ordered = rows;
        std::sort(ordered.begin(), ordered.end());
        QVariantList chosen;
        for (const int row : ordered) {
            if (row >= 0 && row < items.size() && items.at(row))
                chosen.append(items.at(row)->selectedMediaDict());
        }
        if (chosen.isEmpty()) {
            selection.clearSelection();
            return;
        }
        selection.setSelectedMediaType(QVMediaSelectionCenter::TypePhoneMedia);
        selection.setIsMediaSelected(true);
        selection.setIsGroup(false);
        selection.setSelectionAry(chosen);
        selection.clearSelectionDict();
        selection.setSelectedMediaCount(chosen.size());
    });
}

void QVGalleryPhoneViewUILogic::tableViewSelectionDidChange(QVTableView* table)
{
    updateMediaSelectionCenter(galleryTableSelectedRows(table), m_dataSource ? m_dataSource->gallerys() : QList<QVPhoneViewGalleryContentPtr>());
}

QStringList QVGalleryPhoneViewUILogic::selectedPaths()
{
    QStringList paths;
    for (const QVariant& entry : QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection()) {
        const QString path = entry.toMap().value(QStringLiteral("PC_Media_Path")).toString();
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

// --- Opening ---------------------------------------------------------------------------

void QVGalleryPhoneViewUILogic::doubleClick(QVTableView* table)
{
    if (!table || !m_dataSource)
        return;
    const auto item = m_dataSource->galleryAtRow(table->currentIndex().row());
    if (!item)
        return;
    if (item->type() == kLogicPhotoType) {
        QVViewPathMgr::sharedQVViewPathMgr()->resetViewPathForLevel1forKeys(
            {QStringLiteral("2"), QStringLiteral("512")}, {QStringLiteral("nil"), item->uuid()}, {});
    } else if (item->type() == kLogicVideoType) {
        WSDevicePlayerItem video;
        video.mediaID = item->path();
        video.pathOnDevice = item->path();
        video.kind = WSDevicePlayerItem::KindVideo;
        m_backgroundQueue->addOperation([video] {
            DeviceMediaPlayer::sharedDeviceMediaPlayer()->playMediaOnDevice({video}, video.mediaID);
        });
        table->viewport()->update();
    }
}

// --- Deleting ----------------------------------------------------------------------------

void QVGalleryPhoneViewUILogic::removeMedia(QObject*, const QList<int>&)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const bool one = center->selectedMediaCount() < 2;
    const QString message = galleryLogicText(one ? "DELETE_FILE_FROM_PHONE" : "DELETE_FILES_FROM_PHONE");
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(
        galleryLogicText(one ? "DIALOGTITLE_DELETEITEM" : "DIALOGTITLE_DELETEITEMS"),
        QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, message, true, true);
    if (answer != 1)
        return;
    galleryLoader()->terminateLoadThumbnailOperations();
    auto task = std::make_shared<PhoneVCOp>();
    task->set_PhoneVcOpType(PhoneVCOp::GalleryPage);
    task->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
}

// --- The menu ------------------------------------------------------------------------------

QMenu* QVGalleryPhoneViewUILogic::contextMenu(QAbstractItemView* table, int row)
{
    if (!PCSongTrasaction::applicationIsActive() || !table || !table->model() || !table->selectionModel())
        return nullptr;
    const QList<int> before = galleryTableSelectedRows(table);
    if (!before.contains(row)) {
        table->clearSelection();
        if (row >= 0 && row < table->model()->rowCount()) {
            const QModelIndex index = table->model()->index(row, 0);
            table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
        table->viewport()->update();
    }
    return contextMenu(table, row, galleryTableSelectedRows(table));
}

QMenu* QVGalleryPhoneViewUILogic::contextMenu(QAbstractItemView* table, int, const QList<int>& selectIndexs)
{
    if (QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection().isEmpty())
        return nullptr;
    auto* menu = new PCPopupMenu(table);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool rowsSelected = !selectIndexs.isEmpty();

    QAction* move = nullptr;
    if (rowsSelected) {
        QMenu* albums = albumMenu(menu);
        albums->setTitle(galleryLogicText("RightMenu_MoveToAlbum"));
        move = menu->addMenu(albums);
    } else {
        move = menu->addAction(galleryLogicText("RightMenu_MoveToAlbum"));
    }
    move->setObjectName(QStringLiteral("RightMenu_MoveToAlbum"));

    QAction* copy = nullptr;
    if (rowsSelected) {
        QMenu* albums = albumMenuForThisComputer(menu);
        albums->setTitle(galleryLogicText("Copy_to_computer"));
        copy = menu->addMenu(albums);
    } else {
        copy = menu->addAction(galleryLogicText("Copy_to_computer"));
    }
    copy->setObjectName(QStringLiteral("Copy_to_computer"));

    QAction* remove = menu->addAction(galleryLogicText("RightMenu_Delete"));
    remove->setObjectName(QStringLiteral("RightMenu_Delete"));
    QObject::connect(remove, &QAction::triggered, menu, [this, selectIndexs] { removeMedia(nullptr, selectIndexs); });
    CustomMenu::layoutMenu(menu);
    return menu;
}

QMenu* QVGalleryPhoneViewUILogic::albumMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* create = menu->addAction(galleryLogicText("GALLERY_NEW_ALBUM"));
    create->setProperty("tag", phoneNewAlbumTag);
    QObject::connect(create, &QAction::triggered, menu, [this, create] { addToAlbum(create); });
    menu->addSeparator();
    const QString shown = m_dataSource ? m_dataSource->deviceAlbumID() : QString();
    int tag = phoneNewAlbumTag;
    for (const PCPhotoAlbumWithPhotosPtr& album : galleryLoader()->fetchDevicePhotoAlbums().value_or(QVGalleryPhoneViewDataManager::Albums())) {
        if (!album || (!shown.isEmpty() && album->albumID() == shown))
            continue;
        QAction* item = menu->addAction(album->albumName());
        item->setProperty("tag", ++tag);
        item->setData(QVariant::fromValue(std::shared_ptr<PCPhotoAlbum>(album)));
        QObject::connect(item, &QAction::triggered, menu, [this, item] { addToAlbum(item); });
    }
    return menu;
}

QMenu* QVGalleryPhoneViewUILogic::albumMenuForThisComputer(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* create = menu->addAction(galleryLogicText("GALLERY_NEW_ALBUM"));
    create->setProperty("tag", computerNewAlbumTag);
    QObject::connect(create, &QAction::triggered, menu, [this, create] { addToThisComputerAlbum(create); });
    menu->addSeparator();
    const auto albums = QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->fetchLeveledPhotoAlbums().value_or(
        QVNaviGalleryDataManager::PCPhotoAlbumList());
    int tag = computerNewAlbumTag;
    int groupTag = computerGroupAlbumTag;
    for (const auto& album : albums) {
        if (!album)
            continue;
        if (const auto group = std::dynamic_pointer_cast<PCPhotoAlbumGroup>(album)) {
            QMenu* sub = albumMenuForThisComputerUnderPhone(menu, *group, groupTag);
            sub->setTitle(group->albumName());
            QAction* entry = menu->addMenu(sub);
            entry->setProperty("tag", ++tag);
            continue;
        }
        QAction* item = menu->addAction(album->albumName());
        item->setProperty("tag", ++tag);
        item->setData(QVariant::fromValue(album));
        QObject::connect(item, &QAction::triggered, menu, [this, item] { addToThisComputerAlbum(item); });
    }
    return menu;
}

QMenu* QVGalleryPhoneViewUILogic::albumMenuForThisComputerUnderPhone(QWidget* parent, const PCPhotoAlbumGroup& group,
                                                                     int& tag)
{
    auto* menu = new QMenu(parent);
    for (const auto& album : group.albums()) {
        if (!album)
            continue;
        QAction* item = menu->addAction(album->albumName());
        item->setProperty("tag", ++tag);
        item->setData(QVariant::fromValue(album));
        QObject::connect(item, &QAction::triggered, menu, [this, item] { addToThisComputerAlbum(item); });
    }
    return menu;
}

// --- Commands ------------------------------------------------------------------------------

void QVGalleryPhoneViewUILogic::addToAlbum(const QAction* item)
{
    if (!item)
        return;
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (item->property("tag").toInt() == phoneNewAlbumTag) {
        const QStringList paths =
            QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->isMediaSelected() ? selectedPaths() : QStringList();
        if (paths.isEmpty())
            return;
        const QString albumPath = operation->createAlbumInDevice().value_or(QString());
        if (albumPath.isEmpty())
            return;
        const QString name = QFileInfo(albumPath).fileName();
        galleryLoader()->terminateLoadThumbnailOperations();
        PCLogControl::outputLog("NaviGallery addDeviceNewAlbum %s:%s", qPrintable(name),
                                qPrintable(paths.join(QStringLiteral(", "))));
        operation->newGalleryFromDeviceToDevice(paths, albumPath, name);
        PCLogControl::outputLog("NaviGallery addDeviceNewAlbum end");
        return;
    }
    galleryLoader()->terminateLoadThumbnailOperations();
    if (const auto album = item->data().value<std::shared_ptr<PCPhotoAlbum>>())
        operation->dragGalleryFromDeviceToDevice(selectedPaths(), album->albumPath(), album->albumName());
}

void QVGalleryPhoneViewUILogic::addToThisComputerAlbum(const QAction* item)
{
    if (!item || !QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->isMediaSelected())
        return;
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const auto center = OBLNotificationCenter::defaultCenter();
    QString targetPath, targetID, albumName;
    if (item->property("tag").toInt() == computerNewAlbumTag) {
        const auto album = operation->createPhotoAlbumInPC(QStringLiteral("NEW_MEDIA_ALBUM_INPHONEVIEW"));
        if (!album || album->albumID().isEmpty())
            return;
        galleryLoader()->terminateLoadThumbnailOperations();
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM), album->albumID()));
        targetPath = album->albumPath();
        targetID = album->albumID();
        albumName = album->albumName();
    } else {
        galleryLoader()->terminateLoadThumbnailOperations();
        const auto album = item->data().value<std::shared_ptr<PCPhotoAlbum>>();
        if (!album)
            return;
        targetPath = album->albumPath();
        albumName = album->albumName();
        if (album->albumID().startsWith(QLatin1String("NAVI_NODEID_CAMERASHOTS"))
            || album->albumID().startsWith(QLatin1String("NAVI_NODEID_ALLDOWNLOADS"))) {
            targetID = PCMediaDatabase::sharedPCMediaDatabase()->queryAlbumIDWithPath(album->albumPath());
            if (targetID.isEmpty()) {
                targetID = operation->createPhotoAlbum(album->albumPath());
                center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM), targetID));
            }
        } else {
            targetID = album->albumID();
        }
    }
    operation->dragMediaFromDevice(selectedPaths(), true, targetPath, targetID, albumName);
}

// --- Drags and drops ---------------------------------------------------------------------------

bool QVGalleryPhoneViewUILogic::tableViewWriteRowsWithIndexes(QVTableView*, const QList<int>& rows,
                                                              QMimeData* pasteboard)
{
    if (!pasteboard)
        return false;
    QList<QByteArray> records;
    for (const auto& item : rowsItems(rows))
        records.append(item->archive());
    QVGalleryPasteboard::writeRecords(*pasteboard, QVGalleryPasteboard::deviceGalleryFilesType, records,
                                      m_dataSource ? m_dataSource->deviceAlbumID() : QString());
    return true;
}

QStringList QVGalleryPhoneViewUILogic::tableViewPhoneMediaOfRows(QVTableView*, const QList<int>& rows,
                                                                 std::shared_ptr<PCSyncDevice>* phone)
{
    // Staged as real files under their phone names (made unique there);
    // the file manager then copies those.
    QStringList paths;
    for (const auto& item : rowsItems(rows)) {
        if (!item->path().isEmpty())
            paths.append(item->path());
    }
    if (phone)
        *phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return paths;
}

QPixmap QVGalleryPhoneViewUILogic::tableViewDragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                                        const QList<int>&, const QEvent* event, QPoint&)
{
    if (!table || !m_dataSource)
        return {};
    int row = -1;
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event))
        row = table->rowAt(table->viewport()->mapFromGlobal(mouse->globalPosition().toPoint()).y());
    const auto item = m_dataSource->galleryAtRow(row);
    if (!item)
        return {};
    return QPixmap::fromImage(drawImageWithBadgeNumber(item->name(), long(rows.size())));
}

bool QVGalleryPhoneViewUILogic::isGalleryFile(const QFileInfo& file)
{
    // The import-type check alone lets every class but songs pass, text
    // files too; the phone's gallery takes pictures and videos only.
    const PCMimeEntry* mime = PCMime::getMimeType(file.suffix());
    return mime && PCMediaOperation::isMediaClassMatchedImportType(kGalleryLogicImportType, mime->mediaClass)
        && (mime->mediaClass.startsWith(QLatin1String("object.item.imageItem"))
            || mime->mediaClass.startsWith(QLatin1String("object.item.videoItem")));
}

bool QVGalleryPhoneViewUILogic::isDroppableEntry(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists()) {
        PCLogControl::outputLog("dragfromPC:Path[%s],isExist[%d],isDir[%d]", qPrintable(path), 0, 0);
        return false;
    }
    if (info.isDir())
        return true;
    const PCMimeEntry* mime = PCMime::getMimeType(info.suffix());
    if (!mime) {
        PCLogControl::outputLog("not supprted:%s", qPrintable(path));
        return false;
    }
    if (isGalleryFile(info))
        return true;
    PCLogControl::outputLog("mediaClass:%s not support:%s", qPrintable(mime->mediaClass), qPrintable(path));
    return false;
}

Qt::DropAction QVGalleryPhoneViewUILogic::tableViewValidateDrop(QVTableView* table, QDropEvent* drop, int, bool)
{
    if (!drop || !drop->mimeData() || !drop->mimeData()->hasUrls())
        return Qt::IgnoreAction;
    const QStringList paths = QVGalleryPasteboard::droppedFilePaths(*drop->mimeData());
    if (std::none_of(paths.begin(), paths.end(), &QVGalleryPhoneViewUILogic::isDroppableEntry))
        return Qt::IgnoreAction;
    // The whole table takes the files: no row is marked.
    if (table)
        table->setDropIndicatorShown(false);
    return Qt::CopyAction;
}

bool QVGalleryPhoneViewUILogic::tableViewAcceptDrop(QVTableView* table, QDropEvent* drop, int, bool)
{
    if (!drop || !drop->mimeData() || !drop->mimeData()->hasUrls())
        return false;
    if (table && (drop->source() == table || drop->source() == table->viewport()))
        return false;
    const QStringList paths = QVGalleryPasteboard::droppedFilePaths(*drop->mimeData());
    if (paths.isEmpty())
        return false;
    galleryLoader()->terminateLoadThumbnailOperations();
    const auto album = galleryLoader()->fetchPhotoAlbumWithAlbumID(m_dataSource ? m_dataSource->deviceAlbumID() : QString());
    const QString albumPath = album ? album->albumPath() : QString();
    const QString albumName = album ? album->albumName() : QString();
    // A dropped folder may be deep, large or loop through links: it is
    // walked on a worker, links not followed, and the send starts back on
    // the main thread.
    QVFolderWalker::sharedQVFolderWalker()->walkInBackground(
        paths, &QVGalleryPhoneViewUILogic::isGalleryFile, [albumPath, albumName](const QStringList& files) {
            if (!files.isEmpty())
                PCMediaOperation::sharedPCMediaOperation()->dragSystemGalleryToDevice(files, albumPath, albumName);
        });
    return true;
}
