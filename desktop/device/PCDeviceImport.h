#pragma once
// What the sync engine's phone imports share: where a phone file lands on
// the Mac, how a phone path is matched against the sync database, and the
// library record an imported file gets. Used by the media and playlist
// callbacks of PCDeviceOperation, on the thread that drives the device
// framework; the library work of the media callbacks runs on an
// ImportRecorder's thread, beside the copies.
#include "PCMediaFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class PCDeviceSyncDatabase;
class PCMediaDatabase;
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
// Saves the calling thread's store context; YES when saved.
bool saveStore();

// The sync database's rows as an import run found them at its start, so
// that a phone file met for the first time in the run is looked up without
// a query. A path of ASCII alone only (its other spellings are looked up in
// the database), and only once: a path met again, whose rows this run may
// have written or removed meanwhile, is asked of the database.
class RunLookups
{
public:
    struct Row
    {
        double deviceTime = 0;
        QString devicePath;
        QString localPath;
        QString localFileID;
        double localTime = 0;
        QString fileGroup;
    };

    // The rows of localDevice and the paths of deviceMediaOut.
    void load(PCDeviceSyncDatabase& database);
    void clear();
    // YES when the loaded rows answer for devicePath; the path counts as met
    // from then on.
    bool answers(const QString& devicePath);
    // The first row of the phone path (matched as the database matches it:
    // ASCII letters in either case), or null.
    const Row* row(const QString& devicePath) const;
    // deviceMediaOut holds a row of the path.
    bool isListedOut(const QString& devicePath) const { return m_listedOut.contains(devicePath); }

private:
    bool m_loaded = false;
    QHash<QString, Row> m_rows;
    QSet<QString> m_listedOut;
    QSet<QString> m_met;
};

// Whether a phone file is the copy this program sent of a library file:
// a phone that stamps its own time on what it receives (needUpdateModifiedDate
// NO) leaves the row with the Mac file's time for both, so the phone's later
// time tells no change. The copy is the program's own while its row is a
// send's (no file group: imports name the phone there) of a library file
// (an ID, a local time equal to the recorded phone time within a second)
// that is still there with the phone file's size: a full sync never imports
// it back.
bool isOwnSentCopy(const QString& fileGroup, const QString& localFileID, double localTime, double recordedDeviceTime,
                   const QString& localPath, qint64 phoneSize);

// The rows of imported files, written for many files at once: one store
// save, one media-database and one sync-database commit per batch instead
// of one each per file. The order of a single file holds for the batch:
// the store is saved before any album or sync-database row of it is
// written, so a run killed in between finds records without rows (and
// files without records, which it writes again) and converges. Used on one
// thread only (an ImportRecorder's); the store's write lock is held from
// the first record of a batch to its flush, so a batch is kept short.
class ImportBatch
{
public:
    using MediaStep = std::function<void(PCMediaDatabase&)>;
    using SyncStep = std::function<void(PCDeviceSyncDatabase&)>;

    static constexpr int defaultFileLimit = 100;
    static constexpr std::chrono::milliseconds ageLimit{250};
    // A file at least this large goes to a batch of its own: its copy may
    // take long, and the store must not stay locked meanwhile.
    static constexpr quint64 largeFileBytes = 4ull << 20;

    // 1 writes each file's rows as it arrives (files removed from the phone
    // once copied must be recorded at once).
    void setFileLimit(int files) { m_fileLimit = files < 1 ? 1 : files; }
    // The rows of one imported phone file; collection is the map pool's
    // cached collection the file changes (0 music, 1 gallery).
    void add(const std::shared_ptr<PCDeviceSyncDatabase>& database, const QString& devicePath, int collection,
             MediaStep mediaStep, SyncStep syncStep);
    bool isEmpty() const { return m_files == 0; }
    // Full, or old enough to be written before the next copy.
    bool isDue() const;
    // When a batch that has rows becomes due by its age.
    std::chrono::steady_clock::time_point dueAt() const { return m_started + ageLimit; }
    // A row of this phone path, or of a spelling of it that the lookups
    // before an import match, is waiting.
    bool mayHold(const QString& devicePath) const;
    // The album of a gallery folder, made when missing; remembered until
    // the flush.
    QString albumFor(const QString& folder);
    // Saves the store, then writes the album rows in one transaction and the
    // sync-database rows in another, then drops the map pool's cached
    // collections. When the store cannot be saved, its records are gone:
    // no row is written, so the next run imports those files again.
    void flush();

private:
    std::shared_ptr<PCDeviceSyncDatabase> m_database;
    std::vector<MediaStep> m_mediaSteps;
    std::vector<SyncStep> m_syncSteps;
    QSet<QString> m_devicePaths;
    QHash<QString, QString> m_albums;
    bool m_nonAscii = false;
    bool m_collections[2] = {false, false};
    int m_files = 0;
    int m_fileLimit = defaultFileLimit;
    std::chrono::steady_clock::time_point m_started;
};

// The library work of an import (reading the copied file, its library
// record, its batched rows) on a thread of its own, so that it overlaps the
// copies of the next files. Jobs run one after another in the order posted,
// with the batch, which no other thread touches; a batch that has waited
// long enough is written even while no file arrives. The importing thread
// waits while queueLimit jobs wait: the copies stay only a little ahead of
// the library, yet far enough to go on while a full batch is written (a
// few milliseconds, the time of a few dozen copies). All calls come from
// the importing thread.
class ImportRecorder
{
public:
    using Job = std::function<void(ImportBatch&)>;
    static constexpr std::size_t queueLimit = 64;
    // A sleeping thread is woken when this many jobs wait, or at once for
    // a flush or a drain.
    static constexpr std::size_t wakeAfter = 4;

    ImportRecorder() = default;
    ~ImportRecorder();
    ImportRecorder(const ImportRecorder&) = delete;
    ImportRecorder& operator=(const ImportRecorder&) = delete;

    // The batch's file limit for the files posted next; at 1 each post waits
    // until the file's rows are written.
    void setFileLimit(int files);
    // Runs job on the recording thread, started when none runs; devicePath
    // is the phone file whose rows the job adds.
    void post(const QString& devicePath, Job job);
    // The waiting rows are written without waiting for them.
    void flushSoon();
    // Every job posted has run and the batch is written.
    void drain();
    // drain, then the thread ends (its store context with it).
    void finish();
    // Rows of this phone path, or of a spelling of it that the look-ups
    // before an import match (ASCII letters in either case, composed,
    // decomposed, Mac OS Roman), may not be written yet.
    bool mayHold(const QString& devicePath) const;
    // Nothing posted since the rows were last known written.
    bool isEmpty() const { return m_posted.empty() && !m_postedNonAscii; }

private:
    void enqueue(Job job, bool urgent = false);
    void waitIdle(std::unique_lock<std::mutex>& lock);
    void run();

    ImportBatch m_batch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_progress;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    // A flush or drain waits: the thread does not wait for more jobs.
    bool m_urgent = false;
    // Callers waiting for room or for the jobs' end.
    int m_waiting = 0;
    std::thread m_thread;

    // The importing thread's own.
    QSet<QString> m_posted;
    bool m_postedNonAscii = false;
    int m_fileLimit = ImportBatch::defaultFileLimit;
};

} // namespace PCDeviceImport
