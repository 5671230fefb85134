#include "PCMediaTask.h"
#include "DCCommonUtility.h"
#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLEventMaker.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCIPhotoLibraryHelper.h"
#include "PCImportResult.h"
#include "PCLibraryFolder.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaData.h"
#include "PCMediaDataItem.h"
#include "PCMediaDatabase.h"
#include "PCMediaMonitor.h"
#include "PCMediaMovieThumbnailQueue.h"
#include "PCMediaOperation.h"
#include "PCMediaTaskQueue.h"
#include "PCMime.h"
#include "PCProCon.h"
#include "QVBaseProcBarViewController.h"
#include "QVProgressStrip.h"
#include "QVThumbnailCache.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr char musicTrackClass[] = "object.item.audioItem.musicTrack";
constexpr char makeEventCanceledNotification[] = "OBL_NOTIFY_MAKEEVENT_CANCELED";
constexpr qint64 iTunesFolderTypes = 0x300;
constexpr qsizetype importGroupSize = 5;
// Groups read ahead of the one being written, at most.
constexpr qsizetype readAheadGroups = 16;

std::function<void()>& afterGroupCommitHook()
{
    static std::function<void()> hook;
    return hook;
}

// A path inside a folder, compared by key at whole components.
bool keyIsInside(const QString& pathKey, const QString& folderKey)
{
    if (folderKey.isEmpty())
        return false;
    if (pathKey == folderKey)
        return true;
    const QString prefix = folderKey.endsWith(QLatin1Char('/')) ? folderKey : folderKey + QLatin1Char('/');
    return pathKey.startsWith(prefix);
}

// The IDs of a group's new records. They have the form of a random
// (version 4) UUID in upper case, as every ID the library makes. Wholly
// random IDs put each record of a group on a page of its own in the store's
// mediaID index, and every commit wrote those pages again; these keep one
// random first byte for the whole group, then the time in milliseconds and a
// sequence number, so a group's IDs lie side by side, after the earlier ones
// of the same first byte. The thumbnail cache files by the first two
// characters: groups still spread evenly over its folders. The rest is
// random, as before.
class GroupMediaIDs
{
public:
    QStringList next(qsizetype count)
    {
        QRandomGenerator* random = QRandomGenerator::global();
        const quint32 lead = random->bounded(256u);
        QStringList ids;
        ids.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            // 44 bits of milliseconds (to the year 2527) and 8 of sequence,
            // never less than the last: a clock set back keeps the order.
            const quint64 now = quint64(std::max<qint64>(QDateTime::currentMSecsSinceEpoch(), 0)) << 8;
            m_last = std::max(now, m_last + 1) & ((quint64(1) << 52) - 1);
            ids.append(text(lead, m_last, random->generate64()));
        }
        return ids;
    }

private:
    static QString text(quint32 lead, quint64 ordered, quint64 rest)
    {
        static constexpr char hex[] = "0123456789ABCDEF";
        char digits[32];
        const auto put = [&digits](int at, int count, quint64 value) {
            for (int i = count - 1; i >= 0; --i, value >>= 4)
                digits[at + i] = hex[value & 0xF];
        };
        put(0, 2, lead);
        put(2, 10, ordered >> 12);
        digits[12] = '4'; // the version
        put(13, 3, ordered);
        put(16, 1, 0x8 | (rest & 0x3)); // the variant
        put(17, 15, rest >> 2);
        QString id;
        id.reserve(36);
        for (int at = 0; at < 32; ++at) {
            if (at == 8 || at == 12 || at == 16 || at == 20)
                id.append(QLatin1Char('-'));
            id.append(QLatin1Char(digits[at]));
        }
        return id;
    }

    quint64 m_last = 0;
};

// Reads groups of files on threads of its own, a few groups ahead of the
// scan that writes them. It only reads: the records go into the media
// reader's cache on the scan's thread, in the group's order, each just
// before its file is written, as a read on the scan's thread would have put
// them there. A read is mostly the file system and the tag and picture
// libraries, each file on its own, so two groups are read at once where the
// process may use a processor beside the writer's, and handed back in the
// order they were started. Two keep ahead of the one writer: a song's tags
// are read under the process's one audio-parser lock, and more readers only
// hand TagLib's work from core to core, each time with caches and a memory
// arena gone cold, which made the reads slower than one reader's.
// Made on the scan's thread, its readers run at that thread's priority.
class ScanGroupReader
{
public:
    using Files = QList<std::pair<QString, QString>>; // media ID, path
    using Records = QList<std::shared_ptr<PCMediaDataItem>>;

