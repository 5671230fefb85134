#include "IndicatorOp.h"

#include "DCTransferProgress.h"

#include "DCError.h"
#include "HubrixWindowRegistry.h"
#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLDeviceEventOperation.h"
#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventManager.h"
#include "OBLEventMapPool.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLTaskQueue.h"
#include "PCDevice.h"
#include "PCDeviceMedia.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "QVBaseProcBarViewController.h"
#include "QVMessageBox.h"
#include "QVProgressStrip.h"

#include <QDateTime>
#include <QFileInfo>
#include "VLResultSet.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::mutex& endPausePointMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& endPausePoint()
{
    static std::function<void()> pausePoint;
    return pausePoint;
}

double engineSecondsOf(const QDateTime& date)
{
    return date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

QString engineText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

// Main-thread work the engine never waits for.
void engineOnMainThread(std::function<void()> work)
{
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::async(std::move(work));
}

QString engineUnsharedText(const QString& text)
{
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

// A copy of a value that shares no text with it. A notification posted to
// the main thread is released there inside Qt, whose reference counting the
// thread checker does not see; the poster's own copies are released here,
// after the post. Texts owned by the posted value alone leave nothing that
// both threads release.
QVariant engineUnsharedCopy(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return engineUnsharedText(value.toString());
    case QMetaType::QStringList: {
        QStringList texts;
        for (const QString& text : value.toStringList())
            texts.append(engineUnsharedText(text));
        return texts;
    }
    case QMetaType::QVariantList: {
        QVariantList values;
        for (const QVariant& item : value.toList())
            values.append(engineUnsharedCopy(item));
        return values;
    }
    case QMetaType::QVariantMap: {
        QVariantMap values;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            values.insert(engineUnsharedText(it.key()), engineUnsharedCopy(it.value()));
        return values;
    }
    default:
        return value;
    }
}

void enginePostOnMainThread(const QString& name, const QVariant& object)
{
    IndicatorOp::_postNotification({{QStringLiteral("notification"), name}, {QStringLiteral("object"), object}});
}

PCSyncDevicePtr enginePhoneOf(const QVariantMap& task)
{
    return task.value(PCDeviceTaskKey::device).value<PCSyncDevicePtr>();
}

void engineRefreshStorage(const PCSyncDevicePtr& phone)
{
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (device && device->available())
        phone->updateDeviceStorage();
}

// The bar shows whole percents and the number of waiting tasks. A file that
// changes neither would repaint the same bar at the price of a trip to the
// main thread, which on a task of many small files costs more than the
// files. The end of a task always reports: it is where the bar settles.
class EngineProgressSteps
{
public:
    bool changesBar(float progress, int waiting)
    {
        const double fraction = progress <= 0.0f ? 0.01 : double(progress);
        if (fraction >= 1.0)
            return true;
        QString percent = QString::number(100.0 * fraction, 'f', 0);
        if (percent == m_percent && waiting == m_waiting)
            return false;
        m_percent = std::move(percent);
        m_waiting = waiting;
        return true;
    }

private:
    QString m_percent;
    int m_waiting = -1;
};

// The localDevice row of one sent file: its row updated, or a new one.
void engineRecordSentMedia(PCDeviceSyncDatabase& database, const PCDeviceMedia& record)
{
    database.executeSqlIngBlock([&record](PCDeviceSyncDatabase& db) {
        bool known = false;
        {
            auto rows = db.executeQuery(QStringLiteral("SELECT localFileID FROM localDevice WHERE localFileID = ?"),
                                        {record.mediaID()});
            known = rows && rows->next();
        }
        if (known)
            db.updateLocalDevice(record.deviceMediaPath(), engineSecondsOf(record.deviceMediaModifiedDate()),
                                 record.mediaID());
        else
            db.insertIntoLocalDevice(record.mediaID(), record.hostMediaPath(),
                                     engineSecondsOf(record.hostMediaModifiedDate()), record.deviceMediaPath(),
                                     engineSecondsOf(record.deviceMediaModifiedDate()), QStringLiteral(""));
    });
}

// The rows of a send task's files, written a group at a time: a commit of
// its own for each file costs more than copying a small file. A row waits
// only for files sent after it, and only while the group is young and
// small, and it is written only once its file is complete under its name:
// a crash loses at most the last groups' rows (songs on the phone without a
// row, which the next send of them replaces), never leaves a row without
// its song.
//
// The groups are written on a writer thread of their own while the next
// files travel: the sends never wait for the database. flush() hands over
// what is pending and returns once every row handed over is written, so a
// task is finished (and reported) only with all its rows in the database.
class EngineSentRows
{
public:
    explicit EngineSentRows(PCDeviceSyncDatabasePtr database)
        : m_database(std::move(database)), m_groupStart(OBLClock::current()->now())
    {
    }
    ~EngineSentRows()
    {
        flush();
        {
            const std::scoped_lock lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        if (m_writer.joinable())
            m_writer.join();
    }
    EngineSentRows(const EngineSentRows&) = delete;
    EngineSentRows& operator=(const EngineSentRows&) = delete;

    void add(const PCDeviceMediaPtr& record)
    {
        if (!m_database || !record)
            return;
        m_pending.append(record);
        // The age counts from the group's first send, so a file slow to
        // send has its row written as soon as it is on the phone: that
        // group is waited for, a full one of quick files is not.
        if (OBLClock::current()->now() - m_groupStart >= kGroupAge)
            flush();
        else if (m_pending.size() >= kGroupRows)
            handOver();
    }

    void flush()
    {
        handOver();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_groups.isEmpty() && !m_writing; });
    }

private:
    static constexpr qsizetype kGroupRows = 128;
    static constexpr std::chrono::milliseconds kGroupAge{500};

    void handOver()
    {
        if (!m_pending.isEmpty()) {
            {
                const std::scoped_lock lock(m_mutex);
                m_groups.append(std::move(m_pending));
                if (!m_writer.joinable())
                    m_writer = std::thread([this] { writeGroups(); });
            }
            m_changed.notify_all();
            m_pending.clear();
        }
        m_groupStart = OBLClock::current()->now();
    }

    void writeGroups()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stopping || !m_groups.isEmpty(); });
            if (m_groups.isEmpty())
                return;
            const QList<PCDeviceMediaPtr> group = m_groups.takeFirst();
            m_writing = true;
            lock.unlock();
            write(group);
            lock.lock();
            m_writing = false;
            m_changed.notify_all();
        }
    }

    void write(const QList<PCDeviceMediaPtr>& group)
    {
        if (!m_database->beginTransaction()) {
            writeEach(group);
            return;
        }
        for (const PCDeviceMediaPtr& record : group)
            engineRecordSentMedia(*m_database, *record);
        // A group that could not be committed was undone whole: its rows
        // are tried again one by one.
        if (!m_database->commit())
            writeEach(group);
    }

    void writeEach(const QList<PCDeviceMediaPtr>& group)
    {
        for (const PCDeviceMediaPtr& record : group)
            engineRecordSentMedia(*m_database, *record);
    }

    const PCDeviceSyncDatabasePtr m_database;
    // The sending thread's alone.
    QList<PCDeviceMediaPtr> m_pending;
    OBLClock::TimePoint m_groupStart;
    // Shared with the writer, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<QList<PCDeviceMediaPtr>> m_groups;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_writer;
};

} // namespace

