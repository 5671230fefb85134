#include "PCMusicSongActions.h"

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
#include "PCMediaSelectionCenter.h"
#include "PCMusicSongsArrayController.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSet>

namespace PCMusicSongActions {

QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QVariantMap songRecord(const PCMusicContent& song)
{
    return {
        {QStringLiteral("PC_Media_ID"), song.musicUUID()},
        {QStringLiteral("PC_Media_Path"), song.musicPath()},
        {QStringLiteral("PC_Media_Type"), 0},
        {QStringLiteral("PC_Media_Map_Status"), song.musicMapStatus()},
    };
}

void publishSelection(const PCMusicContentList& selected, int firstRow)
{
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (selected.isEmpty()) {
        center->clearSelection();
        return;
    }
    QVariantList records;
    records.reserve(selected.size());
    for (const PCMusicContentPtr& song : selected)
        records.append(songRecord(*song));
    // One step under the centre's lock: a reader never sees the flags of
    // one selection beside the records of another.
    center->doAction([&] {
        center->setSelectedMedia({});
        center->setFirstMediaIndex(firstRow);
        center->setIsGroup(false);
        center->setSelectedMediaType(PCMediaSelectionCenter::TypeMusic);
        center->setSelectedMediaCount(records.size());
        center->setIsMediaSelected(true);
        center->setSelectedMedia(records);
        return true;
    });
}

PCMusicContentPtr playEntry(const PCMusicContent& song)
{
    auto entry = std::make_shared<PCMusicContent>();
    entry->setMusicUUID(QString(song.musicUUID().constData(), song.musicUUID().size()));
    entry->setMusicPath(QString(song.musicPath().constData(), song.musicPath().size()));
    entry->setMusicDuration(song.musicDuration());
    return entry;
}

PCMusicContentList playEntries(const PCMusicContentList& songs)
{
    PCMusicContentList entries;
    entries.reserve(songs.size());
    for (const PCMusicContentPtr& song : songs)
        entries.append(playEntry(*song));
    return entries;
}

namespace {

QVariant menuItemData(int tag, const QVariant& object = {})
{
    return QVariantMap{{QStringLiteral("tag"), tag}, {QStringLiteral("object"), object}};
}

} // namespace

int menuTagOf(const QAction* item)
{
    return item ? item->data().toMap().value(QStringLiteral("tag")).toInt() : 0;
}

QVariant menuObjectOf(const QAction* item)
{
    return item ? item->data().toMap().value(QStringLiteral("object")) : QVariant();
}

std::unique_ptr<QMenu> playlistMenu(const ItemAction& addToPlaylist)
{
    auto menu = std::make_unique<QMenu>();
    QMenu* into = menu.get();
    auto add = [&](const QString& title, int tag, const QVariant& object) {
        QAction* item = into->addAction(title);
        item->setData(menuItemData(tag, object));
        QObject::connect(item, &QAction::triggered, into, [addToPlaylist, item] { addToPlaylist(item); });
    };
    add(localized("RightMenu_AddPlayList"), newItemTag, {});
    int tag = newItemTag;
    PCMediaDatabaseLoops::loopMusicPlaylist(*PCMediaDatabase::sharedPCMediaDatabase(),
                                            [&](const QString& playlistID, const QString&, const QString& name,
                                                qint32, qint32, bool&) {
                                                if (tag == newItemTag)
                                                    into->addSeparator();
                                                add(name, ++tag, playlistID);
                                            });
    return menu;
}

std::unique_ptr<QMenu> phoneMenu(bool enabled, const ItemAction& moveToPhone)
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    for (const PCSyncDevicePtr& phone : phones) {
        if (!phone)
            continue;
        QAction* item = menu->addAction(phone->deviceName());
        item->setData(menuItemData(0, phone->deviceUUID()));
        item->setEnabled(enabled);
        if (enabled)
            QObject::connect(item, &QAction::triggered, menu.get(), [moveToPhone, item] { moveToPhone(item); });
    }
    return menu;
}

namespace {

// The action, run only while the page lives.
ItemAction whilePageLives(QObject* page, const ItemAction& action)
{
    return [guard = QPointer<QObject>(page), action](const QAction* item) {
        if (guard)
            action(item);
    };
}

} // namespace

QMenu* keepAsShownMenu(QPointer<QMenu>& shown, std::unique_ptr<QMenu> menu)
{
    if (shown)
        shown->deleteLater();
    shown = menu.release();
    return shown;
}

std::unique_ptr<QMenu> playlistMenu(QObject* page, const ItemAction& addToPlaylist)
{
    return playlistMenu(whilePageLives(page, addToPlaylist));
}

std::unique_ptr<QMenu> phoneMenu(QObject* page, bool enabled, const ItemAction& moveToPhone)
{
    return phoneMenu(enabled, whilePageLives(page, moveToPhone));
}

