#include "PCDeviceImport.h"

#include "Basilo.h"
#include "CFileManager.h"
#include "DCCommonUtility.h"
#include "OBLClock.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaData.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCSyncDeviceRecord.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <optional>

namespace PCDeviceImport {

QVariant userDataOf(const std::shared_ptr<PCSyncDeviceRecord>& record)
{
    return QVariant::fromValue(record);
}

std::shared_ptr<PCSyncDeviceRecord> runRecord(const QVariant& userData)
{
    return userData.value<std::shared_ptr<PCSyncDeviceRecord>>();
}

double seconds(const QDateTime& date)
{
    return date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

QDateTime dateOf(double value)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(value * 1000.0), Qt::UTC);
}

QDateTime now()
{
    const QDateTime wall = OBLClock::current()->wallTime();
    return wall.isValid() ? wall : QDateTime::currentDateTimeUtc();
}

QString targetBelow(const QString& folder, const QString& devicePath)
{
    if (folder.isEmpty() || devicePath.contains(QChar(u'\0')))
        return QString();
    // The usual phone path needs no cleaning and cannot leave the folder.
    if (CFileManager::isCleanRootedPath(folder) && CFileManager::isCleanRootedPath(devicePath))
        return folder + devicePath;
    const QString base = QDir::cleanPath(folder);
    const QString joined = QDir::cleanPath(base + u'/' + devicePath);
    if (!joined.startsWith(base + u'/'))
        return QString();
    return joined;
}

QString freeNumberedPath(const QString& folder, const QString& devicePath)
{
    const QString name = QFileInfo(devicePath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    for (qint64 number = 1;; ++number) {
        const QString candidate = extension.isEmpty()
                                      ? QStringLiteral("%1_%2").arg(base).arg(number)
                                      : QStringLiteral("%1_%2.%3").arg(base).arg(number).arg(extension);
        const QString path = folder + u'/' + candidate;
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool isLeftover(PCDeviceSyncDatabase& database, const QString& target, quint64 size, const QString& staleLocalPath)
{
    const QFileInfo file(target);
    if (!file.isFile() || quint64(file.size()) != size)
        return false;
    if (!staleLocalPath.isEmpty() && QDir::cleanPath(staleLocalPath) == target)
        return false;
    auto rows = database.executeQuery(QStringLiteral("SELECT localFileID FROM localDevice WHERE localFilePath = ?"),
                                      {target});
    return !(rows && rows->next());
}

std::optional<QByteArray> macRomanBytes(const QString& text)
{
    const QByteArray utf8 = Basilo::getFilePathCompatiableInWinOrMac(text).toUtf8();
    // One converter per thread: opening one costs more than converting a path.
    struct Converter
    {
        iconv_t handle = iconv_open("MACINTOSH", "UTF-8");
        ~Converter()
        {
            if (handle != iconv_t(-1))
                iconv_close(handle);
        }
    };
    thread_local Converter converter;
    if (converter.handle == iconv_t(-1))
        return std::nullopt;
    iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
    QByteArray out(utf8.size() + 1, Qt::Uninitialized);
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* output = out.data();
    size_t outLeft = size_t(out.size());
    const size_t converted = iconv(converter.handle, &in, &inLeft, &output, &outLeft);
    if (converted == size_t(-1) || inLeft != 0)
        return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QString likePrefixPattern(const QString& prefix)
{
    QString escaped;
    escaped.reserve(prefix.size() + 2);
    for (const QChar c : prefix) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped.append(u'\\');
        escaped.append(c);
    }
    escaped.append(u'%');
    return escaped;
}

QString placeholderPath(const QString& hostPath)
{
    return QStringLiteral("@%1").arg(QFileInfo(hostPath).path());
}

QString playlistIDForDevicePlaylist(const QString& deviceUUID, qint64 devicePlaylistID)
{
    // A fixed namespace of ours: the same phone and phone ID always give the
    // same library ID.
    static const QUuid phonePlaylists(QStringLiteral("{6f1c2b7e-4a35-5d0e-9b8a-0d3c5e7f9a21}"));
    return QUuid::createUuidV5(phonePlaylists, QStringLiteral("%1/%2").arg(deviceUUID).arg(devicePlaylistID))
        .toString(QUuid::WithoutBraces)
        .toUpper();
}

LibraryRecord findOrAddRecord(const QString& path, const QString& categoryID)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const PCContextPtr context = store->getManagedObjectContextForCurrentThread();
    const auto reader = PCMediaData::sharedPCMediaData();
    // One look-up for both kinds: the path's live record wins over a
    // removed one.
    PCMediaFilePtr live;
    PCMediaFilePtr removed;
    for (const PCMediaFilePtr& candidate : store->fetchAllMediaFilesWithPath(path)) {
        if (!candidate)
            continue;
        if (!PCCoreDataMgr::isMediaFileSoftDeleted(candidate)) {
            live = candidate;
            break;
        }
        if (!removed)
            removed = candidate;
    }
    if (live) {
        reader->readMediaData(live->mediaID().value_or(QString()), path);
        const PCMediaFilePtr updated = store->updateMediaFile(context, path, false);
        return {updated ? updated : live, true};
    }
    if (removed) {
        PCMediaFilePtr record = removed;
        reader->readMediaData(record->mediaID().value_or(QString()), path);
        if (const PCMediaFilePtr updated = store->updateMediaFile(context, path, false))
            record = updated;
        PCCoreDataMgr::resetMediaRootID(record);
        return {record, false};
    }
    const QString mediaID = DCCommonUtility::createUUID();
    // The reader and the store look at the file's status one after the
    // other: it is read once for both.
    struct stat status {};
    std::optional<PCMediaData::KnownAttributes> known;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        known.emplace(path, status);
    reader->readMediaData(mediaID, path);
    PCMediaFilePtr added = store->addMediaFile(context, path, mediaID, categoryID, categoryID, 2, false, false);
    if (!added)
        PCLogControl::outputLog("import: file not added to the library: %s", qPrintable(path));
    return {added, false};
}

bool saveStore()
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    OBLError error;
    const bool saved = store->save(store->getManagedObjectContextForCurrentThread(), &error);
    if (!saved)
        PCLogControl::outputLog("import: saving the library failed: %s", qPrintable(error.localizedDescription()));
    return saved;
}

namespace {

bool hasNonAsciiCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
}

} // namespace

