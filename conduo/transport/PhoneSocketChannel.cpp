#include "PhoneSocketChannel.h"

#include "AdbRunner.h"

#include "PCLogControl.h"
#include "PhoneSocketChannelOwner.h"

#include <QSysInfo>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const helloText = "AT+CGSN";
const QString syncToolBroadcast = QStringLiteral("com.zelto.intent.action.START_PAVEXSYNCTOOL");
constexpr std::chrono::milliseconds ioTimeout{1000};

int remainingMillis(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : int(left.count());
}

} // namespace

// What the two device kinds do differently with the same channel.
struct PhoneSocketChannel::KindTexts
{
    Kind kind;
    const char* startingFormat;
    const char* obtaining;
    const char* givingUp;
    const char* cleanUp;
    bool broadcastsSyncTool; // an "OK" on 7890 starts the phone's sync tool
    bool waitsForMount;      // a 7890 loss waits for a running mount to end
    bool logsOBLFlag;        // "set isInOBL: YES/NO"
    bool acmSkips;           // a real ACM device runs no channel and sends no status
    bool stepTwoAtStart;     // "Connect Step 2" when the handler starts, not at the reply
};

namespace {

using Kind = PhoneSocketChannel::Kind;

const PhoneSocketChannel::KindTexts& textsFor(Kind kind);

} // namespace

const PhoneSocketChannel::KindTexts kindRows[] = {
    {Kind::MassStorage, "ADBDevice %s: starting fdHandler", "startFDHandler obtaining fdCondition",
     "startFDHandler giveup fdCondition", "UMSDevice:CleanUp", true, true, false, true, false},
    {Kind::MTP, "ADBDevice %s: starting fdHandler in MTPDevice", "startFDHandler obtaining fdCondition in MTPDevice",
     "startFDHandler giveup fdCondition in MTPDevice", "MTPDevice:CleanUp", false, false, true, false, true},
};

namespace {

const PhoneSocketChannel::KindTexts& textsFor(Kind kind)
{
    for (const auto& row : kindRows) {
        if (row.kind == kind)
            return row;
    }
    return kindRows[0];
}

} // namespace

PhoneSocketChannel::PhoneSocketChannel(PhoneSocketChannelOwner& owner, Kind kind,
                                       std::chrono::milliseconds tickInterval)
    : m_owner(owner)
    , m_kind(kind)
    , m_texts(textsFor(kind))
    , m_tickInterval(tickInterval)
    , m_needToConnect7890(kind == Kind::MassStorage)
    , m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

