#pragma once
// An operation queue on threads of its own: at most maxConcurrentOperationCount
// operations run at once; among the ready ones the highest priority starts
// first, then the earliest added. Destroying the queue cancels what waits
// (it finishes unrun) and joins what runs.
#include "OBLOperation.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct OBLOperationQueueCore;

class OBLOperationQueue
{
public:
    explicit OBLOperationQueue(const QString& name = {});
    ~OBLOperationQueue();
    OBLOperationQueue(const OBLOperationQueue&) = delete;
    OBLOperationQueue& operator=(const OBLOperationQueue&) = delete;

    QString name() const;

    // 0 or less: the number of processor cores (the default).
    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    // False (nothing done) for a null operation or one already added to a
    // queue. A cancelled operation finishes at once, unrun.
    bool addOperation(const std::shared_ptr<OBLOperation>& operation);
    std::shared_ptr<OBLOperation> addOperation(std::function<void()> block);

    // Waiting and running operations, in the order they were added.
    std::vector<std::shared_ptr<OBLOperation>> operations() const;
    int operationCount() const;
    // Cancels every waiting and running operation at once: none of them
    // starts its work afterwards, even in a lane another one gave up.
    void cancelAllOperations();
    // Stops the queue for good, as its destruction does: what waits finishes
    // cancelled and unrun, what runs is waited for, the workers are joined,
    // and an operation added afterwards finishes unrun at once.
    void stopForGood();

    // Until nothing waits or runs, including operations that running ones
    // add meanwhile (or until the clock is interrupted). With a limit: false
    // when the limit passed first (measured on the clock in force).
    void waitUntilAllOperationsAreFinished();
    bool waitUntilAllOperationsAreFinished(std::chrono::milliseconds limit);

private:
    std::shared_ptr<OBLOperationQueueCore> d;
};
