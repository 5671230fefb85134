// The album page's answers to the user: playing, the context menu and its
// playlist submenu, the keys, the rows' and tiles' phone indicators, and
// keeping those indicators current when the phone's contents change.
#include "PCMusicAlbumViewController.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaDatabaseLoops.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMediaResult.h"
#include "PCMediaSelectionCenter.h"
#include "PCSyncDevice.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int newPlaylistItemTag = 1000;

QString albumPageText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString());
}

QVariant albumMenuItemData(int tag, const QVariant& object = {})
{
    return QVariantMap{{QStringLiteral("tag"), tag}, {QStringLiteral("object"), object}};
}

int albumMenuTagOf(const QAction* item)
{
    return item ? item->data().toMap().value(QStringLiteral("tag")).toInt() : 0;
}

QVariant albumMenuObjectOf(const QAction* item)
{
    return item ? item->data().toMap().value(QStringLiteral("object")) : QVariant();
}

// What the player gets for a row: a copy of its ID, path and length only.
PCMusicContentPtr playEntryOf(const PCMusicContent& row)
{
    auto entry = std::make_shared<PCMusicContent>();
    entry->setMusicUUID(row.musicUUID());
    entry->setMusicPath(row.musicPath());
    entry->setMusicDuration(row.musicDuration());
    return entry;
}

// The song a changed item of the on-phone pool stands for.
QString changedSongID(const QVariant& value)
{
    const auto idOf = [](const auto& item) -> QString {
        using Item = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<Item, std::shared_ptr<PCMediaFile>>)
            return item ? item->mediaID().value_or(QString()) : QString();
        else if constexpr (std::is_same_v<Item, std::shared_ptr<PCMusicContent>>)
            return item ? item->musicUUID() : QString();
        else
            return {};
    };
    if (value.canConvert<PCMapItem>())
        return std::visit(idOf, value.value<PCMapItem>());
    if (value.canConvert<PCMediaFilePtr>())
        return idOf(value.value<PCMediaFilePtr>());
    if (value.canConvert<PCMusicContentPtr>())
        return idOf(value.value<PCMusicContentPtr>());
    return {};
}

QVariantList selectedRecords()
{
    return PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia();
}

} // namespace

// --- Playing ----------------------------------------------------------------------

void PCMusicAlbumViewController::checkMusic(PCMusicContentList songs, int index)
{
    if (songs.isEmpty())
        return;
    const int probeAt = shownSelection().size() == 1 && index >= 0 && index < songs.size() ? index : 0;
    const PCMusicContentPtr probe = songs.at(probeAt);
    bool deleted = false;
    if (probe && !probe->isEmpty() && !QFileInfo::exists(probe->musicPath())
        && ShowMessageBox(albumPageText("INVALID_PATH_TITLE"), 3, albumPageText("IDS_Unexist_File")) == 1) {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const PCContextPtr context = store->contextForCurrentThread();
        const QList<PCMediaFilePtr> found =
            store->fetchMediaFiles(context, VLPredicate::equal(QStringLiteral("mediaID"), probe->musicUUID()), {}, 1);
        if (!found.isEmpty()) {
            store->deleteMediaFile(context, found.first(), true);
            OBLError error;
            const bool saved = store->save(context, &error);
            // A store that could not take the change (locked, read-only)
            // may report nothing to save: the record itself tells.
            const QList<PCMediaFilePtr> after = store->fetchMediaFiles(
                context, VLPredicate::equal(QStringLiteral("mediaID"), probe->musicUUID()), {}, 1);
            if (saved && (after.isEmpty() || PCCoreDataMgr::isMediaFileSoftDeleted(after.first()))) {
                songs.removeAt(probeAt);
                deleted = true;
            } else {
                // Nothing was removed: the song stays in the library and in
                // the list, and the user is told.
                PCLogControl::outputLog("CoreData save error. %s", qPrintable(error.localizedDescription()));
                ShowMessageBox(albumPageText("INVALID_PATH_TITLE"), 1,
                               albumPageText("IDS_RemoveMusicFromLibraryFailed"));
            }
        }
    }
    if (!songs.isEmpty()) {
        int start = std::clamp(index, 0, int(songs.size()) - 1);
        if (songs.at(start)->isEmpty())
            start = 0;
        PCMediaOperation::sharedPCMediaOperation()->playMusic(songs, start, true);
    }
    if (deleted) {
        auto result = std::make_shared<PCMediaResult>();
        result->setRemovedArray({std::make_shared<PCUpdateMedia>(probe->musicUUID(), 0)});
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICREFRESHED), result));
    }
    m_contentType = ContentCurrent;
}

