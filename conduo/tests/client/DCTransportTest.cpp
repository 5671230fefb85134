// The device's request transport against a loopback stub of the phone's
// service: the exact requests of each road, the OBL gate, statuses, the one
// repair and retry, time-outs, kept-alive connections and TLS.
#include "DCDevice.h"
#include "DCError.h"
#include "DCHTTPCarrier.h"
#include "DCLogCapture.h"
#include "DCMainThreadCalls.h"
#include "DCStubServer.h"
#include "DCTestDevice.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QDateTime>
#include <QDir>
#include <QTimeZone>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <functional>
#include <thread>

namespace {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

// The 1-second pause before a repair takes no time on a test clock.
std::shared_ptr<OBLInstantClock> useInstantClock()
{
    auto clock = std::make_shared<OBLInstantClock>();
    OBLSingleton<OBLClock>::replace(clock);
    return clock;
}

// A loopback port nothing listens on.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A program started with posix_spawn (which the thread sanitizer follows,
// unlike a fork of a process with threads), its output dropped.
pid_t spawn(const QStringList& arguments)
{
    std::vector<QByteArray> texts;
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int exitCodeOf(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class conduoTransport : public testing::Test
{
protected:
    void SetUp() override { clock = useInstantClock(); }

    DCStubServer stub;
    std::shared_ptr<OBLInstantClock> clock;
    std::shared_ptr<DCTestDevice> device = std::make_shared<DCTestDevice>(stub.baseURL());
};

TEST_F(conduoTransport, aGetCarriesItsTwoHeadersBesideTheCallersOwn)
{
    stub.enqueue(DCStubReply::ok("<r/>"));
    OBLError error;
    const QByteArray reply = device->getResource("ClientDevicesService/connectedBy",
                                                 {{"X-Pavex-DeviceID", "me"}, {"Accept", "text/plain"}},
                                                 "a=1%20b", 0, &error);
    EXPECT_EQ(reply, "<r/>");
    EXPECT_FALSE(isErrorSet(error));
    ASSERT_EQ(stub.requests().size(), 1);
    const DCStubRequest request = stub.requests().first();
    EXPECT_TRUE(request.raw.startsWith("GET /ClientDevicesService/connectedBy?a=1%20b HTTP/1.1\r\n"))
        << request.raw.constData();
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.header("Accept"), "text/plain");
    EXPECT_EQ(request.header("X-Pavex-DeviceID"), "me");
    EXPECT_EQ(request.header("Host"), QByteArray("127.0.0.1:") + QByteArray::number(stub.port()));
    EXPECT_TRUE(request.header("Expect").isNull());
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(conduoTransport, aCallTheMainThreadWaitsForIsToldWithItsPathAndAWorkersIsNot)
{
    std::mutex lock;
    QStringList told;
    DCMainThreadCalls::setHandler([&](qint64 milliseconds, const QString& path) {
        const std::scoped_lock locked(lock);
        told.append(path + (milliseconds >= 0 ? QString() : QStringLiteral(" (negative length)")));
    });
    stub.enqueue(DCStubReply::ok("<r/>"));
    stub.enqueue(DCStubReply::ok("<r/>"));
    stub.enqueue(DCStubReply::ok("<r/>"));
    OBLError error;
    EXPECT_EQ(device->getResource("FileService/listFiles", {}, {}, 0, &error), "<r/>");
    std::thread([&] {
        OBLError workerError;
        EXPECT_EQ(device->getResource("FileService/getFSStats", {}, {}, 0, &workerError), "<r/>");
    }).join();
    DCMainThreadCalls::setHandler({});
    // Once the handler is cleared, nothing more is told.
    EXPECT_EQ(device->getResource("FileService/rename", {}, {}, 0, &error), "<r/>");
    const std::scoped_lock locked(lock);
    EXPECT_EQ(told, QStringList{"FileService/listFiles"});
}

TEST_F(conduoTransport, aPostSendsItsBodyAndContentTypeAfterTheCallersHeaders)
{
    const QByteArray body(2 * 1024 * 1024 + 3, 'x'); // large enough that a client would ask to continue
    stub.enqueue(DCStubReply::ok("done"));
    OBLError error;
    const QByteArray reply = device->postResource("FileService/write", {{"Content-Type", "text/html"}},
                                                  "path=%2Fa&append=true", body, "application/octet-stream", 0,
                                                  &error);
    EXPECT_EQ(reply, "done");
    const DCStubRequest request = stub.requests().value(0);
    EXPECT_TRUE(request.raw.startsWith("POST /FileService/write?path=%2Fa&append=true HTTP/1.1\r\n"));
    EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(body.size()));
    EXPECT_TRUE(request.header("Expect").isNull());
    EXPECT_EQ(request.body, body);
}

TEST_F(conduoTransport, aBodilessPostSendsNoBodyAndNoContentType)
{
    stub.enqueue(DCStubReply::ok());
    stub.enqueue(DCStubReply::ok());
    OBLError error;
    EXPECT_EQ(device->postResource("MediaService/deletePlaylist", "playlistId=7", 0, &error), QByteArray(""));
    EXPECT_FALSE(device->postResource("DiverseService/alive", 0, &error).isNull());
    ASSERT_EQ(stub.requests().size(), 2);
    const DCStubRequest request = stub.requests().first();
    EXPECT_TRUE(request.raw.startsWith("POST /MediaService/deletePlaylist?playlistId=7 HTTP/1.1\r\n"));
    EXPECT_EQ(request.header("Content-Length"), "0");
    EXPECT_TRUE(request.header("Content-Type").isNull());
    EXPECT_TRUE(stub.requests().last().raw.startsWith("POST /DiverseService/alive HTTP/1.1\r\n"));
}

TEST_F(conduoTransport, theAddressLosesOneTrailingSlash)
{
    for (const QString& suffix : {QStringLiteral("/"), QStringLiteral("//")}) {
        DCTestDevice slashed(stub.baseURL() + suffix);
        EXPECT_EQ(slashed.deviceAddress(), stub.baseURL() + suffix.chopped(1));
        stub.enqueue(DCStubReply::ok());
        EXPECT_FALSE(slashed.getResource("PlatformService/getApkVersion", 0, nullptr).isNull());
    }
    ASSERT_EQ(stub.requests().size(), 2);
    EXPECT_EQ(stub.requests().at(0).target, "/PlatformService/getApkVersion");
    EXPECT_EQ(stub.requests().at(1).target, "//PlatformService/getApkVersion");
}

TEST(conduoTransportClock, aDeviceIsStampedWithTheTimeOfTheClockInForce)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'500'000'000, QTimeZone::utc());
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>(start));
    const DCDevice device(QStringLiteral("http://127.0.0.1:1"));
    EXPECT_DOUBLE_EQ(device.timestamp(), 1'500'000'000.0);
    EXPECT_TRUE(device.available());
    EXPECT_FALSE(device.isInOBL());
}

TEST_F(conduoTransport, everyRoadIsGatedByTheOBLState)
{
    DCDevice outside(stub.baseURL());
    ASSERT_FALSE(outside.isInOBL());
    const std::function<QByteArray(OBLError*)> roads[] = {
        [&](OBLError* e) { return outside.getResource("A/b", 0, e); },
        [&](OBLError* e) { return outside.getResource("A/b", "x=1", 0, e); },
        [&](OBLError* e) { return outside.getResource("A/b", DCHeaderFields{{"H", "v"}}, 0, e); },
        [&](OBLError* e) { return outside.getResource("A/b", DCHeaderFields{{"H", "v"}}, "x=1", 0, e); },
        [&](OBLError* e) { return outside.postResource("A/b", QByteArray("d"), "text/plain", 0, e); },
        [&](OBLError* e) { return outside.postResource("A/b", "x=1", QByteArray("d"), "text/plain", 0, e); },
        [&](OBLError* e) { return outside.postResource("A/b", DCHeaderFields{{"H", "v"}}, QByteArray("d"), "text/plain", 0, e); },
        [&](OBLError* e) { return outside.postResource("A/b", {}, "x=1", QByteArray("d"), "text/plain", 0, e); },
        [&](OBLError* e) { return outside.postResource("A/b", 0, e); },
        [&](OBLError* e) { return outside.postResource("A/b", "x=1", 0, e); },
        [&](OBLError* e) { return outside.getResource2("A/b", 0, e); },
        [&](OBLError* e) { return outside.postResource2("A/b", QByteArray("d"), "text/plain", 0, e); },
    };
    DCLogCapture log;
    for (const auto& road : roads) {
        OBLError error;
        EXPECT_TRUE(road(&error).isNull());
        EXPECT_EQ(error.domain(), DCDomain);
        EXPECT_EQ(error.code(), 45);
    }
    EXPECT_EQ(log.count("DCDevice:Not In OBL..."), int(std::size(roads)));
    EXPECT_EQ(stub.connectionCount(), 0);
}

TEST_F(conduoTransport, aTimeOutOfZeroIsThirtySeconds)
{
    DCLogCapture log;
    stub.enqueue(DCStubReply::ok());
    stub.enqueue(DCStubReply::ok());
    stub.enqueue(DCStubReply::ok());
    device->getResource("PlatformService/getApkVersion", 0, nullptr);
    device->postResource("MediaService/queryMediaFiles", QByteArray("<x/>"), "application/xml", 0, nullptr);
    device->getResource("PlatformService/getSystemProperty", "propName=ro.x", 7, nullptr);
    EXPECT_EQ(log.lines(), (QStringList{"get:PlatformService/getApkVersion,timeout:30",
                                        "post:MediaService/queryMediaFiles,timeout:30",
                                        "get:PlatformService/getSystemProperty,timeout:7"}));
}

TEST_F(conduoTransport, aStatusOutsideTwoHundredsFailsWithCode54)
{
    const int statuses[] = {404, 500, 503, 302};
    for (const int status : statuses) {
        SCOPED_TRACE(status);
        DCStubReply page = DCStubReply::withStatus(status, "NOT FOUND");
        page.headers = {{"Location", "http://127.0.0.1:1/elsewhere"}};
        stub.enqueue(page);
        stub.enqueue(page);
        stub.enqueue(page);
        const std::function<QByteArray(OBLError*)> roads[] = {
            [&](OBLError* e) { return device->getResource("FileService/read", "path=%2Fx", 0, e); },
            [&](OBLError* e) { return device->postResource("FileService/write", QByteArray("d"), "text/plain", 0, e); },
            [&](OBLError* e) { return device->postResource("BrowserDataService/clearHistory", 0, e); },
        };
        for (const auto& road : roads) {
            OBLError error;
            EXPECT_TRUE(road(&error).isNull());
            EXPECT_EQ(error.code(), 54);
            EXPECT_EQ(DCUserData(error).toString(), "NOT FOUND");
            EXPECT_EQ(error.userInfo().value(DCDomainHTTPStatusKey).toInt(), status);
        }
    }
    // No repair and no retry for an answer.
    EXPECT_EQ(device->fixupCount(), 0);
    EXPECT_EQ(stub.requests().size(), 12);
}

TEST_F(conduoTransport, interimHeadsAreSkippedAndAnEmptyReplyIsAReply)
{
    DCStubReply interim = DCStubReply::ok("final");
    interim.interimStatuses = {100, 102};
    stub.enqueue(interim);
    DCStubReply chunked = DCStubReply::ok("chunked body");
    chunked.chunked = true;
    stub.enqueue(chunked);
    stub.enqueue(DCStubReply::withStatus(204));
    EXPECT_EQ(device->postResource("ContactsService/addRawContacts", QByteArray("<r/>"), "application/xml", 0,
                                   nullptr),
              "final");
    EXPECT_EQ(device->getResource("A/b", 0, nullptr), "chunked body");
    const QByteArray empty = device->getResource("A/b", 0, nullptr);
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(conduoTransport, aGetCutMidRequestIsRepairedOnceAndSentOnceMore)
{
    DCStubReply cut;
    cut.cutRequestAt = 10;
    stub.enqueue(cut);
    stub.enqueue(DCStubReply::ok("second"));
    DCLogCapture log;
    const auto before = clock->now();
    OBLError error;
    EXPECT_EQ(device->getResource("PlatformService/getPlatformInfo", 0, &error), "second");
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_GE(clock->now() - before, DCDevice::repairPause);
    EXPECT_EQ(device->fixupCount(), 1);
    EXPECT_EQ(device->fixup2Count(), 0);
    EXPECT_EQ(log.count("getResource:PlatformService/getPlatformInfo error:*"), 1);
    EXPECT_EQ(log.count("DCDevice: fixup not implemented"), 1);
    ASSERT_EQ(stub.requests().size(), 2);
    EXPECT_FALSE(stub.requests().first().complete);
    EXPECT_EQ(stub.requests().first().raw, "GET /Platf");
}

TEST_F(conduoTransport, aGetCutMidReplyIsRepairedTooButASecondCutIsPassedOut)
{
    DCStubReply cutReply = DCStubReply::ok(QByteArray(1000, 'r'));
    cutReply.cutReplyAt = 60;
    stub.enqueue(cutReply);
    stub.enqueue(cutReply);
    DCLogCapture log;
    OBLError error;
    EXPECT_TRUE(device->getResource("PlatformService/getPlatformInfo", 0, &error).isNull());
    EXPECT_EQ(error.domain(), DCHTTPCarrier::errorDomain);
    EXPECT_EQ(error.code(), DCHTTPCarrier::ErrorNetworkConnectionLost);
    EXPECT_EQ(device->fixupCount(), 1);
    EXPECT_EQ(log.count("getResource:PlatformService/getPlatformInfo error:*"), 2);
    EXPECT_EQ(stub.requests().size(), 2);
}

TEST_F(conduoTransport, onlyTheBareLivenessProbeIsRepairedWithFixup2)
{
    // Cut inside the reply: a connection that answered something is not
    // simply found closed, so the transport repairs it.
    DCStubReply cut = DCStubReply::ok(QByteArray(100, 'x'));
    cut.cutReplyAt = 60;
    for (int i = 0; i < 4; ++i)
        stub.enqueue(i % 2 ? DCStubReply::ok() : cut);
    EXPECT_FALSE(device->getResource("PlatformService/getApkVersion", 0, nullptr).isNull());
    EXPECT_EQ(device->fixup2Count(), 1);
    EXPECT_EQ(device->fixupCount(), 0);
    EXPECT_FALSE(device->getResource("PlatformService/getApkVersion", "x=1", 0, nullptr).isNull());
    EXPECT_EQ(device->fixup2Count(), 1);
    EXPECT_EQ(device->fixupCount(), 1);
}

TEST_F(conduoTransport, aRepairThatGivesUpEndsTheRequestWithItsReason)
{
    DCStubReply cut;
    cut.cutRequestAt = 0;
    stub.enqueue(cut);
    device->willRepair({false, createDCError(45), {}});
    OBLError error;
    EXPECT_TRUE(device->getResource("A/b", 0, &error).isNull());
    EXPECT_EQ(error.code(), 45);
    EXPECT_EQ(stub.requests().size(), 1);
}

TEST_F(conduoTransport, aPostThatWentOutIsNeverSentTwice)
{
    // The first POST goes out on a kept-alive connection: one that answers
    // nothing at all must not make the POST go again either.
    stub.enqueue(DCStubReply::ok());
    ASSERT_FALSE(device->getResource("A/b", 0, nullptr).isNull());
    DCStubReply cutAfterRequest;
    cutAfterRequest.cutReplyAt = 0; // the whole request arrived, no answer left
    stub.enqueue(cutAfterRequest);
    stub.enqueue(cutAfterRequest);
    stub.enqueue(cutAfterRequest);
    DCLogCapture log;
    OBLError error;
    EXPECT_TRUE(device->postResource("ContactsService/addRawContacts", QByteArray("<rawContacts/>"), "application/xml",
                                     0, &error)
                    .isNull());
    EXPECT_EQ(error.domain(), DCHTTPCarrier::errorDomain);
    EXPECT_EQ(log.count("postResource:ContactsService/addRawContacts withBody:{length = 14, bytes = 0x*"), 1);
    EXPECT_TRUE(device->postResource("DiverseService/dial", "number=1", 0, &error).isNull());
    EXPECT_EQ(log.count("postResource:DiverseService/dial?number=1 error:*"), 1);
    EXPECT_TRUE(device->postResource2("A/b", QByteArray("x"), "text/plain", 0, &error).isNull());
    EXPECT_EQ(device->fixupCount(), 0);
    ASSERT_EQ(stub.requests().size(), 4);
    EXPECT_EQ(stub.requests().at(1).connection, 1);
    EXPECT_EQ(stub.requests().at(1).body, "<rawContacts/>");
}

TEST_F(conduoTransport, aPostWhoseConnectionFailedIsRepairedAndSent)
{
    // Nothing listens until the repair brings the service up.
    const int port = closedPort();
    DCTestDevice unplugged(QStringLiteral("http://127.0.0.1:%1").arg(port));
    std::unique_ptr<DCStubServer> service;
    unplugged.willRepair({true, {}, [&](DCTestDevice&) {
                              service = std::make_unique<DCStubServer>(port);
                              service->enqueue(DCStubReply::ok("stored"));
                              service->setDefaultReply(DCStubReply::ok("alive"));
                          }});
    OBLError error;
    EXPECT_EQ(unplugged.postResource("ContactsService/addRawContacts", QByteArray("<r/>"), "application/xml", 0, &error),
              "stored")
        << qPrintable(errorDescription(error));
    ASSERT_TRUE(service);
    service->stop();
    service.reset();
    unplugged.willRepair({true, {}, [&](DCTestDevice&) { service = std::make_unique<DCStubServer>(port); }});
    EXPECT_FALSE(unplugged.postResource("DiverseService/alive", 0, &error).isNull())
        << qPrintable(errorDescription(error));
    EXPECT_EQ(unplugged.fixupCount(), 2);
    ASSERT_TRUE(service);
    EXPECT_EQ(service->requests().size(), 1);
}

TEST_F(conduoTransport, aDeviceThatLeftOBLModeWhileFailingIsNotRepaired)
{
    DCStubReply slowCut;
    slowCut.delay = 300ms;
    slowCut.cutReplyAt = 0;
    for (const bool post : {false, true}) {
        stub.enqueue(slowCut);
        std::thread unplug([&] {
            stub.waitForRequests(post ? 2 : 1);
            device->setOBL(false);
        });
        OBLError error;
        const QByteArray reply = post ? device->postResource("A/b", QByteArray("x"), "text/plain", 0, &error)
                                      : device->getResource("A/b", 0, &error);
        unplug.join();
        EXPECT_TRUE(reply.isNull());
        EXPECT_FALSE(isErrorSet(error)) << qPrintable(errorDescription(error));
        device->setOBL(true);
    }
    EXPECT_EQ(device->fixupCount(), 0);
}

TEST_F(conduoTransport, eachRequestHasItsOwnTimeOut)
{
    // Far later than the request's own limit of 1 s, so that a loaded
    // machine cannot blur which of the two ended the request.
    DCStubReply slow = DCStubReply::ok("late");
    slow.delay = 20s;
    stub.enqueue(slow);
    stub.enqueue(DCStubReply::ok("quick"));
    device->willRepair({false, createDCError(12), {}});
    DCLogCapture log;
    QElapsedTimer timer;
    timer.start();
    OBLError error;
    EXPECT_TRUE(device->getResource("A/slow", 1, &error).isNull());
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(log.count("getResource:A/slow error:Error Domain=NSURLErrorDomain Code=-1001*"), 1);
    // Another request on the same device keeps its own, longer limit.
    EXPECT_EQ(device->getResource("A/quick", 5, nullptr), "quick");
}

TEST_F(conduoTransport, requestsOnOneThreadShareOneConnectionAndAClosedOneIsReopenedQuietly)
{
    for (int i = 0; i < 100; ++i) {
        stub.enqueue(DCStubReply::ok(QByteArray::number(i)));
        ASSERT_EQ(device->getResource("A/b", QStringLiteral("i=%1").arg(i), 0, nullptr), QByteArray::number(i));
    }
    EXPECT_EQ(stub.connectionCount(), 1);

    // Closed by the stub between calls: the next request finds it closed and
    // goes out on a new connection, without a repair.
    DCStubReply closing = DCStubReply::ok("then closed");
    closing.closeAfter = true;
    stub.enqueue(closing);
    EXPECT_EQ(device->getResource("A/b", 0, nullptr), "then closed");
    ASSERT_TRUE(stub.waitForClosedConnections(1));
    stub.enqueue(DCStubReply::ok("get"));
    EXPECT_EQ(device->getResource("A/b", 0, nullptr), "get");
    stub.enqueue(closing);
    EXPECT_EQ(device->postResource("A/b", QByteArray("x"), "text/plain", 0, nullptr), "then closed");
    ASSERT_TRUE(stub.waitForClosedConnections(2));
    stub.enqueue(DCStubReply::ok("post"));
    EXPECT_EQ(device->postResource("A/b", QByteArray("y"), "text/plain", 0, nullptr), "post");
    EXPECT_EQ(stub.connectionCount(), 3);
    EXPECT_EQ(device->fixupCount(), 0);
    EXPECT_EQ(stub.requests().size(), 104);
}

TEST_F(conduoTransport, theStatusCheckingFormsRepairAnEmptyAnswer)
{
    stub.enqueue(DCStubReply::withStatus(500, "broken"));
    OBLError error;
    EXPECT_TRUE(device->getResource2("A/b", 0, &error).isNull());
    EXPECT_EQ(error.code(), 54);
    EXPECT_EQ(DCUserData(error).toString(), "broken");

    stub.enqueue(DCStubReply::ok());
    stub.enqueue(DCStubReply::ok("now"));
    EXPECT_EQ(device->getResource2("A/b", 0, &error), "now");
    EXPECT_EQ(device->fixupCount(), 1);
    stub.enqueue(DCStubReply::ok());
    stub.enqueue(DCStubReply::ok());
    EXPECT_EQ(device->getResource2("A/b", 0, &error), QByteArray(""));
    EXPECT_EQ(device->fixupCount(), 2);

    stub.enqueue(DCStubReply::withStatus(500, "broken"));
    EXPECT_TRUE(device->postResource2("A/b", QByteArray("x"), "text/plain", 0, &error).isNull());
    EXPECT_EQ(error.code(), 54);
    // Each on a connection of its own.
    EXPECT_EQ(stub.connectionCount(), 6);
}

TEST_F(conduoTransport, aReplyPastItsLimitIsRefusedWithoutARetry)
{
    stub.enqueue(DCStubReply::ok(QByteArray(4096, 'x')));
    DCStubReply chunked = DCStubReply::ok(QByteArray(4096, 'y'));
    chunked.chunked = true;
    stub.enqueue(chunked);
    DCServiceRequest request;
    request.path = "A/b";
    request.replyLimit = 1000;
    for (int i = 0; i < 2; ++i) {
        OBLError error;
        EXPECT_TRUE(device->perform(request, &error).isNull());
        EXPECT_EQ(error.code(), DCHTTPCarrier::ErrorDataLengthExceedsMaximum);
    }
    EXPECT_EQ(device->fixupCount(), 0);
    EXPECT_EQ(stub.requests().size(), 2);
}

TEST_F(conduoTransport, requestsThatCannotBeMadeAreRefusedWithCode6)
{
    OBLError error;
    EXPECT_TRUE(device->getResource("A/b", DCHeaderFields{{"X-Bad", "a\r\nInjected: yes"}}, 0, &error).isNull());
    EXPECT_EQ(error.code(), 6);
    EXPECT_TRUE(device->getResource("A/b", DCHeaderFields{{"Bad Name", "v"}}, 0, &error).isNull());
    EXPECT_EQ(error.code(), 6);
    DCTestDevice ftp(QStringLiteral("ftp://127.0.0.1:%1").arg(stub.port()));
    EXPECT_TRUE(ftp.getResource("A/b", 0, &error).isNull());
    EXPECT_EQ(error.code(), 6);
    DCTestDevice file(QStringLiteral("file:///etc"));
    EXPECT_TRUE(file.postResource("passwd", 0, &error).isNull());
    EXPECT_EQ(error.code(), 6);
    EXPECT_EQ(stub.connectionCount(), 0);
}

TEST_F(conduoTransport, aSelfSignedCertificateIsRefused)
{
    QTemporaryDir dir;
    const QString key = dir.filePath("key.pem");
    const QString certificate = dir.filePath("cert.pem");
    ASSERT_EQ(exitCodeOf(spawn({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                                certificate, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                                "subjectAltName=IP:127.0.0.1"})),
              0);
    const int port = closedPort();
    const pid_t server = spawn({"openssl", "s_server", "-accept", QString::number(port), "-cert", certificate, "-key",
                                key, "-www", "-quiet"});
    ASSERT_GT(server, 0);
    // Until it listens (a guard against a server that never does).
    QElapsedTimer listening;
    listening.start();
    while (listening.elapsed() < 120000) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (up)
            break;
        std::this_thread::sleep_for(20ms);
    }
    DCTestDevice secure(QStringLiteral("https://127.0.0.1:%1").arg(port));
    OBLError error;
    // The refusal comes with the handshake; the limit only guards against a
    // hang, generous for a loaded machine under the thread checker.
    EXPECT_TRUE(secure.getResource("PlatformService/getApkVersion", 120, &error).isNull());
    EXPECT_EQ(error.domain(), DCHTTPCarrier::errorDomain);
    EXPECT_EQ(error.code(), DCHTTPCarrier::ErrorServerCertificateUntrusted) << qPrintable(errorDescription(error));
    ::kill(server, SIGTERM);
    exitCodeOf(server);
}

} // namespace
