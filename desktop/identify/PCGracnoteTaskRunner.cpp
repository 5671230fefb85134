#include "PCGracnoteTaskRunner.h"

#include "OBLClock.h"
#include "OBLMainThread.h"
#include "PCGracenoteContext.h"
#include "PCLogControl.h"

#include <QDir>

#include <chrono>

namespace {

constexpr int kForegroundWorkers = 4;
constexpr qsizetype kFourWorkersFrom = 20;
constexpr qsizetype kTwoWorkersFrom = 6;

} // namespace

PCGracnoteTaskRunner::~PCGracnoteTaskRunner()
{
    stopQuery();
    m_delegate.store(nullptr);
}

void PCGracnoteTaskRunner::installAsDefault()
{
    Factory previous = setFactory([] { return std::make_shared<PCGracnoteTaskRunner>(); });
    // A manager installed before (a test's scripted one) stays in force.
    if (previous)
        setFactory(std::move(previous));
}

void PCGracnoteTaskRunner::startQuery(const QList<PCMusiceNode>& items)
{
    startQueryChecked(items);
}

std::shared_ptr<PCGracenoteTask> PCGracnoteTaskRunner::newTask()
{
    auto task = std::make_shared<PCGracenoteTask>();
    task->setTaskDelegate(this);
    return task;
}

bool PCGracnoteTaskRunner::startQueryChecked(const QList<PCMusiceNode>& items)
{
    if (items.isEmpty())
        return false;
    const auto context = PCGracenoteContext::sharedPCGracenoteContext();
    const bool foreground = getSongInfoState();
    if (foreground && (!context->isInitializedOK() || !context->isUserHandleOK())) {
        if (!context->isInitializedOK())
            PCLogControl::outputLog("PCGracenoteTask:Get Song Infomation Fail,Initialized is Not OK");
        else
            PCLogControl::outputLog("PCGracenoteTask:Get Song Infomation Fail,isUserHande is Not OK");
        m_hops.later([this, items] { gracenoteTaskFinished(items); });
        return true;
    }
    while (!context->isInitializedOK()) {
        if (!OBLClock::current()->sleepFor(std::chrono::seconds(1)))
            return true; // quitting
    }
    m_stopTask.store(false);
    const std::scoped_lock lock(m_taskLock);
    const qsizetype count = items.size();
    if (foreground) {
        if (count >= kFourWorkersFrom) {
            std::vector<std::shared_ptr<PCGracenoteTask>> workers;
            for (int i = 0; i < kForegroundWorkers; ++i) {
                workers.push_back(newTask());
                m_taskArray.push_back(workers.back());
            }
            const qsizetype share = ((count + kForegroundWorkers - 1) / kForegroundWorkers * kForegroundWorkers)
                                    / kForegroundWorkers;
            for (qsizetype i = 0; i < count; ++i)
                workers[size_t(i / share)]->addMusic(items[i]);
            for (const auto& worker : workers) {
                worker->setGracenoteQueryFrom(m_gracenoteMgrFrom.load());
                worker->startQueryInfo();
            }
        } else if (count >= kTwoWorkersFrom) {
            const qsizetype half = count / 2;
            for (const auto& [from, to] : {std::pair{qsizetype(0), half}, std::pair{half, count}}) {
                auto worker = newTask();
                for (qsizetype i = from; i < to; ++i)
                    worker->addMusic(items[i]);
                worker->setGracenoteQueryFrom(m_gracenoteMgrFrom.load());
                worker->startQueryInfo();
                m_taskArray.push_back(worker);
            }
        } else {
            auto worker = newTask();
            for (const PCMusiceNode& song : items)
                worker->addMusic(song);
            worker->setGracenoteQueryFrom(m_gracenoteMgrFrom.load());
            worker->startQueryInfo();
            m_taskArray.push_back(worker);
        }
        return true;
    }
    if (m_stopTask.load())
        return true;
    auto worker = newTask();
    m_taskArray.push_back(worker);
    for (const PCMusiceNode& song : items) {
        if (m_stopTask.load())
            return true;
        worker->addMusic(song);
    }
    for (const auto& task : m_taskArray) {
        if (m_stopTask.load())
            break;
        task->setGracenoteQueryFrom(m_gracenoteMgrFrom.load());
        task->startQueryInfo();
    }
    return true;
}