std::shared_ptr<IndicatorOp> IndicatorOp::initWithType(qint32 type, const QVariantMap& taskParams,
                                                       const std::shared_ptr<OBLTaskQueue>& queue,
                                                       const std::shared_ptr<IndicatorOpDeviceTask>& andDeviceTask)
{
    if (taskParams.isEmpty() || !queue || !andDeviceTask)
        return nullptr;
    return std::make_shared<IndicatorOp>(type, taskParams, queue, andDeviceTask);
}

IndicatorOp::IndicatorOp(qint32 type, const QVariantMap& taskParams, const std::shared_ptr<OBLTaskQueue>& queue,
                         const std::shared_ptr<IndicatorOpDeviceTask>& deviceTask)
    : QVOBLTask(type == PCDeviceTaskTypeSendMedia || type == PCDeviceTaskTypeSyncPlaylist ? TaskTypeSendToPhone
                                                                                         : TaskTypeRemoveFromPhone),
      m_taskType(type), m_taskParams(taskParams), m_queue(queue), m_deviceTask(deviceTask)
{
    m_waitingTasks.append({type, taskParams});
}

IndicatorOp::~IndicatorOp() = default;

qint32 IndicatorOp::taskType() const
{
    const std::scoped_lock lock(m_fieldsMutex);
    return m_taskType;
}

