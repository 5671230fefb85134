#include "BaseSyncMac.h"

#include "AES256ECBCipher.h"
#include "CryptKeyStore.h"
#include "DataAES.h"
#include "DCDevice.h"
#include "DeviceIO.h"
#include "PCLogControl.h"
#include "PropertyList.h"
#include "SyncDirectory.h"
#include "WSClassInfo.h"
#include "WSObject.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

const QString kInfoFileName = QStringLiteral("SyncInfo.plist");
const QString kWorkPrefix = QStringLiteral("Temp_");

QString madeFolder(const QString& path)
{
    if (!path.isEmpty() && !QFileInfo(path).isDir())
        QDir().mkpath(path);
    return path;
}

// An item file of the work folder, written in place under its own name with
// plain system calls. The work folder counts only once it is swapped in whole
// (the manager syncs the file system once before its journal records the
// swaps, and a work folder left by a killed run is removed at the next
// start), so a half-written item can never be taken for a backed-up one: a
// temporary name and a rename per item, or a sync per item, would only cost
// directory operations on every item of a large category. Opened relative to
// the folder (folder < 0: name is the whole path), so the folder's path is
// not walked again for every item.
int openWorkItem(int folder, const char* name, int create)
{
    int fd;
    do
        fd = ::openat(folder < 0 ? AT_FDCWD : folder, name, O_WRONLY | O_CLOEXEC | create, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A file known to be there and empty is written with create = 0 (no
// truncation, no look for a free name).
bool writeWorkItem(int folder, const char* name, const QByteArray& bytes, int create = O_CREAT | O_TRUNC)
{
    const int fd = openWorkItem(folder, name, create);
    if (fd < 0)
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        data += done;
        left -= done;
    }
    const bool closed = ::close(fd) == 0 || errno == EINTR;
    if (left == 0 && closed)
        return true;
    ::unlinkat(folder < 0 ? AT_FDCWD : folder, name, 0);
    return false;
}

// The encrypted document of an item file; empty when it cannot be made.
QByteArray encryptedItemDocument(const WSObject& item, const QString& htmlName, const QString& key)
{
    if (key.isEmpty())
        return {};
    return AESEncryptWithPassphrase(item.toXMLDocument(htmlName), key);
}

} // namespace

// Three threads making and writing a backup's item files: each turns an item
// into its encrypted document and creates its file, so the documents are made
// beside the transfer. Creating a file is most of an item's cost, and the
// file system makes only part of it one file of a folder at a time: with
// three threads the files keep pace with a listing that is itself read on
// two threads. The transfer waits only when it is far ahead. Ids whose file
// was not written are kept for the work index. The items are only read here:
// the stores do not change an item once it is listed.
//
// The files of the ids the transfer expects are made, empty, on a fourth
// thread as soon as the ids are known, long before their items are read:
// making a file is the part the folder allows only one at a time, and it then
// runs while the phone is still answering the listing. A writer finds its
// file made and writes it without touching the folder; a file whose item did
// not come is removed when the writer finishes.
class BaseSyncMac::ItemFileWriter
{
public:
    ItemFileWriter(const QString& folder, QString htmlName, QString key)
        : m_htmlName(std::move(htmlName)), m_key(std::move(key))
    {
        m_folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::thread& thread : m_threads)
            thread = std::thread([this] {
                pthread_setname_np(pthread_self(), "item files");
                run();
            });
    }
    ~ItemFileWriter()
    {
        finish();
        if (m_folder >= 0)
            ::close(m_folder);
    }

    // Once, before the first item is posted.
    void expect(const QList<qint64>& ids)
    {
        if (m_folder < 0 || m_posted || m_states)
            return;
        m_expectedIDs.reserve(ids.size());
        m_expectedIndex.reserve(ids.size());
        for (const qint64 nID : ids) {
            // One place per name.
            if (!m_expectedIndex.contains(nID)) {
                m_expectedIndex.insert(nID, m_expectedIDs.size());
                m_expectedIDs.append(nID);
            }
        }
        m_states = std::make_unique<std::atomic<unsigned char>[]>(std::size_t(m_expectedIDs.size()));
        for (qsizetype index = 0; index < m_expectedIDs.size(); ++index)
            m_states[std::size_t(index)].store(kFree, std::memory_order_relaxed);
        m_maker = std::thread([this] {
            pthread_setname_np(pthread_self(), "item names");
            makeExpected();
        });
    }

    // Jobs are handed over in batches, and only when the queue's lock is free
    // at once: the transfer never sleeps on a lock the writing threads hold
    // (on a busy machine a thread that sleeps waits for a time slice to run
    // again). A sleeping thread is woken once per batch.
    void post(WSObjectPtr item, qint64 nID)
    {
        m_posted = true;
        m_pending.push_back({std::move(item), nID});
        if (m_pending.size() < kBatch)
            return;
        std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock.owns_lock()) {
            if (m_pending.size() < kMostPending)
                return;
            lock.lock();
        }
        handOver(lock);
    }

    // Joins the threads; the ids whose file was not written.
    QList<qint64> finish()
    {
        // The writers make what is left themselves.
        m_stopMaking.store(true, std::memory_order_relaxed);
        if (m_maker.joinable())
            m_maker.join();
        {
            std::unique_lock lock(m_mutex);
            if (!m_pending.empty())
                handOver(lock);
            m_finishing = true;
        }
        m_work.notify_all();
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
        removeUnwritten();
        return m_failed;
    }

