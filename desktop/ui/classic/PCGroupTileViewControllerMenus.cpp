// The tile page's answers to the user: the context menu and its submenus,
// their actions, the keys, the tile callbacks and the on-phone indicator.
#include "PCGroupTileViewController.h"

#include "MessageBody.h"
#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaDatabaseLoops.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"

#include <QAction>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr int newTileMenuItemTag = 1000;

QString tileMenuText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

bool isMusicTileType(qint64 type)
{
    switch (type) {
    case PCGroupContent::TypeRecentMusic:
    case PCGroupContent::TypePlaylist:
    case PCGroupContent::TypeMusicAlbum:
    case PCGroupContent::TypeGenre:
    case PCGroupContent::TypeSongs:
    case PCGroupContent::TypeArtist:
    case PCGroupContent::TypeGenreAlbum:
        return true;
    default:
        return false;
    }
}

// A menu item's tag and represented object.
QVariant menuItemData(int tag, const QVariant& object = {})
{
    return QVariantMap{{QStringLiteral("tag"), tag}, {QStringLiteral("object"), object}};
}

int menuTagOf(const QAction* item)
{
    return item ? item->data().toMap().value(QStringLiteral("tag")).toInt() : 0;
}

QVariant menuObjectOf(const QAction* item)
{
    return item ? item->data().toMap().value(QStringLiteral("object")) : QVariant();
}

QString tileMediaIDOf(const PCMediaFile& file)
{
    return file.mediaID().value_or(QString());
}

} // namespace

QVariantList PCGroupTileViewController::libraryGroupRecords(const QVariantList& records)
{
    static const QHash<qint64, int> libraryTypes = {
        {PCGroupContent::TypeGalleryAlbum, 0}, {PCGroupContent::TypeGalleryEvent, 1},
        {PCGroupContent::TypePlaylist, 3},     {PCGroupContent::TypeMusicAlbum, 1},
        {PCGroupContent::TypeGenre, 4},        {PCGroupContent::TypeArtist, 0},
    };
    QVariantList converted;
    for (const QVariant& entry : records) {
        QVariantMap record = entry.toMap();
        const qint64 type = record.value(QStringLiteral("PC_Group_Type")).toLongLong();
        if (libraryTypes.contains(type))
            record.insert(QStringLiteral("PC_Group_Type"), libraryTypes.value(type));
        converted.append(record);
    }
    return converted;
}

QVariantList PCGroupTileViewController::fileCheckGroupRecords(const QVariantList& records)
{
    QVariantList converted;
    for (const QVariant& entry : libraryGroupRecords(records)) {
        QVariantMap record = entry.toMap();
        const int type = record.value(QStringLiteral("PC_Group_Type")).toInt();
        if (type == 0 || type == 1 || type == 4 || type == PCGroupContent::TypeGenreAlbum)
            record.insert(QStringLiteral("PC_Group_ID"), record.value(QStringLiteral("PC_Group_Name")));
        converted.append(record);
    }
    return converted;
}

QVariantList PCGroupTileViewController::revealGroupRecords(const QVariantList& records)
{
    QVariantList converted;
    for (const QVariant& entry : records) {
        QVariantMap record = entry.toMap();
        if (record.value(QStringLiteral("PC_Group_Type")).toLongLong() == PCGroupContent::TypeGalleryAlbum)
            record.insert(QStringLiteral("PC_Group_Type"), 0);
        converted.append(record);
    }
    return converted;
}

int PCGroupTileViewController::libraryMusicGroupType(qint64 type)
{
    switch (type) {
    case PCGroupContent::TypeMusicAlbum:
        return 1;
    case PCGroupContent::TypeGenre:
        return 4;
    case PCGroupContent::TypeArtist:
        return 0;
    default:
        return int(type);
    }
}

// --- Menus -------------------------------------------------------------------

