// The ACM serial tunnel between TCP clients on 127.0.0.1 and the phone's end
// on a pseudo-terminal: framing both ways, control frames and byes, channel
// numbering and retirement, the listening port, the line's raw bytes, and
// what happens when the line or the framing goes wrong.
#include "PCAcmSocketDevice.h"

#include "AcmLineFinder.h"
#include "AcmSocketDelegate.h"
#include "DCLogCapture.h"
#include "FakeAcmPhone.h"
#include "TransportChannelTestSupport.h"

#include "OBLInstantClock.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using transportchannel::eventually;

namespace {

class RecordingDelegate : public AcmSocketDelegate
{
public:
    void _setSocketId(const QString& serial, int id) override
    {
        std::lock_guard lock(m_lock);
        lastSerial = serial;
        lastId = id;
    }
    bool _IsDeviceInOBL() override { return inOBL; }
    int lastIdGiven()
    {
        std::lock_guard lock(m_lock);
        return lastId;
    }

    std::atomic<bool> inOBL{true};

private:
    std::mutex m_lock;
    QString lastSerial;
    int lastId = 0;
};

class FixedLines : public AcmLineFinder
{
public:
    explicit FixedLines(QStringList lines)
        : m_lines(std::move(lines))
    {
    }
    QStringList acmLines(quint32 locationID) override
    {
        ++calls;
        return locationID == 0x02140000 ? m_lines : QStringList();
    }
    std::atomic<int> calls{0};

private:
    QStringList m_lines;
};

// A port base of this process, away from 12306 and from the other test
// processes that run beside it.
int basePort()
{
    return 20000 + int(::getpid() % 20000);
}

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void sendAll(int fd, const QByteArray& bytes)
{
    ASSERT_EQ(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

// What a client reads within the limit, up to count bytes; stops at the end.
QByteArray readUpTo(int fd, qsizetype count, std::chrono::milliseconds limit = 10s)
{
    QByteArray out;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (out.size() < count) {
        pollfd readable{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&readable, 1, int(left.count())) != 1)
            break;
        char chunk[65536];
        const ssize_t n = ::recv(fd, chunk, size_t(std::min<qsizetype>(sizeof chunk, count - out.size())), 0);
        if (n <= 0)
            break;
        out.append(chunk, n);
    }
    return out;
}

// True when the peer closed the connection within the limit.
bool endsWithin(int fd, std::chrono::milliseconds limit = 10s)
{
    pollfd readable{fd, POLLIN, 0};
    if (::poll(&readable, 1, int(limit.count())) != 1)
        return false;
    char c;
    return ::recv(fd, &c, 1, 0) <= 0;
}

QByteArray frame(int channelId, const QByteArray& payloadOnTheLine, int length = -1)
{
    const int n = length < 0 ? int(payloadOnTheLine.size()) : length;
    QByteArray out;
    out.append(char(channelId >> 24)).append(char(channelId >> 16)).append(char(channelId >> 8)).append(char(channelId));
    out.append(char(n >> 8)).append(char(n));
    return out + payloadOnTheLine;
}

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

QString linkTo(const QString& target)
{
    static std::atomic<int> serial{0};
    const QString link = QDir::tempPath() + QStringLiteral("/orbilo-acm-line-%1-%2").arg(::getpid()).arg(serial++);
    QFile::remove(link);
    QFile::link(target, link);
    return link;
}

class PCAcmSocketDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        tunnel.setCurrentSerialNumber(QStringLiteral("ACMSERIAL"));
        tunnel.setSockectPort(basePort());
        ASSERT_TRUE(tunnel.isAcmDevice());
        ASSERT_EQ(tunnel.bsdPath(), linkPath);
        ASSERT_TRUE(tunnel.deviceDetect());
        ASSERT_TRUE(eventually([&] { return phone->controlLengths() == QList<int>{0}; }));
    }
    void TearDown() override
    {
        for (int fd : clients)
            ::close(fd);
        QFile::remove(linkPath);
    }

    // A new channel's client, once the tunnel has numbered it.
    int openChannel()
    {
        const int before = delegate.lastIdGiven();
        const int fd = connectTo(tunnel.sockectPort());
        EXPECT_GE(fd, 0);
        clients << fd;
        EXPECT_TRUE(eventually([&] { return delegate.lastIdGiven() > before; }));
        return fd;
    }

    OBLTemporaryHome home;
    DCLogCapture log;
    std::unique_ptr<FakeAcmPhone> phone = std::make_unique<FakeAcmPhone>(FakeAcmPhone::Mode::Sink);
    // The line is reached through a link of the test's own, so that a line
    // that went away cannot be confused with another test's terminal.
    QString linkPath = linkTo(phone->linePath());
    RecordingDelegate delegate;
    PCAcmSocketDevice tunnel{&delegate, 0x02140000, std::make_shared<FixedLines>(QStringList{linkPath})};
    QList<int> clients;
};

