#include "DCStubServer.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* reasonOf(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 102: return "Processing";
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool sendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// A file body goes out from the page cache straight to the socket. A
// sendfile to a peer that went away raises SIGPIPE (it has no MSG_NOSIGNAL):
// the connection's thread never takes it.
bool sendFileBody(int fd, const DCStubReply& reply)
{
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    const int file = ::open(QFile::encodeName(reply.bodyFile).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    off_t offset = off_t(reply.bodyFileOffset);
    qint64 left = reply.bodyFileLength;
    while (left > 0) {
        const ssize_t sent = ::sendfile(fd, file, &offset, size_t(std::min<qint64>(left, 1024 * 1024)));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            break;
        left -= sent;
    }
    ::close(file);
    return left == 0;
}

// Socket bytes passed on through a pipe inside the kernel: the pages move by
// reference, never through this process, so a relayed body or reply costs
// no copy here. The pipe is made when first needed.
class SplicePipe
{
public:
    SplicePipe() = default;
    SplicePipe(const SplicePipe&) = delete;
    SplicePipe& operator=(const SplicePipe&) = delete;
    ~SplicePipe()
    {
        if (m_read >= 0) {
            ::close(m_read);
            ::close(m_write);
        }
    }

    // Moves at most limit bytes waiting on from on to to, whole; the bytes
    // moved, 0 at the end of from, -1 on a failure of either side.
    qint64 pass(int from, int to, qint64 limit)
    {
        if (m_read < 0 && !open())
            return -1;
        ssize_t moved;
        do
            moved = ::splice(from, nullptr, m_write, nullptr, size_t(std::min(limit, capacity)), SPLICE_F_MOVE);
        while (moved < 0 && errno == EINTR);
        for (ssize_t left = moved; left > 0;) {
            const ssize_t sent = ::splice(m_read, nullptr, to, nullptr, size_t(left), SPLICE_F_MOVE);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return -1;
            left -= sent;
        }
        return moved < 0 ? -1 : moved;
    }

private:
    // The pipe is grown to what one read of a block takes; where the system
    // allows less, its own size serves.
    static constexpr qint64 capacity = 1024 * 1024;

    bool open()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        m_read = ends[0];
        m_write = ends[1];
        ::fcntl(m_write, F_SETPIPE_SZ, int(capacity));
        return true;
    }

    int m_read = -1;
    int m_write = -1;
};

// Parses the head at the start of buffer; -1 while incomplete, else the
// length of the head with its blank line. Fills the request's head fields.
qsizetype parseHead(const QByteArray& buffer, DCStubRequest& request, qint64& contentLength)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return -1;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
    request.headers.clear();
    contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    return end + 4;
}

} // namespace

DCStubReply DCStubReply::ok(const QByteArray& body)
{
    return withStatus(200, body);
}