std::unique_ptr<QMenu> PCGroupTileViewController::contextMenu()
{
    auto menu = std::make_unique<QMenu>();
    const QPointer<PCGroupTileViewController> page(this);
    // An item acts only while the page lives; without an action it shows
    // disabled, as an item without target does.
    auto add = [&](QMenu* into, const QString& title, void (PCGroupTileViewController::*action)(),
                   bool enabled) -> QAction* {
        QAction* item = into->addAction(title);
        item->setEnabled(enabled);
        if (enabled && action)
            connect(item, &QAction::triggered, into, [page, action] {
                if (page)
                    (page.data()->*action)();
            });
        return item;
    };
    auto attach = [&](QAction* item, std::unique_ptr<QMenu> submenu) {
        submenu->setParent(menu.get(), submenu->windowFlags());
        item->setMenu(submenu.release());
    };

    const qint64 type = groupType();
    const qint64 items = selectedGroupsContentsConunt();
    const qsizetype selected = m_tileArrayController->selectedObjects().size();
    if (isMusicTileType(type)) {
        add(menu.get(), tileMenuText("RightMenu_Play"), &PCGroupTileViewController::playGroup, items > 0);
        QAction* playlists = add(menu.get(), tileMenuText("RightMenu_AddToPlayList"), nullptr, true);
        if (items > 0)
            attach(playlists, playlistMenu());
        add(menu.get(), tileMenuText("RightMenu_GetSongInformation"), &PCGroupTileViewController::getInfo,
            items > 0 && !isAllAACMusicFile());
        add(menu.get(), tileMenuText("Mac_Menu_ShowFile"), &PCGroupTileViewController::showFile, false);
        add(menu.get(), tileMenuText("RightMenu_Delete"), &PCGroupTileViewController::removeFromDisk, true);
    } else if (type == PCGroupContent::TypeGalleryAlbum || type == PCGroupContent::TypeGalleryMonth) {
        QAction* albums = add(menu.get(), tileMenuText("RightMenu_MoveToAlbum"), nullptr, items > 0);
        if (items > 0)
            attach(albums, albumMenu());
        add(menu.get(), tileMenuText("Mac_Menu_ShowFile"), &PCGroupTileViewController::showFile,
            type == PCGroupContent::TypeGalleryAlbum);
        add(menu.get(), tileMenuText("RightMenu_Delete"), &PCGroupTileViewController::removeFromDisk, true);
    } else if (type == PCGroupContent::TypeGalleryEvent) {
        const qsizetype shown = m_tileArrayController->arrangedObjects().size();
        add(menu.get(), tileMenuText("Merge_to"), &PCGroupTileViewController::openEventlist,
            items > 0 && selected >= 1 && selected < shown);
        add(menu.get(), tileMenuText("Mac_Menu_ShowFile"), &PCGroupTileViewController::showFile, false);
        add(menu.get(), tileMenuText("Menu_Rename"), &PCGroupTileViewController::eventRename, selected == 1);
        add(menu.get(), tileMenuText("RightMenu_Delete"), &PCGroupTileViewController::removeFromDisk, true);
    }
    return menu;
}

QString PCGroupTileViewController::selectAlbumId() const
{
    if (groupType() != PCGroupContent::TypeGalleryAlbum)
        return {};
    const PCGroupContentList selected = m_tileArrayController->selectedObjects();
    return selected.size() == 1 && selected.first() ? selected.first()->groupUUID() : QString();
}

std::unique_ptr<QMenu> PCGroupTileViewController::albumMenu()
{
    auto menu = std::make_unique<QMenu>();
    const QPointer<PCGroupTileViewController> page(this);
    auto add = [&](const QString& title, int tag, const QVariant& object) {
        QAction* item = menu->addAction(title);
        item->setData(menuItemData(tag, object));
        connect(item, &QAction::triggered, menu.get(), [page, item] {
            if (page)
                page->addToAlbum(item);
        });
    };
    add(tileMenuText("GALLERY_NEW_ALBUM"), newTileMenuItemTag, {});
    const QString excluded = selectAlbumId();
    int tag = newTileMenuItemTag;
    PCMediaDatabaseLoops::loopPhotoAlbum(*PCMediaDatabase::sharedPCMediaDatabase(),
                                         [&](const QString& albumID, const QString& name, qint64, const QString&,
                                             bool&) {
                                             if (!excluded.isEmpty() && albumID == excluded)
                                                 return;
                                             if (tag == newTileMenuItemTag)
                                                 menu->addSeparator();
                                             add(name, ++tag, albumID);
                                         });
    return menu;
}

