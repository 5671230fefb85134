#include "services/ClientDevicesService.h"

#include "ServiceUtils.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/SimpleRootObject.h"
#include "http/IHttpRequestChannel.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv {

using data_binding::AbsoluteXmlName;
using data_binding::SimpleRootObject;

ClientDevicesService::ClientDevicesService(const boost::shared_ptr<zuza::core::Context>& context)
    : RuvServiceBase(context)
{
    registerServiceFuncs<ClientDevicesService>(this, {
        {"connectedBy", &ClientDevicesService::connectedBy},
        {"disconnectedBy", &ClientDevicesService::disconnectedBy},
    });
}

void ClientDevicesService::connectedBy(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    SimpleRootObject<bool> result(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "ConnectedByResult"));
    result.setValue(true);

    WebServiceResultObjectStream::sendObject(request, response, result);
}

void ClientDevicesService::disconnectedBy(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    ServiceUtils::sendResponse(request, response, 200, "", "", false);
}

} // namespace com_pavex_ruv