DCStubReply DCStubReply::withStatus(int status, const QByteArray& body)
{
    DCStubReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

QByteArray DCStubReply::bytes() const
{
    if (!raw.isEmpty())
        return raw;
    QByteArray out;
    for (const int interim : interimStatuses)
        out += "HTTP/1.1 " + QByteArray::number(interim) + ' ' + reasonOf(interim) + "\r\n\r\n";
    out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    if (!bodyFile.isEmpty()) {
        out += "Content-Length: " + QByteArray::number(bodyFileLength) + "\r\n\r\n";
    } else if (chunked) {
        out += "Transfer-Encoding: chunked\r\n\r\n";
        const qsizetype half = body.size() / 2;
        for (const QByteArray& piece : {body.left(half), body.mid(half)}) {
            if (!piece.isEmpty()) {
                out += QByteArray::number(piece.size(), 16) + "\r\n";
                out += piece;
                out += "\r\n";
            }
        }
        out += "0\r\n\r\n";
    } else {
        // The body is copied once: a reply of many megabytes is built in
        // a blink even under the sanitizers.
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        out.reserve(out.size() + body.size());
        out += body;
    }
    return out;
}

QByteArray DCStubRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

DCStubServer::DCStubServer() : DCStubServer(0) {}

DCStubServer::DCStubServer(int port)
{
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const int on = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t length = sizeof address;
    ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(m_listenFd, 128);
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

DCStubServer::~DCStubServer()
{
    stop();
}

QString DCStubServer::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void DCStubServer::enqueue(const DCStubReply& reply)
{
    const std::scoped_lock lock(m_lock);
    m_script.push_back(reply);
}

void DCStubServer::setDefaultReply(const DCStubReply& reply)
{
    const std::scoped_lock lock(m_lock);
    m_defaultReply = reply;
}

void DCStubServer::setEchoTargets(bool echo)
{
    const std::scoped_lock lock(m_lock);
    m_echoTargets = echo;
}

void DCStubServer::serveDocument(const QByteArray& path, const QByteArray& body)
{
    const std::scoped_lock lock(m_lock);
    m_documents[path.startsWith('/') ? path : '/' + path] = body;
}

void DCStubServer::serveHandler(const QByteArray& path, Handler handler)
{
    const std::scoped_lock lock(m_lock);
    m_handlers[path.startsWith('/') ? path : '/' + path] = std::move(handler);
}

void DCStubServer::stopServing(const QByteArray& path)
{
    const QByteArray key = path.startsWith('/') ? path : '/' + path;
    const std::scoped_lock lock(m_lock);
    m_documents.erase(key);
    m_handlers.erase(key);
}

bool DCStubServer::serveFixture(const QByteArray& path, const QString& fixtureName)
{
    QFile file(QStringLiteral(CONDUO_WEBSERVICE_FIXTURES_DIR "/") + fixtureName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    serveDocument(path, file.readAll());
    return true;
}

void DCStubServer::relayTo(int port)
{
    const std::scoped_lock lock(m_lock);
    m_relayPort = port;
}

QList<DCStubRequest> DCStubServer::requests() const
{
    const std::scoped_lock lock(m_lock);
    return m_requests;
}

int DCStubServer::connectionCount() const
{
    const std::scoped_lock lock(m_lock);
    return m_connections;
}

bool DCStubServer::waitForClosedConnections(int count, std::chrono::milliseconds patience) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, patience, [&] { return m_closedConnections >= count; });
}

bool DCStubServer::waitForRequests(int count, std::chrono::milliseconds patience) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, patience, [&] { return m_requests.size() >= count; });
}

void DCStubServer::stop()
{
    std::vector<std::thread> workers;
    {
        const std::scoped_lock lock(m_lock);
        if (m_stopping)
            return;
        m_stopping = true;
        for (const int fd : m_openFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_changed.notify_all();
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stopFd, &one, sizeof one);
    if (m_acceptor.joinable())
        m_acceptor.join();
    {
        const std::scoped_lock lock(m_lock);
        workers.swap(m_workers);
    }
    for (std::thread& worker : workers)
        worker.join();
    ::close(m_listenFd);
    ::close(m_stopFd);
}

bool DCStubServer::waitStop(std::chrono::milliseconds delay)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, delay, [&] { return m_stopping; });
}

void DCStubServer::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno == EINTR)
            continue;
        if (fds[1].revents)
            return;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const std::scoped_lock lock(m_lock);
        if (m_stopping) {
            ::close(fd);
            return;
        }
        const int number = ++m_connections;
        m_openFds.push_back(fd);
        const int relayPort = m_relayPort;
        m_workers.emplace_back([this, fd, number, relayPort] {
            if (relayPort)
                relay(fd, number, relayPort);
            else
                serve(fd, number);
            {
                const std::scoped_lock lock(m_lock);
                m_openFds.erase(std::remove(m_openFds.begin(), m_openFds.end(), fd), m_openFds.end());
                ::close(fd);
                ++m_closedConnections;
            }
            m_changed.notify_all();
        });
    }
}

int DCStubServer::recordStart(int connection)
{
    const std::scoped_lock lock(m_lock);
    DCStubRequest request;
    request.connection = connection;
    m_requests.append(request);
    m_changed.notify_all();
    return int(m_requests.size() - 1);
}

void DCStubServer::recordUpdate(int index, const DCStubRequest& request)
{
    const std::scoped_lock lock(m_lock);
    m_requests[index] = request;
    m_changed.notify_all();
}

std::optional<DCStubReply> DCStubServer::takeScripted()
{
    const std::scoped_lock lock(m_lock);
    if (m_script.empty())
        return std::nullopt;
    DCStubReply reply = m_script.front();
    m_script.pop_front();
    return reply;
}