std::unique_ptr<QMenu> PCGroupTileViewController::playlistMenu()
{
    auto menu = std::make_unique<QMenu>();
    const QPointer<PCGroupTileViewController> page(this);
    auto add = [&](const QString& title, int tag, const QVariant& object) {
        QAction* item = menu->addAction(title);
        item->setData(menuItemData(tag, object));
        connect(item, &QAction::triggered, menu.get(), [page, item] {
            if (page)
                page->addToPlaylist(item);
        });
    };
    QString excluded;
    const PCGroupContentList selected = m_tileArrayController->selectedObjects();
    if (selected.size() == 1 && selected.first()) {
        const qint64 type = groupType();
        if (type == PCGroupContent::TypePlaylist
            || (type == PCGroupContent::TypeRecentMusic && selected.first()->groupType() == PCGroupContent::TypePlaylist))
            excluded = selected.first()->groupUUID();
    }
    add(tileMenuText("RightMenu_AddPlayList"), newTileMenuItemTag, {});
    int tag = newTileMenuItemTag;
    PCMediaDatabaseLoops::loopMusicPlaylist(*PCMediaDatabase::sharedPCMediaDatabase(),
                                            [&](const QString& playlistID, const QString&, const QString& name,
                                                qint32, qint32, bool&) {
                                                if (!excluded.isEmpty() && playlistID == excluded)
                                                    return;
                                                if (tag == newTileMenuItemTag)
                                                    menu->addSeparator();
                                                add(name, ++tag, playlistID);
                                            });
    return menu;
}

std::unique_ptr<QMenu> PCGroupTileViewController::phoneMenu()
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    const QPointer<PCGroupTileViewController> page(this);
    const bool enabled = graySendToPhone();
    for (const PCSyncDevicePtr& phone : phones) {
        if (!phone)
            continue;
        QAction* item = menu->addAction(phone->deviceName());
        item->setData(menuItemData(0, phone->deviceUUID()));
        item->setEnabled(enabled);
        if (enabled)
            connect(item, &QAction::triggered, menu.get(), [page, item] {
                if (page)
                    page->moveToPhone(item);
            });
    }
    return menu;
}

// --- Menu actions --------------------------------------------------------------

void PCGroupTileViewController::playGroup()
{
    PCMediaOperation::sharedPCMediaOperation()->playMusicGroup(libraryGroupRecords(selectedGroupArray()), true);
}

void PCGroupTileViewController::getInfo()
{
    PCLogControl::outputLog("start:songInformation enter:PCGroupTitleViewController");
    const QVariantList records = selectedGroupArray();
    if (records.isEmpty()) {
        PCLogControl::outputLog("no select media:%i", int(records.size()));
        return;
    }
    PCMediaOperation::sharedPCMediaOperation()->getMusicGroupInformation(records);
}

void PCGroupTileViewController::showFile()
{
    PCMediaOperation::sharedPCMediaOperation()->showGroupFiles(revealGroupRecords(selectedGroupArray()));
}

void PCGroupTileViewController::addToPlaylist(const QAction* item)
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const QVariantList records = selectedGroupArray();
    const PCGroupContentList selected = m_tileArrayController->selectedObjects();
    if (menuTagOf(item) == newTileMenuItemTag) {
        const QString created = operation->createMusicPlaylist();
        if (created.isEmpty())
            return;
        if (!records.isEmpty())
            operation->addMusicGroupToPlaylist(records, created);
        // Set again, so that the selection centre reads the groups anew.
        m_tileArrayController->setSelectedObjects(selected);
        if (groupType() == PCGroupContent::TypePlaylist)
            refreshGroups();
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEPLAYLIST"), created));
        return;
    }
    if (!records.isEmpty())
        operation->addMusicGroupToPlaylist(records, menuObjectOf(item).toString());
    m_tileArrayController->setSelectedObjects(selected);
}