void PCMusicAlbumViewController::play()
{
    const QList<int> selection = shownSelection();
    if (selection.isEmpty())
        return;
    PCMusicContentList songs;
    int start = 0;
    if (selection.size() == 1) {
        const QString selectedID = m_rows.at(selection.first())->musicUUID();
        bool found = false;
        for (const PCMusicContentPtr& row : std::as_const(m_rows)) {
            if (row->isEmpty())
                continue;
            if (!found && row->musicUUID() == selectedID) {
                start = int(songs.size());
                found = true;
            }
            songs.append(playEntryOf(*row));
        }
    } else {
        for (const int index : selection) {
            if (!m_rows.at(index)->isEmpty())
                songs.append(m_rows.at(index));
        }
    }
    checkMusic(songs, start);
    reselect(selection);
}

void PCMusicAlbumViewController::playMedia()
{
    if (shownSelection().size() <= 1) {
        checkMusic(m_rows, shownSelection().size() == 1 ? shownSelection().first() : 0);
        return;
    }
    PCMusicContentList songs;
    for (const int index : shownSelection()) {
        if (!m_rows.at(index)->isEmpty())
            songs.append(playEntryOf(*m_rows.at(index)));
    }
    checkMusic(songs, 0);
}

void PCMusicAlbumViewController::listViewItemWasDoubleClicked(PCMusicListViewItem*, QMouseEvent*)
{
    const QList<int> selection = shownSelection();
    PCMusicContentList songs;
    int start = 0;
    if (selection.size() == 1) {
        for (const PCMusicContentPtr& row : std::as_const(m_rows))
            songs.append(playEntryOf(*row));
        start = selection.first();
    } else if (selection.isEmpty()) {
        songs = m_rows;
    } else {
        for (const int index : selection) {
            if (!m_rows.at(index)->isEmpty())
                songs.append(m_rows.at(index));
        }
    }
    checkMusic(songs, start);
    reselect(selection);
}

void PCMusicAlbumViewController::reselect(const QList<int>& indexes)
{
    setSelectionIndexes({});
    setSelectionIndexes(indexes);
}

// --- Keys --------------------------------------------------------------------------

bool PCMusicAlbumViewController::collectionViewKeyDown(const QKeyEvent* event)
{
    if (!event)
        return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        PCMediaOperation::sharedPCMediaOperation()->removeMusic(selectedRecords());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (shownSelection().isEmpty())
            return true;
        PCMusicContentList songs;
        int start = -1;
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i)->isEmpty())
                continue;
            if (start < 0 && m_selection.contains(i))
                start = int(songs.size());
            songs.append(playEntryOf(*m_rows.at(i)));
        }
        PCMediaOperation::sharedPCMediaOperation()->playMusic(songs, std::max(start, 0), true);
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        QList<bool> emptyRows;
        emptyRows.reserve(m_rows.size());
        for (const PCMusicContentPtr& row : std::as_const(m_rows))
            emptyRows.append(row->isEmpty());
        const ArrowMove move = arrowKeySelection(emptyRows, m_selection, m_anchor, event->key(),
                                                 event->modifiers() == Qt::ShiftModifier);
        m_anchor = int(move.anchor);
        setSelectionIndexes(move.selection);
        if (m_albumScrollView && m_anchor >= 0 && m_anchor < m_rows.size())
            m_albumScrollView->ensureVisible(albumColumnWidth, m_anchor * rowHeight + rowHeight / 2, 0, rowHeight);
        return true;
    }
    default:
        return false;
    }
}