TEST_F(PCAcmSocketDeviceTest, payloadsAreCutIntoFramesOfAtMost2042Bytes)
{
    const struct
    {
        qsizetype size;
        QList<int> frames;
    } cases[] = {
        {2042, {2042}},
        {2043, {2042, 1}},
        {4084, {2042, 2042}},
    };
    qint64 total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const int client = openChannel();
        const int id = delegate.lastIdGiven();
        const QByteArray payload = pattern(c.size);
        sendAll(client, payload);
        total += c.size;
        ASSERT_TRUE(phone->waitForBytes(total, 10s));
        EXPECT_EQ(phone->frameLengths(id), c.frames);
        EXPECT_EQ(phone->payloadOf(id), payload);
    }
}

TEST_F(PCAcmSocketDeviceTest, channelDataGoesOutWithItsHeaderAndScrambledPayload)
{
    tunnel.setSockedId(4);
    const int client = openChannel();
    EXPECT_EQ(delegate.lastIdGiven(), 5);
    sendAll(client, QByteArray::fromHex("ABCD"));
    ASSERT_TRUE(phone->waitForBytes(2, 10s));
    const quint8 key = PCAcmSocketDevice::getKey(5);
    const QByteArray expected = QByteArray(6, '\0') + QByteArray::fromHex("000000050002") +
                                QByteArray(1, char(0xAB ^ key)) + QByteArray(1, char(0xCD ^ key));
    EXPECT_EQ(phone->rawReceived().toHex(), expected.toHex());
    EXPECT_NE(key, 0);
    // Eight channel classes, eight keys.
    QSet<int> keys;
    for (int id = 0; id < 8; ++id)
        keys << PCAcmSocketDevice::getKey(id);
    EXPECT_EQ(keys.size(), 8);
    EXPECT_EQ(PCAcmSocketDevice::getKey(13), PCAcmSocketDevice::getKey(5));
}

TEST_F(PCAcmSocketDeviceTest, controlAndByeFramesFromThePhone)
{
    const int first = openChannel();
    const int id = delegate.lastIdGiven();
    // A close frame is skipped; the frame behind it in the same read arrives.
    ASSERT_TRUE(phone->sendRaw(QByteArray::fromHex("00000000FFFF") +
                              frame(id, PCAcmSocketDevice::dataXOR("after close", id))));
    EXPECT_EQ(readUpTo(first, 11), "after close");
    EXPECT_EQ(log.count("OBLACM:Received <0000,-1>,skip 6 buffer"), 1);

    // A bye closes the channel and takes it out of the table.
    const int second = openChannel();
    const int secondId = delegate.lastIdGiven();
    ASSERT_EQ(tunnel.channelCount(), 2);
    ASSERT_TRUE(phone->sendRaw(frame(secondId, {})));
    EXPECT_TRUE(endsWithin(second));
    EXPECT_TRUE(eventually([&] { return tunnel.channelCount() == 1; }));

    // Frames for channels that are not open are dropped, and what follows
    // them still arrives.
    ASSERT_TRUE(phone->sendRaw(frame(secondId, "lost") + frame(99999, "far") + frame(id, PCAcmSocketDevice::dataXOR("!", id))));
    EXPECT_EQ(readUpTo(first, 1), "!");
    EXPECT_EQ(log.count("OBLACM:Sid:" + QString::number(secondId, 16) + ", DATA ERROR"), 1);

    // The desktop's own control frames.
    tunnel.closeApkAcm();
    EXPECT_TRUE(eventually([&] { return phone->controlLengths() == QList<int>({0, 0xFFFF}); }));
}

TEST_F(PCAcmSocketDeviceTest, twoFramesInOneReadAndOneFrameSplitAcrossReads)
{
    const int a = openChannel();
    const int idA = delegate.lastIdGiven();
    const int b = openChannel();
    const int idB = delegate.lastIdGiven();
    const QByteArray both = frame(idA, PCAcmSocketDevice::dataXOR("first", idA)) +
                            frame(idA, PCAcmSocketDevice::dataXOR(" second", idA)) +
                            frame(idB, PCAcmSocketDevice::dataXOR("other", idB));
    ASSERT_TRUE(phone->sendRaw(both));
    EXPECT_EQ(readUpTo(a, 12), "first second");
    EXPECT_EQ(readUpTo(b, 5), "other");

    // Split inside the header, then inside the payload.
    const QByteArray split = frame(idB, PCAcmSocketDevice::dataXOR(pattern(1500), idB));
    for (const qsizetype cut : {qsizetype(3), qsizetype(700)}) {
        ASSERT_TRUE(phone->sendRaw(split.left(cut)));
        std::this_thread::sleep_for(50ms);
        pollfd readable{b, POLLIN, 0};
        EXPECT_EQ(::poll(&readable, 1, 0), 0) << "delivered before the frame was whole";
        ASSERT_TRUE(phone->sendRaw(split.mid(cut)));
        EXPECT_EQ(readUpTo(b, 1500), pattern(1500));
    }
}

