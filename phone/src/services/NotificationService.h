#pragma once
// Carries server events from the phone to desktop clients. Components post
// an event as a platform broadcast; the service numbers it and keeps the
// newest 100. A client's long poll on "/NotificationService" is held open
// until events newer than the client's last one exist (or 58 s pass, after
// which the frame runs the same request again).
//
// One lock guards everything; what a reply carries is taken under it (the
// events themselves are shared, not copied) and written after it is
// released, record by record, so a slow client holds up nobody else.
//
// Memory is bounded: the queue by count and by bytes, the devices the
// service remembers by the clean-up timer (armed whenever a device goes
// idle) and by a count of idle devices beyond which the longest idle are
// forgotten.
#include "PThreadCondVariable.h"
#include "PThreadMutex.h"
#include "RuvServiceBase.h"
#include "http/IConnectionsListener.h"

#include <zuza/core/Subscriber.h>

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace com_pavex_ruv {

class ICommandQueue;
class ITimeInfo;

namespace http {
class IConnectionsManager;
}

// A subscriber that hands each broadcast to one callback.
class DemandSubscriber : public zuza::core::Subscriber {
public:
    explicit DemandSubscriber(const boost::function<void(const zuza::core::Demand&)>& callback);
    ~DemandSubscriber() override;
    void onReceive(zuza::core::Context* context, const zuza::core::Demand& demand) override;

private:
    boost::function<void(const zuza::core::Demand&)> callback;
};

class NotificationService : public RuvServiceBase,
                            public http::IConnectionsListener,
                            public boost::enable_shared_from_this<NotificationService> {
public:
    static const char* const HEADER_EVENTIDGREATERTHAN;
    static const char* const HEADER_DEVICEID;
    static const char* const EVENT_SYSTEM_CURRENT_MAX_EVENT_ID;
    static const char* const ACTION_SENT_EVT_TO_CDEVICE;
    static const char* const EXTRA_EVENT_TYPE;
    static const char* const EXTRA_EVENT_CONTENT;
    static constexpr int32_t Threshold_Of_EventsCount = 100;
    static constexpr int64_t RequestTimeout = 58000;
    static constexpr uint64_t MAX_SUBSCRIBE_INTERVAL = 5000;
    static constexpr uint32_t CHECK_TIME_INTERVAL = 10000;
    // Bytes of type and content the queue holds at most; a larger event is
    // refused.
    static constexpr size_t MAX_QUEUED_EVENT_BYTES = 1024 * 1024;
    // Idle devices remembered at most.
    static constexpr size_t MAX_IDLE_DEVICES = 256;

    struct EventStruct {
        std::string eventType;
        std::string eventContent;
        int64_t eventId;
    };
    typedef boost::shared_ptr<const EventStruct> EventPtr;
    typedef std::deque<EventPtr> EventQueue;

    struct Subscription {
        std::string deviceId;
        http::IHttpResponseChannel* responseChannel;  // not owned
        uint64_t connectionId;
        // When the poll began to wait, and whether it is to end now (with
        // the newest id) so that a waiting client gets its place.
        int64_t since = 0;
        bool yieldPlace = false;
    };
    typedef std::map<uint64_t, boost::shared_ptr<Subscription>> ConnectionSubscriptions;
    typedef std::map<std::string, ConnectionSubscriptions> SubscriptionMap;

    // Must be owned by a shared pointer: it registers itself as a connection
    // listener when started.
    NotificationService(const boost::shared_ptr<zuza::core::Context>& context,
                        http::IConnectionsManager& connectionsManager, ICommandQueue& commandQueue);
    ~NotificationService() override;

    void startService() override;
    void stopService() override;

    void onConnectionAdded(const uint64_t& connectionId) override;
    void onConnectionRemoved(const uint64_t& connectionId) override;
    // The poll that has waited longest ends with the newest id and its
    // connection closes, for a client that waits for a place.
    void onClientsWaiting() override;

    // One record of the wire format: "<id>:<type>:<content length>\n<content>".
    static void serializeEventToStringBuffer(int64_t id, const std::string& type, const std::string& content,
                                             std::string& out);
    // The position of the first event whose id is greater than the given one.
    static size_t locateEventsGreaterThan(const EventQueue& queue, int64_t id);

    // The devices the service keeps anything for (polling, idle, or with
    // waiting polls left); for diagnostics.
    size_t getKnownDeviceCount();

private:
    // What a poll answers once the lock is released.
    struct Reply {
        enum Kind { eNone, eEvents, eError } kind = eNone;
        uint32_t status = 0;
        std::string text;
        std::vector<EventPtr> events;
        // The connection closes after the reply.
        bool close = false;
    };

    void initObject();
    void onEventRecevied(const zuza::core::Demand& demand);
    void onHttpRequest(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    bool doGetEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                     const std::string& deviceId, Reply& reply);
    void checkRunningGetEventsAfterGettingEvents(const std::string& deviceId, uint64_t connectionId);
    int64_t createEventId();
    void appendToEventQueue(EventQueue& queue, int64_t id, const std::string& type, const std::string& content);
    bool isStateLess(const std::string& type) const;
    static std::string recordHead(int64_t id, const std::string& type, size_t contentLength);
    void sendPendingEvents(const EventQueue& queue, size_t position, Reply& reply);
    static void respondEvents(const std::vector<EventPtr>& events, http::IHttpResponseChannel& response,
                              bool close = false);
    static void respondError(http::IHttpResponseChannel& response, uint32_t status, const std::string& text);
    static void send(const Reply& reply, http::IHttpResponseChannel& response);
    static void addToPendingSubscriptions(SubscriptionMap& subscriptions, const boost::shared_ptr<Subscription>& entry);
    static void removeFromPendingSubscriptions(SubscriptionMap& subscriptions, const std::string& deviceId,
                                               uint64_t connectionId);
    void scheduleTimer(uint32_t delayMillis);
    void timerExpired();
    void checkActiveSubscribes();
    void forgetIdleDevice(const std::string& deviceId);

    PThreadMutex mutex;
    PThreadCondVariable condition;
    std::set<std::string> statelessEventTypes;
    int64_t lastEventId = 0;
    int64_t eventIdCounter = 0;
    EventQueue eventQueue;
    size_t queuedEventBytes = 0;
    std::map<std::string, int64_t> deviceIdleSince;
    std::map<std::string, int32_t> deviceRefCounts;
    int64_t timerScheduledAt;
    SubscriptionMap pendingSubscriptions;
    http::IConnectionsManager& connectionsManager;
    ITimeInfo* timeInfo;
    ICommandQueue& commandQueue;
    int32_t serviceState = 0;
    boost::shared_ptr<DemandSubscriber> demandSubscriber;
};

} // namespace com_pavex_ruv