// --- Context menu ----------------------------------------------------------------------

int PCMusicAlbumViewController::rowIndexOf(const PCMusicListViewItem* item) const
{
    for (auto it = m_rowItems.cbegin(); it != m_rowItems.cend(); ++it) {
        if (it.value().get() == item)
            return it.key();
    }
    return -1;
}

void PCMusicAlbumViewController::listViewItemWasRightClicked(PCMusicListViewItem* item, QMouseEvent* event)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !item || !item->representedObject()
        || item->representedObject()->isEmpty())
        return;
    const int row = rowIndexOf(item);
    if (row < 0)
        return;
    if (!m_selection.contains(row))
        setSelectionIndexes({row});
    PCMusicContentList selected;
    for (const int index : shownSelection())
        selected.append(m_rows.at(index));
    checkAACMusic(selected);
    m_shownContextMenu = contextMenu();
    m_shownContextMenu->popup(event ? event->globalPosition().toPoint()
                                    : item->view()->mapToGlobal(item->view()->rect().center()));
}

std::unique_ptr<QMenu> PCMusicAlbumViewController::contextMenu()
{
    auto menu = std::make_unique<QMenu>();
    const QPointer<PCMusicAlbumViewController> page(this);
    // An item without a target shows disabled.
    auto add = [&](const char* key, void (PCMusicAlbumViewController::*action)(), bool enabled) {
        QAction* item = menu->addAction(albumPageText(key));
        item->setEnabled(enabled);
        if (enabled && action)
            connect(item, &QAction::triggered, menu.get(), [page, action] {
                if (page)
                    (page.data()->*action)();
            });
        return item;
    };
    add("RightMenu_Play", &PCMusicAlbumViewController::play, true);
    QAction* playlists = add("RightMenu_AddToPlayList", nullptr, true);
    std::unique_ptr<QMenu> submenu = playlistMenu();
    submenu->setParent(menu.get(), submenu->windowFlags());
    playlists->setMenu(submenu.release());
    add("RightMenu_GetSongInformation", &PCMusicAlbumViewController::getInfo, !isAllAACMusicFile());
    add("Mac_Menu_ShowFile", &PCMusicAlbumViewController::showFile, shownSelection().size() == 1);
    add("RightMenu_Delete", &PCMusicAlbumViewController::removeFromDisk, true);
    return menu;
}

std::unique_ptr<QMenu> PCMusicAlbumViewController::playlistMenu()
{
    auto menu = std::make_unique<QMenu>();
    const QPointer<PCMusicAlbumViewController> page(this);
    auto add = [&](const QString& title, int tag, const QVariant& object) {
        QAction* item = menu->addAction(title);
        item->setData(albumMenuItemData(tag, object));
        connect(item, &QAction::triggered, menu.get(), [page, item] {
            if (page)
                page->addToPlaylist(item);
        });
    };
    add(albumPageText("RightMenu_AddPlayList"), newPlaylistItemTag, {});
    int tag = newPlaylistItemTag;
    PCMediaDatabaseLoops::loopMusicPlaylist(*PCMediaDatabase::sharedPCMediaDatabase(),
                                            [&](const QString& playlistID, const QString&, const QString& name,
                                                qint32, qint32, bool&) {
                                                if (tag == newPlaylistItemTag)
                                                    menu->addSeparator();
                                                add(name, ++tag, playlistID);
                                            });
    return menu;
}

std::unique_ptr<QMenu> PCMusicAlbumViewController::phoneMenu()
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    const QPointer<PCMusicAlbumViewController> page(this);
    const bool enabled = graySendToPhone();
    for (const PCSyncDevicePtr& phone : phones) {
        if (!phone)
            continue;
        QAction* item = menu->addAction(phone->deviceName());
        item->setData(albumMenuItemData(0, phone->deviceUUID()));
        item->setEnabled(enabled);
        if (enabled)
            connect(item, &QAction::triggered, menu.get(), [page, item] {
                if (page)
                    page->moveToPhone(item);
            });
    }
    return menu;
}

