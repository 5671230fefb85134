#include "QVSFTPSession.h"

#include <QByteArray>
#include <QIODevice>
#include <QUrl>

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kDefaultSSHPort = 22;
// Large pieces keep the SFTP pipeline full; each piece also bounds memory.
constexpr qint64 kPieceSize = 256 * 1024;

void initLibssh2Once()
{
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

int connectTcp(const QString& host, int port, QString& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
    if (resolved != 0) {
        error = QStringLiteral("cannot resolve %1: %2").arg(host, QString::fromUtf8(::gai_strerror(resolved)));
        return -1;
    }
    int fd = -1;
    for (addrinfo* address = found; address; address = address->ai_next) {
        fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0)
            break;
        ::close(fd);
        fd = -1;
    }
    const int saved = errno;
    ::freeaddrinfo(found);
    if (fd < 0)
        error = QStringLiteral("cannot connect to %1:%2: %3").arg(host).arg(port).arg(QString::fromUtf8(std::strerror(saved)));
    return fd;
}

QString sessionErrorText(LIBSSH2_SESSION* session)
{
    char* message = nullptr;
    libssh2_session_last_error(session, &message, nullptr, 0);
    return message ? QString::fromUtf8(message) : QStringLiteral("unknown SSH error");
}

} // namespace

struct QVSFTPSession::Private
{
    QString url;
    QString knownHostsFile;
    Receiver* receiver = nullptr;
    int socket = -1;
    LIBSSH2_SESSION* session = nullptr;
    LIBSSH2_SFTP* sftp = nullptr;
    QString lastError;

    bool open(QString& error);
    bool checkHostKey(const QString& host, int port, QString& error);
    void close();
};

struct QVSFTPSession::FileHandle::Private
{
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
};

QVSFTPSession::QVSFTPSession(QString url, QString knownHostsFile, Receiver& receiver)
    : d(std::make_unique<Private>())
{
    d->url = std::move(url);
    d->knownHostsFile = std::move(knownHostsFile);
    d->receiver = &receiver;
}

QVSFTPSession::~QVSFTPSession()
{
    d->close();
}

void QVSFTPSession::Private::close()
{
    if (sftp)
        libssh2_sftp_shutdown(sftp);
    sftp = nullptr;
    if (session) {
        libssh2_session_disconnect(session, "bye");
        libssh2_session_free(session);
    }
    session = nullptr;
    if (socket >= 0)
        ::close(socket);
    socket = -1;
}

bool QVSFTPSession::Private::checkHostKey(const QString& host, int port, QString& error)
{
    size_t keyLength = 0;
    int keyType = 0;
    const char* key = libssh2_session_hostkey(session, &keyLength, &keyType);
    if (!key) {
        error = QStringLiteral("the server offered no host key");
        return false;
    }
    LIBSSH2_KNOWNHOSTS* known = libssh2_knownhost_init(session);
    if (!known) {
        error = QStringLiteral("cannot read the known hosts");
        return false;
    }
    const int read = knownHostsFile.isEmpty()
                         ? -1
                         : libssh2_knownhost_readfile(known, knownHostsFile.toUtf8().constData(),
                                                      LIBSSH2_KNOWNHOST_FILE_OPENSSH);
    int check = LIBSSH2_KNOWNHOST_CHECK_FAILURE;
    if (read >= 0) {
        check = libssh2_knownhost_checkp(known, host.toUtf8().constData(), port, key, keyLength,
                                         LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW, nullptr);
    }
    libssh2_knownhost_free(known);
    switch (check) {
    case LIBSSH2_KNOWNHOST_CHECK_MATCH:
        return true;
    case LIBSSH2_KNOWNHOST_CHECK_MISMATCH:
        error = QStringLiteral("the host key of %1 has changed").arg(host);
        return false;
    case LIBSSH2_KNOWNHOST_CHECK_NOTFOUND:
        error = QStringLiteral("the host key of %1 is unknown").arg(host);
        return false;
    default:
        error = QStringLiteral("the host key of %1 cannot be checked").arg(host);
        return false;
    }
}

bool QVSFTPSession::Private::open(QString& error)
{
    const QUrl address(url);
    if (address.scheme() != QLatin1String("ssh") || address.host().isEmpty()) {
        error = QStringLiteral("not an ssh:// address: %1").arg(url);
        return false;
    }
    const int port = address.port(kDefaultSSHPort);
    initLibssh2Once();
    socket = connectTcp(address.host(), port, error);
    if (socket < 0)
        return false;
    session = libssh2_session_init();
    if (!session) {
        error = QStringLiteral("cannot start an SSH session");
        return false;
    }
    libssh2_session_set_blocking(session, 1);
    if (libssh2_session_handshake(session, socket) != 0) {
        error = sessionErrorText(session);
        return false;
    }
    if (!checkHostKey(address.host(), port, error))
        return false;
    return true;
}

