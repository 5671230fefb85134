#include "services/NotificationService.h"

#include "ICommandQueue.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"
#include "ServiceTimings.h"
#include "TimeInfo.h"
#include "data_binding/TextConversions.h"
#include "http/IConnectionsManager.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/header.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>
#include <zuza/core/DemandFilter.h>

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <cinttypes>
#include <cstdio>
#include <limits>

namespace com_pavex_ruv {

const char* const NotificationService::HEADER_EVENTIDGREATERTHAN = "X-Pavex-EventIDGreaterThan";
const char* const NotificationService::HEADER_DEVICEID = "X-Pavex-DeviceID";
const char* const NotificationService::EVENT_SYSTEM_CURRENT_MAX_EVENT_ID = "sys-max-evt-id";
const char* const NotificationService::ACTION_SENT_EVT_TO_CDEVICE = "com.pavex.ruv.pavexconnect.ACTION_SENT_EVT_TO_CDEVICE";
const char* const NotificationService::EXTRA_EVENT_TYPE = "not.evt";
const char* const NotificationService::EXTRA_EVENT_CONTENT = "not.evtcontent";

namespace {

enum { eCreated = 0, eRunning = 1, eStopped = 2 };
constexpr int64_t kNoTimerPending = std::numeric_limits<int64_t>::max();
// A reply goes out in writes of about this size.
constexpr size_t kReplyPieceBytes = 64 * 1024;

size_t sizeOf(const NotificationService::EventStruct& event)
{
    return event.eventType.size() + event.eventContent.size();
}

// The record format separates type and content by ":" and a line feed; a
// type holding either would make every later record unreadable.
bool isWellFormedType(const std::string& type)
{
    return type.find_first_of(":\r\n") == std::string::npos;
}

} // namespace

DemandSubscriber::DemandSubscriber(const boost::function<void(const zuza::core::Demand&)>& callback)
    : callback(callback)
{
}

DemandSubscriber::~DemandSubscriber()
{
    awaitDeliveries();
}

void DemandSubscriber::onReceive(zuza::core::Context*, const zuza::core::Demand& demand)
{
    if (callback)
        callback(demand);
}

NotificationService::NotificationService(const boost::shared_ptr<zuza::core::Context>& context,
                                         http::IConnectionsManager& connectionsManager, ICommandQueue& commandQueue)
    : RuvServiceBase(context),
      timerScheduledAt(kNoTimerPending),
      connectionsManager(connectionsManager),
      timeInfo(TimeInfo::getInstance()),
      commandQueue(commandQueue)
{
    registerServiceFuncs<NotificationService>(this, {
        {"/", &NotificationService::onHttpRequest},
    });
    eventIdCounter = timeInfo->getCurrentTimeInMillis();
    initObject();
}

NotificationService::~NotificationService()
{
    // Ends the deliveries in progress before the members they use go away.
    demandSubscriber.reset();
}

void NotificationService::initObject()
{
    statelessEventTypes.insert("sync-now");
    demandSubscriber =
        boost::make_shared<DemandSubscriber>(boost::bind(&NotificationService::onEventRecevied, this, boost::placeholders::_1));
}

void NotificationService::startService()
{
    ScopedMutexLock lock(&mutex);
    if (serviceState != eCreated)
        return;
    serviceState = eRunning;
    getContext()->registerSubscriber(demandSubscriber.get(), zuza::core::DemandFilter(ACTION_SENT_EVT_TO_CDEVICE));
    // Polls of clients that went away then end at once, not at their time-out.
    connectionsManager.addConnectionsListener(shared_from_this());
}

void NotificationService::stopService()
{
    ScopedMutexLock lock(&mutex);
    if (serviceState != eRunning)
        return;
    serviceState = eStopped;
    getContext()->unregisterSubscriber(demandSubscriber.get());
    connectionsManager.removeConnectionsListener(shared_from_this());
    pendingSubscriptions.clear();
    eventQueue.clear();
    queuedEventBytes = 0;
    deviceIdleSince.clear();
    condition.signalAll();
}

void NotificationService::onEventRecevied(const zuza::core::Demand& demand)
{
    ScopedMutexLock lock(&mutex);
    if (serviceState != eRunning)
        return;
    const std::string type = toStdString(demand.getStringExtra(EXTRA_EVENT_TYPE));
    const std::string content = toStdString(demand.getStringExtra(EXTRA_EVENT_CONTENT));
    if (!isWellFormedType(type)) {
        RUV_LOG(4, "the event-type contains ':' or a line-break => ignore the event");
        return;
    }
    if (type.size() + content.size() > MAX_QUEUED_EVENT_BYTES) {
        RUV_LOG(4, "the event is larger than %zu bytes => ignore the event", MAX_QUEUED_EVENT_BYTES);
        return;
    }
    const int64_t id = createEventId();
    lastEventId = id;
    appendToEventQueue(eventQueue, id, type, content);
    condition.signalAll();
}

int64_t NotificationService::createEventId()
{
    return ++eventIdCounter;
}

bool NotificationService::isStateLess(const std::string& type) const
{
    return statelessEventTypes.count(type) != 0;
}

void NotificationService::appendToEventQueue(EventQueue& queue, int64_t id, const std::string& type,
                                             const std::string& content)
{
    if (isStateLess(type)) {
        const auto older = std::find_if(queue.begin(), queue.end(),
                                        [&](const EventPtr& event) { return event->eventType == type; });
        if (older != queue.end()) {
            queuedEventBytes -= sizeOf(**older);
            queue.erase(older);
        }
    }
    queue.push_back(boost::make_shared<const EventStruct>(EventStruct{type, content, id}));
    queuedEventBytes += sizeOf(*queue.back());
    // The oldest go first, past the count or the bytes; a new event always
    // fits on its own.
    while (queue.size() > size_t(Threshold_Of_EventsCount) || queuedEventBytes > MAX_QUEUED_EVENT_BYTES) {
        queuedEventBytes -= sizeOf(*queue.front());
        queue.pop_front();
    }
}

size_t NotificationService::locateEventsGreaterThan(const EventQueue& queue, int64_t id)
{
    const auto first = std::upper_bound(queue.begin(), queue.end(), id,
                                        [](int64_t value, const EventPtr& event) { return value < event->eventId; });
    return size_t(first - queue.begin());
}

std::string NotificationService::recordHead(int64_t id, const std::string& type, size_t contentLength)
{
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%llu:", static_cast<unsigned long long>(id));
    std::string head = numbers;
    head += type;
    std::snprintf(numbers, sizeof numbers, ":%zu\n", contentLength);
    head += numbers;
    return head;
}

void NotificationService::serializeEventToStringBuffer(int64_t id, const std::string& type,
                                                       const std::string& content, std::string& out)
{
    out += recordHead(id, type, content.size());
    out += content;
}

void NotificationService::sendPendingEvents(const EventQueue& queue, size_t position, Reply& reply)
{
    reply.events.assign(queue.begin() + std::ptrdiff_t(position), queue.end());
    if (reply.events.empty()) {
        reply.kind = Reply::eError;
        reply.status = 500;
        reply.text = "Failed to serailize the events";
    } else {
        reply.kind = Reply::eEvents;
    }
}

void NotificationService::respondEvents(const std::vector<EventPtr>& events, http::IHttpResponseChannel& response,
                                        bool close)
{
    size_t length = 0;
    for (const EventPtr& event : events)
        length += recordHead(event->eventId, event->eventType, event->eventContent.size()).size()
                  + event->eventContent.size();
    http::responsehead head(200);
    if (close)
        head.addHeader(http::header::HEADER_CONNECTION, "close");
    head.addHeader(http::header::HEADER_CONTENT_LENGTH, std::to_string(length));
    head.addHeader(http::header::HEADER_CONTENT_TYPE, "text/xml; charset=utf-8");
    if (response.writeResponseHead(head) < 1)
        return;
    // The records go out as they are written, a piece at a time: the reply
    // is never held whole.
    http::ByteBufferPtr piece = boost::make_shared<http::ByteBuffer>();
    for (const EventPtr& event : events) {
        const std::string record = recordHead(event->eventId, event->eventType, event->eventContent.size());
        piece->insert(piece->end(), record.begin(), record.end());
        piece->insert(piece->end(), event->eventContent.begin(), event->eventContent.end());
        if (piece->size() >= kReplyPieceBytes) {
            if (response.writeResponseContent(piece) < 0)
                return;
            piece = boost::make_shared<http::ByteBuffer>();
        }
    }
    if (!piece->empty())
        response.writeResponseContent(piece);
}

void NotificationService::respondError(http::IHttpResponseChannel& response, uint32_t status, const std::string& text)
{
    http::responsehead head(status);
    head.addHeader(http::header::HEADER_CONNECTION, "Close");
    if (!text.empty()) {
        head.addHeader(http::header::HEADER_CONTENT_TYPE, "text/plain");
        head.addHeader(http::header::HEADER_CONTENT_LENGTH, std::to_string(text.size()));
    }
    response.writeResponseHead(head);
    if (!text.empty())
        response.writeResponseContent(boost::make_shared<http::ByteBuffer>(text.begin(), text.end()));
}

void NotificationService::send(const Reply& reply, http::IHttpResponseChannel& response)
{
    if (reply.kind == Reply::eEvents)
        respondEvents(reply.events, response, reply.close);
    else if (reply.kind == Reply::eError)
        respondError(response, reply.status, reply.text);
}

void NotificationService::onHttpRequest(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    const boost::shared_ptr<http::requesthead> head = request.getRequestHead();
    const std::string deviceId = head ? head->getHeaderValue(HEADER_DEVICEID) : std::string();
    if (deviceId.empty()) {
        respondError(response, 400, std::string(HEADER_DEVICEID) + " is absent");
        return;
    }
    const uint64_t connectionId = request.getConnectionID();
    Reply reply;
    bool polled = false;
    {
        ScopedMutexLock lock(&mutex);
        if (serviceState != eRunning) {
            reply.kind = Reply::eError;
            reply.status = 500;
            reply.text = "server is down";
        } else {
            deviceIdleSince.erase(deviceId);
            ++deviceRefCounts[deviceId];
            doGetEvents(request, response, deviceId, reply);
            polled = true;
        }
    }
    send(reply, response);
    // A wait that ended without events leaves the request open: the frame
    // runs it again, with a fresh wait.
    if (reply.kind == Reply::eNone)
        request.requestRedispatch();
    if (polled) {
        ScopedMutexLock lock(&mutex);
        checkRunningGetEventsAfterGettingEvents(deviceId, connectionId);
    }
}

bool NotificationService::doGetEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                                      const std::string& deviceId, Reply& reply)
{
    const boost::shared_ptr<http::requesthead> head = request.getRequestHead();
    if (!head) {
        reply = {Reply::eError, 400, "no request", {}};
        return false;
    }
    const std::string lastIdText = head->getHeaderValue(HEADER_EVENTIDGREATERTHAN);
    if (lastIdText.empty()) {
        EventQueue current;
        current.push_back(boost::make_shared<const EventStruct>(EventStruct{EVENT_SYSTEM_CURRENT_MAX_EVENT_ID, "", lastEventId}));
        sendPendingEvents(current, 0, reply);
        return true;
    }
    long long lastId = 0;
    if (!parseLongLong(lastIdText, lastId)) {
        reply = {Reply::eError, 400,
                 std::string("The value of ") + HEADER_EVENTIDGREATERTHAN + " is not a long integer.", {}};
        return false;
    }
    size_t position = locateEventsGreaterThan(eventQueue, lastId);
    if (position != eventQueue.size()) {
        sendPendingEvents(eventQueue, position, reply);
        return true;
    }

    const uint64_t connectionId = request.getConnectionID();
    const int64_t start = timeInfo->getCurrentTimeInMillis();
    addToPendingSubscriptions(pendingSubscriptions, boost::make_shared<Subscription>(
                                                        Subscription{deviceId, &response, connectionId, start, false}));
    const int64_t timeout = ServiceTimings::current().pollTimeoutMillis.value_or(RequestTimeout);
    int64_t wait = timeout;
    for (;;) {
        condition.wait_timed(&mutex, wait);
        if (serviceState != eRunning)
            break;
        const auto device = pendingSubscriptions.find(deviceId);
        if (device == pendingSubscriptions.end())
            break;
        const auto subscription = device->second.find(connectionId);
        if (subscription == device->second.end() || subscription->second->responseChannel != &response)
            break;
        if (subscription->second->yieldPlace) {
            // A client waits for this place: the poll ends now with the
            // newest id, and the connection closes; its client polls again.
            removeFromPendingSubscriptions(pendingSubscriptions, deviceId, connectionId);
            EventQueue current;
            current.push_back(boost::make_shared<const EventStruct>(
                EventStruct{EVENT_SYSTEM_CURRENT_MAX_EVENT_ID, "", lastEventId}));
            sendPendingEvents(current, 0, reply);
            reply.close = true;
            break;
        }
        const int64_t elapsed = timeInfo->getCurrentTimeInMillis() - start;
        if (elapsed >= timeout)
            break;
        position = locateEventsGreaterThan(eventQueue, lastId);
        if (position != eventQueue.size()) {
            removeFromPendingSubscriptions(pendingSubscriptions, deviceId, connectionId);
            sendPendingEvents(eventQueue, position, reply);
            break;
        }
        if (connectionsManager.isConnectionClosed(connectionId))
            break;
        wait = timeout - elapsed;
    }
    return true;
}