void PCMusicAlbumViewController::addToPlaylist(const QAction* item)
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    QString playlistID;
    if (albumMenuTagOf(item) == newPlaylistItemTag) {
        playlistID = operation->createMusicPlaylistID();
        if (playlistID.isEmpty() || !center->isMediaSelected())
            return;
        operation->addMusicToPlaylist(center->selectedMedia(), playlistID);
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST), playlistID));
    } else {
        playlistID = albumMenuObjectOf(item).toString();
        if (playlistID.isEmpty() || !center->isMediaSelected())
            return;
        operation->addMusicToPlaylist(center->selectedMedia(), playlistID);
    }
    reselect(m_selection);
}

void PCMusicAlbumViewController::getInfo()
{
    PCLogControl::outputLog("start:songInformation enter:PCMusicAlbumViewController");
    const QVariantList records = selectedRecords();
    if (records.isEmpty()) {
        PCLogControl::outputLog("no select media:%i", int(records.size()));
        return;
    }
    QList<PCMediaOperation::SongInfoItem> items;
    for (const QVariant& record : records)
        items.append(record.toMap());
    PCMediaOperation::sharedPCMediaOperation()->getMusicInformation(items);
}

void PCMusicAlbumViewController::showFile()
{
    PCMediaOperation::sharedPCMediaOperation()->showLocalMediaFiles(selectedRecords());
}

void PCMusicAlbumViewController::removeFromDisk()
{
    PCMediaOperation::sharedPCMediaOperation()->removeMusic(selectedRecords());
}

void PCMusicAlbumViewController::listViewItemBeginEdit(PCMusicListViewItem* item)
{
    const int row = rowIndexOf(item);
    if (row >= 0 && !m_rows.at(row)->isEmpty())
        setSelectionIndexes({row});
}

bool PCMusicAlbumViewController::listViewItemCommitEdit(PCMusicListViewItem*, const QString& title)
{
    const QVariantList records = selectedRecords();
    const QString mediaID =
        records.isEmpty() ? QString() : records.first().toMap().value(QStringLiteral("PC_Media_ID")).toString();
    return PCMediaOperation::sharedPCMediaOperation()->renameMusicTitle(mediaID, title);
}

// --- Sending the selection -----------------------------------------------------------------

std::optional<QVariantList> PCMusicAlbumViewController::selectMedia() const
{
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (!center->isMediaSelected())
        return std::nullopt;
    QVariantList missing;
    for (const QVariant& record : center->selectedMedia()) {
        if (record.toMap().value(QStringLiteral("PC_Media_Map_Status")).toInt() <= 0)
            missing.append(record);
    }
    return missing;
}

bool PCMusicAlbumViewController::graySendToPhone() const
{
    const QList<int> selection = shownSelection();
    return std::any_of(selection.cbegin(), selection.cend(),
                       [this](int index) { return m_rows.at(index)->musicMapStatus() == 0; });
}

void PCMusicAlbumViewController::sendToPhone(const PCSyncDevicePtr& phone, const QString& deviceUUID)
{
    if (!phone)
        return;
    switch (phone->deviceState()) {
    case 0:
        ShowMessageBox(albumPageText("DeviceRemoved"), 1, albumPageText("DEVICE_CONNECTING_WARN"));
        return;
    case 1:
        ShowMessageBox(albumPageText("CONNECTION"), 1, albumPageText("DEVICE_CONNECTING_WARN"));
        return;
    case 3:
        if (const std::optional<QVariantList> songs = selectMedia())
            PCMediaOperation::sharedPCMediaOperation()->sendMusicToDevice(*songs, deviceUUID);
        return;
    default:
        return;
    }
}

void PCMusicAlbumViewController::sendToActiveDevice()
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty() || !phones.last())
        return;
    sendToPhone(phones.last(), phones.last()->deviceUUID());
}

void PCMusicAlbumViewController::moveToPhone(const QAction* item)
{
    const QString deviceUUID = albumMenuObjectOf(item).toString();
    sendToPhone(PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(deviceUUID), deviceUUID);
}

// --- Indicator transfers -------------------------------------------------------------------

