// OBLMonitor: one per user, without windows. A second copy exits at once
// with status 255 (the first holds a lock file in the user's runtime folder).
#include "AppDelegate.h"
#include "MonitorUSBScanner.h"

#include "OBLClock.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>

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
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QStringLiteral("OBLMonitor.lock"));
}

} // namespace

int main(int argc, char** argv)
{
    QLockFile instance(lockPath());
    // A lock whose owner is gone is taken over, however old it is.
    instance.setStaleLockTime(0);
    if (!instance.tryLock(0))
        return 255;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OBLMonitor"));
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