void NotificationService::checkRunningGetEventsAfterGettingEvents(const std::string& deviceId, uint64_t)
{
    const auto count = deviceRefCounts.find(deviceId);
    if (count == deviceRefCounts.end()) {
        RUV_LOG(4, "Invalid reference-count of device %s", deviceId.c_str());
        return;
    }
    const int32_t remaining = count->second - 1;
    deviceRefCounts.erase(count);
    if (remaining > 0) {
        deviceRefCounts[deviceId] = remaining;
        return;
    }
    deviceIdleSince.emplace(deviceId, timeInfo->getCurrentTimeInMillis());
    // A client that keeps its connection and polls under ever new device
    // ids would be remembered for ever if only a closed connection armed
    // the timer; and within the timer's delay the longest idle give way.
    while (deviceIdleSince.size() > MAX_IDLE_DEVICES) {
        const auto oldest = std::min_element(deviceIdleSince.begin(), deviceIdleSince.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
        forgetIdleDevice(oldest->first);
    }
    scheduleTimer(ServiceTimings::current().cleanupDelayMillis.value_or(CHECK_TIME_INTERVAL));
}

void NotificationService::forgetIdleDevice(const std::string& deviceId)
{
    // An idle device has no poll running: nothing waits on what goes.
    pendingSubscriptions.erase(deviceId);
    deviceIdleSince.erase(deviceId);
}

size_t NotificationService::getKnownDeviceCount()
{
    ScopedMutexLock lock(&mutex);
    std::set<std::string> devices;
    for (const auto& entry : deviceIdleSince)
        devices.insert(entry.first);
    for (const auto& entry : deviceRefCounts)
        devices.insert(entry.first);
    for (const auto& entry : pendingSubscriptions)
        devices.insert(entry.first);
    return devices.size();
}

void NotificationService::addToPendingSubscriptions(SubscriptionMap& subscriptions,
                                                    const boost::shared_ptr<Subscription>& entry)
{
    subscriptions[entry->deviceId].emplace(entry->connectionId, entry);
}

void NotificationService::removeFromPendingSubscriptions(SubscriptionMap& subscriptions, const std::string& deviceId,
                                                         uint64_t connectionId)
{
    const auto device = subscriptions.find(deviceId);
    if (device == subscriptions.end())
        return;
    device->second.erase(connectionId);
    if (device->second.empty())
        subscriptions.erase(device);
}

void NotificationService::scheduleTimer(uint32_t delayMillis)
{
    const int64_t now = timeInfo->getCurrentTimeInMillis();
    if (now >= timerScheduledAt)
        return;
    timerScheduledAt = now;
    const boost::weak_ptr<NotificationService> self = weak_from_this();
    commandQueue.postDelayedEvent(
        [self] {
            if (const boost::shared_ptr<NotificationService> service = self.lock())
                service->timerExpired();
        },
        delayMillis);
}

void NotificationService::timerExpired()
{
    ScopedMutexLock lock(&mutex);
    timerScheduledAt = kNoTimerPending;
    checkActiveSubscribes();
}

void NotificationService::checkActiveSubscribes()
{
    bool wake = false;
    for (auto& [deviceId, subscriptions] : pendingSubscriptions) {
        const bool hadAny = !subscriptions.empty();
        std::erase_if(subscriptions,
                      [this](const auto& entry) { return connectionsManager.isConnectionClosed(entry.first); });
        if (hadAny && subscriptions.empty())
            wake = true;
    }

    const int64_t now = timeInfo->getCurrentTimeInMillis();
    const uint64_t idleLimit = ServiceTimings::current().deviceIdleMillis.value_or(MAX_SUBSCRIBE_INTERVAL);
    std::vector<std::string> expired;
    for (const auto& [deviceId, idleSince] : deviceIdleSince) {
        // Unsigned on purpose: a clock set back counts as expired too.
        if (static_cast<uint64_t>(now - idleSince) > idleLimit)
            expired.push_back(deviceId);
    }
    for (const std::string& deviceId : expired)
        forgetIdleDevice(deviceId);
    if (!expired.empty() || wake)
        condition.signalAll();
    if (!pendingSubscriptions.empty() || !deviceIdleSince.empty())
        scheduleTimer(ServiceTimings::current().cleanupDelayMillis.value_or(CHECK_TIME_INTERVAL));
}

void NotificationService::onConnectionAdded(const uint64_t&) {}

void NotificationService::onClientsWaiting()
{
    ScopedMutexLock lock(&mutex);
    if (serviceState != eRunning)
        return;
    Subscription* oldest = nullptr;
    for (const auto& [deviceId, subscriptions] : pendingSubscriptions) {
        for (const auto& [connectionId, subscription] : subscriptions) {
            if (!subscription->yieldPlace && (!oldest || subscription->since < oldest->since))
                oldest = subscription.get();
        }
    }
    if (!oldest)
        return;
    oldest->yieldPlace = true;
    condition.signalAll();
}

void NotificationService::onConnectionRemoved(const uint64_t& connectionId)
{
    ScopedMutexLock lock(&mutex);
    if (serviceState != eRunning)
        return;
    for (const auto& [deviceId, subscriptions] : pendingSubscriptions) {
        if (subscriptions.count(connectionId)) {
            condition.signalAll();
            return;
        }
    }
}

} // namespace com_pavex_ruv
