#include "HubrixProgram.h"

#include "AdbRunner.h"
#include "HubrixAppDelegate.h"
#include "HubrixLogindPower.h"
#include "HubrixProfileLock.h"
#include "OBLImageFile.h"
#include "OBLSingleton.h"
#include "OBLStallWatchdog.h"
#include "OBLUserDefaults.h"
#include "PCApplicationPalette.h"
#include "PCGracnoteTaskRunner.h"
#include "PCLogControl.h"
#include "PCMainWindow.h"
#include "QVOBLMainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <pthread.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
bool verboseAsked = false;

void quitSignalHandler(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing else is safe to do here.
    if (signalPipe[0] >= 0) {
        const ssize_t written = ::write(signalPipe[0], &byte, 1);
        (void)written;
    }
    errno = savedErrno;
}

// The signals that quit, through a self-pipe into the event loop.
class QuitSignals
{
public:
    QuitSignals()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [] {
            char bytes[16];
            while (::read(signalPipe[1], bytes, sizeof bytes) > 0) {
            }
            HubrixProgram::requestQuit();
        });
        struct sigaction action = {};
        action.sa_handler = quitSignalHandler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &m_oldTerm);
        ::sigaction(SIGINT, &action, &m_oldInt);
        // A program started with them blocked (its parent forked while
        // holding them) would never see them: the main thread takes them.
        sigset_t quitting;
        sigemptyset(&quitting);
        sigaddset(&quitting, SIGTERM);
        sigaddset(&quitting, SIGINT);
        ::pthread_sigmask(SIG_UNBLOCK, &quitting, &m_oldMask);
    }
    ~QuitSignals()
    {
        if (!m_notifier)
            return;
        // Blocked again as they were, for a caller that runs the program
        // in its own process.
        sigset_t blockedBefore;
        sigemptyset(&blockedBefore);
        for (const int signalNumber : {SIGTERM, SIGINT}) {
            if (sigismember(&m_oldMask, signalNumber) == 1)
                sigaddset(&blockedBefore, signalNumber);
        }
        ::pthread_sigmask(SIG_BLOCK, &blockedBefore, nullptr);
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        m_notifier.reset();
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldTerm = {};
    struct sigaction m_oldInt = {};
    sigset_t m_oldMask = {};
};

void logUncaughtException()
{
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            PCLogControl::outputLog("%s", e.what());
        } catch (...) {
            PCLogControl::outputLog("%s", "unknown exception");
        }
    }
    std::abort();
}

} // namespace

bool HubrixProgram::configureDatabaseLibrary()
{
    const bool threading = sqlite3_config(SQLITE_CONFIG_MULTITHREAD) == SQLITE_OK;
    const bool statistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    return threading && statistics;
}

void HubrixProgram::requestQuit()
{
    QCoreApplication::exit(0);
}

void HubrixProgram::nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Orbilo"));
    // Without an organisation a plain QSettings() is "Unknown
    // Organization/Orbilo.conf", a file nobody edits. Qt names the settings
    // file by the organisation's domain when no organisation name is set,
    // and the data and cache folders by the name alone: so the domain, not
    // the name, which would move every store below a second "Orbilo".
    QCoreApplication::setOrganizationDomain(QStringLiteral("Orbilo"));
}

void HubrixProgram::setVerbose(bool verbose)
{
    verboseAsked = verbose;
}

QString HubrixProgram::logLevel()
{
    return PCLogControl::programLogLevel(verboseAsked,
                                         OBLUserDefaults::objectForKey(QString::fromLatin1(kLogLevel)).toString());
}

