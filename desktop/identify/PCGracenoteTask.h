#pragma once
// One identification worker: its own thread and its own query. It converts
// its songs to temporary WAV files, fingerprints and matches them, and tells
// its manager what it found. A run is a batch (all songs in one session, the
// song-information dialogs) or one by one (the background cover pass).
#include "PCGracenoteQuery.h"
#include "PCMusiceNode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// What a worker tells and asks its manager.
class PCGracenoteTaskDelegate
{
public:
    virtual ~PCGracenoteTaskDelegate() = default;
    virtual void gracenoteTaskReceived(bool cd, const GracenoteItem& track) = 0;
    virtual void gracenoteFailed(const QString& error) = 0;
    // The end of a run, on the main thread: its songs, or the library's code.
    virtual void gracenoteTaskFinished(const QList<PCMusiceNode>& songs) = 0;
    virtual void gracenoteTaskFinishedCode(qint64 code) = 0;
    // One song of a one-by-one run has ended, on the main thread.
    virtual void gracenoteTaskSongFinished(const QList<PCMusiceNode>& songs) = 0;
    virtual bool gracenoteTaskNeedPause() = 0;
    virtual bool getSongInfoState() = 0;
    virtual bool isStopTask() = 0;
};

class PCGracenoteTask : public PCGracenoteQueryDelegate, public std::enable_shared_from_this<PCGracenoteTask>
{
public:
    // Waits for the recognition context before it returns.
    PCGracenoteTask();
    ~PCGracenoteTask() override;

    // The identification cache folder; made when missing.
    static QString gracenoteCacheDirectory();
    static QString createUUID();
    // True on a worker's thread or inside a call the library makes for one.
    static bool isWorkerThread();

    void addMusic(const PCMusiceNode& song);
    void addMusic(const QString& musicID, const QString& musicPath);
    QList<PCMusiceNode> musicArray() const;

    void startQueryInfo();
    void stopQueryFirst();
    void stopQuerySecond();
    void stopQueryInfo();
    void stopQueryThread();
    bool needPauseQueryInfo();

    bool isStopQuerying() const { return m_isStopQuerying.load(); }
    bool isQuerying() const { return m_isQuerying.load(); }
    bool isMatching() const { return m_isMatching.load(); }
    PCGracenoteTaskDelegate* taskDelegate() const { return m_taskDelegate.load(); }
    void setTaskDelegate(PCGracenoteTaskDelegate* delegate) { m_taskDelegate.store(delegate); }
    PCGracenoteQuery& gracenote() { return *m_gracenote; }
    qint64 gracenoteQueryFrom() const { return m_gracenoteQueryFrom.load(); }
    void setGracenoteQueryFrom(qint64 from) { m_gracenoteQueryFrom.store(from); }

    // As the query's delegate, on the library's thread.
    void gracenoteReceived(bool cd, const GracenoteItem& track) override;
    void gracenoteFailed(const QString& error) override;

private:
    void queryMusicInfo(const QList<PCMusiceNode>& songs);
    void queryMusicInfo_Back(const QList<PCMusiceNode>& songs);
    void queryMusicInfoSingle(const PCMusiceNode& song);
    // The path the song is identified from (a WAV copy when one was made,
    // listed in temporaries).
    QString prepareSong(const PCMusiceNode& song, double duration, QStringList& temporaries);
    bool pauseAsked();
    void postFinished(const QList<PCMusiceNode>& songs, bool oneSong);
    void postFailed(qint64 code);

    std::unique_ptr<PCGracenoteQuery> m_gracenote;
    mutable std::recursive_mutex m_musicLock; // the song list; held for a whole run
    QList<PCMusiceNode> m_musicArray;
    std::atomic<bool> m_isStopQuerying{false};
    std::atomic<bool> m_isQuerying{false};
    std::atomic<bool> m_isMatching{false};
    std::atomic<qint64> m_gracenoteQueryFrom{0};
    std::mutex m_matchLock;
    std::atomic<PCGracenoteTaskDelegate*> m_taskDelegate{nullptr};

    std::mutex m_threadLock;
    std::thread m_thread;
};