    ScanGroupReader()
    {
        const int readers = std::clamp(QThread::idealThreadCount() - 1, 1, 2);
        m_threads.reserve(size_t(readers));
        for (int i = 0; i < readers; ++i)
            m_threads.emplace_back([this] { run(); });
    }
    ~ScanGroupReader()
    {
        {
            const std::scoped_lock lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    ScanGroupReader(const ScanGroupReader&) = delete;
    ScanGroupReader& operator=(const ScanGroupReader&) = delete;

    // Groups are taken in the order they are started.
    void start(Files files)
    {
        {
            const std::scoped_lock lock(m_mutex);
            m_waiting.push_back({m_nextStarted++, std::move(files)});
        }
        m_changed.notify_one();
    }

    // Forgets the groups whose read has not begun; how many, the latest
    // ones started.
    qsizetype dropUnread()
    {
        const std::scoped_lock lock(m_mutex);
        const qsizetype dropped = qsizetype(m_waiting.size());
        m_waiting.clear();
        m_nextStarted -= quint64(dropped);
        return dropped;
    }

    // What the oldest group not yet taken read, one entry (null where
    // nothing could be read) per file; waits for its read to end.
    Records take()
    {
        std::unique_lock lock(m_mutex);
        m_taken.wait(lock, [this] { return m_read.contains(m_nextTaken); });
        Records records = std::move(m_read[m_nextTaken]);
        m_read.remove(m_nextTaken++);
        return records;
    }

private:
    struct Group
    {
        quint64 order = 0;
        Files files;
    };

    void run()
    {
        const auto reader = PCMediaData::sharedPCMediaData();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                return;
            const Group group = std::move(m_waiting.front());
            m_waiting.pop_front();
            lock.unlock();
            Records records;
            records.reserve(group.files.size());
            for (const auto& [mediaID, path] : group.files)
                records.append(reader->readRecord(mediaID, path));
            lock.lock();
            m_read.insert(group.order, std::move(records));
            if (group.order == m_nextTaken)
                m_taken.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed; // a group waits to be read, or the end
    std::condition_variable m_taken;   // the next group to take is read
    std::deque<Group> m_waiting;
    QHash<quint64, Records> m_read;
    quint64 m_nextStarted = 0;
    quint64 m_nextTaken = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace

PCMediaTask::PCMediaTask(const PCLibraryFolderList& folders, qint32 opType)
    : QVOBLTask(opType), m_foldersArray(folders), m_interruptCounter(std::make_unique<PCProCon>())
{
    m_isMonitorTask = opType == TaskTypeRefresh;
    m_iPhotoThumbpath = PCIPhotoLibraryHelper::getiPhotoThumbPath();
    // The queue lowers the thread's priority while the scan runs and gives
    // it back afterwards: its thread serves other tasks too.
    setThreadPriority(0.1);
}

PCMediaTask::~PCMediaTask()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const int observer : std::as_const(m_eventObservers))
        center->removeObserver(OBLNotificationCenter::ObserverId(observer));
}

PCImportMediaTask::PCImportMediaTask(const PCLibraryFolderList& folders) : PCMediaTask(folders, TaskTypeNone)
{
    setOpType(TaskTypeImport);
    setTaskType(TaskImport);
    setTaskName(QStringLiteral("MediaTask:ImportMedia"));
}

PCRefreshMediaTask::PCRefreshMediaTask(const PCLibraryFolderList& folders) : PCMediaTask(folders, TaskTypeRefresh)
{
    setTaskType(TaskRefresh);
    setTaskName(QStringLiteral("MediaTask:RefreshMedia"));
}

std::shared_ptr<PCMediaTask> PCMediaTask::selfPtr()
{
    return std::static_pointer_cast<PCMediaTask>(shared_from_this());
}

void PCMediaTask::setAfterGroupCommitHook(std::function<void()> hook)
{
    afterGroupCommitHook() = std::move(hook);
}

// --- the task ----------------------------------------------------------------

void PCMediaTask::main()
{
    if (m_foldersArray.isEmpty())
        return;
    taskStarted();
    runMediaTask(m_foldersArray);
}

void PCMediaTask::taskStarted()
{
    if (!m_delayProgressBar)
        startProgressBar();
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const char* name : {makeEventCanceledNotification, OBL_NOTIFY_MAKEEVENT_DONE}) {
        m_eventObservers.append(int(center->addObserver(QString::fromLatin1(name), [this](const OBLNotification&) {
            eventEnded();
        })));
    }
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (const int kind : {int(PCMediaMonitor::ImportingTask), int(PCMediaMonitor::LibraryTask)}) {
        if (const auto task = monitor->mediaMonitorTask(kind))
            task->stopMonitor();
    }
}

void PCMediaTask::eventEnded()
{
    {
        const std::scoped_lock lock(m_conditionEvent);
        m_isEventEnded = true;
    }
    m_eventCondition.notify_all();
}

void PCMediaTask::waitEventOperation()
{
    std::unique_lock lock(m_conditionEvent);
    m_eventCondition.wait(lock, [this] { return m_isEventEnded; });
}

void PCMediaTask::postNotification(const QVariantMap& info)
{
    const QString name = info.value(QStringLiteral("notification")).toString();
    if (name.isEmpty())
        return;
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(name, info.value(QStringLiteral("object"))));
}

