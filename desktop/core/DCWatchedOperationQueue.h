#pragma once
// An operation queue that watches what it runs: when an operation queued with
// a target ends, the target's finished action (or, for a cancelled operation,
// its cancel action) is called with the operation on the thread that queued
// it. Each queued operation gets a text key by which it can be cancelled.
//
// Hold a queue in a std::shared_ptr: every watched operation keeps its queue
// alive until the operation's end has been handled on the main thread.
// The queue takes the completion block of the operations it watches.
#include "OBLOperationQueue.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

class QThread;

// The record of one watched operation.
struct DCWatchedOperationFinishedActionStub
{
    using Action = std::function<void(const std::shared_ptr<OBLOperation>&)>;

    std::shared_ptr<OBLOperation> operation;
    std::shared_ptr<void> target; // kept alive until the action has run
    // Where the action runs: the main thread, or the event loop of the
    // queuing thread, reached through its event dispatcher (none when that
    // thread runs no event loop: the action is then never called).
    bool queuedOnMainThread = false;
    QPointer<QObject> threadDispatcher;
    Action finishedAction;
    Action cancelAction;
};

class DCWatchedOperationQueue : public OBLOperationQueue, public std::enable_shared_from_this<DCWatchedOperationQueue>
{
public:
    using Action = DCWatchedOperationFinishedActionStub::Action;

    // Main thread only: made elsewhere the program stops.
    explicit DCWatchedOperationQueue(const QString& name = {});
    // Destroying a queue that still watches operations stops the program.
    virtual ~DCWatchedOperationQueue();

    // Tracked and cleaned up; nobody is called. A null key (nothing queued)
    // for a null operation or one that belongs to a queue already.
    virtual QString addOperation(const std::shared_ptr<OBLOperation>& operation);
    // Watched only with a target and at least one action; queued either way.
    virtual QString addOperation(const std::shared_ptr<OBLOperation>& operation, std::shared_ptr<void> target,
                                 Action finishedAction, Action cancelAction);
    // The same with member functions of the target (either may be null).
    template<class T>
    using MemberAction = std::type_identity_t<void (T::*)(const std::shared_ptr<OBLOperation>&)>;
    template<class T>
    QString addOperation(const std::shared_ptr<OBLOperation>& operation, const std::shared_ptr<T>& target,
                         MemberAction<T> finishedAction, MemberAction<T> cancelAction)
    {
        return addOperation(operation, std::shared_ptr<void>(target), memberAction(target.get(), finishedAction),
                            memberAction(target.get(), cancelAction));
    }

    // Cancels the watched operation under the key unless it has finished or
    // was cancelled already.
    void cancelOprationByUUID(const QString& key);
    // Forgets every record: no pending action is called any more. Acts on
    // the main thread only.
    void invalidate();

    // The operation's id as text: never reused within the process, unlike
    // an address.
    static QString operationUUID(const std::shared_ptr<OBLOperation>& operation);

    QString uuid() const { return m_uuid; }
    QThread* queueThread() const { return m_queueThread; }
    QHash<QString, DCWatchedOperationFinishedActionStub> operationToTargetActionDict() const;

private:
    template<class T>
    static Action memberAction(T* target, void (T::*action)(const std::shared_ptr<OBLOperation>&))
    {
        if (!target || !action)
            return {};
        return [target, action](const std::shared_ptr<OBLOperation>& operation) { (target->*action)(operation); };
    }

    QString watch(const std::shared_ptr<OBLOperation>& operation, bool makeRecord, std::shared_ptr<void> target,
                  Action finishedAction, Action cancelAction);

    QString m_uuid;
    QThread* m_queueThread = nullptr;
    std::shared_ptr<struct DCWatchedOperationRecords> m_records;
};
