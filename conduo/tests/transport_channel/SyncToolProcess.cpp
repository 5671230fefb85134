#include "SyncToolProcess.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SyncToolProcess::SyncToolProcess()
{
    static std::atomic<int> serial{0};
    m_socket = "orbilo_synctool_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    QDir(m_root.path()).mkpath(QStringLiteral("data/telephony"));
    QFile prop(m_root.filePath(QStringLiteral("data/telephony/telephony.prop")));
    if (prop.open(QIODevice::WriteOnly))
        prop.write(QByteArray("device_id=") + imei + "\n");
}

SyncToolProcess::~SyncToolProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

bool SyncToolProcess::start()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(FAKE_SYNCTOOL_PATH),
                    {QStringLiteral("--phone-root"), m_root.path(), QStringLiteral("--socket"),
                     QString::fromStdString(m_socket)});
    if (!m_process.waitForStarted(10000))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    return m_process.readLine().startsWith("fake-synctool: ready");
}

std::string SyncToolProcess::portSocket(int port) const
{
    return m_socket + ".tcp" + std::to_string(port);
}

std::string SyncToolProcess::control(const std::string& command) const
{
    const std::string name = m_socket + ".synctool";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    std::string answer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        const std::string line = command + "\n";
        if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size())) {
            char c;
            while (::recv(fd, &c, 1, 0) == 1 && c != '\n')
                answer += c;
        }
    }
    ::close(fd);
    return answer;
}