void PCMediaTask::runMediaTask(const PCLibraryFolderList& folders)
{
    const QByteArray nameText = m_taskName.toUtf8();
    const char* name = nameText.constData();
    double checkSeconds = 0;
    double processSeconds = 0;
    double iTunesSeconds = 0;
    double playlistSeconds = 0;
    try {
        if (!OBLMainThread::isMainThread())
            PCLogControl::outputLog("%s setThreadPriority %f", name, threadPriority());
        PCLogControl::outputLog("%s enter", name);

#ifdef __GLIBC__
        // What the program freed before (an earlier scan's results among
        // others) goes back to the system before this scan's index and
        // pages are made, rather than staying resident beneath them.
        malloc_trim(0);
#endif
        m_tempImportResult = std::make_shared<PCImportResult>();
        m_tempImportResult->setLibraryArray(folders);
        m_importResult = std::make_shared<PCImportResult>();
        m_importResult->setLibraryArray(folders);

        for (const auto& folder : folders) {
            if (isCancelled())
                break;
            folder->prepareTask(true);
            if (!folder->notReadFile().isEmpty())
                m_tempImportResult->addNotReadFile(folder->notReadFile());
        }

        const bool upgrade = checkDatabaseUpgrade();
        if (upgrade) {
            m_tmpMediaFiles = fetchAllMediaFiles(VLPredicate::andOf(
                {VLPredicate::equal(QStringLiteral("mediaParentID"), deviceGalleryCategoryID),
                 VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.imageItem.photo"))}));
            m_theFixThumbnailCount = quint64(m_tmpMediaFiles.size());
            PCLogControl::outputLog("%s theFixThumbnailCount %d", name, int(m_theFixThumbnailCount));
        }
        if (!isCancelled())
            calculateFileCount(folders, 0xffffff);
        if (upgrade) {
            m_theResultCount += m_theFixThumbnailCount;
            databaseUpgrade(nullptr);
        }
        m_theProgressCount = 0;

        if (!isCancelled())
            addMediaCategory(folders, nullptr);

        const qint64 folderTypes = PCLibraryFolder::folderTypes(folders);
        QElapsedTimer timer;
        timer.start();
        if (!isCancelled())
            prepareMediaFiles(folders, folderTypes);
        if (!isCancelled())
            checkMediaCategory(folders, nullptr);
        checkSeconds = double(timer.restart()) / 1000;

        if (!isCancelled())
            processLibraryFolders(folderTypes, folders, nullptr);
        processSeconds = double(timer.restart()) / 1000;
        if (!isCancelled())
            queueLeftThumbnails(folders);

        const bool importiTunes = OBLUserDefaults::objectForKey(QStringLiteral("ImportiTunes")).toBool();
        if (!isCancelled() && importiTunes)
            importiTunesMusicLibrary(nullptr, folders);
        iTunesSeconds = double(timer.restart()) / 1000;
        if (!isCancelled() && importiTunes)
            importiTunesPlayLists(nullptr, folders);
        playlistSeconds = double(timer.restart()) / 1000;
        PCLogControl::outputLog("%s time cost checkMediaCategory:%.3f process files:%.3f iTunes:%.3f playlists:%.3f",
                                name, checkSeconds, processSeconds, iTunesSeconds, playlistSeconds);

        beginTransaction();
        if (!isCancelled()) {
            PCMediaOperation::removeEmptyAlbums();
            for (const auto& folder : folders)
                folder->finishTask();
        }
        commitTransaction();

        PCLogControl::outputLog(isCancelled() ? "%s user canceled" : "%s succeeded", name);
    } catch (const std::exception& e) {
        PCLogControl::outputLog("%s Exception:%s", name, e.what());
        if (m_transactionOpen)
            commitTransaction();
    }

    // The closing steps run however the scan ended.
    m_mediaFilesDict = {};
    m_hasMediaIndex = false;
    // The pages the scan's connections cached (a few MB each) go with the
    // index: the event makers read and write other pages on connections of
    // their own.
    PCCoreDataMgr::sharedPCCoreDataMgr()->releaseThreadCache();
    PCMediaDatabase::sharedPCMediaDatabase()->releaseCache();
    // The added files' items are made in the room those left.
    takeAddedMedia();
#ifdef __GLIBC__
    // What the scan freed (its index, the pages it read) goes back to the
    // system before the events are made, rather than staying resident.
    malloc_trim(0);
#endif
    if (!m_tempImportResult)
        m_tempImportResult = std::make_shared<PCImportResult>();
    if (!m_importResult)
        m_importResult = std::make_shared<PCImportResult>();
    const auto self = selfPtr();
    OBLMainThread::async([self, result = m_tempImportResult] { self->refreshUI(result); });
    restartMonitors();
    OBLMainThread::async([self, result = m_importResult] { self->taskFinished(result); });
    m_importResult->appendImportResult(*m_tempImportResult);
    showNotReadFiles(m_importResult->notReadFiles());

    try {
        const auto events = OBLEventManager::sharedOBLEventManager();
        bool makeEvents = m_importResult->isMediaChanged(3) || events->eventCount() == 0;
        if (!makeEvents) {
            bool automatic = false;
            events->enumerateEventByType(1, 0, [&automatic](const std::shared_ptr<OBLEvent>&, bool& stop) {
                automatic = true;
                stop = true;
            });
            makeEvents = !automatic;
        }
        if (makeEvents)
            OBLEventMaker::sharedOBLEventMaker()->startMakeEvents(14, true);
    } catch (const std::exception& e) {
        PCLogControl::outputLog("%s Exception:%s", name, e.what());
    }
#ifdef __GLIBC__
    // The event makers, waited for above, held every photo's record; what
    // they freed goes back to the system too, rather than staying resident
    // under the scans that follow.
    malloc_trim(0);
#endif
    PCLogControl::outputLog("%s exit", name);
    finishProgressBar();
}

void PCMediaTask::showNotReadFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // The user learns which files the library left out and why none of
    // them shows; the scan's thread never waits for the answer.
    // Each line the file's name first, then its folder: a name stays whole
    // however the box wraps a long folder.
    QStringList lines;
    for (const QString& path : paths) {
        PCLogControl::outputLog("PCMediaTask file not read:%s", qPrintable(path));
        const QFileInfo file(path);
        lines.append(QStringLiteral("%1 (%2)").arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
    }
    OBLPresenter::MessageBox box;
    box.key = notReadMessageKey;
    box.title = OBLLocalization::localizedString(QStringLiteral("Library_Not_Read_Title"));
    box.text = OBLLocalization::localizedString(QStringLiteral("Library_Not_Read_Body"))
                   .replace(QStringLiteral("%@"), lines.join(u'\n'));
    OBLMainThread::async([box] { OBLPresenter::shared()->showMessageBox(box); });
}

void PCMediaTask::taskFinished(const std::shared_ptr<PCImportResult>&)
{
    try {
        PCLogControl::outputLog("PCMediaTask task finished");
        const auto center = OBLNotificationCenter::defaultCenter();
        center->post(QString::fromLatin1(PC_NOTIFICATION_REMOVE_MESSAGEBODY));
        center->post(QString::fromLatin1(QV_NOTIFICATION_WATCHFOLDER_UPDATED));
        center->post(QString::fromLatin1(PC_NOTIFICATION_GALLERYREFRESHED));
        PCMediaMovieThumbnailQueue::sharedPCMediaMovieThumbnailQueue()->notifyUIIfOperationsFinished();
    } catch (const std::exception& e) {
        PCLogControl::outputLog("PCMediaTask notify UI caused exception:%s", e.what());
    }
}

void PCMediaTask::restartMonitors()
{
    // On the task's own thread, where the monitors were stopped: a restart
    // joins the old streams' readers and watches every folder below the
    // new ones anew, which the main thread must not wait for.
    try {
        const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
        const auto importing = monitor->mediaMonitorTask(PCMediaMonitor::ImportingTask);
        const auto library = monitor->mediaMonitorTask(PCMediaMonitor::LibraryTask);
        if (m_taskType == TaskImport) {
            importing->restartMonitor();
            library->restartMonitor();
        }
        importing->resumeMonitor();
        library->resumeMonitor();
    } catch (const std::exception& e) {
        PCLogControl::outputLog("PCMediaTask notify UI caused exception:%s", e.what());
    }
}

void PCMediaTask::refreshUI(const std::shared_ptr<PCImportResult>& result)
{
    PCLogControl::outputLog("PCMediaTask refresh UI");
    if (!result)
        return;
    const PCLibraryFolderList folders = result->libraryArray().value_or(PCLibraryFolderList());
    const int taskTypes = PCLibraryFolder::taskTypes(folders);
    bool cloudOnly = !folders.isEmpty();
    for (const auto& folder : folders) {
        if (folder->parentID() != QLatin1String("MEDIA_CATEGORY_DROPBOX") &&
            folder->parentID() != QLatin1String("MEDIA_CATEGORY_GOOGLEDRIVE"))
            cloudOnly = false;
    }
    const int cloud = cloudOnly ? 1 : 0;
    const bool music = result->isMediaChanged(0);
    const bool gallery = result->isMediaChanged(3);
    const auto center = OBLNotificationCenter::defaultCenter();
    if (music) {
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), 1));
        if (taskTypes & 1)
            center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICIMPORTED), cloud));
    }
    if (gallery) {
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYDIRTY), 1));
        if (taskTypes & 1)
            center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYIMPORTED), cloud));
    }
    if (music)
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICREFRESHED), result));
    if (gallery)
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYREFRESHED), result));
    if (result->playlistUpdated())
        center->post(QString::fromLatin1(PC_NOTIFICATION_IMPORT_PLAYLIST));
}

