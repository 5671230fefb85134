#include "OBLUserDefaults.h"

#include "OBLHomeWriters.h"
#include "OBLSharedDefaults.h"
#include "OBLSingleton.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A change waiting for the file: a value, or nothing for a removed key.
using Change = std::optional<QVariant>;
using Changes = std::map<QString, Change>;

std::mutex hookLock;
std::function<void()> beforeWriteHook;

// What the callers and the write thread share. The thread holds it too, so a
// thread left behind by a quit that could not wait for a hung disk still has
// it; the lock is never held across a read or a write of the file.
struct State
{
    std::mutex lock;
    std::condition_variable changed;
    QString path;
    QVariantMap values;
    Changes pending;
    quint64 made = 0;    // changes made in this process
    quint64 written = 0; // changes up to which the file has been written
    bool lastWriteFailed = false;
    quint64 outside = 0; // changes by someone else read back
    bool quitting = false;
    bool ended = false;
    int wakeFd = -1; // closed by the thread, under the lock, when it ends

    // Under the lock.
    void wake() const
    {
        if (wakeFd < 0)
            return;
        const quint64 one = 1;
        // A full counter already wakes the thread; nothing else can fail here.
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }
};

// Every write thread's state until the thread has ended, a thread left
// behind by a bounded quit included.
struct Writers
{
    std::mutex lock;
    std::vector<std::weak_ptr<State>> states;
};

Writers& writers()
{
    static Writers w;
    return w;
}

void addWriter(const std::shared_ptr<State>& state)
{
    Writers& w = writers();
    const std::scoped_lock lock(w.lock);
    std::erase_if(w.states, [](const std::weak_ptr<State>& s) { return s.expired(); });
    w.states.push_back(state);
}

void finishWriters(const QString& folder);

