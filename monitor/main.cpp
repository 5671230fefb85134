// OBLMonitor: one per user, without windows. A second copy exits at once
// with status 255 (the first holds a lock file in the user's runtime folder,
// or, where no runtime folder is set, in a folder of the user's own state
// that no other user can reach; never in a folder below /tmp that any user
// could have made first).
#include "AdbRunner.h"
#include "AppDelegate.h"
#include "MonitorUSBScanner.h"

#include "OBLClock.h"
#include "OBLCommandLine.h"
#include "PCLogControl.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>

#include <cstdio>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void quitOnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

QString lockPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("OBLMonitor.lock"));
    // The state folder may be shared by machines (a home on the network):
    // the lock names this machine.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = state + QStringLiteral("/OBLMonitor");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(QStringLiteral("OBLMonitor-%1.lock").arg(QSysInfo::machineHostName()));
}

} // namespace

int main(int argc, char** argv)
{
    // Read before the lock and the application object: --help and
    // --version answer without a display and without taking anyone's place.
    OBLCommandLine commandLine(
        QStringLiteral("OBLMonitor"), QStringLiteral(ORBILO_VERSION),
        QStringLiteral("Orbilo's USB monitor: prepares a plugged-in Zelto phone while Orbilo is closed (one per user)."),
        {
            {{QStringLiteral("-runMode")}, QStringLiteral("MODE"),
             QStringLiteral("how it was started (\"autoLaunched\" by its login entry)")},
            {{QStringLiteral("--verbose")}, {}, QStringLiteral("log each step on standard error (the debug level)")},
        },
        QStringLiteral("Without --verbose only warnings and errors are logged; ORBILO_LOG_LEVEL=error, warning,\n"
                       "debug or trace in the environment sets the lowest level logged."));
    commandLine.parse(argc, argv);
    if (commandLine.action() != OBLCommandLine::Action::run)
        return commandLine.answer();
    PCLogControl::setLogLevel(PCLogControl::programLogLevel(commandLine.isSet(QStringLiteral("--verbose"))));

    QLockFile instance(lockPath());
    // A lock whose owner is gone is taken over, however old it is.
    instance.setStaleLockTime(0);
    if (!instance.tryLock(0)) {
        std::fprintf(stderr, "OBLMonitor: another OBLMonitor runs for this user (%s): this one leaves\n",
                     qUtf8Printable(instance.fileName()));
        return 255;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OBLMonitor"));
    // The user's own adb server is not the monitor's to end.
    AdbRunner::keepToOwnServer(true);
    QApplication::setQuitOnLastWindowClosed(false);

    // SIGTERM (the desktop application ending its monitor) and SIGINT quit
    // in order: monitoring stops and the lock goes.
    QSocketNotifier* quitNotifier = nullptr;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        quitNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
        QObject::connect(quitNotifier, &QSocketNotifier::activated, &application, [] { QCoreApplication::quit(); });
        std::signal(SIGTERM, quitOnSignal);
        std::signal(SIGINT, quitOnSignal);
    }

    int status = 0;
    {
        AppDelegate delegate;
        QObject::connect(&application, &QCoreApplication::aboutToQuit, [&delegate] {
            delegate.applicationWillTerminate();
            // Ends every wait on the clock, the relaunch's among them.
            OBLClock::current()->interruptAll();
        });
        delegate.awakeFromNib();
        status = QApplication::exec();
    }
    return status;
}
