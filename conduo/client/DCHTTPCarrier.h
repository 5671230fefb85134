#pragma once
// The one HTTP/1.1 carrier of a device's requests, on libcurl: a pool of
// easy handles, so that each thread's requests reuse a kept-alive
// connection; a time-out per request; no proxy, no redirects, http and
// https only, certificates always verified; no "Expect: 100-continue" wait,
// interim 1xx heads skipped. It reports what happened and decides nothing:
// repairs, retries and statuses are the device's.
#include "OBLError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

struct DCHTTPRequest
{
    enum class Method { Get, Post };
    Method method = Method::Get;
    QByteArray url;
    // Sent in this order after the request line and Host.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Posted as it is (a POST without body sends "Content-Length: 0").
    QByteArray body;
    quint32 timeoutSeconds = 30;
    // Replies longer than this are not read to the end (0: no limit).
    qint64 replyLimit = 0;
    // False: a connection of its own, closed afterwards.
    bool persistent = true;
    // A certificate (PEM) the server must present: it is the only trust
    // anchor and its public key is pinned, which takes the place of the host
    // name check (a phone on the local network changes address). Null: the
    // system's anchors and the host name.
    QByteArray pinnedCertificate;
    // When set, the exchange is given up soon after it turns true (another
    // thread sets it to end a request that waits on its peer).
    const std::atomic<bool>* cancelled = nullptr;
};

struct DCHTTPResponse
{
    // Set when the exchange failed; then body is null.
    OBLError error;
    // The final status (interim 1xx heads are skipped).
    long status = 0;
    // The body as received; never null after an exchange that succeeded.
    QByteArray body;
    // Some of the request left this side (the peer may have acted on it).
    bool requestSent = false;
    // The reply passed replyLimit; the rest was not read.
    bool tooLarge = false;

    bool succeeded() const { return error.domain().isEmpty(); }
};

class DCHTTPCarrier
{
public:
    // Errors of the exchange, in the domain and with the codes of the
    // platform's URL loading.
    static inline const QString errorDomain = QStringLiteral("NSURLErrorDomain");
    enum ErrorCode {
        ErrorUnknown = -1,
        ErrorBadURL = -1000,
        ErrorTimedOut = -1001,
        ErrorUnsupportedURL = -1002,
        ErrorCannotFindHost = -1003,
        ErrorCannotConnectToHost = -1004,
        ErrorNetworkConnectionLost = -1005,
        ErrorBadServerResponse = -1011,
        ErrorDataLengthExceedsMaximum = -1103,
        ErrorSecureConnectionFailed = -1200,
        ErrorServerCertificateUntrusted = -1202,
    };

    DCHTTPCarrier();
    ~DCHTTPCarrier();
    DCHTTPCarrier(const DCHTTPCarrier&) = delete;
    DCHTTPCarrier& operator=(const DCHTTPCarrier&) = delete;

    // False when the URL is not an http or https URL libcurl can read, or a
    // header would break the request's framing.
    static bool isSendable(const DCHTTPRequest& request);

    // Synchronous, on the caller's thread; any number of threads at once.
    DCHTTPResponse send(const DCHTTPRequest& request);

    // The certificate (PEM) a TLS server at the URL's host and port presents,
    // learnt from the handshake alone: nothing of a request is sent, and the
    // certificate is not judged. Null, with the error, when there was none.
    static QByteArray peerCertificate(const QByteArray& url, quint32 timeoutSeconds, OBLError* error);

private:
    void* takeHandle();
    void giveBack(void* handle);

    std::mutex m_poolLock;
    std::vector<void*> m_idleHandles;
};
