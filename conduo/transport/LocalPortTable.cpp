#include "LocalPortTable.h"

#include "PCLogControl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

const QString LocalPortTable::portConflictToken = QStringLiteral("Port conflict");
const QString LocalPortTable::emptyToken = QStringLiteral("empty");

namespace {

// Binds an abstract socket of that name; -1 when another holds it.
int holdAbstractName(const std::string& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), std::min(name.size(), sizeof address.sun_path - 1));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

LocalPortTable::LocalPortTable() : m_portIsFree(&LocalPortTable::loopbackPortIsFree)
{
    m_firstPort = chooseFirstPort();
}

LocalPortTable::LocalPortTable(int firstPort, PortCheck portIsFree)
    : m_firstPort(firstPort), m_portIsFree(std::move(portIsFree))
{
}

LocalPortTable::~LocalPortTable()
{
    if (m_blockLock >= 0)
        ::close(m_blockLock);
}

int LocalPortTable::chooseFirstPort()
{
    bool number = false;
    const int port = qEnvironmentVariableIntValue(firstPortVariable, &number);
    if (number && port >= 1024 && port + blockSize <= portLimit)
        return port;
    for (int first = defaultFirstPort; first + blockSize <= portLimit; first += blockSize) {
        m_blockLock = holdAbstractName(blockLockPrefix + std::to_string(first));
        if (m_blockLock >= 0)
            return first;
    }
    PCLogControl::outputLog("LocalPortTable: every block of local ports is taken; ports from %d", defaultFirstPort);
    return defaultFirstPort;
}

bool LocalPortTable::loopbackPortIsFree(int port)
{
    if (port <= 0 || port > 65535)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // As a listener binds it: a port whose last connections linger is free.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return free;
}

bool LocalPortTable::usable(int port)
{
    if (!m_portIsFree || m_portIsFree(port))
        return true;
    PCLogControl::outputLog("allocAvailablePort port[%d] is busy on this machine", port);
    return false;
}

int LocalPortTable::allocAvailablePort(const QString& token)
{
    const std::scoped_lock lock(m_lock);
    for (qsizetype index = 0; index < m_slots.size(); ++index) {
        const QString& slot = m_slots.at(index);
        const int port = int(m_firstPort + index);
        PCLogControl::outputLog("allocAvailablePort port[%d] token[%s] _token[%s]", port, qUtf8Printable(token),
                                qUtf8Printable(slot));
        if (slot == token)
            return port;
        if (slot == emptyToken) {
            if (!usable(port)) {
                m_slots[index] = portConflictToken;
                continue;
            }
            m_slots[index] = token;
            return port;
        }
    }
    for (int port = int(m_firstPort + m_slots.size()); port < portLimit; ++port) {
        if (usable(port)) {
            m_slots.append(token);
            return port;
        }
        // A port another program holds is never handed out again.
        m_slots.append(portConflictToken);
    }
    return portLimit;
}

void LocalPortTable::insertAvailablePort(int port, const QString& token)
{
    const std::scoped_lock lock(m_lock);
    const int index = port - m_firstPort;
    if (index < 0) {
        PCLogControl::outputLog("insertAvailablePort unavailable port %d", port);
        return;
    }
    if (index < m_slots.size())
        m_slots[index] = token;
    else
        m_slots.append(token);
    PCLogControl::outputLog("insertAvailablePort available port[%d], token[%s]", port, qUtf8Printable(token));
}

void LocalPortTable::releasePort(int port)
{
    const std::scoped_lock lock(m_lock);
    const int index = port - m_firstPort;
    if (index >= 0 && index < m_slots.size())
        m_slots[index] = emptyToken;
}

int LocalPortTable::allocPort(int port, const QString& serial)
{
    return allocAvailablePort(QStringLiteral("%1:%2").arg(serial).arg(port));
}

QString LocalPortTable::serialAtPort(int port) const
{
    const std::scoped_lock lock(m_lock);
    const int index = port - m_firstPort;
    if (index < 0 || index >= m_slots.size())
        return {};
    return m_slots.at(index).section(QLatin1Char(':'), 0, 0);
}

int LocalPortTable::localPortToRemotePort(int port) const
{
    const std::scoped_lock lock(m_lock);
    const int index = port - m_firstPort;
    if (index < 0 || index >= m_slots.size())
        return 0;
    const QString& token = m_slots.at(index);
    const qsizetype colon = token.indexOf(QLatin1Char(':'));
    return colon < 0 ? 0 : token.mid(colon + 1).toInt();
}

QStringList LocalPortTable::portTable() const
{
    const std::scoped_lock lock(m_lock);
    return m_slots;
}
