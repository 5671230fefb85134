#include "PCLibrarySettingMusicSync.h"

#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCMusicPlaylist.h"
#include "PCSyncDevice.h"

std::shared_ptr<PCSyncDevice> PCLibrarySettingMusicSync::phone()
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const QString uuid = manager->deviceUUID();
    return uuid.isEmpty() ? nullptr : manager->queryPhoneDevice(uuid);
}

std::shared_ptr<PCDeviceMediaData> PCLibrarySettingMusicSync::musicItem(const std::shared_ptr<PCSyncDevice>& phone)
{
    if (!phone || phone->deviceMediaDataArray().isEmpty())
        return nullptr;
    return phone->deviceMediaDataArray().first();
}

PCLibrarySettingMusicSync::Choices PCLibrarySettingMusicSync::choicesOf(const PCDeviceMediaSyncOption& option)
{
    return {(option.syncMode() & copyAllBit) != 0, (option.syncMode() & selectedPlaylistsBit) != 0,
            int(option.syncExternalOption())};
}

QList<PCSyncGroupPtr> PCLibrarySettingMusicSync::playlistGroups(const PCDeviceMediaSyncOption& option)
{
    QList<PCSyncGroupPtr> groups;
    const QList<PCMusicPlaylist> playlists = PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists();
    for (const PCMusicPlaylist& playlist : playlists) {
        auto group = std::make_shared<PCSyncGroup>();
        group->groupName = playlist.playlistName();
        group->groupUUID = playlist.playlistID();
        group->groupState = option.syncArray().contains(QVariant(playlist.playlistID()));
        groups.append(group);
    }
    return groups;
}

bool PCLibrarySettingMusicSync::canSyncPlaylists(const std::shared_ptr<PCSyncDevice>& phone)
{
    return phone && phone->deviceTotalSize() >= smallestPlaylistStorage;
}

bool PCLibrarySettingMusicSync::save(const Choices& choices, const QList<PCSyncGroupPtr>& groups)
{
    const auto current = phone();
    const auto music = musicItem(current);
    if (!music)
        return false;
    PCDeviceMediaSyncOption option = music->syncOption();
    qint64 mode = option.syncMode() & ~(copyAllBit | selectedPlaylistsBit);
    if (choices.copyAll)
        mode |= copyAllBit;
    if (choices.selectedPlaylists)
        mode |= selectedPlaylistsBit;
    option.setSyncMode(mode);
    option.setSyncExternalOption(choices.conflict);
    QVariantList syncArray;
    for (const PCSyncGroupPtr& group : groups) {
        if (group->groupState)
            syncArray.append(group->groupUUID);
    }
    option.setSyncArray(syncArray);
    music->setSyncOption(option);
    music->autoRefreshSyncOption();
    const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(current->deviceUUID());
    if (!database)
        return false;
    database->backupSyncDevice(*current);
    return true;
}