private:
    struct Job
    {
        WSObjectPtr item;
        qint64 nID;
    };
    // A job holds a reference to an item its store keeps anyway, so many may
    // wait: a transfer that is still reading its listing goes on reading.
    static constexpr std::size_t kMostWaiting = 1 << 16;
    static constexpr std::size_t kBatch = 64;
    static constexpr std::size_t kMostPending = 4096;
    static constexpr std::size_t kTakenAtOnce = 16;
    // What became of an expected id's file. Only the maker sets Making and
    // Made, and only from Free and Making; a writer claims a Free name and
    // ends every name it wrote in Written or Failed.
    enum : unsigned char { kFree, kMaking, kMade, kClaimed, kWritten, kFailed };

    void handOver(std::unique_lock<std::mutex>& lock)
    {
        if (m_jobs.size() >= kMostWaiting) {
            ++m_posterWaiting;
            m_room.wait(lock, [this] { return m_jobs.size() < kMostWaiting; });
            --m_posterWaiting;
        }
        for (Job& job : m_pending)
            m_jobs.push_back(std::move(job));
        m_pending.clear();
        if (m_sleeping > 0)
            m_work.notify_one();
    }

    void run()
    {
        // One cipher per thread: the documents are enciphered as
        // AESEncryptWithPassphrase does, without a new cipher for each item.
        AES256ECBCipher cipher(m_key, AES256ECBCipher::Direction::Encrypt);
        std::vector<Job> taken;
        QList<qint64> failed;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_failed += failed;
                failed.clear();
                ++m_sleeping;
                m_work.wait(lock, [this] { return m_finishing || !m_jobs.empty(); });
                --m_sleeping;
                if (m_jobs.empty())
                    return;
                // A few at a time, so that every thread stays busy to the
                // end; another one is woken when more are left.
                const std::size_t count = std::min(m_jobs.size(), kTakenAtOnce);
                for (std::size_t k = 0; k < count; ++k) {
                    taken.push_back(std::move(m_jobs.front()));
                    m_jobs.pop_front();
                }
                if (!m_jobs.empty() && m_sleeping > 0)
                    m_work.notify_one();
                if (m_posterWaiting > 0)
                    m_room.notify_one();
            }
            for (const Job& job : taken) {
                if (!write(job, cipher))
                    failed.append(job.nID);
            }
            taken.clear();
        }
    }

    bool write(const Job& job, AES256ECBCipher& cipher) const
    {
        if (m_folder < 0 || !job.item || m_key.isEmpty())
            return false;
        QByteArray bytes = job.item->toXMLDocument(m_htmlName);
        if (bytes.isEmpty())
            return false;
        const qsizetype partial = bytes.size() % AES256ECBCipher::blockSize;
        if (partial != 0)
            bytes.append(AES256ECBCipher::blockSize - partial, ' ');
        cipher.process(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
        char name[32];
        itemFileName(job.nID, name);
        std::atomic<unsigned char>* state = expectedState(job.nID);
        int create = O_CREAT | O_TRUNC;
        if (state) {
            unsigned char seen = kFree;
            if (!state->compare_exchange_strong(seen, kClaimed, std::memory_order_acq_rel)) {
                if (seen == kMade)
                    create = 0; // there, and empty
                else if (seen == kMaking)
                    create = O_CREAT; // there or about to be, and empty
            }
        }
        bool written = writeWorkItem(m_folder, name, bytes, create);
        if (!written && create == 0 && errno == ENOENT)
            written = writeWorkItem(m_folder, name, bytes);
        if (state)
            state->store(written ? kWritten : kFailed, std::memory_order_release);
        return written;
    }

    static void itemFileName(qint64 nID, char (&name)[32])
    {
        std::snprintf(name, sizeof name, "%lld.xml", static_cast<long long>(nID));
    }

    std::atomic<unsigned char>* expectedState(qint64 nID) const
    {
        const auto found = m_expectedIndex.constFind(nID);
        return found == m_expectedIndex.cend() ? nullptr : &m_states[std::size_t(*found)];
    }

    // The maker's thread: each expected name not claimed yet, in the order
    // the items are expected, until the writer finishes.
    void makeExpected()
    {
        char name[32];
        for (qsizetype index = 0; index < m_expectedIDs.size(); ++index) {
            if (m_stopMaking.load(std::memory_order_relaxed))
                return;
            std::atomic<unsigned char>& state = m_states[std::size_t(index)];
            unsigned char seen = kFree;
            if (!state.compare_exchange_strong(seen, kMaking, std::memory_order_acq_rel))
                continue;
            itemFileName(m_expectedIDs[index], name);
            const int fd = openWorkItem(m_folder, name, O_CREAT);
            if (fd >= 0)
                ::close(fd);
            // A writer that took the name meanwhile has the last word.
            unsigned char making = kMaking;
            state.compare_exchange_strong(making, fd >= 0 ? kMade : kFree, std::memory_order_acq_rel);
        }
    }

    // After every thread is joined: the made files nobody wrote, and those
    // whose write failed (the maker may have made one again after the
    // writer removed it).
    void removeUnwritten()
    {
        char name[32];
        for (qsizetype index = 0; index < m_expectedIDs.size(); ++index) {
            const unsigned char state = m_states[std::size_t(index)].load(std::memory_order_acquire);
            if (state != kMade && state != kFailed)
                continue;
            itemFileName(m_expectedIDs[index], name);
            ::unlinkat(m_folder, name, 0);
        }
        m_expectedIDs.clear();
        m_expectedIndex.clear();
        m_states.reset();
    }

    const QString m_htmlName;
    const QString m_key;
    int m_folder = -1;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_room;
    std::deque<Job> m_jobs;
    // The transfer's own: jobs not handed over yet.
    std::vector<Job> m_pending;
    QList<qint64> m_failed;
    bool m_finishing = false;
    int m_sleeping = 0;
    int m_posterWaiting = 0;
    std::thread m_threads[3];
    // The expected ids, their places and the state of each one's file; set
    // before the maker starts, only read afterwards.
    QList<qint64> m_expectedIDs;
    QHash<qint64, qsizetype> m_expectedIndex;
    std::unique_ptr<std::atomic<unsigned char>[]> m_states;
    std::atomic<bool> m_stopMaking{false};
    bool m_posted = false;
    std::thread m_maker;
};

