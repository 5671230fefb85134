#pragma once
// The program's run around the application object: power events, the
// database library's set-up, the hook for uncaught exceptions, the signals
// that quit (SIGTERM, SIGINT), the main window and the application delegate
// through launch, the event loop and quit. Every way to quit (the last
// window closing, Quit, a signal) ends the event loop; the quit sequence
// then runs once, outside any dialog's loop, and the status is 0.
#include <QString>

class QApplication;

class HubrixProgram
{
public:
    HubrixProgram() = delete;

    // 0 when the program ran and quit, 1 when its launch failed; a second
    // start on a profile that a running program holds brings that program's
    // window to the front and returns 0 (1 when it does not answer).
    static int run(QApplication& application);
    // --verbose: debug lines too, whatever the environment or the settings say.
    static void setVerbose(bool verbose);
    // The level logged (PCLogControl::programLogLevel): --verbose, else
    // ORBILO_LOG_LEVEL, else the setting kLogLevel, else warnings and errors.
    static QString logLevel();
    // The program's name, set once before anything reads a setting: every
    // QSettings() of the program, its bundles' included, is then the one
    // Orbilo/Orbilo.conf that the settings helpers name.
    static void nameApplication();
    // Ends the event loop (and every dialog loop inside it); what a signal does.
    static void requestQuit();
    // Before any database is opened: connections are used from many threads,
    // one thread at a time each; no memory statistics.
    static bool configureDatabaseLibrary();
};
