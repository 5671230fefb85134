#include "AdbRunner.h"

#include "DCError.h"

#include "OBLClock.h"
#include "OBLProcesses.h"
#include "OBLSharedDefaults.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
extern "C" { // this glibc's header lacks the C linkage block
#include <sys/pidfd.h>
}

using namespace std::chrono_literals;

const QString AdbRunner::adbPathAosKey = QStringLiteral("AdbPathAos");
const QString AdbRunner::adbPathRuvKey = QStringLiteral("AdbPathRuv");
const QString AdbRunner::defaultAdbPath = QStringLiteral("/usr/bin/adb");

namespace {

std::atomic<bool> isDeviceRuv{false};

// The adb processes the runner has started and not yet seen end, by pid.
std::mutex childrenLock;
std::set<qint64> runningChildren;

// Long enough for a busy machine to end a process that was told to.
constexpr auto terminateGrace = 2s;
// How long each wait lasts before the deadline is looked at again.
constexpr int waitSliceMs = 20;
constexpr auto killServerLimit = 10s;

// Kills pid only while it is still our child running the executable: the
// pidfd pins the process, so a pid reused after the check cannot be hit.
void killOwnChild(qint64 pid, const QString& executable)
{
    const int pidfd = pidfd_open(pid_t(pid), 0);
    if (pidfd < 0)
        return;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    bool ours = false;
    if (stat.open(QIODevice::ReadOnly)) {
        // "pid (comm) state ppid ...": comm may hold blanks, so read after its ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        ours = fields.size() > 1 && fields[1].toLongLong() == getpid();
    }
    const QString running = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (ours && !executable.isEmpty() && running == QFileInfo(executable).canonicalFilePath())
        pidfd_send_signal(pidfd, SIGKILL, nullptr, 0);
    ::close(pidfd);
}

quint16 serverPort()
{
    bool ok = false;
    const uint configured = qEnvironmentVariable("ANDROID_ADB_SERVER_PORT").toUInt(&ok);
    return ok && configured > 0 && configured < 65536 ? quint16(configured) : quint16(5037);
}

// Whether an adb server answers on the loopback port (either family: adb
// listens on "localhost").
bool serverAnswers(quint16 port)
{
    for (const int family : {AF_INET, AF_INET6}) {
        const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        int connected = -1;
        if (family == AF_INET) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            do
                connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            while (connected < 0 && errno == EINTR);
        } else {
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_port = htons(port);
            address.sin6_addr = in6addr_loopback;
            do
                connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            while (connected < 0 && errno == EINTR);
        }
        ::close(fd);
        if (connected == 0)
            return true;
    }
    return false;
}

// Whose server answers, as far as this process knows (keepToOwnServer).
enum class ServerOwner { unknown, nobody, user, us };
std::mutex ownerLock;
bool keepingToOwnServer = false;
ServerOwner serverOwner = ServerOwner::unknown;

// Looked at once, before the first adb command of ours can start a server.
ServerOwner currentOwner()
{
    const std::scoped_lock lock(ownerLock);
    if (!keepingToOwnServer)
        return ServerOwner::unknown;
    if (serverOwner == ServerOwner::unknown) {
        const bool elsewhere = !qEnvironmentVariableIsEmpty("ADB_SERVER_SOCKET");
        serverOwner = elsewhere || serverAnswers(serverPort()) ? ServerOwner::user : ServerOwner::nobody;
        if (serverOwner == ServerOwner::user)
            PCLogControl::outputLog("an adb server of the user's runs: it is left running");
    }
    return serverOwner;
}

void noteAnswer(const QStringList& arguments, const AdbRunner::Result& result)
{
    const std::scoped_lock lock(ownerLock);
    if (!keepingToOwnServer)
        return;
    if (arguments == QStringList{QStringLiteral("kill-server")})
        serverOwner = ServerOwner::nobody;
    else if (AdbRunner::isServerRestarted(result.output))
        serverOwner = ServerOwner::us;
}

// The inodes of the sockets listening on a local TCP port.
std::set<QByteArray> listeningInodes(quint16 port)
{
    std::set<QByteArray> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the column names
        while (!file.atEnd()) {
            // "sl local_address rem_address st ... uid timeout inode"
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10 || fields[3] != "0A") // 0A: LISTEN
                continue;
            const QByteArray local = fields[1];
            bool ok = false;
            if (local.mid(local.lastIndexOf(':') + 1).toUInt(&ok, 16) == port && ok)
                inodes.insert(fields[9]);
        }
    }
    return inodes;
}

