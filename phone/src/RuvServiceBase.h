#pragma once
// Base of every service: a table of methods by URL name and the platform
// context. A service constructor registers its methods from a table:
//
//   registerServiceFuncs<PowerManagerService>(this, {
//       {"getBatteryStatus", &PowerManagerService::getBatteryStatus},
//   });
#include "IRuvService.h"

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <initializer_list>
#include <map>
#include <string>

namespace zuza::base {
class String;
}
namespace zuza::core {
class Context;
}

namespace com_pavex_ruv {

class RuvServiceBase : public IRuvService {
public:
    using ServiceFunc = boost::function<void(http::IHttpRequestChannel&, http::IHttpResponseChannel&)>;

    template <typename Service>
    struct MethodEntry {
        const char* name;
        void (Service::*method)(http::IHttpRequestChannel&, http::IHttpResponseChannel&);
    };

    explicit RuvServiceBase(const boost::shared_ptr<zuza::core::Context>& context);

    // Runs the named method and finishes the response; an unknown name gets
    // 404 "text/plain" "The service-method cannot be located!".
    void onServiceRequest(const std::string& methodName, http::IHttpRequestChannel& request,
                          http::IHttpResponseChannel& response) override;
    void waitForStopped() override {}

    boost::shared_ptr<zuza::core::Context> getContext() const { return context; }

    // The first handler registered under a name stays.
    void registerServiceFunc(const std::string& name, const ServiceFunc& func);
    bool getServiceFunc(const std::string& name, ServiceFunc& func) const;

protected:
    template <typename Service>
    void registerServiceFuncs(Service* self, std::initializer_list<MethodEntry<Service>> table)
    {
        using namespace boost::placeholders;
        for (const auto& entry : table)
            registerServiceFunc(entry.name, boost::bind(entry.method, self, _1, _2));
    }

private:
    std::map<std::string, ServiceFunc> methods;
    boost::shared_ptr<zuza::core::Context> context;
};

// The String's characters as a std::string ("" when it has none).
std::string toStdString(const zuza::base::String& text);

} // namespace com_pavex_ruv