// The libraries below the desktop read and write the same file: through
// these settings, so that a value one side sets the other reads at once.
// Their changes are in the file when the call returns, as before.
void installShared()
{
    OBLSharedDefaults::install({
        &OBLUserDefaults::objectForKey,
        [](const QString& key, const QVariant& value) {
            OBLUserDefaults::setObject(key, value);
            OBLUserDefaults::waitForWrites();
        },
        [](const QString& key) {
            OBLUserDefaults::removeObject(key);
            OBLUserDefaults::waitForWrites();
        },
    });
}

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QVariantMap readFile(const QString& path)
{
    const QSettings settings(path, QSettings::IniFormat);
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

bool writeFile(const QString& path, const Changes& changes)
{
    // QSettings merges the changes into what the file holds now (another
    // program's changes included) and replaces the file atomically, under
    // its lock file.
    QSettings settings(path, QSettings::IniFormat);
    for (const auto& [key, change] : changes) {
        if (change)
            settings.setValue(key, *change);
        else
            settings.remove(key);
    }
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The file keeps numbers and truth values as text: a value of this process
// that the file gives back as its text is the same value.
bool sameStored(const QVariant& mine, const QVariant& read)
{
    if (mine == read)
        return true;
    return read.typeId() == QMetaType::QString && mine.canConvert<QString>() && mine.toString() == read.toString();
}

// The file's folder, watched for the file's being replaced, written or
// removed; while the folder is missing, its parent, for its making.
class FileWatch
{
public:
    explicit FileWatch(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(QFileInfo(path).fileName()),
          m_folder(QFileInfo(path).absolutePath()), m_folderName(QFileInfo(m_folder).fileName()),
          m_parent(QFileInfo(m_folder).absolutePath())
    {
        rewatch();
    }
    ~FileWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    int fd() const { return m_fd; }

    void rewatch()
    {
        if (m_fd < 0)
            return;
        if (m_folderWatch < 0) {
            m_folderWatch = inotify_add_watch(m_fd, QFile::encodeName(m_folder).constData(),
                                              IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE
                                                  | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        }
        if (m_folderWatch < 0 && m_parentWatch < 0) {
            m_parentWatch =
                inotify_add_watch(m_fd, QFile::encodeName(m_parent).constData(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
        }
    }

    // Reads what the kernel has queued; true when the file may have changed.
    bool readEvents()
    {
        bool touched = false;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (event->wd == m_folderWatch) {
                    if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                        m_folderWatch = -1;
                        touched = true;
                    } else if (name == m_name) {
                        touched = true;
                    }
                } else if (event->wd == m_parentWatch && name == m_folderName) {
                    touched = true;
                }
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        rewatch();
        return touched;
    }

private:
    int m_fd;
    int m_folderWatch = -1;
    int m_parentWatch = -1;
    QString m_name;
    QString m_folder;
    QString m_folderName;
    QString m_parent;
};

// The file read again after someone changed it: what this process has not
// written yet (or failed to) stays on top, and values it holds that the file
// gives back unchanged keep their type.
void readBack(State& state, const Changes& unwritten)
{
    QVariantMap fresh = readFile(state.path);
    const auto overlay = [&fresh](const Changes& changes) {
        for (const auto& [key, change] : changes) {
            if (change)
                fresh.insert(key, *change);
            else
                fresh.remove(key);
        }
    };
    std::scoped_lock lock(state.lock);
    overlay(unwritten);
    overlay(state.pending);
    bool differs = fresh.size() != state.values.size();
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
        const auto mine = state.values.constFind(it.key());
        if (mine != state.values.constEnd() && sameStored(*mine, it.value()))
            it.value() = *mine;
        else
            differs = true;
    }
    if (!differs)
        return;
    state.values = std::move(fresh);
    ++state.outside;
    state.changed.notify_all();
}

void writeThread(const std::shared_ptr<State>& state)
{
    FileWatch watch(state->path);
    // Changes whose write failed go again with the next change.
    Changes unwritten;
    // What another program wrote between the first read and the watch.
    readBack(*state, unwritten);
    for (;;) {
        Changes batch;
        quint64 target = 0;
        {
            std::scoped_lock lock(state->lock);
            if (!state->pending.empty()) {
                batch.swap(state->pending);
                target = state->made;
            } else if (state->quitting) {
                break;
            }
        }
        if (!batch.empty()) {
            batch.merge(unwritten); // the newer change of a key stays
            unwritten.clear();
            {
                // Run under its lock: once a hook has been taken away, it is
                // running no more (a test's gate goes with its hook).
                std::scoped_lock lock(hookLock);
                if (beforeWriteHook)
                    beforeWriteHook();
            }
            const bool written = writeFile(state->path, batch);
            if (!written)
                unwritten = std::move(batch);
            {
                std::scoped_lock lock(state->lock);
                state->lastWriteFailed = !written;
                state->written = target;
                state->changed.notify_all();
            }
            watch.rewatch();
            continue;
        }
        pollfd fds[2] = {{state->wakeFd, POLLIN, 0}, {watch.fd(), POLLIN, 0}};
        const int ready = ::poll(fds, watch.fd() >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            quint64 count = 0;
            [[maybe_unused]] const ssize_t n = ::read(state->wakeFd, &count, sizeof count);
        }
        if ((fds[1].revents & POLLIN) && watch.readEvents())
            readBack(*state, unwritten);
    }
    std::scoped_lock lock(state->lock);
    ::close(state->wakeFd);
    state->wakeFd = -1;
    state->ended = true;
    state->changed.notify_all();
}

void endWriterAtExit();

class Store
{
public:
    Store() : m_state(std::make_shared<State>()), m_configHome(configHome())
    {
        // The one read of the file that a caller waits for, at the first use.
        const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orbilo"),
                                 QStringLiteral("Orbilo"));
        m_state->path = settings.fileName();
        for (const QString& key : settings.allKeys())
            m_state->values.insert(key, settings.value(key));
        m_state->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        addWriter(m_state);
        OBLHomeWriters::add(&finishWriters);
        installShared();
        // The read above made the statics of Qt's that the writer's reads and
        // writes use; this store's slot was made before them, so it goes
        // after them at exit. A handler registered now runs before they go:
        // it ends the writer there (a program's second start crashed as its
        // writer read the file again, the first having written it, while
        // the process ended).
        std::atexit(&endWriterAtExit);
        m_thread = std::thread(writeThread, m_state);
    }

    ~Store() { endWriter(); }

    // Writes what is pending, waiting a bounded time: a disk that does not
    // answer leaves the thread behind rather than hang the quit.
    void endWriter()
    {
        if (!m_thread.joinable())
            return;
        bool ended = false;
        {
            std::unique_lock lock(m_state->lock);
            m_state->quitting = true;
            m_state->wake();
            ended = m_state->changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_state->ended; });
        }
        if (ended)
            m_thread.join();
        else
            m_thread.detach();
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const QString& configFolder() const { return m_configHome; }
    State& state() { return *m_state; }

    void change(const QString& key, const Change& change)
    {
        std::scoped_lock lock(m_state->lock);
        if (change)
            m_state->values.insert(key, *change);
        else
            m_state->values.remove(key);
        m_state->pending[key] = change;
        ++m_state->made;
        m_state->wake();
    }

private:
    std::shared_ptr<State> m_state;
    QString m_configHome;
    std::thread m_thread;
};

void endWriterAtExit()
{
    if (const std::shared_ptr<Store> current = OBLSingleton<Store>::existing())
        current->endWriter();
}

// A test that points the config folder elsewhere gets the settings of the
// new folder: the old ones are written out first.
std::shared_ptr<Store> store()
{
    std::shared_ptr<Store> current = OBLSingleton<Store>::instance();
    if (current->configFolder() == configHome())
        return current;
    current.reset();
    OBLSingleton<Store>::reset();
    return OBLSingleton<Store>::instance();
}

// What a test's temporary home does before its folder goes: the settings
// of a file below it write what is pending and end. Every such write
// thread, one a bounded quit left behind or one whose store a caller still
// holds included, is told to end and waited for without a bound, since a
// write after the folder's removal would make it again. Settings of other
// folders (the restored ones, which another thread may already use) go on.
void finishWriters(const QString& folder)
{
    const QString inside = QDir::cleanPath(folder) + u'/';
    const auto below = [&inside](const State& state) { return QDir::cleanPath(state.path).startsWith(inside); };
    // The path is set before the store is shared and never changes.
    const std::shared_ptr<Store> current = OBLSingleton<Store>::existing();
    if (current && below(current->state()))
        OBLSingleton<Store>::reset();
    std::vector<std::shared_ptr<State>> going;
    {
        Writers& w = writers();
        const std::scoped_lock lock(w.lock);
        for (const std::weak_ptr<State>& weak : w.states) {
            if (std::shared_ptr<State> state = weak.lock())
                going.push_back(std::move(state));
        }
    }
    for (const std::shared_ptr<State>& state : going) {
        if (!below(*state))
            continue;
        std::unique_lock lock(state->lock);
        // A store still held elsewhere points into the old folder: the next
        // call makes one for the restored folders.
        state->quitting = true;
        state->wake();
        state->changed.wait(lock, [&] { return state->ended; });
    }
}

} // namespace

QString OBLUserDefaults::filePath()
{
    const std::shared_ptr<Store> s = store();
    std::scoped_lock lock(s->state().lock);
    return s->state().path;
}

bool OBLUserDefaults::contains(const QString& key)
{
    const std::shared_ptr<Store> s = store();
    std::scoped_lock lock(s->state().lock);
    return s->state().values.contains(key);
}

QVariant OBLUserDefaults::objectForKey(const QString& key)
{
    const std::shared_ptr<Store> s = store();
    std::scoped_lock lock(s->state().lock);
    return s->state().values.value(key);
}

void OBLUserDefaults::setObject(const QString& key, const QVariant& value)
{
    store()->change(key, value);
}

void OBLUserDefaults::removeObject(const QString& key)
{
    store()->change(key, std::nullopt);
}

void OBLUserDefaults::synchronize()
{
    // Every change already wakes the write thread.
    const std::shared_ptr<Store> s = store();
    std::scoped_lock lock(s->state().lock);
    s->state().wake();
}

bool OBLUserDefaults::waitForWrites(std::chrono::milliseconds bound)
{
    const std::shared_ptr<Store> s = store();
    State& state = s->state();
    std::unique_lock lock(state.lock);
    const quint64 target = state.made;
    if (!state.changed.wait_for(lock, bound, [&] { return state.written >= target || state.ended; }))
        return false;
    return state.written >= target && !state.lastWriteFailed;
}

quint64 OBLUserDefaults::outsideChanges()
{
    const std::shared_ptr<Store> s = store();
    std::scoped_lock lock(s->state().lock);
    return s->state().outside;
}

bool OBLUserDefaults::waitForOutsideChange(quint64 seen, std::chrono::milliseconds bound)
{
    const std::shared_ptr<Store> s = store();
    State& state = s->state();
    std::unique_lock lock(state.lock);
    return state.changed.wait_for(lock, bound, [&] { return state.outside > seen; });
}

void OBLUserDefaults::setBeforeWriteHook(std::function<void()> hook)
{
    std::scoped_lock lock(hookLock);
    beforeWriteHook = std::move(hook);
}