BaseSyncMac::BaseSyncMac(std::shared_ptr<DeviceIO> io) : m_deviceIO(std::move(io)) {}

BaseSyncMac::~BaseSyncMac()
{
    finishItemFiles();
}

void BaseSyncMac::resetDevice()
{
    finishItemFiles();
    getInfoDictionary();
    m_cache.clear();
    m_cryptKey.clear();
    m_cryptKeyUUID.clear();
    m_workFolder.clear();
    m_workFolderMade = false;
}

QString BaseSyncMac::getModelName() const
{
    return QStringLiteral("Basic");
}

QString BaseSyncMac::getHtmlName() const
{
    return QStringLiteral("Basic");
}

QString BaseSyncMac::syncUUIDDirectory() const
{
    if (!m_deviceIO)
        return {};
    return SyncDirectory::syncUUIDDirectoryByDevice(m_deviceIO->device());
}

QString BaseSyncMac::baseDirectory() const
{
    if (!m_isBackup && !m_restoreUUID.isEmpty())
        return SyncDirectory::syncUUIDDirectory(m_restoreUUID);
    return syncUUIDDirectory();
}

QString BaseSyncMac::folderPath(bool work) const
{
    const QString base = baseDirectory();
    if (base.isEmpty())
        return {};
    return base + QLatin1Char('/') + (work ? kWorkPrefix : QString()) + getModelName();
}

QString BaseSyncMac::getSyncPath() const
{
    return madeFolder(folderPath(false));
}

QString BaseSyncMac::getTempSyncPath() const
{
    return madeFolder(folderPath(true));
}

QString BaseSyncMac::getSyncFile(qint64 nID) const
{
    const QString folder = getSyncPath();
    return folder.isEmpty() ? QString() : QString::asprintf("%s/%lld.xml", qPrintable(folder), nID);
}

