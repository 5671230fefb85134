// The music page's actions on the groups the user picked: keeping the
// selection across a refresh, the tile's context menu and its playlist
// submenus, playing, adding to playlists, song information, deletion, the
// on-phone indicators and sending groups to the phone or removing them.
#include "QVMusicViewController.h"

#include "CustomMenu.h"
#include "DCCollectionView.h"
#include "DevicePlaylist.h"
#include "MessageBody.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLOperation.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMusicPlaylist.h"
#include "PCPopupMenu.h"
#include "PCSyncDevice.h"
#include "QVAACMusic.h"
#include "QVArtistsCVDataSource.h"
#include "QVArtistsCellViewController.h"
#include "QVGenreCVDataSource.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVMusicPhoneRemoval.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVMusicTexts.h"
#include "QVMusicUniversalDataSource.h"
#include "QVPageShell.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "QVTableView.h"
#include "VLPredicate.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidgetAction>

#include <algorithm>

namespace {

const QString musicTrackClass = QStringLiteral("object.item.audioItem.musicTrack");

// The page's background lane: several tasks may run at once, and none of
// them touches a widget. Made on first use, waited for at quit.
class QVMusicPageWork
{
public:
    QVMusicPageWork() { queue.setMaxConcurrentOperationCount(4); }
    ~QVMusicPageWork()
    {
        queue.cancelAllOperations();
        queue.waitUntilAllOperationsAreFinished();
    }
    static void run(std::function<void()> work)
    {
        OBLSingleton<QVMusicPageWork>::instance()->queue.addOperation(std::make_shared<OBLOperation>(std::move(work)));
    }

    OBLOperationQueue queue;
};

QStringList groupIDsOf(const QVariantList& selection)
{
    QStringList ids;
    for (const QVariant& entry : selection)
        ids.append(entry.toMap().value(QStringLiteral("PC_Group_ID")).toString());
    return ids;
}

QList<std::shared_ptr<PCMediaFile>> songsWhere(const QString& field, const QString& value)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const VLPredicate songs =
        VLPredicate::equal(QStringLiteral("mediaClass"), musicTrackClass) && VLPredicate::equal(field, value);
    return store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), songs);
}

QList<std::shared_ptr<PCMediaFile>> playlistMembers(const QString& playlistID)
{
    QList<std::shared_ptr<PCMediaFile>> members;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const PCMusicPlaylistIDs& member :
         PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(playlistID)) {
        if (PCMediaFilePtr song = collection->getMediaFromCollection(member.musicID(), 0))
            members.append(song);
    }
    return members;
}

// The library songs of the groups of a grouping whose on-phone status is
// mapType; every member of a playlist.
QList<std::shared_ptr<PCMediaFile>> songsOfGroups(int groupType, const QVMusicGroupList& groups, qint64 mapType)
{
    QList<std::shared_ptr<PCMediaFile>> songs;
    QString field;
    switch (groupType) {
    case QVMusicGroupContent::TypeArtist:
        field = QStringLiteral("mediaArtist");
        break;
    case QVMusicGroupContent::TypeAlbum:
        field = QStringLiteral("mediaAlbum");
        break;
    case QVMusicGroupContent::TypeGenre:
        field = QStringLiteral("mediaGenre");
        break;
    case QVMusicGroupContent::TypePlaylist:
        for (const QVMusicGroupContentPtr& group : groups) {
            if (group)
                songs.append(playlistMembers(group->uuid()));
        }
        return songs;
    default:
        return songs;
    }
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const QVMusicGroupContentPtr& group : groups) {
        if (!group)
            continue;
        for (const std::shared_ptr<PCMediaFile>& song : songsWhere(field, group->uuid())) {
            if (pool->fetchMusicMapStatus(song->mediaID().value_or(QString())) == mapType)
                songs.append(song);
        }
    }
    return songs;
}

