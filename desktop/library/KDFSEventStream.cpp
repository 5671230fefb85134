#include "KDFSEventStream.h"
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "PCLogControl.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Entries made, removed, renamed, written or re-stamped in a directory, and
// the directory itself going away.
constexpr std::uint32_t kDirectoryMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                         IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

std::mutex gStreamSettingsMutex;
double gDefaultLatency = 1.0;
KDFSEventStream::AddWatchFunction gAddWatch;

KDFSEventStream::AddWatchFunction addWatchFunction()
{
    const std::scoped_lock lock(gStreamSettingsMutex);
    return gAddWatch;
}

QString joinedStreamPath(const QString& folder, const char* name)
{
    const QString entry = QFile::decodeName(name);
    return folder.endsWith(u'/') ? folder + entry : folder + u'/' + entry;
}

bool isBelowOrAt(const QString& path, const QString& folder)
{
    if (!path.startsWith(folder))
        return false;
    return path.size() == folder.size() || folder.endsWith(u'/') || path.at(folder.size()) == u'/';
}

} // namespace

struct KDFSEventStream::Private
{
    std::weak_ptr<KDFSEventStreamDelegate> delegate;
    QStringList roots;
    double latency = 1.0;
    AddWatchFunction addWatch;
    int fd = -1;
    int wakeFd = -1;
    std::thread thread;
    std::atomic<bool> started{false};

    mutable std::mutex mutex; // everything below
    std::unordered_map<int, QString> watches;
    QStringList pending;
    QSet<QString> pendingSet;
    std::deque<QStringList> posted;
    std::shared_ptr<OBLClock> clock;
    OBLClock::TimePoint lastDelivery{};
    bool delivered = false;
    OBLClock::TimerId timer = 0;
    QStringList unwatched;
    bool limitReached = false;

    ~Private()
    {
        if (fd >= 0)
            ::close(fd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    int addOneWatch(const QString& path, std::uint32_t mask)
    {
        const QByteArray encoded = QFile::encodeName(path);
        return addWatch ? addWatch(fd, encoded.constData(), mask) : ::inotify_add_watch(fd, encoded.constData(), mask);
    }

    // Watches path and every directory below it. Directories that already
    // hold entries go to nonEmpty (for a folder that appeared while running,
    // whose files may predate its watch).
    void watchTree(const QString& top, bool isRoot, QStringList* nonEmpty)
    {
        QStringList stack{top};
        while (!stack.isEmpty()) {
            const QString dir = stack.takeLast();
            {
                const std::scoped_lock lock(mutex);
                if (limitReached) {
                    unwatched.append(dir);
                    continue;
                }
            }
            const std::uint32_t mask = kDirectoryMask | (isRoot && dir == top ? 0 : IN_DONT_FOLLOW);
            const int wd = addOneWatch(dir, mask);
            if (wd < 0) {
                const int error = errno;
                if (error == ENOSPC || error == ENOMEM) {
                    const std::scoped_lock lock(mutex);
                    limitReached = true;
                    unwatched.append(dir);
                    PCLogControl::outputLog("KDFSEventStream watch limit reached at:%s", qPrintable(dir));
                }
                continue;
            }
            {
                const std::scoped_lock lock(mutex);
                watches.try_emplace(wd, dir);
            }
            DIR* handle = ::opendir(QFile::encodeName(dir).constData());
            if (!handle)
                continue;
            bool hasEntries = false;
            while (const dirent* entry = ::readdir(handle)) {
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                hasEntries = true;
                bool isDirectory = entry->d_type == DT_DIR;
                if (entry->d_type == DT_UNKNOWN) {
                    struct stat info;
                    isDirectory = ::fstatat(::dirfd(handle), name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                                  S_ISDIR(info.st_mode);
                }
                if (isDirectory)
                    stack.append(joinedStreamPath(dir, name));
            }
            ::closedir(handle);
            if (nonEmpty && hasEntries)
                nonEmpty->append(dir);
        }
    }

    // A renamed-away directory keeps its watches under the old path: they go.
    void unwatchTree(const QString& top)
    {
        const std::scoped_lock lock(mutex);
        for (auto it = watches.begin(); it != watches.end();) {
            if (isBelowOrAt(it->second, top)) {
                ::inotify_rm_watch(fd, it->first);
                it = watches.erase(it);
            } else {
                ++it;
            }
        }
    }

    QString pathOfWatch(int wd) const
    {
        const std::scoped_lock lock(mutex);
        const auto it = watches.find(wd);
        return it == watches.end() ? QString() : it->second;
    }

    // Reads what the instance holds now; false when nothing was there.
    bool readEvents(QStringList* changed, bool watchNewFolders)
    {
        alignas(inotify_event) char buffer[64 * 1024];
        bool any = false;
        for (;;) {
            const ssize_t length = ::read(fd, buffer, sizeof buffer);
            if (length <= 0) {
                if (length < 0 && errno == EINTR)
                    continue;
                return any;
            }
            any = true;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += ssize_t(sizeof(inotify_event) + event->len);
                handleEvent(*event, changed, watchNewFolders);
            }
        }
    }

    void handleEvent(const inotify_event& event, QStringList* changed, bool watchNewFolders)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            // Events were lost: every folder may have changed.
            changed->append(roots);
            return;
        }
        if (event.mask & IN_IGNORED) {
            const std::scoped_lock lock(mutex);
            watches.erase(event.wd);
            return;
        }
        const QString dir = pathOfWatch(event.wd);
        if (dir.isEmpty())
            return;
        changed->append(dir);
        if (!(event.mask & IN_ISDIR) || event.len == 0)
            return;
        const QString child = joinedStreamPath(dir, event.name);
        if (event.mask & IN_MOVED_FROM) {
            unwatchTree(child);
        } else if ((event.mask & (IN_CREATE | IN_MOVED_TO)) && watchNewFolders) {
            QStringList nonEmpty;
            watchTree(child, false, &nonEmpty);
            changed->append(nonEmpty);
        }
    }