DCStubReply DCStubServer::replyFor(const DCStubRequest& request)
{
    if (servesLocally(request.path))
        return localReply(request);
    const std::scoped_lock lock(m_lock);
    DCStubReply reply = m_defaultReply;
    if (m_echoTargets)
        reply.body = request.target;
    return reply;
}

void DCStubServer::serve(int fd, int number)
{
    QByteArray buffer;
    for (;;) {
        // One request: a scripted reply is taken when its first byte arrives,
        // so that a cut inside the request can be scripted; any other is
        // chosen once the request is complete.
        DCStubRequest request;
        request.connection = number;
        int index = -1;
        std::optional<DCStubReply> scripted;
        qint64 contentLength = 0;
        qsizetype headLength = -1;
        for (;;) {
            if (!buffer.isEmpty() && index < 0) {
                index = recordStart(number);
                scripted = takeScripted();
            }
            const qint64 cutAt = scripted ? scripted->cutRequestAt : -1;
            bool headArrived = false;
            if (index >= 0) {
                if (headLength < 0) {
                    headLength = parseHead(buffer, request, contentLength);
                    headArrived = true;
                }
                const qint64 wanted = headLength < 0 ? -1 : headLength + contentLength;
                if (cutAt >= 0 && (wanted < 0 || wanted > cutAt) && buffer.size() >= cutAt) {
                    request.raw = buffer.left(cutAt);
                    recordUpdate(index, request);
                    return;
                }
                if (wanted >= 0 && buffer.size() >= wanted) {
                    request.raw = buffer.left(wanted);
                    request.body = buffer.mid(headLength, contentLength);
                    request.complete = true;
                    buffer.remove(0, wanted);
                    break;
                }
                // A body's bytes are recorded when the connection ends, not
                // with every read: recording shares the buffer, so the next
                // read copied all of it, and a large upload took quadratic time.
                if (headArrived) {
                    request.raw = buffer;
                    recordUpdate(index, request);
                }
            }
            char chunk[64 * 1024];
            const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
            if (received < 0 && errno == EINTR)
                continue;
            if (received <= 0) {
                if (index >= 0 && request.raw.size() != buffer.size()) {
                    request.raw = buffer;
                    recordUpdate(index, request);
                }
                return;
            }
            buffer.append(chunk, received);
        }
        recordUpdate(index, request);
        const DCStubReply reply = scripted ? *scripted : replyFor(request);
        if (reply.delay.count() > 0 && waitStop(reply.delay))
            return;
        const QByteArray bytes = reply.bytes();
        if (reply.cutReplyAt >= 0) {
            sendAll(fd, bytes.constData(), std::min<qsizetype>(bytes.size(), reply.cutReplyAt));
            return;
        }
        if (!sendAll(fd, bytes.constData(), bytes.size()) || reply.closeAfter)
            return;
        if (!reply.bodyFile.isEmpty() && !sendFileBody(fd, reply))
            return;
    }
}

bool DCStubServer::servesLocally(const QByteArray& path) const
{
    const std::scoped_lock lock(m_lock);
    return m_documents.contains(path) || m_handlers.contains(path);
}

DCStubReply DCStubServer::localReply(const DCStubRequest& request) const
{
    Handler handler;
    {
        const std::scoped_lock lock(m_lock);
        const auto document = m_documents.find(request.path);
        if (document != m_documents.end())
            return DCStubReply::ok(document->second);
        const auto found = m_handlers.find(request.path);
        if (found == m_handlers.end())
            return DCStubReply::withStatus(404);
        handler = found->second;
    }
    return handler(request);
}