PhoneSocketChannel::~PhoneSocketChannel()
{
    if (isHandlerRunning() && !onHandlerThread()) {
        m_cancelled = true;
        {
            std::lock_guard mount(m_mountLock);
        }
        m_mountEnded.notify_all();
        perform([this] { timerHandler(); });
        std::unique_lock lock(m_fdCondition);
        m_fdEnded.wait(lock, [this] { return !m_executing; });
    }
    if (m_fdHandler.joinable())
        m_fdHandler.join();
    cleanUpNow();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

QString PhoneSocketChannel::syncStatusText(SyncStatus status)
{
    switch (status) {
    case SyncStatus::ReadyToSync:
        return QStringLiteral("READY_TO_SYNC");
    case SyncStatus::SyncStarted:
        return QStringLiteral("SYNC_STARTED");
    case SyncStatus::None:
        break;
    }
    return {};
}

// ---- forwarding

bool PhoneSocketChannel::forward7890(int* port)
{
    if (*port <= 0)
        *port = m_fd7890;
    if (*port <= 0)
        return false;
    if (!m_owner.forwardPort(port, port7890))
        return false;
    m_fd7890 = *port;
    return true;
}

bool PhoneSocketChannel::forward7990(int* port)
{
    if (*port <= 0)
        *port = m_fd7990;
    if (*port <= 0)
        return false;
    if (!m_owner.forwardPort(port, port7990))
        return false;
    m_fd7990 = *port;
    return true;
}

bool PhoneSocketChannel::forwardWithRetries(int remotePort, const std::function<bool()>& isCancelled)
{
    int port = m_owner.allocPort(remotePort);
    bool forwarded = false;
    {
        std::lock_guard lock(m_owner.lock());
        for (int attempt = 0; attempt < 3 && !forwarded && m_owner.available(); ++attempt)
            forwarded = remotePort == port7890 ? forward7890(&port) : forward7990(&port);
    }
    if (isCancelled && isCancelled()) {
        PCLogControl::outputLog("detected handler canceled");
        releaseDevicePorts();
        return false;
    }
    if (!forwarded) {
        releaseDevicePorts();
        return false;
    }
    return true;
}

bool PhoneSocketChannel::doForwarding(const std::function<bool()>& isCancelled)
{
    if (m_needToConnect7890) {
        if (!forwardWithRetries(port7890, isCancelled) || !forwardWithRetries(port7990, isCancelled))
            return false;
    }
    int port = m_owner.allocPort(port9088);
    bool forwarded = false;
    {
        std::lock_guard lock(m_owner.lock());
        for (int attempt = 0; attempt < 3 && m_owner.available(); ++attempt) {
            if (m_owner.forward9088(&port)) {
                forwarded = true;
                break;
            }
            PCLogControl::outputLog("forward device failed, trying again...");
        }
    }
    if (isCancelled && isCancelled()) {
        PCLogControl::outputLog("detected handler canceled");
        releaseDevicePorts();
        return false;
    }
    // A failed service forward keeps the channel's slots until the device
    // gives them back.
    return forwarded;
}

void PhoneSocketChannel::releaseDevicePorts()
{
    for (int port : {int(m_fd7890), int(m_fd7990), m_owner.forwardPort()}) {
        if (port > 0)
            m_owner.releasePort(port);
    }
}

// ---- the handler thread

bool PhoneSocketChannel::isHandlerRunning() const
{
    std::lock_guard lock(m_fdCondition);
    return m_executing;
}

bool PhoneSocketChannel::onHandlerThread() const
{
    std::lock_guard lock(m_fdCondition);
    return m_executing && m_handlerId == std::this_thread::get_id();
}

void PhoneSocketChannel::startFDHandler()
{
    const QByteArray id = m_owner.deviceID().toUtf8();
    if (m_kind == Kind::MassStorage && m_owner.isRealAcmDevice()) {
        PCLogControl::outputLog("ACM UMS Device:skip 7890/7990.");
        PCLogControl::outputLog("Connect Step 2:Device 7890 ok...");
        m_is7890InProcessing = false;
        m_owner.setIsInOBL(true);
        m_owner.deviceEnteredOBL();
        return;
    }
    if (m_texts.stepTwoAtStart)
        PCLogControl::outputLog("Connect Step 2:Device 7890 ok...");
    if (!m_needToConnect7890) {
        m_owner.setIsInOBL(true);
        PCLogControl::outputLog("set isInOBL: YES");
        m_owner.deviceEnteredOBL();
        return;
    }
    PCLogControl::outputLog(m_texts.startingFormat, id.constData());
    PCLogControl::outputLog("%s", m_texts.obtaining);
    std::unique_lock lock(m_fdCondition);
    const bool executing = m_executing;
    if (executing) {
        lock.unlock();
        PCLogControl::outputLog("%s", m_texts.givingUp);
        PCLogControl::outputLog("fdHandler already started");
        return;
    }
    // The previous thread has ended (it signalled so); join what is left of it.
    if (m_fdHandler.joinable())
        m_fdHandler.join();
    m_cancelled = false;
    m_runLoopStopped = false;
    m_executing = true;
    m_fdHandler = std::thread([this] { runHandler(); });
    m_handlerId = m_fdHandler.get_id();
    lock.unlock();
    PCLogControl::outputLog("%s", m_texts.givingUp);
}

void PhoneSocketChannel::stopFDHandler()
{
    const QByteArray id = m_owner.deviceID().toUtf8();
    if (m_needToConnect7890) {
        PCLogControl::outputLog("ADBDevice %s: stopping fdHandler...", id.constData());
        if (onHandlerThread()) {
            // Stopping from one of the channel's own handlers: the thread
            // ends after the handler returns.
            m_cancelled = true;
            m_runLoopStopped = true;
            return;
        }
        std::unique_lock lock(m_fdCondition);
        if (m_executing) {
            PCLogControl::outputLog("executing, try cancel...");
            m_cancelled = true;
            {
                // A 7890 loss waiting for a mount stops waiting.
                std::lock_guard mount(m_mountLock);
            }
            m_mountEnded.notify_all();
            lock.unlock();
            perform([this] { timerHandler(); });
            lock.lock();
            PCLogControl::outputLog("wait for fdHandler canceled");
            m_fdEnded.wait(lock, [this] { return !m_executing; });
            PCLogControl::outputLog("canceled");
        }
        lock.unlock();
        PCLogControl::outputLog("stopped");
        if (m_fdHandler.joinable())
            m_fdHandler.join();
    }
    bool wasInOBL = false;
    {
        std::lock_guard lock(m_owner.lock());
        wasInOBL = m_owner.isInOBL();
        if (wasInOBL || !m_needToConnect7890) {
            m_owner.setIsInOBL(false);
            if (m_texts.logsOBLFlag)
                PCLogControl::outputLog("set isInOBL: NO");
        }
    }
    if (wasInOBL || (!m_needToConnect7890 && m_kind == Kind::MTP))
        m_owner.deviceLeftOBL(false);
}

void PhoneSocketChannel::wake()
{
    const uint64_t one = 1;
    if (m_wakeFd >= 0)
        (void)!::write(m_wakeFd, &one, sizeof one);
}

void PhoneSocketChannel::perform(std::function<void()> work)
{
    if (!isHandlerRunning() || onHandlerThread()) {
        work();
        return;
    }
    {
        std::lock_guard lock(m_workLock);
        m_work.push_back(std::move(work));
    }
    wake();
}

void PhoneSocketChannel::runHandler()
{
    auto nextTick = std::chrono::steady_clock::now();
    while (!m_runLoopStopped) {
        pollfd fds[3];
        int count = 0;
        fds[count++] = {m_wakeFd, POLLIN, 0};
        const int s7890 = m_socket7890;
        const int s7990 = m_socket7990;
        if (s7890 >= 0)
            fds[count++] = {s7890, POLLIN, 0};
        if (s7990 >= 0)
            fds[count++] = {s7990, POLLIN, 0};
        const int ready = ::poll(fds, nfds_t(count), remainingMillis(nextTick));
        if (ready > 0) {
            if (fds[0].revents & POLLIN) {
                uint64_t value = 0;
                (void)!::read(m_wakeFd, &value, sizeof value);
                std::deque<std::function<void()>> work;
                {
                    std::lock_guard lock(m_workLock);
                    work.swap(m_work);
                }
                for (auto& item : work) {
                    item();
                    if (m_runLoopStopped)
                        break;
                }
            }
            for (int i = 1; i < count && !m_runLoopStopped; ++i) {
                // An earlier handler of this round may have closed it.
                if (fds[i].revents != 0 && (fds[i].fd == m_socket7890 || fds[i].fd == m_socket7990))
                    socketReadable(fds[i].fd);
            }
        }
        if (!m_runLoopStopped && std::chrono::steady_clock::now() >= nextTick) {
            timerHandler();
            nextTick = std::chrono::steady_clock::now() + m_tickInterval;
        }
    }
    PCLogControl::outputLog("fdHandler stopped");
    cleanUpNow();
    {
        std::lock_guard lock(m_workLock);
        m_work.clear();
    }
    std::lock_guard lock(m_fdCondition);
    m_executing = false;
    m_fdEnded.notify_all();
}

void PhoneSocketChannel::timerHandler()
{
    const QByteArray id = m_owner.deviceID().toUtf8();
    if (m_cancelled) {
        PCLogControl::outputLog("cleaning up...");
        cleanUpNow();
        m_runLoopStopped = true;
        return;
    }
    if (m_is7890InProcessing)
        return;
    if (m_owner.isInOBL() && m_socket7890 < 0) {
        // A clean-up in OBL mode (the repair before a request's retry) closed
        // the 7890 socket, whose loss is how an unplug shows: it is opened
        // again, and a phone gone from the bridge meanwhile leaves OBL.
        rewatch7890();
        return;
    }
    if (m_owner.isInOBL()) {
        const SyncStatus status = m_syncStatus;
        if (status == SyncStatus::None || m_is7990available)
            return;
        closeSocket7990();
        const int fd = createSocketAndConnectToDevicePort(m_fd7990);
        if (fd < 0)
            return;
        {
            std::lock_guard lock(m_socketLock);
            m_socket7990 = fd;
        }
        std::lock_guard lock(m_socketLock);
        if (sendText(fd, syncStatusText(status))) {
            m_is7990available = true;
        } else {
            ::close(fd);
            m_socket7990 = -1;
            m_is7990available = false;
        }
        return;
    }
    if (m_retryGaveUp)
        return;
    if (m_retryWait > 0) {
        --m_retryWait;
        return;
    }
    closeSocket7890();
    const bool retrying = m_retryAttempts > 0;
    if (retrying && !reviveForwards()) {
        // Gone from the debug bridge: its local ports are nobody's now, and
        // another program's forward may take them; nothing is tried on them
        // until the bridge lists the phone again.
        retry7890Later();
        return;
    }
    if (!retrying)
        PCLogControl::outputLog("ADBDevice %s: connecting to 7890...", id.constData());
    const int fd = createSocketAndConnectToDevicePort(m_fd7890);
    if (fd < 0) {
        retry7890Later();
        return;
    }
    if (!retrying)
        PCLogControl::outputLog("ADBDevice %s: connected to 7890, sending hello", id.constData());
    m_is7890InProcessing = true;
    std::lock_guard lock(m_socketLock);
    m_socket7890 = fd;
    if (!sendText(fd, QString::fromLatin1(helloText))) {
        const int saved = errno;
        if (!retrying)
            PCLogControl::outputLog("ADBDevice %s: say hello to 7890 failed %s", id.constData(), std::strerror(saved));
        ::close(fd);
        m_socket7890 = -1;
        m_is7890InProcessing = false;
        retry7890Later();
    }
}

void PhoneSocketChannel::rewatch7890()
{
    const QByteArray id = m_owner.deviceID().toUtf8();
    const int fd = createSocketAndConnectToDevicePort(m_fd7890);
    if (fd < 0) {
        const AdbRunner::Quiet quiet;
        const auto listed = m_owner.executeServerAdbTask({QStringLiteral("devices")}, 0, nullptr);
        if (listed && !listed->split(u'\n').contains(m_owner.deviceID() + QStringLiteral("\tdevice"))) {
            PCLogControl::outputLog("ADBDevice %s: 7890 is gone with the phone", id.constData());
            socket7890Disconnected();
        }
        return;
    }
    m_rewatching = true;
    m_is7890InProcessing = true;
    std::lock_guard lock(m_socketLock);
    m_socket7890 = fd;
    if (!sendText(fd, QString::fromLatin1(helloText))) {
        ::close(fd);
        m_socket7890 = -1;
        m_is7890InProcessing = false;
        m_rewatching = false;
    }
}

void PhoneSocketChannel::retry7890Later()
{
    const QByteArray id = m_owner.deviceID().toUtf8();
    ++m_retryAttempts;
    if (m_retryAttempts == 1)
        PCLogControl::outputLog("ADBDevice %s: 7890 does not answer; retrying quietly, %d times at most", id.constData(),
                                retryLimit);
    if (m_retryAttempts >= retryLimit) {
        PCLogControl::outputLog("ADBDevice %s: 7890 gave no answer in %d attempts; waiting for the phone to be plugged "
                                "again",
                                id.constData(), m_retryAttempts);
        m_retryGaveUp = true;
        return;
    }
    m_retryWait = std::min(1 << std::min(m_retryAttempts - 1, 8), retryMaxTicks) - 1;
}

bool PhoneSocketChannel::reviveForwards()
{
    const AdbRunner::Quiet quiet;
    const QString serial = m_owner.deviceID();
    const auto listed = m_owner.executeServerAdbTask({QStringLiteral("devices")}, 0, nullptr);
    if (!listed || !listed->split(u'\n').contains(serial + QStringLiteral("\tdevice")))
        return false;
    m_owner.executeAdbTask({QStringLiteral("shell"), QStringLiteral("am"), QStringLiteral("broadcast"),
                            QStringLiteral("-a"), syncToolBroadcast},
                           0, nullptr);
    int port = m_fd7890;
    forward7890(&port);
    port = m_fd7990;
    forward7990(&port);
    port = m_owner.forwardPort();
    m_owner.forward9088(&port);
    return true;
}

// ---- sockets

int PhoneSocketChannel::createSocketAndConnectToDevicePort(int port)
{
    if (port <= 0 || port > 65535)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (errno == EINPROGRESS) {
        pollfd pending{fd, POLLOUT, 0};
        if (::poll(&pending, 1, int(ioTimeout.count())) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                return fd;
        }
    }
    ::close(fd);
    return -1;
}

bool PhoneSocketChannel::sendText(int fd, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const auto deadline = std::chrono::steady_clock::now() + ioTimeout;
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        pollfd writable{fd, POLLOUT, 0};
        const int left = remainingMillis(deadline);
        if (left == 0 || ::poll(&writable, 1, left) != 1) {
            errno = ETIMEDOUT;
            return false;
        }
    }
    return true;
}

