// The dormant FTP uploader insists on TLS: against a server that refuses
// AUTH, it records the failure and the account never crosses in the clear.
#include "FakeAdbHarness.h"
#include "OBLTemporaryHome.h"
#include "PCFTPUpload.h"
#include "PCUTError.h"
#include "QVSFTPUpload.h"
#include "ReportTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

using namespace reporttest;

TEST(desktopPCFTPUpload, refusesToSendTheAccountWithoutTls)
{
    OBLTemporaryHome home;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    // A plain FTP server that knows no TLS: it refuses AUTH and records the rest.
    std::string heard;
    std::thread server([&] {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            return;
        const auto say = [client](const char* line) { ::send(client, line, std::strlen(line), MSG_NOSIGNAL); };
        say("220 plain ftp\r\n");
        char buffer[512];
        std::string pending;
        for (;;) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            pending.append(buffer, size_t(got));
            for (auto end = pending.find("\r\n"); end != std::string::npos; end = pending.find("\r\n")) {
                heard += pending.substr(0, end) + "\n";
                pending.erase(0, end + 2);
                say("500 not here\r\n");
            }
        }
        ::close(client);
    });

    const QString configuration = QVSFTPUpload::configurationPath();
    QDir().mkpath(QFileInfo(configuration).path());
    writeFile(configuration,
              QStringLiteral("ftpUrl=ftp://127.0.0.1:%1\nftpUser=reporter\nftpPassword=secret\n").arg(port).toUtf8());
    QFile::setPermissions(configuration, QFile::ReadOwner | QFile::WriteOwner);
    const QString archive = home.path() + "/ut_user_trial_feedback.zip";
    writeFile(archive, "archive bytes");

    PCUTError::sharedPCUTError().reset();
    PCFTPUpload().upload(archive, QString());
    server.join();
    ::close(listener);

    EXPECT_EQ(PCUTError::sharedPCUTError().errorCode(), 1);
    EXPECT_NE(heard.find("AUTH"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("USER"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("PASS"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("secret"), std::string::npos) << heard;
}
