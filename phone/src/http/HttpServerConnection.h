#pragma once
// The HTTP/1.1 state machine of one client socket. The server's looper hands
// it received bytes; its dispatching thread turns them into one request at a
// time and frames the response the service writes. Services see it only
// through the request and response channels.
#include "IHttpAsyncOut.h"
#include "IHttpRequestChannel.h"
#include "IHttpResponseChannel.h"
#include "IHttpServerConnection.h"
#include "OpenFile.h"
#include "PThreadCondVariable.h"
#include "PThreadMutex.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

namespace com_pavex_ruv {
class ITimeInfo;
}

namespace com_pavex_ruv::http {

class request_parser;
class responsehead;
struct requesthead;

class HttpServerConnection : public IHttpRequestChannel, public IHttpResponseChannel, public IHttpServerConnection {
public:
    using tInstruct = http::tInstruct;

    enum tInternalState {
        eCreated = 0,
        eReadingHead = 1,
        eReadingBody = 2,
        eRequestComplete = 3,
        eWritingResponse = 4,
        eClosed = 5,
    };

    // What a peer can make a connection hold. A longer head or more header
    // lines close the connection; a fuller receive queue stops reading the
    // socket until the service has taken bytes out.
    static constexpr size_t kMaxHeadBytes = 64 * 1024;
    // While clients wait for a place, a connection gives its own up after a
    // reply once it has held it this long.
    static constexpr int64_t kTurnMillis = 250;
    static constexpr size_t kMaxHeaderCount = 128;
    static constexpr size_t kReceiveQueueLimit = 1024 * 1024;
    // Response bytes gather until this many are waiting (or the response
    // is complete, or the connection closes), then leave in one gathered
    // write: a file read in 4096-byte pieces costs one system call per
    // batch, not per piece.
    static constexpr size_t kOutputBatchBytes = 256 * 1024;
    static constexpr size_t kOutputBatchSegments = 512;
    // A service's buffer up to this size is copied beside the framing
    // around it: a small reply (a record, a page) then leaves as one piece,
    // which costs less than its own segment, its reference and its gather
    // entry, and the service gets its buffer back at once.
    static constexpr size_t kCopiedContentBytes = 2048;

    // What the server's looper watches for its time limits: when the current
    // head began to arrive, since when the service waits for body bytes the
    // peer has not sent, and whether a body is being read (-1: not so).
    struct tWatch {
        int64_t headStartedAt = -1;
        int64_t bodyWaitSince = -1;
        bool readingBody = false;
    };

    HttpServerConnection(uint64_t connectionId, IHttpAsyncOut& out);
    ~HttpServerConnection() override;

    uint64_t getID() const { return connectionId; }

    // IHttpRequestChannel
    uint64_t getConnectionID() override { return connectionId; }
    boost::shared_ptr<requesthead> getRequestHead() override;
    int32_t readRequestBody(ByteBufferPtr& out) override;
    int64_t readRequestBodyIntoFile(int fd) override;
    void cleanUpRequestBody() override;
    void forceCloseConnection() override;
    void requestRedispatch() override;

    // IHttpResponseChannel
    int32_t writeResponseHead(const responsehead& head) override;
    int32_t writeResponseContent(const ByteBufferPtr& content) override;
    int64_t writeResponseFileContent(const OpenFilePtr& file, int64_t offset, size_t size) override;
    void finishResponse() override;

    // IHttpServerConnection
    IHttpRequestChannel& getRequestChannel() override { return *this; }
    IHttpResponseChannel& getResponseChannel() override { return *this; }
    void closeConnection() override;

    // Called by the server.
    // The clock of the time limits; without one nothing is watched.
    void setClock(const ITimeInfo* clock);
    tWatch getWatch();
    // 0: the connection has a request in hand and must not be closed to make
    // room; 1: its head is unfinished; 2: it waits for a request and has
    // received nothing. `since`: when it began to wait.
    int evictionRank(int64_t& since);
    // Nothing of a request has been read and no reply is on its way (the
    // connection may not even have begun to read).
    bool holdsNothing();
    void onConnected();
    // The peer sent its last byte: the request in hand is still answered,
    // then the connection closes.
    void onInputEnded();
    // The server has closed the connection already; only the state moves.
    void onClosed();
    void pushRecvBuffer(const ByteBufferPtr& buffer);
    bool isReceiveQueueFull();
    bool hasQueuedBytes();
    // A whole request is being answered and nothing further came: a peer
    // that hung up now can lose nothing by an immediate close.
    bool answeringRequest();
    // Blocks until a request is ready (eInstructContinue) or the connection
    // ended (eInstructClose).
    tInstruct onTransactionBegin();
    // Whole replies written on the dispatching thread wait until the handler
    // has returned (the server's connections do; the default is to send at
    // once).
    void deferWholeReplies(bool defer);
    // After the request handler returned (failed: it threw). A request left
    // without an answer gets a 500 reply, unless the handler asked to be run
    // again; a response cut short by a failure closes the connection.
    void onTransactionEnd(bool handlerFailed);

