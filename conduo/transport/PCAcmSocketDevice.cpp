#include "PCAcmSocketDevice.h"

#include "AcmLineFinder.h"
#include "AcmSocketDelegate.h"
#include "PCLogControl.h"
#include "linux/UdevAcmLineFinder.h"

#include "OBLBundle.h"
#include "OBLClock.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QString reListenNotification = QStringLiteral("DORELISTENSOCKET");

// The keys of the eight channel classes (the id's lowest three bits). The
// phone's end of the tunnel uses the same table.
constexpr quint8 channelKeys[8] = {0x5A, 0xC3, 0x96, 0x3C, 0xA5, 0x69, 0xE1, 0x1E};

// How long one write to the line or to a channel connection may wait for
// room before it counts as failed.
constexpr int writeLimitMillis = 10000;
constexpr int writeSliceMillis = 100;

quint32 readBE32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

quint16 readBE16(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return quint16(b[0] << 8 | b[1]);
}

void writeHeader(char* out, int channelId, quint16 length)
{
    const quint32 id = quint32(channelId);
    out[0] = char(id >> 24);
    out[1] = char(id >> 16);
    out[2] = char(id >> 8);
    out[3] = char(id);
    out[4] = char(length >> 8);
    out[5] = char(length);
}

// Writes everything to a non-blocking descriptor, waiting for room in slices
// so that a closing tunnel is noticed; false on an error or after the limit.
bool writeAll(int fd, const char* data, size_t size, bool isSocket, const std::atomic<bool>& closing)
{
    int waited = 0;
    while (size > 0) {
        const ssize_t n = isSocket ? ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT) : ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (closing || waited >= writeLimitMillis) {
            errno = ETIMEDOUT;
            return false;
        }
        pollfd writable{fd, POLLOUT, 0};
        if (::poll(&writable, 1, writeSliceMillis) < 0 && errno != EINTR)
            return false;
        waited += writeSliceMillis;
    }
    return true;
}

void wakeFd(int fd)
{
    const uint64_t one = 1;
    (void)!::write(fd, &one, sizeof one);
}

void drainFd(int fd)
{
    uint64_t value;
    (void)!::read(fd, &value, sizeof value);
}

} // namespace

struct PCAcmSocketDevice::Channel
{
    explicit Channel(int descriptor)
        : fd(descriptor)
    {
    }
    ~Channel() { ::close(fd); }
    // Closed for both directions; the descriptor itself goes with the last holder.
    void disconnect()
    {
        ::shutdown(fd, SHUT_RDWR);
        readEnded = true;
    }
    const int fd;
    // The desktop side ended or the channel was closed: no longer polled.
    std::atomic<bool> readEnded{false};
};

struct PCAcmSocketDevice::Listener
{
    explicit Listener(int descriptor)
        : fd(descriptor)
    {
    }
    ~Listener() { ::close(fd); }
    const int fd;
};

PCAcmSocketDevice::PCAcmSocketDevice(AcmSocketDelegate* delegate, quint32 locationID,
                                     std::shared_ptr<AcmLineFinder> finder)
    : m_delegate(delegate)
    , m_locationID(locationID)
    , m_finder(finder ? std::move(finder) : std::make_shared<UdevAcmLineFinder>())
    , m_socketWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ZELTO_ACM_LOG");
    QDir().mkpath(folder);
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    m_acmLogPath = folder + QLatin1Char('/') + date + QStringLiteral(".string");
    m_acmDataLogPath = folder + QLatin1Char('/') + date + QStringLiteral(".xml");
    for (const QString& path : {m_acmLogPath, m_acmDataLogPath}) {
        QFile file(path);
        if (!file.exists())
            file.open(QIODevice::WriteOnly);
    }
    const QVariantMap& info = OBLBundle::mainBundle().infoDictionary();
    m_outPutRWLog = info.value(QStringLiteral("CFBundleIdentifier")).toString() == QLatin1String("com.zelto.Orbilo") &&
                    info.value(QStringLiteral("LSEnableLog")).toBool();
    PCLogControl::outputLog("OBLACM: acm log enable: %s", m_outPutRWLog ? "YES" : "NO");
    PCLogControl::outputLog("OBLACM: recDataFromSocketOk Set [NO]");
    m_observer = OBLNotificationCenter::defaultCenter()->addObserver(
        reListenNotification, [this](const OBLNotification& notification) { doReListen(&notification); });
}