void PCGroupTileViewController::addToAlbum(const QAction* item)
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const QVariantList records = selectedGroupArray();
    if (menuTagOf(item) == newTileMenuItemTag) {
        const QString albumID = operation->createPhotoAlbum();
        if (albumID.isEmpty())
            return;
        if (!records.isEmpty())
            operation->addGalleryGroupToAlbum(records, albumID);
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEALBUM"), albumID));
        return;
    }
    if (!records.isEmpty())
        operation->addGalleryGroupToAlbum(records, menuObjectOf(item).toString());
}

void PCGroupTileViewController::removeFromDisk()
{
    removeSelection();
}

void PCGroupTileViewController::removeSelection()
{
    const qint64 type = groupType();
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const QVariantList records = selectedGroupArray();
    bool removed = false;
    switch (type) {
    case PCGroupContent::TypeGalleryAlbum:
        removed = operation->removeGalleryGroup(libraryGroupRecords(records));
        break;
    case PCGroupContent::TypeGalleryEvent:
        // Events go with their items: the key and the menu both.
        removed = removeEventGroup(selectedEventGroupArray());
        break;
    case PCGroupContent::TypePlaylist:
        removed = operation->removeMusicPlaylist(records);
        break;
    case PCGroupContent::TypeMusicAlbum:
    case PCGroupContent::TypeGenre:
    case PCGroupContent::TypeArtist:
    case PCGroupContent::TypeGenreAlbum:
        removed = operation->removeMusicGroup(libraryGroupRecords(records), libraryMusicGroupType(type));
        break;
    default:
        break;
    }
    if (removed) {
        const bool cached = type == PCGroupContent::TypeMusicAlbum || type == PCGroupContent::TypeGenre
                            || type == PCGroupContent::TypeArtist;
        const QList<int> rows = removeSelectedGroups(cached);
        if (cached && m_tileArrayController->arrangedObjects().isEmpty())
            OBLNotificationCenter::defaultCenter()->post(OBLNotification(QStringLiteral("PC_NOTIFICATION_MUSICEMPTY")));
        if (type == PCGroupContent::TypeGenreAlbum)
            updateGenreContents(rows);
    }
    m_groupCount = m_tileArrayController->arrangedObjects().size();
}

QList<int> PCGroupTileViewController::removeSelectedGroups(bool fromCache)
{
    const PCGroupContentList arranged = m_tileArrayController->arrangedObjects();
    const PCGroupContentList selected = m_tileArrayController->selectedObjects();
    QList<int> rows;
    PCGroupContentList kept;
    for (qsizetype i = 0; i < arranged.size(); ++i) {
        if (selected.contains(arranged.at(i)))
            rows.append(int(i));
    }
    for (const PCGroupContentPtr& group : m_tileArrayController->content()) {
        if (!selected.contains(group))
            kept.append(group);
    }
    const qint64 type = groupType();
    if (fromCache) {
        PCGroupContentList cache = m_tileArrayController->groupCache(type);
        cache.removeIf([&](const PCGroupContentPtr& group) { return selected.contains(group); });
        m_tileArrayController->setGroupCache(type, cache);
    }
    m_tileArrayController->setSelectedObjects({});
    m_tileArrayController->setContent(kept);
    arrangedObjectsChanged();
    return rows;
}

