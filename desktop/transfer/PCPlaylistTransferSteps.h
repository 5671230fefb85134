#pragma once
// The playlist transfer's steps on the phone's sync database, shared by the
// transfer engine and the device task runner's thread forms: how a playlist
// record is built for the sync, and what each of the sync's callbacks keeps
// in step. Cancellation, notifications and errors stay with the caller.
#include "PCDeviceSyncRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class PCDevice;
class PCDeviceMusic;
class PCDeviceSyncDatabase;
class PCPlaylist;
class PCSyncDevice;

namespace PCPlaylistTransferSteps {

using CancelledTest = std::function<bool()>;

double secondsOf(const QDateTime& date);
QDateTime dateOfSeconds(double seconds);

// What a playlist task starts from: its phone, the phone's device object and
// the sync record handed to the sync as its user data.
struct PlaylistTask
{
    std::shared_ptr<PCSyncDevice> phone;
    std::shared_ptr<PCDevice> device;
    PCDeviceSyncRecordPtr record;
    QVariant syncUserData;

    const std::shared_ptr<PCDeviceSyncDatabase>& database() const { return record->syncDatabase(); }
};
PlaylistTask playlistTaskOf(
    const QVariantMap& task,
    const std::function<std::shared_ptr<PCDeviceSyncDatabase>(const std::shared_ptr<PCSyncDevice>&)>& databaseOf);

// The sync record a callback is handed back as its user data.
PCDeviceSyncRecordPtr syncRecordOf(const QVariant& userData);

// Lookups among the library's playlists (state 1), inside a database block.
QString stateOnePlaylistID(PCDeviceSyncDatabase& db, const QString& name);
qint64 memberCountOfNames(PCDeviceSyncDatabase& db, const QStringList& names);
// The sync's record of the named playlist, without songs; null when none.
std::shared_ptr<PCPlaylist> playlistRecordNamed(PCDeviceSyncDatabase& db, const QString& name, bool isDeleted);
// One song per devicePlaylistIDs row; with localPaths each also carries
// the paths and dates of its localDevice row, as a deletion needs them.
QList<std::shared_ptr<PCDeviceMusic>> membersOf(PCDeviceSyncDatabase& db, const QString& playlistID, bool localPaths,
                                                const CancelledTest& cancelled);
QList<std::shared_ptr<PCDeviceMusic>> songsOfIDs(const QStringList& mediaIDs);
// The record of the named playlist with those songs, which the progress
// counts; null, and logged under the task's name, when there is none.
std::shared_ptr<PCPlaylist> playlistWithSongs(PCDeviceSyncDatabase& db, const QString& name, const QStringList& mediaIDs,
                                              PCDeviceSyncRecord& record, const char* taskName);
// The same in a block of its own; null without a database.
std::shared_ptr<PCPlaylist> playlistWithSongs(const std::shared_ptr<PCDeviceSyncDatabase>& database, const QString& name,
                                              const QStringList& mediaIDs, PCDeviceSyncRecord& record,
                                              const char* taskName);

// Whether a caller's user data holds anything to hand back: a list with at
// least one element, or any other valid value.
bool holdsElements(const QVariant& userData);

// The progress update the sync's callbacks and the tasks post.
QVariantMap progressUpdate(qint64 current, qint64 total, const QString& title);
QString syncedTitle(int syncOperation);

// Before a song is copied: its paths on both sides, from localDevice or
// else from the library (for the operations that copy or remove songs).
void prepareSong(const PCDeviceSyncRecord& record, const std::shared_ptr<PCDeviceMusic>& song, int syncOperation);
// After a song was copied: its localDevice row, updated or added.
void recordSyncedSong(const PCDeviceSyncRecord& record, const std::shared_ptr<PCDeviceMusic>& song,
                      int syncOperation);
// After a playlist synced without error: the music option's list of
// playlists on the phone, the phone mapping, the sync date and the pool.
void finishPlaylist(const PCDeviceSyncRecord& record, const std::shared_ptr<PCPlaylist>& playlist, int syncOperation);
// Keeps the first error of a sync: the "user cancelled" that follows when
// a failed song stops the sync must not replace the song's own error.
void storeSyncError(PCDeviceSyncRecord& record, const OBLError& error);

} // namespace PCPlaylistTransferSteps