// An adb server whose exit hangs (its kill-server answer never comes) keeps
// its port, and every later command of ours waits on it. Killed here: only
// a process of our user running our adb executable that holds the listening
// socket of the server port we use, so another user's or another port's
// server is never touched.
void killServerHoldingPort(const QString& executable)
{
    const quint16 port = serverPort();
    const std::set<QByteArray> inodes = listeningInodes(port);
    if (inodes.empty())
        return;
    const QString canonical = QFileInfo(executable).canonicalFilePath();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == getpid())
            continue;
        const int pidfd = pidfd_open(pid_t(pid), 0);
        if (pidfd < 0)
            continue;
        const QString folder = proc.filePath(entry);
        bool holds = QFileInfo(folder).ownerId() == ::getuid() &&
                     QFile::symLinkTarget(folder + QStringLiteral("/exe")) == canonical;
        if (holds) {
            holds = false;
            const QDir fds(folder + QStringLiteral("/fd"));
            for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
                char link[64];
                const ssize_t length =
                    ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link - 1);
                const QByteArray target(link, length > 0 ? length : 0);
                // "socket:[inode]"
                if (target.startsWith("socket:[") && target.endsWith(']') &&
                    inodes.count(target.mid(8, target.size() - 9))) {
                    holds = true;
                    break;
                }
            }
        }
        if (holds) {
            PCLogControl::outputLog("killing adb server %lld, which holds port %u", pid, uint(port));
            pidfd_send_signal(pidfd, SIGKILL, nullptr, 0);
        }
        ::close(pidfd);
    }
}

