// The Wi-Fi device against a loopback stub of the phone's service and,
// for HTTPS, against `openssl s_server`: the "svr.info" probe, the headers
// every request carries, trust on first use of the phone's certificate,
// and the refusal of any other certificate before a byte of a request.
#include "WifiDevice.h"
#include "WifiPinStore.h"

#include "Basilo.h"
#include "ChildProgram.h"
#include "DCError.h"
#include "DCHTTPCarrier.h"
#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

QByteArray svrInfo(const QString& httpsPort, const QString& protectedByHttps, const QString& authRequired)
{
    QByteArray xml = "<?xml version=\"1.0\"?><svr-info>";
    if (!httpsPort.isNull())
        xml += "<https-port>" + httpsPort.toUtf8() + "</https-port>";
    if (!protectedByHttps.isNull())
        xml += "<services-protected-by-https>" + protectedByHttps.toUtf8() + "</services-protected-by-https>";
    if (!authRequired.isNull())
        xml += "<https-auth-required-via-non-local-nics>" + authRequired.toUtf8()
               + "</https-auth-required-via-non-local-nics>";
    return xml + "</svr-info>";
}

std::shared_ptr<WifiDevice> probedDevice(DCStubServer& stub, const QString& udn, const QString& user,
                                         const QString& password, std::shared_ptr<WifiPinStore> pins)
{
    auto device = std::make_shared<WifiDevice>(std::move(pins));
    device->setClient(udn, QString());
    device->setServerIp(QStringLiteral("127.0.0.1"), QString::number(stub.port()));
    device->setPair(user, password);
    return device;
}

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A self-signed certificate and its key, made with the openssl program.
struct Identity
{
    QString certificate;
    QString key;
};

Identity makeIdentity(const QString& folder, const QString& name)
{
    Identity identity{QDir(folder).filePath(name + ".crt"), QDir(folder).filePath(name + ".key")};
    ChildProgram openssl({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                          "-nodes", "-subj", "/CN=" + name, "-days", "2", "-keyout", identity.key, "-out",
                          identity.certificate});
    if (!openssl.start() || openssl.waitExit(20s) != 0)
        return {};
    return identity;
}

// openssl s_server on a loopback port in its echo mode: what a client sends
// appears on its standard output, and what is written to its standard input
// goes to the client.
class TlsServer
{
public:
    explicit TlsServer(const Identity& identity)
    {
        for (int attempt = 0; attempt < 5 && !identity.certificate.isEmpty() && m_port == 0; ++attempt) {
            const int port = freeLoopbackPort();
            // A server that does not come up (the port taken meanwhile) is
            // killed and reaped before the next port is tried.
            m_server = std::make_unique<ChildProgram>(
                QStringList{"openssl", "s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(port), "-cert",
                            identity.certificate, "-key", identity.key, "-quiet", "-naccept", "8"});
            if (m_server->start() && listens(port))
                m_port = port;
            else
                m_server.reset();
        }
    }
    int port() const { return m_port; }
    // Reads standard output until the text arrived (or the time passed).
    bool waitForOutput(const QByteArray& text) { return m_server && m_server->waitForOutput(text, 10s); }
    void reply(const QByteArray& bytes) { ASSERT_TRUE(m_server && m_server->write(bytes)); }
    QByteArray output() { return m_server ? m_server->output(200ms) : QByteArray(); }

private:
    // Listening once a connection is taken.
    bool listens(int port)
    {
        for (int wait = 0; wait < 100 && m_server->running(); ++wait) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool listening = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            if (listening)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    std::unique_ptr<ChildProgram> m_server;
    int m_port = 0;
};

class WifiDeviceTest : public OBLHomeTest
{
protected:
    std::shared_ptr<WifiPinStore> pins() { return std::make_shared<WifiPinStore>(); }
};

} // namespace