void PCMediaTask::interrupt(bool pause)
{
    if (pause) {
        const qint64 remained = m_interruptCounter->produce();
        PCLogControl::outputLog("PCMediaTask taskInterrupt interrupt remained:%d", int(remained));
    } else {
        const qint64 remained = m_interruptCounter->consume();
        PCLogControl::outputLog("PCMediaTask taskInterrupt resume remained:%d", int(remained));
    }
}

void PCMediaTask::checkInterrupt(bool refreshCollections)
{
    if (m_interruptCounter->remained() <= 0)
        return;
    const bool hadTransaction = m_transactionOpen;
    if (hadTransaction)
        commitTransaction();
    saveStore(true);
    if (refreshCollections)
        clearCollections();
    const auto clock = OBLClock::current();
    while (m_interruptCounter->remained() > 0 && !isCancelled()) {
        PCLogControl::outputLog("%s taskInterrupt waiting", qPrintable(m_taskName));
        if (!clock->sleepFor(std::chrono::milliseconds(500)))
            break;
    }
    PCLogControl::outputLog("%s taskInterrupt waited", qPrintable(m_taskName));
    if (hadTransaction)
        beginTransaction();
}

void PCMediaTask::stopProgress(const QVProcBarPtr&)
{
    stopProgress();
}

void PCMediaTask::stopProgress()
{
    cancel();
    waitUntilFinished();
}

// --- progress ------------------------------------------------------------------

void PCMediaTask::startProgressBar()
{
    PCLogControl::outputLog("MediaTask startProgressBar");
    const std::scoped_lock lock(m_procBarSync);
    if (procBarVC())
        return;
    const auto bar = QVProgressStrip::shared()->showProBarVC(
        QVBaseProcBarViewController::CommonBar, 1, uuid());
    if (!bar)
        return;
    QString title = OBLLocalization::localizedString(QStringLiteral("Importing_Media"));
    bar->start(title.replace(QLatin1String("%@"), QString()));
    setProcBarVC(bar);
}

void PCMediaTask::notifyImportProgress(quint64 position, const QString& info)
{
    if (m_delayProgressBar && m_addedMedia.isEmpty() && !(m_tempImportResult && m_tempImportResult->isChanged()) &&
        !(m_importResult && m_importResult->isChanged()))
        return;
    {
        const std::scoped_lock lock(m_procBarSync);
        if (!procBarVC()) {
            const auto self = selfPtr();
            OBLMainThread::async([self] { self->startProgressBar(); });
        }
    }
    if (m_theResultCount >= 5) {
        if (float(position) < std::floor(m_theProgressCount))
            return;
        m_theProgressCount += 20;
    }
    const std::scoped_lock lock(m_procBarSync);
    const auto bar = procBarVC();
    if (!bar)
        return;
    const float fraction = m_theResultCount ? float(position) / float(m_theResultCount) : 0.0F;
    QString title = OBLLocalization::localizedString(QStringLiteral("Importing_Media"));
    bar->progressing(double(fraction), title.replace(QLatin1String("%@"), QFileInfo(info).fileName()));
}