void IndicatorOp::setTaskType(qint32 type)
{
    const std::scoped_lock lock(m_fieldsMutex);
    m_taskType = type;
}

QVariantMap IndicatorOp::taskParams() const
{
    const std::scoped_lock lock(m_fieldsMutex);
    return m_taskParams;
}

bool IndicatorOp::addTask_Params(qint32 type, const QVariantMap& taskParams)
{
    const std::scoped_lock lock(m_tasksMutex);
    if (m_tasksClosed)
        return false;
    m_waitingTasks.append({type, taskParams});
    return true;
}

qint32 IndicatorOp::nextTask(QVariantMap* taskParams)
{
    const std::scoped_lock lock(m_tasksMutex);
    if (m_waitingTasks.isEmpty()) {
        m_tasksClosed = true;
        if (taskParams)
            taskParams->clear();
        return PCDeviceTaskTypeNone;
    }
    auto [type, params] = m_waitingTasks.takeFirst();
    m_runningParams = params;
    if (taskParams)
        *taskParams = std::move(params);
    return type;
}

QString IndicatorOp::taskDescription() const
{
    if (opType() != TaskTypeSendToPhone)
        return {};
    QStringList names;
    const auto addNames = [&names](const QVariantMap& params) {
        for (const PCDeviceMediaPtr& record : params.value(PCDeviceTaskKey::media).value<QList<PCDeviceMediaPtr>>()) {
            const QString name = record ? QFileInfo(record->hostMediaPath()).fileName() : QString();
            if (!name.isEmpty())
                names.append(name);
        }
        names.append(params.value(PCDeviceTaskKey::playlists).toStringList());
        const QString playlist = params.value(PCDeviceTaskKey::playlistName).toString();
        if (!playlist.isEmpty())
            names.append(playlist);
    };
    {
        const std::scoped_lock lock(m_tasksMutex);
        addNames(m_runningParams);
        for (const auto& waiting : m_waitingTasks)
            addNames(waiting.second);
    }
    if (names.isEmpty())
        return {};
    // Three names say enough; the rest are counted.
    constexpr qsizetype shown = 3;
    QStringList quoted;
    for (qsizetype i = 0; i < std::min(shown, names.size()); ++i)
        quoted.append(QStringLiteral("\u201c%1\u201d").arg(names.at(i)));
    const QString list = quoted.join(QStringLiteral(", "));
    if (names.size() <= shown)
        return OBLLocalization::localizedString(QStringLiteral("Sending_to_phone"), {}, QStringLiteral("Sending %@."))
            .replace(QLatin1String("%@"), list);
    return OBLLocalization::localizedString(QStringLiteral("Sending_to_phone_more"), {},
                                            QStringLiteral("Sending %@ and %d more."))
        .replace(QLatin1String("%@"), list)
        .replace(QLatin1String("%d"), QString::number(names.size() - shown));
}

int IndicatorOp::getTaskCount() const
{
    const std::scoped_lock lock(m_tasksMutex);
    return int(m_waitingTasks.size());
}

void IndicatorOp::setEndPausePointForTesting(std::function<void()> pausePoint)
{
    const std::scoped_lock lock(endPausePointMutex());
    endPausePoint() = std::move(pausePoint);
}

void IndicatorOp::publishKey(const QString& key)
{
    setUuid(key);
    {
        const std::scoped_lock lock(m_keyMutex);
        m_keyPublished = true;
    }
    m_keyChanged.notify_all();
}

