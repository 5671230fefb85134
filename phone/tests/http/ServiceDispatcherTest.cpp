// Routing, the frame's own replies and the registry, through a stand-in
// connection that records what the dispatcher writes.
#include "TestService.h"
#include "TestSupport.h"

#include "IRuvService.h"
#include "ServiceDispatcher.h"
#include "http/AsyncHttpServer.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/IHttpServerConnection.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <zuza/core/Context.h>
#include <zuza/core/Display.h>

namespace tervane_test {
namespace {

using namespace com_pavex_ruv;
using namespace com_pavex_ruv::http;

class RecordingConnection : public IHttpServerConnection, public IHttpRequestChannel, public IHttpResponseChannel {
public:
    explicit RecordingConnection(const std::string& uri)
    {
        if (uri != "<none>") {
            head = boost::make_shared<requesthead>();
            head->method = "GET";
            head->uri = uri;
        }
    }
    IHttpRequestChannel& getRequestChannel() override { return *this; }
    IHttpResponseChannel& getResponseChannel() override { return *this; }
    void closeConnection() override {}
    uint64_t getConnectionID() override { return 1; }
    boost::shared_ptr<requesthead> getRequestHead() override { return head; }
    int32_t readRequestBody(ByteBufferPtr&) override { return -1; }
    void cleanUpRequestBody() override {}
    void forceCloseConnection() override {}
    void requestRedispatch() override {}
    int32_t writeResponseHead(const responsehead& responseHead) override
    {
        status = int(responseHead.status);
        const auto type = responseHead.headerMap.find("Content-Type");
        contentType = type == responseHead.headerMap.end() ? "" : type->second;
        return 1;
    }
    int32_t writeResponseContent(const ByteBufferPtr& content) override
    {
        if (content)
            body.append(content->begin(), content->end());
        return 0;
    }
    void finishResponse() override { ++finishes; }

    boost::shared_ptr<requesthead> head;
    int status = 0;
    std::string contentType;
    std::string body;
    int finishes = 0;
};

// Records the method name of every request routed to it.
class RecordingService : public IRuvService {
public:
    void startService() override {}
    void stopService() override {}
    void waitForStopped() override {}
    void onServiceRequest(const std::string& methodName, IHttpRequestChannel&, IHttpResponseChannel&) override
    {
        methods.push_back(methodName);
    }
    std::vector<std::string> methods;
};

ServiceFactory factoryOf(const std::string& name, const boost::shared_ptr<IRuvService>& service)
{
    return {name, [service](const ServiceFactoryArgs&) { return service; }};
}

class ServiceDispatcherTest : public testing::Test {
protected:
    void init(const std::vector<ServiceFactory>& extra)
    {
        dispatcher.init(boost::make_shared<zuza::core::Context>(), boost::make_shared<zuza::core::Display>(), server,
                        server, extra);
    }
    RecordingConnection& route(const std::string& uri)
    {
        connections.push_back(boost::make_shared<RecordingConnection>(uri));
        dispatcher.OnRequestReceived(connections.back());
        return *connections.back();
    }