void PCMediaTask::advanceProgress(const QString& info)
{
    notifyImportProgress(m_theCurrentCount, info);
    ++m_theCurrentCount;
}

void PCMediaTask::finishProgressBar()
{
    PCLogControl::outputLog("PCMediaTask finishProgressBar begin");
    {
        const std::scoped_lock lock(m_procBarSync);
        if (const auto bar = procBarVC())
            bar->finishProgress();
        setProcBarVC(nullptr);
    }
    PCLogControl::outputLog("PCMediaTask finishProgressBar end");
}

void PCMediaTask::calculateFileCount(const PCLibraryFolderList& folders, qint64 categoryMask)
{
    quint64 total = 0;
    for (const auto& folder : folders) {
        if (!folder->shouldSkip() && (folder->folderType() & categoryMask))
            total += quint64(std::max<qint64>(folder->fileCount(), 0));
    }
    m_refreshCount = 100;
    m_theResultCount = total;
    m_theCurrentCount = 0;
    m_theImportCount = 0;
    m_theImportMusicCount = 0;
    PCLogControl::outputLog("%s totalCount %d searchCount %d", qPrintable(m_taskName), int(total), 0);
    m_theResultCount += quint64(folders.size()) * 2;
    m_theResultCount += countOfCheckMediaCategory(folders);
}

// --- the category phase and the import pass ------------------------------------

void PCMediaTask::addMediaCategory(const PCLibraryFolderList& folders, const PCContextPtr&)
{
    beginTransaction();
    for (const auto& folder : folders) {
        if (isCancelled())
            break;
        advanceProgress(folder->folderPath());
        if ((folder->folderType() & iTunesFolderTypes) == 0 && folder->isImport()) {
            PCLogControl::outputLog("%s addMediaCategory:%s", qPrintable(m_taskName), qPrintable(folder->folderPath()));
            folder->addMediaCategory();
        }
    }
    commitTransaction();
    clearCollections();
    saveStore(true);
}