void IndicatorOp::main()
{
    // The holder sets the queue's key right after queuing; the bar and Stop
    // find the operation by it, so it must be there before the bar is made.
    {
        std::unique_lock lock(m_keyMutex);
        OBLClock::current()->wait(lock, m_keyChanged, [this] { return m_keyPublished; });
    }
    if (taskParams().isEmpty() || !m_queue || getTaskCount() == 0) {
        dropWaitingTasks();
        return;
    }

    m_bar = QVProgressStrip::shared()->showProBarVC(
        QVBaseProcBarViewController::CommonBar, 1, uuid());
    setProcBarVC(m_bar);

    while (!isCancelled()) {
        QVariantMap task;
        const qint32 type = nextTask(&task);
        if (type == PCDeviceTaskTypeNone)
            break;
        setOpType(type == PCDeviceTaskTypeRemoveMedia || type == PCDeviceTaskTypeRemovePlaylist
                      ? TaskTypeRemoveFromPhone
                      : TaskTypeSendToPhone);
        setProcess(type, 0.01f);
        if (task.isEmpty()) {
            // Nothing to run, but its phone still waits for its end.
            finishTaskOfPhone(task);
            continue;
        }
        const std::scoped_lock monitor(m_monitor);
        switch (type) {
        case PCDeviceTaskTypeSendMedia:
            _sendMedia(task);
            break;
        case PCDeviceTaskTypeSyncPlaylist:
            _sendPlaylist(task);
            break;
        case PCDeviceTaskTypeRemoveMedia:
            _removeMedia(task);
            break;
        case PCDeviceTaskTypeRemovePlaylist:
            _removePlaylist(task);
            break;
        default:
            finishTaskOfPhone(task);
            break;
        }
        setProcess(type, 1.0f);
    }
    // A cancel leaves tasks behind; none is run, each is ended.
    dropWaitingTasks();

    std::function<void()> pausePoint;
    {
        const std::scoped_lock lock(endPausePointMutex());
        pausePoint = endPausePoint();
    }
    if (pausePoint)
        pausePoint();

    // The pages hear of the end from the bar, maybe before this returns.
    setWorkEnded();
    if (m_bar)
        m_bar->finishProgress();
    setProcBarVC(nullptr);
    m_bar.reset();

    engineOnMainThread([] {
        const QString window =
            QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(QStringLiteral("DialogBody_CancelAllTasks"));
        if (window.isEmpty())
            return;
        if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared())
            registry->closeExitWC(window);
    });
}

void IndicatorOp::dropWaitingTasks()
{
    QList<std::pair<qint32, QVariantMap>> dropped;
    {
        const std::scoped_lock lock(m_tasksMutex);
        m_tasksClosed = true;
        dropped.swap(m_waitingTasks);
    }
    for (const auto& [type, task] : dropped) {
        PCLogControl::outputLog("IndicatorOp: task of type %d dropped by a cancel", int(type));
        finishTaskOfPhone(task);
    }
}

void IndicatorOp::finishTaskOfPhone(const QVariantMap& task)
{
    const PCSyncDevicePtr phone = enginePhoneOf(task);
    if (phone)
        phone->setSendState(0);
    if (const auto runner = deviceTask())
        runner->taskQueueFinish(phone);
}

void IndicatorOp::setProcess(qint32 type, float progress)
{
    const int waiting = getTaskCount();
    QString waitingText;
    if (waiting == 1)
        waitingText = engineText("Remain_Task");
    else if (waiting >= 2)
        waitingText = engineText("Remain_Tasks");
    waitingText.replace(QLatin1String("%d"), QString::number(waiting));

    const double fraction = progress <= 0.0f ? 0.01 : double(progress);
    QString text;
    if (type == PCDeviceTaskTypeRemoveMedia || type == PCDeviceTaskTypeRemovePlaylist)
        text = engineText("Removing_Media");
    else if (type == PCDeviceTaskTypeSendMedia || type == PCDeviceTaskTypeSyncPlaylist)
        text = engineText("Sending_File_To_Device");
    if (!text.isNull())
        text = QStringLiteral("%1 %2% %3").arg(text, QString::number(100.0 * fraction, 'f', 0), waitingText);

    // No pause for the window at the end of a task: the bar paints a
    // report of its end at once, and paints again before it goes.
    if (m_bar)
        m_bar->progressing(fraction, text);
    PCLogControl::outputLog("%s", qPrintable(text));
}

void IndicatorOp::_postNotification(const QVariantMap& notification)
{
    const QString name = notification.value(QStringLiteral("notification")).toString();
    if (name.isEmpty())
        return;
    OBLNotification posted =
        OBLNotification::make(name, engineUnsharedCopy(notification.value(QStringLiteral("object"))));
    const auto center = OBLNotificationCenter::defaultCenter();
    if (OBLMainThread::isMainThread())
        center->post(posted);
    else
        center->postOnMainThread(std::move(posted), false);
}