void PCMusicAlbumViewController::listViewItemAddToDevice(PCMusicListViewItem* item)
{
    sendRowsFromIndicator(item, true);
}

void PCMusicAlbumViewController::listViewItemRemoveFromDevice(PCMusicListViewItem* item)
{
    sendRowsFromIndicator(item, false);
}

void PCMusicAlbumViewController::sendRowsFromIndicator(PCMusicListViewItem* item, bool send)
{
    m_bClickAlbum = false;
    m_hoverMusicContent = item ? item->representedObject() : nullptr;
    if (!m_hoverMusicContent)
        return;
    QStringList ids;
    PCMediaOperation::UserData songs;
    bool clickedAmong = false;
    for (const int index : shownSelection()) {
        const PCMusicContentPtr& row = m_rows.at(index);
        if (row->isEmpty() || (send ? row->musicMapStatus() >= 1 : row->musicMapStatus() <= 0))
            continue;
        ids.append(row->musicUUID());
        songs.append(row);
        clickedAmong = clickedAmong || row->musicUUID() == m_hoverMusicContent->musicUUID();
    }
    if (!clickedAmong) {
        ids = QStringList{m_hoverMusicContent->musicUUID()};
        songs = {m_hoverMusicContent};
    }
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (send)
        operation->sendMediaToDevice(ids, PCMediaOperation::MediaTypeMusic, QString(), songs);
    else
        operation->removeMediaFromDevice(ids, QString(), songs);
}

void PCMusicAlbumViewController::albumViewItemAddToDevice(PCMusicAlbumItem* item)
{
    sendAlbumFromIndicator(item, true);
}

void PCMusicAlbumViewController::albumViewItemRemoveFromDevice(PCMusicAlbumItem* item)
{
    sendAlbumFromIndicator(item, false);
}

PCMusicContentList PCMusicAlbumViewController::runOfAlbum(const PCGroupContent& album) const
{
    const bool filtered = hasKeyString();
    auto* page = const_cast<PCMusicAlbumViewController*>(this);
    const PCGroupContentList& albums = page->albumList(filtered);
    const PCMusicRunList& runs = page->runList(filtered);
    for (qsizetype k = 0; k < albums.size() && k < runs.size(); ++k) {
        const PCGroupContent& candidate = *albums.at(k);
        const bool same = candidate.groupUUID().isEmpty() && album.groupUUID().isEmpty()
                              ? candidate.groupName() == album.groupName()
                              : candidate.groupUUID() == album.groupUUID();
        if (same)
            return runs.at(k);
    }
    return {};
}

void PCMusicAlbumViewController::sendAlbumFromIndicator(PCMusicAlbumItem* item, bool send)
{
    m_bClickAlbum = true;
    m_selectedGroupContent = item ? item->representedObject() : nullptr;
    if (!m_selectedGroupContent)
        return;
    finishBuild();
    PCMediaOperation::UserData songs;
    for (const PCMusicContentPtr& row : runOfAlbum(*m_selectedGroupContent)) {
        if (!row->isEmpty())
            songs.append(row);
    }
    const PCMediaOperation::OlderGroups groups{m_selectedGroupContent};
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (send)
        operation->sendMediaGroupToDevice(std::optional(groups), QString(), songs);
    else
        operation->removeMediaGroupFromDevice(std::optional(groups), QString(), songs);
}

// --- Refreshing the indicators ---------------------------------------------------------------

void PCMusicAlbumViewController::refreshMapStatus(const QVariantList& changed)
{
    if (changed.isEmpty())
        return;
    finishBuild();
    clearAlbumItems();
    m_albums.clear();
    const bool filtered = hasKeyString();
    const PCGroupContentList albums = albumList(filtered);
    const PCMusicRunList runs = runList(filtered);
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const QVariant& item : changed) {
        const QString id = changedSongID(item);
        if (id.isEmpty())
            continue;
        for (qsizetype k = 0; k < runs.size() && k < albums.size(); ++k) {
            bool touched = false;
            for (const PCMusicContentPtr& song : runs.at(k)) {
                if (!song->isEmpty() && song->musicUUID() == id) {
                    song->setMusicMapStatus(pool->fetchMusicMapStatus(id));
                    touched = true;
                }
            }
            if (touched)
                albums.at(k)->refreshGroupMapStatus(runs.at(k));
        }
    }
    m_albums = albums;
    relayout();
    for (const auto& row : std::as_const(m_rowItems))
        row->observeValueForKeyPath(QStringLiteral("representedObject.musicMapStatus"));
}