QString BaseSyncMac::getTempSyncFile(qint64 nID) const
{
    QString folder = m_workFolder;
    if (folder.isEmpty())
        folder = getTempSyncPath();
    else if (!m_workFolderMade)
        m_workFolderMade = !madeFolder(folder).isEmpty();
    return folder.isEmpty() ? QString() : QString::asprintf("%s/%lld.xml", qPrintable(folder), nID);
}

QString BaseSyncMac::getInfoFile() const
{
    const QString folder = getSyncPath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kInfoFileName;
}

QString BaseSyncMac::getTempInfoFile() const
{
    const QString folder = getTempSyncPath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kInfoFileName;
}

bool BaseSyncMac::getInfoDictionary()
{
    m_infoDictionary.clear();
    m_tempDictionary.clear();
    const QString path = getInfoFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    std::optional<QVariantMap> index = PropertyList::readDictionary(path);
    if (!index) {
        PCLogControl::outputLog("BaseSyncMac: the index of %s does not read", qPrintable(getModelName()));
        return false;
    }
    m_infoDictionary = std::move(*index);
    return true;
}

QVariant BaseSyncMac::getDictionary(qint64 nID) const
{
    return m_infoDictionary.value(QString::number(nID));
}

void BaseSyncMac::setDictionary(const QVariant& stamp, qint64 nID)
{
    m_tempDictionary.insert(QString::number(nID), stamp);
}

void BaseSyncMac::delDictionary(qint64 nID)
{
    m_infoDictionary.remove(QString::number(nID));
    const QString path = getInfoFile();
    if (!path.isEmpty())
        PropertyList::write(path, m_infoDictionary);
}

bool BaseSyncMac::writeTempDictionary()
{
    // Made while the last item files are still being written, and made again
    // only when one of them failed (and left the index).
    std::optional<QByteArray> xml = PropertyList::toXML(m_tempDictionary);
    const qsizetype listed = m_tempDictionary.size();
    finishItemFiles();
    if (m_tempDictionary.size() != listed)
        xml = PropertyList::toXML(m_tempDictionary);
    const QString path = getTempInfoFile();
    if (path.isEmpty())
        return false;
    // In place, like the item files: the work index counts only with its
    // folder, once that is swapped in.
    return xml && writeWorkItem(-1, QFile::encodeName(path).constData(), *xml);
}

QString BaseSyncMac::cryptKey() const
{
    const QString uuid = m_isBackup || m_restoreUUID.isEmpty()
                             ? (m_deviceIO ? m_deviceIO->getDeviceUUID() : QString())
                             : m_restoreUUID;
    if (uuid != m_cryptKeyUUID || m_cryptKey.isEmpty()) {
        m_cryptKeyUUID = uuid;
        m_cryptKey = uuid.isEmpty() ? QString() : CryptKeyStore::getCryptKeyByUUID(uuid);
    }
    return m_cryptKey;
}

std::unique_ptr<WSXMLElement> BaseSyncMac::readFromFile(qint64 nID) const
{
    const QString path = getSyncFile(nID);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QString key = cryptKey();
    if (key.isEmpty())
        return {};
    // The fill spaces after the root element are white space to the parser.
    return WSXMLDocument::rootElementWithData(AESDecryptWithPassphrase(file.readAll(), key), nullptr);
}

bool BaseSyncMac::saveTofile(const WSObjectPtr& item, qint64 nID)
{
    const QByteArray bytes = item ? encryptedItemDocument(*item, getHtmlName(), cryptKey()) : QByteArray();
    const QString path = bytes.isEmpty() ? QString() : getTempSyncFile(nID);
    return !path.isEmpty() && writeWorkItem(-1, QFile::encodeName(path).constData(), bytes);
}

void BaseSyncMac::finishItemFiles()
{
    if (!m_itemFileWriter)
        return;
    const QList<qint64> failed = m_itemFileWriter->finish();
    m_itemFileWriter.reset();
    for (const qint64 nID : failed)
        m_tempDictionary.remove(QString::number(nID));
    if (!failed.isEmpty())
        PCLogControl::outputLog("BaseSyncMac: %lld item files of %s were not written", qint64(failed.size()),
                                qPrintable(getModelName()));
}

const SyncList& BaseSyncMac::tempDictionary()
{
    finishItemFiles();
    return m_tempDictionary;
}

void BaseSyncMac::doStartBackup()
{
    finishItemFiles();
    const QString work = folderPath(true);
    if (!work.isEmpty())
        QDir(work).removeRecursively();
    m_tempDictionary.clear();
    m_workFolder = work;
    m_workFolderMade = false;
}