void PCGroupTileViewController::sendToActiveDevice()
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty() || !phones.last())
        return;
    const PCSyncDevicePtr phone = phones.last();
    switch (phone->deviceState()) {
    case 0:
        ShowMessageBox(tileMenuText("DeviceRemoved"), 1, tileMenuText("DEVICE_CONNECTING_WARN"));
        return;
    case 1:
        ShowMessageBox(tileMenuText("CONNECTION"), 1, tileMenuText("DEVICE_CONNECTING_WARN"));
        return;
    case 3:
        sendSelection(phone->deviceUUID());
        return;
    default:
        return;
    }
}

void PCGroupTileViewController::moveToPhone(const QAction* item)
{
    const QString deviceUUID = menuObjectOf(item).toString();
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(deviceUUID);
    if (!phone)
        return;
    switch (phone->deviceState()) {
    case 0:
        ShowMessageBox(tileMenuText("DeviceRemoved"), 1, tileMenuText("DEVICE_CONNECTING_WARN"));
        return;
    case 1:
        ShowMessageBox(tileMenuText("CONNECTION"), 1, tileMenuText("DEVICE_CONNECTING_WARN"));
        return;
    case 3:
        // Events go to the phone found, the other groups to the item's.
        sendSelection(groupType() == PCGroupContent::TypeGalleryEvent ? phone->deviceUUID() : deviceUUID);
        return;
    default:
        return;
    }
}

void PCGroupTileViewController::sendSelection(const QString& deviceUUID)
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const qint64 type = groupType();
    if (type == PCGroupContent::TypeGalleryAlbum)
        operation->sendGalleryAlbumGroupToDevice(selectedGroupArray(), deviceUUID);
    else if (type == PCGroupContent::TypeGalleryEvent)
        operation->sendGalleryTimeGroupToDevice(selectedEventGroupArray(), deviceUUID);
    else if (isMusicTileType(type) && type != PCGroupContent::TypeSongs)
        operation->sendMusicGroupToDevice(selectedGroupArray(), deviceUUID);
}

bool PCGroupTileViewController::graySendToPhone() const
{
    for (const PCGroupContentPtr& group : m_tileArrayController->selectedObjects())
        if (group && group->groupMapStatus() == PCGroupContent::MapNotOnPhone)
            return true;
    return false;
}

PCMediaOperation::UserData PCGroupTileViewController::getUpdateArray(const PCGroupContentList& groups,
                                                                     qint64 status) const
{
    const auto pool = PCMapPool::sharedPCMapPool();
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    const QString musicClass = QStringLiteral("object.item.audioItem.musicTrack");
    enum class Test { Gallery, Music, None };
    PCMediaOperation::UserData items;
    auto take = [&](const PCMediaFilePtr& file, Test test) {
        if (!file)
            return;
        const QString mediaID = tileMediaIDOf(*file);
        if (test == Test::Gallery && pool->fetchGalleryMapStatus(mediaID) != status)
            return;
        if (test == Test::Music && pool->fetchMusicMapStatus(mediaID) != status)
            return;
        items.append(file);
    };
    auto fetch = [&](const VLPredicate& predicate) {
        return store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), predicate);
    };
    for (const PCGroupContentPtr& group : groups) {
        if (!group)
            continue;
        const QString& name = group->groupName();
        switch (group->groupType()) {
        case PCGroupContent::TypeGalleryAlbum:
            for (const PCPhotoAlbumIDs& member : database->fetchPhotoAlbumIDsWithAlbumID(group->groupUUID()))
                take(collection->getMediaFromCollection(member.photoID(), 1), Test::Gallery);
            break;
        case PCGroupContent::TypeGalleryEvent:
            if (const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(group->groupUUID()))
                event->enumerateItemsWithOrder(2, [&](const PCMediaFilePtr& item, bool&) { take(item, Test::Gallery); });
            break;
        case PCGroupContent::TypeGalleryMonth:
            for (const PCMediaFilePtr& file :
                 fetch((VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.imageItem.photo"))
                        || VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.videoItem.movie")))
                       && VLPredicate::equal(QStringLiteral("mediaMonthYearDate"), name)))
                take(file, Test::Gallery);
            break;
        case PCGroupContent::TypePlaylist:
            for (const PCMusicPlaylistIDs& member : database->fetchMusicPlaylistIDsWithPlaylistID(group->groupUUID()))
                take(collection->getMediaFromCollection(member.musicID(), 0), Test::None);
            break;
        case PCGroupContent::TypeMusicAlbum:
            for (const PCMediaFilePtr& file : fetch(VLPredicate::equal(QStringLiteral("mediaClass"), musicClass)
                                                    && VLPredicate::equal(QStringLiteral("mediaAlbum"), name)))
                take(file, Test::Music);
            break;
        case PCGroupContent::TypeGenre:
            for (const PCMediaFilePtr& file : fetch(VLPredicate::equal(QStringLiteral("mediaClass"), musicClass)
                                                    && VLPredicate::equal(QStringLiteral("mediaGenre"), name)))
                take(file, Test::Music);
            break;
        case PCGroupContent::TypeArtist:
            for (const PCMediaFilePtr& file : fetch(VLPredicate::equal(QStringLiteral("mediaClass"), musicClass)
                                                    && VLPredicate::equal(QStringLiteral("mediaArtist"), name)))
                take(file, Test::Music);
            break;
        case PCGroupContent::TypeGenreAlbum:
            for (const PCMediaFilePtr& file :
                 fetch(VLPredicate::equal(QStringLiteral("mediaClass"), musicClass)
                       && VLPredicate::equal(QStringLiteral("mediaAlbum"), name)
                       && VLPredicate::equal(QStringLiteral("mediaGenre"), group->groupGenre())))
                take(file, Test::Music);
            break;
        default:
            break;
        }
    }
    return items;
}

