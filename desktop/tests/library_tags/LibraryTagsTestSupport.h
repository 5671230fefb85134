#pragma once
// What the song-information and gallery tests share: a home of their own
// with a real media store and media database, library records made straight
// in the store, the three folder monitors as plain tasks whose pauses can be
// counted, the scripted presenter, a recorder of the library notifications,
// an application task queue that records what is queued, and a scripted
// recognition manager whose callbacks come from a thread of their own.
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCGracnoteTaskMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "VLPredicate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace librarytags {

inline const QString kSongClass = QStringLiteral("object.item.audioItem.musicTrack");
inline const QString kPhotoClass = QStringLiteral("object.item.imageItem.photo");

struct RecordFields
{
    QString id;
    QString path;
    QString mediaClass = kSongClass;
    QString name;
    QString album;
    QString artist;
    QString genre;
    int track = 0;
};

inline void addRecord(const RecordFields& wanted)
{
    PCMediaFields fields;
    fields.mediaID = wanted.id;
    fields.mediaPath = wanted.path;
    fields.mediaName = wanted.name.isEmpty() ? wanted.id : wanted.name;
    fields.mediaClass = wanted.mediaClass;
    fields.mediaType = wanted.mediaClass == kSongClass ? 1 : 2;
    fields.mediaAlbum = wanted.album;
    fields.mediaArtist = wanted.artist;
    fields.mediaGenre = wanted.genre;
    fields.mediaTrackNumber = wanted.track;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaDate = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    ASSERT_TRUE(store->insertNewObject(fields));
    ASSERT_TRUE(store->save(nullptr, nullptr));
}

// The record of the ID, soft-deleted ones included; null when gone.
inline PCMediaFilePtr recordOf(const QString& id)
{
    const auto found = PCCoreDataMgr::sharedPCCoreDataMgr()->fetchAllMediaFiles(
        nullptr, VLPredicate::equal(QStringLiteral("mediaID"), id));
    return found.isEmpty() ? nullptr : found.first();
}

inline void writeFile(const QString& path, const QByteArray& bytes = QByteArrayLiteral("bytes"))
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Records what is queued; only operations marked to run reach the real queue.
class RecordingTaskQueue : public OBLTaskQueue
{
public:
    static std::shared_ptr<RecordingTaskQueue> install()
    {
        auto queue = std::make_shared<RecordingTaskQueue>();
        OBLSingleton<OBLTaskQueue>::replace(queue);
        return queue;
    }
    using OBLTaskQueue::addOperation;
    QString addOperation(const std::shared_ptr<OBLOperation>& operation) override
    {
        const std::scoped_lock lock(m_mutex);
        if (operation == m_runs)
            return OBLTaskQueue::addOperation(operation);
        m_queued.push_back(operation);
        return QStringLiteral("queued-%1").arg(m_queued.size());
    }
    void runWhenQueued(std::shared_ptr<OBLOperation> operation)
    {
        const std::scoped_lock lock(m_mutex);
        m_runs = std::move(operation);
    }
    std::vector<std::shared_ptr<OBLOperation>> queued() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_queued;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<OBLOperation>> m_queued;
    std::shared_ptr<OBLOperation> m_runs;
};

// A recognition manager driven by the test: it records what it is told, and
// its callbacks reach the delegate from a worker thread, as real workers'
// do.
class ScriptedGracenoteTaskMgr : public PCGracnoteTaskMgr
{
public:
    void setDelegate(PCGracnoteTaskMgrDelegate* delegate) override
    {
        const std::scoped_lock lock(m_mutex);
        m_delegate = delegate;
    }
    void setGracenoteMgrFrom(int from) override
    {
        const std::scoped_lock lock(m_mutex);
        m_from = from;
    }
    void startQuery(const QList<PCMusiceNode>& items) override
    {
        const std::scoped_lock lock(m_mutex);
        m_queries.append(items);
    }
    void stopQuery() override
    {
        const std::scoped_lock lock(m_mutex);
        ++m_stops;
    }
    void clearCache() override
    {
        const std::scoped_lock lock(m_mutex);
        ++m_clears;
    }

