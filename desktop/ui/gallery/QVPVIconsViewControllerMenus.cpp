// The icons page and the phone: sending icons to the phone and removing
// them from their on-phone indicators, and the context menu with its album
// submenus and their commands (to a library album, to a phone album, show
// the file, delete).
#include "QVPVIconsViewController.h"

#include "CustomMenu.h"
#include "DCCollectionView.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperation.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCDeviceMgr.h"
#include "PCGalleryContent.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "PCPhotoAlbumWithPhotos.h"
#include "PCPopupMenu.h"
#include "PCSyncDevice.h"
#include "QVCollectionViewController.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVNaviGalleryDataManager.h"
#include "QVPVMediaContent.h"
#include "QVPageShell.h"
#include "QVViewPathMgr.h"

#include <QMenu>
#include <QWidgetAction>

namespace {

// The page's background lane for sends and removals: the hand-over reads
// the media store, never a widget. Made on first use, waited for at quit.
class QVIconsPageWork
{
public:
    QVIconsPageWork() { queue.setMaxConcurrentOperationCount(2); }
    ~QVIconsPageWork()
    {
        queue.cancelAllOperations();
        queue.waitUntilAllOperationsAreFinished();
    }
    static void run(std::function<void()> work)
    {
        OBLSingleton<QVIconsPageWork>::instance()->queue.addOperation(std::make_shared<OBLOperation>(std::move(work)));
    }

    OBLOperationQueue queue;
};

QString iconsMenuText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

const QString iconsPageEventKey = QStringLiteral("32768");
const QString iconsCameraShotsPrefix = QStringLiteral("NAVI_NODEID_CAMERASHOTS");
const QString iconsAllDownloadsPrefix = QStringLiteral("NAVI_NODEID_ALLDOWNLOADS");
const QString iconsBurstMarker = QStringLiteral("PC_Media_ID_For_Burst_Files");
const QString iconsQuovaMarker = QStringLiteral("PC_Media_ID_For_Quova_Files");
constexpr int iconsGalleryMediaType = 2;

void iconsPostCreatedAlbum(const QString& albumID)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEALBUM"), albumID));
}

// The media IDs a selection stands for: a burst's or a highlight video's
// members, or the file itself.
QStringList iconSelectionMediaIDs(const QVariantList& selection)
{
    QStringList ids;
    for (const QVariant& item : selection) {
        const QVariantMap info = item.toMap();
        const QString id = info.value(QStringLiteral("PC_Media_ID")).toString();
        QString membersKey;
        if (id == iconsBurstMarker)
            membersKey = QStringLiteral("PC_Media_Burst_Files");
        else if (id == iconsQuovaMarker)
            membersKey = QStringLiteral("PC_Media_Quova_Files");
        if (membersKey.isNull()) {
            if (!id.isEmpty())
                ids.append(id);
            continue;
        }
        for (const QVariant& member : info.value(membersKey).toList()) {
            const QString memberID = member.toMap().value(QStringLiteral("PC_Media_ID")).toString();
            if (!memberID.isEmpty())
                ids.append(memberID);
        }
    }
    return ids;
}

} // namespace

void QVPVIconsViewController::waitForBackgroundWork()
{
    OBLSingleton<QVIconsPageWork>::instance()->queue.waitUntilAllOperationsAreFinished();
}

// --- Sending and removing -------------------------------------------------------------------

bool QVPVIconsViewController::refusedWhileBusy(const char* messageKey)
{
    const auto busy = MessageBody::sharedMessageBody();
    if (!busy->isTaskRun() || MessageBody::allowMultTaskRunPool())
        return false;
    ShowMessageBox(iconsMenuText(messageKey), QVMessageBox::StyleOK, busy->loadingMessageBodyFromTask());
    return true;
}

