#pragma once
// What a connection needs of the server: sending bytes and closing.
#include "ByteBuffer.h"

#include <cstdint>
#include <list>
#include <sys/uio.h>

namespace com_pavex_ruv::http {

// Travels with the bytes; the server applies it once they are out.
enum tInstruct {
    eInstructContinue = 0,     // a request is ready or a response is in progress
    eInstructWaitRequest = 1,  // the connection waits for a request head
    eInstructClose = 2,        // close the connection
};

class IHttpAsyncOut {
public:
    enum tReceive {
        eReceiveUnsupported = 0,  // wait for the server to hand bytes over
        eReceived = 1,            // bytes were handed over (pushRecvBuffer)
        eReceiveEnded = 2,        // the peer sends no more
        eReceiveClosed = 3,       // the server has closed the connection
    };

    virtual ~IHttpAsyncOut() = default;
    // True when every byte was sent. Blocks while the socket is full.
    virtual bool sendSync(uint64_t connectionId, const ByteBufferPtr& buffer, tInstruct instruct) = 0;
    virtual bool sendSync(uint64_t connectionId, const std::list<ByteBufferPtr>& buffers, tInstruct instruct) = 0;
    // The same for several pieces of memory sent in order, as one gathered
    // write where the socket allows. The array may be changed by the call.
    virtual bool sendGathered(uint64_t connectionId, iovec* segments, size_t count, tInstruct instruct);
    // The same for `size` bytes of the open file `fd` from `offset`; false
    // also when the file ends before them.
    virtual bool sendFile(uint64_t connectionId, int fd, int64_t offset, size_t size, tInstruct instruct);
    virtual void closeConnection(uint64_t connectionId) = 0;
    // The connection's receive queue dropped below its limit: read its
    // socket again.
    virtual void resumeReceiving(uint64_t connectionId) = 0;
    // The connection started a time limit the server may not know of yet.
    virtual void watchConnection(uint64_t /*connectionId*/) {}
    // Clients wait for a place: a connection that has answered its request
    // gives its place up (its reply says it closes) instead of keeping it.
    virtual bool clientsWaiting() const { return false; }
    // The connection's thread needs bytes and has none queued: the server may
    // read the socket on that thread (no hand-over from its looper) and push
    // what came before it returns.
    virtual tReceive receiveOnCallerThread(uint64_t /*connectionId*/) { return eReceiveUnsupported; }
    // The same for a body of announced length that goes into the file `fd`:
    // up to `size` bytes move from the socket into the file at its offset
    // (`moved` their count; `fileFailed` when the file refused them).
    // eReceiveUnsupported: nothing moved, read the bytes instead.
    virtual tReceive receiveIntoFileOnCallerThread(uint64_t /*connectionId*/, int /*fd*/, int64_t /*size*/,
                                                   int64_t& moved, bool& fileFailed)
    {
        moved = 0;
        fileFailed = false;
        return eReceiveUnsupported;
    }
};

} // namespace com_pavex_ruv::http