void IndicatorOp::notifyGalleryPhoneViewUI()
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY));
}

void IndicatorOp::notifyMusicPhoneViewUI()
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_RELOADMUSIC));
}

namespace {

// After the files of a send or removal: mirrors the events on the phone (or
// forgets their pairings) and names the events whose status changed.
QStringList engineEventBookkeeping(bool sending, const QVariantMap& task, const PCSyncDevicePtr& phone)
{
    QStringList updated;
    if (!phone)
        return updated;
    const auto operation = OBLDeviceEventOperation::sharedOBLDeviceEventOperation();
    const auto media = task.value(PCDeviceTaskKey::media).value<QList<PCDeviceMediaPtr>>();
    const int operationType = task.value(PCDeviceTaskKey::operationType).toInt();
    switch (operationType) {
    case 0:
        for (const auto& event : task.value(PCDeviceTaskKey::events).value<QList<std::shared_ptr<OBLEvent>>>()) {
            if (!event)
                continue;
            if (sending)
                operation->sendEventToDevice(event, phone);
            else
                operation->removeEventFromDevice(event, phone);
            updated.append(event->uuid());
        }
        break;
    case 1: {
        const QString eventID = task.value(PCDeviceTaskKey::event).toString();
        QStringList mediaIDs;
        const auto records = sending ? task.value(PCDeviceTaskKey::allMediaArray).value<QList<PCDeviceMediaPtr>>()
                                     : media;
        for (const auto& record : records) {
            if (record)
                mediaIDs.append(record->mediaID());
        }
        if (sending)
            operation->sendGalleryToDeviceWithGalleryIDs(mediaIDs, phone, eventID);
        else
            operation->removeGalleryFromDeviceWithGalleryIDs(mediaIDs, phone, eventID);
        updated.append(eventID);
        break;
    }
    case 2: {
        const auto store = OBLEventDBManager::sharedOBLEventDBManager();
        for (const auto& record : media) {
            if (!record)
                continue;
            store->enumerateEventUUIDsForMediaUUID(record->mediaID(), [&updated](const QString& eventID, int, bool&) {
                updated.append(eventID);
            });
        }
        break;
    }
    default:
        PCLogControl::outputLog(sending ? "_sendMedia error unknown type:%d" : "_removeMedia error unknown type:%d",
                                operationType);
    }
    updated.removeDuplicates();
    if (!updated.isEmpty())
        OBLEventMapPool::sharedOBLEventMapPool()->updateDeviceEventScanner(true);
    return updated;
}

// The events a send or removal changed: their items' statuses recomputed and
// the pages told.
void engineEventsUpdated(const QVariantMap& result)
{
    const QStringList eventIDs = result.value(QStringLiteral("updatedEvents")).toStringList();
    if (eventIDs.isEmpty())
        return;
    QStringList mediaIDs;
    const auto manager = OBLEventManager::sharedOBLEventManager();
    for (const QString& eventID : eventIDs) {
        const auto event = manager->queryEventByUUID(eventID);
        if (!event)
            continue;
        event->enumerateItemsWithOrder(2, [&mediaIDs](const OBLEvent::MediaFilePtr& item, bool&) {
            if (item)
                mediaIDs.append(item->mediaID().value_or(QString()));
        });
    }
    OBLEventMapPool::sharedOBLEventMapPool()->updateEventMapStatusWithGalleryIDs(mediaIDs);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_EVENT_UPDATED), eventIDs));
}

} // namespace

// Media tasks.

