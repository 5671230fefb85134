#include "DirectoryWatcher.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kWatcherMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

} // namespace

DirectoryWatcher::DirectoryWatcher() = default;

DirectoryWatcher::~DirectoryWatcher()
{
    invalidate();
}

std::unique_ptr<DirectoryWatcher> DirectoryWatcher::watchFolderWithPath(const QString& path,
                                                                        DirectoryWatcherDelegate* delegate)
{
    if (path.isEmpty() || !delegate)
        return nullptr;
    auto watcher = std::make_unique<DirectoryWatcher>();
    watcher->setDelegate(delegate);
    watcher->setPath(path);
    if (!watcher->startMonitoringDirectory(path))
        return nullptr;
    return watcher;
}

bool DirectoryWatcher::startMonitoringDirectory(const QString& path)
{
    if (m_dirKQRef || m_dirFD != -1 || m_kq != -1)
        return false;
    m_kq = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_kq < 0) {
        m_kq = -1;
        return false;
    }
    m_dirFD = ::inotify_add_watch(m_kq, QFile::encodeName(path).constData(), kWatcherMask);
    if (m_dirFD < 0) {
        ::close(m_kq);
        m_kq = -1;
        m_dirFD = -1;
        return false;
    }
    m_dirKQRef = std::make_unique<QSocketNotifier>(m_kq, QSocketNotifier::Read);
    QObject::connect(m_dirKQRef.get(), &QSocketNotifier::activated, [this] { kqueueFired(); });
    return true;
}

void DirectoryWatcher::invalidate()
{
    m_dirKQRef.reset();
    if (m_kq != -1) {
        // Closing the instance drops its watch too.
        ::close(m_kq);
        m_kq = -1;
    }
    m_dirFD = -1;
}

void DirectoryWatcher::kqueueFired()
{
    if (m_kq < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    while (::read(m_kq, buffer, sizeof buffer) > 0) {
    }
    if (m_delegate)
        m_delegate->directoryDidChange(this);
}

QString DirectoryWatcher::path() const
{
    const std::scoped_lock lock(m_pathMutex);
    return m_path;
}

void DirectoryWatcher::setPath(const QString& path)
{
    const std::scoped_lock lock(m_pathMutex);
    m_path = path;
}
