#pragma once
// The flash manager's inner state, shared by its source files (the runner,
// the output analysis, the step and its zip handling).
#include "FlashRomEnvironment.h"
#include "FlashRomManager.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

struct FlashRomManager::Private
{
    // Output lines of the tool runs (commandResults), guarded by resultLock.
    mutable std::mutex resultLock;
    QStringList commandResults;
    // YES while no output analysis runs.
    std::atomic<bool> analysisIsCancelled{true};
    std::thread analysisThread;
    // Wakes the analysis from its pause when it is stopped.
    std::mutex analysisLock;
    std::condition_variable analysisWake;
    std::atomic<long long> lastDisplayProgress{0};

    // The running command's end and its reaction to a broken transfer: the
    // analysis notifies here when it sets the failed phase, so the runner
    // stops the tool without waiting for its next poll.
    std::mutex runLock;
    std::condition_variable runChanged;

    std::mutex environmentLock;
    std::shared_ptr<FlashRomEnvironment> environment;
    std::shared_ptr<FlashRomEnvironment> currentEnvironment()
    {
        const std::scoped_lock lock(environmentLock);
        return environment ? environment : FlashRomEnvironment::engine();
    }

    // The reader of one command's output pipe (_startReadResult): whole
    // lines into commandResults until the pipe ends, or the tool has ended
    // (by itself or stopped by the runner) and its output is drained.
    void readResult(int fd, const std::atomic<bool>& childEnded);
};

namespace flashrom {

// Tool output as it may go into the log: serials of device lists and the
// values of identifying variables keep only their last four characters.
QString maskedOutput(const QString& line);
// Arguments joined by blanks, an unzip folder's name masked.
QString maskedArguments(const QStringList& params);
QString maskedOutput(const QStringList& lines);

namespace device {
// A phone reached over the serial tunnel (ACM), and its phone service's
// battery level text and reboot into the bootloader (30 s each).
bool isAcm(const PCDevicePtr& device);
QString batteryLevel(const PCDevicePtr& device);
bool rebootToBootloader(const PCDevicePtr& device);
} // namespace device

// The unzipped package's partial image (first, empty when none) and full
// image (second, empty when none) below the unzip folder.
QStringList findImages(const QString& folder);

namespace zip {
enum class Unzipped { Done, OpenFailed, Failed, Unsafe };
// Every entry of the archive into the folder (made when missing); an entry
// that names a path outside the folder (absolute, or through "..") stops
// the extraction as Unsafe, more than 4 GiB unpacked as Failed.
Unzipped extractAll(const QString& archive, const QString& folder, bool overwrite);
// The whole of one entry of the archive; nothing when the archive or the
// entry cannot be read.
std::optional<QByteArray> readEntry(const QString& archive, const QString& entry);
} // namespace zip

} // namespace flashrom