void PCMediaTask::processLibraryFolders(qint64 folderTypes, const PCLibraryFolderList& libraryFolders,
                                        const PCContextPtr& threadContext)
{
    const QByteArray nameText = m_taskName.toUtf8();
    const char* name = nameText.constData();
    PCLogControl::outputLog("%s processLibraryFolders enter", name);
    PCLogControl::outputLog("%s Importing enter", name);
    qint64 totalExisted = 0;
    qint64 totalInserted = 0;
    const QString thumbKey = m_iPhotoThumbpath.isEmpty() ? QString() : PCMediaFile::pathKey(m_iPhotoThumbpath);
    const auto belowThumbnails = [&thumbKey](const QString& path) {
        return !thumbKey.isEmpty() && keyIsInside(PCMediaFile::pathKey(path), thumbKey);
    };
    const auto mediaData = PCMediaData::sharedPCMediaData();
    GroupMediaIDs mediaIDs;

    for (const auto& folder : libraryFolders) {
        if (isCancelled())
            break;
        if ((folder->folderType() & iTunesFolderTypes) != 0 || folder->shouldSkip())
            continue;
        const QStringList& subPaths = folder->subPaths();
        PCLogControl::outputLog("%s %s:%d", name, qPrintable(folder->folderPath()), int(subPaths.size()));
        // A file below a folder that neither lies in a system folder nor
        // holds one is in none: the per-file test is left out for it. A path
        // not below the folder's real path (a folder named through a link)
        // still gets the test.
        const QString realFolder = QFileInfo(folder->folderPath()).canonicalFilePath();
        const QString realFolderPrefix = realFolder + QLatin1Char('/');
        bool clearOfSystemFolders = !realFolder.isEmpty() && !PCLibraryFolder::isInSystemFolder(realFolder);
        for (const QString& systemFolder : PCLibraryFolder::systemFolders()) {
            if (systemFolder == realFolder || systemFolder.startsWith(realFolderPrefix))
                clearOfSystemFolders = false;
        }
        const qint64 systemTestedTypes = 6;

        QList<QStringList> groups;
        for (const QString& path : subPaths) {
            if (isCancelled())
                break;
            if (belowThumbnails(path))
                continue;
            const auto stored = m_mediaFilesDict.constFind(indexKey(path));
            if (stored != m_mediaFilesDict.cend() && (!stored->softDeleted || !folder->addSoftDelete()))
                continue;
            if (groups.isEmpty() || groups.last().size() == importGroupSize)
                groups.append(QStringList());
            groups.last().append(path);
        }

        qint64 existed = 0;
        qint64 inserted = 0;
        // Each file is read under the ID its record will get, so what the
        // read leaves behind (the thumbnail) belongs to that record. Groups
        // are read while the ones before them are written; the IDs are
        // chosen here, in the groups' order, before those writes (which
        // touch no path of a later group).
        const auto groupFiles = [&](const QStringList& group) {
            ScanGroupReader::Files files;
            const QStringList newIDs = mediaIDs.next(group.size());
            for (qsizetype i = 0; i < group.size(); ++i) {
                const QString& path = group.at(i);
                // A soft-deleted record comes back under its own ID, unless
                // a monitor's import replaces it with a new one.
                const auto stored = m_mediaFilesDict.constFind(indexKey(path));
                const QString mediaID = stored != m_mediaFilesDict.cend() && !(m_isMonitorTask && folder->isImport())
                                            ? QString::fromUtf8(stored->mediaID)
                                            : newIDs.at(i);
                files.append({mediaID, path});
            }
            return files;
        };
        // A file read under a new ID that no record took (not imported,
        // or never reached) leaves no thumbnail behind.
        const auto dropUnusedReads = [this](const ScanGroupReader::Files& files) {
            QStringList unused;
            for (const auto& [mediaID, path] : files) {
                const auto record = m_mediaFilesDict.constFind(indexKey(path));
                if (record == m_mediaFilesDict.cend() || record->mediaID != mediaID.toUtf8())
                    unused.append(mediaID);
            }
            if (!unused.isEmpty())
                QVThumbnailCache::sharedQVThumbnailCache()->removeThumbnailByMediaUUIDs(unused);
        };
        // The reader stays a few groups ahead, so that it reads whenever it
        // gets the processor rather than only while one group is written;
        // it is topped up in batches, not woken for every group.
        std::optional<ScanGroupReader> reader;
        std::deque<ScanGroupReader::Files> queuedFiles;
        qsizetype nextQueued = 0;
        const auto queueAhead = [&] {
            if (qsizetype(queuedFiles.size()) > readAheadGroups / 2)
                return;
            while (nextQueued < groups.size() && qsizetype(queuedFiles.size()) < readAheadGroups) {
                queuedFiles.push_back(groupFiles(groups.at(nextQueued++)));
                reader->start(queuedFiles.back());
            }
        };
        // Reads no group will take leave nothing behind.
        const auto dropQueuedReads = [&] {
            queuedFiles.resize(queuedFiles.size() - size_t(reader->dropUnread()));
            for (; !queuedFiles.empty(); queuedFiles.pop_front()) {
                reader->take();
                dropUnusedReads(queuedFiles.front());
            }
        };
        if (!groups.isEmpty() && !isCancelled()) {
            reader.emplace();
            queueAhead();
        }
        for (qsizetype groupIndex = 0; reader && groupIndex < groups.size(); ++groupIndex) {
            const QStringList& group = groups.at(groupIndex);
            QElapsedTimer groupTimer;
            groupTimer.start();
            const ScanGroupReader::Files files = std::move(queuedFiles.front());
            queuedFiles.pop_front();
            const ScanGroupReader::Records records = reader->take();
            if (isCancelled()) {
                dropUnusedReads(files);
                dropQueuedReads();
                break;
            }
            m_readAheadMediaIDs.clear();
            for (const auto& [mediaID, path] : files)
                m_readAheadMediaIDs.insert(PCMediaFile::pathKey(path), mediaID);
            queueAhead();
            PCLogControl::outputLog("Importing %d items get MetaData: %f", int(importGroupSize),
                                    double(groupTimer.elapsed()) / 1000);

            beginTransaction();
            for (qsizetype i = 0; i < group.size(); ++i) {
                const QString& path = group.at(i);
                if (isCancelled())
                    break;
                if (belowThumbnails(path))
                    continue;
                // Each record goes into the reader's cache just before its
                // file is written: the cache empties itself when full, which
                // for a whole group kept at once could take a record before
                // its file came to be written, and the file would be read
                // again.
                mediaData->keepRecord(files.at(i).second, records.value(i));
                m_theCurrentFile = path;
                const bool spared = clearOfSystemFolders && path.startsWith(realFolderPrefix);
                processFile(spared ? folderTypes & ~systemTestedTypes : folderTypes, folder, libraryFolders,
                            threadContext, existed, inserted);
                advanceProgress(path);
            }
            commitTransaction();
            m_readAheadMediaIDs.clear();
            dropUnusedReads(files);
            if (const auto& hook = afterGroupCommitHook())
                hook();
            saveData(threadContext, libraryFolders);
            clearCollections();
            saveStore(true);

            {
                const std::scoped_lock lock(m_mediaArrayLock);
                const auto pool = PCMapPool::sharedPCMapPool();
                for (const PCMediaFilePtr& record : std::as_const(m_mediaArray)) {
                    const QString mediaID = record->mediaID().value_or(QString());
                    if (record->mediaClass().value_or(QString()) == QLatin1String(musicTrackClass))
                        pool->updateMediaMapStatus(mediaID);
                    else
                        pool->updateGalleryMapStatus(mediaID);
                }
                m_mediaArray.clear();
            }
            PCLogControl::outputLog("%s %s existed:%d inserted:%d", name, qPrintable(folder->folderPath()),
                                    int(existed), int(inserted));
            if (isCancelled()) {
                dropQueuedReads();
                break;
            }
            PCLogControl::outputLog("Importing %d items Per Group Use Time: %f", int(importGroupSize),
                                    double(groupTimer.elapsed()) / 1000);
        }
        totalExisted += existed;
        totalInserted += inserted;
        // The folder's walk has been read: its paths, one for every file
        // of the folder, need not stay for the rest of the scan.
        groups.clear();
        folder->setSubPaths({});
    }
    PCLogControl::outputLog("%s processLibraryFolders exit existed:%ld inserted:%ld", name, long(totalExisted),
                            long(totalInserted));
    PCLogControl::outputLog("%s Importing exit,exist[%ld],insert[%ld]", name, long(totalExisted), long(totalInserted));
}