    void queueChanged(const QStringList& changed, const std::shared_ptr<Private>& self)
    {
        bool flushNow = false;
        {
            const std::scoped_lock lock(mutex);
            for (const QString& path : changed) {
                if (!pendingSet.contains(path)) {
                    pendingSet.insert(path);
                    pending.append(path);
                }
            }
            if (pending.isEmpty() || timer != 0)
                return;
            const auto latencyDuration = std::chrono::duration_cast<OBLClock::Duration>(
                std::chrono::duration<double>(latency));
            const OBLClock::TimePoint now = clock->now();
            // The first change after a quiet spell goes at once; later ones
            // wait for the rest of the latency.
            if (!delivered || latency <= 0 || now - lastDelivery >= latencyDuration) {
                flushNow = true;
            } else {
                const std::weak_ptr<Private> weak = self;
                timer = clock->startTimer(lastDelivery + latencyDuration - now, OBLClock::TimerThread::Worker, [weak] {
                    if (const auto owner = weak.lock())
                        owner->flushToMainThread(owner, true);
                });
            }
        }
        if (flushNow)
            flushToMainThread(self, false);
    }

    void flushToMainThread(const std::shared_ptr<Private>& self, bool fromTimer)
    {
        {
            const std::scoped_lock lock(mutex);
            if (fromTimer)
                timer = 0;
            if (pending.isEmpty())
                return;
            posted.push_back(pending);
            pending.clear();
            pendingSet.clear();
            if (clock) {
                lastDelivery = clock->now();
                delivered = true;
            }
        }
        const std::weak_ptr<Private> weak = self;
        OBLMainThread::async([weak] {
            if (const auto owner = weak.lock())
                owner->deliverPosted();
        });
    }

    void deliverPosted()
    {
        QStringList paths;
        {
            const std::scoped_lock lock(mutex);
            while (!posted.empty()) {
                for (const QString& path : posted.front()) {
                    if (!paths.contains(path))
                        paths.append(path);
                }
                posted.pop_front();
            }
        }
        if (paths.isEmpty())
            return;
        const auto receiver = delegate.lock();
        if (!receiver)
            return;
        PCLogControl::outputLog("_KDFSEventStreamCallback enter");
        try {
            PCLogControl::outputLog("_KDFSEventStreamCallback paths:(%s),eventFlags[%x]",
                                    qPrintable(paths.join(QStringLiteral(", "))), 0u);
            receiver->foldersUpdated(paths);
        } catch (...) {
            // A delegate's failure never reaches the stream's thread.
        }
        PCLogControl::outputLog("_KDFSEventStreamCallback exit");
    }