    void received(const GracenoteItem& item)
    {
        onWorker([&](PCGracnoteTaskMgrDelegate& delegate) { delegate.gracenoteTaskReceived(false, item); });
    }
    void finished(const QList<PCMusiceNode>& items)
    {
        onWorker([&](PCGracnoteTaskMgrDelegate& delegate) { delegate.gracenoteTaskFinished(items); });
    }
    void failed(const QString& text)
    {
        onWorker([&](PCGracnoteTaskMgrDelegate& delegate) { delegate.gracenoteFailed(text); });
    }
    // The run ended by the recogniser's error code.
    void finishedWithCode(qint64 code)
    {
        onWorker([&](PCGracnoteTaskMgrDelegate& delegate) { delegate.gracenoteTaskFinishedCode(code); });
    }
    bool askPause()
    {
        bool answer = false;
        onWorker([&](PCGracnoteTaskMgrDelegate& delegate) { answer = delegate.gracenoteTaskNeedPause(); });
        return answer;
    }

    PCGracnoteTaskMgrDelegate* delegate() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_delegate;
    }
    int from() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_from;
    }
    QList<QList<PCMusiceNode>> queries() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_queries;
    }
    int stops() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_stops;
    }
    int clears() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_clears;
    }

private:
    template<class Call>
    void onWorker(Call call)
    {
        PCGracnoteTaskMgrDelegate* target = delegate();
        ASSERT_TRUE(target);
        std::thread worker([&] { call(*target); });
        worker.join();
    }

    mutable std::mutex m_mutex;
    PCGracnoteTaskMgrDelegate* m_delegate = nullptr;
    int m_from = 0;
    QList<QList<PCMusiceNode>> m_queries;
    int m_stops = 0;
    int m_clears = 0;
};

// Every notification of the names watched: its name and object.
class NotificationLog
{
public:
    explicit NotificationLog(QStringList names) : m_names(std::move(names))
    {
        m_observer = OBLNotificationCenter::defaultCenter()->addObserver({}, [this](const OBLNotification& n) {
            if (!m_names.contains(n.name()))
                return;
            const std::scoped_lock lock(m_mutex);
            m_seen.push_back(n);
        });
    }
    ~NotificationLog() { OBLNotificationCenter::defaultCenter()->removeObserver(m_observer); }
    std::vector<OBLNotification> seen() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_seen;
    }
    QStringList names() const
    {
        QStringList names;
        for (const OBLNotification& n : seen())
            names.append(n.name());
        return names;
    }
    void clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_seen.clear();
    }

private:
    const QStringList m_names;
    mutable std::mutex m_mutex;
    std::vector<OBLNotification> m_seen;
    OBLNotificationCenter::ObserverId m_observer = 0;
};

class LibraryTagsTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        // Made here rather than on first use: opening takes the database's
        // lock, which must never be taken inside the shared-object slot's.
        OBLSingleton<PCMediaDatabase>::replace(std::make_shared<PCMediaDatabase>());
        PCMediaDatabase::sharedPCMediaDatabase()->updateDBVersion20300000();
        m_monitors = {std::make_shared<PCMediaMonitorTask>(), std::make_shared<PCMediaMonitorTask>(),
                      std::make_shared<PCMediaMonitorTask>()};
        OBLSingleton<PCMediaMonitor>::replace(std::make_shared<PCMediaMonitor>(m_monitors));
        presenter = OBLScriptedPresenter::install();
    }

    // The pauses held on monitor tasks 0, 1 and 2.
    QList<qint64> monitorPauses() const
    {
        QList<qint64> pauses;
        for (const auto& task : m_monitors)
            pauses.append(task->stopCounterRemained());
        return pauses;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;

private:
    QList<std::shared_ptr<PCMediaMonitorTask>> m_monitors;
};

} // namespace librarytags
