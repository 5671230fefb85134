#pragma once
// The transport of the on-phone service: a listening socket in the abstract
// local namespace, a looper that sleeps in epoll until a client arrives or
// hangs up (or a time limit falls due), an event thread
// for posted and delayed callbacks, a reaper that joins finished connection
// threads, and one dispatching thread per connection that reads its own
// socket and hands complete requests to the request handler.
#include "ICommandQueue.h"
#include "IAsyncHttpServerListener.h"
#include "IConnectionsManager.h"
#include "IHttpAsyncOut.h"
#include "PThread.h"
#include "PThreadCondVariable.h"
#include "PThreadMutex.h"

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace com_pavex_ruv {
class ITimeInfo;
}

namespace com_pavex_ruv::http {

class AutoPipe;
class AutoSocket;
class ConnectionsStorage;
class IConnectionsListener;
class IHttpServerRequestHandler;
struct ConnectionStruct;

class AsyncHttpServer : public IHttpAsyncOut, public IConnectionsManager, public ICommandQueue {
public:
    enum tState { eCreated = 0, eStarting = 1, eRunning = 2, eStopping = 3, eStopped = 4 };

    // The name the desktop's port forward reaches on a phone.
    static constexpr const char* kDefaultSocketName = "pavex_sync_ruv_server";
    static constexpr size_t kMaxSocketName = 106;
    static constexpr size_t kDefaultMaxConnections = 64;
    // Generous: they only end peers that hold a place without using it.
    static constexpr int64_t kDefaultHeadTimeoutMillis = 60 * 1000;
    static constexpr int64_t kDefaultBodyTimeoutMillis = 120 * 1000;
    static constexpr int64_t kDefaultWriteTimeoutMillis = 120 * 1000;

    // timeInfo may be null: the server then measures delays on a monotonic
    // clock of its own.
    AsyncHttpServer(const std::string& socketName, IHttpServerRequestHandler* handler,
                    IAsyncHttpServerListener* listener, const ITimeInfo* timeInfo = nullptr);
    // Stops the server and joins every thread it started.
    ~AsyncHttpServer() override;

    void startAsync();
    // Also honoured while the server is still starting: it stops once up.
    void stopAsync();
    // Blocks until the looper has ended, after it joined the event thread,
    // the reaper and through it every connection thread. Never call it (nor
    // destroy the server) from one of those threads: from a listener report,
    // a posted event or a request handler.
    void join();
    tState getState();

    // Peers are served when their user id is at most 9999 (a system process
    // on a phone) and, because on a desktop host every local user has such
    // an id, is also one of these ids. Default: this process's own and root.
    void setAllowedPeerUids(const std::vector<uid_t>& uids);
    // Clients served at once. At the cap the listener stops accepting: a new
    // client waits in its queue until a place is free, made from the client
    // idle longest (for an eighth of the head limit at least), never from
    // one with a reply on its way or a request being read; meanwhile the
    // connections give their places up after a reply, in turn.
    void setMaxConnections(size_t maxConnections);
    // Time limits in milliseconds (0 or less: none). Head: from the first
    // byte of a request head to its end. Body: how long the service may
    // wait for the next byte of a request body. Write: how long a reply may
    // wait for the peer to take any of its bytes. A request being answered
    // (a long poll) is not limited.
    void setTimeouts(int64_t headMillis, int64_t bodyMillis, int64_t writeMillis);

    // IHttpAsyncOut
    bool sendSync(uint64_t connectionId, const ByteBufferPtr& buffer, tInstruct instruct) override;
    bool sendSync(uint64_t connectionId, const std::list<ByteBufferPtr>& buffers, tInstruct instruct) override;
    bool sendGathered(uint64_t connectionId, iovec* segments, size_t count, tInstruct instruct) override;
    bool sendFile(uint64_t connectionId, int fd, int64_t offset, size_t size, tInstruct instruct) override;
    void closeConnection(uint64_t connectionId) override;
    void resumeReceiving(uint64_t connectionId) override;
    void watchConnection(uint64_t connectionId) override;
    bool clientsWaiting() const override;
    tReceive receiveOnCallerThread(uint64_t connectionId) override;
    tReceive receiveIntoFileOnCallerThread(uint64_t connectionId, int fd, int64_t size, int64_t& moved,
                                           bool& fileFailed) override;

