// The stub server relaying to tervane-host's bridge, as the folder device's
// front does: an upload of no stated length (chunked) and one past the
// kept-body limit reach the phone's file whole, and a large read comes back
// whole through the relay.
#include "DCDevice.h"
#include "DCError.h"
#include "DCRequestForm.h"
#include "DCStubServer.h"
#include "DCTestDevice.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include "TervaneHostRunner.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr qsizetype relayHostMiB = 1024 * 1024;

QByteArray relayHostPattern(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 29 + seed) ^ (i >> 13));
    return bytes;
}

// One request on a connection of its own; the reply's head (empty when the
// connection ended first).
QByteArray exchangeOnce(int port, const QByteArray& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    QByteArray reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        for (qsizetype at = 0; at < request.size();) {
            const ssize_t sent = ::send(fd, request.constData() + at, size_t(request.size() - at), MSG_NOSIGNAL);
            if (sent <= 0)
                break;
            at += sent;
        }
        char chunk[4096];
        while (!reply.contains("\r\n\r\n")) {
            const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
            if (received <= 0)
                break;
            reply.append(chunk, received);
        }
    }
    ::close(fd);
    return reply.left(reply.indexOf("\r\n\r\n"));
}

class conduoStubRelayHost : public testing::Test
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        ASSERT_TRUE(host.writePhoneFile("/sdcard/Download/seeded.txt", "seeded"));
        ASSERT_TRUE(host.start()) << host.log();
        relay.relayTo(host.port());
    }
    void TearDown() override
    {
        relay.stop();
        EXPECT_EQ(host.stop(), 0) << host.log();
        OBLSingleton<OBLClock>::replace(nullptr);
    }

    QByteArray phoneFile(const char* phonePath)
    {
        QFile file(QString::fromStdString(host.hostPath(phonePath)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    zuza_test::TervaneHostRunner host;
    DCStubServer relay;
};

TEST_F(conduoStubRelayHost, largeAndChunkedUploadsAndALargeReadPassTheRelayWhole)
{
    const QByteArray whole = relayHostPattern(3 * relayHostMiB + 1, 3);
    DCTestDevice device(relay.baseURL());
    OBLError error;
    const QString path = QStringLiteral("/sdcard/Download/whole.bin");
    device.postResource("FileService/write", DCFormatQuery(u"path=%@&append=%@", {path, false}), whole,
                        DCContentTypeOctetStream, 0, &error);
    ASSERT_FALSE(isErrorSet(error)) << qPrintable(errorDescription(error));
    EXPECT_TRUE(phoneFile("/sdcard/Download/whole.bin") == whole);

    const QByteArray back = device.getResource(
        "FileService/read", DCFormatQuery(u"path=%@&offset=%qi&limit=%qi", {path, qint64(0), qint64(whole.size())}), 0,
        &error);
    ASSERT_FALSE(isErrorSet(error)) << qPrintable(errorDescription(error));
    EXPECT_TRUE(back == whole);

    // Chunks of 1 MiB and an odd last one, then the last chunk.
    const QByteArray chunked = relayHostPattern(2 * relayHostMiB + 4321, 5);
    QByteArray request = "POST /FileService/write?path=%2Fsdcard%2FDownload%2Fchunked.bin&append=false HTTP/1.1\r\n"
                         "Host: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n"
                         "Transfer-Encoding: chunked\r\n\r\n";
    for (qsizetype at = 0; at < chunked.size(); at += relayHostMiB) {
        const QByteArray piece = chunked.mid(at, relayHostMiB);
        request += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    request += "0\r\n\r\n";
    EXPECT_TRUE(exchangeOnce(relay.port(), request).startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(phoneFile("/sdcard/Download/chunked.bin") == chunked);
}

} // namespace
