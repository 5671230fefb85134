#pragma once
// The server's live connections, found by socket descriptor and by id.
// Not locked: the server serialises every call under its own mutex.
#include "ByteBuffer.h"
#include "PThreadCondVariable.h"
#include "PThreadMutex.h"

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <set>

namespace com_pavex_ruv {
class PThread;
}

namespace com_pavex_ruv::http {

class AutoPipe;
class AutoSocket;
class HttpServerConnection;

struct ConnectionStruct {
    enum tServerState { eNew = 0, eDispatching = 1, eClosed = 2 };

    ConnectionStruct(const boost::shared_ptr<AutoSocket>& socket,
                     const boost::shared_ptr<HttpServerConnection>& connection);
    ~ConnectionStruct();

    boost::shared_ptr<AutoSocket> socket;
    boost::shared_ptr<HttpServerConnection> connection;
    // Written under the server mutex; also read by writers without it.
    std::atomic<int32_t> serverState = eNew;
    boost::shared_ptr<PThread> dispatchingThread;
    // Writers wait here for the socket to become writable.
    PThreadCondVariable writersCondition;
    int32_t waitingWriters = 0;
    // Writers of this connection take turns (the server mutex is not held
    // while bytes go out).
    PThreadMutex writeMutex{PThreadMutex::Kind::plain};
    // Under the server mutex: whether the looper watches the socket (for a
    // hang-up) and whether the peer shut its sending side. Whether its input
    // was read to the end and whether the connection's thread waits in a
    // read are also set by that thread without the mutex.
    bool registered = false;
    bool peerShutWrite = false;
    std::atomic<bool> inputEnded{false};
    std::atomic<bool> threadReading{false};
    // The buffers a request head and a request body are read into, by the
    // connection's thread only.
    ByteBufferPtr headBuffer;
    ByteBufferPtr receiveBuffer;
    // The pipe a body of announced length moves through on its way from
    // the socket into a file, and how many bytes fit in it; by the
    // connection's thread only, made on the first such body.
    boost::shared_ptr<AutoPipe> bodyPipe;
    size_t bodyPipeBytes = 0;
    // The file this request's body goes into through the pipe (looked at
    // once, -1 before), the offset the next byte goes to, how far room for
    // the body is reserved in it, and whether its file system refused that.
    int bodyFile = -1;
    int64_t bodyFileAt = 0;
    int64_t bodyReservedUpTo = 0;
    bool bodyReserveRefused = false;
    // Under writeMutex: the socket's send buffer was made large.
    bool largeSendBuffer = false;
    // The peer is this process (the host's bridge), which may hand its
    // client's own socket over as the first thing it sends: until that is
    // settled (by the connection's thread, under the server mutex) the
    // looper does not watch the socket.
    bool mayHandOver = false;
};

using ConnectionStructPtr = boost::shared_ptr<ConnectionStruct>;

class ConnectionsStorage {
public:
    ConnectionsStorage();
    virtual ~ConnectionsStorage();

    // Process-wide, starting at 1; never repeats while the library is loaded.
    static uint64_t newConnectionID();

    // The existing entry when the descriptor is already in the table.
    ConnectionStructPtr addServerConnection(const boost::shared_ptr<AutoSocket>& socket,
                                            const boost::shared_ptr<HttpServerConnection>& connection);
    ConnectionStructPtr findServerConnection(int fd) const;
    ConnectionStructPtr findServerConnection(uint64_t connectionId) const;
    ConnectionStructPtr removeServerConnection(int fd);
    // The entry's socket becomes `socket` (a client handed over to the
    // connection): the entry is found by its descriptor from now on.
    void replaceSocket(const ConnectionStructPtr& entry, const boost::shared_ptr<AutoSocket>& socket);
    ConnectionStructPtr removeServerConnection(uint64_t connectionId);
    std::set<ConnectionStructPtr> getAllConnections() const;
    // Every entry by id, without a copy; the table must not change meanwhile.
    const std::map<uint64_t, ConnectionStructPtr>& byConnectionId() const { return byId; }
    int getMaxFD() const;
    size_t size() const { return byId.size(); }

private:
    std::map<int, ConnectionStructPtr> byDescriptor;
    std::map<uint64_t, ConnectionStructPtr> byId;
};

} // namespace com_pavex_ruv::http
