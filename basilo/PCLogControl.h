#pragma once
// The one logger of every desktop deliverable: a switch read once per process
// from the information list ("LSEnableLog"), a level, and two output calls.
//
// Lines go to standard error, each written with a single write so that lines
// of concurrent threads never interleave:
//   "<date> <time> <process>[<pid>] <thread description><formatted text>\n"
// The thread description is "<Thread <tid>>" or "<Thread <tid>, name = <name>>"
// (the QThread's object name; "main" for an unnamed main thread), followed by
// the caller's text with no separator, as the system log showed it.
//
// Formats are printf formats checked by the compiler; pass QString values
// through qPrintable().
#include <QString>

#include <functional>
#include <string>

class PCLogControl
{
public:
    PCLogControl() = delete;

    // Levels: 0 error, 1 warning, 2 debug (the initial level), 3 trace.
    // Trace lines stay out of a default log: they are for what is expected
    // to be missing on most machines, or too frequent to read.
    static constexpr int levelError = 0;
    static constexpr int levelWarning = 1;
    static constexpr int levelDebug = 2;
    static constexpr int levelTrace = 3;

    // Reads "LSEnableLog" from the main bundle's Info.json (the folder of the
    // running executable), unless the switch has been read already.
    static void initLogControl();
    // The same for the given deliverable folder; an empty path leaves logging
    // off. Whichever of the two init calls runs first wins.
    static void initLogControlWithBundle(const QString& bundlePath);
    // "trace", "debug", "warning" or "error" (exact spelling) set the level;
    // any other text keeps it. Then logs the resulting level.
    static void initLogLevel(const QString& level);
    // Sets the level from its name without a word; false (the level kept)
    // for a text that names none.
    static bool setLogLevel(const QString& level);
    // The level a program logs at: "debug" when asked on its command line
    // (verbose), else the one the environment variable ORBILO_LOG_LEVEL
    // names, else the one the setting names, else "warning". The initial
    // level above is the library's; a program lowers it at launch, so that
    // an installed program says only what went wrong unless asked.
    static QString programLogLevel(bool verbose, const QString& setting = {});
    // Reads the switch (initLogControl) and answers it.
    static bool isLogEnable();
    // True when the current level is at least the given one.
    static bool isLogLevelEnable(int level);

    // Writes a line at debug level (2) when logging is on.
    static void outputLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Writes a line at the given level when logging is on; a negative level
    // always passes the level test.
    static void outputLogFormat(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The lines this process wrote last (about 4 MB at most), as written,
    // oldest first: the log a problem report carries when the system kept
    // none of it.
    static std::string recentLines();

    // For tests: while a sink is set, every line that passes the level test
    // goes to it as the caller's text alone (no date, process or thread),
    // whatever the switch says, and not to standard error. The sink is called
    // on the logging thread; an empty function removes it.
    static void setTestLineSink(std::function<void(const std::string&)> sink);
};