int PhoneSocketChannel::deviceOwnSocket(int fd) const
{
    if (fd >= 0 && fd == m_socket7890)
        return port7890;
    if (fd >= 0 && fd == m_socket7990)
        return port7990;
    return 0;
}

void PhoneSocketChannel::socketReadable(int fd)
{
    const int which = deviceOwnSocket(fd);
    if (which == 0)
        return;
    char buffer[readLimit];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n < 1) {
        if (which == port7890)
            socket7890Disconnected();
        else
            socket7990Disconnected();
        return;
    }
    if (n > readLimit - 1) {
        PCLogControl::outputLog("received too much data");
        return;
    }
    const QByteArray data(buffer, qsizetype(n));
    if (which == port7890)
        socket7890ReceivedData(data);
    else
        socket7990ReceivedData(data);
}

void PhoneSocketChannel::closeSocket7890()
{
    std::lock_guard lock(m_socketLock);
    if (m_socket7890 >= 0)
        ::close(m_socket7890);
    m_socket7890 = -1;
}

void PhoneSocketChannel::closeSocket7990()
{
    std::lock_guard lock(m_socketLock);
    if (m_socket7990 >= 0)
        ::close(m_socket7990);
    m_socket7990 = -1;
}

void PhoneSocketChannel::cleanUp()
{
    perform([this] { cleanUpNow(); });
}