bool IndicatorOp::_sendMedia(const QVariantMap& task)
{
    if (task.isEmpty())
        return false;
    const std::scoped_lock monitor(m_monitor);
    const auto media = task.value(PCDeviceTaskKey::media).value<QList<PCDeviceMediaPtr>>();
    const PCSyncDevicePtr phone = enginePhoneOf(task);
    const QVariant userData = task.value(PCDeviceTaskKey::userData);
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    const PCDeviceSyncDatabasePtr database =
        phone ? PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID()) : nullptr;

    const qsizetype count = media.size();
    EngineProgressSteps progressSteps;
    EngineSentRows sentRows(database);
    for (qsizetype i = 0; i < count && device && !isCancelled(); ++i) {
        const PCDeviceMediaPtr& record = media.at(i);
        OBLError error;
        // The bar moves as the file's parts go, not only between files.
        const DCTransferProgress::Scope moving([&](qint64 moved, qint64 total) {
            if (total <= 0 || moved >= total)
                return;
            const float progress = (float(i) + float(moved) / float(total)) / float(count);
            if (progressSteps.changesBar(progress, getTaskCount()))
                setProcess(PCDeviceTaskTypeSendMedia, progress);
        });
        if (device->sendMedia(record, phone->deviceStorage(), this, &error)) {
            sentRows.add(record);
        } else if (isErrorSet(error)) {
            sentRows.flush();
            engineRefreshStorage(phone);
            PCLogControl::outputLog("sendMedia %s failed. error[%s]", qPrintable(record ? record->description() : QString()),
                                    qPrintable(errorDescription(error)));
            QVariantMap result{{QStringLiteral("error"), QVariant::fromValue(error)}};
            if (userData.isValid())
                result.insert(PCDeviceTaskKey::userData, userData);
            _sendMediaFinished(result, task);
            return true;
        }
        const float progress = float(i + 1) / float(count);
        if (progressSteps.changesBar(progress, getTaskCount()))
            setProcess(PCDeviceTaskTypeSendMedia, progress);
    }
    sentRows.flush();
    engineRefreshStorage(phone);
    const QStringList updatedEvents = engineEventBookkeeping(true, task, phone);
    _sendMediaFinished({{PCDeviceTaskKey::userData, userData}, {QStringLiteral("updatedEvents"), updatedEvents}}, task);
    return true;
}

bool IndicatorOp::_removeMedia(const QVariantMap& task)
{
    if (task.isEmpty())
        return false;
    const std::scoped_lock monitor(m_monitor);
    const auto media = task.value(PCDeviceTaskKey::media).value<QList<PCDeviceMediaPtr>>();
    const PCSyncDevicePtr phone = enginePhoneOf(task);
    const QVariant userData = task.value(PCDeviceTaskKey::userData);
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    PCDeviceSyncDatabasePtr database = phone ? phone->deviceOperation()->deviceSyncDatabase() : nullptr;
    if (!database && phone)
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID());

    const qsizetype count = media.size();
    EngineProgressSteps progressSteps;
    for (qsizetype i = 0; i < count && device && !isCancelled(); ++i) {
        const PCDeviceMediaPtr& record = media.at(i);
        OBLError error;
        if (!device->removeMedia(record, phone->deviceStorage(), this, &error)) {
            engineRefreshStorage(phone);
            PCLogControl::outputLog("removeDeviceThread %s failed. error[%s]",
                                    qPrintable(record ? record->description() : QString()),
                                    qPrintable(errorDescription(error)));
            QVariantMap result;
            if (isErrorSet(error))
                result.insert(QStringLiteral("error"), QVariant::fromValue(error));
            if (userData.isValid())
                result.insert(PCDeviceTaskKey::userData, userData);
            _removeMediaFinished(result, task);
            return true;
        }
        if (database)
            database->deleteFromLocalDeviceWithLocalID(record->mediaID());
        const float progress = float(i + 1) / float(count);
        if (progressSteps.changesBar(progress, getTaskCount()))
            setProcess(PCDeviceTaskTypeRemoveMedia, progress);
    }
    engineRefreshStorage(phone);
    if (!isCancelled()) {
        enginePostOnMainThread(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_UPDATE),
                               QVariantMap{{QStringLiteral("CurrentIndex"), qint64(count)},
                                           {QStringLiteral("TotalCount"), qint64(count)},
                                           {QStringLiteral("title"), engineText("Removing_Content")}});
    }
    const QStringList updatedEvents = engineEventBookkeeping(false, task, phone);
    _removeMediaFinished({{PCDeviceTaskKey::userData, userData}, {QStringLiteral("updatedEvents"), updatedEvents}},
                         task);
    return true;
}