TEST_F(PCAcmSocketDeviceTest, aFrameLengthBeyondTheLimitDropsTheBufferAndClosesTheChannels)
{
    const int client = openChannel();
    const int id = delegate.lastIdGiven();
    // 0x0FFF bytes would never come: waiting for them would stall the line.
    ASSERT_TRUE(phone->sendRaw(frame(id, "junk", 0x0FFF)));
    EXPECT_TRUE(endsWithin(client));
    EXPECT_EQ(tunnel.channelCount(), 0);
    // The line is usable again.
    const int next = openChannel();
    const int nextId = delegate.lastIdGiven();
    ASSERT_TRUE(phone->sendRaw(frame(nextId, PCAcmSocketDevice::dataXOR("fresh", nextId))));
    EXPECT_EQ(readUpTo(next, 5), "fresh");
}

TEST_F(PCAcmSocketDeviceTest, controlCharactersCrossTheLineIntact)
{
    const int client = openChannel();
    const int id = delegate.lastIdGiven();
    const quint8 key = PCAcmSocketDevice::getKey(id);
    // On the line itself: CR, LF, ^C, ^S, ^Q, ^Z, ^D, DEL, ^\, NUL, 0xFF.
    const QByteArray onLine = QByteArray::fromHex("0d0a0313111a047f1c00ff0a0d");
    QByteArray plain = onLine;
    for (auto& c : plain)
        c = char(quint8(c) ^ key);
    sendAll(client, plain + plain);
    ASSERT_TRUE(phone->waitForBytes(2 * onLine.size(), 10s));
    EXPECT_EQ(phone->payloadOf(id).toHex(), (plain + plain).toHex());
    EXPECT_TRUE(phone->rawReceived().contains(onLine + onLine));

    ASSERT_TRUE(phone->sendRaw(frame(id, onLine)));
    EXPECT_EQ(readUpTo(client, plain.size()).toHex(), plain.toHex());
}

TEST_F(PCAcmSocketDeviceTest, the102ndChannelRetiresTheFirst)
{
    tunnel.setSockedId(0);
    int first = -1;
    for (int i = 1; i <= 102; ++i) {
        const int fd = openChannel();
        if (i == 1)
            first = fd;
        ASSERT_EQ(delegate.lastIdGiven(), i);
        if (i == 101) {
            EXPECT_TRUE(phone->byes().isEmpty());
        }
    }
    EXPECT_TRUE(eventually([&] { return phone->byes() == QList<int>{1}; }));
    EXPECT_TRUE(endsWithin(first));
    EXPECT_EQ(tunnel.channelCount(), 101);
}