void BaseSyncMac::doFishBackup(bool completed)
{
    finishItemFiles();
    const QString work = folderPath(true);
    const QString target = folderPath(false);
    m_workFolder.clear();
    m_workFolderMade = false;
    if (work.isEmpty())
        return;
    if (!completed) {
        QDir(work).removeRecursively();
        return;
    }
    // Aside, in, then the old copy goes: never a moment without either.
    const QString aside = target + QStringLiteral(".old");
    QDir(aside).removeRecursively();
    if (QFileInfo(target).isDir())
        QDir().rename(target, aside);
    if (QFileInfo(work).isDir() && QDir().rename(work, target))
        QDir(aside).removeRecursively();
    else if (QFileInfo(aside).isDir())
        QDir().rename(aside, target);
}

qint64 BaseSyncMac::restoreFileCount(const QString&)
{
    return 0;
}

const WSClassInfo* BaseSyncMac::itemClass() const
{
    return nullptr;
}

qint64 BaseSyncMac::itemID(const WSObjectPtr& item) const
{
    if (!item)
        return 0;
    const WSClassInfo& info = item->classInfo();
    for (const char* name : {"_ID", "ID", "_id", "id"}) {
        const int k = info.fieldForChildName(QLatin1String(name));
        if (k < 0)
            continue;
        const WSValue& value = item->valueAt(k);
        if (const auto* wide = std::get_if<qint64>(&value))
            return *wide;
        if (const auto* narrow = std::get_if<qint32>(&value))
            return *narrow;
        if (const auto* text = std::get_if<QString>(&value))
            return text->toLongLong();
    }
    return 0;
}

std::optional<SyncList> BaseSyncMac::getList()
{
    if (!getInfoDictionary())
        return std::nullopt;
    return m_infoDictionary;
}

WSObjectPtr BaseSyncMac::get(qint64 nID)
{
    if (WSObjectPtr cached = m_cache.value(nID))
        return cached;
    const WSClassInfo* info = itemClass();
    if (!info || !getDictionary(nID).isValid())
        return {};
    const std::unique_ptr<WSXMLElement> element = readFromFile(nID);
    if (!element)
        return {};
    WSObjectPtr item = WSObject::readFromXML(*info, *element, nullptr);
    if (item)
        m_cache.insert(nID, item);
    return item;
}

bool BaseSyncMac::same(const WSObjectPtr&, const WSObjectPtr&)
{
    return false;
}

int BaseSyncMac::add(const WSObjectPtr& item, const QVariant& modify)
{
    if (!item)
        return -1;
    const qint64 nID = itemID(item);
    if (!m_isBackup) {
        if (!saveTofile(item, nID))
            return -1;
        setDictionary(modify, nID);
        return 0;
    }
    ItemFileWriter* writer = itemFileWriter(nID);
    if (!writer)
        return -1;
    writer->post(item, nID);
    setDictionary(modify, nID);
    return 0;
}

BaseSyncMac::ItemFileWriter* BaseSyncMac::itemFileWriter(qint64 nID)
{
    if (!m_itemFileWriter) {
        const QString key = cryptKey();
        // getTempSyncFile makes the work folder.
        const QString path = key.isEmpty() ? QString() : getTempSyncFile(nID);
        if (path.isEmpty())
            return nullptr;
        m_itemFileWriter =
            std::make_unique<ItemFileWriter>(path.left(path.lastIndexOf(QLatin1Char('/'))), getHtmlName(), key);
    }
    return m_itemFileWriter.get();
}

void BaseSyncMac::expectItems(const QList<qint64>& ids)
{
    if (!m_isBackup || ids.isEmpty())
        return;
    if (ItemFileWriter* writer = itemFileWriter(ids.first()))
        writer->expect(ids);
}

int BaseSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    add(item, modify);
    return 0;
}

int BaseSyncMac::del(qint64 nID)
{
    const QString path = getSyncFile(nID);
    if (path.isEmpty())
        return -1;
    QFile::remove(path);
    m_cache.remove(nID);
    delDictionary(nID);
    return 0;
}

bool BaseSyncMac::answers(Optional operation) const
{
    return operation == Optional::EndSync;
}

void BaseSyncMac::endSync(bool backup)
{
    if (!backup || !m_isBackup)
        finishItemFiles();
    else if (!writeTempDictionary())
        PCLogControl::outputLog("BaseSyncMac: the work index of %s was not written", qPrintable(getModelName()));
}
