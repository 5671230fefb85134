#include "ServiceDispatcher.h"

#include "IRuvService.h"
#include "RequestCancellations.h"
#include "RuvLog.h"
#include "ServiceUtils.h"
#include "http/IConnectionsManager.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/IHttpServerConnection.h"
#include "http/requesthead.h"
#include "services/AccountsService.h"
#include "services/BrowserDataService.h"
#include "services/CalendarsService.h"
#include "services/CalllogService.h"
#include "services/ClientDevicesService.h"
#include "services/ContactsService.h"
#include "services/DiverseService.h"
#include "services/FileService.h"
#include "services/MessageService.h"
#include "services/MediaService.h"
#include "services/NotificationService.h"
#include "services/PlatformService.h"
#include "services/PowerManagerService.h"
#include "services/RingtoneService.h"
#include "services/SerializerTestService.h"

#include <boost/make_shared.hpp>
#include <optional>

namespace com_pavex_ruv {

namespace {

const std::string kWebRootPage = "<html><head></head><body><h1>Hello RUV!</h1></body></html>";
const std::string kNotFoundPage = "<html><head></head><body>Service NOT FOUND</body></html>";
const std::string kBadRequestPage = "<html><head></head><body>Internal server error</body></html>";

// Most services take only the context.
template <typename Service>
boost::shared_ptr<IRuvService> withContext(const ServiceFactoryArgs& args)
{
    return boost::make_shared<Service>(args.context);
}

} // namespace

// The library's services in creation order; the registry walks them in
// name order. Each service joins with one line here (and its include):
//   {"DiverseService", [](const ServiceFactoryArgs& a) { return boost::make_shared<DiverseService>(a.context, a.display); }},
//   {"ContactsService", withContext<ContactsService>},
//   {"SerializerTestService", withContext<SerializerTestService>},
//   {"NotificationService", [](const ServiceFactoryArgs& a) {
//        return boost::make_shared<NotificationService>(a.context, *a.connectionsManager, *a.commandQueue); }},
//   {"FileService", withContext<FileService>},
//   {"MediaService", withContext<MediaService>},
//   {"PlatformService", withContext<PlatformService>},
//   {"ClientDevicesService", withContext<ClientDevicesService>},
//   {"AccountsService", withContext<AccountsService>},
//   {"MessageService", withContext<MessageService>},
//   {"CalllogService", withContext<CalllogService>},
//   {"PowerManagerService", withContext<PowerManagerService>},
//   {"RingtoneService", withContext<RingtoneService>},
//   {"CalendarsService", withContext<CalendarsService>},
//   {"BrowserDataService", withContext<BrowserDataService>},
const std::vector<ServiceFactory>& ServiceDispatcher::serviceTable()
{
    static const std::vector<ServiceFactory> table = {
        {"DiverseService", [](const ServiceFactoryArgs& a) -> boost::shared_ptr<IRuvService> {
             return boost::make_shared<DiverseService>(a.context, a.display); }},
        {"SerializerTestService", withContext<SerializerTestService>},
        {"NotificationService", [](const ServiceFactoryArgs& a) -> boost::shared_ptr<IRuvService> {
             return boost::make_shared<NotificationService>(a.context, *a.connectionsManager, *a.commandQueue); }},
        {"FileService", withContext<FileService>},
        {"MediaService", withContext<MediaService>},
        {"PlatformService", withContext<PlatformService>},
        {"ClientDevicesService", withContext<ClientDevicesService>},
        {"AccountsService", withContext<AccountsService>},
        {"ContactsService", withContext<ContactsService>},
        {"PowerManagerService", withContext<PowerManagerService>},
        {"RingtoneService", withContext<RingtoneService>},
        {"MessageService", withContext<MessageService>},
        {"CalllogService", withContext<CalllogService>},
        {"BrowserDataService", withContext<BrowserDataService>},
        {"CalendarsService", withContext<CalendarsService>},
    };
    return table;
}

ServiceDispatcher::ServiceDispatcher() = default;

ServiceDispatcher::~ServiceDispatcher() = default;

void ServiceDispatcher::init(const boost::shared_ptr<zuza::core::Context>& newContext,
                             const boost::shared_ptr<zuza::core::Display>& display,
                             http::IConnectionsManager& connectionsManager, ICommandQueue& commandQueue)
{
    init(newContext, display, connectionsManager, commandQueue, {});
}

void ServiceDispatcher::init(const boost::shared_ptr<zuza::core::Context>& newContext,
                             const boost::shared_ptr<zuza::core::Display>& display,
                             http::IConnectionsManager& connectionsManager, ICommandQueue& commandQueue,
                             const std::vector<ServiceFactory>& extraServices)
{
    context = newContext;
    ServiceFactoryArgs args;
    args.context = newContext;
    args.display = display;
    args.connectionsManager = &connectionsManager;
    args.commandQueue = &commandQueue;
    cancellations = boost::make_shared<RequestCancellations>(connectionsManager);
    connectionsManager.addConnectionsListener(cancellations);
    createServices(serviceTable(), args);
    createServices(extraServices, args);
}

void ServiceDispatcher::createServices(const std::vector<ServiceFactory>& factories, const ServiceFactoryArgs& args)
{
    for (const ServiceFactory& factory : factories)
        registerService(factory.name, factory.create(args));
}

void ServiceDispatcher::registerService(const std::string& name, const boost::shared_ptr<IRuvService>& service)
{
    RUV_LOG(3, "register the service %s", name.c_str());
    services.emplace(name, service);
}

boost::shared_ptr<IRuvService> ServiceDispatcher::getService(const std::string& name) const
{
    const auto found = services.find(name);
    return found == services.end() ? boost::shared_ptr<IRuvService>() : found->second;
}

void ServiceDispatcher::startDispatching()
{
    for (const auto& [name, service] : services) {
        RUV_LOG(3, "starting service: %s", name.c_str());
        service->startService();
    }
}

void ServiceDispatcher::stopDispatching()
{
    // Work still running for a client ends now rather than when it would.
    if (cancellations)
        cancellations->cancelAll();
    for (const auto& [name, service] : services) {
        RUV_LOG(3, "stopping service: %s", name.c_str());
        service->stopService();
    }
}

void ServiceDispatcher::waitForDispatchingStopped()
{
    for (const auto& [name, service] : services) {
        RUV_LOG(3, "wait for service: %s to be stopped", name.c_str());
        service->waitForStopped();
        RUV_LOG(3, "service: %s stopped", name.c_str());
    }
}

void ServiceDispatcher::respondWebRoot(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "respondWebRoot");
    ServiceUtils::sendResponse(request, response, 200, "text/html", kWebRootPage, false);
}