    tInternalState getState();

private:
    // Every *Locked helper runs with `lock` held exactly once: those that
    // call the server release it for the call.
    void startRequestHead();
    void feedReceivedBytes(const ByteBufferPtr& buffer);
    void onHeadComplete();
    uint32_t judgeHead(int64_t& length, bool& chunked, const char*& why) const;
    // Answers the request in hand with `status` and closes the connection;
    // nothing more the client sent is read.
    void refuseLocked(uint32_t status, const char* why);
    // A body whose framing is broken: refused while no reply has begun.
    void refuseBodyLocked(const char* why);
    size_t consumeBody(const ByteBufferPtr& buffer, ByteBufferPtr& out);
    size_t decodeChunks(const ByteBufferPtr& buffer, ByteBufferPtr& out);
    ByteBufferPtr takeFrontBuffer();
    // Waits for the next received bytes of a body; false (the connection
    // closed) when the peer has ended its input.
    bool waitForBody();
    // Waits for received bytes (or a change of state); where the server
    // allows it this thread reads the socket itself.
    void waitForBytes();
    // Takes in what a read on this thread found: the peer's end of input, or
    // the server's close of the connection.
    void takeReadEnd(IHttpAsyncOut::tReceive received);
    void putBackFront(const ByteBufferPtr& buffer);
    int32_t writeHeadLocked(const responsehead& head);
    // The client asked to be told before it sends the body; the service
    // now reads it.
    bool sendContinueIfOwed();
    // The head's bytes into `text`. A `connectionValue` replaces the head's
    // own "Connection"; without chunks, "Transfer-Encoding" is left out; a
    // `contentLength` of 0 or more is written as the length.
    static void serializeHead(const responsehead& head, const char* connectionValue, bool withoutChunks,
                              int64_t contentLength, std::string& text);
    // A streamed reply to a client without chunked coding: its head goes
    // out with the first bytes, with the length when the reply is whole by
    // then, else delimited by the close. The next state, as it now stands.
    tInternalState releaseHeldHead(tInternalState next);
    int32_t writeContentLocked(const ByteBufferPtr& content);
    void finishResponseLocked();
    // Counts content against the announced length; beyond it the
    // connection closes (false).
    bool takeContentLength(size_t size);
    void appendOutput(const char* bytes, size_t size);
    void appendOutput(const ByteBufferPtr& buffer);
    void appendOutput(const OpenFilePtr& file, int64_t offset, size_t size);
    // A chunk's size line, in upper-case hexadecimal as the frame writes it.
    void appendChunkSizeLine(size_t size);
    // The service's content: left out of the reply to a HEAD request.
    void appendContent(const ByteBufferPtr& content);
    bool outputBatchFull() const;
    // Sends what gathered, with the instruction of nextState, then applies it.
    bool flushLocked(tInternalState nextState);
    // Sends a whole reply that flushLocked left for the connection's thread.
    void flushDeferredLocked();
    bool sendSegments(tInstruct instruct);
    int64_t clockNow() const;
    tInternalState nextStateAfterWrite() const;
    void applyState(tInternalState next);
    void closeLocked(bool tellServer);
    static tInstruct instructionFor(tInternalState state);

    const uint64_t connectionId;
    PThreadMutex lock{PThreadMutex::Kind::plain};
    PThreadCondVariable wakeUp;
    boost::shared_ptr<request_parser> parser;
    tInternalState state = eCreated;
    boost::shared_ptr<requesthead> head;
    // The head of the request before, once its handler has let go of it.
    boost::shared_ptr<requesthead> spareHead;
    IHttpAsyncOut& out;
    bool requestChunked = false;
    int32_t chunkRemaining = -1;
    int32_t lastChunkSize = 0;
    int32_t chunkPhase = 0;
    int64_t requestRemaining = -1;
    std::string chunkSizeLine;
    bool closeAfterResponse = false;
    int64_t responseRemaining = -1;
    bool responseChunked = false;
    bool responseComplete = false;
    std::deque<ByteBufferPtr> receiveQueue;
    size_t queuedBytes = 0;
    size_t headBytes = 0;
    bool redispatchRequested = false;
    bool inputEnded = false;
    bool watchNeeded = false;
    // An HTTP/1.0 client that asked to keep the connection is told so.
    bool announceKeepAlive = false;
    // HTTP/1.1 or later: replies may be chunked and heads may be interim.
    bool chunkingAllowed = true;
    // A HEAD request: the reply's head goes out, its content is left out
    // (counted, so that the reply ends where the one to a GET would).
    bool headRequest = false;
    size_t contentLeftOut = 0;
    // "Expect: 100-continue" came and no interim head has gone out yet.
    bool continueOwed = false;
    // The handler has taken the request's head.
    bool requestTaken = false;
    // The head of a streamed reply to an HTTP/1.0 client, not sent yet.
    std::unique_ptr<responsehead> heldHead;
    bool streamedWithoutChunks = false;
    std::string headText;
    // The last final head written at a place seen twice in a row, with what
    // its headers said and its text.
    struct tHeadMemo {
        std::unique_ptr<responsehead> head;
        bool chunked = false;
        int64_t length = -1;
        int closeByHeader = 0;
        const char* connectionValue = nullptr;
        std::string text;
    };
    tHeadMemo headMemo;
    const responsehead* lastHeadSeen = nullptr;

    const ITimeInfo* clock = nullptr;
    int64_t headStartedAt = -1;
    int64_t bodyWaitSince = -1;
    int64_t idleSince = -1;
    // When the clock was set, as the connection was accepted (-1: no clock).
    int64_t connectedAt = -1;

    // Response bytes not sent yet: pieces of the service's buffers, ranges
    // of a file (`offset` in the file), or of `framing` (heads, chunk-size
    // lines) when neither is set. The vectors keep their room from one
    // batch to the next.
    struct tSegment {
        ByteBufferPtr buffer;
        size_t offset;
        size_t length;
        OpenFilePtr file;
    };
    std::vector<tSegment> pending;
    std::vector<tSegment> sending;
    std::string framing;
    std::string sendingFraming;
    std::vector<iovec> gathered;
    size_t pendingBytes = 0;
    // The connection's dispatching thread, and whether `pending` holds a
    // whole reply that waits for it.
    pthread_t ownThread{};
    bool ownThreadKnown = false;
    bool deferReplies = false;
    bool outputDeferred = false;
};

} // namespace com_pavex_ruv::http
