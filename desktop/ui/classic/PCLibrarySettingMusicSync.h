#pragma once
// The phone's music sync choices as both music settings views edit them:
// bits 2 (copy all of the phone's music) and 16 (send selected playlists)
// of the music row's sync mode, the conflict choice, and the selected
// library playlists. The phone is the device manager's first ready phone.
#include "PCSyncGroupItem.h"

#include <QList>

#include <memory>

class PCDeviceMediaData;
class PCDeviceMediaSyncOption;
class PCSyncDevice;

class PCLibrarySettingMusicSync
{
public:
    PCLibrarySettingMusicSync() = delete;

    static constexpr qint64 copyAllBit = 0x02;
    static constexpr qint64 selectedPlaylistsBit = 0x10;
    // Below 50 MiB a phone cannot take selected playlists.
    static constexpr quint64 smallestPlaylistStorage = 52428800;

    struct Choices
    {
        bool copyAll = false;
        bool selectedPlaylists = false;
        int conflict = 0;
    };

    static std::shared_ptr<PCSyncDevice> phone();
    // The phone's music row (its first media row); null without one.
    static std::shared_ptr<PCDeviceMediaData> musicItem(const std::shared_ptr<PCSyncDevice>& phone);
    static Choices choicesOf(const PCDeviceMediaSyncOption& option);
    // One row per library playlist in the library's order, selected when
    // the option lists its ID.
    static QList<PCSyncGroupPtr> playlistGroups(const PCDeviceMediaSyncOption& option);
    static bool canSyncPlaylists(const std::shared_ptr<PCSyncDevice>& phone);
    // Writes the choices and the selected rows into the phone's music row,
    // keeps its other mode bits, and saves the phone's options into its
    // sync database. NO without a phone or a music row.
    static bool save(const Choices& choices, const QList<PCSyncGroupPtr>& groups);
};
