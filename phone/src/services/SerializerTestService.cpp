#include "services/SerializerTestService.h"

#include "RuvLog.h"
#include "ServiceUtils.h"
#include "WebServiceInputObjectStream.h"
#include "data_binding/DummyEvent.h"
#include "http/IHttpResponseChannel.h"
#include "http/header.h"
#include "http/responsehead.h"
#include "services/NotificationService.h"

#include <WebServiceNamespace.h>
#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>

namespace com_pavex_ruv {

SerializerTestService::SerializerTestService(const boost::shared_ptr<zuza::core::Context>& context)
    : RuvServiceBase(context)
{
    registerServiceFuncs<SerializerTestService>(this, {
        {"triggerEvents", &SerializerTestService::triggerEvents},
    });
}

void SerializerTestService::triggerEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::vector<boost::shared_ptr<data_binding::DummyEvent>> events;
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "DummyEvents", events)) {
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "Invalid XML body", false);
    } else {
        for (const auto& event : events)
            sendDummyEvent(*event);
        // An empty body said as such: a keep-alive client would otherwise
        // wait for the end of the connection.
        http::responsehead head(200);
        head.addHeader(http::header::HEADER_CONTENT_LENGTH, "0");
        response.writeResponseHead(head);
    }
    response.finishResponse();
}

void SerializerTestService::sendDummyEvent(const data_binding::DummyEvent& event)
{
    zuza::core::Demand demand(NotificationService::ACTION_SENT_EVT_TO_CDEVICE);
    std::string type;
    std::string body;
    if (event.getEventType(type) && event.getEventBody(body)) {
        RUV_LOG(3, "Received dummy event %s, %s", type.c_str(), body.c_str());
        demand.putStringExtra(NotificationService::EXTRA_EVENT_TYPE, type);
        demand.putStringExtra(NotificationService::EXTRA_EVENT_CONTENT, body);
    }
    getContext()->sendBroadcast(demand);
}

} // namespace com_pavex_ruv