void PCGroupTileViewController::showMessage_mainThread()
{
    ShowMessageBoxRememberingCheckBox(tileMenuText("Gallery_Event_Copy"), 1, tileMenuText("Gallery_Event_Copy_Body"),
                                      tileMenuText("Donot_show_message"), QStringLiteral("Event_SENDTOPHONE"));
}

bool PCGroupTileViewController::wholeEventToCopy(const QString& eventUUID, QStringList& mediaIDs,
                                                 PCMediaOperation::UserData& items)
{
    if (MessageBody::isDeviceVeldraVersionGreaterthan5())
        return false;
    const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(eventUUID);
    if (!event)
        return false;
    QStringList ids;
    PCMediaOperation::UserData files;
    const auto pool = PCMapPool::sharedPCMapPool();
    event->enumerateItemsWithOrder(2, [&](const PCMediaFilePtr& item, bool&) {
        if (!item)
            return;
        const QString mediaID = tileMediaIDOf(*item);
        if (mediaID.isEmpty() || pool->fetchGalleryMapStatus(mediaID) != PCGroupContent::MapNotOnPhone)
            return;
        ids.append(mediaID);
        files.append(item);
    });
    mediaIDs = ids;
    items = files;
    return true;
}

void PCGroupTileViewController::noticeEventCopy()
{
    if (MessageBody::isDeviceVeldraVersionGreaterthan5()
        || OBLUserDefaults::objectForKey(QStringLiteral("Event_SENDTOPHONE")).toInt() != 0)
        return;
    const auto show = [] {
        ShowMessageBoxRememberingCheckBox(tileMenuText("Gallery_Event_Copy"), 1,
                                          tileMenuText("Gallery_Event_Copy_Body"),
                                          tileMenuText("Donot_show_message"), QStringLiteral("Event_SENDTOPHONE"));
    };
    if (OBLMainThread::isMainThread())
        show();
    else
        OBLMainThread::sync(show);
}

// --- Keys ------------------------------------------------------------------------

bool PCGroupTileViewController::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    bool handled = false;
    for (const QKeyEvent* event : events)
        handled = collectionViewKeyDown(event) || handled;
    return handled;
}

