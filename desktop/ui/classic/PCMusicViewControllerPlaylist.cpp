// The Music page's Add to playlist list (a new playlist from the selection,
// or each library playlist), opened by a click or by dragging songs or
// groups over the button, and its New playlist button.
#include "PCMusicViewController.h"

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
#include "PCTextColours.h"

#include <QFontDatabase>
#include <QMimeData>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds playlistCommandDelay(200);
constexpr std::chrono::milliseconds playlistOpenDelay(10);

// What Add and its entries take: songs and groups.
const QStringList& playlistDragTypes()
{
    static const QStringList types{QStringLiteral("PC_MusicFiles_PboardType"),
                                   QStringLiteral("PC_MediaGroup_PboardType")};
    return types;
}

std::shared_ptr<PCMenuItem> makePlaylistEntry(const QString& title, qint64 tag)
{
    auto entry = std::make_shared<PCMenuItem>();
    entry->setMenuTitle(title, QColor::fromRgbF(48 / 255.0, 48 / 255.0, 48 / 255.0, 1),
                        PCTextColours::blue(), Qt::AlignLeft,
                        QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    entry->setMenuColor(Qt::white, Qt::white);
    entry->enableDragDrop(true);
    entry->setDragDropType(playlistDragTypes());
    entry->setTag(tag);
    return entry;
}

// The queued add of the current selection, as songs or as groups.
void addSelectionToPlaylist(PCMediaSelectionCenter& selection, const QString& playlistID)
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (selection.isGroup())
        operation->addMusicGroupToPlaylist(selection.selectedMedia(), playlistID);
    else
        operation->addMusicToPlaylist(selection.selectedMedia(), playlistID);
}

void postCreatedPlaylist(const QString& playlistID)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST), playlistID));
}

} // namespace

void PCMusicViewController::createMenu()
{
    if (m_menuViewController)
        return;
    m_menuViewController = std::make_unique<PCMenuViewController>();
    m_menuViewController->setMenuMinWidth(120);
    m_menuViewController->setMenuDelegate(this);
}

void PCMusicViewController::addPlaylistAction(QWidget* anchor)
{
    createMenu();
    PCMenuViewController::Items entries{
        makePlaylistEntry(OBLLocalization::localizedString(QStringLiteral("RightMenu_AddPlayList")), newPlaylistTag)};
    qint64 tag = newPlaylistTag;
    PCMediaDatabaseLoops::loopMusicPlaylist(
        *PCMediaDatabase::sharedPCMediaDatabase(),
        [&](const QString& playlistID, const QString&, const QString& name, qint32, qint32, bool&) {
            auto entry = makePlaylistEntry(name, ++tag);
            entry->setRepresentedObject(playlistID);
            entries.append(std::move(entry));
        });
    m_menuViewController->setMenuItems(entries);
    popupMenu(anchor, m_menuViewController->view());
    m_menuPopupState = menuShown;
}

void PCMusicViewController::addPlaylist(QWidget* anchor)
{
    const QPointer<QWidget> button(anchor);
    OBLPresenter::shared()->performAfterDelay(
        playlistOpenDelay,
        [this, button] {
            if (button)
                addPlaylistAction(button);
        },
        this);
}

void PCMusicViewController::popupMenu(QWidget* anchor, QWidget* content)
{
    PCPageHeader::popupMenu(view(), anchor, content, m_popupWindow, this);
}

void PCMusicViewController::closeMenu()
{
    if (m_popupWindow)
        m_popupWindow->close();
}

void PCMusicViewController::popWindowDismissed(PCPopupWindow* window)
{
    if (PCPageHeader::menuDismissed(window, m_popupWindow, m_menuViewController.get()))
        m_menuPopupState = 0;
}

void PCMusicViewController::menuItemDidSelected(PCMenuItem& item)
{
    // Closed once the entry's press has returned: the entry is still
    // handling it.
    OBLMainThread::async([page = QPointer<PCMusicViewController>(this)] {
        if (page)
            page->closeMenu();
    });
    std::shared_ptr<PCMenuItem> entry;
    for (const auto& candidate : m_menuViewController->menuItems())
        if (candidate.get() == &item)
            entry = candidate;
    if (entry)
        OBLPresenter::shared()->performAfterDelay(playlistCommandDelay, [this, entry] { menuCommand(*entry); }, this);
}

bool PCMusicViewController::menuItemDidDroped(PCMenuItem& item)
{
    std::shared_ptr<PCMenuItem> entry;
    for (const auto& candidate : m_menuViewController->menuItems())
        if (candidate.get() == &item)
            entry = candidate;
    if (entry)
        OBLPresenter::shared()->performAfterDelay(playlistCommandDelay, [this, entry] { menuCommand(*entry); }, this);
    return true;
}

void PCMusicViewController::menuCommand(PCMenuItem& item)
{
    const qint64 tag = item.tag();
    if (tag == newPlaylistTag) {
        const QString playlistID = PCMediaOperation::sharedPCMediaOperation()->createMusicPlaylistID();
        if (!playlistID.isEmpty() && m_selectionCenter->isMediaSelected()) {
            addSelectionToPlaylist(*m_selectionCenter, playlistID);
            postCreatedPlaylist(playlistID);
        }
    } else if (tag > newPlaylistTag && tag <= lastPlaylistTag && m_selectionCenter->isMediaSelected()) {
        addSelectionToPlaylist(*m_selectionCenter, item.representedObject().toString());
    }
    if (m_addPlaylistButn)
        m_addPlaylistButn->setImage(m_addPlaylistButn->normalImage());
}

bool PCMusicViewController::answers(PCToolbarDragDropDelegate::Method) const
{
    return true;
}

Qt::DropAction PCMusicViewController::draggingEntered(PCToolbarButton* button, const QMimeData* sender)
{
    if (button != m_addPlaylistButn || m_menuPopupState == menuShown)
        return Qt::CopyAction;
    // Add is registered for songs and groups only, and takes drags only
    // while it is enabled.
    const QStringList& types = playlistDragTypes();
    if (!button->isEnabled() || !sender
        || std::none_of(types.cbegin(), types.cend(), [sender](const QString& type) { return sender->hasFormat(type); }))
        return Qt::IgnoreAction;
    addPlaylist(button);
    return Qt::CopyAction;
}

void PCMusicViewController::draggingEnded(PCToolbarButton*, const QMimeData*)
{
    if (m_menuPopupState > 0)
        OBLPresenter::shared()->performAfterDelay(playlistOpenDelay, [this] { closeMenu(); }, this);
    m_menuPopupState = 0;
}

void PCMusicViewController::draggingExited(PCToolbarButton*, const QMimeData*) {}

void PCMusicViewController::newPlaylist(const QVariant&)
{
    OBLPresenter::shared()->performAfterDelay(playlistOpenDelay, [this] { newPlaylistAction(); }, this);
}

void PCMusicViewController::newPlaylistAction()
{
    const QString playlistID = PCMediaOperation::sharedPCMediaOperation()->createMusicPlaylistID();
    if (!playlistID.isEmpty())
        postCreatedPlaylist(playlistID);
}