namespace {

void engineUpdatePool(const QVariantMap& result)
{
    const auto items = result.value(PCDeviceTaskKey::userData).value<QList<PCMapItem>>();
    const auto pool = PCMapPool::sharedPCMapPool();
    pool->updateMediasMapStatus(items, true);
    pool->updatePlaylistStatusWithMusics(items);
}

void engineReportError(qint32 type, const QVariantMap& result)
{
    if (!result.contains(QStringLiteral("error")))
        return;
    QVariantMap errorDictionary{{QStringLiteral("taskType"), type},
                                {QStringLiteral("error"), result.value(QStringLiteral("error"))}};
    if (result.contains(QStringLiteral("music")))
        errorDictionary.insert(QStringLiteral("music"), result.value(QStringLiteral("music")));
    engineOnMainThread([errorDictionary] { IndicatorOp::_processTaskError(errorDictionary); });
}

} // namespace

void IndicatorOp::_sendMediaFinished(const QVariantMap& result, const QVariantMap& task)
{
    finishMediaTask(PCDeviceTaskTypeSendMedia, "RightMenu_SendToDevice", result, task);
}

void IndicatorOp::_removeMediaFinished(const QVariantMap& result, const QVariantMap& task)
{
    finishMediaTask(PCDeviceTaskTypeRemoveMedia, "Tips_For_Removefromphone", result, task);
}

void IndicatorOp::finishMediaTask(qint32 taskType, const char* finishedKey, const QVariantMap& result,
                                  const QVariantMap& task)
{
    const std::scoped_lock monitor(m_monitor);
    engineReportError(taskType, result);
    const QString text = engineText(finishedKey) + uuid();
    engineUpdatePool(result);
    const bool sending = taskType == PCDeviceTaskTypeSendMedia;
    if (sending)
        engineEventsUpdated(result);
    enginePostOnMainThread(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED), text);
    if (!sending)
        engineEventsUpdated(result);
    finishTaskOfPhone(task);
    OBLMainThread::async([] {
        notifyGalleryPhoneViewUI();
        notifyMusicPhoneViewUI();
    });
}

void IndicatorOp::_sendPlaylistFinished(const QVariantMap& result, const QVariantMap& task)
{
    const std::scoped_lock monitor(m_monitor);
    engineReportError(PCDeviceTaskTypeSyncPlaylist, result);
    enginePostOnMainThread(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED),
                           engineText("RightMenu_SendToDevice") + uuid());
    finishTaskOfPhone(task);
    OBLMainThread::async([] { notifyMusicPhoneViewUI(); });
}

void IndicatorOp::_removePlaylistFinished(const QVariantMap& result, const QVariantMap& task)
{
    const std::scoped_lock monitor(m_monitor);
    engineReportError(PCDeviceTaskTypeRemovePlaylist, result);
    enginePostOnMainThread(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED),
                           engineText("Tips_For_Removefromphone") + uuid());
    finishTaskOfPhone(task);
    OBLMainThread::async([] { notifyMusicPhoneViewUI(); });
}

// The holder.

void IndicatorOp_Main::addTask(qint32 type, const QVariantMap& taskParams, const std::shared_ptr<OBLTaskQueue>& queue,
                               const std::shared_ptr<IndicatorOpDeviceTask>& andDeviceTask)
{
    const std::scoped_lock lock(m_mutex);
    if (m_op) {
        // A cancelled operation takes no new work, even while its last task
        // still runs: the task starts an operation of its own.
        if (!m_op->isCancelled() && m_op->addTask_Params(type, taskParams))
            return;
        // An operation cancelled before it started never runs its body: its
        // tasks end here, unrun. For one that ran, the list is empty.
        if (m_op->isFinished())
            m_op->dropWaitingTasks();
        m_op.reset();
    }
    auto op = IndicatorOp::initWithType(type, taskParams, queue, andDeviceTask);
    if (!op)
        return;
    const QString key = queue->addOperation(op);
    op->publishKey(key);
    if (key.isEmpty()) {
        // Not queued: it will never run, so it may hold no task.
        op->dropWaitingTasks();
        return;
    }
    m_op = op;
}

std::shared_ptr<IndicatorOp> IndicatorOp_Main::op() const
{
    const std::scoped_lock lock(m_mutex);
    return m_op;
}
