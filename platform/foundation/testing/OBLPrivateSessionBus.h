#pragma once
// A D-Bus session bus of the test's own: dbus-daemon prints its address and
// runs until the object goes. address() is empty when it did not start or
// ended before it told its address.
#include <QProcess>
#include <QString>

class OBLPrivateSessionBus
{
public:
    OBLPrivateSessionBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // Waited for as events, not for a time: a loaded machine may take
        // long to start it, and one that cannot start it fails at once.
        if (!m_daemon.waitForStarted(-1))
            return;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(-1)) {
        }
        if (m_daemon.canReadLine())
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~OBLPrivateSessionBus()
    {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    OBLPrivateSessionBus(const OBLPrivateSessionBus&) = delete;
    OBLPrivateSessionBus& operator=(const OBLPrivateSessionBus&) = delete;

    const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