PCAcmSocketDevice::~PCAcmSocketDevice()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_observer);
    if (!m_isClosing)
        deviceVanish();
    stopSocketThread();
    closePort();
    PCLogControl::outputLog("OBLACM:dealloc");
    ::close(m_socketWake);
}

// ---- scrambling

quint8 PCAcmSocketDevice::getKey(int channelId)
{
    return channelKeys[quint32(channelId) & 7];
}

QByteArray PCAcmSocketDevice::dataXOR(const QByteArray& data, int channelId)
{
    const quint8 key = getKey(channelId);
    QByteArray out(data.size(), Qt::Uninitialized);
    const char* in = data.constData();
    char* o = out.data();
    for (qsizetype i = 0; i < data.size(); ++i)
        o[i] = char(quint8(in[i]) ^ key);
    return out;
}

// ---- accessors

QString PCAcmSocketDevice::currentSerialNumber() const
{
    std::lock_guard lock(m_fieldsLock);
    return m_currentSerialNumber;
}

void PCAcmSocketDevice::setCurrentSerialNumber(const QString& serialNumber)
{
    std::lock_guard lock(m_fieldsLock);
    m_currentSerialNumber = serialNumber;
}

QString PCAcmSocketDevice::bsdPath() const
{
    std::lock_guard lock(m_fieldsLock);
    return m_bsdPath;
}

int PCAcmSocketDevice::channelCount() const
{
    std::lock_guard lock(m_dictionaryLock);
    return int(m_dicSocketDic.size());
}

// ---- logs

void PCAcmSocketDevice::outputLog(const char* format, ...)
{
    if (!m_outPutRWLog)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    PCLogControl::outputLog("%s in [<PCAcmSocketDevice: %p>]", text, static_cast<void*>(this));
    addLogtoFile(QString::fromUtf8(text));
}

void PCAcmSocketDevice::addLogtoFile(const QString& line)
{
    if (!m_outPutRWLog)
        return;
    if (m_isClosing) {
        PCLogControl::outputLog("OBLACM:addLogtoFile:isClosing");
        return;
    }
    std::lock_guard lock(m_logLock);
    QFile file(m_acmLogPath);
    if (file.open(QIODevice::Append)) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        file.write((QStringLiteral("[%1]:%2\n").arg(stamp, line)).toUtf8());
    }
}

void PCAcmSocketDevice::writeSocketDataLog(const QString& line)
{
    if (!m_outPutRWLog)
        return;
    std::lock_guard lock(m_logLock);
    QFile file(m_acmDataLogPath);
    if (file.open(QIODevice::Append))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

// ---- finding and opening the line

bool PCAcmSocketDevice::isAcmDevice()
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0)
            OBLClock::current()->sleepFor(1s);
        initBSD();
        if (!bsdPath().isEmpty())
            return true;
    }
    return false;
}

void PCAcmSocketDevice::initBSD()
{
    const QStringList paths = m_finder->acmLines(m_locationID);
    for (const QString& path : paths)
        PCLogControl::outputLog("OBLACM:get acm path: %s", qPrintable(path));
    const auto deviceNumber = [](const QString& path) -> dev_t {
        struct stat info{};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_rdev : 0;
    };
    std::lock_guard lock(m_fieldsLock);
    for (const QString& path : paths) {
        // The most recently created line has the greatest device number.
        if (m_bsdPath.isEmpty() || deviceNumber(path) > deviceNumber(m_bsdPath))
            m_bsdPath = path;
    }
    PCLogControl::outputLog("OBLACM:Current Bsd Path:%s", qPrintable(m_bsdPath));
}

bool PCAcmSocketDevice::deviceDetect()
{
    const QString path = bsdPath();
    if (path.isEmpty()) {
        PCLogControl::outputLog("OBLACM:not find an acm device...");
        return false;
    }
    if (!initPort(path)) {
        PCLogControl::outputLog("OBLACM:listen acm port failed...");
        return false;
    }
    if (!doListenSocket())
        return false;
    initApkAcm();
    return true;
}

