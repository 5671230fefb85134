#include "HttpServerConnection.h"

#include "ITimeInfo.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"
#include "header.h"
#include "request_parser.h"
#include "requesthead.h"
#include "responsehead.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <unistd.h>
#include <boost/make_shared.hpp>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <pthread.h>

namespace com_pavex_ruv::http {

namespace {

enum class NumberScan { ok, missing, outOfRange };

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The scanf "%d"/"%lld" reading (leading blanks, a sign, digits; the rest is
// ignored), but a number past the 64-bit range is refused, not wrapped.
NumberScan scanDecimal(const std::string& text, int64_t& value)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return NumberScan::missing;
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const uint64_t digit = uint64_t(text[i] - '0');
        if (magnitude > (limit - digit) / 10)
            return NumberScan::outOfRange;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return NumberScan::ok;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A chunk-size line (without its CRLF): hexadecimal digits, then nothing
// or an extension after a ";" that holds no control byte (a tab aside). No
// sign, blank or "0x" before or after the digits: a reader in front of the
// phone might take them another way. Limited to the 32-bit range.
NumberScan scanChunkSize(const std::string& text, int32_t& value)
{
    size_t i = 0;
    int64_t magnitude = 0;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
        magnitude = magnitude * 16 + hexDigit(text[i]);
        if (magnitude > std::numeric_limits<int32_t>::max())
            return NumberScan::outOfRange;
    }
    if (i == 0)
        return NumberScan::missing;
    if (i < text.size() && text[i] != ';')
        return NumberScan::missing;
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return NumberScan::missing;
    }
    value = static_cast<int32_t>(magnitude);
    return NumberScan::ok;
}

// A target in origin form ("/path?query") or absolute form
// ("http://phone/path"); the asterisk form belongs to OPTIONS, which is not
// served, and the authority form to CONNECT. An empty one names no service
// and gets the page that says so.
bool targetInOriginOrAbsoluteForm(const std::string& uri)
{
    if (uri.empty() || uri.front() == '/')
        return true;
    const size_t scheme = uri.find("://");
    return scheme != std::string::npos && scheme > 0;
}

std::string toLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string trimTrailingBlanks(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

bool isCloseValue(const std::string& value)
{
    return trimTrailingBlanks(toLower(value)) == "close";
}

constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

// A body length as a number may be written: decimal digits only, within the
// 64-bit range (blanks around it are no part of the value).
bool parseLength(const std::string& text, int64_t& value)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    if (begin == end)
        return false;
    uint64_t number = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        const uint64_t digit = uint64_t(text[i] - '0');
        if (number > (uint64_t(std::numeric_limits<int64_t>::max()) - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    value = int64_t(number);
    return true;
}

// The methods the services answer; HEAD is answered as GET without a body.
bool isKnownMethod(const std::string& method)
{
    return method == "GET" || method == "POST" || method == "HEAD";
}

// A name the phone goes by in an absolute target ("http://phone/..."): the
// names a client on this machine or behind its debug bridge uses, and the
// one its own Host header gives.
bool isOwnAuthority(std::string authority, std::string host)
{
    const auto withoutPort = [](std::string& text) {
        const size_t colon = text.rfind(':');
        if (colon != std::string::npos && text.find(']', colon) == std::string::npos)
            text.erase(colon);
    };
    authority = toLower(authority);
    host = toLower(trimTrailingBlanks(host));
    withoutPort(authority);
    withoutPort(host);
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    return authority == host || authority == "phone" || authority == "localhost" || authority == "[::1]"
           || authority.rfind("127.", 0) == 0;
}

// Two texts that may be missing: the same when both are, or both say the
// same.
bool sameText(const char* first, const char* second)
{
    return first == second || (first && second && std::strcmp(first, second) == 0);
}

bool sameNameIgnoringCase(const std::string& name, const char* wanted)
{
    return toLower(name) == wanted;
}

// "Expect: 100-continue": the client waits for a word before its body.
bool expectsContinue(const requesthead& head)
{
    for (const header& line : head.headers) {
        if (sameNameIgnoringCase(line.name, "expect"))
            return trimTrailingBlanks(toLower(line.value)) == "100-continue";
    }
    return false;
}

bool writeBodyPieceToFile(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// The target with an absolute form for the phone's own host ("http://phone/S/m")
// cut to its path ("/S/m"); any other target as it came.
std::string originForm(const requesthead& head)
{
    const std::string& target = head.uri;
    const size_t schemeEnd = target.find("://");
    if (schemeEnd == std::string::npos || toLower(target.substr(0, schemeEnd)) != "http")
        return target;
    const size_t authorityStart = schemeEnd + 3;
    const size_t pathStart = target.find_first_of("/?", authorityStart);
    const std::string authority = target.substr(authorityStart, pathStart == std::string::npos
                                                                    ? std::string::npos
                                                                    : pathStart - authorityStart);
    std::string host;
    for (const header& line : head.headers) {
        if (sameNameIgnoringCase(line.name, "host")) {
            host = line.value;
            break;
        }
    }
    if (!isOwnAuthority(authority, host))
        return target;
    if (pathStart == std::string::npos)
        return "/";
    return target[pathStart] == '?' ? "/" + target.substr(pathStart) : target.substr(pathStart);
}

} // namespace

HttpServerConnection::HttpServerConnection(uint64_t connectionId, IHttpAsyncOut& out)
    : connectionId(connectionId), parser(boost::make_shared<request_parser>()), out(out)
{
}

HttpServerConnection::~HttpServerConnection() = default;

HttpServerConnection::tInternalState HttpServerConnection::getState()
{
    ScopedMutexLock guard(&lock);
    return state;
}

HttpServerConnection::tInstruct HttpServerConnection::instructionFor(tInternalState state)
{
    switch (state) {
    case eCreated:
    case eReadingHead:
        return eInstructWaitRequest;
    case eClosed:
        return eInstructClose;
    default:
        return eInstructContinue;
    }
}

void HttpServerConnection::startRequestHead()
{
    parser->reset();
    // The last request's head serves again unless a handler kept it. A
    // reply that ends inside its handler starts the next head while the
    // handler still holds the last one: the head before it serves then.
    if (!head || head.use_count() != 1) {
        if (spareHead && spareHead.use_count() == 1) {
            head.swap(spareHead);
        } else {
            spareHead = head;
            head = boost::make_shared<requesthead>();
        }
    }
    head->clear();
    requestChunked = false;
    responseChunked = false;
    responseComplete = false;
    requestRemaining = -1;
    responseRemaining = -1;
    chunkRemaining = -1;
    chunkSizeLine.clear();
    chunkPhase = 0;
    closeAfterResponse = false;
    headBytes = 0;
    redispatchRequested = false;
    announceKeepAlive = false;
    chunkingAllowed = true;
    headRequest = false;
    contentLeftOut = 0;
    continueOwed = false;
    requestTaken = false;
    streamedWithoutChunks = false;
    heldHead.reset();
    bodyWaitSince = -1;
    headStartedAt = -1;
    idleSince = clockNow();
    // Bytes of the next request that came while the last was answered start
    // its head time now; the looper may not know of them.
    if (!receiveQueue.empty() && clock) {
        headStartedAt = idleSince;
        watchNeeded = true;
    }
}

void HttpServerConnection::setClock(const ITimeInfo* timeSource)
{
    ScopedMutexLock guard(&lock);
    clock = timeSource;
    connectedAt = clockNow();
}

int64_t HttpServerConnection::clockNow() const
{
    return clock ? clock->getCurrentTimeInMillis() : -1;
}

HttpServerConnection::tWatch HttpServerConnection::getWatch()
{
    ScopedMutexLock guard(&lock);
    tWatch watch;
    watch.headStartedAt = headStartedAt;
    watch.bodyWaitSince = bodyWaitSince;
    watch.readingBody = state == eReadingBody;
    return watch;
}

int HttpServerConnection::evictionRank(int64_t& since)
{
    ScopedMutexLock guard(&lock);
    // A reply still on its way is a request in hand.
    if (state != eReadingHead || inputEnded || outputDeferred)
        return 0;
    if (receiveQueue.empty() && headBytes == 0 && headStartedAt < 0) {
        since = idleSince;
        return 2;
    }
    since = headStartedAt >= 0 ? headStartedAt : idleSince;
    return 1;
}

bool HttpServerConnection::holdsNothing()
{
    ScopedMutexLock guard(&lock);
    if (state == eCreated)
        return true;
    return state == eReadingHead && !outputDeferred && receiveQueue.empty() && headBytes == 0 && headStartedAt < 0;
}

void HttpServerConnection::onInputEnded()
{
    ScopedMutexLock guard(&lock);
    inputEnded = true;
    wakeUp.signalAll();
}

void HttpServerConnection::onConnected()
{
    ScopedMutexLock guard(&lock);
    if (state != eCreated)
        return;
    startRequestHead();
    state = eReadingHead;
    wakeUp.signalAll();
}

void HttpServerConnection::onClosed()
{
    ScopedMutexLock guard(&lock);
    closeLocked(false);
}

void HttpServerConnection::closeConnection()
{
    ScopedMutexLock guard(&lock);
    closeLocked(true);
}

void HttpServerConnection::forceCloseConnection()
{
    closeConnection();
}

void HttpServerConnection::closeLocked(bool tellServer)
{
    if (state == eClosed)
        return;
    // What the service wrote goes out before the close, as if it had been
    // sent at once; the flush ends in a close either way.
    if (tellServer && !pending.empty()) {
        flushLocked(eClosed);
        return;
    }
    state = eClosed;
    receiveQueue.clear();
    queuedBytes = 0;
    outputDeferred = false;
    pending.clear();
    framing.clear();
    pendingBytes = 0;
    headStartedAt = -1;
    bodyWaitSince = -1;
    wakeUp.signalAll();
    if (tellServer) {
        ScopedMutexUnlock unlocked(&lock);
        out.closeConnection(connectionId);
    }
}

void HttpServerConnection::pushRecvBuffer(const ByteBufferPtr& buffer)
{
    ScopedMutexLock guard(&lock);
    if (state == eClosed || !buffer || buffer->empty())
        return;
    receiveQueue.push_back(buffer);
    queuedBytes += buffer->size();
    if (clock && (state == eCreated || state == eReadingHead) && headStartedAt < 0)
        headStartedAt = clockNow();
    if (state == eReadingBody)
        bodyWaitSince = -1;
    wakeUp.signal();
}

bool HttpServerConnection::hasQueuedBytes()
{
    ScopedMutexLock guard(&lock);
    return !receiveQueue.empty();
}

bool HttpServerConnection::answeringRequest()
{
    ScopedMutexLock guard(&lock);
    return receiveQueue.empty() && (state == eWritingResponse || (state == eRequestComplete && requestTaken));
}

void HttpServerConnection::waitForBytes()
{
    IHttpAsyncOut::tReceive received;
    {
        ScopedMutexUnlock unlocked(&lock);
        received = out.receiveOnCallerThread(connectionId);
    }
    if (received == IHttpAsyncOut::eReceiveUnsupported)
        wakeUp.wait(&lock);
    else
        takeReadEnd(received);
}

void HttpServerConnection::takeReadEnd(IHttpAsyncOut::tReceive received)
{
    if (received == IHttpAsyncOut::eReceiveEnded)
        inputEnded = true;
    else if (received == IHttpAsyncOut::eReceiveClosed)
        // The server has closed it; its own report may come later.
        closeLocked(false);
}

bool HttpServerConnection::isReceiveQueueFull()
{
    ScopedMutexLock guard(&lock);
    return queuedBytes >= kReceiveQueueLimit;
}

ByteBufferPtr HttpServerConnection::takeFrontBuffer()
{
    ByteBufferPtr buffer = receiveQueue.front();
    receiveQueue.pop_front();
    const bool wasFull = queuedBytes >= kReceiveQueueLimit;
    queuedBytes -= buffer->size();
    if (wasFull && queuedBytes < kReceiveQueueLimit) {
        ScopedMutexUnlock unlocked(&lock);
        out.resumeReceiving(connectionId);
    }
    return buffer;
}

void HttpServerConnection::putBackFront(const ByteBufferPtr& buffer)
{
    receiveQueue.push_front(buffer);
    queuedBytes += buffer->size();
}

HttpServerConnection::tInstruct HttpServerConnection::onTransactionBegin()
{
    ScopedMutexLock guard(&lock);
    ownThread = pthread_self();
    ownThreadKnown = true;
    flushDeferredLocked();
    // The dispatching thread may start before the server's onConnected event
    // has run: wait for it rather than spin.
    for (;;) {
        if (watchNeeded) {
            watchNeeded = false;
            ScopedMutexUnlock unlocked(&lock);
            out.watchConnection(connectionId);
            continue;
        }
        if (state == eReadingHead && receiveQueue.empty() && inputEnded) {
            // No request in hand and none can come (a head cut short too).
            if (headBytes > 0)
                RUV_LOG(4, "the peer ended its input inside a request head => close the connection %llu",
                        static_cast<unsigned long long>(connectionId));
            closeLocked(true);
            break;
        }
        if (state != eCreated && (state != eReadingHead || !receiveQueue.empty()))
            break;
        if (state == eCreated)
            wakeUp.wait(&lock);
        else
            waitForBytes();
    }
    if (state == eReadingHead) {
        const ByteBufferPtr buffer = takeFrontBuffer();
        if (state == eReadingHead)
            feedReceivedBytes(buffer);
    }
    return instructionFor(state);
}

void HttpServerConnection::feedReceivedBytes(const ByteBufferPtr& buffer)
{
    const ByteBuffer& bytes = *buffer;
    size_t position = 0;
    while (position < bytes.size()) {
        if (state == eReadingHead) {
            // Blank lines before a request line are skipped, as some
            // clients send one after a body.
            if (head->method.empty()) {
                while (position < bytes.size() && (bytes[position] == '\r' || bytes[position] == '\n'))
                    ++position;
                if (position == bytes.size())
                    return;
            }
            const size_t allowance = kMaxHeadBytes - headBytes;
            const size_t end = position + std::min(bytes.size() - position, allowance);
            const auto [result, stop] = parser->parse(*head, bytes.begin() + position, bytes.begin() + end);
            const size_t used = static_cast<size_t>(stop - (bytes.begin() + position));
            headBytes += used;
            position += used;
            if (head->headers.size() > kMaxHeaderCount) {
                RUV_LOG(5, "too many header lines (%zu) => close the connection %llu", head->headers.size(),
                        static_cast<unsigned long long>(connectionId));
                refuseLocked(400, "too many header lines");
                return;
            }
            if (result) {
                onHeadComplete();
                if (state == eClosed)
                    return;
            } else if (!result) {
                refuseLocked(400, "a malformed request head");
                return;
            } else if (headBytes >= kMaxHeadBytes) {
                RUV_LOG(5, "the request head exceeds %zu bytes => close the connection %llu", kMaxHeadBytes,
                        static_cast<unsigned long long>(connectionId));
                refuseLocked(400, "a request head too long");
                return;
            }
        } else if (state == eReadingBody) {
            putBackFront(boost::make_shared<ByteBuffer>(bytes.begin() + position, bytes.end()));
            return;
        } else {
            // The next request, sent before this one's reply: it waits in
            // the queue until this one is answered.
            putBackFront(boost::make_shared<ByteBuffer>(bytes.begin() + position, bytes.end()));
            return;
        }
    }
}

// How the body of a request is framed, judged strictly: a head a proxy in
// front of the phone could read another way would have its body taken for
// the next request. 0 when the head is sound (with `length`, -1 for none,
// and `chunked`), else the status to refuse it with and why.
uint32_t HttpServerConnection::judgeHead(int64_t& length, bool& chunked, const char*& why) const
{
    length = -1;
    chunked = false;
    // "HTTP/1.01" is no version: a reader in front of the phone may take
    // it for another one.
    if (!head->versionDigitsSingle) {
        why = "a malformed request head";
        return 400;
    }
    if (head->versionMajor != 1) {
        why = "HTTP version not supported";
        return 505;
    }
    std::vector<const header*> lengths;
    std::vector<const header*> codings;
    for (const header& line : head->headers) {
        if (line.folded) {
            why = "a folded header line";
            return 400;
        }
        if (sameNameIgnoringCase(line.name, "content-length"))
            lengths.push_back(&line);
        else if (sameNameIgnoringCase(line.name, "transfer-encoding"))
            codings.push_back(&line);
    }
    if (!codings.empty()) {
        // Only chunked coding is read, and only under the name the frame
        // knows; a length beside it could be read instead.
        if (codings.size() > 1 || codings.front()->name != header::HEADER_TRANSFER_ENCODING
            || toLower(codings.front()->value) != "chunked") {
            why = "a Transfer-Encoding other than chunked";
            return 400;
        }
        if (!lengths.empty()) {
            why = "a Content-Length beside chunked coding";
            return 400;
        }
        // HTTP/1.0 has no chunked coding: a reader in front of the phone
        // would frame the body another way.
        if (head->versionMinor == 0) {
            why = "a Transfer-Encoding in an HTTP/1.0 request";
            return 400;
        }
        if (!targetInOriginOrAbsoluteForm(head->uri)) {
            why = "a malformed request target";
            return 400;
        }
        chunked = true;
        return 0;
    }
    bool exact = false;
    for (const header* line : lengths) {
        int64_t value = 0;
        if (!parseLength(line->value, value)) {
            why = "an unreadable Content-Length";
            return 400;
        }
        if (length >= 0 && value != length) {
            why = "two different Content-Length values";
            return 400;
        }
        length = value;
        exact = exact || line->name == header::HEADER_CONTENT_LENGTH;
    }
    // A length under another spelling is another header to this frame:
    // the body it announces would run as the next request.
    if (!exact && length > 0) {
        why = "a Content-Length the frame does not read";
        return 400;
    }
    if (!exact)
        length = -1;
    if (!targetInOriginOrAbsoluteForm(head->uri)) {
        why = "a malformed request target";
        return 400;
    }
    if (!isKnownMethod(head->method)) {
        why = "method not implemented";
        return 501;
    }
    return 0;
}

void HttpServerConnection::onHeadComplete()
{
    headStartedAt = -1;
    int64_t length = -1;
    bool chunked = false;
    const char* why = "";
    if (const uint32_t refusal = judgeHead(length, chunked, why); refusal != 0) {
        refuseLocked(refusal, why);
        return;
    }
    // Most targets are paths already: they are not copied.
    if (head->uri.find("://") != std::string::npos)
        head->uri = originForm(*head);
    headRequest = head->method == "HEAD";

    const bool http11 = head->versionMajor == 1 && head->versionMinor >= 1;
    chunkingAllowed = http11;
    closeAfterResponse = !http11;
    const std::string connection = head->getHeaderValue(header::HEADER_CONNECTION);
    if (!connection.empty())
        closeAfterResponse = isCloseValue(connection);
    // An HTTP/1.0 client keeps the connection only when the reply says so.
    announceKeepAlive = !http11 && !closeAfterResponse;

    if (chunked) {
        requestChunked = true;
        state = eReadingBody;
    } else if (length > 0) {
        requestRemaining = length;
        state = eReadingBody;
    } else {
        requestRemaining = length == 0 ? 0 : -1;
        state = eRequestComplete;
    }
    continueOwed = state == eReadingBody && chunkingAllowed && expectsContinue(*head);
}

void HttpServerConnection::refuseBodyLocked(const char* why)
{
    // Before the service has answered, the client learns why; after, the
    // close alone tells it.
    if (state == eReadingBody)
        refuseLocked(400, why);
    else
        closeLocked(true);
}

void HttpServerConnection::refuseLocked(uint32_t status, const char* why)
{
    RUV_LOG(5, "refused the request of the connection %llu with %u: %s => close it",
            static_cast<unsigned long long>(connectionId), status, why);
    // Nothing the client sent after this head is read: the connection ends
    // with the reply.
    receiveQueue.clear();
    queuedBytes = 0;
    responsehead refusal(status);
    const std::string text = std::string(why) + "\n";
    refusal.addHeader(header::HEADER_CONNECTION, "close");
    refusal.addHeader(header::HEADER_CONTENT_LENGTH, std::to_string(text.size()));
    refusal.addHeader(header::HEADER_CONTENT_TYPE, "text/plain");
    serializeHead(refusal, nullptr, false, -1, headText);
    headText += text;
    appendOutput(headText.data(), headText.size());
    flushLocked(eClosed);
}

boost::shared_ptr<requesthead> HttpServerConnection::getRequestHead()
{
    ScopedMutexLock guard(&lock);
    if (state == eReadingBody || state == eRequestComplete || state == eWritingResponse) {
        requestTaken = true;
        return head;
    }
    return {};
}

bool HttpServerConnection::sendContinueIfOwed()
{
    if (!continueOwed || state != eReadingBody)
        return true;
    continueOwed = false;
    appendOutput(kContinue, sizeof kContinue - 1);
    return flushLocked(state);
}

size_t HttpServerConnection::consumeBody(const ByteBufferPtr& buffer, ByteBufferPtr& output)
{
    size_t consumed = 0;
    if (requestRemaining > 0) {
        const size_t count = static_cast<size_t>(std::min<int64_t>(requestRemaining, int64_t(buffer->size())));
        if (count == buffer->size())
            output = buffer;
        else
            output = boost::make_shared<ByteBuffer>(buffer->begin(), buffer->begin() + count);
        requestRemaining -= int64_t(count);
        if (requestRemaining == 0)
            state = eRequestComplete;
        consumed = count;
    } else if (requestChunked) {
        consumed = decodeChunks(buffer, output);
    } else {
        closeLocked(true);
        return 0;
    }
    if (consumed < buffer->size() && state != eReadingBody && state != eClosed)
        putBackFront(boost::make_shared<ByteBuffer>(buffer->begin() + consumed, buffer->end()));
    return consumed;
}

size_t HttpServerConnection::decodeChunks(const ByteBufferPtr& buffer, ByteBufferPtr& output)
{
    if (!output)
        output = boost::make_shared<ByteBuffer>();
    const ByteBuffer& bytes = *buffer;
    size_t i = 0;
    while (i < bytes.size()) {
        const char c = static_cast<char>(bytes[i]);
        if (chunkRemaining == -1) {
            ++i;
            if (c == '\n') {
                // The line ends in CRLF; a bare line feed, or a blank line
                // where a size belongs, is no chunk-size line.
                const bool crlf = !chunkSizeLine.empty() && chunkSizeLine.back() == '\r';
                if (crlf)
                    chunkSizeLine.pop_back();
                int32_t size = 0;
                const NumberScan scan = crlf ? scanChunkSize(chunkSizeLine, size) : NumberScan::missing;
                if (scan != NumberScan::ok || size < 0) {
                    RUV_LOG(5, "wrong chunk header %s", chunkSizeLine.substr(0, 64).c_str());
                    refuseBodyLocked("a malformed chunk-size line");
                    return i;
                }
                chunkRemaining = size;
                lastChunkSize = size;
                chunkPhase = size == 0 ? 1 : 0;
                chunkSizeLine.clear();
            } else {
                // A size line is tiny; a peer that sends an endless one is
                // treated like one that sends a bad one.
                if (chunkSizeLine.size() >= kMaxHeadBytes) {
                    RUV_LOG(5, "wrong chunk header %s", chunkSizeLine.substr(0, 64).c_str());
                    refuseBodyLocked("a malformed chunk-size line");
                    return i;
                }
                chunkSizeLine.push_back(c);
            }
            continue;
        }
        if (chunkPhase == 0) {
            const size_t count = std::min<size_t>(size_t(chunkRemaining), bytes.size() - i);
            output->insert(output->end(), bytes.begin() + i, bytes.begin() + i + count);
            i += count;
            chunkRemaining -= int32_t(count);
            if (chunkRemaining == 0)
                chunkPhase = 1;
            continue;
        }
        ++i;
        if (chunkPhase == 1) {
            if (c != '\r') {
                RUV_LOG(5, "wrong chunk end expected \\r");
                refuseBodyLocked("a chunk that does not end where its size says");
                return i;
            }
            chunkPhase = 2;
            continue;
        }
        if (c != '\n') {
            RUV_LOG(5, "wrong chunk end expected \\n");
            refuseBodyLocked("a chunk that does not end where its size says");
            return i;
        }
        chunkRemaining = -1;
        chunkPhase = 0;
        if (lastChunkSize == 0) {
            state = eRequestComplete;
            return i;
        }
    }
    return i;
}

int32_t HttpServerConnection::readRequestBody(ByteBufferPtr& output)
{
    ScopedMutexLock guard(&lock);
    sendContinueIfOwed();
    // A piece that held only chunk framing gives no data: read on, so that
    // callers see data, the end (-1) or a failure (-2), never an empty piece.
    const size_t sizeBefore = output ? output->size() : 0;
    bool gotData = false;
    while (state == eReadingBody && !gotData) {
        if (receiveQueue.empty()) {
            if (!waitForBody())
                break;
            continue;
        }
        const ByteBufferPtr buffer = takeFrontBuffer();
        if (state != eReadingBody)
            break;
        const bool chunked = requestRemaining <= 0 && requestChunked;
        consumeBody(buffer, output);
        gotData = output && (chunked ? output->size() > sizeBefore : !output->empty());
    }
    if (state == eCreated || state == eReadingHead || state == eClosed)
        return -2;
    if (!gotData)
        return -1;
    return static_cast<int32_t>(std::min<size_t>(output->size(), size_t(std::numeric_limits<int32_t>::max())));
}

int64_t HttpServerConnection::readRequestBodyIntoFile(int fd)
{
    ScopedMutexLock guard(&lock);
    sendContinueIfOwed();
    while (state == eReadingBody) {
        // Chunked coding is decoded piece by piece; a length that ran out
        // (or was never positive) is readRequestBody's to judge.
        if (requestChunked || requestRemaining <= 0)
            return 0;
        if (!receiveQueue.empty()) {
            // Bytes that came with the head, or before the socket was read
            // on this thread, go first and in order.
            const ByteBufferPtr buffer = takeFrontBuffer();
            if (state != eReadingBody)
                break;
            ByteBufferPtr piece;
            consumeBody(buffer, piece);
            if (!piece || piece->empty())
                continue;
            bool written;
            {
                ScopedMutexUnlock unlocked(&lock);
                written = writeBodyPieceToFile(fd, piece->data(), piece->size());
            }
            return written ? int64_t(piece->size()) : -3;
        }
        if (inputEnded) {
            waitForBody();
            break;
        }
        int64_t moved = 0;
        bool fileFailed = false;
        const int64_t wanted = requestRemaining;
        bodyWaitSince = clockNow();
        IHttpAsyncOut::tReceive received;
        {
            ScopedMutexUnlock unlocked(&lock);
            received = out.receiveIntoFileOnCallerThread(connectionId, fd, wanted, moved, fileFailed);
        }
        bodyWaitSince = -1;
        if (moved > 0 && state == eReadingBody) {
            requestRemaining -= moved;
            if (requestRemaining == 0)
                state = eRequestComplete;
        }
        if (fileFailed)
            return -3;
        if (moved > 0)
            return moved;
        if (received == IHttpAsyncOut::eReceiveUnsupported)
            return 0;
        takeReadEnd(received);
    }
    if (state == eCreated || state == eReadingHead || state == eClosed)
        return -2;
    return -1;
}

void HttpServerConnection::cleanUpRequestBody()
{
    ScopedMutexLock guard(&lock);
    // A client waiting for the word to send its body is answered without
    // it; the connection then closes, as its body is not read.
    if (continueOwed && state == eReadingBody) {
        closeAfterResponse = true;
        return;
    }
    while (state == eReadingBody) {
        if (receiveQueue.empty()) {
            if (!waitForBody())
                break;
            continue;
        }
        const ByteBufferPtr buffer = takeFrontBuffer();
        if (state != eReadingBody)
            break;
        ByteBufferPtr discarded;
        consumeBody(buffer, discarded);
    }
}

bool HttpServerConnection::waitForBody()
{
    if (inputEnded) {
        RUV_LOG(5, "the peer ended its input inside a request body => close the connection %llu",
                static_cast<unsigned long long>(connectionId));
        closeLocked(true);
        return false;
    }
    bodyWaitSince = clockNow();
    waitForBytes();
    bodyWaitSince = -1;
    return true;
}

void HttpServerConnection::requestRedispatch()
{
    ScopedMutexLock guard(&lock);
    redispatchRequested = true;
}

HttpServerConnection::tInternalState HttpServerConnection::nextStateAfterWrite() const
{
    if (state != eWritingResponse)
        return state;
    const bool done = responseComplete || (!responseChunked && responseRemaining == 0);
    if (!done)
        return eWritingResponse;
    return closeAfterResponse ? eClosed : eReadingHead;
}

void HttpServerConnection::applyState(tInternalState next)
{
    // The server may have closed the connection while the lock was released.
    if (state == eClosed || state == next)
        return;
    if (next == eClosed) {
        closeLocked(true);
    } else if (next == eReadingHead) {
        startRequestHead();
        state = eReadingHead;
    } else {
        state = next;
    }
}

void HttpServerConnection::appendOutput(const char* bytes, size_t size)
{
    if (size == 0)
        return;
    if (!pending.empty() && !pending.back().buffer && !pending.back().file
        && pending.back().offset + pending.back().length == framing.size())
        pending.back().length += size;
    else
        pending.push_back({ByteBufferPtr(), framing.size(), size, OpenFilePtr()});
    framing.append(bytes, size);
    pendingBytes += size;
}

void HttpServerConnection::appendOutput(const ByteBufferPtr& buffer)
{
    if (!buffer || buffer->empty())
        return;
    if (buffer->size() <= kCopiedContentBytes) {
        appendOutput(reinterpret_cast<const char*>(buffer->data()), buffer->size());
        return;
    }
    // The service's buffer itself goes out: it must not change it after the
    // write (every writer makes a new one, or reuses one only once the
    // connection has let go of it).
    pending.push_back({buffer, 0, buffer->size(), OpenFilePtr()});
    pendingBytes += buffer->size();
}

void HttpServerConnection::appendOutput(const OpenFilePtr& file, int64_t offset, size_t size)
{
    // Consecutive ranges of one file leave in one send.
    if (!pending.empty() && pending.back().file == file
        && int64_t(pending.back().offset + pending.back().length) == offset)
        pending.back().length += size;
    else
        pending.push_back({ByteBufferPtr(), size_t(offset), size, file});
    pendingBytes += size;
}

void HttpServerConnection::appendChunkSizeLine(size_t size)
{
    char sizeLine[32];
    char* end = std::to_chars(sizeLine, sizeLine + sizeof sizeLine - 2, size, 16).ptr;
    for (char* digit = sizeLine; digit < end; ++digit) {
        if (*digit >= 'a' && *digit <= 'f')
            *digit = char(*digit - 'a' + 'A');
    }
    *end++ = '\r';
    *end++ = '\n';
    appendOutput(sizeLine, size_t(end - sizeLine));
}

void HttpServerConnection::appendContent(const ByteBufferPtr& content)
{
    if (headRequest)
        contentLeftOut += content->size();
    else
        appendOutput(content);
}

bool HttpServerConnection::outputBatchFull() const
{
    return pendingBytes >= kOutputBatchBytes || pending.size() >= kOutputBatchSegments;
}

bool HttpServerConnection::flushLocked(tInternalState nextState)
{
    if (heldHead)
        nextState = releaseHeldHead(nextState);
    if (pending.empty()) {
        applyState(nextState);
        return true;
    }
    // A whole reply on a kept connection, written on the connection's own
    // thread, leaves once the handler has returned (onTransactionEnd), after
    // everything the reply left to tidy: the client, woken by the bytes,
    // then finds this thread about to wait, not busy on the processor it was
    // woken to.
    if (deferReplies && nextState == eReadingHead && state == eWritingResponse && ownThreadKnown
        && pthread_equal(ownThread, pthread_self()) && !outputBatchFull()) {
        applyState(nextState);
        outputDeferred = true;
        return true;
    }
    outputDeferred = false;
    sending.swap(pending);
    sendingFraming.swap(framing);
    pendingBytes = 0;
    bool sent;
    {
        ScopedMutexUnlock unlocked(&lock);
        sent = sendSegments(instructionFor(nextState));
    }
    sending.clear();
    sendingFraming.clear();
    if (!sent) {
        closeLocked(true);
        return false;
    }
    applyState(nextState);
    return true;
}

void HttpServerConnection::flushDeferredLocked()
{
    if (!outputDeferred)
        return;
    outputDeferred = false;
    if (pending.empty())
        return;
    sending.swap(pending);
    sendingFraming.swap(framing);
    pendingBytes = 0;
    // Read under the lock: a close from the dispatcher may change the state
    // while the segments go out.
    const auto instruction = instructionFor(state);
    bool sent;
    {
        ScopedMutexUnlock unlocked(&lock);
        sent = sendSegments(instruction);
    }
    sending.clear();
    sendingFraming.clear();
    if (!sent)
        closeLocked(true);
}

// Memory leaves in gathered writes, file ranges straight from their files,
// in order; the last send carries the instruction.
bool HttpServerConnection::sendSegments(tInstruct instruct)
{
    size_t index = 0;
    while (index < sending.size()) {
        gathered.clear();
        for (; index < sending.size() && !sending[index].file; ++index) {
            const tSegment& segment = sending[index];
            unsigned char* base = segment.buffer ? segment.buffer->data()
                                                 : reinterpret_cast<unsigned char*>(sendingFraming.data());
            gathered.push_back({base + segment.offset, segment.length});
        }
        if (!gathered.empty()) {
            const tInstruct now = index == sending.size() ? instruct : eInstructContinue;
            if (!out.sendGathered(connectionId, gathered.data(), gathered.size(), now))
                return false;
        }
        if (index == sending.size())
            break;
        const tSegment& range = sending[index++];
        const tInstruct now = index == sending.size() ? instruct : eInstructContinue;
        if (!out.sendFile(connectionId, range.file->get(), int64_t(range.offset), range.length, now))
            return false;
    }
    return true;
}

int32_t HttpServerConnection::writeResponseHead(const responsehead& responseHead)
{
    ScopedMutexLock guard(&lock);
    return writeHeadLocked(responseHead);
}

int32_t HttpServerConnection::writeHeadLocked(const responsehead& responseHead)
{
    if (state != eReadingBody && state != eRequestComplete)
        return -1;

    bool chunked = false;
    int64_t length = -1;
    enum { undecided, keep, close } closeByHeader = undecided;
    const bool remembered = headMemo.head && headMemo.head->status == responseHead.status
                            && headMemo.head->versionMajor == responseHead.versionMajor
                            && headMemo.head->versionMinor == responseHead.versionMinor
                            && headMemo.head->reason == responseHead.reason
                            && headMemo.head->headerMap == responseHead.headerMap;
    if (remembered) {
        chunked = headMemo.chunked;
        length = headMemo.length;
        closeByHeader = static_cast<decltype(closeByHeader)>(headMemo.closeByHeader);
    } else {
        for (const auto& [name, value] : responseHead.headerMap) {
            if (name == header::HEADER_TRANSFER_ENCODING) {
                chunked = toLower(value) == "chunked";
            } else if (name == header::HEADER_CONTENT_LENGTH) {
                if (scanDecimal(value, length) != NumberScan::ok) {
                    RUV_LOG(4, "invalid content-length %s", value.c_str());
                    length = -1;
                }
            } else if (name == header::HEADER_CONNECTION) {
                closeByHeader = isCloseValue(value) ? close : keep;
            }
        }
    }
    const bool headSaysClose = closeByHeader == close;
    const int closeByHeaderOfHead = closeByHeader;

    if (!responseHead.isFinal()) {
        // An HTTP/1.0 client knows no interim heads: it would take one for
        // the reply.
        if (!chunkingAllowed)
            return 1;
        continueOwed = false;
        serializeHead(responseHead, nullptr, false, -1, headText);
        const int32_t size = static_cast<int32_t>(headText.size());
        appendOutput(headText.data(), headText.size());
        RUV_LOG(3, "is not final response conn-id: %llu", static_cast<unsigned long long>(connectionId));
        // The client waits for it before it sends the body.
        return flushLocked(state) ? size : -1;
    }

    if (state == eReadingBody)
        closeByHeader = close;
    // HTTP/1.0 has no chunked coding: a streamed reply goes out as it is.
    const bool streamed = chunked && !chunkingAllowed;
    if (streamed) {
        chunked = false;
        length = -1;
    }
    bool closeAfter = closeAfterResponse || closeByHeader == close
                      || (closeByHeader == undecided
                          && !(responseHead.versionMajor == 1 && responseHead.versionMinor == 1));
    // Others wait for a place: this one is given up once answered, when it
    // has had its turn (a client that reconnects for every request would
    // cost more in connecting than the waiting ones gain).
    if (!closeAfter && out.clientsWaiting()) {
        const int64_t currentTime = clockNow();
        closeAfter = currentTime < 0 || connectedAt < 0 || currentTime - connectedAt >= kTurnMillis;
    }
    bool sayKeepAlive = false;
    if (!streamed) {
        // Without a length and without chunks only the end of the
        // connection tells the client where the body ends.
        if (!chunked && length < 0)
            closeAfter = true;
        // An HTTP/1.0 client that asked to keep the connection waits for
        // the close unless the reply says "keep-alive"; it can find the end
        // of a reply only by its length, so a reply without one closes.
        if (announceKeepAlive && closeByHeader == undecided && !closeAfter) {
            if (!chunked && length >= 0)
                sayKeepAlive = true;
            else
                closeAfter = true;
        }
    }
    state = eWritingResponse;
    responseChunked = chunked;
    responseRemaining = chunked ? -1 : length;
    closeAfterResponse = closeAfter;
    responseComplete = !chunked && length == 0;
    continueOwed = false;
    streamedWithoutChunks = streamed;
    if (streamed) {
        heldHead = std::make_unique<responsehead>(responseHead);
        return 1;
    }
    // A client is told when the connection closes after the reply.
    const char* connectionValue = sayKeepAlive ? "keep-alive" : (closeAfter && !headSaysClose ? "close" : nullptr);
    const std::string* text = &headText;
    if (remembered && sameText(headMemo.connectionValue, connectionValue)) {
        text = &headMemo.text;
    } else {
        serializeHead(responseHead, connectionValue, false, -1, headText);
        // A head seen at the same place twice in a row (a handler's fixed
        // head) is remembered with its text: the next reply of the same
        // head neither reads nor writes it again.
        if (remembered || lastHeadSeen == &responseHead) {
            if (!headMemo.head)
                headMemo.head = std::make_unique<responsehead>(responseHead);
            else if (!remembered)
                *headMemo.head = responseHead;
            headMemo.chunked = chunked;
            headMemo.length = length;
            headMemo.closeByHeader = closeByHeaderOfHead;
            headMemo.connectionValue = connectionValue;
            headMemo.text = headText;
        }
    }
    lastHeadSeen = &responseHead;
    const int32_t size = static_cast<int32_t>(text->size());
    appendOutput(text->data(), text->size());
    // The head waits for the first content unless the response is complete.
    const tInternalState next = nextStateAfterWrite();
    if (next == eWritingResponse && !outputBatchFull())
        return size;
    return flushLocked(next) ? size : -1;
}

void HttpServerConnection::serializeHead(const responsehead& responseHead, const char* connectionValue,
                                         bool withoutChunks, int64_t contentLength, std::string& text)
{
    // Numbers by hand: a format call per head costs more than all the rest.
    char versionMajor[24];
    char versionMinor[24];
    char status[24];
    char length[24];
    const auto digits = [](char (&to)[24], long long value) {
        return std::string_view(to, size_t(std::to_chars(to, to + sizeof to, value).ptr - to));
    };
    const std::string_view majorText = digits(versionMajor, responseHead.versionMajor);
    const std::string_view minorText = digits(versionMinor, responseHead.versionMinor);
    const std::string_view statusText = digits(status, responseHead.status);
    const std::string_view lengthText = contentLength >= 0 ? digits(length, contentLength) : std::string_view();
    const std::string_view connectionText = connectionValue ? std::string_view(connectionValue) : std::string_view();
    // The pieces in order, walked twice: once to size the text, once to
    // fill it, so that it grows at most once and no piece checks for room.
    const auto pieces = [&](auto&& piece) {
        piece("HTTP/");
        piece(majorText);
        piece(".");
        piece(minorText);
        piece(" ");
        piece(statusText);
        piece(" ");
        piece(responseHead.reason);
        piece("\r\n");
        const auto put = [&piece](std::string_view name, std::string_view value) {
            piece(name);
            piece(": ");
            piece(value);
            piece("\r\n");
        };
        bool connectionDone = connectionValue == nullptr;
        bool lengthDone = contentLength < 0;
        // The names stay in byte order with the replaced ones in their place.
        for (const auto& [name, value] : responseHead.headerMap) {
            if (!connectionDone && name.compare(header::HEADER_CONNECTION) >= 0) {
                put(header::HEADER_CONNECTION, connectionText);
                connectionDone = true;
                if (name == header::HEADER_CONNECTION)
                    continue;
            }
            if (!lengthDone && name.compare(header::HEADER_CONTENT_LENGTH) >= 0) {
                put(header::HEADER_CONTENT_LENGTH, lengthText);
                lengthDone = true;
                if (name == header::HEADER_CONTENT_LENGTH)
                    continue;
            }
            if (withoutChunks && name == header::HEADER_TRANSFER_ENCODING)
                continue;
            put(name, value);
        }
        if (!connectionDone)
            put(header::HEADER_CONNECTION, connectionText);
        if (!lengthDone)
            put(header::HEADER_CONTENT_LENGTH, lengthText);
        piece("\r\n");
    };
    size_t size = 0;
    pieces([&size](std::string_view piece) { size += piece.size(); });
    text.resize(size);
    char* at = text.data();
    pieces([&at](std::string_view piece) {
        if (piece.empty())
            return;
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    });
}

HttpServerConnection::tInternalState HttpServerConnection::releaseHeldHead(tInternalState next)
{
    const std::unique_ptr<responsehead> held = std::move(heldHead);
    // Whole within the first batch: its length is known and the
    // connection may stay when the client asked for it.
    const bool keep = responseComplete && !closeAfterResponse;
    if (!keep)
        closeAfterResponse = true;
    serializeHead(*held, keep ? "keep-alive" : "close", true,
                  responseComplete ? int64_t(pendingBytes + contentLeftOut) : -1, headText);
    pending.insert(pending.begin(), {ByteBufferPtr(), framing.size(), headText.size(), OpenFilePtr()});
    framing += headText;
    pendingBytes += headText.size();
    return next == eClosed ? eClosed : nextStateAfterWrite();
}

int32_t HttpServerConnection::writeResponseContent(const ByteBufferPtr& content)
{
    ScopedMutexLock guard(&lock);
    return writeContentLocked(content);
}

int32_t HttpServerConnection::writeContentLocked(const ByteBufferPtr& content)
{
    if (state != eWritingResponse)
        return -1;
    const bool empty = !content || content->empty();
    int32_t result = 0;
    if (!responseChunked) {
        if (responseRemaining < 0) {
            if (empty) {
                responseComplete = true;
            } else {
                appendContent(content);
                // The service wrote a chunk; it went out without framing.
                if (streamedWithoutChunks)
                    result = static_cast<int32_t>(std::min<size_t>(content->size(), size_t(std::numeric_limits<int32_t>::max())));
            }
        } else if (!empty) {
            if (!takeContentLength(content->size()))
                return -1;
            appendContent(content);
        }
    } else if (empty) {
        if (!headRequest)
            appendOutput("0\r\n\r\n", 5);
        responseComplete = true;
    } else {
        result = static_cast<int32_t>(std::min<size_t>(content->size(), size_t(std::numeric_limits<int32_t>::max())));
        if (headRequest) {
            contentLeftOut += content->size();
        } else {
            appendChunkSizeLine(content->size());
            appendOutput(content);
            appendOutput("\r\n", 2);
        }
    }
    const tInternalState next = nextStateAfterWrite();
    if (next == eWritingResponse && !outputBatchFull())
        return result;
    return flushLocked(next) ? result : -1;
}

int64_t HttpServerConnection::writeResponseFileContent(const OpenFilePtr& file, int64_t offset, size_t size)
{
    ScopedMutexLock guard(&lock);
    if (state != eWritingResponse)
        return -1;
    if (!file || size == 0)
        return 0;
    if (headRequest) {
        if (!responseChunked && responseRemaining >= 0 && !takeContentLength(size))
            return -1;
        contentLeftOut += size;
    } else if (!responseChunked) {
        if (responseRemaining >= 0 && !takeContentLength(size))
            return -1;
        appendOutput(file, offset, size);
    } else {
        appendChunkSizeLine(size);
        appendOutput(file, offset, size);
        appendOutput("\r\n", 2);
    }
    const tInternalState next = nextStateAfterWrite();
    if (next == eWritingResponse && !outputBatchFull())
        return int64_t(size);
    return flushLocked(next) ? int64_t(size) : -1;
}

bool HttpServerConnection::takeContentLength(size_t size)
{
    if (int64_t(size) > responseRemaining) {
        RUV_LOG(5, "the content exceeds the declared Content-Length by %lld bytes => close the connection",
                static_cast<long long>(int64_t(size) - responseRemaining));
        closeLocked(true);
        return false;
    }
    responseRemaining -= int64_t(size);
    return true;
}

void HttpServerConnection::finishResponse()
{
    ScopedMutexLock guard(&lock);
    finishResponseLocked();
}

void HttpServerConnection::finishResponseLocked()
{
    if (state != eWritingResponse)
        return;
    if (!responseChunked && responseRemaining > 0) {
        closeLocked(true);
        return;
    }
    writeContentLocked(ByteBufferPtr());
}

void HttpServerConnection::deferWholeReplies(bool defer)
{
    ScopedMutexLock guard(&lock);
    deferReplies = defer;
}

void HttpServerConnection::onTransactionEnd(bool handlerFailed)
{
    ScopedMutexLock guard(&lock);
    flushDeferredLocked();
    if (state == eReadingBody || state == eRequestComplete) {
        if (!handlerFailed && redispatchRequested) {
            redispatchRequested = false;
            return;
        }
        RUV_LOG(5, "no response to %s %s => 500", head->method.c_str(), head->uri.c_str());
        responsehead failure(500);
        failure.addHeader(header::HEADER_CONTENT_LENGTH, "0");
        writeHeadLocked(failure);
    } else if (state == eWritingResponse) {
        if (handlerFailed)
            closeLocked(true);
        else
            finishResponseLocked();
    }
}

} // namespace com_pavex_ruv::http
