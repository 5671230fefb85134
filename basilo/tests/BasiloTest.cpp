// The class-level helpers of Basilo.
#include "Basilo.h"

#include "TestTools.h"

#include <QDir>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A one-shot HTTP server on 127.0.0.1: answers the first request with the
// given reply and keeps the request head.
class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(QByteArray reply)
        : m_reply(std::move(reply))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listener, 1) != 0
            || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "cannot listen on the loopback interface";
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serveOne(); });
    }

    ~LoopbackHttpServer()
    {
        shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        close(m_listener);
    }

    QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path)); }
    // Valid once the client has its answer.
    const QByteArray& requestHead() const { return m_request; }

private:
    void serveOne()
    {
        const int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        char buffer[4096];
        while (!m_request.contains("\r\n\r\n")) {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            m_request.append(buffer, got);
        }
        send(connection, m_reply.constData(), size_t(m_reply.size()), MSG_NOSIGNAL);
        close(connection);
    }

    QByteArray m_reply;
    QByteArray m_request;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

void clearProxyEnvironment()
{
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
}

} // namespace

TEST(basiloHelpers, md5AndGuidTextsAgree)
{
    EXPECT_EQ(Basilo::getMD5(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    for (const QString& text : {QString(), QStringLiteral("ABPerson:1234"), QStringLiteral("\u65e5\u672c")}) {
        unsigned char guid[16] = {};
        Basilo::getGUID(guid, text);
        EXPECT_EQ(Basilo::getGUIDString(guid), Basilo::getMD5(text));
    }
    unsigned char guid[16];
    Basilo::getGUID(guid, QStringLiteral("abc"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(guid), 16).toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(basiloHelpers, encodeStringScramblesAndUndoesItself)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("Zelto Z10"),
        QStringLiteral("p\u00e4ssw\u00f6rd \u00ff\u0001"),
        QStringLiteral("Zo\u00eb's T\u00e9l\u00e9phone"),
        QStringLiteral("\u4e2d\u6587\u624b\u673a \U0001F4F1"),
        QStringLiteral("ZELTO HX-1"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString encoded = Basilo::encodeString(text);
        ASSERT_EQ(encoded.size(), text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            EXPECT_NE(encoded[i], text[i]) << i;
        EXPECT_EQ(Basilo::encodeString(encoded), text);
    }
    EXPECT_EQ(Basilo::keyList().size(), 128);
    // Code units stay whole: characters beyond Latin-1 keep their identity.
    EXPECT_NE(Basilo::encodeString(QStringLiteral("\u263a")), Basilo::encodeString(QStringLiteral("\u003a")));
    // Printable ASCII never becomes a control character (a property-list
    // string holds no NUL), and a surrogate pair stays a valid pair.
    for (char16_t unit = 0x20; unit < 0x7f; ++unit) {
        const QChar encoded = Basilo::encodeString(QString(QChar(unit))).at(0);
        EXPECT_GE(encoded.unicode(), 0xa0) << int(unit);
    }
    const QString pair = Basilo::encodeString(QStringLiteral("\U0001F4F1"));
    ASSERT_EQ(pair.size(), 2);
    EXPECT_TRUE(pair.at(0).isHighSurrogate() && pair.at(1).isLowSurrogate());
}

TEST(basiloHelpers, encodeStringKeyListComesFromTheSetting)
{
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLatin1(Basilo::keyListSettingsOrganization),
                           QString::fromLatin1(Basilo::keyListSettingsApplication));
        settings.setValue(QString::fromLatin1(Basilo::keyListSettingsKey), QStringLiteral("AB"));
    }
    EXPECT_EQ(Basilo::keyList(), QStringLiteral("AB"));
    // 'A' ^ 'B' == 0x03
    EXPECT_EQ(Basilo::encodeString(QStringLiteral("ab")), QStringLiteral("ba"));
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(Basilo::keyListSettingsOrganization),
              QString::fromLatin1(Basilo::keyListSettingsApplication))
        .remove(QString::fromLatin1(Basilo::keyListSettingsKey));
    EXPECT_EQ(Basilo::keyList().size(), 128);
}

TEST(basiloHelpers, pathsBecomePrecomposed)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("e\u0301"), QStringLiteral("\u00e9")},
        {QStringLiteral("/Music/Cafe\u0301 del Mar/A\u030angstro\u0308m.mp3"),
         QStringLiteral("/Music/Caf\u00e9 del Mar/\u00c5ngstr\u00f6m.mp3")},
        {QStringLiteral("\u1100\u1161"), QStringLiteral("\uac00")},
        {QStringLiteral("/already/\u00e9"), QStringLiteral("/already/\u00e9")},
    };
    for (const auto& [decomposed, precomposed] : cases)
        EXPECT_EQ(Basilo::getFilePathCompatiableInWinOrMac(decomposed), precomposed);
    EXPECT_TRUE(Basilo::getFilePathCompatiableInWinOrMac(QString()).isNull());
}

