#include "MonitorSession.h"

#include "OBLProcesses.h"

#include <QFile>
#include <QProcessEnvironment>

namespace {

QString keyOf(const QString& bus, const QString& runtime)
{
    if (!bus.isEmpty())
        return QStringLiteral("bus:") + bus;
    return QStringLiteral("runtime:") + runtime;
}

} // namespace

QString MonitorSession::keyOfEnvironment(const QByteArray& environment)
{
    QString bus;
    QString runtime;
    for (const QByteArray& entry : environment.split('\0')) {
        if (entry.startsWith("DBUS_SESSION_BUS_ADDRESS="))
            bus = QString::fromUtf8(entry.mid(int(sizeof("DBUS_SESSION_BUS_ADDRESS=")) - 1));
        else if (entry.startsWith("XDG_RUNTIME_DIR="))
            runtime = QString::fromUtf8(entry.mid(int(sizeof("XDG_RUNTIME_DIR=")) - 1));
    }
    return keyOf(bus, runtime);
}

QString MonitorSession::currentKey()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return keyOf(environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                 environment.value(QStringLiteral("XDG_RUNTIME_DIR")));
}

QString MonitorSession::keyOfProcess(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return keyOfEnvironment(file.readAll());
}

QList<qint64> MonitorSession::processesHere(const QString& program)
{
    const QString here = currentKey();
    QList<qint64> found;
    for (const qint64 pid : OBLProcesses::processesNamed(program)) {
        if (keyOfProcess(pid) == here)
            found.append(pid);
    }
    return found;
}

QList<qint64> MonitorSession::processesElsewhere(const QString& program)
{
    const QString here = currentKey();
    QList<qint64> found;
    for (const qint64 pid : OBLProcesses::processesNamed(program)) {
        const QString key = keyOfProcess(pid);
        if (!key.isEmpty() && key != here)
            found.append(pid);
    }
    return found;
}
