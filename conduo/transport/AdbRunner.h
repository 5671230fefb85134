#pragma once
// Everything done with the Android Debug Bridge goes through run(): one adb
// process with an argument list (no shell), standard output and error in one
// pipe read while the process runs, and a deadline on the monotonic clock in
// force. The executable comes from the preference store ("AdbPathAos", or
// "AdbPathRuv" while the RUV flag is set; default Debian's /usr/bin/adb).
//
// Callers decide on the exit status first and read the text only loosely:
// Debian's adb words its answers differently from the builds the framework
// once shipped, and the classifiers below are the one place that knows how.
//
// No process is ever ended by name: killADBProcess() asks the server to go
// ("kill-server") and ends the runner's own adb children by pid.
#include <QString>
#include <QStringList>
#include <QVariant>

class OBLError;

class AdbRunner
{
public:
    AdbRunner() = delete;

    // Preference-store keys of the two executables.
    static const QString adbPathAosKey;
    static const QString adbPathRuvKey;
    static const QString defaultAdbPath;

    struct Result
    {
        // Null when the process never ran or was stopped at the deadline.
        QString output;
        // The exit status; -1 when the process did not end by itself.
        int exitStatus = -1;
    };

    // While one lives on a thread, that thread's tasks leave no log lines:
    // a retry says once that it retries, not at every attempt.
    class Quiet
    {
    public:
        Quiet();
        ~Quiet();
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        bool m_was;
    };

    // The classic runner: the output (also on a non-zero exit, with DCDomain
    // 4), or null with DCDomain 3 (no executable) or 5 (deadline passed).
    // timeoutSeconds 0 or less means 20 s.
    static QString executeAdbTask(const QStringList& arguments, int timeoutSeconds, OBLError* error);
    // The same with the exit status.
    static Result run(const QStringList& arguments, int timeoutSeconds, OBLError* error);

    // The process-wide RUV flag: selects the executable.
    static void setDeviceRuv(bool ruv);
    static bool getDeviceRuv();
    // The executable in force; empty when it is missing or not executable.
    static QString adbExecutable();

    // "adb kill-server", then every adb child of the runner still running is
    // killed by pid. A server of the user's (see keepToOwnServer) is left
    // running: only the children go.
    static void killADBProcess();

    // A program that shares the machine with the user's own adb keeps to the
    // server it started itself. From keepToOwnServer(true) on, a server that
    // answered on the server port (ANDROID_ADB_SERVER_PORT, else 5037) before
    // this process first ran adb, or one that ADB_SERVER_SOCKET names, is the
    // user's: no kill-server of ours reaches it. A server that one of our adb
    // commands started ("daemon started successfully") is ours until a
    // kill-server of ours ends it. Off (the framework's own behaviour: every
    // restart and clean-up stops whatever server answers) until a program
    // turns it on; turning it on or off forgets what was found.
    static void keepToOwnServer(bool keep);
    static bool keepsToOwnServer();
    // The server that answers is the user's, not ours (always false while
    // the program does not keep to its own server).
    static bool serverIsForeign();
    // Our adb commands started the server, and no kill-server of ours has
    // ended it since.
    static bool ownsServer();
    // Signals (SIGTERM), by pid, the current user's processes whose
    // executable has exactly that file name.
    static void killProcess(const QString& name);

    // The preference store shared with the desktop application.
    static void initAdbState(const QString& key, const QVariant& value);
    static QVariant readAdbState(const QString& key);

    // Answer classification.
    // "get-state" found the phone usable: exit 0 and the text "device".
    static bool isReachable(const Result& getState);
    // "error: device 'SER' not found", "device not found", also inside longer texts.
    static bool isDeviceNotFound(const QString& output);
    static bool isDeviceOffline(const QString& output);
    // The server had to be started by this command.
    static bool isServerRestarted(const QString& output);
    // A forward's local port is taken on the host.
    static bool isPortBusy(const QString& output);
    // "shell pm path" of a package the phone lacks: exit 1 without a word.
    static bool isPackageMissing(const Result& pmPath);
};
