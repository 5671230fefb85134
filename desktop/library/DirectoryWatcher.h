#pragma once
// One directory watched for entries made, removed or renamed in it. The
// delegate is told on the thread that started the watch, from that thread's
// event loop.
#include <QString>

#include <memory>
#include <mutex>

class QSocketNotifier;
class DirectoryWatcher;

class DirectoryWatcherDelegate
{
public:
    virtual ~DirectoryWatcherDelegate() = default;
    virtual void directoryDidChange(DirectoryWatcher* watcher) = 0;
};

class DirectoryWatcher
{
public:
    DirectoryWatcher();
    // Invalidates.
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Watching, or null without a path or a delegate or when watching cannot start.
    static std::unique_ptr<DirectoryWatcher> watchFolderWithPath(const QString& path,
                                                                 DirectoryWatcherDelegate* delegate);

    // NO when already watching or when the directory cannot be watched.
    bool startMonitoringDirectory(const QString& path);
    void invalidate();
    // Takes what is pending and tells the delegate.
    void kqueueFired();

    DirectoryWatcherDelegate* delegate() const { return m_delegate; }
    void setDelegate(DirectoryWatcherDelegate* delegate) { m_delegate = delegate; }
    QString path() const;
    void setPath(const QString& path);
    // -1 while none is open.
    int dirFD() const { return m_dirFD; }
    int kq() const { return m_kq; }

private:
    DirectoryWatcherDelegate* m_delegate = nullptr;
    int m_dirFD = -1; // the watch
    int m_kq = -1;    // the inotify instance
    std::unique_ptr<QSocketNotifier> m_dirKQRef;
    mutable std::mutex m_pathMutex;
    QString m_path;
};
