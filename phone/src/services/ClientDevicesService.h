#pragma once
// The desktop announces here that it has connected or is disconnecting. On
// this phone both calls are acknowledgements only: nothing is recorded.
#include "RuvServiceBase.h"

namespace com_pavex_ruv {

class ClientDevicesService : public RuvServiceBase {
public:
    explicit ClientDevicesService(const boost::shared_ptr<zuza::core::Context>& context);

    void startService() override {}
    void stopService() override {}

private:
    // 200 with the element "ConnectedByResult" holding true.
    void connectedBy(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    // 200 with an empty body.
    void disconnectedBy(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
};

} // namespace com_pavex_ruv
