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
#include "http/header.h"
#include "http/responsehead.h"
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

#include <cstring>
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
    const auto [entry, added] = services.emplace(name, service);
    if (added)
        servicesByName.emplace(std::string_view(entry->first), entry->second.get());
}

IRuvService* ServiceDispatcher::findService(std::string_view name) const
{
    const auto found = servicesByName.find(name);
    return found == servicesByName.end() ? nullptr : found->second;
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

namespace {

// A page that never changes: its head and its bytes are made once, and the
// same bytes go out to every client (the frame never changes a buffer it
// was given).
struct FixedPage {
    FixedPage(uint32_t status, const std::string& text)
        : head(status), body(boost::make_shared<http::ByteBuffer>(text.begin(), text.end()))
    {
        head.addHeader(http::header::HEADER_CONTENT_LENGTH, std::to_string(text.size()));
        head.addHeader(http::header::HEADER_CONTENT_TYPE, "text/html");
    }
    void send(http::IHttpResponseChannel& response) const
    {
        response.writeResponseHead(head);
        response.writeResponseContent(body);
    }
    http::responsehead head;
    http::ByteBufferPtr body;
};

} // namespace

void ServiceDispatcher::respondWebRoot(http::IHttpRequestChannel&, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "respondWebRoot");
    static const FixedPage page(200, kWebRootPage);
    page.send(response);
}

void ServiceDispatcher::respondNotFound(http::IHttpRequestChannel&, http::IHttpResponseChannel& response)
{
    static const FixedPage page(404, kNotFoundPage);
    page.send(response);
}

namespace {

// The service and method a target names: "/S/m?q" gives "S" and "m", where
// every "/" and "?" separates and a last piece left empty does not count;
// a target of one piece names the service's "/" method. False when it
// names no service at all.
// The first separator at or after `from`; npos when there is none. Two
// library scans (each some bytes at a time) rather than a test of every
// byte: a target is tens of bytes, most of them one service's name.
size_t nextSeparator(std::string_view target, size_t from)
{
    if (from >= target.size())
        return std::string_view::npos;
    const char* base = target.data();
    const size_t left = target.size() - from;
    const auto* slash = static_cast<const char*>(std::memchr(base + from, '/', left));
    const size_t end = slash ? size_t(slash - base) : target.size();
    const auto* query = static_cast<const char*>(std::memchr(base + from, '?', end - from));
    if (query)
        return size_t(query - base);
    return slash ? end : std::string_view::npos;
}

// Only the first two separators matter: a target of one piece (no
// separator, or a last one with nothing after it) names the "/" method.
bool serviceAndMethod(std::string_view target, std::string_view& service, std::string& method)
{
    if (!target.empty() && target[0] == '/')
        target.remove_prefix(1);
    if (target.empty())
        return false;
    const size_t first = nextSeparator(target, 0);
    const size_t second = first == std::string_view::npos ? std::string_view::npos : nextSeparator(target, first + 1);
    service = target.substr(0, first);
    if (first == std::string_view::npos || (second == std::string_view::npos && first == target.size() - 1)) {
        method = "/";
        return true;
    }
    const size_t methodEnd = second == std::string_view::npos ? target.size() : second;
    method.assign(target.substr(first + 1, methodEnd - first - 1));
    return true;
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
        const std::string& uri = head->uri;
        RUV_LOG(3, "ServiceDispatcher.OnRequestReceived %p url: %s", static_cast<void*>(connection.get()), uri.c_str());
        std::string_view serviceName;
        // Kept by the thread: a method name longer than a string holds in
        // place costs no allocation per request.
        thread_local std::string method;
        if (uri == "/") {
            respondWebRoot(request, response);
        } else if (IRuvService* service = serviceAndMethod(uri, serviceName, method) ? findService(serviceName) : nullptr) {
            service->onServiceRequest(method, request, response);
        } else {
            respondNotFound(request, response);
        }
    }
    response.finishResponse();
    RUV_LOG(3, "ServiceDispatcher.OnRequesReceivied, finished");
}

} // namespace com_pavex_ruv
