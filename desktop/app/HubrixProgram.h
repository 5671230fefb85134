#pragma once
// The program's run around the application object: power events, the
// database library's set-up, the hook for uncaught exceptions, the signals
// that quit (SIGTERM, SIGINT), the main window and the application delegate
// through launch, the event loop and quit. Every way to quit (the last
// window closing, Quit, a signal) ends the event loop; the quit sequence
// then runs once, outside any dialog's loop, and the status is 0.
class QApplication;

class HubrixProgram
{
public:
    HubrixProgram() = delete;

    static int run(QApplication& application);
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