void PCAcmSocketDevice::closePort()
{
    std::lock_guard lock(m_portLock);
    if (m_serialThread.joinable()) {
        wakeFd(m_serialWake);
        m_serialThread.join();
    }
    if (m_serialWorker.joinable()) {
        {
            std::lock_guard inbox(m_inboxLock);
            m_inboxStop = true;
        }
        m_inboxChanged.notify_one();
        m_serialWorker.join();
    }
    if (m_serialWake >= 0)
        ::close(m_serialWake);
    m_serialWake = -1;
    const int fd = m_serialFd.exchange(-1);
    if (fd >= 0) {
        // Frame writers hold the line's lock while they use the descriptor.
        std::lock_guard acm(m_acmLock);
        ::close(fd);
    }
}

bool PCAcmSocketDevice::initPort(const QString& devicePath)
{
    m_isOpeningACM = false;
    PCLogControl::outputLog("OBLACM:ACM:initPort:Begin...");
    m_isReadDeadLine = false;
    closePort();
    m_isOpeningACM = true;
    PCLogControl::outputLog("OBLACM:ACM:open:Begin...");

    const int fd = ::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    termios settings{};
    // Raw bytes both ways (no echo, no line editing, no CR/LF or flow-control
    // characters taken out); the line's speed is left as it is.
    const bool opened = fd >= 0 && ::tcgetattr(fd, &settings) == 0 && [&] {
        cfmakeraw(&settings);
        settings.c_cflag |= CLOCAL | CREAD;
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        return ::tcsetattr(fd, TCSANOW, &settings) == 0;
    }();
    if (!opened) {
        PCLogControl::outputLog("OBLACM:ACM:initPort:Failed[%s]...", std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        PCLogControl::outputLog("OBLACM:ACM:initPort:end...");
        m_isOpeningACM = false;
        return false;
    }
    PCLogControl::outputLog("OBLACM:ACM:open:Success...");
    {
        std::lock_guard lock(m_recDataLock);
        if (!m_recData.isEmpty()) {
            PCLogControl::outputLog("OBLACM:InitPort:read some data ,remove!");
            m_recData.clear();
            m_recDataReadLoc = 0;
        }
    }
    PCLogControl::outputLog("OBLACM:ACM:open:Success(recData is clear)...");
    {
        std::lock_guard lock(m_portLock);
        m_serialFd = fd;
        m_serialWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        {
            std::lock_guard inbox(m_inboxLock);
            m_inbox.clear();
            m_inboxEnded = false;
            m_inboxStop = false;
        }
        // The reader only reads, so that the line keeps flowing while the
        // worker takes frames apart and writes them to the channels.
        m_serialThread = std::thread([this, fd, wake = m_serialWake] {
            char buffer[serialReadSize];
            for (;;) {
                pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0) {
                    if (errno == EINTR)
                        continue;
                    break;
                }
                if (fds[1].revents)
                    break;
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                {
                    std::lock_guard inbox(m_inboxLock);
                    if (n > 0)
                        m_inbox.append(buffer, n);
                    else
                        m_inboxEnded = true; // end of data, or the line gone (EIO)
                }
                m_inboxChanged.notify_one();
                if (n <= 0)
                    break;
            }
        });
        m_serialWorker = std::thread([this] {
            QByteArray data;
            for (;;) {
                bool ended = false;
                {
                    std::unique_lock inbox(m_inboxLock);
                    m_inboxChanged.wait(inbox, [this] { return m_inboxStop || m_inboxEnded || !m_inbox.isEmpty(); });
                    if (m_inboxStop)
                        return;
                    data.swap(m_inbox);
                    m_inbox.clear();
                    ended = m_inboxEnded && data.isEmpty();
                }
                serialDataReceived(ended ? QByteArray() : data);
                if (ended || m_isClosing)
                    return;
            }
        });
    }
    PCLogControl::outputLog("OBLACM:ACM:open:Success(readDataInBackground)...");
    OBLClock::current()->sleepFor(1s);
    PCLogControl::outputLog("OBLACM:ACM:open:Success(sleep 1s)...");
    bool result = true;
    if (m_isReadDeadLine) {
        PCLogControl::outputLog("OBLACM:ACM:initPort:rec dead line, maybe fd beyonds 1024 ...");
        closePort();
        result = false;
    } else {
        PCLogControl::outputLog("OBLACM:ACM:initPort:end...");
    }
    PCLogControl::outputLog("OBLACM:ACM:initPort:end...");
    m_isOpeningACM = false;
    return result;
}

