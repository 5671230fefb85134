#include "RuvServiceBase.h"

#include "RuvLog.h"
#include "ServiceUtils.h"
#include "http/IHttpResponseChannel.h"

#include <zuza/base/String.h>

namespace com_pavex_ruv {

RuvServiceBase::RuvServiceBase(const boost::shared_ptr<zuza::core::Context>& context) : context(context) {}

void RuvServiceBase::registerServiceFunc(const std::string& name, const ServiceFunc& func)
{
    methods.emplace(name, func);
}

bool RuvServiceBase::getServiceFunc(const std::string& name, ServiceFunc& func) const
{
    const auto found = methods.find(name);
    if (found == methods.end())
        return false;
    func = found->second;
    return true;
}

void RuvServiceBase::onServiceRequest(const std::string& methodName, http::IHttpRequestChannel& request,
                                      http::IHttpResponseChannel& response)
{
    const auto found = methods.find(methodName);
    if (found != methods.end()) {
        found->second(request, response);
        response.finishResponse();
        return;
    }
    RUV_LOG_TAG("RuvServiceBase", 4, "Unknown service-method %s", methodName.c_str());
    ServiceUtils::sendResponse(request, response, 404, "text/plain", "The service-method cannot be located!", false);
}

std::string toStdString(const zuza::base::String& text)
{
    return text.string();
}

} // namespace com_pavex_ruv