void PhoneSocketChannel::cleanUpNow()
{
    PCLogControl::outputLog("%s", m_texts.cleanUp);
    closeSocket7890();
    closeSocket7990();
    // Both are opened again at the next ticks (in OBL mode too).
    m_is7990available = false;
    m_is7890InProcessing = false;
    m_rewatching = false;
}

// ---- messages

void PhoneSocketChannel::socket7890ReceivedData(const QByteArray& data)
{
    const QByteArray id = m_owner.deviceID().toUtf8();
    const QString text = QString::fromUtf8(data).trimmed();
    if (!text.endsWith(QLatin1String("OK"))) {
        PCLogControl::outputLog("%s ADBDevice %s: error response %s from 7890", "T____T", id.constData(),
                                qPrintable(text));
        return;
    }
    // The hello asks for the phone's IMEI: the same phone always gives the
    // same one. Another answer comes from another phone behind this port
    // (another program's forward took it while this phone was away), which
    // is never taken for this one.
    const QString identity = text.left(text.size() - 2).trimmed();
    if (m_rewatching) {
        // The socket closed by a clean-up is open again: the phone stays in
        // OBL mode, as it never left it.
        m_rewatching = false;
        m_is7890InProcessing = false;
        if (!m_phoneIdentity.isEmpty() && identity != m_phoneIdentity) {
            PCLogControl::outputLog("ADBDevice %s: 7890 answered for another phone (%s, not %s); not this phone's port",
                                    id.constData(), qPrintable(identity), qPrintable(m_phoneIdentity));
            socket7890Disconnected();
        }
        return;
    }
    if (m_phoneIdentity.isEmpty()) {
        m_phoneIdentity = identity;
    } else if (identity != m_phoneIdentity) {
        PCLogControl::outputLog("ADBDevice %s: 7890 answered for another phone (%s, not %s); not this phone's port",
                                id.constData(), qPrintable(identity), qPrintable(m_phoneIdentity));
        closeSocket7890();
        m_is7890InProcessing = false;
        retry7890Later();
        return;
    }
    if (m_texts.broadcastsSyncTool)
        m_owner.executeAdbTask({QStringLiteral("shell"), QStringLiteral("am"), QStringLiteral("broadcast"),
                                QStringLiteral("-a"), syncToolBroadcast},
                               0, nullptr);
    PCLogControl::outputLog("ADBDevice %s: received %s from 7890", id.constData(), qPrintable(text));
    if (m_retryAttempts > 0)
        PCLogControl::outputLog("ADBDevice %s: 7890 answered after %d retries", id.constData(), m_retryAttempts);
    m_retryAttempts = 0;
    m_retryWait = 0;
    m_retryGaveUp = false;
    {
        std::lock_guard lock(m_owner.lock());
        m_is7890InProcessing = false;
        m_owner.setIsInOBL(true);
        if (m_texts.logsOBLFlag)
            PCLogControl::outputLog("set isInOBL: YES");
    }
    if (!m_texts.stepTwoAtStart)
        PCLogControl::outputLog("Connect Step 2:Device 7890 ok...");
    m_owner.deviceEnteredOBL();
}

