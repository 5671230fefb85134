#pragma once
// What the sync engine's phone imports share: where a phone file lands on
// the Mac, how a phone path is matched against the sync database, and the
// library record an imported file gets. Used by the media and playlist
// callbacks of PCDeviceOperation, on the thread that drives the device
// framework.
#include "PCMediaFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class PCDeviceSyncDatabase;
class PCSyncDeviceRecord;

namespace PCDeviceImport {

// The run record a request hands the framework as its user data.
QVariant userDataOf(const std::shared_ptr<PCSyncDeviceRecord>& record);
std::shared_ptr<PCSyncDeviceRecord> runRecord(const QVariant& userData);

// Seconds since 1970 (0 for no date), and back (UTC).
double seconds(const QDateTime& date);
QDateTime dateOf(double seconds);
// The clock's wall time (the system's when the clock keeps none).
QDateTime now();

// folder joined with the whole phone path, cleaned; empty when the result
// would not stay inside folder ("..", a path that names the folder itself).
QString targetBelow(const QString& folder, const QString& devicePath);
// The first "<name>_<n>.<ext>" (n from 1) that is free in folder; name and
// extension come from the last component of devicePath.
QString freeNumberedPath(const QString& folder, const QString& devicePath);
// A file at target that an interrupted import of this phone file left
// behind: a file of the phone file's size, not the file of the row just
// found stale, and named by no localDevice row.
bool isLeftover(PCDeviceSyncDatabase& database, const QString& target, quint64 size, const QString& staleLocalPath);

// The text composed (NFC) and converted to Mac OS Roman by iconv
// ("MACINTOSH"); none when a character has no Mac OS Roman form.
std::optional<QByteArray> macRomanBytes(const QString& text);
// A LIKE prefix pattern of the text ("%" appended), its own "%", "_" and
// "\" escaped for ESCAPE '\'.
QString likePrefixPattern(const QString& prefix);

// "@" followed by the folder of a Mac path: a file not on the phone yet.
QString placeholderPath(const QString& hostPath);

// A phone playlist's library ID: a name-based UUID of the phone and the
// playlist's phone ID, written as DCCommonUtility::createUUID writes one,
// so that an import run again lands on the same library playlist.
QString playlistIDForDevicePlaylist(const QString& deviceUUID, qint64 devicePlaylistID);

// The library record of an imported file: the live record of the path,
// else a removed one brought back, else a new one under categoryID. Either
// of the first two is read again from the file.
struct LibraryRecord
{
    PCMediaFilePtr record;
    bool live = false;
};
LibraryRecord findOrAddRecord(const QString& path, const QString& categoryID);
// The live record of the path, or null.
PCMediaFilePtr liveRecordAt(const QString& path);
// Saves the calling thread's store context; YES when saved.
bool saveStore();

} // namespace PCDeviceImport
