#pragma once
// The flash manager's inner state, shared by its source files (the runner,
// the output analysis, the step and its zip handling).
#include "FlashRomManager.h"

#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct FlashRomManager::Private
{
    // Output lines of the tool runs (commandResults), guarded by resultLock.
    mutable std::mutex resultLock;
    QStringList commandResults;
    // YES while no output analysis runs.
    std::atomic<bool> analysisIsCancelled{true};
    std::thread analysisThread;
    std::atomic<long long> lastDisplayProgress{0};

    // The running command's end and its reaction to a broken transfer: the
    // analysis notifies here when it sets the failed phase, so the runner
    // stops the tool without waiting for its next poll.
    std::mutex runLock;
    std::condition_variable runChanged;

    // The reader of one command's output pipe (_startReadResult): whole
    // lines into commandResults until the pipe ends, the runner stops it, or
    // the tool has ended and its output is drained.
    void readResult(int fd, const std::atomic<bool>& stop, const std::atomic<bool>& childEnded);
};

namespace flashrom {

// Tool output as it may go into the log: serials of device lists and the
// values of identifying variables keep only their last four characters.
QString maskedOutput(const QString& line);
QString maskedOutput(const QStringList& lines);

} // namespace flashrom