void PCMediaTask::processFile(qint64 folderTypes, const PCLibraryFolderPtr& libraryFolder,
                              const PCLibraryFolderList& libraryFolders, const PCContextPtr& threadContext,
                              qint64& existed, qint64& inserted)
{
    const QString path = m_theCurrentFile;
    if (isInSystemSpecicalFolder(path, folderTypes))
        return;
    const PCMimeEntry* mime = PCMime::getMimeType(QFileInfo(path).suffix());
    if (!mime) {
        PCLogControl::outputLog("%s mime not supprted:%s", qPrintable(m_taskName), qPrintable(path));
        return;
    }
    const QString mediaClass = mime->mediaClass;
    if (!PCMediaOperation::checkMediaClass(mediaClass)) {
        PCLogControl::outputLog("mediaClass:%s not support:%s", qPrintable(mediaClass), qPrintable(path));
        return;
    }
    PCLibraryFolderPtr folder = libraryFolder;
    if (!folder) {
        const int index = PCMediaOperation::findCategory(path, libraryFolders, mediaClass);
        if (index < 0 || index >= libraryFolders.size()) {
            PCLogControl::outputLog("%s category not found:%s", qPrintable(m_taskName), qPrintable(path));
            return;
        }
        folder = libraryFolders.at(index);
        if (!folder->categoryID()) {
            PCLogControl::outputLog("%s libraryFolder has no category id:%s", qPrintable(m_taskName), qPrintable(path));
            return;
        }
    }
    if (!PCMediaOperation::isMediaClassMatchedImportType(int(folder->folderType()), mediaClass)) {
        PCLogControl::outputLog("%s mediaClass:%s not matched importType:%d %s", qPrintable(m_taskName),
                                qPrintable(mediaClass), int(folder->folderType()), qPrintable(path));
        return;
    }
    const qint64 insertedBefore = inserted;
    const PCMediaFilePtr record =
        addFoundMedia(path, threadContext, folder, mediaClass, true, existed, inserted,
                      m_readAheadMediaIDs.value(PCMediaFile::pathKey(path)));
    if (!record)
        return;
    {
        const std::scoped_lock lock(m_mediaArrayLock);
        m_mediaArray.append(record);
    }
    if (inserted != insertedBefore)
        postMediaFileAdded(record, folder);
    if (mediaClass == QLatin1String(musicTrackClass))
        ++m_theImportMusicCount;
    ++m_theImportCount;
}

PCMediaFilePtr PCMediaTask::addFoundMedia(const QString& path, const PCContextPtr& threadContext,
                                          const PCLibraryFolderPtr& libraryFolder, const QString&,
                                          bool addToPhotoAlbum, qint64& existed, qint64& inserted,
                                          const QString& mediaID)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    PCMediaFilePtr record;
    if (const auto found = queryMediaFile(threadContext, path); found && !found->isEmpty())
        record = found->first();
    if (record) {
        if (PCCoreDataMgr::isMediaFileSoftDeleted(record)) {
            if (m_isMonitorTask) {
                if (!libraryFolder->isImport()) {
                    PCLogControl::outputLog("addFoundMedia file soft deleted:%s", qPrintable(path));
                    return nullptr;
                }
                store->deleteMediaFile(threadContext, record, false);
                m_mediaFilesDict.remove(indexKey(record->mediaPath().value_or(path)));
                record.reset();
            } else {
                ++inserted;
                PCCoreDataMgr::resetMediaRootID(record);
            }
        } else {
            ++existed;
        }
    }
    const bool isNew = !record;
    if (isNew) {
        const QString newID = mediaID.isEmpty() ? DCCommonUtility::createUUID() : mediaID;
        const QString categoryID = libraryFolder->categoryID().value_or(QString());
        record = store->addMediaFile(threadContext, path, newID, categoryID, categoryID, 1, true, true);
        ++inserted;
        if (!record) {
            PCLogControl::outputLog("addFoundMedia addMediaFile failed:%s", qPrintable(path));
            if (m_tempImportResult)
                m_tempImportResult->addNotReadFile(path);
            return nullptr;
        }
    }
    indexMediaFile(record, path);
    if (addToPhotoAlbum)
        libraryFolder->addToPhotoAlbum(*record, path);
    return record;
}

void PCMediaTask::postMediaFileAdded(const PCMediaFilePtr& mediaFile, const PCLibraryFolderPtr& libraryFolder)
{
    const bool music = mediaFile->mediaClass().value_or(QString()) == QLatin1String(musicTrackClass);
    const QString mediaID = mediaFile->mediaID().value_or(QString());
    const qint64 type = libraryFolder->folderType();
    if (type == PCLibraryFolder::folderTypeGallery && !music)
        m_addedMedia.append({mediaID, 3});
    else if ((type == PCLibraryFolder::folderTypeMusic || type == PCLibraryFolder::folderTypeiTunesLibrary) && music)
        m_addedMedia.append({mediaID, 0});
}

void PCMediaTask::takeAddedMedia()
{
    if (m_addedMedia.isEmpty())
        return;
    if (!m_tempImportResult)
        m_tempImportResult = std::make_shared<PCImportResult>();
    // Each ID a copy of its own, beside its item: the scan's copy was made
    // with the file's record.
    for (const auto& [mediaID, type] : std::as_const(m_addedMedia))
        m_tempImportResult->addMedia(QString(mediaID.constData(), mediaID.size()), type);
    m_addedMedia = {};
}

QString PCMediaTask::userLibraryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool PCMediaTask::isInSystemSpecicalFolder(const QString& path, qint64 folderTypes)
{
    if ((folderTypes & 6) == 0)
        return false;
    if (!PCLibraryFolder::isInSystemFolder(path))
        return false;
    PCLogControl::outputLog("importMedia isInSystemSpecicalFolder:%s", qPrintable(path));
    return true;
}