    ServiceDispatcher dispatcher;
    AsyncHttpServer server{uniqueSocketName(), &dispatcher, nullptr};
    std::vector<boost::shared_ptr<RecordingConnection>> connections;
};

TEST_F(ServiceDispatcherTest, routesByTheFirstTwoNamesOfTheTarget)
{
    const auto service = boost::make_shared<RecordingService>();
    init({factoryOf("S", service), factoryOf("PowerManagerTestService", service)});
    struct Route {
        std::string uri;
        std::string method;  // "" = the 404 page
    };
    const std::vector<Route> routes = {
        {"/S/m", "m"},
        {"S/m", "m"},
        {"/S", "/"},
        {"/S/", "/"},
        {"/S?x=1", "x=1"},
        {"/S//m", ""},
        {"/S/m/more", "m"},
        {"/S/m?p=/a/b", "m"},
        {"/S?x/y", "x"},
        {"/S/m?", "m"},
        {"/S?", "/"},
        {"/PowerManagerTestService/getBatteryStatus", "getBatteryStatus"},
        {"/powermanagertestservice/getBatteryStatus", "-"},
        {"/Power%4DanagerTestService/getBatteryStatus", "-"},
        {"/?x=1", "-"},
        {"", "-"},
        {"/x", "-"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.uri);
        service->methods.clear();
        RecordingConnection& connection = this->route(route.uri);
        EXPECT_EQ(connection.finishes, 1);
        if (route.method == "-") {
            EXPECT_TRUE(service->methods.empty());
            EXPECT_EQ(connection.status, 404);
            EXPECT_EQ(connection.contentType, "text/html");
            EXPECT_EQ(connection.body, "<html><head></head><body>Service NOT FOUND</body></html>");
        } else {
            EXPECT_EQ(service->methods, std::vector<std::string>{route.method});
        }
    }
}

TEST_F(ServiceDispatcherTest, rootPageAndMissingHead)
{
    init({});
    LogCapture log;
    RecordingConnection& root = route("/");
    EXPECT_EQ(root.status, 200);
    EXPECT_EQ(root.contentType, "text/html");
    EXPECT_EQ(root.body, "<html><head></head><body><h1>Hello RUV!</h1></body></html>");
    EXPECT_EQ(root.finishes, 1);
    EXPECT_TRUE(log.contains(3, "respondWebRoot"));

    RecordingConnection& noHead = route("<none>");
    EXPECT_EQ(noHead.status, 400);
    EXPECT_EQ(noHead.body, "<html><head></head><body>Internal server error</body></html>");
    EXPECT_EQ(noHead.finishes, 1);
    EXPECT_TRUE(log.contains(4, "the request is NULL => bad request"));
}

TEST_F(ServiceDispatcherTest, serviceBaseAnswersUnknownMethodsAndFinishesKnownOnes)
{
    init({TestService::factory()});
    LogCapture log;
    RecordingConnection& unknown = route("/TestService/Hello");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.contentType, "text/plain");
    EXPECT_EQ(unknown.body, "The service-method cannot be located!");
    EXPECT_EQ(unknown.finishes, 1);
    bool logged = false;
    for (const LogCapture::Line& line : log.lines()) {
        if (line.level == 4 && line.tag == "RuvServiceBase"
            && line.text.find("...src/RuvServiceBase:") != std::string::npos
            && line.text.find(":\tUnknown service-method Hello\n") != std::string::npos)
            logged = true;
    }
    EXPECT_TRUE(logged);

    // The base finishes once, the dispatcher once more.
    RecordingConnection& known = route("/TestService/hello");
    EXPECT_EQ(known.status, 200);
    EXPECT_EQ(known.body, "hello");
    EXPECT_EQ(known.finishes, 2);
}

TEST_F(ServiceDispatcherTest, registryWalksInNameOrderAndKeepsTheFirstOfADuplicate)
{
    const auto zeta = boost::make_shared<RecordingService>();
    const auto alpha = boost::make_shared<RecordingService>();
    const auto secondAlpha = boost::make_shared<RecordingService>();
    LogCapture log;
    init({factoryOf("Zeta", zeta), factoryOf("Alpha", alpha), factoryOf("Alpha", secondAlpha)});
    EXPECT_EQ(dispatcher.getService("Alpha"), alpha);
    EXPECT_FALSE(dispatcher.getService("alpha"));
    dispatcher.startDispatching();
    dispatcher.stopDispatching();
    dispatcher.waitForDispatchingStopped();
    // The library's own services walk along; only the two here matter.
    std::vector<std::string> lines;
    for (const LogCapture::Line& line : log.lines()) {
        const auto tab = line.text.find('\t');
        const std::string text = line.text.substr(tab + 1, line.text.size() - tab - 2);
        if (text.find("Alpha") != std::string::npos || text.find("Zeta") != std::string::npos)
            lines.push_back(text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "register the service Zeta",
                         "register the service Alpha",
                         "register the service Alpha",
                         "starting service: Alpha",
                         "starting service: Zeta",
                         "stopping service: Alpha",
                         "stopping service: Zeta",
                         "wait for service: Alpha to be stopped",
                         "service: Alpha stopped",
                         "wait for service: Zeta to be stopped",
                         "service: Zeta stopped",
                     }));
}

} // namespace
} // namespace tervane_test