namespace {

// The key under which the database's NOCASE collation finds an ASCII path:
// ASCII letters folded and nothing else, as NOCASE folds them (a path that
// differs by a letter NOCASE does not fold, a Kelvin sign for a "K", is
// another path to it).
QString caseFoldedAscii(const QString& path)
{
    const auto isUpper = [](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; };
    const auto firstUpper = std::find_if(path.cbegin(), path.cend(), isUpper);
    if (firstUpper == path.cend())
        return path;
    QString key = path;
    QChar* const text = key.data();
    for (qsizetype i = firstUpper - path.cbegin(); i < key.size(); ++i) {
        if (isUpper(text[i]))
            text[i] = QChar(char16_t(text[i].unicode() + (u'a' - u'A')));
    }
    return key;
}

} // namespace

void RunLookups::load(PCDeviceSyncDatabase& database)
{
    clear();
    database.executeSqlIngBlock([this](PCDeviceSyncDatabase& db) {
        {
            // In row order: the first row of a path is the one a query of it
            // meets first.
            auto rows = db.executeQuery(QStringLiteral(
                "SELECT deviceFilePath,deviceModificationDate,localFilePath,localFileID,localModificationDate,fileGroup "
                "FROM localDevice ORDER BY rowid"));
            while (rows && rows->next()) {
                const QString devicePath = rows->stringForColumnIndex(0);
                const QString key = caseFoldedAscii(devicePath);
                if (!m_rows.contains(key))
                    m_rows.insert(key, Row{rows->doubleForColumnIndex(1), devicePath, rows->stringForColumnIndex(2),
                                           rows->stringForColumnIndex(3), rows->doubleForColumnIndex(4),
                                           rows->stringForColumnIndex(5)});
            }
        }
        auto out = db.executeQuery(QStringLiteral("SELECT deviceMediaPath FROM deviceMediaOut"));
        while (out && out->next())
            m_listedOut.insert(out->stringForColumnIndex(0));
        m_loaded = true;
    });
}

