// The contents page's answers to the user that act on its selection: the
// context menu and its submenus, sending to the phone and taking off it
// (from a menu or one item's hover buttons), adding to an album, revealing
// files and removing them from the library.
#include "PCContentsViewController.h"

#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCGroupTileViewController.h"
#include "PCMediaDatabase.h"
#include "PCMediaDatabaseLoops.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
#include "PCPopupMenu.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"

#include <QAction>
#include <QMenu>

namespace {

QString operationText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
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

} // namespace

const PCGalleryContentList* PCContentsViewController::membersOf(const PCGalleryContent& item)
{
    if (item.burstFiles())
        return &*item.burstFiles();
    if (item.quovaFiles())
        return &*item.quovaFiles();
    return nullptr;
}

bool PCContentsViewController::phoneTakesSends(const PCSyncDevice& phone)
{
    switch (phone.deviceState()) {
    case 0:
        ShowMessageBox(operationText("DeviceRemoved"), 1, operationText("DEVICE_CONNECTING_WARN"));
        return false;
    case 1:
        ShowMessageBox(operationText("CONNECTION"), 1, operationText("DEVICE_CONNECTING_WARN"));
        return false;
    case 3:
        return true;
    default:
        return false;
    }
}

// --- Menus -------------------------------------------------------------------

std::unique_ptr<QMenu> PCContentsViewController::contextMenu()
{
    auto menu = std::make_unique<PCPopupMenu>();
    const QPointer<PCContentsViewController> page(this);
    // An item acts only while the page lives; without a target it shows
    // disabled.
    auto add = [&](const QString& title, void (PCContentsViewController::*action)(), bool enabled) {
        QAction* item = menu->addAction(title);
        item->setEnabled(enabled);
        if (enabled && action)
            connect(item, &QAction::triggered, menu.get(), [page, action] {
                if (page)
                    (page.data()->*action)();
            });
        return item;
    };
    if (isEventPage()) {
        add(operationText("Seperate_to"), &PCContentsViewController::openEventlist, true);
    } else if (isAlbumPage()) {
        QAction* albums = add(operationText("RightMenu_MoveToAlbum"), nullptr, true);
        std::unique_ptr<QMenu> submenu = albumMenu(m_groupContent->groupName());
        submenu->setParent(menu.get(), submenu->windowFlags());
        albums->setMenu(submenu.release());
    } else {
        return menu;
    }
    add(operationText("Mac_Menu_ShowFile"), &PCContentsViewController::showFile,
        m_contentsArrayController->selectionIndexes().size() == 1);
    add(operationText("RightMenu_Delete"), &PCContentsViewController::removeFromDisk, true);
    return menu;
}

std::unique_ptr<QMenu> PCContentsViewController::albumMenu(const QString& excludedName)
{
    auto menu = std::make_unique<PCPopupMenu>();
    const QPointer<PCContentsViewController> page(this);
    auto add = [&](const QString& title, int tag, const QVariant& object) {
        QAction* item = menu->addAction(title);
        item->setData(menuItemData(tag, object));
        connect(item, &QAction::triggered, menu.get(), [page, item] {
            if (page)
                page->addToAlbum(item);
        });
    };
    add(operationText("GALLERY_NEW_ALBUM"), newAlbumMenuItemTag, {});
    int tag = newAlbumMenuItemTag;
    bool separated = false;
    PCMediaDatabaseLoops::loopPhotoAlbum(*PCMediaDatabase::sharedPCMediaDatabase(),
                                         [&](const QString& albumID, const QString& name, qint64, const QString&,
                                             bool&) {
                                             if (!separated) {
                                                 menu->addSeparator();
                                                 separated = true;
                                             }
                                             if (!excludedName.isEmpty() && name == excludedName)
                                                 return;
                                             add(name, ++tag, albumID);
                                         });
    return menu;
}

std::unique_ptr<QMenu> PCContentsViewController::phoneMenu()
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty())
        return nullptr;
    auto menu = std::make_unique<PCPopupMenu>();
    const QPointer<PCContentsViewController> page(this);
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

// --- Sending to the phone ---------------------------------------------------------

std::optional<QVariantList> PCContentsViewController::selectMedia()
{
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (center->selectedMedia().isEmpty())
        return std::nullopt;
    refreshSelectionCenter();
    QVariantList missing;
    for (const QVariant& entry : center->selectedMedia())
        if (entry.toMap().value(QStringLiteral("PC_Media_Map_Status")).toInt() <= 0)
            missing.append(entry);
    return missing;
}

bool PCContentsViewController::graySendToPhone() const
{
    for (const PCGalleryContentPtr& item : m_contentsArrayController->selectedObjects())
        if (item && item->galleryMapStatus() == 0)
            return true;
    return false;
}

