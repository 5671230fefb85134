#include "OBLProcesses.h"

#include "OBLClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <vector>

#include <poll.h>
#include <unistd.h>
extern "C" { // this glibc's header lacks the C linkage block
#include <sys/pidfd.h>
}

namespace {

// Real and effective uid from /proc/<pid>/status; false when unreadable.
bool ownedByUs(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // Files under /proc report no size: read to the end, not to atEnd().
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        const QByteArray me = QByteArray::number(uint(getuid()));
        return ids.size() >= 2 && ids[0] == me && ids[1] == me;
    }
    return false;
}

QString executableOf(qint64 pid)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    // The file was replaced or removed while the process runs it.
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target;
}

// What processesNamed() looks for; an empty one takes any executable.
struct Wanted
{
    QString executable;
    bool byPath = false;

    static Wanted of(const QString& executable)
    {
        Wanted w{executable, executable.contains(QLatin1Char('/'))};
        if (w.byPath) {
            const QString canonical = QFileInfo(executable).canonicalFilePath();
            w.executable = canonical.isEmpty() ? QDir::cleanPath(executable) : canonical;
        }
        return w;
    }

    bool matches(qint64 pid) const
    {
        if (executable.isEmpty())
            return true;
        const QString running = executableOf(pid);
        if (running.isEmpty())
            return false;
        return byPath ? running == executable : QFileInfo(running).fileName() == executable;
    }
};

bool hasEnded(int pidfd, int milliseconds)
{
    pollfd p{pidfd, POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0;
}

struct Target
{
    qint64 pid = 0;
    int pidfd = -1;
    bool ended = false;
};

// Opens a handle to each pid that stays valid if the pid is reused, and
// keeps only those that are ours and (still) run the wanted executable.
std::vector<Target> openTargets(const QList<qint64>& pids, const Wanted& wanted)
{
    std::vector<Target> targets;
    for (const qint64 pid : pids) {
        if (pid <= 0)
            continue;
        const int fd = pidfd_open(pid_t(pid), 0);
        if (fd < 0)
            continue;
        // Still alive after the check: the status read was of this process.
        if (!ownedByUs(pid) || !wanted.matches(pid) || hasEnded(fd, 0)) {
            close(fd);
            continue;
        }
        targets.push_back({pid, fd, false});
    }
    return targets;
}

int endTargets(std::vector<Target>& targets, std::chrono::milliseconds limit)
{
    for (const Target& t : targets)
        pidfd_send_signal(t.pidfd, SIGTERM, nullptr, 0);

    const std::shared_ptr<OBLClock> clock = OBLClock::current();
    const OBLClock::TimePoint deadline = clock->deadlineAfter(limit);
    constexpr int sliceMilliseconds = 10;
    for (;;) {
        bool allEnded = true;
        for (Target& t : targets) {
            t.ended = t.ended || hasEnded(t.pidfd, 0);
            allEnded = allEnded && t.ended;
        }
        if (allEnded || clock->now() >= deadline || clock->isInterrupted())
            break;
        std::vector<pollfd> fds;
        for (const Target& t : targets) {
            if (!t.ended)
                fds.push_back({t.pidfd, POLLIN, 0});
        }
        poll(fds.data(), fds.size(), sliceMilliseconds);
    }

    int ended = 0;
    for (Target& t : targets) {
        if (!t.ended) {
            pidfd_send_signal(t.pidfd, SIGKILL, nullptr, 0);
            // SIGKILL cannot be ignored; a process stuck in the kernel may
            // still take a moment.
            t.ended = hasEnded(t.pidfd, 5000);
        }
        ended += t.ended ? 1 : 0;
        close(t.pidfd);
    }
    return ended;
}

} // namespace

QList<qint64> OBLProcesses::processesNamed(const QString& executable)
{
    QList<qint64> found;
    if (executable.isEmpty())
        return found;
    const Wanted wanted = Wanted::of(executable);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || !ownedByUs(pid))
            continue;
        if (wanted.matches(pid))
            found.append(pid);
    }
    return found;
}

bool OBLProcesses::isRunning(const QString& executable)
{
    return !processesNamed(executable).isEmpty();
}

QString OBLProcesses::executable(qint64 pid)
{
    if (pid <= 0 || !ownedByUs(pid))
        return {};
    return executableOf(pid);
}

qint64 OBLProcesses::launchDetached(const QString& program, const QStringList& arguments,
                                    const QString& workingDirectory)
{
    qint64 pid = -1;
    if (!QProcess::startDetached(program, arguments, workingDirectory, &pid))
        return -1;
    return pid;
}

bool OBLProcesses::terminate(qint64 pid, std::chrono::milliseconds limit)
{
    std::vector<Target> targets = openTargets({pid}, Wanted());
    return !targets.empty() && endTargets(targets, limit) == 1;
}

int OBLProcesses::terminateAll(const QString& executable, std::chrono::milliseconds limit)
{
    if (executable.isEmpty())
        return 0;
    std::vector<Target> targets = openTargets(processesNamed(executable), Wanted::of(executable));
    return targets.empty() ? 0 : endTargets(targets, limit);
}