TEST(basiloHelpers, findApplicationByDesktopFileId)
{
    QTemporaryDir root;
    const QString first = root.filePath(QStringLiteral("home/applications"));
    const QString second = root.filePath(QStringLiteral("usr/applications"));
    QDir().mkpath(first + QStringLiteral("/vendor"));
    QDir().mkpath(second);
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=App\nExec=app\n";
    writeFile(first + QStringLiteral("/org.example.Editor.desktop"), entry);
    writeFile(first + QStringLiteral("/vendor/tool.desktop"), entry);
    writeFile(first + QStringLiteral("/masked.app.desktop"), entry + "Hidden=true\n");
    writeFile(second + QStringLiteral("/masked.app.desktop"), entry);
    writeFile(second + QStringLiteral("/org.example.Player.desktop"), entry);
    writeFile(second + QStringLiteral("/other.desktop"), "[Desktop Action x]\nHidden=true\n[Desktop Entry]\nName=x\n");
    writeFile(second + QStringLiteral("/notes.txt"), entry);

    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("org.example.Editor"), true},
        {QStringLiteral("org.example.Editor.desktop"), true},
        {QStringLiteral("vendor-tool"), true},
        {QStringLiteral("org.example.Player"), true},
        {QStringLiteral("other"), true},
        {QStringLiteral("tool"), false},
        {QStringLiteral("masked.app"), false},
        {QStringLiteral("notes.txt"), false},
        {QStringLiteral("org.example.editor"), false},
        {QString(), false},
    };
    for (const auto& [id, installed] : cases)
        EXPECT_EQ(Basilo::findApplication(id, {first, second}), installed) << id.toStdString();
    EXPECT_FALSE(Basilo::findApplication(QString()));
}

TEST(basiloHelpers, connectivityFromDefaultRoutes)
{
    const QByteArray ipv4Header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const QByteArray ipv4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0   \n";
    const QByteArray ipv4DefaultDown = "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    const QByteArray ipv4Subnet = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const QByteArray ipv6Unreachable = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                       "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
    const QByteArray ipv6Default = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                   "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
    const QByteArray ipv6Link = "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
                                "00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n";
    struct Case
    {
        const char* name;
        QByteArray ipv4;
        QByteArray ipv6;
        bool reachable;
    };
    const Case cases[] = {
        {"IPv4 default route", ipv4Header + ipv4Subnet + ipv4Default, ipv6Link + ipv6Unreachable, true},
        {"IPv6 default route", ipv4Header + ipv4Subnet, ipv6Link + ipv6Default, true},
        {"only local routes", ipv4Header + ipv4Subnet, ipv6Link + ipv6Unreachable, false},
        {"default route down", ipv4Header + ipv4DefaultDown, ipv6Link, false},
        {"empty tables", ipv4Header, QByteArray(), false},
    };
    QTemporaryDir dir;
    const QString ipv4Path = dir.filePath(QStringLiteral("route"));
    const QString ipv6Path = dir.filePath(QStringLiteral("ipv6_route"));
    for (const Case& c : cases) {
        writeFile(ipv4Path, c.ipv4);
        writeFile(ipv6Path, c.ipv6);
        EXPECT_EQ(Basilo::checkConnectiavity(ipv4Path, ipv6Path), c.reachable) << c.name;
    }
    EXPECT_FALSE(Basilo::checkConnectiavity(dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("none6"))));
}

TEST(basiloHelpers, getHtmlSendsTheHeadersAndReturnsAnyBody)
{
    clearProxyEnvironment();
    const QByteArray body = "<html>Zelto \xe2\x98\xba</html>";
    LoopbackHttpServer server("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    EXPECT_EQ(Basilo::getHtml(server.url("/check?x=1")), QStringLiteral("<html>Zelto \u263a</html>"));
    const QByteArray head = server.requestHead();
    EXPECT_TRUE(head.startsWith("GET /check?x=1 HTTP/1.1\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nAccept: application/xml\r\n")) << head.toStdString();
}

TEST(basiloHelpers, getHtmlFailuresGiveNullText)
{
    clearProxyEnvironment();
    QString refusedUrl;
    {
        LoopbackHttpServer closed("");
        refusedUrl = closed.url("/");
        // Let it answer once and go away: the port is then closed.
        Basilo::getHtml(refusedUrl);
    }
    EXPECT_TRUE(Basilo::getHtml(refusedUrl).isNull());
    EXPECT_TRUE(Basilo::getHtml(QStringLiteral("file:///etc/hostname")).isNull());
    EXPECT_TRUE(Basilo::getHtml(QStringLiteral("not a url")).isNull());
}

TEST(basiloHelpers, dispatchToThreadReturnsAtOnceAndRunsElsewhere)
{
    std::promise<void> released;
    // Shared with the detached thread, which may still be leaving set_value.
    auto ranOn = std::make_shared<std::promise<std::thread::id>>();
    std::future<std::thread::id> result = ranOn->get_future();
    std::shared_future<void> gate = released.get_future().share();
    Basilo::dispatchToThread([gate, ranOn] {
        gate.wait();
        ranOn->set_value(std::this_thread::get_id());
    });
    // The block is still waiting for us, so dispatchToThread did not wait for it.
    released.set_value();
    EXPECT_NE(result.get(), std::this_thread::get_id());

    bool ran = false;
    Basilo::syncThread([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}