void PCMusicAlbumViewController::refreshGroupMapStatus()
{
    if (!m_selectedGroupContent)
        return;
    finishBuild();
    clearAlbumItems();
    m_albums.clear();
    const bool filtered = hasKeyString();
    const PCGroupContentList albums = albumList(filtered);
    const PCMusicRunList runs = runList(filtered);
    const auto pool = PCMapPool::sharedPCMapPool();
    // An album no longer shown (the lists were rebuilt meanwhile) changes
    // nothing.
    for (qsizetype k = 0; k < albums.size() && k < runs.size(); ++k) {
        if (!albums.at(k)->isEqual(*m_selectedGroupContent))
            continue;
        QList<int> states;
        for (const PCMusicContentPtr& song : runs.at(k)) {
            if (song->isEmpty())
                continue;
            song->setMusicMapStatus(pool->fetchMusicMapStatus(song->musicUUID()));
            states.append(song->musicMapStatus());
        }
        albums.at(k)->setGroupMapStatus(albumStatusRule(states));
        break;
    }
    m_albums = albums;
    relayout();
    for (const auto& row : std::as_const(m_rowItems))
        row->observeValueForKeyPath(QStringLiteral("representedObject.musicMapStatus"));
    m_selectedGroupContent.reset();
}

int PCMusicAlbumViewController::scrollPosition() const
{
    return m_albumScrollView ? m_albumScrollView->verticalScrollBar()->value() : 0;
}

void PCMusicAlbumViewController::restoreScroll(int position)
{
    if (m_albumScrollView)
        m_albumScrollView->verticalScrollBar()->setValue(position);
    tileVisiblePart();
}

void PCMusicAlbumViewController::updateWholeMapStatus()
{
    if (!isViewLoaded())
        return;
    const int scrolled = scrollPosition();
    const QList<int> selection = shownSelection();
    refreshMapStatus();
    if (hasKeyString())
        searchMedia(m_keyString);
    reselect(selection);
    restoreScroll(scrolled);
    // The artist page keeps its state.
    if (m_contentType == ContentMapStatusStale && updateMakesCurrent())
        m_contentType = ContentCurrent;
}

void PCMusicAlbumViewController::updateMapStatus(const QVariant& info)
{
    const QVariantMap map = info.toMap();
    const QVariantList changed = map.value(QStringLiteral("updateArray")).toList();
    if (isViewLoaded() && !changed.isEmpty()) {
        const int scrolled = scrollPosition();
        if (m_bClickAlbum) {
            if (hasKeyString())
                searchMedia(m_keyString);
            const QList<int> selection = shownSelection();
            refreshGroupMapStatus();
            reselect(selection);
        } else {
            refreshMapStatus(changed);
            const QVariantList related = map.value(QStringLiteral("relatedUpdateArray")).toList();
            if (!related.isEmpty())
                refreshMapStatus(related);
            if (m_hoverMusicContent) {
                const int hoverRow = int(m_rows.indexOf(m_hoverMusicContent));
                const QList<int> selection = shownSelection();
                bool clickedSelected = false;
                for (const int index : selection)
                    clickedSelected = clickedSelected || m_rows.at(index) == m_hoverMusicContent;
                if (hasKeyString())
                    searchMedia(m_keyString);
                if (clickedSelected)
                    reselect(selection);
                else
                    setSelectionIndexes(hoverRow >= 0 ? QList<int>{hoverRow} : QList<int>{});
                m_hoverMusicContent.reset();
            }
        }
        restoreScroll(scrolled);
    }
    // The artist page keeps its state.
    if (m_contentType == ContentMapStatusStale && updateMakesCurrent())
        m_contentType = ContentCurrent;
}
