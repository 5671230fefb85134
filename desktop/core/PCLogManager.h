#pragma once
// Gathers a problem report's diagnostics into the report's working folder:
// from the phone with adb pulls, from this computer the caches, the user
// defaults, the PIM data, the product's lines of the user journal and its
// crash reports. Nothing here reports a failure: a step that cannot run is
// skipped (and so is its progress).
//
// No private database or credential leaves the machine: the phone's provider
// databases are not pulled (their progress still counts, so the report's bar
// adds up), and SQLite files, "wifiPair.plist" and "PIMCache" stay out of the
// copies.
#include <QString>
#include <QStringList>

#include <atomic>

class OBLError;
class PCProgressDelegate;

class PCLogManager
{
public:
    static PCLogManager& sharedPCLogManager();

    PCProgressDelegate* progressDelegate() const { return m_progressDelegate.load(); }
    void setProgressDelegate(PCProgressDelegate* delegate) { m_progressDelegate.store(delegate); }

    // The working folder and the two roots below it.
    static QString userTrialDirectory();
    static QString deviceDataDirectory();
    static QString computerDataDirectory();

    // The phone's logs and sync folders (2 points per pull).
    void deviceSync();
    // This computer's material (2 points per finished step); limit: the most
    // journal lines kept, newest first when more match (see filterLogLines).
    void pcSync(qint64 limit);

    // Copies each entry of the source folder into the target, files and
    // folders whole, minus the private files named above; a failed copy is
    // skipped. Both may start with "~".
    static bool copyDirToDir(const QString& source, const QString& toDir);

    // The adb of the device framework with the arguments (no shell), output
    // and error read together; null when adb is missing or passed its
    // deadline (then it is killed and reaped). A time-out below 1 s means 10 s.
    static QString executeAdbTask(const QStringList& arguments, int adbtasktimeout, OBLError* error);

    // The lines naming the product or the program's process ("orbilo[pid]"),
    // each ended by "\r\n": in their order, or,
    // when more than limit match (limit 0: any), the newest limit (all for 0)
    // newest first; a negative limit keeps all in order. Text that is not
    // UTF-8 gives nothing.
    static QByteArray filterLogLines(const QByteArray& log, qint64 limit);

    // Whether logging is on in an installed program folder: its Info.json
    // "LSEnableLog", and with Pimora's settings file present its "log" too.
    static bool getLogState(const QString& appPath);
    // Writes the switch into the same files (each rewritten atomically) and
    // "OBLivingUpdateFlag" (2 or 0) into Basilo's; false when a list is missing.
    static bool setLogState(bool on, const QString& appPath);
    // Removes the caches, the user defaults and the PIM data.
    static bool deleteUserData();

    // The PIM bundle's data folder.
    static QString pimDataDirectory();

private:
    PCLogManager() = default;
    void addProgress(quint64 amount);

    std::atomic<PCProgressDelegate*> m_progressDelegate{nullptr};
};
