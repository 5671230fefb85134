#include "FakeAcmPhone.h"

#include "PCAcmSocketDevice.h"

#include <algorithm>
#include <vector>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace {

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::min<size_t>(size, 65536));
        if (n > 0) {
            data += n;
            size -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, 100);
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

FakeAcmPhone::FakeAcmPhone(Mode mode, bool keepPayloads)
    : m_mode(mode)
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_keepPayloads(keepPayloads)
{
    char name[128] = "";
    termios raw{};
    cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slaveKeeper, name, &raw, nullptr) == 0) {
        m_linePath = QString::fromLocal8Bit(name);
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
        ::fcntl(m_slaveKeeper, F_SETFD, FD_CLOEXEC);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    m_thread = std::thread([this] { run(); });
}

FakeAcmPhone::FakeAcmPhone(const QString& serviceSocket, int masterFd, const QString& linePath)
    : m_mode(Mode::Relay)
    , m_serviceSocket(serviceSocket)
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_keepPayloads(false)
{
    if (masterFd < 0) {
        char name[128] = "";
        termios raw{};
        cfmakeraw(&raw);
        if (::openpty(&m_master, &m_slaveKeeper, name, &raw, nullptr) == 0) {
            m_linePath = QString::fromLocal8Bit(name);
            ::fcntl(m_slaveKeeper, F_SETFD, FD_CLOEXEC);
        }
    } else {
        m_master = ::fcntl(masterFd, F_DUPFD_CLOEXEC, 0);
        m_linePath = linePath;
    }
    if (m_master >= 0) {
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    m_thread = std::thread([this] { run(); });
}

FakeAcmPhone::~FakeAcmPhone()
{
    const uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
    m_thread.join();
    for (const int fd : std::as_const(m_relays))
        ::close(fd);
    ::close(m_wake);
    if (m_slaveKeeper >= 0)
        ::close(m_slaveKeeper);
    if (m_master >= 0)
        ::close(m_master);
}

bool FakeAcmPhone::waitForBytes(qint64 count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, limit, [&] { return m_bytes >= count; });
}

QList<int> FakeAcmPhone::byes() const
{
    std::lock_guard lock(m_lock);
    return m_byes;
}

QList<int> FakeAcmPhone::controlLengths() const
{
    std::lock_guard lock(m_lock);
    return m_controls;
}

QByteArray FakeAcmPhone::payloadOf(int channelId) const
{
    std::lock_guard lock(m_lock);
    return m_payloads.value(channelId);
}

QList<int> FakeAcmPhone::frameLengths(int channelId) const
{
    std::lock_guard lock(m_lock);
    return m_frameLengths.value(channelId);
}

QByteArray FakeAcmPhone::rawReceived() const
{
    std::lock_guard lock(m_lock);
    return m_raw;
}

int FakeAcmPhone::relayedChannels() const
{
    return m_relayedChannels;
}

bool FakeAcmPhone::sendRaw(const QByteArray& bytes)
{
    std::lock_guard lock(m_writeLock);
    return writeAll(m_master, bytes.constData(), size_t(bytes.size()));
}

bool FakeAcmPhone::sendData(int channelId, const QByteArray& plain)
{
    return sendRaw(framesFor(channelId, plain));
}

QByteArray FakeAcmPhone::framesFor(int channelId, const QByteArray& plain)
{
    const QByteArray scrambled = PCAcmSocketDevice::dataXOR(plain, channelId);
    QByteArray frames;
    frames.reserve(scrambled.size() + (scrambled.size() / PCAcmSocketDevice::maxPayload + 1) * 6);
    for (qsizetype offset = 0; offset < scrambled.size(); offset += PCAcmSocketDevice::maxPayload) {
        const qsizetype length = std::min<qsizetype>(PCAcmSocketDevice::maxPayload, scrambled.size() - offset);
        const char header[6] = {char(channelId >> 24), char(channelId >> 16), char(channelId >> 8), char(channelId),
                                char(length >> 8), char(length)};
        frames.append(header, 6);
        frames.append(scrambled.constData() + offset, length);
    }
    return frames;
}

