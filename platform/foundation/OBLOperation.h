#pragma once
// A unit of work for an OBLOperationQueue: a block, or a subclass's main().
// Shared (std::shared_ptr) between its queue, its dependents and its owner.
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class OBLOperationQueue;

class OBLOperation
{
public:
    // Read once, when the operation is added to a queue.
    enum class QueuePriority { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };
    using Id = quint64;

    explicit OBLOperation(std::function<void()> block = {});
    virtual ~OBLOperation();
    OBLOperation(const OBLOperation&) = delete;
    OBLOperation& operator=(const OBLOperation&) = delete;

    // Unique for the life of the process: operations are told apart by it,
    // never by their (reusable) address.
    Id id() const;

    // Not yet started: the operation finishes without running (its
    // dependents and completion block go on). Running: only the flag, which
    // main() may read.
    void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    // Every dependency finished (a cancelled one counts as finished), or cancelled.
    bool isReady() const;

    // Dependencies may belong to other queues or to none. Add them before
    // the operation starts.
    void addDependency(const std::shared_ptr<OBLOperation>& operation);
    std::vector<std::shared_ptr<OBLOperation>> dependencies() const;

    QueuePriority queuePriority() const;
    void setQueuePriority(QueuePriority priority);
    // 0.0 to 1.0, default 0.5: below 0.5 the running thread is niced down.
    double threadPriority() const;
    void setThreadPriority(double priority);

    // Runs once the operation has finished (run or cancelled), on the thread
    // that finished it.
    void setCompletionBlock(std::function<void()> block);

    // Returns once the operation has finished (or the clock was interrupted).
    void waitUntilFinished();

protected:
    // The work; by default the block given at construction.
    virtual void main();

private:
    friend class OBLOperationQueue;
    friend struct OBLOperationQueueCore;
    struct Private;
    std::shared_ptr<Private> d;
};