// The library songs of the selected groups, by their IDs.
QList<std::shared_ptr<PCMediaFile>> songsOfSelection(int groupType, const QStringList& keys)
{
    QList<std::shared_ptr<PCMediaFile>> songs;
    for (const QString& key : keys) {
        switch (groupType) {
        case QVMusicGroupContent::TypeArtist:
            songs.append(songsWhere(QStringLiteral("mediaArtist"), key));
            break;
        case QVMusicGroupContent::TypeAlbum:
            songs.append(songsWhere(QStringLiteral("mediaAlbum"), key));
            break;
        case QVMusicGroupContent::TypeGenre:
            songs.append(songsWhere(QStringLiteral("mediaGenre"), key));
            break;
        case QVMusicGroupContent::TypePlaylist:
            songs.append(playlistMembers(key));
            break;
        default:
            break;
        }
    }
    return songs;
}

bool caseInsensitiveByName(const QString& a, const QString& b)
{
    return QVMusicUniversalDataSource::caseInsensitiveLess(a, b);
}

} // namespace

void QVMusicViewController::waitForBackgroundWork()
{
    OBLSingleton<QVMusicPageWork>::instance()->queue.waitUntilAllOperationsAreFinished();
}

// --- Selection ----------------------------------------------------------------

void QVMusicViewController::updateMusicSelectCenter()
{
    switch (currentGroupType()) {
    case GroupArtists:
    case GroupAlbums:
        updateMusicArtistOrAlbumSC();
        break;
    case GroupPlaylists:
    case GroupGenres:
        updateMusicGenreOrPlaylistSC();
        break;
    case GroupSongs:
        updateMusicSongsSC();
        break;
    default:
        break;
    }
}

void QVMusicViewController::updateMusicArtistOrAlbumSC()
{
    if (const auto dataSource = m_artistsCVDataSource)
        setSelectCenter(dataSource->musicContents());
}

void QVMusicViewController::updateMusicGenreOrPlaylistSC()
{
    if (const auto dataSource = m_genreCVDataSource)
        setSelectCenter(dataSource->musicContents());
}

void QVMusicViewController::updateMusicSongsSC()
{
    const auto dataSource = m_songVC ? m_songVC->songCVDataSource() : nullptr;
    if (dataSource)
        setNonGroupSelectCenter(dataSource->musicContents().value_or(PCMusicContentList()));
}

namespace {

// Keeps of the selection what the new list still has, in the list's order.
template<class List, class KeyOf>
void narrowSelection(QVMediaSelectionCenter& center, const List& list, KeyOf keyOf, bool isGroup)
{
    const QVariantMap previous = center.getSelectionDict();
    QVariantList kept;
    QVariantMap keptDict;
    if (!previous.isEmpty()) {
        for (const auto& item : list) {
            const QString key = item ? keyOf(*item) : QString();
            const auto found = previous.constFind(key);
            if (found == previous.constEnd() || keptDict.contains(key))
                continue;
            kept.append(found.value());
            keptDict.insert(key, found.value());
        }
    }
    if (kept.isEmpty()) {
        center.clearSelection();
        return;
    }
    center.setSelectedMediaType(QVMediaSelectionCenter::TypeLibraryMusic);
    center.setIsMediaSelected(true);
    center.setIsGroup(isGroup);
    center.setSelectionAry(kept);
    center.setSelectionDict(keptDict);
    center.setSelectedMediaCount(kept.size());
}

} // namespace

void QVMusicViewController::setSelectCenter(const QVMusicGroupList& groups)
{
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& center) {
        narrowSelection(center, groups, [](const QVMusicGroupContent& group) { return group.uuid(); }, true);
    });
}

void QVMusicViewController::setNonGroupSelectCenter(const PCMusicContentList& songs)
{
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& center) {
        narrowSelection(center, songs, [](const PCMusicContent& song) { return song.musicUUID(); }, false);
    });
}

void QVMusicViewController::refreshSelectUI()
{
    if (currentGroupType() == GroupSongs)
        return;
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const QStringList keys = center->getSelectionDictAllKeys();
    if (!center->isMediaSelected() || keys.isEmpty())
        return;
    onMainThread([this, keys] {
        DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
        if (!grid)
            return;
        QList<int> indexes;
        const QVariantList shown = grid->contentArray();
        for (int i = 0; i < shown.size(); ++i) {
            const auto group = shown.at(i).value<QVMusicGroupContentPtr>();
            if (group && keys.contains(group->uuid()))
                indexes.append(i);
        }
        if (!indexes.isEmpty() && indexes != grid->selectionIndexes())
            grid->selectItemsAtIndexes(indexes);
    });
}

