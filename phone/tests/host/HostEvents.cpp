#include "HostEvents.h"

#include "services/NotificationService.h"

#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>

#include <cstdlib>

namespace tervane_test {

std::string pollRequest(const std::string& deviceId, std::optional<int64_t> lastId)
{
    std::string request = "GET /NotificationService HTTP/1.1\r\nX-Pavex-DeviceID: " + deviceId + "\r\n";
    if (lastId)
        request += "X-Pavex-EventIDGreaterThan: " + std::to_string(*lastId) + "\r\n";
    return request + "\r\n";
}

std::string triggerEventsRequest(const std::vector<std::pair<std::string, std::string>>& events)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DummyEvents xmlns=\"urn:pavex:ruv:webservices\">";
    for (const auto& [type, content] : events)
        body += "<DummyEvent><EventType>" + type + "</EventType><EventBody>" + content + "</EventBody></DummyEvent>";
    body += "</DummyEvents>";
    return "POST /SerializerTestService/triggerEvents HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: "
           + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::optional<std::vector<EventRecord>> parseEventRecords(const std::string& body)
{
    std::vector<EventRecord> records;
    size_t at = 0;
    while (at < body.size()) {
        const size_t lineEnd = body.find('\n', at);
        if (lineEnd == std::string::npos)
            return std::nullopt;
        const std::string head = body.substr(at, lineEnd - at);
        const size_t first = head.find(':');
        const size_t last = head.rfind(':');
        if (first == std::string::npos || first == last)
            return std::nullopt;
        EventRecord record;
        record.id = std::strtoll(head.c_str(), nullptr, 10);
        record.type = head.substr(first + 1, last - first - 1);
        const size_t length = std::strtoul(head.c_str() + last + 1, nullptr, 10);
        if (lineEnd + 1 + length > body.size())
            return std::nullopt;
        record.content = body.substr(lineEnd + 1, length);
        records.push_back(record);
        at = lineEnd + 1 + length;
    }
    return records;
}

void postServerEvent(const std::string& type, const std::string& content)
{
    using com_pavex_ruv::NotificationService;
    zuza::core::Demand demand(NotificationService::ACTION_SENT_EVT_TO_CDEVICE);
    demand.putStringExtra("not.evt", type);
    demand.putStringExtra("not.evtcontent", content);
    zuza::core::Context().sendBroadcast(demand);
}

} // namespace tervane_test