int HubrixProgram::run(QApplication& application)
{
    nameApplication();
    // The menu entry the package installs: desktops (Wayland's above all)
    // tie the window to its name and icon by this; X11's window managers by
    // the window class, "Orbilo" (the application's name), which the entry
    // names as its StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orbilo.Orbilo"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.orbilo.Orbilo"), QIcon(QStringLiteral(":/icons/org.orbilo.Orbilo.svg"))));
    PCApplicationPalette::install();
    PCLogControl::initLogControl();
    // Set before the first line: an installed program says only what went
    // wrong unless asked (the launch step that sets it again says so).
    PCLogControl::setLogLevel(logLevel());

    // One program per profile, before anything opens its stores.
    HubrixProfileLock profile;
    switch (profile.acquire()) {
    case HubrixProfileLock::Outcome::holding:
        break;
    case HubrixProfileLock::Outcome::raised:
        std::printf("Orbilo already runs on this profile: its window comes to the front.\n");
        std::fflush(stdout);
        return 0;
    case HubrixProfileLock::Outcome::refused:
        std::fprintf(stderr, "orbilo: %s\n", qUtf8Printable(profile.why()));
        return 1;
    }

    // The user's own adb server is not ours to restart or end; the one our
    // commands start goes at quit.
    AdbRunner::keepToOwnServer(true);
    const auto ownServerNoMore = qScopeGuard([] { AdbRunner::keepToOwnServer(false); });

    // Containers have no logind (often no system bus): the application goes
    // on without power events, and says so once, in the log; standard output
    // is left to what the user asked for.
    HubrixLogindPower power;
    if (power.registerForSystemPower(&HubrixSystemPower::powerCallback))
        HubrixSystemPower::setRootPort(&power);
    else
        PCLogControl::outputLogFormat(PCLogControl::levelWarning, "IORegisterForSystemPower failed: no sleep and wake events");
    configureDatabaseLibrary();
    // Before the first worker reads a picture (see OBLImageFile).
    OBLImageFile::loadImageHandlers();
    PCGracnoteTaskRunner::installAsDefault();
    const std::terminate_handler previousHandler = std::set_terminate(&logUncaughtException);
    QuitSignals quitSignals;
    // Journeys measure the main thread's stalls from the event loop's start on;
    // its sleeps and phone calls from here.
    const std::unique_ptr<OBLStallWatchdog> stallWatchdog = OBLStallWatchdog::startFromEnvironment();

    bool launchFailed = false;
    {
        // Options other than ours (a test runner's, say) are left alone.
        QCommandLineParser parser;
        const QCommandLineOption classicOption(QStringLiteral("classic"),
                                               QStringLiteral("Opens the older main window."));
        parser.addOption(classicOption);
        (void)parser.parse(QCoreApplication::arguments());
        std::unique_ptr<QVOBLMainWindow> liveWindow;
        std::unique_ptr<PCMainWindow> classicWindow;
        OBLMainWindowInterface* window = nullptr;
        if (parser.isSet(classicOption)) {
            classicWindow = std::make_unique<PCMainWindow>();
            window = classicWindow.get();
        } else {
            liveWindow = std::make_unique<QVOBLMainWindow>();
            window = liveWindow.get();
        }
        HubrixAppDelegate delegate;
        delegate.setWindow(window);
        QMainWindow* const shown = liveWindow ? static_cast<QMainWindow*>(liveWindow.get()) : classicWindow.get();
        profile.setRaise([shown] {
            if (shown->isMinimized())
                shown->showNormal();
            shown->raise();
            shown->activateWindow();
        });
        // Qt's own quit on the last window closed is a posted event that any
        // window shown before it is handled takes back (a first-run tip placed
        // as the page's query ends, say): the program would then run on with
        // no window at all. The quit is asked for at once instead.
        const bool quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        application.setQuitOnLastWindowClosed(false);
        QMetaObject::Connection lastWindowClosed;
        if (delegate.applicationShouldTerminateAfterLastWindowClosed())
            lastWindowClosed =
                QObject::connect(&application, &QGuiApplication::lastWindowClosed, &HubrixProgram::requestQuit);
        try {
            delegate.applicationWillFinishLaunching();
            delegate.applicationDidFinishLaunching();
        } catch (const std::runtime_error& e) {
            // A launch that cannot go on (the media store does not open)
            // ends with its reason, not with an assertion.
            PCLogControl::outputLog("%s", e.what());
            std::fprintf(stderr, "%s\n", e.what());
            launchFailed = true;
        }
        if (!launchFailed) {
            if (stallWatchdog)
                stallWatchdog->startTicks();
            application.exec();
            delegate.applicationWillTerminate();
        }
        profile.setRaise({});
        QObject::disconnect(lastWindowClosed);
        application.setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    }
    // The shared objects go before the application object, last made first.
    OBLSingletons::destroyAll();
    HubrixSystemPower::setRootPort(nullptr);
    std::set_terminate(previousHandler);
    return launchFailed ? 1 : 0;
}