void PhoneSocketChannel::socket7990ReceivedData(const QByteArray& data)
{
    const QString text = QString::fromUtf8(data).trimmed();
    if (text == QLatin1String("ok")) {
        PCLogControl::outputLog("received ok message from 7990");
    } else if (text.endsWith(QLatin1String("START"))) {
        PCLogControl::outputLog("received sync start message from 7990");
        m_syncStatus = SyncStatus::SyncStarted;
        m_owner.deviceSyncStarted();
    } else if (text.endsWith(QLatin1String("STOP"))) {
        PCLogControl::outputLog("received sync stop message from 7990");
        m_syncStatus = SyncStatus::ReadyToSync;
        m_owner.deviceSyncStopped();
    }
}

void PhoneSocketChannel::socket7890Disconnected()
{
    const QByteArray id = m_owner.deviceID().toUtf8();
    // A hello that got no answer within a retry episode is one more failed
    // attempt, said nothing of.
    const bool retrying = m_retryAttempts > 0 && !m_owner.isInOBL();
    std::optional<AdbRunner::Quiet> quiet;
    if (retrying)
        quiet.emplace();
    else
        PCLogControl::outputLog("ADBDevice %s: 7890 disconnected", id.constData());
    closeSocket7890();
    OBLError error;
    const auto output = m_owner.executeServerAdbTask({QStringLiteral("start-server")}, 0, &error);
    if (!error.domain().isEmpty() && !retrying)
        PCLogControl::outputLog("fdHandler: start adb server failed: %s", qPrintable(error.localizedDescription()));
    // A restarted adb server has forgotten every forward.
    if (output && output->contains(QLatin1String("daemon started successfully"))) {
        int port = m_fd7890;
        forward7890(&port);
        port = m_fd7990;
        forward7990(&port);
        port = m_owner.forwardPort();
        m_owner.forward9088(&port);
    }
    bool wasInOBL = false;
    {
        std::lock_guard lock(m_owner.lock());
        m_is7890InProcessing = false;
        wasInOBL = m_owner.isInOBL();
        if (wasInOBL) {
            m_owner.setIsInOBL(false);
            if (m_texts.logsOBLFlag)
                PCLogControl::outputLog("set isInOBL: NO");
        }
    }
    if (!wasInOBL) {
        retry7890Later();
        return;
    }
    // A new episode of retries begins.
    m_retryAttempts = 0;
    m_retryWait = 0;
    m_retryGaveUp = false;
    // The device lock is not held here: the mount sequence and the unplug
    // both need it, and the wait ends when either lets go.
    if (m_texts.waitsForMount) {
        std::unique_lock mount(m_mountLock);
        if (m_isMounting) {
            m_owner.cancelMount();
            PCLogControl::outputLog("wait for mount process to cancel...");
            m_mountEnded.wait(mount, [this] { return !m_isMounting || m_cancelled; });
            PCLogControl::outputLog("canceled");
        }
    }
    // Stopped meanwhile: the unplug reports the vanish itself.
    m_owner.deviceLeftOBL(!m_cancelled);
}

