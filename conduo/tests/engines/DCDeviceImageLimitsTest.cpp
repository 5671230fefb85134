// Pictures of the phone model come from addresses the phone names: a slow
// server is given up on at the time-out, and an https server whose
// certificate nobody vouches for gets nothing fetched from it.
#include "DCDevice.h"
#include "DCHTTPCarrier.h"
#include "DCStubServer.h"

#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

QByteArray rootInfoNaming(const QByteArray& largeImageURL)
{
    return "<RootDeviceInfo><largeImageUrl>" + largeImageURL + "</largeImageUrl></RootDeviceInfo>";
}

// Connects to 127.0.0.1:port, or binds a free port there when port is 0;
// the port, or 0 when that failed.
quint16 loopbackPort(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    const bool done = port ? ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0
                           : ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0
                                 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    return done ? ntohs(address.sin_port) : 0;
}

} // namespace

TEST(conduoDeviceImageLimits, aSlowPictureIsGivenUpAtTheTimeOut)
{
    DCStubServer stub;
    auto device = std::make_shared<DCDevice>(stub.baseURL());
    device->setInOBL();
    device->setDeviceImageTimeout(1);
    stub.enqueue(DCStubReply::ok(rootInfoNaming(stub.baseURL().toUtf8() + "/img/large.png")));
    DCStubReply slow = DCStubReply::ok("PNG bytes");
    slow.delay = std::chrono::seconds(4);
    stub.enqueue(slow);
    // The reply would come, whole and good, after the time-out.
    EXPECT_TRUE(device->getDeviceLargeImage().isEmpty());
    EXPECT_EQ(stub.requests().size(), 2);
}

TEST(conduoDeviceImageLimits, aPictureFromAnUntrustedCertificateIsRefused)
{
    QTemporaryDir dir;
    const QString key = dir.filePath("key.pem");
    const QString certificate = dir.filePath("cert.pem");
    ASSERT_EQ(QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                                            certificate, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                                            "subjectAltName=IP:127.0.0.1"}),
              0);
    const quint16 port = loopbackPort(0);
    ASSERT_NE(port, 0);
    QProcess server;
    server.start("openssl", {"s_server", "-accept", QString::number(port), "-cert", certificate, "-key", key, "-www",
                             "-quiet"});
    ASSERT_TRUE(server.waitForStarted());
    bool listening = false;
    for (int tries = 0; tries < 200 && !listening; ++tries) {
        listening = loopbackPort(port) == port;
        if (!listening)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(listening);

    const QByteArray url = "https://127.0.0.1:" + QByteArray::number(port) + "/large.png";
    DCStubServer stub;
    auto device = std::make_shared<DCDevice>(stub.baseURL());
    device->setInOBL();
    stub.enqueue(DCStubReply::ok(rootInfoNaming(url)));
    EXPECT_TRUE(device->getDeviceLargeImage().isEmpty());

    // The refusal is the certificate's: the server itself answers any page.
    DCHTTPCarrier carrier;
    DCHTTPRequest request;
    request.url = url;
    request.timeoutSeconds = 5;
    EXPECT_EQ(carrier.send(request).error.code(), DCHTTPCarrier::ErrorServerCertificateUntrusted);
    server.terminate();
    server.waitForFinished();
}
