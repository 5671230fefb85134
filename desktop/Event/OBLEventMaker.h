#pragma once
// The event maker: (re)builds the gallery's events from the library on one
// serial operation queue. A run queues one operation per requested kind
// (flag bits: 1 phone-made events, for a phone whose UI version reads 5.5 or
// more; 4 automatic; 8 timeline), in that order, and then a marker that
// posts OBL_NOTIFY_MAKEEVENT_DONE. A call during a run appends a whole run
// behind it. Edits of events ask isOperationWorking() first.
#include "OBLEventNotifications.h"
#include "OBLOperation.h"

#include <QString>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OBLOperationQueue;

// The end of a run: posts OBL_NOTIFY_MAKEEVENT_DONE when it runs, that is,
// after every operation queued before it finished.
class OBLEventMakeOpDone : public OBLOperation
{
protected:
    void main() override;
};

class OBLEventMaker
{
public:
    enum Flag : unsigned { PhoneEvents = 1, AutomaticEvents = 4, TimelineEvents = 8 };
    // The lowest phone UI version that keeps events of its own.
    static constexpr double phoneEventsVersion = 5.5;

    OBLEventMaker();
    virtual ~OBLEventMaker();

    static std::shared_ptr<OBLEventMaker> sharedOBLEventMaker();

    // Queues a run; always true.
    virtual bool startMakeEvents(unsigned flags);
    // The same; with waitFinish returns once the maker's queue is empty.
    // Always false.
    virtual bool startMakeEvents(unsigned flags, bool waitFinish);
    // Cancels the run: operations not begun never run (so no DONE), the
    // running one stops at its next check. Posts OBL_NOTIFY_MAKEEVENT_CANCELED
    // at once and OBL_NOTIFY_MAKEEVENT_TERMINATED once the queue is empty:
    // with wait on the calling thread, else on a thread of its own. Always true.
    bool terminateMakeEvents(bool wait);
    // A run is under way: more than one operation queued, or one that runs
    // and is not the end marker.
    bool isOperationWorking() const;
    // Final: cancels every queued operation, waits for the queue to empty
    // and lets go of it; later runs queue nothing.
    virtual void close();

    std::shared_ptr<OBLOperationQueue> queue() const;

    // Whether a phone UI version text ("5.5") keeps events of its own; a
    // missing or unreadable version reads as 0.
    static bool versionKeepsPhoneEvents(const QString& uiVersion);

private:
    // The phone-made events' operation for the connected phone, or null
    // (no phone, or a version below 5.5).
    std::shared_ptr<OBLOperation> phoneEventsOperation() const;

    mutable std::recursive_mutex m_mutex;
    std::shared_ptr<OBLOperationQueue> m_queue;
    // Threads that post OBL_NOTIFY_MAKEEVENT_TERMINATED; joined by close.
    std::vector<std::thread> m_terminations;
};