void QVPVIconsViewController::transferIcons(const std::shared_ptr<QVPVMediaContent>& clicked,
                                            const Transfer& transfer)
{
    if (!clicked || refusedWhileBusy(transfer.messageKey))
        return;
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    QList<int> selected = grid ? grid->selectionIndexes() : QList<int>();
    std::sort(selected.begin(), selected.end());
    const QPointer<QVPVIconsViewController> page(this);
    if (!grid)
        return;
    // The entries are taken here, on the main thread, as the grid shows them
    // when the indicator was clicked; the background only hands them on once
    // the phone's storages let them go.
    QList<std::shared_ptr<QVPVMediaContent>> entries;
    bool clickedIsSelected = false;
    const QVariantList shown = grid->contentArray();
    for (const int index : std::as_const(selected)) {
        if (const auto entry = shown.value(index).value<std::shared_ptr<QVPVMediaContent>>()) {
            entries.append(entry);
            clickedIsSelected = clickedIsSelected || entry == clicked;
        }
    }
    if (!clickedIsSelected)
        entries = {clicked};
    const bool send = transfer.send;
    QVPageShell::shared()->loadWaitWindowThen(transfer.operation, int(selected.size()), [page, entries, send] {
        if (!page)
            return;
        QString eventID;
        const bool eventPage = page->isEventPage();
        if (eventPage) {
            const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
            const QStringList keys = paths->level1Keys();
            const QStringList values = paths->level1Values();
            const qsizetype at = keys.indexOf(iconsPageEventKey);
            eventID = at >= 0 ? values.value(at) : QString();
            // Without its event an event page sends and removes nothing.
            if (eventID.isEmpty())
                return;
        }
        QVIconsPageWork::run([entries, eventPage, eventID, send] {
            QStringList mediaIDs;
            PCMediaOperation::UserData items;
            for (const auto& entry : entries) {
                mediaIDs.append(entry->contentUUIDsAry());
                for (const std::shared_ptr<PCGalleryContent>& item : entry->transformToGalleryContent())
                    items.append(item);
            }
            const QStringList eventIDs = eventPage ? QStringList{eventID} : QStringList();
            const auto operations = PCMediaOperation::sharedPCMediaOperation();
            if (send)
                operations->sendMediaToDevice(mediaIDs, iconsGalleryMediaType, QString(), items, eventIDs);
            else
                operations->removeMediaFromDevice(mediaIDs, QString(), items, eventIDs);
        });
    });
}

void QVPVIconsViewController::galleryIconItemsAddToDevice(const std::shared_ptr<QVPVMediaContent>& entry)
{
    transferIcons(entry, {"Unabletosendtophone", 100, true});
}

void QVPVIconsViewController::galleryIconItemsRemoveFromDevice(const std::shared_ptr<QVPVMediaContent>& entry)
{
    transferIcons(entry, {"Unable_remove_from_phone", 101, false});
}

// --- Menus --------------------------------------------------------------------------------------

qint64 QVPVIconsViewController::selectedIconsCount() const
{
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    return grid ? grid->selectionIndexes().size() : 0;
}

qint64 QVPVIconsViewController::selectedIconsContentsCount() const
{
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    if (!grid)
        return 0;
    qint64 count = 0;
    const QVariantList shown = grid->contentArray();
    for (const int index : grid->selectionIndexes()) {
        if (const auto entry = shown.value(index).value<std::shared_ptr<QVPVMediaContent>>())
            count += entry->contentUUIDsAry().size();
    }
    return count;
}

std::unique_ptr<PCPopupMenu> QVPVIconsViewController::contextMenu()
{
    auto menu = std::make_unique<PCPopupMenu>();
    const QPointer<QVPVIconsViewController> page(this);
    // Submenus draw as the system's own items, so that they open on hover.
    const auto addSubmenu = [&menu](const char* key, std::unique_ptr<QMenu> submenu) {
        QAction* item = menu->addAction(iconsMenuText(key));
        item->setObjectName(QString::fromLatin1(key));
        submenu->setParent(menu.get(), submenu->windowFlags());
        item->setMenu(submenu.release());
        return item;
    };
    const auto addItem = [&menu](const char* key, std::function<void()> action) {
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(menu.get(), iconsMenuText(key), QString(), false);
        item->setObjectName(QString::fromLatin1(key));
        item->setEnabled(bool(action));
        if (action)
            QObject::connect(item, &QAction::triggered, menu.get(), std::move(action));
        return item;
    };

    if (isAlbumPage())
        addSubmenu("RightMenu_MoveToAlbum", albumMenu());
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = devices->queryPhoneDevice(devices->deviceUUID());
    if (phone && !phone->deviceStorage().isEmpty())
        addSubmenu("Copy_to_phone", phoneAlbumMenu());
    std::function<void()> show;
    if (selectedIconsCount() == 1) {
        show = [page] {
            if (page)
                page->showFile();
        };
    }
    addItem("Mac_Menu_ShowFile", show);
    addItem("RightMenu_Delete", [page] {
        if (page)
            page->removeFromDisk();
    });
    CustomMenu::layoutMenu(menu.get());
    return menu;
}

std::unique_ptr<QMenu> QVPVIconsViewController::albumMenu()
{
    const QStringList level1 = QVViewPathMgr::sharedQVViewPathMgr()->level1Values();
    const QString leftOut = level1.isEmpty() ? QString() : level1.last();
    return QVAlbumTargetMenus::libraryAlbumMenu(leftOut, toAlbum());
}

