// The gallery page's context menu and its album submenus with their
// commands (to a library album, to a phone album, show the files, delete),
// and the selection kept consistent with the groups the grid shows.
#include "QVGalleryViewController.h"

#include "CustomMenu.h"
#include "DCCollectionView.h"
#include "OBLEvent.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceMgr.h"
#include "PCMediaDatabase.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "PCPhotoAlbumWithPhotos.h"
#include "PCPopupMenu.h"
#include "PCSyncDevice.h"
#include "QVAlbumContent.h"
#include "QVAlbumsCVDataSource.h"
#include "QVCollectionViewController.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVMediaSelectionCenter.h"
#include "QVNaviGalleryDataManager.h"
#include "QVTimelineCVDataSource.h"

#include <QMenu>
#include <QWidgetAction>

namespace {

QString menuText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

const QString cameraShotsPrefix = QStringLiteral("NAVI_NODEID_CAMERASHOTS");
const QString allDownloadsPrefix = QStringLiteral("NAVI_NODEID_ALLDOWNLOADS");

void postCreatedAlbum(const QString& albumID)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEALBUM"), albumID));
}

// The selection key of a shown entry: an album entry's first album, an
// event's ID; null for anything else.
QString selectionKeyOf(const QVariant& entry)
{
    if (const auto album = entry.value<std::shared_ptr<QVAlbumContent>>())
        return album->uuids().value(0);
    if (const auto event = entry.value<std::shared_ptr<OBLEvent>>())
        return event->uuid();
    return {};
}

} // namespace

// --- Menus ------------------------------------------------------------------------------

qint64 QVGalleryViewController::selectedGroupsCount() const
{
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    return grid ? grid->selectionIndexes().size() : 0;
}

qint64 QVGalleryViewController::selectedGroupsContentsCount() const
{
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    if (!grid)
        return 0;
    qint64 count = 0;
    const QVariantList shown = grid->contentArray();
    for (const int index : grid->selectionIndexes()) {
        const QVariant entry = shown.value(index);
        if (const auto album = entry.value<std::shared_ptr<QVAlbumContent>>())
            count += qint64(album->itemCount());
        else if (const auto event = entry.value<std::shared_ptr<OBLEvent>>())
            count += std::max<qint64>(event->itemCount(), 0);
    }
    return count;
}

std::unique_ptr<PCPopupMenu> QVGalleryViewController::contextMenu()
{
    auto menu = std::make_unique<PCPopupMenu>();
    const QPointer<QVGalleryViewController> page(this);
    const bool albums = category() == CategoryAlbums;
    // Submenus draw as the system's own items, so that they open on hover.
    const auto addSubmenu = [&menu](const char* key, std::unique_ptr<QMenu> submenu) {
        QAction* item = menu->addAction(menuText(key));
        item->setObjectName(QString::fromLatin1(key));
        if (submenu) {
            submenu->setParent(menu.get(), submenu->windowFlags());
            item->setMenu(submenu.release());
        }
        item->setEnabled(item->menu() != nullptr);
        return item;
    };
    const auto addItem = [&menu](const char* key, std::function<void()> action) {
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(menu.get(), menuText(key), QString(), false);
        item->setObjectName(QString::fromLatin1(key));
        item->setEnabled(bool(action));
        if (action)
            QObject::connect(item, &QAction::triggered, menu.get(), std::move(action));
        return item;
    };

    if (albums)
        addSubmenu("RightMenu_MoveToAlbum", selectedGroupsContentsCount() > 0 ? albumMenu() : nullptr);
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = devices->queryPhoneDevice(devices->deviceUUID());
    if (phone && !phone->deviceStorage().isEmpty())
        addSubmenu("Copy_to_phone", phoneAlbumMenu());
    std::function<void()> show;
    if (albums && selectedGroupsCount() == 1) {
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

std::unique_ptr<QMenu> QVGalleryViewController::albumMenu()
{
    QString leftOut;
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    if (category() == CategoryAlbums && grid && grid->selectionIndexes().size() == 1) {
        if (const auto album =
                grid->contentArray().value(grid->selectionIndexes().first()).value<std::shared_ptr<QVAlbumContent>>())
            leftOut = album->uuids().value(0);
    }
    return QVAlbumTargetMenus::libraryAlbumMenu(leftOut, toAlbum());
}

std::unique_ptr<QMenu> QVGalleryViewController::albumMenuForThisComputerUnderPhone(
    const std::shared_ptr<PCPhotoAlbumGroup>& group, const QString& clickAlbumId)
{
    return QVAlbumTargetMenus::groupAlbumMenu(group, clickAlbumId, toAlbum());
}

std::unique_ptr<QMenu> QVGalleryViewController::phoneAlbumMenu()
{
    const QPointer<QVGalleryViewController> page(this);
    return QVAlbumTargetMenus::phoneAlbumMenu([page](int tag, const std::shared_ptr<PCPhotoAlbum>& album) {
        if (page)
            page->addToPhoneAlbum(tag, album);
    });
}

QVAlbumTargetMenus::Pick QVGalleryViewController::toAlbum()
{
    const QPointer<QVGalleryViewController> page(this);
    return [page](int tag, const std::shared_ptr<PCPhotoAlbum>& album) {
        if (page)
            page->addToAlbum(tag, album);
    };
}

// --- Menu commands -------------------------------------------------------------------------

void QVGalleryViewController::addToAlbum(int tag, const std::shared_ptr<PCPhotoAlbum>& album)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const auto operations = PCMediaOperation::sharedPCMediaOperation();
    if (tag == newLibraryAlbumTag) {
        const std::shared_ptr<PCPhotoAlbum> created = operations->createPhotoAlbumInPC();
        // Cancelled, refused or not made: nothing to add to, nothing to tell.
        if (!created || created->albumID().isEmpty())
            return;
        if (center->getSelectionCount() > 0)
            operations->addGalleryGroupToNewAlbum(center->getSelection(), created->albumID(), created->albumName());
        postCreatedAlbum(created->albumID());
        return;
    }
    if (!album || center->getSelectionCount() == 0)
        return;
    QString albumID = album->albumID();
    if (albumID.startsWith(cameraShotsPrefix) || albumID.startsWith(allDownloadsPrefix)) {
        // A phone's special folder becomes a library album of its own path,
        // made on first use.
        albumID = PCMediaDatabase::sharedPCMediaDatabase()->queryAlbumIDWithPath(album->albumPath());
        if (albumID.isEmpty()) {
            albumID = operations->createPhotoAlbum(album->albumPath());
            if (albumID.isEmpty())
                return;
            postCreatedAlbum(albumID);
        }
    }
    operations->addGalleryGroupToAlbum(center->getSelection(), albumID, album->albumName());
}

void QVGalleryViewController::addToPhoneAlbum(int tag, const std::shared_ptr<PCPhotoAlbum>& album)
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
        // Cancelled, refused, or no usable phone: nothing to copy into.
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
    if (category() == CategoryAlbums) {
        operations->dragGalleryAlbumToDeviceAlbum(selection, albumPath, albumName);
    } else if (category() == CategoryTimeline) {
        PCMediaOperation::EventList events;
        for (const QVariant& value : selection) {
            const auto event = OBLEvent::initWithDict(value.toMap());
            if (event && !event->uuid().isEmpty())
                events.append(event);
        }
        operations->dragGalleryTimelineToDeviceAlbum(events, albumPath, albumName);
    }
}