bool isOwnSentCopy(const QString& fileGroup, const QString& localFileID, double localTime, double recordedDeviceTime,
                   const QString& localPath, qint64 phoneSize)
{
    if (!fileGroup.isEmpty() || localFileID.isEmpty() || localPath.isEmpty()
        || std::abs(localTime - recordedDeviceTime) > 1.0)
        return false;
    const QFileInfo library(localPath);
    return library.isFile() && library.size() == phoneSize;
}

void RunLookups::clear()
{
    m_loaded = false;
    m_rows.clear();
    m_listedOut.clear();
    m_met.clear();
}

bool RunLookups::answers(const QString& devicePath)
{
    if (!m_loaded || hasNonAsciiCharacter(devicePath))
        return false;
    const QString key = caseFoldedAscii(devicePath);
    if (m_met.contains(key))
        return false;
    m_met.insert(key);
    return true;
}

const RunLookups::Row* RunLookups::row(const QString& devicePath) const
{
    const auto found = m_rows.constFind(caseFoldedAscii(devicePath));
    return found == m_rows.constEnd() ? nullptr : &*found;
}

void ImportBatch::add(const std::shared_ptr<PCDeviceSyncDatabase>& database, const QString& devicePath,
                      int collection, MediaStep mediaStep, SyncStep syncStep)
{
    if (m_files == 0)
        m_started = std::chrono::steady_clock::now();
    if (database)
        m_database = database;
    if (mediaStep)
        m_mediaSteps.push_back(std::move(mediaStep));
    if (syncStep)
        m_syncSteps.push_back(std::move(syncStep));
    m_devicePaths.insert(devicePath);
    m_nonAscii = m_nonAscii || hasNonAsciiCharacter(devicePath);
    if (collection == 0 || collection == 1)
        m_collections[collection] = true;
    ++m_files;
}

bool ImportBatch::isDue() const
{
    return m_files > 0 && (m_files >= m_fileLimit || std::chrono::steady_clock::now() - m_started >= ageLimit);
}

bool ImportBatch::mayHold(const QString& devicePath) const
{
    if (m_files == 0)
        return false;
    // Composed, decomposed and Mac OS Roman spellings of a path that is not
    // plain ASCII match each other: any such waiting row may be the one.
    if (m_nonAscii && hasNonAsciiCharacter(devicePath))
        return true;
    return m_devicePaths.contains(devicePath);
}

QString ImportBatch::albumFor(const QString& folder)
{
    const auto known = m_albums.constFind(folder);
    if (known != m_albums.constEnd())
        return *known;
    const QString album = PCMediaOperation::createPhotoAlbumIfNotExisted(folder, 2);
    if (!album.isEmpty())
        m_albums.insert(folder, album);
    return album;
}

void ImportBatch::flush()
{
    m_albums.clear();
    if (m_files == 0)
        return;
    std::vector<MediaStep> mediaSteps = std::move(m_mediaSteps);
    std::vector<SyncStep> syncSteps = std::move(m_syncSteps);
    const std::shared_ptr<PCDeviceSyncDatabase> database = std::move(m_database);
    const bool collections[2] = {m_collections[0], m_collections[1]};
    m_mediaSteps.clear();
    m_syncSteps.clear();
    m_database.reset();
    m_devicePaths.clear();
    m_nonAscii = false;
    m_collections[0] = m_collections[1] = false;
    m_files = 0;

    if (saveStore()) {
        if (!mediaSteps.empty()) {
            const auto media = PCMediaDatabase::sharedPCMediaDatabase();
            media->beginTransaction();
            for (const MediaStep& step : mediaSteps)
                step(*media);
            media->commit();
        }
        if (!syncSteps.empty() && database) {
            // Without a transaction each row is still written, one by one.
            const bool inTransaction = database->beginTransaction();
            for (const SyncStep& step : syncSteps)
                step(*database);
            if (inTransaction)
                database->commit();
        }
    } else {
        PCLogControl::outputLog("import: %ld files not recorded, the library was not saved", long(syncSteps.size()));
    }
    for (int collection : {0, 1})
        if (collections[collection])
            PCMapPool::clearMediaCollection(collection);
}