std::unique_ptr<QMenu> QVPVIconsViewController::albumMenuForThisComputerUnderPhone(
    const std::shared_ptr<PCPhotoAlbumGroup>& group, const QString& clickAlbumId)
{
    return QVAlbumTargetMenus::groupAlbumMenu(group, clickAlbumId, toAlbum());
}

std::unique_ptr<QMenu> QVPVIconsViewController::phoneAlbumMenu()
{
    const QPointer<QVPVIconsViewController> page(this);
    return QVAlbumTargetMenus::phoneAlbumMenu([page](int tag, const std::shared_ptr<PCPhotoAlbum>& album) {
        if (page)
            page->addToPhoneAlbum(tag, album);
    });
}

QVAlbumTargetMenus::Pick QVPVIconsViewController::toAlbum()
{
    const QPointer<QVPVIconsViewController> page(this);
    return [page](int tag, const std::shared_ptr<PCPhotoAlbum>& album) {
        if (page)
            page->addToAlbum(tag, album);
    };
}

std::unique_ptr<QMenu> QVPVIconsViewController::phoneMenu()
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    for (const PCSyncDevicePtr& phone : phones) {
        if (!phone)
            continue;
        QAction* item = menu->addAction(phone->deviceName());
        item->setData(phone->deviceUUID());
        std::unique_ptr<QMenu> albums = phoneAlbumMenu();
        albums->setParent(menu.get(), albums->windowFlags());
        item->setMenu(albums.release());
    }
    return menu;
}

// --- Menu commands ---------------------------------------------------------------------------------

void QVPVIconsViewController::addToAlbum(int tag, const std::shared_ptr<PCPhotoAlbum>& album)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const auto operations = PCMediaOperation::sharedPCMediaOperation();
    if (tag == newLibraryAlbumTag) {
        const std::shared_ptr<PCPhotoAlbum> created = operations->createPhotoAlbumInPC();
        const QVariantList selection = center->getSelection();
        // Cancelled, refused or not made: nothing to add to.
        if (!created || created->albumID().isEmpty() || selection.isEmpty())
            return;
        operations->addGalleryToNewAlbum(selection, created->albumID(), created->albumName());
        return;
    }
    const QVariantList selection = center->getSelection();
    if (!album || selection.isEmpty())
        return;
    QString albumID = album->albumID();
    if (albumID.startsWith(iconsCameraShotsPrefix) || albumID.startsWith(iconsAllDownloadsPrefix)) {
        // A phone's special folder becomes a library album of its own path,
        // made on first use.
        albumID = PCMediaDatabase::sharedPCMediaDatabase()->queryAlbumIDWithPath(album->albumPath());
        if (albumID.isEmpty()) {
            albumID = operations->createPhotoAlbum(album->albumPath());
            if (albumID.isEmpty())
                return;
            iconsPostCreatedAlbum(albumID);
        }
    }
    operations->addGalleryToAlbum(selection, albumID, album->albumName());
}

void QVPVIconsViewController::addToPhoneAlbum(int tag, const std::shared_ptr<PCPhotoAlbum>& album)
{
    if (refusedWhileBusy("Unabletosendtophone"))
        return;
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (!center->isMediaSelected())
        return;
    QString albumPath;
    QString albumName;
    const auto operations = PCMediaOperation::sharedPCMediaOperation();
    if (tag == newPhoneAlbumTag) {
        const std::optional<QString> created = operations->createAlbumInDevice();
        // Cancelled, or no usable phone: nothing to copy into.
        if (!created || created->isEmpty())
            return;
        albumPath = *created;
        albumName = albumPath.section(u'/', -1, -1, QString::SectionSkipEmpty);
    } else {
        if (!album)
            return;
        albumPath = album->albumPath();
        albumName = album->albumName();
    }
    const QVariantList selection = center->getSelection();
    if (selection.isEmpty())
        return;
    PCMediaOperation::MediaFileList files;
    for (const QString& mediaID : iconSelectionMediaIDs(selection)) {
        if (auto file = operations->fetchGalleryMediaFileWithID(mediaID))
            files.append(std::move(file));
    }
    operations->dragGalleryFileToDeviceAlbum(files, albumPath, albumName);
}

void QVPVIconsViewController::showFile()
{
    PCMediaOperation::sharedPCMediaOperation()->showLocalMediaFiles(
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection());
}

void QVPVIconsViewController::removeFromDisk()
{
    // After the menu's, the key's or the button's own event has finished.
    const QPointer<QVPVIconsViewController> page(this);
    OBLMainThread::async([page] {
        if (!page)
            return;
        if (page->isEventPage())
            page->removeInGalleryTimeline();
        else if (page->isAlbumPage())
            page->removeInGalleryAlbum();
    });
}
