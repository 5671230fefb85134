// The command runner: every adb and fastboot command of the program, one at
// a time under the program-wide command lock, started by posix_spawn with
// an argument list (no shell), standard output and errors on one pipe.
#include "FlashRomManagerPrivate.h"

#include "AdbRunner.h"
#include "FOTAClient.h"
#include "FOTAServiceSettings.h"
#include "OBLClock.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "WQDeviceManager.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace flashrom {

QString maskedOutput(const QString& line)
{
    // "SERIAL\tfastboot" / "SERIAL\tdevice" of a device list.
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    if (tab > 0)
        return FOTAServiceSettings::masked(line.left(tab)) + line.mid(tab);
    static const QRegularExpression identifying(QStringLiteral("^\\s*(imei|serialno|meid)\\s*:\\s*(.*)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const auto match = identifying.match(line);
    if (match.hasMatch())
        return match.captured(1) + QStringLiteral(": ") + FOTAServiceSettings::masked(match.captured(2).trimmed());
    return line;
}

QString maskedArguments(const QStringList& params)
{
    // An image below an unzip folder: the folder is named by the phone's key.
    const QString working = FOTAClient::workingFolder() + QLatin1Char('/');
    QStringList masked;
    masked.reserve(params.size());
    for (const QString& param : params) {
        if (!param.startsWith(working)) {
            masked.append(param);
            continue;
        }
        const qsizetype end = param.indexOf(QLatin1Char('/'), working.size());
        const QString folder = param.mid(working.size(), end < 0 ? -1 : end - working.size());
        masked.append(working + FOTAServiceSettings::masked(folder) + (end < 0 ? QString() : param.mid(end)));
    }
    return masked.join(QLatin1Char(' '));
}

QString maskedOutput(const QStringList& lines)
{
    QStringList masked;
    masked.reserve(lines.size());
    for (const QString& line : lines)
        masked.append(maskedOutput(line));
    return QStringLiteral("(") + masked.join(QStringLiteral(", ")) + QStringLiteral(")");
}

} // namespace flashrom

namespace flashrom::runner {

QString toolPath(const QString& tool)
{
    const QString name = tool.toLower();
    QString path;
    if (name == QLatin1String("adb")) {
        path =
            AdbRunner::readAdbState(WQDeviceManager::getIsRuv() ? AdbRunner::adbPathRuvKey : AdbRunner::adbPathAosKey)
                .toString();
        if (path.isEmpty())
            path = AdbRunner::defaultAdbPath;
    } else if (name == QLatin1String("fastboot")) {
        path = OBLUserDefaults::objectForKey(FlashRomManager::fastbootPathKey).toString();
        if (path.isEmpty())
            path = FlashRomManager::defaultFastbootPath;
    } else {
        return {};
    }
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

// One child of the runner: spawned, waited for by a thread of its own, and
// always reaped.
class Child
{
public:
    ~Child()
    {
        if (m_waiter.joinable())
            m_waiter.join();
    }

    // The read end of the output pipe, or -1 (errno set).
    int start(const QString& path, const QStringList& params, std::mutex& lock, std::condition_variable& changed)
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return -1;
        const QByteArray program = QFile::encodeName(path);
        std::vector<QByteArray> words{program};
        for (const QString& param : params)
            words.push_back(param.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // The tool starts with no signal blocked and SIGPIPE at its default,
        // whatever this program set for itself.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        const int failed = ::posix_spawn(&m_pid, program.constData(), &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(pipeEnds[1]);
        if (failed != 0) {
            ::close(pipeEnds[0]);
            errno = failed;
            return -1;
        }
        m_waiter = std::thread([this, &lock, &changed] {
            int status = 0;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            {
                const std::scoped_lock held(lock);
                m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                m_ended = true;
            }
            changed.notify_all();
        });
        return pipeEnds[0];
    }

    bool ended() const { return m_ended.load(); }
    const std::atomic<bool>& endedFlag() const { return m_ended; }
    int exitStatus() const { return m_exitStatus.load(); }

    // SIGTERM, then SIGKILL when the tool has not gone after a short grace;
    // returns once it is reaped.
    void terminate(std::mutex& lock, std::condition_variable& changed)
    {
        ::kill(m_pid, SIGTERM);
        {
            std::unique_lock held(lock);
            changed.wait_for(held, std::chrono::seconds(2), [this] { return m_ended.load(); });
        }
        if (!m_ended.load())
            ::kill(m_pid, SIGKILL);
        m_waiter.join();
    }

    void join()
    {
        if (m_waiter.joinable())
            m_waiter.join();
    }

private:
    pid_t m_pid = -1;
    std::thread m_waiter;
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_exitStatus{-1};
};

} // namespace flashrom::runner

int FlashRomManager::executeCommand(const QString& tool, const QStringList& params, int timeoutSeconds, OBLError* error)
{
    const QString commandText = flashrom::maskedArguments(params);
    if (m_flashStatus.load() == PhaseFailed) {
        PCLogControl::outputLog("current _flashStatus is status_failed, so make command: [%s %s] failed",
                                qUtf8Printable(tool), qUtf8Printable(commandText));
        return RunNotRun;
    }
    if (timeoutSeconds < 1) {
        PCLogControl::outputLog("Timeout is too short: %ld", long(timeoutSeconds));
        return RunNotRun;
    }
    const QString path = flashrom::runner::toolPath(tool);
    if (path.isEmpty()) {
        PCLogControl::outputLog("can not find %s", qUtf8Printable(tool));
        return RunNotRun;
    }

    const std::scoped_lock command(commandLock());
    PCLogControl::outputLog("executing command: [%s %s]", qUtf8Printable(tool), qUtf8Printable(commandText));
    flashrom::runner::Child child;
    const int output = child.start(path, params, d->runLock, d->runChanged);
    if (output < 0) {
        PCLogControl::outputLog("can not find %s", qUtf8Printable(tool));
        return RunNotRun;
    }
    std::thread reader([this, output, &child] { d->readResult(output, child.endedFlag()); });

    const auto clock = OBLClock::current();
    const OBLClock::TimePoint deadline = clock->deadlineAfter(std::chrono::seconds(timeoutSeconds));
    int answer = RunFinished;
    {
        std::unique_lock held(d->runLock);
        for (;;) {
            if (child.ended())
                break;
            if (m_flashStatus.load() == PhaseFailed) {
                PCLogControl::outputLog(
                    "now is sending/writing data, _flashStatus is status_failed, so make command: %s "
                    "failed, terminate the task, cancel the readPipeThread",
                    qUtf8Printable(commandText));
                answer = RunStopped;
                break;
            }
            if (clock->now() >= deadline) {
                PCLogControl::outputLog("Error: terminating task, timeout was reached.");
                if (error)
                    PCLogControl::outputLog("kill %s after timeout", qUtf8Printable(commandText));
                answer = RunStopped;
                break;
            }
            // Polls every 0.05 s; the child's end and a broken transfer wake it at once.
            clock->waitUntil(held, d->runChanged,
                             std::min(deadline, clock->deadlineAfter(std::chrono::milliseconds(50))),
                             [&child, this] { return child.ended() || m_flashStatus.load() == PhaseFailed; });
            if (clock->isInterrupted() && !child.ended()) {
                answer = RunStopped;
                break;
            }
        }
    }
    if (answer == RunStopped) {
        child.terminate(d->runLock, d->runChanged);
    } else {
        child.join();
        PCLogControl::outputLog("execute command %s finished, %ld", qUtf8Printable(commandText),
                                long(child.exitStatus()));
    }
    // The tool is reaped, whether it ended or was stopped: the reader drains
    // what it wrote before its end, and only then may the next command (and
    // its reader) begin.
    reader.join();
    ::close(output);
    return answer;
}

void FlashRomManager::Private::readResult(int fd, const std::atomic<bool>& childEnded)
{
    try {
        if (analysisIsCancelled.load()) {
            const std::scoped_lock lock(resultLock);
            commandResults.clear();
        }
        PCLogControl::outputLog("enter into read result!");
        QByteArray pending;
        // Lines are decoded whole: a character split across two reads
        // arrives in one piece, and the last line keeps its text even
        // without a line end.
        const auto store = [this, &pending](bool flushAll) {
            const qsizetype end = flushAll ? pending.size() : pending.lastIndexOf('\n') + 1;
            if (end <= 0)
                return;
            QByteArray complete = pending.left(end);
            pending.remove(0, end);
            if (complete.endsWith('\n'))
                complete.chop(1);
            QStringList lines;
            for (const QByteArray& piece : complete.split('\n'))
                lines.append(QString::fromUtf8(piece));
            try {
                const std::scoped_lock lock(resultLock);
                PCLogControl::outputLog("readedLines = %s", qUtf8Printable(flashrom::maskedOutput(lines)));
                commandResults.append(lines);
            } catch (const std::exception& exception) {
                PCLogControl::outputLogFormat(PCLogControl::levelError, "exception in _startReadResult: %s",
                                              exception.what());
            }
        };
        char buffer[65536];
        for (;;) {
            const bool endedBefore = childEnded.load();
            pollfd waiting{fd, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, 20);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                // Everything the tool wrote before it ended has been read;
                // what a program it left behind writes later is not its output.
                if (endedBefore)
                    break;
                continue;
            }
            const ssize_t count = ready < 0 ? -1 : ::read(fd, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            pending.append(buffer, count);
            PCLogControl::outputLog("readData: %zd bytes", count);
            store(false);
        }
        store(true);
        PCLogControl::outputLog("jump out from read result!");
    } catch (const std::exception& exception) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "exception in _startReadResult: %s", exception.what());
    } catch (...) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "exception in _startReadResult: %s", "unknown");
    }
}

QStringList FlashRomManager::getCommandResults() const
{
    const std::scoped_lock lock(d->resultLock);
    return d->commandResults;
}

std::recursive_mutex& FlashRomManager::commandLock()
{
    static std::recursive_mutex lock;
    return lock;
}
