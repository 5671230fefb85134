#include "HubrixLogindPower.h"

#include <QDBusConnection>

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");

QDBusConnection busAt(const QString& connectionName)
{
    return connectionName.isEmpty() ? QDBusConnection::systemBus() : QDBusConnection(connectionName);
}

} // namespace

HubrixLogindPower::HubrixLogindPower(QString busAddress) : m_busAddress(std::move(busAddress))
{
    if (!m_busAddress.isEmpty()) {
        m_connectionName = QStringLiteral("HubrixLogindPower-%1").arg(reinterpret_cast<quintptr>(this));
        QDBusConnection::connectToBus(m_busAddress, m_connectionName);
    }
}

HubrixLogindPower::~HubrixLogindPower()
{
    if (m_callback) {
        busAt(m_connectionName)
            .disconnect(logindService, logindPath, logindManager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(prepareForSleep(bool)));
    }
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool HubrixLogindPower::registerForSystemPower(Callback callback)
{
    QDBusConnection bus = busAt(m_connectionName);
    // Containers and minimal systems have no system bus (or no logind on it).
    if (!bus.isConnected())
        return false;
    if (!bus.connect(logindService, logindPath, logindManager, QStringLiteral("PrepareForSleep"), this,
                     SLOT(prepareForSleep(bool))))
        return false;
    m_callback = std::move(callback);
    return true;
}

void HubrixLogindPower::allowPowerChange(quintptr)
{
    // Without an inhibitor logind does not wait for us: nothing to release.
}

void HubrixLogindPower::prepareForSleep(bool start)
{
    if (!m_callback)
        return;
    if (start)
        m_callback(kIOMessageSystemWillSleep, ++m_nextSleep);
    else
        m_callback(kIOMessageSystemHasPoweredOn, 0);
}