void QVSFTPSession::start()
{
    QString error;
    if (!d->open(error)) {
        d->close();
        d->receiver->sessionDidFail(*this, error);
        return;
    }
    const auto credential = d->receiver->sessionDidRequestCredential(*this);
    if (!credential) {
        d->close();
        d->receiver->sessionDidCancelCredentialRequest(*this);
        return;
    }
    const QByteArray user = credential->user.toUtf8();
    int authenticated = -1;
    if (!credential->privateKeyFile.isEmpty()) {
        const QByteArray keyFile = credential->privateKeyFile.toUtf8();
        const QByteArray passphrase = credential->password.toUtf8();
        authenticated = libssh2_userauth_publickey_fromfile_ex(d->session, user.constData(), unsigned(user.size()),
                                                               nullptr, keyFile.constData(),
                                                               passphrase.isEmpty() ? nullptr : passphrase.constData());
    } else {
        const QByteArray password = credential->password.toUtf8();
        authenticated = libssh2_userauth_password_ex(d->session, user.constData(), unsigned(user.size()),
                                                     password.constData(), unsigned(password.size()), nullptr);
    }
    if (authenticated != 0) {
        error = sessionErrorText(d->session);
        d->close();
        d->receiver->sessionDidFail(*this, error);
        return;
    }
    d->sftp = libssh2_sftp_init(d->session);
    if (!d->sftp) {
        error = sessionErrorText(d->session);
        d->close();
        d->receiver->sessionDidFail(*this, error);
        return;
    }
    d->receiver->sessionDidBecomeReady(*this);
    d->close();
}

QString QVSFTPSession::lastErrorText() const
{
    return d->lastError;
}

bool QVSFTPSession::createDirectory(const QString& path, int mode, bool withIntermediateDirectories)
{
    if (!d->sftp)
        return false;
    QStringList steps;
    if (withIntermediateDirectories) {
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString prefix = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
        for (const QString& part : parts) {
            prefix += part;
            steps.append(prefix);
            prefix += QLatin1Char('/');
        }
    } else {
        steps.append(path);
    }
    for (const QString& step : steps) {
        const QByteArray bytes = step.toUtf8();
        LIBSSH2_SFTP_ATTRIBUTES attributes{};
        if (libssh2_sftp_stat_ex(d->sftp, bytes.constData(), unsigned(bytes.size()), LIBSSH2_SFTP_STAT, &attributes) == 0)
            continue;
        if (libssh2_sftp_mkdir_ex(d->sftp, bytes.constData(), unsigned(bytes.size()), mode) != 0) {
            d->lastError = sessionErrorText(d->session);
            return false;
        }
    }
    return true;
}

std::unique_ptr<QVSFTPSession::FileHandle> QVSFTPSession::openFile(const QString& path, unsigned long flags, int mode)
{
    if (!d->sftp)
        return nullptr;
    const QByteArray bytes = path.toUtf8();
    LIBSSH2_SFTP_HANDLE* handle = libssh2_sftp_open_ex(d->sftp, bytes.constData(), unsigned(bytes.size()), flags, mode,
                                                       LIBSSH2_SFTP_OPENFILE);
    if (!handle) {
        d->lastError = sessionErrorText(d->session);
        return nullptr;
    }
    std::unique_ptr<FileHandle> file(new FileHandle);
    file->d = std::make_unique<FileHandle::Private>();
    file->d->handle = handle;
    return file;
}

QVSFTPSession::FileHandle::~FileHandle()
{
    if (d && d->handle)
        libssh2_sftp_close_handle(d->handle);
}

bool QVSFTPSession::FileHandle::writeData(QIODevice& source, const std::function<void(double)>& pieceWritten)
{
    const qint64 total = source.size();
    qint64 sent = 0;
    QByteArray piece;
    while (sent < total) {
        piece = source.read(std::min(kPieceSize, total - sent));
        if (piece.isEmpty())
            return false;
        const char* cursor = piece.constData();
        qint64 left = piece.size();
        while (left > 0) {
            const ssize_t written = libssh2_sftp_write(d->handle, cursor, size_t(left));
            if (written < 0)
                return false;
            cursor += written;
            left -= written;
        }
        sent += piece.size();
        if (pieceWritten)
            pieceWritten(double(sent) / double(total));
    }
    // An empty file is written at once.
    if (total == 0 && pieceWritten)
        pieceWritten(1.0);
    // Close now so that a failure to flush counts as a failed write.
    const int closed = libssh2_sftp_close_handle(d->handle);
    d->handle = nullptr;
    return closed == 0;
}
