#pragma once
// The flash step (a downloaded package verified against the phone and
// flashed with the maker's fastboot build), its output analysis and
// progress, and the command runner through which every adb and fastboot
// command of the program runs, one at a time under the program-wide command
// lock.
//
// Tools: "adb" is the device framework's adb setting (AdbPathAos, or
// AdbPathRuv when WQDeviceManager::getIsRuv()); "fastboot" the setting
// "FastbootPath" (default Debian's /usr/bin/fastboot). Children start by
// posix_spawn with an argument list (no shell), output and errors on one
// pipe.
#include "BaseManager.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class FlashRomEnvironment;
class FOTAFlashDelegate;
class OBLError;

class FlashRomManager : public BaseManager
{
public:
    // executeCommand's answers.
    enum Run : int { RunNotRun = 0, RunFinished = 2, RunStopped = 3 };
    // Flash phases (_flashStatus).
    enum Phase : int { PhaseChecks = 0, PhasePartial = 1, PhaseFull = 2, PhaseFailed = 8 };

    static inline const QString fastbootPathKey = QStringLiteral("FastbootPath");
    static inline const QString defaultFastbootPath = QStringLiteral("/usr/bin/fastboot");

    FlashRomManager();
    // Stops the analysis and any running command, joined.
    ~FlashRomManager() override;

    bool process(const QString& key) override;
    bool cancell() override;

    bool checkBatteryForDevice(const QString& key);
    bool checkRom(const QString& romPath, const QString& forDevice, bool upgrade);
    bool checkRomFromExternal(const QString& romPath, const QString& forDevice, bool overwrite);
    bool flashRomUsingZeltoFastboot(const QString& key, const QString& romPath, bool upgrade);
    // <working folder>/<stored key text>.
    bool removeTmpRomZipForDevice(const QString& key);
    static QString unzipFolderForDevice(const QString& key);

    // The runner: RunNotRun, RunFinished or RunStopped.
    int executeCommand(const QString& tool, const QStringList& params, int timeoutSeconds, OBLError* error = nullptr);
    QStringList getCommandResults() const;

    // Output analysis and progress.
    int calProgress(const QString& key, long long value);
    static long long getNumberInString(const QString& text, int startPos);
    int flashStatus() const { return m_flashStatus.load(); }
    void setFlashStatus(int phase) { m_flashStatus.store(phase); }
    int fastbootStatus() const { return m_fastbootStatus.load(); }

    void setStatus(int status, const QString& forDevice);

    FOTAFlashDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(FOTAFlashDelegate* delegate) { m_delegate.store(delegate); }

    // The output analysis thread for the phone (started before the first
    // flash pass), and its stop (joined).
    void _startAnalysisResult(const QString& key);
    void _stopAnalysisResult();

    // What the step reads and tells outside the manager: the engine's
    // managers unless a test put another in place (null: the engine's).
    void setEnvironment(std::shared_ptr<FlashRomEnvironment> environment);

    // The program-wide command lock (also held by the flash sequence in its
    // settle pauses).
    static std::recursive_mutex& commandLock();

private:
    struct Private;
    std::unique_ptr<Private> d;
    std::atomic<int> m_flashStatus{PhaseChecks};
    std::atomic<int> m_fastbootStatus{4};
    std::atomic<bool> m_forbidCancel{false};
    std::atomic<FOTAFlashDelegate*> m_delegate{nullptr};
};