void FakeAcmPhone::handleFrame(int channelId, int length, const char* payload)
{
    if (channelId == 0) {
        std::lock_guard lock(m_lock);
        m_controls << length;
    } else if (length == 0) {
        {
            std::lock_guard lock(m_lock);
            m_byes << channelId;
        }
        if (m_mode == Mode::Relay)
            closeRelay(channelId);
    } else {
        const QByteArray plain = PCAcmSocketDevice::dataXOR(QByteArray::fromRawData(payload, length), channelId);
        {
            std::lock_guard lock(m_lock);
            if (m_keepPayloads) {
                m_payloads[channelId].append(plain);
                m_frameLengths[channelId] << length;
            }
            m_bytes += length;
        }
        if (m_mode == Mode::Echo)
            sendData(channelId, plain);
        else if (m_mode == Mode::Relay)
            relayFrame(channelId, plain);
    }
    m_changed.notify_all();
}

void FakeAcmPhone::relayFrame(int channelId, const QByteArray& plain)
{
    int fd = m_relays.value(channelId, -1);
    if (fd < 0) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = m_serviceSocket.toUtf8().left(sizeof address.sun_path - 2);
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        const socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
            if (fd >= 0)
                ::close(fd);
            // No service: the channel ends as a refused connection would.
            sendBye(channelId);
            return;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        m_relays.insert(channelId, fd);
        ++m_relayedChannels;
    }
    if (!writeAll(fd, plain.constData(), size_t(plain.size())))
        closeRelay(channelId);
}

bool FakeAcmPhone::relayAnswer(int channelId, int fd)
{
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            sendData(channelId, QByteArray(chunk, n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void FakeAcmPhone::closeRelay(int channelId)
{
    if (m_relays.contains(channelId))
        ::close(m_relays.take(channelId));
}

void FakeAcmPhone::sendBye(int channelId)
{
    const char bye[6] = {char(channelId >> 24), char(channelId >> 16), char(channelId >> 8), char(channelId), 0, 0};
    sendRaw(QByteArray(bye, 6));
}

void FakeAcmPhone::run()
{
    QByteArray buffer;
    char chunk[65536];
    std::vector<pollfd> fds;
    std::vector<int> channels;
    for (;;) {
        fds.assign({{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}});
        channels.clear();
        for (auto it = m_relays.cbegin(); it != m_relays.cend(); ++it) {
            fds.push_back({it.value(), POLLIN, 0});
            channels.push_back(it.key());
        }
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        for (size_t i = 0; i < channels.size(); ++i) {
            if (fds[i + 2].revents && !relayAnswer(channels[i], fds[i + 2].fd)) {
                // The service closed the connection: the channel's bye.
                closeRelay(channels[i]);
                sendBye(channels[i]);
            }
        }
        if (!fds[0].revents)
            continue;
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            // EIO while no one has the line open: wait for the tunnel.
            pollfd wake{m_wake, POLLIN, 0};
            if (::poll(&wake, 1, 20) > 0)
                return;
            continue;
        }
        buffer.append(chunk, n);
        if (m_keepPayloads) {
            std::lock_guard lock(m_lock);
            m_raw.append(chunk, n);
        }
        qsizetype at = 0;
        while (buffer.size() - at >= 6) {
            const auto* h = reinterpret_cast<const unsigned char*>(buffer.constData() + at);
            const int channelId = int(quint32(h[0]) << 24 | quint32(h[1]) << 16 | quint32(h[2]) << 8 | h[3]);
            const int length = h[4] << 8 | h[5];
            if (channelId == 0 && length == PCAcmSocketDevice::closeLength) {
                handleFrame(0, length, nullptr);
                at += 6;
                continue;
            }
            if (buffer.size() - at < 6 + length)
                break;
            handleFrame(channelId, length, buffer.constData() + at + 6);
            at += 6 + length;
        }
        buffer.remove(0, at);
    }
}
