#pragma once
// A loopback HTTP/1.1 server standing in for the on-phone service in tests
// of the client side. It records every request byte for byte and answers
// from a script: each reply its status, interim 1xx heads, headers, body
// (plain or chunked), a delay, and a cut of the connection at any byte of
// the request or of the reply. Requests the script does not cover get a
// served document by path (golden documents of what the emulated phone
// does not serve) or the default reply; or, relaying, every request without
// a served document goes on to a host (tervane-host's bridge) and its reply
// comes back unchanged.
#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using DCStubHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct DCStubReply
{
    int status = 200;
    // Sent before the final head, each as "HTTP/1.1 <status> <reason>".
    QList<int> interimStatuses;
    DCStubHeaders headers;
    QByteArray body;
    // Two chunks and a last chunk instead of a Content-Length.
    bool chunked = false;
    // Waited before anything of the reply goes out.
    std::chrono::milliseconds delay{0};
    // The connection is closed once this many bytes of the request arrived
    // (0: at once); nothing is answered.
    qint64 cutRequestAt = -1;
    // The connection is closed once this many bytes of the reply went out.
    qint64 cutReplyAt = -1;
    // The connection is closed after the reply, without saying so first.
    bool closeAfter = false;
    // When set, sent instead of the reply made from the fields above (for
    // replies no server would make).
    QByteArray raw;
    // When set, the body is this file's bytes from bodyFileOffset on,
    // bodyFileLength of them, streamed from disk in blocks (a package of a
    // gigabyte is never held in memory); body and chunked are not used.
    QString bodyFile;
    qint64 bodyFileOffset = 0;
    qint64 bodyFileLength = 0;

    static DCStubReply ok(const QByteArray& body = QByteArray());
    static DCStubReply withStatus(int status, const QByteArray& body = QByteArray());
    // The reply as sent, whole.
    QByteArray bytes() const;
};

struct DCStubRequest
{
    // 1 for the first connection accepted, and so on.
    int connection = 0;
    // Every byte of the request as it arrived (what came, for a cut one).
    QByteArray raw;
    QByteArray method;
    // The request target, its path and its query (without "?"; null for none).
    QByteArray target;
    QByteArray path;
    QByteArray query;
    DCStubHeaders headers;
    QByteArray body;
    bool complete = false;

    // The first header of that name (ignoring case); null when none.
    QByteArray header(const QByteArray& name) const;
};

class DCStubServer
{
public:
    // Listens on 127.0.0.1 at a free port, or at the port given.
    DCStubServer();
    explicit DCStubServer(int port);
    ~DCStubServer();
    DCStubServer(const DCStubServer&) = delete;
    DCStubServer& operator=(const DCStubServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>".
    QString baseURL() const;

    // Replies for the next requests, in the order the requests begin.
    void enqueue(const DCStubReply& reply);
    // For requests without a scripted reply or document (200, empty body).
    void setDefaultReply(const DCStubReply& reply);
    // The default reply's body becomes each request's own target, so that a
    // caller sees whether it got its own answer.
    void setEchoTargets(bool echo);
    // A document for a method path ("DiverseService/getZeltoCheckInData").
    void serveDocument(const QByteArray& path, const QByteArray& body);
    // The same from a golden document of common/fixtures/webservices.
    bool serveFixture(const QByteArray& path, const QString& fixtureName);
    // A reply made for each request of a method path, on the connection's
    // thread (also while relaying), for answers that depend on the request.
    using Handler = std::function<DCStubReply(const DCStubRequest& request)>;
    void serveHandler(const QByteArray& path, Handler handler);
    // The path's document or handler is dropped: its requests get the
    // default reply again, or go on to the host when relaying.
    void stopServing(const QByteArray& path);
    // From now on the requests of every new connection go on to
    // 127.0.0.1:<port>, except those of a served document, which the stub
    // answers itself (requests are never pipelined by the client, so a reply
    // of its own never overtakes one still coming from the host).
    void relayTo(int port);

    QList<DCStubRequest> requests() const;
    int connectionCount() const;
    // Until this many connections were closed by either side (or the time
    // passed); true when they were.
    bool waitForClosedConnections(int count, std::chrono::milliseconds patience = std::chrono::seconds(10)) const;
    // Until this many requests began (or the time passed); true when they did.
    bool waitForRequests(int count, std::chrono::milliseconds patience = std::chrono::seconds(10)) const;

    // Closes every connection and joins the threads; the destructor calls it.
    void stop();

private:
    struct Connection;
    void acceptLoop();
    void serve(int fd, int number);
    void relay(int fd, int number, int upstreamPort);
    // Whether the stub answers a path itself, and its answer to a complete request.
    bool servesLocally(const QByteArray& path) const;
    DCStubReply localReply(const DCStubRequest& request) const;
    std::optional<DCStubReply> takeScripted();
    DCStubReply replyFor(const DCStubRequest& request);
    int recordStart(int connection);
    void recordUpdate(int index, const DCStubRequest& request);
    bool waitStop(std::chrono::milliseconds delay);

    int m_listenFd = -1;
    int m_stopFd = -1;
    int m_port = 0;
    std::thread m_acceptor;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::deque<DCStubReply> m_script;
    DCStubReply m_defaultReply;
    std::map<QByteArray, QByteArray> m_documents;
    std::map<QByteArray, Handler> m_handlers;
    int m_relayPort = 0;
    bool m_echoTargets = false;
    QList<DCStubRequest> m_requests;
    int m_connections = 0;
    int m_closedConnections = 0;
    std::vector<std::thread> m_workers;
    std::vector<int> m_openFds;
};
