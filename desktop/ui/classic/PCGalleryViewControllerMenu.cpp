// The gallery page's New album drop menu: a new album, or each library
// album but the one shown, for the current selection; opened by a click or
// by dragging gallery items or groups over the button.
#include "PCGalleryViewController.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCMediaDatabase.h"
#include "PCMediaDatabaseLoops.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
#include "PCMenuItem.h"
#include "PCPageHeader.h"
#include "PCPhotoAlbum.h"
#include "PCTextColours.h"

#include <QFontDatabase>
#include <QMimeData>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds menuCommandDelay(200);
constexpr std::chrono::milliseconds closeDelay(10);

// What New album and its entries take: gallery items and groups.
const QStringList& galleryDragTypes()
{
    static const QStringList types{QStringLiteral("PC_GalleryFiles_PboardType"),
                                   QStringLiteral("PC_MediaGroup_PboardType")};
    return types;
}

std::shared_ptr<PCMenuItem> makeEntry(const QString& title, qint64 tag)
{
    auto entry = std::make_shared<PCMenuItem>();
    entry->setMenuTitle(title, QColor::fromRgbF(48 / 255.0, 48 / 255.0, 48 / 255.0, 1),
                        PCTextColours::blue(), Qt::AlignLeft,
                        QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    entry->setMenuColor(Qt::white, Qt::white);
    entry->enableDragDrop(true);
    entry->setDragDropType(galleryDragTypes());
    entry->setTag(tag);
    return entry;
}

// The queued add into an album known by its ID: the library's own form
// where it has one, else the form that takes the name too, the name read
// from the media database.
template<class Operation>
auto addToAlbum(Operation& operation, bool groups, const QVariantList& selected, const QString& albumID, int)
    -> decltype(operation.addGalleryToAlbum(selected, albumID), void())
{
    if (groups)
        operation.addGalleryGroupToAlbum(selected, albumID);
    else
        operation.addGalleryToAlbum(selected, albumID);
}

template<class Operation>
void addToAlbum(Operation& operation, bool groups, const QVariantList& selected, const QString& albumID, long)
{
    const std::optional<PCPhotoAlbum> album = PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumWithAlbumID(albumID);
    if (!album)
        return;
    if (groups)
        operation.addGalleryGroupToAlbum(selected, albumID, album->albumName());
    else
        operation.addGalleryToAlbum(selected, albumID, album->albumName());
}

void addSelectionToAlbum(PCMediaSelectionCenter& selection, const QString& albumID)
{
    addToAlbum(*PCMediaOperation::sharedPCMediaOperation(), selection.isGroup(), selection.selectedMedia(), albumID, 0);
}

} // namespace

void PCGalleryViewController::createMenu()
{
    if (m_menuViewController)
        return;
    m_menuViewController = std::make_unique<PCMenuViewController>();
    m_menuViewController->setMenuMinWidth(120);
    m_menuViewController->setMenuDelegate(this);
}

void PCGalleryViewController::newAlbum(QWidget* anchor)
{
    createMenu();
    PCMenuViewController::Items entries{makeEntry(OBLLocalization::localizedString(QStringLiteral("GALLERY_NEW_ALBUM")),
                                                  newAlbumTag)};
    const QString shown = selectAlbumId();
    qint64 tag = newAlbumTag;
    PCMediaDatabaseLoops::loopPhotoAlbum(*PCMediaDatabase::sharedPCMediaDatabase(),
                                         [&](const QString& albumID, const QString& name, qint64, const QString&, bool&) {
                                             // The album shown keeps its number, unused.
                                             ++tag;
                                             if (!shown.isEmpty() && albumID == shown)
                                                 return;
                                             auto entry = makeEntry(name, tag);
                                             entry->setRepresentedObject(albumID);
                                             entries.append(std::move(entry));
                                         });
    m_menuViewController->setMenuItems(entries);
    popupMenu(anchor, m_menuViewController->view());
    m_menuPopupState = 1;
}

void PCGalleryViewController::popupMenu(QWidget* anchor, QWidget* content)
{
    PCPageHeader::popupMenu(view(), anchor, content, m_popupWindow, this);
}

void PCGalleryViewController::closeMenu()
{
    if (m_popupWindow)
        m_popupWindow->close();
}

void PCGalleryViewController::popWindowDismissed(PCPopupWindow* window)
{
    if (PCPageHeader::menuDismissed(window, m_popupWindow, m_menuViewController.get()))
        m_menuPopupState = 0;
}

void PCGalleryViewController::menuItemDidSelected(PCMenuItem& item)
{
    // Closed once the entry's press has returned: the entry is still
    // handling it.
    OBLMainThread::async([page = QPointer<PCGalleryViewController>(this)] {
        if (page)
            page->closeMenu();
    });
    const std::shared_ptr<PCMenuItem> entry = [&]() -> std::shared_ptr<PCMenuItem> {
        for (const auto& candidate : m_menuViewController->menuItems())
            if (candidate.get() == &item)
                return candidate;
        return {};
    }();
    if (!entry)
        return;
    OBLPresenter::shared()->performAfterDelay(menuCommandDelay, [this, entry] { menuCommand(*entry); }, this);
}

bool PCGalleryViewController::menuItemDidDroped(PCMenuItem& item)
{
    std::shared_ptr<PCMenuItem> entry;
    for (const auto& candidate : m_menuViewController->menuItems())
        if (candidate.get() == &item)
            entry = candidate;
    if (entry)
        OBLPresenter::shared()->performAfterDelay(menuCommandDelay, [this, entry] { menuCommand(*entry); }, this);
    // The drop ends the drag that opened the list, which nothing else here
    // hears about.
    OBLPresenter::shared()->performAfterDelay(closeDelay, [this] { closeMenu(); }, this);
    return true;
}

void PCGalleryViewController::menuCommand(PCMenuItem& item)
{
    const qint64 tag = item.tag();
    if (tag == newAlbumTag) {
        const QString albumID = PCMediaOperation::sharedPCMediaOperation()->createPhotoAlbum();
        if (albumID.isEmpty())
            return;
        if (m_selectionCenter->isMediaSelected())
            addSelectionToAlbum(*m_selectionCenter, albumID);
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM), albumID));
        return;
    }
    if (tag > newAlbumTag && tag <= lastAlbumTag && m_selectionCenter->isMediaSelected())
        addSelectionToAlbum(*m_selectionCenter, item.representedObject().toString());
}

bool PCGalleryViewController::answers(PCToolbarDragDropDelegate::Method) const
{
    return true;
}

Qt::DropAction PCGalleryViewController::draggingEntered(PCToolbarButton* button, const QMimeData* sender)
{
    if (button != m_newAlbumButn || m_menuPopupState == 1)
        return Qt::CopyAction;
    // The button is registered for gallery drags only.
    const QStringList& types = galleryDragTypes();
    if (!sender || std::none_of(types.cbegin(), types.cend(), [sender](const QString& type) { return sender->hasFormat(type); }))
        return Qt::IgnoreAction;
    newAlbum(button);
    return Qt::CopyAction;
}

void PCGalleryViewController::draggingEnded(PCToolbarButton*, const QMimeData*)
{
    if (m_menuPopupState > 0)
        OBLPresenter::shared()->performAfterDelay(closeDelay, [this] { closeMenu(); }, this);
    m_menuPopupState = 0;
}

void PCGalleryViewController::draggingExited(PCToolbarButton*, const QMimeData*) {}
