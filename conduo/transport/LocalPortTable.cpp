#include "LocalPortTable.h"

#include "PCLogControl.h"

const QString LocalPortTable::portConflictToken = QStringLiteral("Port conflict");
const QString LocalPortTable::emptyToken = QStringLiteral("empty");

int LocalPortTable::chosenFirstPort()
{
    bool number = false;
    const int port = qEnvironmentVariableIntValue(firstPortVariable, &number);
    return number && port >= 1024 && port + 64 <= portLimit ? port : defaultFirstPort;
}

int LocalPortTable::allocAvailablePort(const QString& token)
{
    const std::scoped_lock lock(m_lock);
    for (qsizetype index = 0; index < m_slots.size(); ++index) {
        const QString& slot = m_slots.at(index);
        PCLogControl::outputLog("allocAvailablePort port[%d] token[%s] _token[%s]", int(m_firstPort + index),
                                qUtf8Printable(token), qUtf8Printable(slot));
        if (slot == token || slot == emptyToken) {
            m_slots[index] = token;
            return int(m_firstPort + index);
        }
    }
    const int port = int(m_firstPort + m_slots.size());
    if (port < portLimit)
        m_slots.append(token);
    return port;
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