void ServiceDispatcher::respondNotFound(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    ServiceUtils::sendResponse(request, response, 404, "text/html", kNotFoundPage, false);
}

namespace {

// "/S/m?q" -> {"S", "m", "q"}; every "/" and "?" separates, empty pieces stay.
std::vector<std::string> splitTarget(const std::string& target)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t separator = target.find_first_of("/?", start);
        pieces.emplace_back(target, start, separator == std::string::npos ? std::string::npos : separator - start);
        if (separator == std::string::npos)
            return pieces;
        start = separator + 1;
    }
}

} // namespace

void ServiceDispatcher::OnRequestReceived(const boost::shared_ptr<http::IHttpServerConnection>& connection)
{
    http::IHttpRequestChannel& request = connection->getRequestChannel();
    http::IHttpResponseChannel& response = connection->getResponseChannel();
    const boost::shared_ptr<http::requesthead> head = request.getRequestHead();
    std::optional<RequestCancellations::Scope> cancellable;
    if (cancellations)
        cancellable.emplace(*cancellations, request.getConnectionID());
    RUV_LOG(3, "ServiceDispatcher.OnRequestReceived connection: %p", static_cast<void*>(connection.get()));
    RUV_LOG(3, "ServiceDispatcher.OnRequestReceived requesthead: %p", static_cast<void*>(head.get()));

    if (!head) {
        RUV_LOG(4, "the request is NULL => bad request");
        ServiceUtils::sendResponse(request, response, 400, "text/html", kBadRequestPage, false);
    } else {
        const std::string uri = head->uri;
        RUV_LOG(3, "ServiceDispatcher.OnRequestReceived %p url: %s", static_cast<void*>(connection.get()), uri.c_str());
        if (uri == "/") {
            respondWebRoot(request, response);
        } else {
            std::vector<std::string> pieces = splitTarget(uri.size() > 0 && uri[0] == '/' ? uri.substr(1) : uri);
            if (pieces.back().empty())
                pieces.pop_back();
            if (pieces.size() == 1)
                pieces.push_back("/");
            const boost::shared_ptr<IRuvService> service = pieces.empty() ? nullptr : getService(pieces[0]);
            if (service)
                service->onServiceRequest(pieces[1], request, response);
            else
                respondNotFound(request, response);
        }
    }
    response.finishResponse();
    RUV_LOG(3, "ServiceDispatcher.OnRequesReceivied, finished");
}

} // namespace com_pavex_ruv
