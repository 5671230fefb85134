#include "DCWatchedOperationQueue.h"

#include "DCCommonUtility.h"
#include "OBLMainThread.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

using Stub = DCWatchedOperationFinishedActionStub;

struct DCWatchedOperationRecords
{
    mutable std::mutex mutex;
    QHash<QString, Stub> table;
};

namespace {

[[noreturn]] void assertionFailure(const char* condition, const char* function, int line, const char* text)
{
    std::fprintf(stderr, "Assertion failure: %s in %s on line %s:%d. %s\n", condition, function,
                 "Utility/DCWatchedOperationQueue", line, text);
    std::fflush(stderr);
    std::abort();
}

// Actions for threads other than the main thread wait in one mailbox under a
// standard mutex; the queued call that wakes the thread carries nothing. The
// hand-over is then visible to the thread sanitizer, which does not see
// inside Qt's own event queue.
struct Delivery
{
    QPointer<QObject> dispatcher;
    std::function<void()> call;
};

std::mutex mailboxMutex;

std::vector<Delivery>& mailbox()
{
    static std::vector<Delivery> deliveries;
    return deliveries;
}

void drainMailboxOfCurrentThread()
{
    const QObject* here = QThread::currentThread()->eventDispatcher();
    std::vector<std::function<void()>> due;
    {
        const std::scoped_lock lock(mailboxMutex);
        std::erase_if(mailbox(), [&](Delivery& delivery) {
            if (!delivery.dispatcher)
                return true; // its thread has ended
            if (delivery.dispatcher.data() != here)
                return false;
            due.push_back(std::move(delivery.call));
            return true;
        });
    }
    for (const auto& call : due)
        call();
}

void deliverOnThread(const QPointer<QObject>& dispatcher, std::function<void()> call)
{
    const std::scoped_lock lock(mailboxMutex);
    QObject* target = dispatcher.data();
    if (!target)
        return;
    mailbox().push_back({dispatcher, std::move(call)});
    QMetaObject::invokeMethod(target, &drainMailboxOfCurrentThread, Qt::QueuedConnection);
}

// The end of one watched operation, on its way to the main thread. Whether
// it runs there or is dropped (the application went away first), its record
// leaves the table and the queue reference it holds is given up.
class PendingFinish
{
public:
    PendingFinish(std::shared_ptr<DCWatchedOperationRecords> records,
                  std::shared_ptr<DCWatchedOperationQueue> queue, QString key)
        : m_records(std::move(records)), m_queue(std::move(queue)), m_key(std::move(key))
    {
    }
    ~PendingFinish()
    {
        if (!m_handled)
            takeRecord();
    }
    PendingFinish(const PendingFinish&) = delete;
    PendingFinish& operator=(const PendingFinish&) = delete;

    // On the main thread.
    void didFinishOperation();

private:
    std::optional<Stub> takeRecord()
    {
        m_handled = true;
        const std::scoped_lock lock(m_records->mutex);
        const auto found = m_records->table.find(m_key);
        if (found == m_records->table.end())
            return std::nullopt;
        std::optional<Stub> stub(std::move(found.value()));
        m_records->table.erase(found);
        return stub;
    }

    std::shared_ptr<DCWatchedOperationRecords> m_records;
    std::shared_ptr<DCWatchedOperationQueue> m_queue; // the extra reference
    QString m_key;
    bool m_handled = false;
};

void PendingFinish::didFinishOperation()
{
    std::optional<Stub> stub = takeRecord();
    if (!stub || !stub->operation || !stub->operation->isFinished() || !stub->target)
        return;
    const bool cancelled = stub->operation->isCancelled();
    DCWatchedOperationQueue::Action action = cancelled ? stub->cancelAction : stub->finishedAction;
    if (!action)
        return;
    auto call = [action = std::move(action), target = stub->target, operation = stub->operation] {
        action(operation);
    };
    if (stub->queuedOnMainThread) {
        OBLMainThread::async(std::move(call));
        return;
    }
    deliverOnThread(stub->threadDispatcher, std::move(call));
}

} // namespace