    void run(const std::shared_ptr<Private>& self)
    {
        // Named for itself: a thread takes its starter's name otherwise (a
        // task queue's), and the quit must be seen to end this one.
        pthread_setname_np(pthread_self(), "PCFolderWatch");
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents)
                return;
            if (fds[0].revents & POLLIN) {
                QStringList changed;
                readEvents(&changed, true);
                if (!changed.isEmpty())
                    queueChanged(changed, self);
            }
        }
    }
};

std::unique_ptr<KDFSEventStream> KDFSEventStream::startedEventStreamForPaths(
    const QSet<QString>& paths, const std::weak_ptr<KDFSEventStreamDelegate>& delegate)
{
    if (paths.isEmpty())
        return nullptr;
    auto stream = std::make_unique<KDFSEventStream>(paths, delegate);
    if (!stream->isValid() || !stream->start())
        return nullptr;
    return stream;
}

KDFSEventStream::KDFSEventStream(const QSet<QString>& paths, std::weak_ptr<KDFSEventStreamDelegate> delegate)
    : d(std::make_shared<Private>())
{
    d->delegate = std::move(delegate);
    d->latency = defaultLatency();
    d->addWatch = addWatchFunction();
    // Sorted, and a folder below another one is covered by it.
    QStringList sorted(paths.cbegin(), paths.cend());
    sorted.sort();
    for (const QString& path : sorted) {
        if (path.isEmpty())
            continue;
        if (!d->roots.isEmpty() && isBelowOrAt(path, d->roots.constLast()))
            continue;
        d->roots.append(path);
    }
    d->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (d->fd < 0)
        PCLogControl::outputLog("KDFSEventStream inotify_init1 failed errno:%d", errno);
    d->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

KDFSEventStream::~KDFSEventStream()
{
    stop();
}

bool KDFSEventStream::isValid() const
{
    return d->fd >= 0 && d->wakeFd >= 0;
}

bool KDFSEventStream::start()
{
    if (d->started || !isValid())
        return d->started;
    d->clock = OBLClock::current();
    for (const QString& root : std::as_const(d->roots))
        d->watchTree(root, true, nullptr);
    d->started = true;
    d->thread = std::thread([owner = d] { owner->run(owner); });
    return true;
}

void KDFSEventStream::stop()
{
    if (!d->started.exchange(false))
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(d->wakeFd, &one, sizeof one);
    if (d->thread.joinable())
        d->thread.join();
    OBLClock::TimerId timer = 0;
    {
        const std::scoped_lock lock(d->mutex);
        std::swap(timer, d->timer);
    }
    if (timer != 0)
        d->clock->stopTimer(timer);
    flushEvents(true);
    {
        const std::scoped_lock lock(d->mutex);
        d->watches.clear();
    }
    ::close(d->fd);
    d->fd = -1;
}

void KDFSEventStream::flushEvents(bool sync)
{
    if (d->fd < 0)
        return;
    if (!sync) {
        d->flushToMainThread(d, false);
        return;
    }
    // Only once the reading thread is gone may this thread read the
    // instance itself; while it runs, what it holds is handed over as is.
    QStringList changed;
    if (!d->thread.joinable())
        d->readEvents(&changed, false);
    {
        const std::scoped_lock lock(d->mutex);
        for (const QString& path : std::as_const(changed)) {
            if (!d->pendingSet.contains(path)) {
                d->pendingSet.insert(path);
                d->pending.append(path);
            }
        }
        if (!d->pending.isEmpty())
            d->posted.push_back(d->pending);
        d->pending.clear();
        d->pendingSet.clear();
    }
    d->deliverPosted();
}

bool KDFSEventStream::isStart() const
{
    return d->started;
}

QStringList KDFSEventStream::unwatchedPaths() const
{
    const std::scoped_lock lock(d->mutex);
    return d->unwatched;
}

bool KDFSEventStream::reachedWatchLimit() const
{
    const std::scoped_lock lock(d->mutex);
    return d->limitReached;
}

int KDFSEventStream::watchCount() const
{
    const std::scoped_lock lock(d->mutex);
    return int(d->watches.size());
}

double KDFSEventStream::defaultLatency()
{
    const std::scoped_lock lock(gStreamSettingsMutex);
    return gDefaultLatency;
}

void KDFSEventStream::setDefaultLatency(double seconds)
{
    const std::scoped_lock lock(gStreamSettingsMutex);
    gDefaultLatency = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

void KDFSEventStream::setAddWatchFunction(AddWatchFunction function)
{
    const std::scoped_lock lock(gStreamSettingsMutex);
    gAddWatch = std::move(function);
}