    // IConnectionsManager
    void addConnectionsListener(const boost::shared_ptr<IConnectionsListener>& listener) override;
    void removeConnectionsListener(const boost::shared_ptr<IConnectionsListener>& listener) override;
    bool isConnectionClosed(uint64_t connectionId) override;

    // ICommandQueue
    void postEvent(const boost::function<void()>& callback) override;
    void postDelayedEvent(const boost::function<void()>& callback, uint32_t delayMillis) override;

private:
    struct tCallbackInfo {
        boost::function<void()> callback;
        int64_t dueTime;  // -1: at once
    };

    void runLooper();
    void runDispatcher();
    void runRevokeDeprecatedThreads();
    void handleConnection(const boost::shared_ptr<ConnectionStruct>& record);

    boost::shared_ptr<AutoSocket> setupServerSocket();
    bool setupLocked(int& errorNumber);
    void wakeLooper();
    void drainPipe();
    // Accepts what the listener's queue holds; without a free descriptor
    // the listener rests until a connection closes or a short while passed.
    void acceptClients();
    void restAccepting();
    // A client waits in the listener's queue.
    bool clientQueued() const;
    void resumeAccepting();
    void onAccepted(int fd);
    void onHangUp(const boost::shared_ptr<ConnectionStruct>& record, uint32_t events);
    // One read of a client socket; what came is pushed to the connection.
    // The byte count, 0 at the end of the peer's input, -1 on a failure
    // (errorNumber set; 0 when the socket only had nothing after all).
    ssize_t readSocket(const boost::shared_ptr<ConnectionStruct>& record, int fd, bool readingBody,
                       int& errorNumber);
    // wait: the read waits for bytes (the socket is blocking).
    ssize_t readHead(const boost::shared_ptr<ConnectionStruct>& record, int fd, bool wait, int& errorNumber);
    // The first read of a connection from this process: `handed` the
    // client's descriptor it carries (-1: none, the bytes are a request's).
    static ssize_t receiveHandOver(int fd, unsigned char* bytes, size_t size, bool wait, int& handed);
    // The connection goes on with the handed-over client's own socket.
    void adoptClient(const boost::shared_ptr<ConnectionStruct>& record, int handed);
    // For a body going into a file: up to `size` bytes the socket holds
    // move into the connection's pipe (the count; -1 and errorNumber as
    // readSocket), and `size` bytes move on from the pipe into `file`
    // (false: the file refused them; the pipe is dropped with them).
    ssize_t spliceIntoPipe(ConnectionStruct& record, int fd, size_t size, int& errorNumber);
    bool drainBodyPipe(ConnectionStruct& record, int file, size_t size);
    // The file `file` takes this request's body through the pipe (false:
    // read the body instead); room for up to `size` more bytes of it is
    // reserved ahead of what is in.
    bool takeBodyFile(ConnectionStruct& record, int file);
    void reserveBodyRoom(ConnectionStruct& record, int file, int64_t size);
    void releaseBodyRoom(ConnectionStruct& record, int file);
    // A read on a connection's own thread: beginThreadRead finds the
    // connection and its limit (eReceived: go on, anything else is the
    // answer), waitReadable waits for bytes (false: the limit passed), and
    // endThreadRead judges what the read gave.
    tReceive beginThreadRead(uint64_t connectionId, boost::shared_ptr<ConnectionStruct>& record,
                             boost::shared_ptr<AutoSocket>& socket, int64_t& limit, bool& readingBody);
    // The record and socket of the connection whose dispatching thread this
    // is, when it is `connectionId`'s: found without the mutex or the table.
    bool ownConnection(uint64_t connectionId, boost::shared_ptr<ConnectionStruct>& record,
                       boost::shared_ptr<AutoSocket>& socket) const;
    static bool waitReadable(int fd, int64_t limit, bool& hungUp);
    tReceive endThreadRead(const boost::shared_ptr<ConnectionStruct>& record, uint64_t connectionId, int fd,
                           bool timedOut, bool hungUp, ssize_t received, int error);
    void updateInterest(const boost::shared_ptr<ConnectionStruct>& record);
    bool makeRoom();
    // How long an idle client is spared from making room.
    int64_t idleGraceMillis() const;
    int checkTimeLimits();
    bool waitWritable(const boost::shared_ptr<ConnectionStruct>& record, int fd);
    // The record and socket of a connection that can be written to; false
    // (logged) when there is none.
    bool findWritable(uint64_t connectionId, boost::shared_ptr<ConnectionStruct>& record,
                      boost::shared_ptr<AutoSocket>& socket);
    // Under the record's writeMutex: a long reply gets a larger send buffer.
    void noteReplyBytes(ConnectionStruct& record, int fd, size_t bytes);
    // Under the record's writeMutex: false when the connection stopped
    // being active (logged).
    bool stillWritable(const ConnectionStruct& record, uint64_t connectionId, const AutoSocket* socket);
    // After the bytes went out: applies the instruction.
    void afterSend(const boost::shared_ptr<ConnectionStruct>& record, tInstruct instruct);
    void onClosed(int fd);
    void onError(int fd, int errorNumber);
    void closeHttpConnection(const boost::shared_ptr<ConnectionStruct>& record);
    // The number of connections removed.
    size_t removeClosedConnections();
    bool peerAllowed(uid_t uid) const;
    void postListenerNotification(uint64_t connectionId, bool added);
    void postClientsWaiting();
    int64_t checkExpiredEvents(int64_t now, std::vector<boost::function<void()>>& due);
    int64_t now() const;