bool PCAcmSocketDevice::reOpenCom()
{
    const QString path = bsdPath();
    if (path.isEmpty()) {
        PCLogControl::outputLog("OBLACM:reOpenCom:not find an acm device...");
        return false;
    }
    if (!initPort(path)) {
        PCLogControl::outputLog("OBLACM:reOpenCom:listen acm port failed...");
        return false;
    }
    return true;
}

// ---- listening

void PCAcmSocketDevice::wakeSocketThread()
{
    wakeFd(m_socketWake);
}

bool PCAcmSocketDevice::listenSocket(int port)
{
    {
        std::lock_guard lock(m_socketThreadLock);
        if (!m_socketThread.joinable() && !m_isClosing) {
            m_socketThreadStop = false;
            m_socketThread = std::thread([this] { socketThread(); });
        }
    }
    {
        std::lock_guard lock(m_dictionaryLock);
        if (m_listenSocket)
            ::shutdown(m_listenSocket->fd, SHUT_RDWR);
        m_listenSocket.reset();
    }
    wakeSocketThread();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int yes = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    // Only this machine's own clients reach the phone's service.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        PCLogControl::outputLog("OBLACM:PCAcmSocketDevice: error {%s}", std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    {
        std::lock_guard lock(m_dictionaryLock);
        m_listenSocket = std::make_shared<Listener>(fd);
    }
    wakeSocketThread();
    PCLogControl::outputLog("OBLACM:PCAcmSocketDevice: start listen [%d] port...", port);
    return true;
}

bool PCAcmSocketDevice::doListenSocket()
{
    for (int port = m_sockectPort; port <= 65535; ++port) {
        if (listenSocket(port)) {
            PCLogControl::outputLog("OBLACM:listen socket port[%d] success...", port);
            m_sockectPort = port;
            return true;
        }
        PCLogControl::outputLog("OBLACM:listen socket port[%d] failed...", port);
    }
    return false;
}

void PCAcmSocketDevice::doReListen(const OBLNotification* notification)
{
    if (m_isClosing) {
        PCLogControl::outputLog("OBLACM:doReListen:isClosing");
        return;
    }
    bool forced = false;
    if (notification) {
        if (const bool* flag = std::any_cast<bool>(&notification->object()))
            forced = *flag;
    }
    if (!forced && m_recDataFromSocketOk) {
        PCLogControl::outputLog("OBLACM:do reListen, but recDataFromSocketOk is YES, skip");
        return;
    }
    PCLogControl::outputLog("OBLACM:do reListen");
    {
        // The entries stay: a late frame for one of them finds it closed.
        std::lock_guard lock(m_dictionaryLock);
        for (const auto& entry : m_dicSocketDic)
            entry.second->disconnect();
    }
    listenSocket(m_sockectPort);
}

void PCAcmSocketDevice::stopSocketThread()
{
    std::lock_guard lock(m_socketThreadLock);
    if (m_socketThread.joinable()) {
        m_socketThreadStop = true;
        wakeSocketThread();
        m_socketThread.join();
    }
}

void PCAcmSocketDevice::socketThread()
{
    std::vector<pollfd> fds;
    std::vector<ChannelPtr> polled;
    while (!m_socketThreadStop) {
        std::shared_ptr<Listener> listener;
        polled.clear();
        {
            std::lock_guard lock(m_dictionaryLock);
            listener = m_listenSocket;
            for (const auto& entry : m_dicSocketDic) {
                if (!entry.second->readEnded)
                    polled.push_back(entry.second);
            }
        }
        fds.clear();
        fds.push_back({m_socketWake, POLLIN, 0});
        fds.push_back({listener ? listener->fd : -1, POLLIN, 0});
        for (const auto& channel : polled)
            fds.push_back({channel->fd, POLLIN, 0});
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
            continue;
        if (fds[0].revents)
            drainFd(m_socketWake);
        if (m_socketThreadStop)
            break;
        if (listener && fds[1].revents)
            acceptChannel(listener);
        for (size_t i = 0; i < polled.size(); ++i) {
            if (fds[i + 2].revents && !polled[i]->readEnded)
                channelReadable(polled[i]);
        }
    }
}