qint64 QVMusicViewController::selectedGroupsContentsCount() const
{
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    if (!grid)
        return 0;
    qint64 songs = 0;
    for (int index : grid->selectionIndexes()) {
        if (const auto group = grid->contentArray().value(index).value<QVMusicGroupContentPtr>())
            songs += group->musicSongCount();
    }
    return songs;
}

// --- Menus ------------------------------------------------------------------

std::unique_ptr<PCPopupMenu> QVMusicViewController::contextMenu()
{
    auto menu = std::make_unique<PCPopupMenu>();
    const QVariantList selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection();
    const qint64 songs = selectedGroupsContentsCount();
    const bool hasAAC = QVAACMusic::checkGroupAACMusic(selection);
    const QPointer<QVMusicViewController> page(this);

    const auto addItem = [&menu](const char* key, bool enabled, std::function<void()> action) {
        QWidgetAction* item =
            CustomMenu::addCustomItemWithTitle(menu.get(), QVMusicTexts::text(key), QString(), false);
        item->setObjectName(QString::fromLatin1(key));
        item->setEnabled(enabled && action);
        if (action)
            QObject::connect(item, &QAction::triggered, menu.get(), std::move(action));
        return item;
    };
    // Submenus draw as the system's own items, so that they open on hover.
    const auto addSubmenu = [&menu](const char* key, std::unique_ptr<QMenu> submenu) {
        QAction* item = menu->addAction(QVMusicTexts::text(key));
        item->setObjectName(QString::fromLatin1(key));
        if (submenu) {
            submenu->setParent(menu.get(), submenu->windowFlags());
            item->setMenu(submenu.release());
        }
        item->setEnabled(item->menu() != nullptr);
        return item;
    };

    addItem("RightMenu_Play", songs >= 1, [page, selection] {
        if (page)
            page->playGroup(selection);
    });
    addSubmenu("RightMenu_AddToPlayList", songs >= 1 ? playlistMenu(selection) : nullptr);
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = devices->queryPhoneDevice(devices->deviceUUID());
    if (phone && !phone->deviceStorage().isEmpty())
        addSubmenu("Copy_to_phone", songs >= 1 ? phonePlaylistMenu(selection) : nullptr);
    addItem("RightMenu_GetSongInformation", songs >= 1 && !hasAAC, [page, selection] {
        if (page)
            page->getInfo(selection);
    });
    addItem("Mac_Menu_ShowFile", false, {});
    addItem("RightMenu_Delete", true, [page, selection] {
        if (page)
            page->removeFromDisk(selection);
    });
    CustomMenu::layoutMenu(menu.get());
    return menu;
}

std::unique_ptr<QMenu> QVMusicViewController::playlistMenu(const QVariantList& selection)
{
    auto menu = std::make_unique<QMenu>();
    QString shownPlaylist;
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    if (currentGroupType() == GroupPlaylists && grid && grid->selectionIndexes().size() == 1) {
        if (const auto group = grid->contentArray().value(grid->selectionIndexes().first()).value<QVMusicGroupContentPtr>())
            shownPlaylist = group->uuid();
    }
    const QPointer<QVMusicViewController> page(this);
    const auto add = [&](const QString& title, int tag, const QString& playlistID) {
        QAction* item = menu->addAction(title);
        item->setData(tag);
        item->setProperty("representedObject", playlistID);
        QObject::connect(item, &QAction::triggered, menu.get(), [page, tag, playlistID, selection] {
            if (page)
                page->addToPlaylist(tag, playlistID, selection);
        });
    };
    add(QVMusicTexts::text("RightMenu_AddPlayList"), newLibraryPlaylistTag, QString());
    QList<PCMusicPlaylist> playlists = PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists();
    std::stable_sort(playlists.begin(), playlists.end(), [](const PCMusicPlaylist& a, const PCMusicPlaylist& b) {
        return caseInsensitiveByName(a.playlistName(), b.playlistName());
    });
    int tag = newLibraryPlaylistTag;
    for (const PCMusicPlaylist& playlist : playlists) {
        if (!shownPlaylist.isEmpty() && playlist.playlistID() == shownPlaylist)
            continue;
        if (tag == newLibraryPlaylistTag)
            menu->addSeparator();
        add(playlist.playlistName(), ++tag, playlist.playlistID());
    }
    CustomMenu::layoutMenu(menu.get());
    return menu;
}

