#pragma once
// The metadata search of the library and the document refresh. Linux has no
// metadata index, so a search is a walk of its scopes on a thread of its
// own: files whose type the predicate takes, sorted by file name without
// regard to case. When the walk is done the gathering-finished handler runs
// on the search's thread; stopping ends the walk early.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class PCMediaQuery
{
public:
    // What a search takes: file extensions, lower case. Empty takes nothing.
    struct Predicate
    {
        QSet<QString> extensions;
        bool isEmpty() const { return extensions.isEmpty(); }
        Predicate operator|(const Predicate& other) const;
    };

    struct Result
    {
        QString path; // as on disk
        QString name;
        // A dot-name, here or in a folder above it below the scope.
        bool invisible = false;
        // Content modification date, seconds since 1970.
        double modificationDate = 0;
    };

    PCMediaQuery() = default;
    ~PCMediaQuery();
    PCMediaQuery(const PCMediaQuery&) = delete;
    PCMediaQuery& operator=(const PCMediaQuery&) = delete;

    static Predicate createImagePredicate();
    static Predicate createVideoPredicate();
    static Predicate createAudioPredicate();
    static Predicate createDocumentPredicate();

    void setSearchScopes(const QStringList& scopes) { m_searchScopes = scopes; }
    const QStringList& searchScopes() const { return m_searchScopes; }
    void setPredicate(const Predicate& predicate) { m_predicate = predicate; }
    // Runs on the search's thread once the walk has ended (also after a stop).
    void setGatheringFinished(std::function<void(PCMediaQuery&)> handler) { m_gatheringFinished = std::move(handler); }

    // NO while a search runs.
    bool startQuery();
    // Ends the walk; the handler still runs. Safe from any thread, the
    // handler's included.
    void stopQuery();
    bool isStopped() const;
    // Waits at most limit on the application clock for the search to stop.
    void waitForStop(std::chrono::microseconds limit);

    // After the search has stopped.
    QList<Result> results() const;
    qsizetype resultCount() const;

private:
    void walk();
    void walkFolder(const QString& folder, bool underDotName, QList<Result>& found);

    QStringList m_searchScopes;
    Predicate m_predicate;
    std::function<void(PCMediaQuery&)> m_gatheringFinished;
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_stoppedChanged;
    bool m_started = false;
    bool m_stopped = true;
    QList<Result> m_results;
};
