#pragma once
// A file-system event stream over a set of folders: every directory below
// them is watched (inotify has no recursive watch, so one watch per
// directory; new sub-folders are watched as they appear and listed once for
// the files made before their watch). The delegate learns the directories in
// which something changed, coalesced over the latency, on the main thread.
//
// stop() hands what is still pending to the delegate on the calling thread,
// so that closing a stream never waits for the main thread.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class KDFSEventStreamDelegate
{
public:
    virtual ~KDFSEventStreamDelegate() = default;
    virtual void foldersUpdated(const QStringList& paths) = 0;
};

class KDFSEventStream
{
public:
    // inotify_add_watch's form; tests put one that fails after N watches.
    using AddWatchFunction = std::function<int(int fd, const char* path, std::uint32_t mask)>;

    // Made and started, or null when the stream cannot be made (no inotify
    // instance, or an empty path set). The delegate is not owned; deliveries
    // stop once it is gone.
    static std::unique_ptr<KDFSEventStream> startedEventStreamForPaths(
        const QSet<QString>& paths, const std::weak_ptr<KDFSEventStreamDelegate>& delegate);

    KDFSEventStream(const QSet<QString>& paths, std::weak_ptr<KDFSEventStreamDelegate> delegate);
    // Stops the stream.
    ~KDFSEventStream();
    KDFSEventStream(const KDFSEventStream&) = delete;
    KDFSEventStream& operator=(const KDFSEventStream&) = delete;

    // False when the inotify instance could not be made.
    bool isValid() const;
    bool start();
    // Everything seen before the call reaches the delegate before it returns.
    void stop();
    // sync: on this thread now; otherwise queued to the main thread.
    void flushEvents(bool sync);
    void invalidate() { stop(); }
    bool isStart() const;

    // Directories that got no watch because the system's limit was reached.
    QStringList unwatchedPaths() const;
    bool reachedWatchLimit() const;
    // Directories watched right now.
    int watchCount() const;

    // Seconds; 1.0 unless changed.
    static double defaultLatency();
    static void setDefaultLatency(double seconds);
    // Empty puts the system call back.
    static void setAddWatchFunction(AddWatchFunction function);

private:
    struct Private;
    std::shared_ptr<Private> d;
};
