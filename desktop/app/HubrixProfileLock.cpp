#include "HubrixProfileLock.h"

#include "PCLogControl.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

namespace {

const QByteArray raiseRequest = "raise\n";
const QByteArray raisedAnswer = "raised\n";
// How long a second start waits for the first to answer; the first answers
// from its event loop, which a long launch step can hold for a while.
constexpr int answerLimitMs = 10000;

// The profile's key: its data folder, which holds the stores both programs
// would share.
QString profileKey()
{
    const QString data = QDir::cleanPath(QDir::current().absoluteFilePath(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    return QString::fromLatin1(QCryptographicHash::hash(data.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString lockFolder(bool* perMachine)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        *perMachine = false;
        return runtime;
    }
    // The state folder may be shared by machines (a home on the network).
    *perMachine = true;
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = state + QStringLiteral("/Orbilo");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString basePath()
{
    bool perMachine = false;
    const QString folder = lockFolder(&perMachine);
    QString name = QStringLiteral("orbilo-") + profileKey();
    if (perMachine)
        name += QLatin1Char('-') + QSysInfo::machineHostName();
    return QDir(folder).filePath(name);
}

} // namespace

HubrixProfileLock::HubrixProfileLock() = default;

HubrixProfileLock::~HubrixProfileLock()
{
    if (m_server) {
        m_server->close();
        QLocalServer::removeServer(socketPath());
    }
}

QString HubrixProfileLock::lockPath()
{
    return basePath() + QStringLiteral(".lock");
}

QString HubrixProfileLock::socketPath()
{
    return basePath() + QStringLiteral(".socket");
}

HubrixProfileLock::Outcome HubrixProfileLock::acquire()
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    // A lock whose owner is gone is taken over, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_server = std::make_unique<QLocalServer>();
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        // A socket left by a program that ended without its clean-up: the
        // lock says nobody listens there.
        QLocalServer::removeServer(socketPath());
        if (!m_server->listen(socketPath()))
            PCLogControl::outputLogFormat(PCLogControl::levelWarning, "a second start cannot reach this program: %s",
                                          qUtf8Printable(m_server->errorString()));
        QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] { answer(); });
        return Outcome::holding;
    }
    m_lock.reset();
    // The holder listens a moment after it took the lock: a start that
    // comes in between tries again.
    const QDeadlineTimer deadline(answerLimitMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired()) {
            m_why = QStringLiteral("another Orbilo runs on this profile and does not answer (%1)").arg(lockPath());
            return Outcome::refused;
        }
        QThread::msleep(50);
    }
    socket.write(raiseRequest);
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    if (reply != raisedAnswer) {
        m_why = QStringLiteral("another Orbilo runs on this profile and did not come to the front");
        return Outcome::refused;
    }
    return Outcome::raised;
}

void HubrixProfileLock::answer()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
            if (!client->canReadLine())
                return;
            if (client->readLine() == raiseRequest) {
                PCLogControl::outputLog("a second start on this profile: the window comes to the front");
                if (m_raise)
                    m_raise();
                client->write(raisedAnswer);
            }
            client->disconnectFromServer();
        });
    }
}
