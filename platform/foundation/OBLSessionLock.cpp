#include "OBLSessionLock.h"

#include "OBLProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {

// The runtime folder the environment names, when it is one to use.
QString runtimeFolder(const QProcessEnvironment& environment)
{
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime) || !QFileInfo(runtime).isDir())
        return {};
    return QDir::cleanPath(runtime);
}

QString stateFolder(const QProcessEnvironment& environment)
{
    const QString state = environment.value(QStringLiteral("XDG_STATE_HOME"));
    if (!state.isEmpty() && QDir::isAbsolutePath(state))
        return QDir::cleanPath(state);
    QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty())
        home = QDir::homePath();
    return QDir::cleanPath(home + QStringLiteral("/.local/state"));
}

} // namespace

QString OBLSessionLock::path(const QString& name, const QProcessEnvironment& environment)
{
    const QString runtime = runtimeFolder(environment);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(name + QStringLiteral(".lock"));
    return QDir(stateFolder(environment) + QLatin1Char('/') + name)
        .filePath(QStringLiteral("%1-%2.lock").arg(name, QSysInfo::machineHostName()));
}

qint64 OBLSessionLock::holder(const QString& lockPath)
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!QLockFile(lockPath).getLockInfo(&pid, &host, &program) || pid <= 0)
        return -1;
    // A process id of another machine says nothing about this one's.
    if (host != QSysInfo::machineHostName())
        return -1;
    // The lock outlives a holder that was killed, and its process id may
    // since have been given to another program: the holder is the process
    // that still runs the program named in the lock.
    const QString running = OBLProcesses::executable(pid);
    if (running.isEmpty() || (!program.isEmpty() && QFileInfo(running).fileName() != program))
        return -1;
    return pid;
}

OBLSessionLock::OBLSessionLock(const QString& name) : m_lock(path(name))
{
    // A lock whose owner is gone is taken over, however old it is.
    m_lock.setStaleLockTime(0);
    // The state folder's lock lies in a folder of its own, which is the
    // user's alone (the runtime folder already is).
    if (runtimeFolder(QProcessEnvironment::systemEnvironment()).isEmpty())
        m_privateFolder = QFileInfo(m_lock.fileName()).absolutePath();
}

bool OBLSessionLock::tryLock()
{
    if (!m_privateFolder.isEmpty()) {
        QDir().mkpath(m_privateFolder);
        QFile::setPermissions(m_privateFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return m_lock.tryLock(0);
}