void DCStubServer::relay(int fd, int number, int upstreamPort)
{
    // A splice into a socket whose peer went away raises SIGPIPE (splice has
    // no MSG_NOSIGNAL): this thread, which lives as long as the connection,
    // never takes it.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    // Connected when the first request goes on.
    int upstream = -1;
    auto connectUpstream = [&] {
        upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(upstreamPort));
        if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return false;
        const int on = 1;
        ::setsockopt(upstream, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return true;
    };
    // Requests are recorded as they pass; replies pass untouched.
    QByteArray pending;
    DCStubRequest request;
    int index = -1;
    qint64 contentLength = 0;
    qsizetype headLength = -1;
    // Body bytes of the relayed request still to pass.
    qint64 forwarding = 0;
    // A request body of no stated length: from then on every byte passes.
    bool passThrough = false;
    // Bodies of large uploads are not kept whole twice: only their head and
    // length are of interest when relaying.
    constexpr qint64 keptBodyLimit = 1024 * 1024;

    // Moves what arrived of the requests on; false when the connection ends.
    auto relayPending = [&] {
        while (!pending.isEmpty()) {
            if (passThrough) {
                const bool sent = sendAll(upstream, pending.constData(), pending.size());
                pending.clear();
                return sent;
            }
            if (forwarding > 0) {
                const qsizetype part = qsizetype(std::min<qint64>(forwarding, pending.size()));
                if (!sendAll(upstream, pending.constData(), part))
                    return false;
                if (contentLength <= keptBodyLimit)
                    request.body.append(pending.constData(), part);
                pending.remove(0, part);
                forwarding -= part;
                if (forwarding == 0) {
                    request.complete = true;
                    recordUpdate(index, request);
                    index = -1;
                }
                continue;
            }
            if (index < 0) {
                request = DCStubRequest();
                request.connection = number;
                index = recordStart(number);
                headLength = -1;
            }
            if (headLength < 0)
                headLength = parseHead(pending, request, contentLength);
            if (headLength < 0)
                return true;
            if (servesLocally(request.path)) {
                const qint64 wanted = headLength + contentLength;
                if (pending.size() < wanted)
                    return true;
                request.raw = pending.left(wanted);
                request.body = pending.mid(headLength, contentLength);
                request.complete = true;
                recordUpdate(index, request);
                pending.remove(0, wanted);
                index = -1;
                const QByteArray reply = localReply(request).bytes();
                if (!sendAll(fd, reply.constData(), reply.size()))
                    return false;
                continue;
            }
            if (upstream < 0 && !connectUpstream())
                return false;
            request.raw = pending.left(headLength);
            if (!sendAll(upstream, pending.constData(), headLength))
                return false;
            pending.remove(0, headLength);
            passThrough = request.header("Transfer-Encoding").toLower().contains("chunked");
            forwarding = passThrough ? 0 : contentLength;
            if (forwarding == 0) {
                request.complete = !passThrough;
                recordUpdate(index, request);
                index = -1;
            }
        }
        return true;
    };

    std::vector<char> chunk(256 * 1024);
    // Bodies that are not kept, and every reply, pass through the kernel.
    SplicePipe pipe;
    for (;;) {
        pollfd fds[3] = {{fd, POLLIN, 0}, {upstream, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0 && errno == EINTR)
            continue;
        if (fds[2].revents)
            break;
        if (fds[0].revents && pending.isEmpty() && !passThrough && forwarding > 0
            && contentLength > keptBodyLimit) {
            const qint64 moved = pipe.pass(fd, upstream, forwarding);
            if (moved <= 0)
                break;
            forwarding -= moved;
            if (forwarding == 0) {
                request.complete = true;
                recordUpdate(index, request);
                index = -1;
            }
        } else if (fds[0].revents && pending.isEmpty() && passThrough) {
            if (pipe.pass(fd, upstream, std::numeric_limits<qint64>::max()) <= 0)
                break;
        } else if (fds[0].revents) {
            const ssize_t received = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (received <= 0)
                break;
            const char* data = chunk.data();
            qsizetype size = received;
            // Body bytes with nothing queued before them go on straight from
            // the read buffer: a large upload is not copied once more.
            if (pending.isEmpty() && (passThrough || forwarding > 0)) {
                const qsizetype part = passThrough ? size : qsizetype(std::min<qint64>(forwarding, size));
                if (!sendAll(upstream, data, part))
                    break;
                if (!passThrough) {
                    if (contentLength <= keptBodyLimit)
                        request.body.append(data, part);
                    forwarding -= part;
                    if (forwarding == 0) {
                        request.complete = true;
                        recordUpdate(index, request);
                        index = -1;
                    }
                }
                data += part;
                size -= part;
            }
            if (size > 0) {
                pending.append(data, size);
                if (!relayPending())
                    break;
            }
        }
        if (upstream >= 0 && fds[1].revents && pipe.pass(upstream, fd, std::numeric_limits<qint64>::max()) <= 0)
            break;
    }
    if (upstream >= 0)
        ::close(upstream);
}
