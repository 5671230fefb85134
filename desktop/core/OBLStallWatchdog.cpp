#include "OBLStallWatchdog.h"

#include "DCMainThreadCalls.h"

#include "OBLClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Where the main thread writes its stack when the watchdog asks for it.
std::atomic<int> stackFd{-1};

void writeMainStack(int)
{
    const int fd = stackFd.load();
    if (fd < 0)
        return;
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    static const char heading[] = "--- main thread\n";
    (void)!::write(fd, heading, sizeof heading - 1);
    ::backtrace_symbols_fd(frames, count, fd);
}

// The wake of a tick on the receiver's thread: a plain event, made and
// taken by Qt.
const QEvent::Type tickEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

class OBLStallWatchdog::TickReceiver final : public QObject
{
protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == tickEvent)
            answerTicks();
    }
};

struct OBLStallWatchdog::Mailbox
{
    std::mutex lock;
    std::vector<std::pair<std::weak_ptr<State>, std::uint64_t>> ticks;
};

OBLStallWatchdog::Mailbox& OBLStallWatchdog::mailbox()
{
    static Mailbox box;
    return box;
}

// On the main thread. A watchdog has one tick out at a time, so whichever
// call comes first answers every tick posted so far.
void OBLStallWatchdog::answerTicks()
{
    std::vector<std::pair<std::weak_ptr<State>, std::uint64_t>> ticks;
    {
        Mailbox& box = mailbox();
        const std::scoped_lock taking(box.lock);
        ticks.swap(box.ticks);
    }
    const std::int64_t now = monotonicMilliseconds();
    for (const auto& [weak, tick] : ticks) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            continue;
        {
            const std::scoped_lock answered(state->lock);
            if (tick > state->answered) {
                state->answered = tick;
                state->answeredAt = now;
            }
        }
        state->changed.notify_all();
    }
}

std::int64_t OBLStallWatchdog::monotonicMilliseconds()
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

OBLStallWatchdog::OBLStallWatchdog(QObject* receiver, const QString& path, bool ticksNow)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0 || !receiver)
        return;
    // For the one who looks for a stall's cause: with ORBILO_STALL_STACKS
    // set, the main thread's stack is written beside the log ("<log>.stacks")
    // every quarter second of a stall (or every so many milliseconds as the
    // variable says, for shorter stalls).
    if (!qEnvironmentVariableIsEmpty("ORBILO_STALL_STACKS")) {
        const int every = qEnvironmentVariableIntValue("ORBILO_STALL_STACKS");
        if (every >= 10)
            m_stackEvery = std::chrono::milliseconds(every);
        m_stackFd = ::open(QFile::encodeName(path + QStringLiteral(".stacks")).constData(),
                           O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (m_stackFd >= 0) {
            void* warm[4];
            ::backtrace(warm, 4); // loads the unwinder now, not in the handler
            m_mainThread = ::pthread_self();
            stackFd.store(m_stackFd);
            struct sigaction action = {};
            action.sa_handler = writeMainStack;
            action.sa_flags = SA_RESTART;
            sigemptyset(&action.sa_mask);
            ::sigaction(SIGPROF, &action, nullptr);
        }
    }
    m_tickReceiver = std::make_unique<TickReceiver>();
    m_tickReceiver->moveToThread(receiver->thread());
    m_thread = std::thread([this] { run(); });
    if (ticksNow)
        startTicks();
    // A sleep on the main thread is a fault however short: kept in the log
    // as "sleep <ms> <monotonic ms at its start>".
    OBLClock::setMainThreadSleepHandler([fd = m_fd](OBLClock::Duration length) {
        char line[64];
        const int size = std::snprintf(
            line, sizeof line, "sleep %lld %lld\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(length).count()),
            static_cast<long long>(monotonicMilliseconds()));
        if (size > 0)
            (void)!::write(fd, line, size_t(size));
    });
    // So is a call to the phone's service on the main thread, which waits
    // for its answer: "phonecall <ms> <monotonic ms at its start> <path>".
    DCMainThreadCalls::setHandler([fd = m_fd](qint64 milliseconds, const QString& path) {
        const QByteArray line = QByteArrayLiteral("phonecall ") + QByteArray::number(milliseconds) + ' ' +
                                QByteArray::number(qint64(monotonicMilliseconds() - milliseconds)) + ' ' +
                                path.toUtf8().replace(' ', "%20").replace('\n', "%0A") + '\n';
        (void)!::write(fd, line.constData(), size_t(line.size()));
    });
}

OBLStallWatchdog::~OBLStallWatchdog()
{
    if (m_thread.joinable()) {
        OBLClock::setMainThreadSleepHandler({});
        DCMainThreadCalls::setHandler({});
    }
    {
        const std::scoped_lock lock(m_state->lock);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_stackFd >= 0) {
        stackFd.store(-1);
        ::signal(SIGPROF, SIG_IGN);
        ::close(m_stackFd);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<OBLStallWatchdog> OBLStallWatchdog::startFromEnvironment()
{
    const QString path = qEnvironmentVariable("ORBILO_STALL_LOG");
    if (path.isEmpty() || !QCoreApplication::instance())
        return nullptr;
    return std::make_unique<OBLStallWatchdog>(QCoreApplication::instance(), path, false);
}

// Through the receiver's event queue, behind every event posted before it,
// as the main thread's own work is.
void OBLStallWatchdog::post(std::uint64_t tick)
{
    {
        Mailbox& box = mailbox();
        const std::scoped_lock posting(box.lock);
        box.ticks.emplace_back(m_state, tick);
    }
    QCoreApplication::postEvent(m_tickReceiver.get(), new QEvent(tickEvent)); // Qt takes the event
}

// The first tick waits for the event loop's first turn; the measured ticks
// start once it is answered.
void OBLStallWatchdog::startTicks()
{
    if (!m_thread.joinable() || m_ticksStarted)
        return;
    m_ticksStarted = true;
    post(1);
}

void OBLStallWatchdog::run()
{
    State& state = *m_state;
    std::unique_lock lock(state.lock);
    state.changed.wait(lock, [&] { return state.stopping || state.answered >= 1; });
    for (std::uint64_t tick = 2; !state.stopping; ++tick) {
        lock.unlock();
        post(tick);
        // From the moment the tick is in the main thread's queue: read before
        // the post, a wait of this thread for the processor (a loaded
        // machine) would count as the main thread's.
        const std::int64_t posted = monotonicMilliseconds();
        lock.lock();
        if (m_stackFd >= 0) {
            while (!state.changed.wait_for(lock, m_stackEvery,
                                           [&] { return state.stopping || state.answered >= tick; })) {
                char line[64];
                const int length = std::snprintf(line, sizeof line, "stack %lld\n", static_cast<long long>(posted));
                if (length > 0)
                    (void)!::write(m_stackFd, line, size_t(length));
                ::pthread_kill(m_mainThread, SIGPROF);
            }
        }
        state.changed.wait(lock, [&] { return state.stopping || state.answered >= tick; });
        if (state.answered < tick)
            break; // stopping, the tick unanswered: the event loop has ended
        const std::int64_t waited = state.answeredAt - posted;
        if (waited > reportMilliseconds) {
            char line[64];
            const int length = std::snprintf(line, sizeof line, "stall %lld %lld\n", static_cast<long long>(waited),
                                             static_cast<long long>(posted));
            if (length > 0)
                (void)!::write(m_fd, line, size_t(length));
        }
        state.changed.wait_for(lock, std::chrono::milliseconds(tickMilliseconds), [&] { return state.stopping; });
    }
}