std::unique_ptr<QMenu> songContextMenu(QObject* page, std::unique_ptr<QMenu> playlists,
                                       const SongMenuActions& actions)
{
    auto menu = std::make_unique<QMenu>();
    const QPointer<QObject> guard(page);
    auto add = [&](const char* key, const std::function<void()>& action, bool enabled) {
        QAction* item = menu->addAction(localized(key));
        item->setEnabled(enabled);
        if (enabled && action)
            QObject::connect(item, &QAction::triggered, menu.get(), [guard, action] {
                if (guard)
                    action();
            });
        return item;
    };
    add("RightMenu_Play", actions.play, true);
    QAction* playlistsItem = add("RightMenu_AddToPlayList", {}, true);
    if (playlists) {
        playlists->setParent(menu.get(), playlists->windowFlags());
        playlistsItem->setMenu(playlists.release());
    }
    add("RightMenu_GetSongInformation", actions.getInfo, actions.canGetInfo);
    add("Mac_Menu_ShowFile", actions.showFile, actions.canShowFile);
    if (actions.removeFromPlaylist)
        add("RightMenu_RemoveFromPlayList", actions.removeFromPlaylist, true);
    add("RightMenu_Delete", actions.removeFromDisk, true);
    return menu;
}

// --- The row indicator ---------------------------------------------------------------

void markSelectedCodes(const PCMusicContentList& before, const PCMusicContentList& selected)
{
    for (const PCMusicContentPtr& song : before) {
        if (song->musicMapStatus() == CodeOnPhoneSelected)
            song->setMusicMapStatus(CodeOnPhone);
        else if (song->musicMapStatus() == CodeNotOnPhoneSelected)
            song->setMusicMapStatus(CodeNotOnPhone);
    }
    for (const PCMusicContentPtr& song : selected) {
        const int code = song->musicMapStatus();
        if (code == CodeOnPhone || code == CodeOnPhoneHover)
            song->setMusicMapStatus(CodeOnPhoneSelected);
        else if (code == CodeNotOnPhone || code == CodeNotOnPhoneHover)
            song->setMusicMapStatus(CodeNotOnPhoneSelected);
    }
}

void setHoverCode(PCMusicContent& song, bool hover)
{
    const int code = song.musicMapStatus();
    if (hover) {
        if (code == CodeOnPhone)
            song.setMusicMapStatus(CodeOnPhoneHover);
        else if (code == CodeNotOnPhone)
            song.setMusicMapStatus(CodeNotOnPhoneHover);
    } else {
        if (code == CodeOnPhoneHover)
            song.setMusicMapStatus(CodeOnPhone);
        else if (code == CodeNotOnPhoneHover)
            song.setMusicMapStatus(CodeNotOnPhone);
    }
}

bool moveHoverCode(const PCMusicSongsArrayController& rows, int fromRow, int toRow)
{
    const PCMusicContentList& arranged = rows.arrangedObjects();
    const auto songAt = [&arranged](int row) {
        return row >= 0 && row < arranged.size() ? arranged.at(row) : PCMusicContentPtr();
    };
    if (fromRow >= 0 && !rows.selectionIndexes().contains(fromRow)) {
        const PCMusicContentPtr old = songAt(fromRow);
        if (!old)
            return false;
        setHoverCode(*old, false);
    }
    if (const PCMusicContentPtr song = songAt(toRow))
        setHoverCode(*song, true);
    return true;
}

std::optional<bool> indicatorPressSends(int code)
{
    if (code == CodeNotOnPhoneSelected || code == CodeNotOnPhoneHover)
        return true;
    if (code == CodeOnPhoneSelected || code == CodeOnPhoneHover)
        return false;
    return std::nullopt;
}

QString indicatorToolTip(int code)
{
    if (code == CodeOnPhoneHover || code == CodeOnPhoneSelected)
        return localized("Tips_For_Removefromphone");
    if (code == CodeNotOnPhoneHover || code == CodeNotOnPhoneSelected)
        return localized("Tips_For_Sendtophone");
    return {};
}

// --- On-phone changes ------------------------------------------------------------------

QString mapItemID(const QVariant& value)
{
    if (value.canConvert<PCMapItem>()) {
        const PCMapItem item = value.value<PCMapItem>();
        if (const auto* file = std::get_if<std::shared_ptr<PCMediaFile>>(&item))
            return *file ? (*file)->mediaID().value_or(QString()) : QString();
        if (const auto* song = std::get_if<std::shared_ptr<PCMusicContent>>(&item))
            return *song ? (*song)->musicUUID() : QString();
        return {};
    }
    if (value.canConvert<PCMusicContentPtr>() && value.value<PCMusicContentPtr>())
        return value.value<PCMusicContentPtr>()->musicUUID();
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QStringList mapChangeIDs(const QVariantMap& change, const QString& key)
{
    QStringList ids;
    for (const QVariant& item : change.value(key).toList())
        ids.append(mapItemID(item));
    return ids;
}

bool refreshFromMapChange(const QVariant& info, const std::function<void(const QStringList&)>& refresh)
{
    const QVariantMap change = info.toMap();
    const QStringList changed = mapChangeIDs(change, QStringLiteral("updateArray"));
    if (changed.isEmpty())
        return false;
    refresh(changed);
    const QStringList related = mapChangeIDs(change, QStringLiteral("relatedUpdateArray"));
    if (!related.isEmpty())
        refresh(related);
    return true;
}

void refreshMapStatus(const PCMusicContentList& songs, const QStringList& uuids)
{
    const QSet<QString> ids(uuids.cbegin(), uuids.cend());
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const PCMusicContentPtr& song : songs) {
        if (!song->musicUUID().isEmpty() && ids.contains(song->musicUUID()))
            song->setMusicMapStatus(pool->fetchMusicMapStatus(song->musicUUID()));
    }
}

