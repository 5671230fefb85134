// The firmware services' stand-in, in-process: scripted check-ins in order
// and per IMEI with its own address filled in, the report sink, and the
// package served by ranges after its scripted refusals.
#include "FotaCheckinFixture.h"

#include "FOTAHttp.h"
#include "FakeFotaService.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace FotaCheckinTest;

namespace {

struct Answer
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// One GET on a connection of its own; the answer read by its Content-Length.
Answer get(int port, const QByteArray& path, const QByteArray& range = {})
{
    Answer answer;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return answer;
    }
    QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!range.isEmpty())
        request += "Range: " + range + "\r\n";
    request += "\r\n";
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray buffer;
    qsizetype headEnd = -1;
    qint64 length = -1;
    char chunk[65536];
    while (headEnd < 0 || buffer.size() < headEnd + 4 + length) {
        const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
        if (received <= 0)
            break;
        buffer.append(chunk, received);
        if (headEnd < 0 && (headEnd = buffer.indexOf("\r\n\r\n")) >= 0) {
            answer.head = buffer.left(headEnd);
            const qsizetype at = answer.head.toLower().indexOf("content-length: ");
            length = at < 0 ? 0 : answer.head.mid(at + 16).split('\r').first().toLongLong();
        }
    }
    ::close(fd);
    answer.status = answer.head.mid(9, 3).toInt();
    answer.body = headEnd < 0 ? QByteArray() : buffer.mid(headEnd + 4);
    return answer;
}

TEST(FakeFotaServiceRange, answersEachRangeForm)
{
    struct Row
    {
        const char* header;
        int status;
        const char* contentRange;
        qint64 offset;
        qint64 length;
    };
    const Row rows[] = {
        {"", 200, "", 0, 100},
        {"bytes=10-", 206, "bytes 10-99/100", 10, 90},
        {"bytes=10-19", 206, "bytes 10-19/100", 10, 10},
        {"bytes=90-500", 206, "bytes 90-99/100", 90, 10},
        {"bytes=100-", 416, "bytes */100", 0, 0},
        {"bytes=20-10", 200, "", 0, 100},
        {"items=1-2", 200, "", 0, 100},
    };
    for (const Row& row : rows) {
        const auto range = FakeFotaService::rangeFor(row.header, 100);
        EXPECT_EQ(range.status, row.status) << row.header;
        EXPECT_EQ(range.contentRange, QByteArray(row.contentRange)) << row.header;
        EXPECT_EQ(range.offset, row.offset) << row.header;
        EXPECT_EQ(range.length, row.length) << row.header;
    }
}

class FakeService : public Fixture
{
protected:
    QTemporaryDir files;
};

TEST_F(FakeService, servesTheScriptedCheckinsReportsAndPackage)
{
    QByteArray package(300000, '\0');
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = char(i * 7);
    QFile packageFile(files.filePath("pkg.zip"));
    ASSERT_TRUE(packageFile.open(QIODevice::WriteOnly));
    packageFile.write(package);
    packageFile.close();

    const QJsonObject offer{{"stats_ok", true},
                            {"intent", QJsonArray{QJsonObject{{"data_uri", "{base}/fota/pkg.zip"}}}}};
    const QJsonObject script{
        {"checkin", QJsonArray{QJsonObject{{"reply", offer}}, QJsonObject{{"status", 500}, {"reply", "busy"}}}},
        {"checkinByImei", QJsonObject{{"111", QJsonArray{QJsonObject{{"reply", QJsonObject{{"mine", 1}}}}}}}},
        {"checkinLog", files.filePath("checkins.jsonl")},
        {"reportSink", files.filePath("reports.jsonl")},
        {"package", QJsonObject{{"path", files.filePath("pkg.zip")}, {"urlPath", "/fota/pkg.zip"},
                                {"before", QJsonArray{471, 472}}}}};
    FakeFotaService service(script);
    ASSERT_GT(service.port(), 0);
    const QString checkinURL = service.baseURL() + FOTAServiceSettings::checkinPath;

    const auto first = FOTAHttp::post(checkinURL, R"({"imei": "999"})", {}, 5, 0);
    EXPECT_EQ(first.status, 200);
    EXPECT_TRUE(first.body.contains(service.baseURL().toUtf8() + "/fota/pkg.zip")) << first.body.constData();
    const auto second = FOTAHttp::post(checkinURL, R"({"imei": "999"})", {}, 5, 0);
    EXPECT_EQ(second.status, 500);
    EXPECT_EQ(second.body, "busy");
    EXPECT_EQ(FOTAHttp::post(checkinURL, R"({"imei": "999"})", {}, 5, 0).status, 500); // the last repeats
    EXPECT_EQ(FOTAHttp::post(checkinURL, R"({"imei": "111"})", {}, 5, 0).body, R"({"mine":1})");

    EXPECT_EQ(FOTAHttp::post(service.baseURL() + FOTAServiceSettings::reportPath, "report one", {}, 5, 0).status, 200);
    QFile sink(files.filePath("reports.jsonl"));
    ASSERT_TRUE(sink.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = sink.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(parsed(lines.first()).value("body").toString(), "report one");
    QFile checkins(files.filePath("checkins.jsonl"));
    ASSERT_TRUE(checkins.open(QIODevice::ReadOnly));
    EXPECT_EQ(checkins.readAll().trimmed().split('\n').size(), 4);

    EXPECT_EQ(get(service.port(), "/fota/pkg.zip").status, 471);
    EXPECT_EQ(get(service.port(), "/fota/pkg.zip", "bytes=5-").status, 472);
    const Answer resumed = get(service.port(), "/fota/pkg.zip", "bytes=1000-");
    EXPECT_EQ(resumed.status, 206);
    EXPECT_TRUE(resumed.head.contains("Content-Range: bytes 1000-299999/300000"));
    EXPECT_EQ(resumed.body, package.mid(1000));
    const Answer whole = get(service.port(), "/fota/pkg.zip");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, package);
    EXPECT_EQ(get(service.port(), "/fota/pkg.zip", "bytes=300000-").status, 416);
    EXPECT_EQ(get(service.port(), "/elsewhere").status, 404);
}

} // namespace