TEST_F(WifiDeviceTest, svrInfoDecidesTheAddressAndWhetherRequestsMayGo)
{
    struct Case
    {
        const char* name;
        DCStubReply reply;
        QString user, password;
        QString address; // "%1": the stub's port
        bool useHttps, usePair, available;
    };
    const Case cases[] = {
        {"plain service", DCStubReply::ok(svrInfo("8443", "false", "false")), {}, {}, "http://127.0.0.1:%1", false, false, true},
        {"https, no pairing asked", DCStubReply::ok(svrInfo("8443", "TRUE", "false")), {}, {}, "https://127.0.0.1:8443", true, false, true},
        {"https with pairing", DCStubReply::ok(svrInfo(" 8443 ", "true", "True")), "user", "pw", "https://127.0.0.1:8443", true, true, true},
        {"https, pairing asked, none stored", DCStubReply::ok(svrInfo("8443", "true", "true")), "user", {}, "https://127.0.0.1:8443", true, true, false},
        {"https without a port", DCStubReply::ok(svrInfo({}, "true", "false")), {}, {}, "https://127.0.0.1:", true, false, false},
        // Basic credentials never travel in the clear.
        {"pairing asked over plain HTTP", DCStubReply::ok(svrInfo({}, "false", "true")), "user", "pw", "http://127.0.0.1:%1", false, true, false},
        {"no svr.info", DCStubReply::withStatus(404, "<html/>"), {}, {}, "http://127.0.0.1:%1", false, false, true},
        {"not XML", DCStubReply::ok("svr"), {}, {}, "http://127.0.0.1:%1", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DCStubServer stub;
        stub.enqueue(c.reply);
        DCLogCapture log;
        const auto device = probedDevice(stub, "phone-1", c.user, c.password, pins());
        EXPECT_EQ(device->deviceAddress(), QString(c.address).replace("%1", QString::number(stub.port())));
        EXPECT_EQ(device->bUseHttps(), c.useHttps);
        EXPECT_EQ(device->bUsePair(), c.usePair);
        EXPECT_EQ(device->bAvliable(), c.available);
        ASSERT_EQ(stub.requests().size(), 1);
        EXPECT_EQ(stub.requests()[0].target, "/svr.info");
        EXPECT_EQ(log.count(QStringLiteral("http://127.0.0.1:%1/svr.info request return %2")
                               .arg(stub.port())
                               .arg(c.reply.status)),
                  1);
    }
}

TEST_F(WifiDeviceTest, everyRequestNamesTheClientAndUnavailableDevicesSendNothing)
{
    DCStubServer stub;
    stub.enqueue(DCStubReply::ok(svrInfo({}, "false", "false")));
    stub.enqueue(DCStubReply::ok("answer"));
    stub.enqueue(DCStubReply::withStatus(500, "broken"));
    const auto device = probedDevice(stub, "4d3c-udn", {}, {}, pins());

    OBLError error;
    EXPECT_EQ(device->getResource("DiverseService/alive_get", 0, &error), "answer");
    EXPECT_FALSE(isErrorSet(error));
    // A reply outside 2xx fails as on every HTTP device.
    EXPECT_TRUE(device->postResource("FileService/delete", "x", "text/plain", 0, &error).isNull());
    EXPECT_EQ(error.code(), 54);
    const QList<DCStubRequest> requests = stub.requests();
    ASSERT_EQ(requests.size(), 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(requests[i].header("X-Pavex-DeviceID"), "4d3c-udn");
        EXPECT_TRUE(requests[i].header("Authorization").isNull());
    }

    // Pairing asked over plain HTTP: nothing goes out, not even without credentials.
    DCStubServer cleartext;
    cleartext.enqueue(DCStubReply::ok(svrInfo({}, "false", "true")));
    DCLogCapture log;
    const auto refused = probedDevice(cleartext, "4d3c-udn", "user", "pw", pins());
    EXPECT_GE(log.count("WifiDevice: 127.0.0.1 demands authorisation without HTTPS, not used"), 1);
    EXPECT_TRUE(refused->getResource("DiverseService/alive_get", 0, &error).isNull());
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_EQ(cleartext.requests().size(), 1);

    // Once disabled: "not in OBL mode".
    device->disableDevice(0, false);
    EXPECT_TRUE(device->getResource("DiverseService/alive_get", 0, &error).isNull());
    EXPECT_EQ(error.domain(), DCDomain);
    EXPECT_EQ(error.code(), 45);
    EXPECT_FALSE(device->available());
    EXPECT_EQ(stub.requests().size(), 3);
}

TEST_F(WifiDeviceTest, aFailedExchangeIsRepairedAndSentOnceMore)
{
    struct Case
    {
        const char* name;
        bool post;
        QList<DCStubReply> replies;
        int requests;
        bool answered;
    };
    DCStubReply cutAtOnce;
    cutAtOnce.cutRequestAt = 0;
    DCStubReply cutAfterRequest;
    cutAfterRequest.cutReplyAt = 0;
    const Case cases[] = {
        {"GET cut, then answered", false, {cutAtOnce, DCStubReply::ok("fine")}, 2, true},
        {"GET cut twice", false, {cutAtOnce, cutAtOnce}, 2, false},
        {"POST cut after it went out", true, {cutAfterRequest, DCStubReply::ok("fine")}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DCStubServer stub;
        // A fresh connection for the request: libcurl itself sends again on a kept one.
        DCStubReply probe = DCStubReply::ok(svrInfo({}, "false", "false"));
        probe.closeAfter = true;
        stub.enqueue(probe);
        for (const DCStubReply& reply : c.replies)
            stub.enqueue(reply);
        const auto device = probedDevice(stub, "udn", {}, {}, pins());
        // The probe's connection must be gone before the request, or a loaded
        // machine lets libcurl pick it again before the close has reached it.
        ASSERT_TRUE(stub.waitForClosedConnections(1, std::chrono::seconds(60)));
        DCLogCapture log;
        OBLError error;
        const QByteArray body = c.post ? device->postResource("FileService/delete", "x", "text/plain", 60, &error)
                                       : device->getResource("DiverseService/alive_get", 60, &error);
        EXPECT_EQ(body, c.answered ? QByteArray("fine") : QByteArray());
        EXPECT_EQ(isErrorSet(error), !c.answered);
        EXPECT_EQ(stub.requests().size(), 1 + c.requests);
        EXPECT_EQ(log.count("Wi-fi Device *"), c.post ? 0 : 1);
    }
}

TEST_F(WifiDeviceTest, theApplicationCheckComparesWithTheDesktopsVersion)
{
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    const auto apkInfo = [](const QByteArray& version) {
        return "<?xml version=\"1.0\"?><PSApkInfo xmlns=\"urn:pavex:ruv:webservices\"><android.version>" + version
               + "</android.version></PSApkInfo>";
    };
    struct Case
    {
        QByteArray phoneVersion;
        bool ready;
        int errorCode; // 0: none
    };
    const Case cases[] = {
        {"1.9.0.4", true, 0},
        {"1.9.1.0", false, 29},  // the phone's application is newer
        {"0.9.0.0", true, 0},    // another main version: left as it is
        {"1.9.0.3", false, 0},   // older, and nothing can be installed over the network
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phoneVersion.constData());
        DCStubServer stub;
        stub.serveDocument("/svr.info", svrInfo({}, "false", "false"));
        stub.serveDocument("/PlatformService/getApkVersion", apkInfo(c.phoneVersion));
        stub.serveDocument("/DiverseService/alive_get", "true");
        const auto device = probedDevice(stub, "udn", {}, {}, pins());
        OBLError error;
        EXPECT_EQ(device->prepareApkForConnection(&error), c.ready);
        EXPECT_EQ(error.code(), c.errorCode);
    }

    // No application answers: not ready, with the request's error.
    DCStubServer silent;
    silent.serveDocument("/svr.info", svrInfo({}, "false", "false"));
    silent.setDefaultReply(DCStubReply::withStatus(404));
    const auto device = probedDevice(silent, "udn", {}, {}, pins());
    DCLogCapture log;
    OBLError error;
    EXPECT_FALSE(device->prepareApkForConnection(&error));
    EXPECT_EQ(error.code(), 54);
    EXPECT_EQ(log.count("wifi Device, but has no apk installed."), 1);
}

TEST_F(WifiDeviceTest, firstContactPinsTheCertificateAndAnotherIsRefusedBeforeAnythingIsSent)
{
    QTemporaryDir keys;
    const Identity phone = makeIdentity(keys.path(), "phone");
    const Identity impostor = makeIdentity(keys.path(), "impostor");
    const auto store = pins();

    {
        TlsServer server(phone);
        ASSERT_NE(server.port(), 0);
        DCStubServer stub;
        stub.enqueue(DCStubReply::ok(svrInfo(QString::number(server.port()), "true", "true")));
        const auto device = probedDevice(stub, "phone-udn", "user", "pw", store);
        ASSERT_TRUE(device->bAvliable());
        EXPECT_TRUE(store->pinFor("phone-udn").isNull());

        auto answer = std::async(std::launch::async, [&] {
            OBLError error;
            const QByteArray body = device->getResource("DiverseService/alive_get", 10, &error);
            return std::make_pair(body, error);
        });
        ASSERT_TRUE(server.waitForOutput("\r\n\r\n"));
        server.reply("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ntrue");
        const auto [body, error] = answer.get();
        EXPECT_FALSE(isErrorSet(error)) << qPrintable(errorDescription(error));
        EXPECT_EQ(body, "true");

        const QByteArray received = server.output();
        // The handshake of the first contact sent nothing: one request came.
        EXPECT_EQ(received.count("GET "), 1);
        EXPECT_TRUE(received.startsWith("GET /DiverseService/alive_get HTTP/1.1\r\n"));
        EXPECT_TRUE(received.contains("\r\nX-Pavex-DeviceID: phone-udn\r\n"));
        EXPECT_TRUE(received.contains("\r\nAuthorization: Basic dXNlcjpwdw==\r\n"));

        QFile certificate(phone.certificate);
        ASSERT_TRUE(certificate.open(QIODevice::ReadOnly));
        EXPECT_EQ(store->pinFor("phone-udn").trimmed(), certificate.readAll().trimmed());
        EXPECT_TRUE(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/wifi-pins")
                        .entryList(QDir::Files)
                        .size()
                    == 1);
    }
    {
        // The same phone (its UDN) now presents another certificate.
        TlsServer server(impostor);
        ASSERT_NE(server.port(), 0);
        DCStubServer stub;
        stub.enqueue(DCStubReply::ok(svrInfo(QString::number(server.port()), "true", "true")));
        const auto device = probedDevice(stub, "phone-udn", "user", "pw", store);
        OBLError error;
        EXPECT_TRUE(device->getResource("DiverseService/alive_get", 60, &error).isNull());
        EXPECT_EQ(error.domain(), DCHTTPCarrier::errorDomain);
        EXPECT_EQ(error.code(), DCHTTPCarrier::ErrorServerCertificateUntrusted);
        EXPECT_FALSE(server.output().contains("GET"));
        EXPECT_FALSE(server.output().contains("Authorization"));
    }
}

TEST_F(WifiDeviceTest, refusedCredentialsAnswerAtOnceWithoutRetry)
{
    QTemporaryDir keys;
    const Identity phone = makeIdentity(keys.path(), "phone");
    TlsServer server(phone);
    ASSERT_NE(server.port(), 0);
    DCStubServer stub;
    stub.enqueue(DCStubReply::ok(svrInfo(QString::number(server.port()), "true", "true")));
    const auto device = probedDevice(stub, "phone-udn", "user", "wrong", pins());

    auto answer = std::async(std::launch::async, [&] { return device->getDeviceModel(); });
    ASSERT_TRUE(server.waitForOutput("\r\n\r\n"));
    server.reply("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
    EXPECT_FALSE(answer.get().has_value());
    EXPECT_EQ(server.output().count("GET "), 1);
}

TEST_F(WifiDeviceTest, thePhoneIsKeyedByItsSerialNumberOrNotSetUp)
{
    struct Case
    {
        const char* name;
        QByteArray serial; // null: the phone does not answer
        bool setUp;
    };
    const Case cases[] = {
        {"a serial number", "SN0001", true},
        {"an empty serial number", "", false},
        {"no answer", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DCStubServer stub;
        stub.serveDocument("/svr.info", svrInfo({}, "false", "false"));
        ASSERT_TRUE(stub.serveFixture("/DiverseService/getRootDeviceInfo", QStringLiteral("RootDeviceInfo.reply.xml")));
        if (!c.serial.isNull())
            stub.serveDocument("/PlatformService/getSerialNumber",
                               "<?xml version=\"1.0\"?><PSSerialNumber xmlns=\"urn:pavex:ruv:webservices\">" + c.serial
                                   + "</PSSerialNumber>");
        stub.setDefaultReply(DCStubReply::withStatus(404));
        const auto device = probedDevice(stub, "udn", {}, {}, pins());
        EXPECT_EQ(device->fetchDeviceInfo(), c.setUp);
        if (c.setUp) {
            EXPECT_EQ(device->deviceUUID(), Basilo::getMD5(QString::fromLatin1(c.serial)));
            EXPECT_EQ(device->deviceModel(), QStringLiteral("ZX1"));
            // The model query keys the phone alike.
            const QString fetched = device->deviceUUID();
            ASSERT_TRUE(device->getDeviceModel());
            EXPECT_EQ(device->deviceUUID(), fetched);
        } else {
            EXPECT_TRUE(device->deviceUUID().isEmpty());
        }
    }
}