// Started with posix_spawn rather than QProcess: the thread sanitizer
// follows posix_spawn, while the clone QProcess makes leaves the starting
// thread's locks unseen by it.
AdbRunner::Result runProcess(const QString& executable, const QStringList& arguments, OBLClock::Duration limit,
                             bool* timedOut)
{
    AdbRunner::Result result;
    *timedOut = false;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    const QByteArray program = QFile::encodeName(executable);
    QList<QByteArray> words{program};
    for (const QString& argument : arguments)
        words << argument.toUtf8();
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    pid_t child = -1;
    const int failed = posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    const int output = pipeFds[0];
    if (failed != 0) {
        ::close(output);
        return result;
    }
    ::fcntl(output, F_SETFL, ::fcntl(output, F_GETFL) | O_NONBLOCK);
    const qint64 pid = child;
    {
        const std::scoped_lock lock(childrenLock);
        runningChildren.insert(pid);
    }
    QByteArray bytes;
    auto drain = [&] {
        char chunk[65536];
        ssize_t n;
        while ((n = ::read(output, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, n);
    };
    int status = 0;
    auto ended = [&](int options) {
        pid_t reaped;
        do
            reaped = ::waitpid(child, &status, options);
        while (reaped < 0 && errno == EINTR);
        return reaped == child;
    };
    const auto clock = OBLClock::current();
    const auto deadline = clock->deadlineAfter(limit);
    // The pipe is drained while waiting, so a talkative command never blocks
    // on a full pipe. The end is the process's exit, not the pipe's: a
    // server it starts keeps the pipe open.
    bool exited = false;
    while (!(exited = ended(WNOHANG))) {
        if (clock->now() >= deadline) {
            *timedOut = true;
            break;
        }
        pollfd readable{output, POLLIN, 0};
        ::poll(&readable, 1, waitSliceMs);
        drain();
    }
    if (*timedOut) {
        ::kill(child, SIGTERM);
        const auto grace = std::chrono::steady_clock::now() + terminateGrace;
        while (!(exited = ended(WNOHANG)) && std::chrono::steady_clock::now() < grace)
            std::this_thread::sleep_for(std::chrono::milliseconds(waitSliceMs));
        if (!exited) {
            ::kill(child, SIGKILL);
            ended(0);
        }
    }
    drain();
    ::close(output);
    {
        const std::scoped_lock lock(childrenLock);
        runningChildren.erase(pid);
    }
    if (*timedOut)
        return result;
    // Empty output is still an answer: only a command that never ran or was
    // stopped answers null.
    result.output = bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(bytes);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

namespace {
thread_local bool quietTasks = false;
} // namespace

AdbRunner::Quiet::Quiet() : m_was(quietTasks)
{
    quietTasks = true;
}

AdbRunner::Quiet::~Quiet()
{
    quietTasks = m_was;
}

QString AdbRunner::executeAdbTask(const QStringList& arguments, int timeoutSeconds, OBLError* error)
{
    return run(arguments, timeoutSeconds, error).output;
}

AdbRunner::Result AdbRunner::run(const QStringList& arguments, int timeoutSeconds, OBLError* error)
{
    clearError(error);
    const QString executable = adbExecutable();
    if (executable.isEmpty()) {
        PCLogControl::outputLog("can not find adb");
        setError(error, DCErrorWithCode(3));
        return {};
    }
    if (!quietTasks)
        PCLogControl::outputLog("executing adb task [adb %s]", qUtf8Printable(arguments.join(QLatin1Char(' '))));

    currentOwner();
    const OBLClock::Duration limit = timeoutSeconds > 0 ? OBLClock::Duration(std::chrono::seconds(timeoutSeconds))
                                                        : OBLClock::Duration(20s);
    bool timedOut = false;
    Result result = runProcess(executable, arguments, limit, &timedOut);
    noteAnswer(arguments, result);
    if (timedOut) {
        PCLogControl::outputLog("Error: terminating task, timeout was reached.");
        if (error) {
            killADBProcess();
            PCLogControl::outputLog("kill adb process after executeAdbTask timeout");
            setError(error, DCErrorWithCode(5));
        }
        return {};
    }
    if (result.output.isNull()) {
        // Found but not startable (a file that is not a program).
        PCLogControl::outputLog("can not find adb");
        setError(error, DCErrorWithCode(3));
        return {};
    }
    if (isDeviceNotFound(result.output) || isDeviceOffline(result.output)) {
        PCLogControl::outputLog("killADBProcess,because result is:%s.", qUtf8Printable(result.output));
        killADBProcess();
    }
    if (result.exitStatus != 0) {
        setError(error, DCErrorWithCode(4));
        if (result.output.size() <= 499 && !quietTasks)
            PCLogControl::outputLog("execute adb task output: %s", qUtf8Printable(result.output));
    } else if (!quietTasks) {
        PCLogControl::outputLog("execute adb task finished, output: %s", qUtf8Printable(result.output));
    }
    return result;
}

void AdbRunner::setDeviceRuv(bool ruv)
{
    isDeviceRuv = ruv;
}

bool AdbRunner::getDeviceRuv()
{
    return isDeviceRuv;
}

QString AdbRunner::adbExecutable()
{
    const QString key = isDeviceRuv ? adbPathRuvKey : adbPathAosKey;
    const QString path = readAdbState(key).toString();
    const QFileInfo file(path.isEmpty() ? defaultAdbPath : path);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

void AdbRunner::killADBProcess()
{
    const QString executable = adbExecutable();
    if (executable.isEmpty())
        return;
    if (currentOwner() != ServerOwner::user) {
        // Not through run(): its own deadline would end here again.
        bool timedOut = false;
        const QStringList killServer{QStringLiteral("kill-server")};
        noteAnswer(killServer, runProcess(executable, killServer, killServerLimit, &timedOut));
        if (timedOut)
            killServerHoldingPort(executable);
    }
    std::set<qint64> children;
    {
        const std::scoped_lock lock(childrenLock);
        children = runningChildren;
    }
    for (const qint64 pid : children)
        killOwnChild(pid, executable);
}

void AdbRunner::keepToOwnServer(bool keep)
{
    const std::scoped_lock lock(ownerLock);
    keepingToOwnServer = keep;
    serverOwner = ServerOwner::unknown;
}

bool AdbRunner::keepsToOwnServer()
{
    const std::scoped_lock lock(ownerLock);
    return keepingToOwnServer;
}

bool AdbRunner::serverIsForeign()
{
    return currentOwner() == ServerOwner::user;
}

bool AdbRunner::ownsServer()
{
    return currentOwner() == ServerOwner::us;
}

void AdbRunner::killProcess(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return;
    for (const qint64 pid : OBLProcesses::processesNamed(name))
        ::kill(pid_t(pid), SIGTERM);
}

void AdbRunner::initAdbState(const QString& key, const QVariant& value)
{
    OBLSharedDefaults::setObject(key, value);
}

QVariant AdbRunner::readAdbState(const QString& key)
{
    return OBLSharedDefaults::objectForKey(key);
}

bool AdbRunner::isReachable(const Result& getState)
{
    return getState.exitStatus == 0 && getState.output.trimmed() == QLatin1String("device");
}

bool AdbRunner::isDeviceNotFound(const QString& output)
{
    static const QRegularExpression notFound(QStringLiteral("device( '[^'\\n]*')? not found"));
    return notFound.match(output).hasMatch();
}

bool AdbRunner::isDeviceOffline(const QString& output)
{
    return output.contains(QLatin1String("device offline"));
}

bool AdbRunner::isServerRestarted(const QString& output)
{
    return output.contains(QLatin1String("daemon started successfully"));
}

bool AdbRunner::isPortBusy(const QString& output)
{
    return output.contains(QLatin1String("cannot bind"), Qt::CaseInsensitive);
}

bool AdbRunner::isPackageMissing(const Result& pmPath)
{
    return pmPath.exitStatus == 1 && pmPath.output.trimmed().isEmpty();
}