bool addToPlaylist(const QAction* item)
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (menuTagOf(item) == newItemTag) {
        const QString created = operation->createMusicPlaylistID();
        if (created.isEmpty() || !center->isMediaSelected())
            return false;
        operation->addMusicToPlaylist(center->selectedMedia(), created);
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST), created));
        return true;
    }
    const QString playlistID = menuObjectOf(item).toString();
    if (playlistID.isEmpty() || !center->isMediaSelected())
        return false;
    operation->addMusicToPlaylist(center->selectedMedia(), playlistID);
    return true;
}

void addToPlaylistKeepingSelection(const QAction* item, PCMusicSongsArrayController& rows)
{
    const PCMusicContentList selected = rows.selectedObjects();
    if (!addToPlaylist(item))
        return;
    rows.setSelectionIndexes({});
    rows.setSelectedObjects(selected);
}

std::optional<QVariantList> selectMedia()
{
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (!center->isMediaSelected())
        return std::nullopt;
    QVariantList kept = center->selectedMedia();
    kept.removeIf([](const QVariant& record) {
        return record.toMap().value(QStringLiteral("PC_Media_Map_Status")).toInt() > 0;
    });
    return kept;
}

void moveToPhone(const QString& deviceUUID, bool missingPhoneWaits, const std::function<void(const QString&)>& send)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(deviceUUID);
    if (!phone && !missingPhoneWaits)
        return;
    switch (phone ? phone->deviceState() : 0) {
    case 0:
        ShowMessageBox(localized("DeviceRemoved"), 1, localized("DEVICE_CONNECTING_WARN"));
        return;
    case 1:
        ShowMessageBox(localized("CONNECTION"), 1, localized("DEVICE_CONNECTING_WARN"));
        return;
    case 3:
        send(deviceUUID);
        return;
    default:
        return;
    }
}

void sendToActiveDevice(bool missingPhoneWaits, const std::function<void(const QString&)>& send)
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty() || !phones.last())
        return;
    moveToPhone(phones.last()->deviceUUID(), missingPhoneWaits, send);
}

PCMusicContentList indicatorSongs(const PCMusicContentPtr& clicked, const PCMusicContentList& selected,
                                  const std::function<bool(const PCMusicContent&)>& takes)
{
    if (!clicked)
        return {};
    PCMusicContentList songs;
    bool clickedAmong = false;
    for (const PCMusicContentPtr& song : selected) {
        if (!song || song->musicUUID().isEmpty() || !takes(*song))
            continue;
        songs.append(song);
        clickedAmong = clickedAmong || song == clicked;
    }
    return clickedAmong ? songs : PCMusicContentList{clicked};
}

void indicatorTransfer(bool send, const PCMusicContentPtr& clicked, const PCMusicContentList& selected,
                       const std::function<bool(const PCMusicContent&)>& takes)
{
    const PCMusicContentList chosen = indicatorSongs(clicked, selected, takes);
    if (chosen.isEmpty())
        return;
    QStringList ids;
    PCMediaOperation::UserData songs;
    for (const PCMusicContentPtr& song : chosen) {
        ids.append(song->musicUUID());
        songs.append(song);
    }
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (send)
        operation->sendMediaToDevice(ids, PCMediaOperation::MediaTypeMusic, QString(), songs);
    else
        operation->removeMediaFromDevice(ids, QString(), songs);
}

bool softDeleteMissingSong(const QString& mediaID, bool& hadRecord)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto context = store->getManagedObjectContextForCurrentThread();
    const VLPredicate byID = VLPredicate::equal(QStringLiteral("mediaID"), mediaID);
    const QList<PCMediaFilePtr> found = store->fetchMediaFiles(context, byID, {}, 1);
    hadRecord = !found.isEmpty();
    if (!hadRecord)
        return false;
    store->deleteMediaFile(context, found.first(), true);
    OBLError error;
    // A write the store refused shows as a save that left the record in
    // place: either way the library still holds the song.
    const bool saved = store->save(context, &error);
    if (saved && store->fetchMediaFiles(context, byID, {}, 1).isEmpty()) {
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);
        return true;
    }
    PCLogControl::outputLog("CoreData save error.");
    ShowMessageBox(localized("INVALID_PATH_TITLE"), 1, localized("CoreData save error."));
    return false;
}

} // namespace PCMusicSongActions