void QVGalleryViewController::showFile()
{
    PCMediaOperation::sharedPCMediaOperation()->showGroupFiles(
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection());
}

void QVGalleryViewController::removeFromDisk()
{
    // After the menu's or the key's own event has finished.
    const QPointer<QVGalleryViewController> page(this);
    OBLMainThread::async([page] {
        if (!page)
            return;
        if (page->category() == CategoryAlbums)
            page->removeInGalleryAlbum();
        else if (page->category() == CategoryTimeline)
            page->removeInGalleryTimeline();
    });
}

// --- Selection -------------------------------------------------------------------------------

void QVGalleryViewController::updateGallerySelectCenter()
{
    if (category() == CategoryTimeline)
        updateGalleryTimelineSC();
    else if (category() == CategoryAlbums)
        updateGalleryAlbumSC();
}

void QVGalleryViewController::updateGalleryAlbumSC()
{
    if (const auto dataSource = m_albumsCVDataSource)
        setSelectCenter(dataSource->albumContents());
}

void QVGalleryViewController::updateGalleryTimelineSC()
{
    if (const auto dataSource = m_timelineCVDataSource)
        setSelectCenter(dataSource->events());
}

void QVGalleryViewController::setSelectCenter(const QList<std::shared_ptr<QVAlbumContent>>& albums)
{
    QStringList keys;
    for (const auto& album : albums) {
        if (album)
            keys.append(album->uuids().value(0));
    }
    setSelectCenterKeys(keys);
}

void QVGalleryViewController::setSelectCenter(const QList<std::shared_ptr<OBLEvent>>& events)
{
    QStringList keys;
    for (const auto& event : events) {
        if (event)
            keys.append(event->uuid());
    }
    setSelectCenterKeys(keys);
}

void QVGalleryViewController::setSelectCenterKeys(const QStringList& keysInOrder)
{
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&keysInOrder](QVMediaSelectionCenter& center) {
        const QVariantMap previous = center.getSelectionDict();
        QVariantList kept;
        QVariantMap keptDict;
        for (const QString& key : keysInOrder) {
            const auto found = previous.constFind(key);
            if (key.isEmpty() || found == previous.constEnd() || keptDict.contains(key))
                continue;
            kept.append(found.value());
            keptDict.insert(key, found.value());
        }
        if (kept.isEmpty()) {
            center.clearSelection();
            return;
        }
        center.setSelectedMediaType(QVMediaSelectionCenter::TypeLibraryPhoto);
        center.setIsMediaSelected(true);
        center.setIsGroup(true);
        center.setSelectionAry(kept);
        center.setSelectionDict(keptDict);
        center.setSelectedMediaCount(kept.size());
        center.setIsSelectOne(kept.size() == 1);
    });
}

void QVGalleryViewController::refreshSelectUI()
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const QStringList keys = center->getSelectionDictAllKeys();
    if (!center->isMediaSelected() || keys.isEmpty())
        return;
    m_hops.onMainThread([this, keys] {
        DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
        if (!grid)
            return;
        QList<int> indexes;
        const QVariantList shown = grid->contentArray();
        for (int i = 0; i < shown.size(); ++i) {
            if (keys.contains(selectionKeyOf(shown.at(i))))
                indexes.append(i);
        }
        if (!indexes.isEmpty() && indexes != grid->selectionIndexes())
            grid->selectItemsAtIndexes(indexes);
    });
}
