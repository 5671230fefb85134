#pragma once
// The session the monitor serves. The desktop application and its monitor
// talk over the session bus, so an Orbilo belongs to this session when it is
// on the monitor's bus: the same DBUS_SESSION_BUS_ADDRESS, or, where neither
// names one, the same runtime folder (whose "bus" is then the user's bus).
// An Orbilo of another session (another login, another demo profile with a
// bus of its own) neither keeps the monitor from starting one here nor is
// ended by a relaunch here, although it runs the same program for the same
// user.
#include <QByteArray>
#include <QList>
#include <QString>

class MonitorSession
{
public:
    MonitorSession() = delete;

    // The session a process environment (NUL-separated "NAME=value"
    // entries, as /proc/<pid>/environ holds them) belongs to.
    static QString keyOfEnvironment(const QByteArray& environment);
    // This process's session.
    static QString currentKey();
    // The session of one of the user's processes; empty when its
    // environment cannot be read (it has ended, or it is not ours).
    static QString keyOfProcess(qint64 pid);
    // The user's processes of that exact program (a canonical path) in this
    // session.
    static QList<qint64> processesHere(const QString& program);
    // The user's processes of that program in other sessions.
    static QList<qint64> processesElsewhere(const QString& program);
};