void PhoneSocketChannel::socket7990Disconnected()
{
    closeSocket7990();
    m_is7990available = false;
}

// ---- status from the desktop

void PhoneSocketChannel::readyToSync()
{
    m_syncStatus = SyncStatus::ReadyToSync;
}

void PhoneSocketChannel::sendStatusOn7990(const char* logFormat)
{
    if (!m_needToConnect7890 || !m_owner.available())
        return;
    std::lock_guard lock(m_socketLock);
    if (m_socket7990 < 0)
        return;
    const bool sent = sendText(m_socket7990, syncStatusText(m_syncStatus));
    const int result = sent ? 0 : (errno == ETIMEDOUT ? -2 : -1);
    PCLogControl::outputLog(logFormat, result);
}

void PhoneSocketChannel::syncStarted()
{
    if (m_texts.acmSkips && m_owner.isRealAcmDevice())
        return;
    m_syncStatus = SyncStatus::SyncStarted;
    sendStatusOn7990("syncStarted notify 7990, error=%d");
}

QString PhoneSocketChannel::syncStoppedShellCommand(const QString& hostName)
{
    QString quoted = hostName;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QStringLiteral("echo -n '%1' > /data/data/com.zelto.syncagent/app_config/config.dat").arg(quoted);
}

void PhoneSocketChannel::syncStopped(bool notify)
{
    if (m_texts.acmSkips && m_owner.isRealAcmDevice())
        return;
    m_syncStatus = SyncStatus::ReadyToSync;
    if (notify && m_needToConnect7890) {
        m_owner.executeAdbTask({QStringLiteral("shell"), syncStoppedShellCommand(QSysInfo::machineHostName())}, 0,
                               nullptr);
        m_owner.executeAdbTask({QStringLiteral("shell"), QStringLiteral("am"), QStringLiteral("broadcast"),
                                QStringLiteral("-a"), QStringLiteral("psclient.intent.action.sync_end")},
                               0, nullptr);
    }
    sendStatusOn7990("syncStopped notify 7990, error=%d");
}

void PhoneSocketChannel::resetFlags()
{
    m_is7990available = false;
    m_is7890InProcessing = false;
    m_syncStatus = SyncStatus::None;
}

// ---- the mount gate

void PhoneSocketChannel::setMounting()
{
    PCLogControl::outputLog("setMounting");
    std::lock_guard lock(m_mountLock);
    m_isMounting = true;
}

void PhoneSocketChannel::clearMounting()
{
    PCLogControl::outputLog("clearMounting");
    {
        std::lock_guard lock(m_mountLock);
        m_isMounting = false;
    }
    m_mountEnded.notify_all();
}

bool PhoneSocketChannel::isMounting() const
{
    std::lock_guard lock(m_mountLock);
    return m_isMounting;
}
