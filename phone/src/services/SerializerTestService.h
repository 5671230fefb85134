#pragma once
// A test hook of the event channel: posts the made-up events of an XML body
// as the broadcasts the notification service queues, so that they come back
// to the client through its long poll.
#include "RuvServiceBase.h"

namespace com_pavex_ruv {

namespace data_binding {
class DummyEvent;
}

class SerializerTestService : public RuvServiceBase {
public:
    explicit SerializerTestService(const boost::shared_ptr<zuza::core::Context>& context);

    void startService() override {}
    void stopService() override {}

private:
    void triggerEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void sendDummyEvent(const data_binding::DummyEvent& event);
};

} // namespace com_pavex_ruv
