// OBLMonitor: one per user's session, without windows. A second copy exits
// at once with status 255: the first holds the session's lock
// (OBLSessionLock), by which the desktop application also tells whether its
// session's monitor runs and ends it. A lock that cannot be written ends it
// with status 1.
#include "AdbRunner.h"
#include "AppDelegate.h"
#include "MonitorUSBScanner.h"
#include "OBLMonitorProgram.h"

#include "OBLClock.h"
#include "OBLCommandLine.h"
#include "OBLSessionLock.h"
#include "PCLogControl.h"

#include <QApplication>
#include <QSocketNotifier>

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

} // namespace

int main(int argc, char** argv)
{
    // Read before the lock and the application object: --help and
    // --version answer without a display and without taking anyone's place.
    OBLCommandLine commandLine(
        QStringLiteral("OBLMonitor"), QStringLiteral(ORBILO_VERSION),
        QStringLiteral("Orbilo's USB monitor: prepares a plugged-in Zelto phone while Orbilo is closed (one per session)."),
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

    // SIGTERM (the desktop application ending its monitor) and SIGINT quit
    // in order: monitoring stops and the lock goes. Caught before the lock
    // is taken: the desktop ends the holder of the lock, which may be a
    // monitor still starting; the signal waits in the pipe for the loop.
    const bool quitsInOrder = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0;
    if (quitsInOrder) {
        std::signal(SIGTERM, quitOnSignal);
        std::signal(SIGINT, quitOnSignal);
    }

    OBLSessionLock instance(OBLMonitorProgram::lockName);
    if (!instance.tryLock()) {
        if (instance.error() == QLockFile::LockFailedError) {
            std::fprintf(stderr, "OBLMonitor: another OBLMonitor runs in this session (%s): this one leaves\n",
                         qUtf8Printable(instance.fileName()));
            return 255;
        }
        // A lock file that could not be made or written (a full disk, a
        // folder it may not write in) is no sign of another monitor.
        std::fprintf(stderr, "OBLMonitor: the session's lock file %s could not be %s: this one leaves\n",
                     qUtf8Printable(instance.fileName()),
                     instance.error() == QLockFile::PermissionError ? "made in its folder"
                                                                     : "written (is the disk full?)");
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OBLMonitor"));
    // The user's own adb server is not the monitor's to end.
    AdbRunner::keepToOwnServer(true);
    QApplication::setQuitOnLastWindowClosed(false);

    if (quitsInOrder) {
        auto* quitNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
        QObject::connect(quitNotifier, &QSocketNotifier::activated, &application, [] { QCoreApplication::quit(); });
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
