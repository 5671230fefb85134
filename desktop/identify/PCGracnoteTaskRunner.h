#pragma once
// The identification manager the application runs: spreads songs over
// workers (four at most in the foreground, one song at a time in the
// background), passes their results, failures and ends to its delegate, and
// stops them in two stages so that all are cancelled before any is waited
// for.
#include "PCGracenoteTask.h"
#include "PCGracnoteTaskMgr.h"
#include "OBLMainThread.h"

#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class PCGracnoteTaskRunner : public PCGracnoteTaskMgr, public PCGracenoteTaskDelegate
{
public:
    PCGracnoteTaskRunner() = default;
    ~PCGracnoteTaskRunner() override;

    // Makes this the managers' factory unless one is installed already.
    static void installAsDefault();
    // The background identification job's work list: the playlist songs,
    // then all songs, each when its media ID is not among the IDs that need
    // nothing and not already listed. Before each song stop() is asked; when
    // it answers YES the job ends without a list.
    static std::optional<QList<PCMusiceNode>> gnWorkList(const QSet<QString>& alreadyIDs,
                                                         const QList<PCMusiceNode>& playlistSongs,
                                                         const QList<PCMusiceNode>& allSongs,
                                                         const std::function<bool()>& stop);

    void setDelegate(PCGracnoteTaskMgrDelegate* delegate) override { m_delegate.store(delegate); }
    PCGracnoteTaskMgrDelegate* delegate() const { return m_delegate.load(); }
    void setGracenoteMgrFrom(int from) override { m_gracenoteMgrFrom.store(from); }
    qint64 gracenoteMgrFrom() const { return m_gracenoteMgrFrom.load(); }
    void startQuery(const QList<PCMusiceNode>& items) override;
    // False for a missing or empty list.
    bool startQueryChecked(const QList<PCMusiceNode>& items);
    void stopQuery() override;
    void clearCache() override;

    // The workers, for looking at.
    std::vector<std::shared_ptr<PCGracenoteTask>> tasks() const;

    // Towards the workers.
    void gracenoteTaskReceived(bool cd, const GracenoteItem& track) override;
    void gracenoteFailed(const QString& error) override;
    void gracenoteTaskFinished(const QList<PCMusiceNode>& songs) override;
    void gracenoteTaskFinishedCode(qint64 code) override;
    void gracenoteTaskSongFinished(const QList<PCMusiceNode>& songs) override;
    bool gracenoteTaskNeedPause() override;
    bool getSongInfoState() override;
    bool isStopTask() override { return m_stopTask.load(); }

private:
    bool anyQuerying() const;
    std::shared_ptr<PCGracenoteTask> newTask();

    mutable std::mutex m_taskLock;
    std::vector<std::shared_ptr<PCGracenoteTask>> m_taskArray;
    std::atomic<qint64> m_gracenoteMgrFrom{0};
    std::atomic<PCGracnoteTaskMgrDelegate*> m_delegate{nullptr};
    std::atomic<bool> m_stopTask{false};
    OBLMainThreadHops m_hops; // last: goes first
};