void PCAcmSocketDevice::acceptChannel(const std::shared_ptr<Listener>& listener)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd =
        ::accept4(listener->fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    if (m_isClosing) {
        PCLogControl::outputLog("OBLACM:didAcceptNewSocket:isClosing");
        ::close(fd);
        return;
    }
    m_recDataFromSocketOk = true;
    const int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    char host[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &peer.sin_addr, host, sizeof host);
    writeSocketDataLog(QStringLiteral("<!--New Socket-->"));
    outputLog("OBLACM:create the connecting with host[%s], port[%d]...\n", host, int(ntohs(peer.sin_port)));

    const int previous = m_sockedId;
    if (previous > channelWindow) {
        const int retired = previous - channelWindow;
        sendByeWithCid(retired);
        ChannelPtr old;
        {
            std::lock_guard lock(m_dictionaryLock);
            const auto found = m_dicSocketDic.find(retired);
            if (found != m_dicSocketDic.end())
                old = found->second;
        }
        if (old)
            disconnectSocket(retired, old);
    }
    const int id = ++m_sockedId;
    {
        std::lock_guard lock(m_delegateLock);
        if (m_delegate)
            m_delegate->_setSocketId(currentSerialNumber(), id);
    }
    std::lock_guard lock(m_dictionaryLock);
    m_dicSocketDic[id] = std::make_shared<Channel>(fd);
}

void PCAcmSocketDevice::channelReadable(const ChannelPtr& channel)
{
    static thread_local QByteArray buffer(256 * 1024, Qt::Uninitialized);
    const ssize_t n = ::recv(channel->fd, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n <= 0) {
        // The desktop side ended: only a bye from the phone or a retirement
        // closes the channel.
        channel->readEnded = true;
        return;
    }
    if (m_isClosing) {
        PCLogControl::outputLog("OBLACM:didAcceptNewSocket:isClosing");
        return;
    }
    m_isReadingSocket = true;
    bool inOBL = false;
    {
        std::lock_guard lock(m_delegateLock);
        inOBL = m_delegate && m_delegate->_IsDeviceInOBL();
    }
    if (!inOBL) {
        channel->disconnect();
        PCLogControl::outputLog("OBLACM:the device is left OBL,skip");
        m_isReadingSocket = false;
        return;
    }
    {
        std::lock_guard readLock(m_readSocketLock);
        int id = 0;
        {
            std::lock_guard lock(m_dictionaryLock);
            for (const auto& entry : m_dicSocketDic) {
                if (entry.second == channel) {
                    id = entry.first;
                    break;
                }
            }
        }
        writeSocketDataLog(QStringLiteral("<!--Data read-->\n\n[%1 bytes]").arg(n));
        outputLog("OBLACM: didReadData:sid[%x] len[%ld]", unsigned(id), long(n));
        // A connection no longer in the table (closed by a bye meanwhile)
        // has nowhere to send to.
        if (id != 0 && !writeToAcm(id, dataXOR(QByteArray::fromRawData(buffer.constData(), qsizetype(n)), id)))
            disconnectSocket(id, channel);
    }
    m_isReadingSocket = false;
}

// ---- to the phone

bool PCAcmSocketDevice::writeFrame(int channelId, const char* payload, int length, int* savedErrno)
{
    char frame[headerSize + maxPayload];
    writeHeader(frame, channelId, quint16(length));
    std::memcpy(frame + headerSize, payload, size_t(length));
    std::lock_guard lock(m_acmLock);
    const int fd = m_serialFd;
    const bool written = fd >= 0 && writeAll(fd, frame, size_t(headerSize + length), false, m_isClosing);
    *savedErrno = fd >= 0 ? errno : EBADF;
    return written;
}

bool PCAcmSocketDevice::writeToAcm(int channelId, const QByteArray& scrambled)
{
    if (m_serialFd < 0)
        return false;
    const qsizetype total = scrambled.size();
    if (total > maxPayload)
        outputLog("OBLACM:send to acm all data length [%ld]...\n", long(total));
    qsizetype offset = 0;
    int error = 0;
    // Every piece but the last goes out once; a lost piece would garble the
    // channel's stream, so the channel is given up.
    for (qsizetype index = 0; total - offset > maxPayload; ++index, offset += maxPayload) {
        if (!writeFrame(channelId, scrambled.constData() + offset, maxPayload, &error)) {
            PCLogControl::outputLog("OBLACM:writeToAcm fail, error:%s", std::strerror(error));
            return false;
        }
        outputLog("OBLACM:send to acm data index[%ld] length[%ld]...", long(index), long(maxPayload));
    }
    const int last = int(total - offset);
    if (!writeFrame(channelId, scrambled.constData() + offset, last, &error)) {
        PCLogControl::outputLog("OBLACM:writeToAcm fail, error:%s, will reOpenCom", std::strerror(error));
        if (!reOpenCom()) {
            PCLogControl::outputLog("OBLACM:reOpenCom failed");
            return false;
        }
        if (!writeFrame(channelId, scrambled.constData() + offset, last, &error)) {
            PCLogControl::outputLog("OBLACM:writeToAcm fail, error:%s", std::strerror(error));
            return false;
        }
    }
    outputLog("OBLACM:send to acm data length [%ld]...", long(last));
    return true;
}