std::unique_ptr<QMenu> QVMusicViewController::phonePlaylistMenu(const QVariantList& selection)
{
    auto menu = std::make_unique<QMenu>();
    const QPointer<QVMusicViewController> page(this);
    const auto add = [&](const QString& title, int tag, const QString& playlistName) {
        QAction* item = menu->addAction(title);
        item->setData(tag);
        item->setProperty("representedObject", playlistName);
        QObject::connect(item, &QAction::triggered, menu.get(), [page, tag, playlistName, selection] {
            if (page)
                page->addToPhonePlaylist(tag, playlistName, selection);
        });
    };
    add(QVMusicTexts::text("RightMenu_AddPlayList"), newPhonePlaylistTag, QString());
    QList<std::shared_ptr<DevicePlaylist>> playlists =
        QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->devicePlaylists();
    playlists.removeAll(nullptr);
    std::stable_sort(playlists.begin(), playlists.end(), [](const auto& a, const auto& b) {
        return caseInsensitiveByName(a->playlistName(), b->playlistName());
    });
    int tag = newPhonePlaylistTag;
    for (const std::shared_ptr<DevicePlaylist>& playlist : playlists) {
        if (tag == newPhonePlaylistTag)
            menu->addSeparator();
        add(playlist->playlistName(), ++tag, playlist->playlistName());
    }
    CustomMenu::layoutMenu(menu.get());
    return menu;
}

void QVMusicViewController::showContextMenuForGroup(const QVMusicGroupContentPtr& group, QWidget* over,
                                                    const QEvent* event)
{
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    if (!grid || !group)
        return;
    const int index = int(grid->contentArray().indexOf(QVariant::fromValue(group)));
    if (index >= 0 && !grid->selectionIndexes().contains(index))
        grid->selectItemsAtIndexes({index});
    std::unique_ptr<PCPopupMenu> menu = contextMenu();
    PCPopupMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    m_openContextMenu = shown;
    QPoint at = over ? over->mapToGlobal(over->rect().center()) : QCursor::pos();
    if (const auto* context = dynamic_cast<const QContextMenuEvent*>(event))
        at = context->globalPos();
    else if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event))
        at = mouse->globalPosition().toPoint();
    shown->popup(at);
}

// --- Menu actions -------------------------------------------------------------

void QVMusicViewController::playGroup(const std::optional<QVariantList>& selection)
{
    PCMediaOperation::sharedPCMediaOperation()->playMusicGroup(
        selection.value_or(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection()), true);
}