void PCContentsViewController::sendToActiveDevice()
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty() || !phones.last())
        return;
    const PCSyncDevicePtr phone = phones.last();
    if (!phoneTakesSends(*phone))
        return;
    if (const std::optional<QVariantList> media = selectMedia())
        PCMediaOperation::sharedPCMediaOperation()->sendGalleryToDevice(*media, phone->deviceUUID());
}

void PCContentsViewController::moveToPhone(const QAction* item)
{
    const QString deviceUUID = menuObjectOf(item).toString();
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(deviceUUID);
    if (!phone || !phoneTakesSends(*phone))
        return;
    if (const std::optional<QVariantList> media = selectMedia())
        PCMediaOperation::sharedPCMediaOperation()->sendGalleryToDevice(*media, deviceUUID);
}

void PCContentsViewController::showMessage_mainThread()
{
    ShowMessageBoxRememberingCheckBox(operationText("Gallery_Event_Copy"), 1, operationText("Gallery_Event_Copy_Body"),
                                      operationText("Donot_show_message"), QStringLiteral("Event_SENDTOPHONE"));
}

void PCContentsViewController::contentViewItemAddToDevice(PCContentViewItem* item)
{
    if (isEventPage())
        PCGroupTileViewController::noticeEventCopy();
    sendFromIndicator(item, true);
}

void PCContentsViewController::contentViewItemRemoveFromDevice(PCContentViewItem* item)
{
    sendFromIndicator(item, false);
}

void PCContentsViewController::sendFromIndicator(PCContentViewItem* item, bool send)
{
    m_hoverGalleryContent.reset();
    const PCGalleryContentPtr pressed = item ? item->representedObject() : nullptr;
    if (!pressed)
        return;
    m_hoverGalleryContent = pressed;
    QStringList mediaIDs;
    PCMediaOperation::UserData items;
    auto take = [&](const PCGalleryContentPtr& content) {
        if (const PCGalleryContentList* members = membersOf(*content)) {
            for (const PCGalleryContentPtr& member : *members) {
                if (!member)
                    continue;
                mediaIDs.append(member->gallaryID());
                items.append(member);
            }
            return;
        }
        if (!content->gallaryID().isEmpty())
            mediaIDs.append(content->gallaryID());
        items.append(content);
    };
    bool pressedTaken = false;
    for (const PCGalleryContentPtr& selected : m_contentsArrayController->selectedObjects()) {
        if (!selected)
            continue;
        const int status = selected->galleryMapStatus();
        if (send ? status > 0 : status < 1)
            continue;
        take(selected);
        if (selected->gallaryID() == pressed->gallaryID())
            pressedTaken = true;
    }
    if (!pressedTaken) {
        mediaIDs.clear();
        items.clear();
        take(pressed);
    }
    const QStringList eventIDs = isEventPage() ? QStringList{m_groupContent->groupUUID()} : QStringList();
    if (send && isEventPage())
        PCGroupTileViewController::wholeEventToCopy(m_groupContent->groupUUID(), mediaIDs, items);
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (send)
        operation->sendMediaToDevice(mediaIDs, PCMediaOperation::MediaTypeGallery, QString(), items, eventIDs);
    else
        operation->removeMediaFromDevice(mediaIDs, QString(), items, eventIDs);
}

// --- Albums, files and the library ------------------------------------------------------

void PCContentsViewController::addToAlbum(const QAction* item)
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const QVariantList media = PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia();
    if (menuTagOf(item) == newAlbumMenuItemTag) {
        const QString albumID = operation->createPhotoAlbum();
        if (albumID.isEmpty())
            return;
        if (!media.isEmpty())
            operation->addGalleryToAlbum(media, albumID);
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEALBUM"), albumID));
    } else {
        const QString albumID = menuObjectOf(item).toString();
        if (albumID.isEmpty())
            return;
        if (!media.isEmpty())
            operation->addGalleryToAlbum(media, albumID);
    }
    m_contentsArrayController->clearSelection();
}

void PCContentsViewController::showFile()
{
    refreshSelectionCenter();
    PCMediaOperation::sharedPCMediaOperation()->showLocalMediaFiles(
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia());
}

void PCContentsViewController::removeFromDisk()
{
    refreshSelectionCenter();
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const QVariantList media = PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia();
    bool removed = false;
    if (isEventPage())
        removed = operation->removeEvent(media,
                                         selectedEventContentsArray().value(QStringLiteral("mediaUUIDSArray")).toStringList(),
                                         m_groupContent->groupUUID());
    else
        removed = operation->removeGallery(media);
    if (!removed)
        return;
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), 1));
}