bool PCAcmSocketDevice::writeControl(int channelId, quint16 length)
{
    char header[headerSize];
    writeHeader(header, channelId, length);
    // Under the line's lock like any frame, so that it never lands inside one.
    std::lock_guard lock(m_acmLock);
    const int fd = m_serialFd;
    return fd >= 0 && writeAll(fd, header, sizeof header, false, m_isClosing);
}

bool PCAcmSocketDevice::initApkAcm()
{
    const bool written = writeControl(0, 0);
    outputLog("OBLACM:initApkAcm<0,0>, ret[%d]...\n", int(written));
    return true;
}

bool PCAcmSocketDevice::closeApkAcm()
{
    const bool written = writeControl(0, closeLength);
    outputLog("OBLACM:closeApkAcm<0,-1>, ret[%d]...\n", int(written));
    return true;
}

void PCAcmSocketDevice::sendByeWithCid(int channelId)
{
    const bool written = writeControl(channelId, 0);
    outputLog("OBLACM:sendByeWithCid <%x,0>, ret[%d]...\n", unsigned(channelId), int(written));
}

// ---- from the phone

void PCAcmSocketDevice::serialDataReceived(const QByteArray& data)
{
    if (m_isClosing) {
        PCLogControl::outputLog("serialPortReadDataThread:isClosing");
        return;
    }
    m_isReadingCom = true;
    {
        std::lock_guard lock(m_recDataLock);
        serialPortReadDataThread(data);
    }
    m_isReadingCom = false;
}

void PCAcmSocketDevice::serialPortReadDataThread(const QByteArray& data)
{
    if (data.isEmpty()) {
        PCLogControl::outputLog("OBLACM:received data end from ACM...");
        if (m_isOpeningACM) {
            m_isReadDeadLine = true;
            PCLogControl::outputLog("OBLACM:is opening ACM Port,but acm receivce blank.");
        }
        return;
    }
    if (m_recDataReadLoc > 0) {
        m_recData.remove(0, m_recDataReadLoc);
        m_recDataReadLoc = 0;
    }
    outputLog("OBLACM: recvice acm data [%ld]\n", long(data.size()));
    m_recData.append(data);

    // Every complete frame is handled now: a control or unknown frame first
    // in the buffer does not hold back the frames behind it. Consecutive
    // frames of one channel reach its connection in one write.
    ChannelPtr pendingChannel;
    int pendingId = 0;
    const auto flush = [&] {
        if (pendingChannel && !m_pendingPlain.isEmpty())
            sendDataToSocket(pendingId, pendingChannel, m_pendingPlain);
        m_pendingPlain.clear();
        pendingChannel.reset();
    };
    while (m_recData.size() - m_recDataReadLoc >= headerSize) {
        const char* header = m_recData.constData() + m_recDataReadLoc;
        const int channelId = int(readBE32(header));
        const quint16 length = readBE16(header + 4);
        outputLog("sid:%x,dsize:%d\n", unsigned(channelId), int(length));
        if (channelId == 0 && length == closeLength) {
            PCLogControl::outputLog("OBLACM:Received <0000,-1>,skip 6 buffer");
            m_recDataReadLoc += headerSize;
            continue;
        }
        if (length > maxPayload) {
            // No frame is that long: the stream is out of step. Waiting for
            // the bytes would stall every channel, so everything goes.
            PCLogControl::outputLog("OBLACM:Sid:%x, length[%d] too long, drop all data and close the channels",
                                    unsigned(channelId), int(length));
            m_recData.clear();
            m_recDataReadLoc = 0;
            m_pendingPlain.clear();
            pendingChannel.reset();
            disconnectAllChannels();
            break;
        }
        if (m_recData.size() - m_recDataReadLoc < headerSize + length)
            break; // the rest comes with a later read
        ChannelPtr channel;
        {
            std::lock_guard lock(m_dictionaryLock);
            const auto found = m_dicSocketDic.find(channelId);
            if (found != m_dicSocketDic.end())
                channel = found->second;
        }
        if (!channel) {
            if (channelId >= 1 && channelId <= maxChannelId) {
                PCLogControl::outputLog("OBLACM:Sid:%x, DATA ERROR", unsigned(channelId));
                PCLogControl::outputLog("OBLACM:Sid smaller than 99999, so remove data.");
            }
        } else if (length == 0) {
            flush();
            outputLog("OBLACM: disconnectSocket[%x]...2\n", unsigned(channelId));
            disconnectSocket(channelId, channel);
        } else {
            if (channel != pendingChannel)
                flush();
            pendingChannel = channel;
            pendingId = channelId;
            outputLog("OBLACM: waitBuffer: [%ld]\n", long(headerSize + length));
            const qsizetype at = m_pendingPlain.size();
            m_pendingPlain.resize(at + length);
            const quint8 key = getKey(channelId);
            const char* payload = header + headerSize;
            char* out = m_pendingPlain.data() + at;
            for (int i = 0; i < length; ++i)
                out[i] = char(quint8(payload[i]) ^ key);
        }
        m_recDataReadLoc += headerSize + length;
    }
    flush();
    if (m_recDataReadLoc >= m_recData.size()) {
        m_recData.clear();
        m_recDataReadLoc = 0;
    }
    outputLog("OBLACM: ready to listen Socket & sendPort\n");
    if (m_isClosing)
        PCLogControl::outputLog("serialPortReadDataThread:isClosing");
}