void QVMusicViewController::addToPlaylist(int tag, const QString& playlistID,
                                          const std::optional<QVariantList>& selection)
{
    const QVariantList groups = selection.value_or(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection());
    const QPointer<QVMusicViewController> page(this);
    const int shownType = currentGroupType();
    QVMusicPageWork::run([page, tag, playlistID, groups, shownType] {
        const auto operations = PCMediaOperation::sharedPCMediaOperation();
        if (tag != newLibraryPlaylistTag) {
            if (!playlistID.isEmpty() && !groups.isEmpty())
                operations->addMusicGroupToPlaylist(groups, playlistID);
            return;
        }
        const std::shared_ptr<PCMusicPlaylist> created = operations->createPlaylistInPC();
        if (!created || created->playlistID().isEmpty())
            return;
        if (!groups.isEmpty())
            operations->addMusicGroupToNewPlaylist(groups, created->playlistID());
        if (shownType == GroupPlaylists) {
            OBLMainThread::async([page] {
                if (page && page->genreCVDataSource())
                    page->genreCVDataSource()->query();
            });
        } else {
            OBLNotificationCenter::defaultCenter()->post(
                OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEPLAYLIST"), created->playlistID()));
        }
    });
}

bool QVMusicViewController::refusedWhileBusy(const char* messageKey)
{
    const auto busy = MessageBody::sharedMessageBody();
    if (!busy->isTaskRun() || MessageBody::allowMultTaskRunPool())
        return false;
    ShowMessageBox(QVMusicTexts::text(messageKey), QVMessageBox::StyleOK, busy->loadingMessageBodyFromTask());
    return true;
}

void QVMusicViewController::addToPhonePlaylist(int tag, const QString& playlistName,
                                               const std::optional<QVariantList>& selection)
{
    if (refusedWhileBusy("Unabletosendtophone"))
        return;
    const QPointer<QVMusicViewController> page(this);
    QString name = playlistName;
    if (tag == newPhonePlaylistTag) {
        const std::optional<QString> typed = PCMediaOperation::sharedPCMediaOperation()->createPlaylistInDevice();
        if (!typed)
            return;
        name = *typed;
    }
    const QVariantList groups = selection.value_or(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection());
    PCMediaOperation::sharedPCMediaOperation()->dragMusicGroupToDevicePlaylist(groups, name);
}

void QVMusicViewController::getInfo(const std::optional<QVariantList>& selection)
{
    PCLogControl::outputLog("start:songInformation enter:QVMusicViewController");
    const QVariantList groups = selection.value_or(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection());
    if (groups.isEmpty()) {
        PCLogControl::outputLog("no select media:(%i), don't getInformation", int(groups.size()));
        return;
    }
    updateCellVCHover();
    const QStringList keys = groupIDsOf(groups);
    const int type = currentGroupType();
    QVMusicPageWork::run([keys, type] {
        QList<PCMediaOperation::SongInfoItem> rows;
        for (const std::shared_ptr<PCMediaFile>& song : songsOfSelection(type, keys))
            rows.append(song);
        PCMediaOperation::sharedPCMediaOperation()->getMusicInformation(rows);
    });
}

void QVMusicViewController::removeFromDisk(const std::optional<QVariantList>& selection)
{
    const QVariantList groups = selection.value_or(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection());
    const auto operations = PCMediaOperation::sharedPCMediaOperation();
    bool removed = false;
    switch (const int type = currentGroupType()) {
    case GroupArtists:
    case GroupAlbums:
    case GroupGenres:
        removed = operations->removeMusicGroup(groups, type);
        break;
    case GroupPlaylists:
        removed = operations->removeMusicPlaylist(groups);
        break;
    default:
        return;
    }
    if (removed)
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
}

void QVMusicViewController::updateCellVCHover()
{
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    if (!grid)
        return;
    for (OBLViewController* controller : grid->visibleViewControllerArray()) {
        if (auto* cell = qobject_cast<QVArtistsCellViewController*>(controller))
            cell->showHover(true);
    }
}

void QVMusicViewController::getMusicArtists(MediaFiles& songs, const QStringList& keys) const
{
    songs.append(songsOfSelection(GroupArtists, keys));
}

void QVMusicViewController::getMusicAlbums(MediaFiles& songs, const QStringList& keys) const
{
    songs.append(songsOfSelection(GroupAlbums, keys));
}

void QVMusicViewController::getMusicGenres(MediaFiles& songs, const QStringList& keys) const
{
    songs.append(songsOfSelection(GroupGenres, keys));
}

void QVMusicViewController::getMusicPlaylists(MediaFiles& songs, const QStringList& keys) const
{
    songs.append(songsOfSelection(GroupPlaylists, keys));
}

// --- On-phone status -----------------------------------------------------------

void QVMusicViewController::updateWholeMapStatus()
{
    switch (currentGroupType()) {
    case GroupSongs:
        if (m_songVC && m_songVC->songCVDataSource())
            m_songVC->songCVDataSource()->notifyPatialMediaUpdated(std::nullopt, m_songVC->tableView());
        break;
    case GroupPlaylists:
    case GroupGenres:
        refreshWholeMapStatus_GenceOrPlaylistVC();
        break;
    case GroupArtists:
    case GroupAlbums:
        refreshWholeMapStatus_ArtistOrAlbumVC();
        break;
    default:
        break;
    }
}

void QVMusicViewController::updatePartialMapStatus(const PCPartialMapChange& changes)
{
    switch (currentGroupType()) {
    case GroupSongs:
        if (m_songVC && m_songVC->songCVDataSource())
            m_songVC->songCVDataSource()->notifyPatialMediaUpdated(changes, m_songVC->tableView());
        break;
    case GroupPlaylists:
    case GroupGenres:
        refreshWholeMapStatus_GenceOrPlaylistVC();
        break;
    case GroupArtists:
    case GroupAlbums:
        refreshWholeMapStatus_ArtistOrAlbumVC();
        break;
    default:
        break;
    }
}

void QVMusicViewController::updatePlaylistMapStatus()
{
    if (currentGroupType() == GroupPlaylists)
        refreshWholeMapStatus_GenceOrPlaylistVC();
}

void QVMusicViewController::refreshWholeMapStatus_ArtistOrAlbumVC()
{
    onMainThread([this] {
        DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
        if (!grid)
            return;
        for (OBLViewController* controller : grid->visibleViewControllerArray()) {
            if (auto* cell = qobject_cast<QVArtistsCellViewController*>(controller))
                cell->refreshDeviceIndicator();
        }
    });
}

void QVMusicViewController::refreshWholeMapStatus_GenceOrPlaylistVC()
{
    // The genre tile is an artist tile with its own indicator question.
    refreshWholeMapStatus_ArtistOrAlbumVC();
}

// --- Sending and removing ------------------------------------------------------

int QVMusicViewController::getDeviceIndictorOpTypeFromGroup(int groupType)
{
    switch (groupType) {
    case GroupArtists:
        return 0;
    case GroupPlaylists:
        return 2;
    case GroupGenres:
        return 3;
    default:
        return 1;
    }
}

QVMusicViewController::MediaFiles QVMusicViewController::getUpdateArray(const QVMusicGroupList& groups,
                                                                        qint64 mapType) const
{
    return songsOfGroups(currentGroupType(), groups, mapType);
}

void QVMusicViewController::musicItemsAddToDevice(const QVMusicGroupContentPtr& group)
{
    transferGroups(group, {"Unabletosendtophone", 100, 0, "send to phone music groupUUUID:(%s)", true});
}

void QVMusicViewController::musicItemsRemoveFromDevice(const QVMusicGroupContentPtr& group)
{
    transferGroups(group, {"Unable_remove_from_phone", 101, 1, "remove from phone music groupUUUID:(%s)", false});
}

void QVMusicViewController::transferGroups(const QVMusicGroupContentPtr& clicked, const Transfer& transfer)
{
    if (!clicked || refusedWhileBusy(transfer.messageKey))
        return;
    DCCollectionView* grid = m_collectionVC ? m_collectionVC->collectionView() : nullptr;
    const QList<int> selected = grid ? grid->selectionIndexes() : QList<int>();
    const QPointer<QVMusicViewController> page(this);
    // A group's songs leave the phone for good: the user agrees first.
    if (!transfer.send && !QVMusicPhoneRemoval::confirm(2))
        return;
    if (!page)
        return;
    // The tiles are read here, on the main thread, as they were clicked; the
    // send goes once the phone's storages let it.
    const QVariantList shown = grid ? grid->contentArray() : QVariantList();
    QVMusicGroupList groups;
    bool clickedIsSelected = false;
    for (int index : selected) {
        const auto group = shown.value(index).value<QVMusicGroupContentPtr>();
        if (!group)
            continue;
        groups.append(group);
        clickedIsSelected = clickedIsSelected || group->uuid() == clicked->uuid();
    }
    if (!clickedIsSelected)
        groups = {clicked};
    const QString clickedID = clicked->uuid();
    const int type = currentGroupType();
    const int kind = getDeviceIndictorOpTypeFromGroup(type);
    const Transfer steps = transfer;
    QVPageShell::shared()->loadWaitWindowThen(transfer.operation, int(selected.size()), [page, groups, clickedID, type,
                                                                                          kind, steps] {
        if (!page)
            return;
        QVMusicPageWork::run([groups, clickedID, type, kind, steps] {
            PCLogControl::outputLog(steps.log, qPrintable(clickedID));
            PCMediaOperation::UserData songs;
            for (const std::shared_ptr<PCMediaFile>& song : songsOfGroups(type, groups, steps.mapStatus))
                songs.append(song);
            const auto operations = PCMediaOperation::sharedPCMediaOperation();
            if (steps.send)
                operations->sendMediaGroupToDevice(PCMediaOperation::MusicGroups(groups), QString(), songs, kind);
            else
                operations->removeMediaGroupFromDevice(PCMediaOperation::MusicGroups(groups), QString(), songs,
                                                       kind);
        });
    });
}
