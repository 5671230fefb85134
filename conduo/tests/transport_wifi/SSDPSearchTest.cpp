// The M-SEARCH client: the request it sends, the answers it reads, and a
// whole search and database update against a unicast responder on the
// loopback address (never the multicast group).
#include "SSDPDeviceDatabase.h"
#include "SSDPSearch.h"

#include "DCStubServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Answers every datagram it receives with the scripted answers, unicast to
// the sender, and keeps what it received.
class LoopbackResponder
{
public:
    explicit LoopbackResponder(QList<QByteArray> answers) : m_answers(std::move(answers))
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LoopbackResponder()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }
    QList<QByteArray> received() const
    {
        const std::scoped_lock lock(m_lock);
        return m_received;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd entry{m_fd, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            char buffer[2048];
            sockaddr_in sender{};
            socklen_t length = sizeof sender;
            const ssize_t got = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length);
            if (got < 0)
                continue;
            {
                const std::scoped_lock lock(m_lock);
                m_received.append(QByteArray(buffer, int(got)));
            }
            for (const QByteArray& answer : m_answers)
                ::sendto(m_fd, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr*>(&sender), length);
        }
    }

    QList<QByteArray> m_answers;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_lock;
    QList<QByteArray> m_received;
};

QByteArray answer(const QString& location, const QByteArray& usn = "uuid:phone-1::upnp:rootdevice")
{
    return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nEXT:\r\nLOCATION: " + location.toUtf8()
           + "\r\nSERVER: RUV/1.0 UPnP/1.1 Tervane/1.9\r\nST: upnp:rootdevice\r\nUSN: " + usn + "\r\n\r\n";
}

class Recorder : public WifiDeviceDatabaseObserver
{
public:
    void UPnPDBWillUpdate(WifiDeviceDatabase&) override { record("will"); }
    void UPnPDBUpdated(WifiDeviceDatabase& database) override
    {
        devices = database.rootDevices();
        record("updated");
    }
    bool waitFor(int count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 10s, [&] { return int(calls.size()) >= count; });
    }
    QStringList calls;
    QList<WifiRootDevice> devices;

private:
    void record(const QString& call)
    {
        const std::scoped_lock lock(m_lock);
        calls << call;
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
};

} // namespace

TEST(SSDPSearch, requestAsksForRootDevicesWithTheUserAgent)
{
    EXPECT_EQ(SSDPSearch::request(SSDPSearch::rootDeviceTarget, 3, QStringLiteral("OSX UPnP/1.1 Orbilo/3.1.x")),
              QByteArray("M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 3\r\n"
                         "ST: upnp:rootdevice\r\nUSER-AGENT: OSX UPnP/1.1 Orbilo/3.1.x\r\n\r\n"));
}

TEST(SSDPSearch, parserTakesOnlyAnswersWithAnHttpLocation)
{
    struct Case
    {
        const char* name;
        QByteArray datagram;
        bool taken;
        QString location;
        int maxAge;
    };
    const Case cases[] = {
        {"whole answer", answer("http://192.168.1.7:9088/description.xml"), true,
         "http://192.168.1.7:9088/description.xml", 120},
        {"lower-case names, bare LF, no cache control",
         "HTTP/1.1 200 OK\nlocation: http://10.0.0.2:9088/d.xml\nusn: uuid:x\n\n", true, "http://10.0.0.2:9088/d.xml",
         1800},
        {"several directives", "HTTP/1.1 200 OK\r\nCache-Control: no-cache=\"Ext\", max-age = 60\r\nLOCATION: http://h:1/x\r\n\r\n",
         true, "http://h:1/x", 60},
        {"not 200", "HTTP/1.1 404 Not Found\r\nLOCATION: http://10.0.0.2:9088/d.xml\r\n\r\n", false, {}, 0},
        {"a NOTIFY", "NOTIFY * HTTP/1.1\r\nLOCATION: http://10.0.0.2:9088/d.xml\r\nNTS: ssdp:alive\r\n\r\n", false, {}, 0},
        {"the request itself", SSDPSearch::request(SSDPSearch::rootDeviceTarget, 3, {}), false, {}, 0},
        {"no location", "HTTP/1.1 200 OK\r\nUSN: uuid:x\r\n\r\n", false, {}, 0},
        {"location of another scheme", "HTTP/1.1 200 OK\r\nLOCATION: file:///etc/passwd\r\n\r\n", false, {}, 0},
        {"location without host", "HTTP/1.1 200 OK\r\nLOCATION: http:///x\r\n\r\n", false, {}, 0},
        {"empty", "", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = SSDPSearch::parseResponse(c.datagram);
        ASSERT_EQ(parsed.has_value(), c.taken);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->location, c.location);
        EXPECT_EQ(parsed->maxAge, c.maxAge);
    }
}

TEST(SSDPSearch, searchGathersTheResponderAnswers)
{
    LoopbackResponder responder({answer("http://127.0.0.2:9088/description.xml"), "garbage",
                                 answer("http://127.0.0.3:9088/description.xml", "uuid:phone-2")});
    const QByteArray request = SSDPSearch::request(SSDPSearch::rootDeviceTarget, 1, QStringLiteral("OSX UPnP/1.1 Orbilo/3.1.x"));
    const QList<SSDPResponse> responses =
        SSDPSearch::search(QHostAddress(QHostAddress::LocalHost), responder.port(), request, 500ms);

    ASSERT_EQ(responses.size(), 2);
    EXPECT_EQ(responses[0].location, "http://127.0.0.2:9088/description.xml");
    EXPECT_EQ(responses[0].usn, "uuid:phone-1::upnp:rootdevice");
    EXPECT_EQ(responses[1].usn, "uuid:phone-2");
    ASSERT_EQ(responder.received().size(), 1);
    EXPECT_EQ(responder.received().first(), request);
}

TEST(SSDPDeviceDatabase, aSearchFillsTheRootDevicesWithTheirNames)
{
    DCStubServer descriptions;
    descriptions.serveDocument("/description.xml",
                               "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
                               "<friendlyName>Kitchen phone</friendlyName><UDN>uuid:phone-1</UDN></device></root>");
    const QString location = descriptions.baseURL() + QStringLiteral("/description.xml");
    LoopbackResponder responder({answer(location)});

    Recorder recorder;
    {
        SSDPDeviceDatabase database(QHostAddress(QHostAddress::LocalHost), responder.port(), 300ms);
        database.addObserver(&recorder);
        database.setUserAgent(QStringLiteral("Orbilo/3.1.x"), QStringLiteral("OSX"));
        database.startSearch();
        ASSERT_TRUE(recorder.waitFor(2));
        database.removeObserver(&recorder);
        ASSERT_FALSE(responder.received().isEmpty());
        EXPECT_TRUE(responder.received().first().contains("USER-AGENT: OSX UPnP/1.1 Orbilo/3.1.x\r\n"));
    }
    EXPECT_EQ(recorder.calls, QStringList({"will", "updated"}));
    ASSERT_EQ(recorder.devices.size(), 1);
    EXPECT_EQ(recorder.devices[0].friendlyName, "Kitchen phone");
    EXPECT_EQ(recorder.devices[0].descriptionURL, location);
}