TEST_F(PCAcmSocketDeviceTest, aPhoneOutOfOBLGetsNoChannelData)
{
    delegate.inOBL = false;
    const int client = openChannel();
    sendAll(client, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(endsWithin(client));
    EXPECT_TRUE(eventually([&] { return log.count("OBLACM:the device is left OBL,skip") == 1; }));
    EXPECT_EQ(phone->bytesReceived(), 0);
}

TEST_F(PCAcmSocketDeviceTest, reListenOnlyWhenAskedOrBeforeAnyChannel)
{
    const int client = openChannel();
    const int port = tunnel.sockectPort();
    auto center = OBLNotificationCenter::defaultCenter();
    center->post(QStringLiteral("DORELISTENSOCKET"));
    EXPECT_EQ(log.count("OBLACM:do reListen, but recDataFromSocketOk is YES, skip"), 1);
    EXPECT_EQ(tunnel.channelCount(), 1);

    center->post(OBLNotification::make(QStringLiteral("DORELISTENSOCKET"), true));
    EXPECT_EQ(log.count("OBLACM:do reListen"), 1);
    EXPECT_TRUE(endsWithin(client));
    EXPECT_EQ(tunnel.sockectPort(), port);
    const int again = openChannel();
    const int id = delegate.lastIdGiven();
    ASSERT_TRUE(phone->sendRaw(frame(id, PCAcmSocketDevice::dataXOR("back", id))));
    EXPECT_EQ(readUpTo(again, 4), "back");
}

TEST_F(PCAcmSocketDeviceTest, aWriteThatFailsAfterTheReopenClosesItsChannel)
{
    const int client = openChannel();
    // The phone's end goes away: the line fails and cannot be opened again.
    ASSERT_TRUE(QFile::remove(linkPath));
    phone.reset();
    sendAll(client, "data");
    EXPECT_TRUE(endsWithin(client));
    EXPECT_TRUE(eventually([&] { return log.count("OBLACM:reOpenCom failed") == 1 ||
                                        log.count("OBLACM:writeToAcm fail, error:*") >= 1; }));
    EXPECT_EQ(tunnel.writeToAcm(1, "x"), false);
}

TEST_F(PCAcmSocketDeviceTest, vanishShutsEverythingAndLeavesEmptyLogsWhenLoggingIsOff)
{
    const int client = openChannel();
    EXPECT_TRUE(tunnel.deviceVanish());
    EXPECT_TRUE(endsWithin(client));
    EXPECT_EQ(tunnel.channelCount(), 0);
    EXPECT_EQ(connectTo(tunnel.sockectPort()), -1);
    EXPECT_TRUE(tunnel.bsdPath().isEmpty());
    EXPECT_FALSE(tunnel.outPutRWLog());
    EXPECT_TRUE(QFileInfo(tunnel.acmLogPath()).exists());
    EXPECT_EQ(QFileInfo(tunnel.acmLogPath()).size(), 0);
    EXPECT_EQ(QFileInfo(tunnel.acmDataLogPath()).size(), 0);
    EXPECT_TRUE(tunnel.acmLogPath().contains("ZELTO_ACM_LOG"));
}

TEST(PCAcmSocketDeviceSetup, listensOn12306OrTheNextFreePortOnLoopbackOnly)
{
    OBLTemporaryHome home;
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    // Hold 12306. Another test's tunnel may hold it for a moment and let it
    // go before ours looks, so only a port this test holds is surely busy.
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(12306);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(holder, 1) != 0) {
        ::close(holder);
        GTEST_SKIP() << "12306 is held by another program";
    }
    RecordingDelegate delegate;
    PCAcmSocketDevice tunnel(&delegate, 0, std::make_shared<FixedLines>(QStringList()));
    EXPECT_EQ(tunnel.sockectPort(), 12306);
    ASSERT_TRUE(tunnel.doListenSocket());
    EXPECT_GT(tunnel.sockectPort(), 12306);
    if (tunnel.sockectPort() != 12307)
        GTEST_SKIP() << "12307 is held by another program";
    // Reached on the loopback address; the listener has no other address.
    sockaddr_in bound{};
    const int client = connectTo(12307);
    ASSERT_GE(client, 0);
    socklen_t length = sizeof bound;
    ::getpeername(client, reinterpret_cast<sockaddr*>(&bound), &length);
    EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
    ::close(client);
    ::close(holder);

    // The search ends at the last port.
    tunnel.setSockectPort(65535);
    const int top = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sin_port = htons(65535);
    if (::bind(top, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(top, 1) == 0) {
        EXPECT_FALSE(tunnel.doListenSocket());
    }
    ::close(top);
}

TEST(PCAcmSocketDeviceSetup, theNewestLineOfThePhoneIsTaken)
{
    OBLTemporaryHome home;
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    FakeAcmPhone older(FakeAcmPhone::Mode::Sink);
    FakeAcmPhone newer(FakeAcmPhone::Mode::Sink);
    struct stat a{}, b{};
    ASSERT_EQ(::stat(older.linePath().toLocal8Bit().constData(), &a), 0);
    ASSERT_EQ(::stat(newer.linePath().toLocal8Bit().constData(), &b), 0);
    const QString newest = a.st_rdev > b.st_rdev ? older.linePath() : newer.linePath();
    for (const QStringList& order : {QStringList{older.linePath(), newer.linePath()},
                                     QStringList{newer.linePath(), older.linePath()}}) {
        RecordingDelegate delegate;
        PCAcmSocketDevice tunnel(&delegate, 0x02140000, std::make_shared<FixedLines>(order));
        ASSERT_TRUE(tunnel.isAcmDevice());
        EXPECT_EQ(tunnel.bsdPath(), newest);
    }
    // No line below the phone: ten looks, then no.
    RecordingDelegate delegate;
    auto none = std::make_shared<FixedLines>(QStringList());
    PCAcmSocketDevice tunnel(&delegate, 0x02140000, none);
    EXPECT_FALSE(tunnel.isAcmDevice());
    EXPECT_EQ(none->calls, 10);
    EXPECT_FALSE(tunnel.deviceDetect());
}

} // namespace
