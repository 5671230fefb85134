#pragma once
// Requests and replies of the event channel as a desktop client sends and
// reads them.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tervane_test {

struct EventRecord {
    int64_t id;
    std::string type;
    std::string content;
};

// "GET /NotificationService" for the device, after the id when given.
std::string pollRequest(const std::string& deviceId, std::optional<int64_t> lastId);
// "POST /SerializerTestService/triggerEvents" with one DummyEvent per pair.
std::string triggerEventsRequest(const std::vector<std::pair<std::string, std::string>>& events);
// Posts an event to the notification service in process, as the phone's
// components broadcast it.
void postServerEvent(const std::string& type, const std::string& content);
// The records of an event reply; empty when the body is malformed.
std::optional<std::vector<EventRecord>> parseEventRecords(const std::string& body);

} // namespace tervane_test