DCWatchedOperationQueue::DCWatchedOperationQueue(const QString& name)
    : OBLOperationQueue(name), m_records(std::make_shared<DCWatchedOperationRecords>())
{
    if (!OBLMainThread::isMainThread())
        assertionFailure("0", "-[DCWatchedOperationQueue init]", 84,
                         "DCWatchedOperationQueue sould init in main thread!!!");
    m_uuid = DCCommonUtility::createUUID();
    m_queueThread = QThread::currentThread();
}

DCWatchedOperationQueue::~DCWatchedOperationQueue()
{
    bool empty = true;
    {
        const std::scoped_lock lock(m_records->mutex);
        empty = m_records->table.isEmpty();
    }
    if (!empty)
        assertionFailure("[self.operationToTargetActionDict count] == 0", "-[DCWatchedOperationQueue dealloc]", 95,
                         "self.operationToTargetActionDict not empty.");
}

QString DCWatchedOperationQueue::operationUUID(const std::shared_ptr<OBLOperation>& operation)
{
    return operation ? QString::number(operation->id()) : QString();
}

QString DCWatchedOperationQueue::addOperation(const std::shared_ptr<OBLOperation>& operation)
{
    return watch(operation, true, nullptr, {}, {});
}

QString DCWatchedOperationQueue::addOperation(const std::shared_ptr<OBLOperation>& operation,
                                              std::shared_ptr<void> target, Action finishedAction,
                                              Action cancelAction)
{
    const bool makeRecord = target && (finishedAction || cancelAction);
    return watch(operation, makeRecord, std::move(target), std::move(finishedAction), std::move(cancelAction));
}

QString DCWatchedOperationQueue::watch(const std::shared_ptr<OBLOperation>& operation, bool makeRecord,
                                       std::shared_ptr<void> target, Action finishedAction, Action cancelAction)
{
    if (!operation)
        return {};
    const QString key = operationUUID(operation);
    if (makeRecord) {
        Stub stub;
        stub.operation = operation;
        stub.target = std::move(target);
        stub.queuedOnMainThread = OBLMainThread::isMainThread();
        if (!stub.queuedOnMainThread)
            stub.threadDispatcher = QThread::currentThread()->eventDispatcher();
        stub.finishedAction = std::move(finishedAction);
        stub.cancelAction = std::move(cancelAction);
        {
            const std::scoped_lock lock(m_records->mutex);
            if (m_records->table.contains(key))
                return {}; // queued here already
            m_records->table.insert(key, std::move(stub));
        }
        auto pending = std::make_shared<PendingFinish>(m_records, weak_from_this().lock(), key);
        operation->setCompletionBlock([pending] {
            OBLMainThread::async([pending] { pending->didFinishOperation(); });
        });
    }
    if (!OBLOperationQueue::addOperation(operation)) {
        if (makeRecord)
            operation->setCompletionBlock({}); // drops the pending end, and with it the record
        return {};
    }
    return key;
}

void DCWatchedOperationQueue::cancelOprationByUUID(const QString& key)
{
    if (key.isNull())
        return;
    std::shared_ptr<OBLOperation> operation;
    {
        const std::scoped_lock lock(m_records->mutex);
        const auto found = m_records->table.constFind(key);
        if (found != m_records->table.constEnd())
            operation = found->operation;
    }
    // Cancelling a waiting operation finishes it at once: outside the lock.
    if (operation && !operation->isFinished() && !operation->isCancelled())
        operation->cancel();
}

void DCWatchedOperationQueue::invalidate()
{
    if (QThread::currentThread() != m_queueThread)
        return;
    QHash<QString, Stub> forgotten;
    {
        const std::scoped_lock lock(m_records->mutex);
        forgotten.swap(m_records->table);
    }
}

QHash<QString, DCWatchedOperationFinishedActionStub> DCWatchedOperationQueue::operationToTargetActionDict() const
{
    const std::scoped_lock lock(m_records->mutex);
    return m_records->table;
}
