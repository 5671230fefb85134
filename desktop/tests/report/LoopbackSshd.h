#pragma once
// An OpenSSH server on 127.0.0.1 for one test: its own host key and
// configuration on a free port, key login for the user running the test, SFTP
// starting in a temporary folder (remoteRoot()). Stopped and reaped by the
// destructor.
#include "FakeAdbHarness.h"
#include "ReportTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>

namespace reporttest {

class LoopbackSshd
{
public:
    LoopbackSshd()
    {
        const QString dir = m_folder.path();
        QDir().mkpath(remoteRoot());
        m_port = fakeadb_test::FakeAdbHarness::freePort();
        m_ok = keygen("ecdsa", dir + "/host_key") && keygen("ecdsa", dir + "/user_key") &&
               keygen("ecdsa", dir + "/other_key");
        if (!m_ok)
            return;
        QFile::copy(dir + "/user_key.pub", dir + "/authorized_keys");
        writeFile(dir + "/sshd_config", QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2/host_key\n"
                                                       "PidFile %2/sshd.pid\nAuthorizedKeysFile %2/authorized_keys\n"
                                                       "StrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                                                       "KbdInteractiveAuthentication no\nPubkeyAuthentication yes\n"
                                                       "PermitRootLogin prohibit-password\n"
                                                       "Subsystem sftp internal-sftp -d %3\n")
                                            .arg(m_port)
                                            .arg(dir, remoteRoot())
                                            .toUtf8());
        // As root, sshd wants its privilege-separation folder.
        if (::geteuid() == 0)
            QDir().mkpath(QStringLiteral("/run/sshd"));
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(QStringLiteral("/usr/sbin/sshd"), {"-D", "-f", dir + "/sshd_config"});
        m_ok = m_server.waitForStarted();
        for (int i = 0; m_ok && i < 200 && !fakeadb_test::FakeAdbHarness::portOpen(m_port); ++i)
            QThread::msleep(25);
        m_ok = m_ok && fakeadb_test::FakeAdbHarness::portOpen(m_port);
    }
    ~LoopbackSshd()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
    }

    bool ok() const { return m_ok; }
    int port() const { return m_port; }
    QString folder() const { return m_folder.path(); }
    QString remoteRoot() const { return m_folder.path() + "/remote"; }
    QString userKey() const { return folder() + "/user_key"; }
    QString url() const { return QStringLiteral("ssh://127.0.0.1:%1").arg(m_port); }
    static QString userName() { return QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name); }
    // A known-hosts line for this server with its own key, or another key.
    QByteArray knownHostsLine(bool ownKey = true) const
    {
        const QByteArray key = readFile(folder() + (ownKey ? "/host_key.pub" : "/other_key.pub")).trimmed();
        return "[127.0.0.1]:" + QByteArray::number(m_port) + " " + key + "\n";
    }

private:
    static bool keygen(const char* type, const QString& path)
    {
        QProcess keygen;
        keygen.start(QStringLiteral("ssh-keygen"),
                     {"-q", "-t", type, "-b", "256", "-m", "PEM", "-N", "", "-C", "test", "-f", path});
        return keygen.waitForFinished(30000) && keygen.exitStatus() == QProcess::NormalExit && keygen.exitCode() == 0;
    }

    QTemporaryDir m_folder;
    QProcess m_server;
    int m_port = 0;
    bool m_ok = false;
};

} // namespace reporttest
