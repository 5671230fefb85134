#pragma once
// Running processes: only the user's own (real and effective uid ours) are
// listed or ended, found by their exact executable (the /proc/<pid>/exe link,
// not a command line or a shortened process name). Nothing goes through a
// shell. Applications by desktop-entry id are Basilo's lookup; this class
// works on executables.
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

class OBLProcesses
{
public:
    OBLProcesses() = delete;

    // executable: a file name (matched against the executable's name) or a
    // path (matched against the executable's canonical path).
    static QList<qint64> processesNamed(const QString& executable);
    static bool isRunning(const QString& executable);
    // The executable (its path) one process of ours runs; empty for one that
    // is not ours or has ended.
    static QString executable(qint64 pid);

    // Started detached (it outlives us); its pid, or -1.
    static qint64 launchDetached(const QString& program, const QStringList& arguments,
                                 const QString& workingDirectory = {});

    // SIGTERM; SIGKILL once the limit has passed on the clock in force (or
    // the clock was interrupted). True when the process has ended; false for
    // one that is not ours or did not exist.
    static bool terminate(qint64 pid, std::chrono::milliseconds limit);
    // Every one of ours running that executable, all at once; how many ended.
    static int terminateAll(const QString& executable, std::chrono::milliseconds limit);
};