void PCGracnoteTaskRunner::stopQuery()
{
    // The second stage waits for each worker's session to end: on a worker's
    // own thread that would wait for itself.
    if (PCGracenoteTask::isWorkerThread()) {
        PCLogControl::outputLog("stopQuery:refused on an identification thread");
        return;
    }
    m_stopTask.store(true);
    PCLogControl::outputLog("stopQuery:1");
    const std::scoped_lock lock(m_taskLock);
    PCLogControl::outputLog("stopQuery:2");
    for (const auto& task : m_taskArray) {
        task->setTaskDelegate(nullptr);
        task->stopQueryFirst();
    }
    for (const auto& task : m_taskArray) {
        task->setTaskDelegate(nullptr);
        task->stopQuerySecond();
    }
    m_taskArray.clear();
}

void PCGracnoteTaskRunner::clearCache()
{
    QDir(PCGracenoteTask::gracenoteCacheDirectory()).removeRecursively();
}

std::vector<std::shared_ptr<PCGracenoteTask>> PCGracnoteTaskRunner::tasks() const
{
    const std::scoped_lock lock(m_taskLock);
    return m_taskArray;
}

bool PCGracnoteTaskRunner::anyQuerying() const
{
    const std::scoped_lock lock(m_taskLock);
    for (const auto& task : m_taskArray)
        if (task->isQuerying())
            return true;
    return false;
}

void PCGracnoteTaskRunner::gracenoteTaskReceived(bool cd, const GracenoteItem& track)
{
    if (PCGracnoteTaskMgrDelegate* target = delegate())
        target->gracenoteTaskReceived(cd, track);
}

void PCGracnoteTaskRunner::gracenoteFailed(const QString& error)
{
    if (PCGracnoteTaskMgrDelegate* target = delegate())
        target->gracenoteFailed(error);
}

void PCGracnoteTaskRunner::gracenoteTaskFinished(const QList<PCMusiceNode>& songs)
{
    if (anyQuerying())
        return;
    if (PCGracnoteTaskMgrDelegate* target = delegate())
        target->gracenoteTaskFinished(songs);
}

void PCGracnoteTaskRunner::gracenoteTaskFinishedCode(qint64 code)
{
    if (anyQuerying())
        return;
    if (PCGracnoteTaskMgrDelegate* target = delegate())
        target->gracenoteTaskFinishedCode(code);
}

void PCGracnoteTaskRunner::gracenoteTaskSongFinished(const QList<PCMusiceNode>& songs)
{
    if (PCGracnoteTaskMgrDelegate* target = delegate())
        target->gracenoteTaskFinished(songs);
}

bool PCGracnoteTaskRunner::gracenoteTaskNeedPause()
{
    PCGracnoteTaskMgrDelegate* target = delegate();
    return target && target->gracenoteTaskNeedPause();
}

bool PCGracnoteTaskRunner::getSongInfoState()
{
    PCGracnoteTaskMgrDelegate* target = delegate();
    return target && target->getSongInfoState();
}

std::optional<QList<PCMusiceNode>> PCGracnoteTaskRunner::gnWorkList(const QSet<QString>& alreadyIDs,
                                                                    const QList<PCMusiceNode>& playlistSongs,
                                                                    const QList<PCMusiceNode>& allSongs,
                                                                    const std::function<bool()>& stop)
{
    QList<PCMusiceNode> work;
    QSet<QString> listed;
    for (const QList<PCMusiceNode>* songs : {&playlistSongs, &allSongs}) {
        for (const PCMusiceNode& song : *songs) {
            if (stop && stop())
                return std::nullopt;
            if (alreadyIDs.contains(song.musicID) || listed.contains(song.musicID))
                continue;
            listed.insert(song.musicID);
            work.append(song);
        }
    }
    return work;
}