ImportRecorder::~ImportRecorder()
{
    finish();
}

void ImportRecorder::setFileLimit(int files)
{
    m_fileLimit = files < 1 ? 1 : files;
}

void ImportRecorder::post(const QString& devicePath, Job job)
{
    m_posted.insert(caseFoldedAscii(devicePath));
    m_postedNonAscii = m_postedNonAscii || hasNonAsciiCharacter(devicePath);
    enqueue([limit = m_fileLimit, job = std::move(job)](ImportBatch& batch) {
        batch.setFileLimit(limit);
        job(batch);
    });
    // A file removed from the phone once copied is recorded before the next
    // one is fetched.
    if (m_fileLimit == 1)
        drain();
}

void ImportRecorder::flushSoon()
{
    enqueue([](ImportBatch& batch) { batch.flush(); }, true);
}

void ImportRecorder::drain()
{
    std::unique_lock lock(m_mutex);
    if (m_thread.joinable()) {
        m_jobs.push_back([](ImportBatch& batch) { batch.flush(); });
        m_urgent = true;
        m_wake.notify_one();
        waitIdle(lock);
    }
    m_posted.clear();
    m_postedNonAscii = false;
}

void ImportRecorder::finish()
{
    std::thread ending;
    {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_wake.notify_one();
        ending = std::move(m_thread);
    }
    // The thread runs what waits, writes the batch and ends.
    ending.join();
    const std::scoped_lock lock(m_mutex);
    m_stop = false;
    m_posted.clear();
    m_postedNonAscii = false;
}

bool ImportRecorder::mayHold(const QString& devicePath) const
{
    if (m_postedNonAscii && hasNonAsciiCharacter(devicePath))
        return true;
    return m_posted.contains(caseFoldedAscii(devicePath));
}

void ImportRecorder::enqueue(Job job, bool urgent)
{
    std::unique_lock lock(m_mutex);
    if (m_jobs.size() >= queueLimit) {
        ++m_waiting;
        m_progress.wait(lock, [this] { return m_jobs.size() < queueLimit; });
        --m_waiting;
    }
    m_jobs.push_back(std::move(job));
    m_urgent = m_urgent || urgent;
    // The thread sleeps only once it has run every job, and is woken when
    // a few have gathered: a wake-up for each job would cost a system call
    // and a pair of context switches per file.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    else if (urgent || m_jobs.size() == wakeAfter)
        m_wake.notify_one();
}

void ImportRecorder::waitIdle(std::unique_lock<std::mutex>& lock)
{
    ++m_waiting;
    m_progress.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    --m_waiting;
}

void ImportRecorder::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_jobs.empty()) {
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
            // A poster waiting for room is woken once half the queue is free,
            // not for each job: a wake-up per file is a pair of context
            // switches while the copies and the records share the processors.
            if (m_waiting > 0 && m_jobs.size() <= queueLimit / 2)
                m_progress.notify_all();
            lock.unlock();
            job(m_batch);
            job = nullptr;
            lock.lock();
            m_busy = false;
            continue;
        }
        if (m_stop)
            break;
        if (m_waiting > 0)
            m_progress.notify_all();
        // Jobs fewer than a wake-up's worth run once the batch is due, or,
        // with nothing in the batch, once they have waited as long.
        const auto ready = [this] { return m_jobs.size() >= wakeAfter || m_urgent || m_stop; };
        const auto until =
            m_batch.isEmpty() ? std::chrono::steady_clock::now() + ImportBatch::ageLimit : m_batch.dueAt();
        if (m_wake.wait_until(lock, until, ready)) {
            m_urgent = false;
            continue;
        }
        m_urgent = false;
        if (!m_jobs.empty() || m_batch.isEmpty())
            continue;
        // Rows that have waited long enough are written even while the next
        // copy takes long: the store stays locked until they are.
        m_busy = true;
        lock.unlock();
        m_batch.flush();
        lock.lock();
        m_busy = false;
    }
    m_busy = true;
    lock.unlock();
    m_batch.flush();
    lock.lock();
    m_busy = false;
    m_progress.notify_all();
}

} // namespace PCDeviceImport