void PCAcmSocketDevice::sendDataToSocket(int channelId, const ChannelPtr& channel, const QByteArray& plain)
{
    if (m_isClosing) {
        PCLogControl::outputLog("sendDataToSocket:isClosing");
        return;
    }
    PCLogControl::outputLog("OBLACM:sendDataToSocket");
    writeSocketDataLog(QStringLiteral("<!--Send data-->\n\n[%1 bytes]").arg(plain.size()));
    outputLog("OBLACM: sendDataToSocket: sid[%x] len[%ld]\n", unsigned(channelId), long(plain.size()));
    std::lock_guard lock(m_socketLock);
    // A client that went away loses what was meant for it.
    writeAll(channel->fd, plain.constData(), size_t(plain.size()), true, m_isClosing);
}

void PCAcmSocketDevice::disconnectSocket(int channelId, const ChannelPtr& channel)
{
    {
        std::lock_guard lock(m_dictionaryLock);
        const auto found = m_dicSocketDic.find(channelId);
        if (found != m_dicSocketDic.end() && found->second == channel)
            m_dicSocketDic.erase(found);
    }
    channel->disconnect();
    wakeSocketThread();
    outputLog("OBLACM:ID[%x] receive size 0, this socket disconnect.\n", unsigned(channelId));
}

void PCAcmSocketDevice::disconnectAllChannels()
{
    std::map<int, ChannelPtr> channels;
    {
        std::lock_guard lock(m_dictionaryLock);
        channels.swap(m_dicSocketDic);
    }
    for (const auto& entry : channels)
        entry.second->disconnect();
    wakeSocketThread();
}

// ---- shutdown

void PCAcmSocketDevice::exitSocket()
{
    disconnectAllChannels();
}

bool PCAcmSocketDevice::deviceVanish()
{
    PCLogControl::outputLog("OBLACM:deviceVanish...");
    {
        std::lock_guard lock(m_delegateLock);
        m_delegate = nullptr;
    }
    PCLogControl::outputLog("OBLACM:GCD_DELEGATE_SETNULL...");
    m_recDataFromSocketOk = false;
    m_isClosing = true;
    // Closing the channels first ends any write waiting on a slow client;
    // the threads are then joined rather than polled for.
    disconnectAllChannels();
    {
        std::lock_guard lock(m_dictionaryLock);
        if (m_listenSocket)
            ::shutdown(m_listenSocket->fd, SHUT_RDWR);
        m_listenSocket.reset();
    }
    PCLogControl::outputLog("OBLACM:deviceVanish:close acm port...");
    {
        std::lock_guard lock(m_fieldsLock);
        m_bsdPath.clear();
    }
    closePort();
    stopSocketThread();
    PCLogControl::outputLog("OBLACM:deviceVanish:ok...");
    return true;
}
