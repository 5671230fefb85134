#pragma once
// Routes "/<Service>/<method>" to the registered services and answers the
// root page and the not-found page itself. The services come from one table
// of factories (ServiceDispatcher.cpp); a service name not in it gets the
// 404 page.
#include "http/IHttpServerRequestHandler.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zuza::core {
class Context;
class Display;
} // namespace zuza::core

namespace com_pavex_ruv {

class ICommandQueue;
class IRuvService;
class RequestCancellations;

namespace http {
class IConnectionsManager;
class IHttpRequestChannel;
class IHttpResponseChannel;
} // namespace http

// What a service constructor may take; each factory picks its own.
struct ServiceFactoryArgs {
    boost::shared_ptr<zuza::core::Context> context;
    boost::shared_ptr<zuza::core::Display> display;
    http::IConnectionsManager* connectionsManager = nullptr;
    ICommandQueue* commandQueue = nullptr;
};

struct ServiceFactory {
    std::string name;
    boost::function<boost::shared_ptr<IRuvService>(const ServiceFactoryArgs&)> create;
};

class ServiceDispatcher : public http::IHttpServerRequestHandler {
public:
    ServiceDispatcher();
    ~ServiceDispatcher() override;

    // Keeps the context and registers the library's services in table order.
    void init(const boost::shared_ptr<zuza::core::Context>& context,
              const boost::shared_ptr<zuza::core::Display>& display,
              http::IConnectionsManager& connectionsManager, ICommandQueue& commandQueue);
    // The same, then the extra services (tests register theirs this way).
    void init(const boost::shared_ptr<zuza::core::Context>& context,
              const boost::shared_ptr<zuza::core::Display>& display,
              http::IConnectionsManager& connectionsManager, ICommandQueue& commandQueue,
              const std::vector<ServiceFactory>& extraServices);

    // The first registration of a name stays.
    void registerService(const std::string& name, const boost::shared_ptr<IRuvService>& service);
    boost::shared_ptr<IRuvService> getService(const std::string& name) const;
    // The same without a copy of the name; null when there is none.
    IRuvService* findService(std::string_view name) const;

    void startDispatching();
    void stopDispatching();
    void waitForDispatchingStopped();

    void OnRequestReceived(const boost::shared_ptr<http::IHttpServerConnection>& connection) override;

    void respondWebRoot(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void respondNotFound(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);

    // The library's services, in creation order.
    static const std::vector<ServiceFactory>& serviceTable();

private:
    void createServices(const std::vector<ServiceFactory>& factories, const ServiceFactoryArgs& args);

    std::map<std::string, boost::shared_ptr<IRuvService>, std::less<>> services;
    // The same services by a hash of their names (the keys view the map's
    // own), for the lookup every request makes: the ordered map compared the
    // name with a few of its neighbours'.
    std::unordered_map<std::string_view, IRuvService*> servicesByName;
    boost::shared_ptr<zuza::core::Context> context;
    boost::shared_ptr<RequestCancellations> cancellations;
};

} // namespace com_pavex_ruv
