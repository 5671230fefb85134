#pragma once
// The event maker: builds events on a serial operation queue, one
// operation per requested kind (flag bits: 1 phone-made, 4 automatic,
// 8 timeline), followed by an end marker that posts
// OBL_NOTIFY_MAKEEVENT_DONE. The kinds' work comes with the gallery-events
// subsystem; until then an operation makes nothing.
#include <QtGlobal>

#include <memory>
#include <mutex>

class OBLOperationQueue;

inline constexpr char OBL_NOTIFY_MAKEEVENT_DONE[] = "OBL_NOTIFY_MAKEEVENT_DONE";

class OBLEventMaker
{
public:
    enum Flag : int { PhoneEvents = 1, AutomaticEvents = 4, TimelineEvents = 8 };

    OBLEventMaker();
    virtual ~OBLEventMaker();

    static std::shared_ptr<OBLEventMaker> sharedOBLEventMaker();

    virtual void startMakeEvents(int flags);
    // With waitFinish: returns once the maker's queue is empty.
    virtual void startMakeEvents(int flags, bool waitFinish);
    // An event-making operation is queued or running.
    bool isOperationWorking() const;
    // Under its lock cancels every queued operation, waits for them to end
    // and lets go of its queue.
    virtual void close();

protected:
    // The work of one kind of events (one flag bit); runs on the maker's queue.
    virtual void makeEvents(Flag kind);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<OBLOperationQueue> m_queue;
};