std::optional<QList<PCMediaFilePtr>> PCMediaTask::queryMediaFile(const PCContextPtr&, const QString& filePath)
{
    if (!m_hasMediaIndex) {
        PCLogControl::outputLog("%s queryMediaFile should not be here", qPrintable(m_taskName));
        return std::nullopt;
    }
    const auto indexed = m_mediaFilesDict.constFind(indexKey(filePath));
    if (indexed == m_mediaFilesDict.cend())
        return std::nullopt;
    // The index names the record; the store has the rest of it. Of records
    // that share the path's key, the one the index names.
    const QList<PCMediaFilePtr> stored = PCCoreDataMgr::sharedPCCoreDataMgr()->fetchAllMediaFilesWithPath(filePath);
    const QString indexedID = QString::fromUtf8(indexed->mediaID);
    for (const PCMediaFilePtr& record : stored) {
        if (record->mediaID().value_or(QString()) == indexedID)
            return QList<PCMediaFilePtr>{record};
    }
    if (stored.isEmpty())
        return std::nullopt;
    return QList<PCMediaFilePtr>{stored.first()};
}

QByteArray PCMediaTask::keptText(const QString& text)
{
    // The UTF-8 conversion takes room for three bytes a unit, and giving
    // back the rest would leave a hole beside every entry; the paths and IDs
    // the library makes are mostly ASCII, whose UTF-8 is their Latin-1,
    // made to size.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar unit) { return unit.unicode() < 0x80; });
    if (ascii)
        return text.toLatin1();
    QByteArray bytes = text.toUtf8();
    bytes.squeeze();
    return bytes;
}

QByteArray PCMediaTask::indexMediaFile(const PCMediaFilePtr& record, const QString& path)
{
    const QByteArray mediaID = keptText(record->mediaID().value_or(QString()));
    m_mediaFilesDict.insert(indexKey(record->mediaPath().value_or(path)),
                            {mediaID, PCCoreDataMgr::isMediaFileSoftDeleted(record)});
    return mediaID;
}

void PCMediaTask::queueLeftThumbnails(const PCLibraryFolderList& folders)
{
    // The reader makes pictures as it reads; records of older stores, and
    // ones whose read left the picture to be made, still say -1.
    const auto queue = PCMediaMovieThumbnailQueue::sharedPCMediaMovieThumbnailQueue();
    const qint64 upToKey = PCCoreDataMgr::sharedPCCoreDataMgr()->largestMediaFileKey();
    QSet<QString> queued;
    for (const auto& folder : folders) {
        if (isCancelled())
            break;
        const QString categoryID = folder->categoryID().value_or(QString());
        if (categoryID.isEmpty())
            continue;
        const VLPredicate left =
            VLPredicate::andOf({VLPredicate::equal(QStringLiteral("mediaParentID"), categoryID),
                                VLPredicate::equal(QStringLiteral("mediaThumbnail"), -1)});
        forEachStoredPage(left, upToKey, [&](const QList<PCMediaFilePtr>& page) {
            for (const PCMediaFilePtr& record : page) {
                const QString mediaID = record->mediaID().value_or(QString());
                if (mediaID.isEmpty() || !record->mediaPath() || queued.contains(mediaID))
                    continue;
                queued.insert(mediaID);
                queue->addLoadThumbnailOperation(mediaID, *record->mediaPath());
            }
        });
    }
}

QList<PCMediaFilePtr> PCMediaTask::mediaArray() const
{
    const std::scoped_lock lock(m_mediaArrayLock);
    return m_mediaArray;
}

// --- saving ----------------------------------------------------------------------

void PCMediaTask::beginTransaction()
{
    PCMediaDatabase::sharedPCMediaDatabase()->beginTransaction();
    m_transactionOpen = true;
}

void PCMediaTask::commitTransaction()
{
    if (!m_transactionOpen)
        return;
    m_transactionOpen = false;
    PCMediaDatabase::sharedPCMediaDatabase()->commit();
}

void PCMediaTask::saveStore(bool logFailure)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    if (!store->save(nullptr, nullptr) && logFailure)
        PCLogControl::outputLog("CoreData save: error");
}

void PCMediaTask::clearCollections()
{
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    collection->clearMediaCollection(0);
    collection->clearMediaCollection(1);
}

void PCMediaTask::saveData(const PCContextPtr&)
{
    ++m_theCheckCount;
    if (m_theCheckCount % 10 == 0) {
        commitTransaction();
        saveStore(true);
        beginTransaction();
    }
    checkInterrupt(true);
}

void PCMediaTask::saveData(const PCContextPtr&, const PCLibraryFolderList&)
{
    if (m_theImportCount != 0 && m_theImportCount % 10 == 0) {
        saveStore(true);
        if (m_theImportCount == m_refreshCount) {
            m_refreshCount *= 4;
            saveDataRefreshUI();
        }
    }
    checkInterrupt(false);
}

void PCMediaTask::saveDataWithCommit(const PCContextPtr&, const PCLibraryFolderList&)
{
    if (m_theImportCount != 0 && m_theImportCount % 10 == 0) {
        const bool hadTransaction = m_transactionOpen;
        commitTransaction();
        saveStore(true);
        if (m_theImportCount == m_refreshCount) {
            m_refreshCount *= 4;
            saveDataRefreshUI();
        }
        if (hadTransaction)
            beginTransaction();
    }
    checkInterrupt(false);
}

void PCMediaTask::saveDataRefreshUI()
{
    PCLogControl::outputLog("refresh UI when importing...");
    clearCollections();
    takeAddedMedia();
    const auto self = selfPtr();
    OBLMainThread::async([self, result = m_tempImportResult] { self->refreshUI(result); });
    m_importResult->appendImportResult(*m_tempImportResult);
    m_tempImportResult = std::make_shared<PCImportResult>();
}