    IHttpServerRequestHandler* requestHandler;
    IAsyncHttpServerListener* listener;
    std::string socketName;
    std::unique_ptr<ConnectionsStorage> connections;
    PThread looperThread;
    PThread eventThread;
    PThread reaperThread;
    PThreadMutex mutex;
    PThreadCondVariable reaperCondition;
    PThreadCondVariable eventCondition;
    // Written under the mutex; read without it on the connections' own
    // threads, whose requests never wait for the mutex.
    std::atomic<tState> state{eCreated};
    bool stopRequested = false;
    std::set<boost::shared_ptr<PThread>> retiredThreads;
    boost::shared_ptr<AutoSocket> serverSocket;
    boost::shared_ptr<AutoPipe> wakeUpPipe;
    boost::shared_ptr<AutoSocket> epoll;
    std::deque<tCallbackInfo> events;
    std::map<IConnectionsListener*, boost::shared_ptr<IConnectionsListener>> listeners;
    const ITimeInfo* timeInfo;
    std::vector<uid_t> allowedPeerUids;
    size_t maxConnections = kDefaultMaxConnections;
    std::atomic<int64_t> headTimeoutMillis{kDefaultHeadTimeoutMillis};
    std::atomic<int64_t> bodyTimeoutMillis{kDefaultBodyTimeoutMillis};
    std::atomic<int64_t> writeTimeoutMillis{kDefaultWriteTimeoutMillis};
    // Accepting failed for want of a descriptor (said once until it works
    // again), and the listener rests until acceptRestEnd.
    bool acceptShortage = false;
    bool acceptResting = false;
    // New clients wait in the listener's queue for a place (the table is
    // full of requests in hand); read by the connections without the mutex.
    std::atomic<bool> waitingClients{false};
    int64_t acceptRestEnd = 0;
};

} // namespace com_pavex_ruv::http