bool PCGroupTileViewController::collectionViewKeyDown(const QKeyEvent* event)
{
    if (!event)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const PCGroupContentList selected = m_tileArrayController->selectedObjects();
        if (!selected.isEmpty() && m_groupTileViewDelegate)
            m_groupTileViewDelegate->groupTileViewExpand(this, selected.first());
        return true;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        removeSelection();
        return true;
    default:
        return false;
    }
}

// --- Tile callbacks ----------------------------------------------------------------

void PCGroupTileViewController::selectAlone(const PCGroupContentPtr& group)
{
    m_tileArrayController->setSelectedObjects({group});
}

void PCGroupTileViewController::tileViewPlay(PCTileViewItem* item, QMouseEvent*)
{
    const int row = rowOf(item);
    const qint64 type = groupType();
    if (row >= 0) {
        const PCGroupContentPtr group = item->representedObject();
        selectAlone(group);
        // The first recently played group is the one playing: playing it
        // again does not make it recent again.
        const bool addRecent = !(type == PCGroupContent::TypeRecentMusic && row == 0);
        PCMediaOperation::sharedPCMediaOperation()->playMusicGroup(libraryGroupRecords(selectedGroupArray()),
                                                                   addRecent);
    }
    if (type == PCGroupContent::TypeRecentMusic)
        refreshGroups();
}

void PCGroupTileViewController::tileViewBeginEdit(PCTileViewItem* item)
{
    if (rowOf(item) >= 0)
        selectAlone(item->representedObject());
}

bool PCGroupTileViewController::tileViewEndEdit(PCTileViewItem* item, const QString& value)
{
    const PCGroupContentPtr group = item ? item->representedObject() : nullptr;
    if (!group || group->groupType() != PCGroupContent::TypePlaylist)
        return false;
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    if (database->isPlaylistNameExisted(value)) {
        ShowMessageBox(tileMenuText("DIALOGTITLE_PLAYLISTEXISTS"), 1, tileMenuText("IDS_MediaPlaylistSameName"));
        return false;
    }
    if (!database->updatePlaylistNameWithPlaylistName(value, group->groupName()))
        return false;
    group->setGroupName(value);
    PCMapPool::sharedPCMapPool()->updatePlaylistStatusWithID(group->groupUUID());
    if (orderType() == 10)
        orderGroupList();
    return true;
}

void PCGroupTileViewController::tileViewItemAddToDevice(PCTileViewItem* item)
{
    if (groupType() == PCGroupContent::TypeGalleryEvent)
        noticeEventCopy();
    sendFromIndicator(item, true);
}

void PCGroupTileViewController::tileViewItemRemoveFromDevice(PCTileViewItem* item)
{
    sendFromIndicator(item, false);
}

void PCGroupTileViewController::sendFromIndicator(PCTileViewItem* item, bool send)
{
    m_mouseOverGroupContent.reset();
    const PCGroupContentPtr group = item ? item->representedObject() : nullptr;
    if (!group)
        return;
    m_mouseOverGroupContent = group;
    // The selected groups that still need it, unless the tile is not among
    // them: then its group alone.
    PCGroupContentList collected;
    bool found = false;
    for (const PCGroupContentPtr& selected : m_tileArrayController->selectedObjects()) {
        if (!selected)
            continue;
        const qint64 status = selected->groupMapStatus();
        if (send ? status >= PCGroupContent::MapOnPhone : status <= PCGroupContent::MapNotOnPhone)
            continue;
        collected.append(selected);
        if (selected->groupUUID().isEmpty() ? selected->groupName() == group->groupName()
                                            : selected->groupUUID() == group->groupUUID())
            found = true;
    }
    if (!found)
        collected = {group};
    const PCMediaOperation::UserData items =
        getUpdateArray(collected, send ? PCGroupContent::MapNotOnPhone : PCGroupContent::MapOnPhone);
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (send)
        operation->sendMediaGroupToDevice(std::optional<PCMediaOperation::OlderGroups>(collected), QString(), items);
    else
        operation->removeMediaGroupFromDevice(std::optional<PCMediaOperation::OlderGroups>(collected), QString(),
                                              items);
}
