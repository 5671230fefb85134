#include "DCHTTPCarrier.h"

#include "DCError.h"

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QString>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Handles kept for reuse beyond what is in use; more threads than this
// close their extra connections when they are done.
constexpr std::size_t maximumIdleHandles = 32;
// libcurl's read and write buffers: large blocks keep a 10 MiB upload or a
// 512 KiB download to a few system calls.
constexpr long receiveBufferSize = 512 * 1024;
constexpr long uploadBufferSize = 2 * 1024 * 1024;

struct CodeMapping
{
    CURLcode curl;
    int code;
    const char* description;
};
// The URL loading system's codes and texts for what libcurl reports.
constexpr CodeMapping codeMappings[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, DCHTTPCarrier::ErrorUnsupportedURL, "unsupported URL"},
    {CURLE_URL_MALFORMAT, DCHTTPCarrier::ErrorBadURL, "bad URL"},
    {CURLE_COULDNT_RESOLVE_HOST, DCHTTPCarrier::ErrorCannotFindHost, "A server with the specified hostname could not be found."},
    {CURLE_COULDNT_CONNECT, DCHTTPCarrier::ErrorCannotConnectToHost, "Could not connect to the server."},
    {CURLE_OPERATION_TIMEDOUT, DCHTTPCarrier::ErrorTimedOut, "The request timed out."},
    {CURLE_GOT_NOTHING, DCHTTPCarrier::ErrorNetworkConnectionLost, "The network connection was lost."},
    {CURLE_SEND_ERROR, DCHTTPCarrier::ErrorNetworkConnectionLost, "The network connection was lost."},
    {CURLE_RECV_ERROR, DCHTTPCarrier::ErrorNetworkConnectionLost, "The network connection was lost."},
    {CURLE_PARTIAL_FILE, DCHTTPCarrier::ErrorNetworkConnectionLost, "The network connection was lost."},
    {CURLE_ABORTED_BY_CALLBACK, DCHTTPCarrier::ErrorNetworkConnectionLost, "The network connection was lost."},
    {CURLE_WEIRD_SERVER_REPLY, DCHTTPCarrier::ErrorBadServerResponse, "The server returned a bad response."},
    {CURLE_BAD_CONTENT_ENCODING, DCHTTPCarrier::ErrorBadServerResponse, "The server returned a bad response."},
    {CURLE_HTTP2, DCHTTPCarrier::ErrorBadServerResponse, "The server returned a bad response."},
    {CURLE_WRITE_ERROR, DCHTTPCarrier::ErrorDataLengthExceedsMaximum, "The resource exceeds the maximum size."},
    {CURLE_FILESIZE_EXCEEDED, DCHTTPCarrier::ErrorDataLengthExceedsMaximum, "The resource exceeds the maximum size."},
    {CURLE_PEER_FAILED_VERIFICATION, DCHTTPCarrier::ErrorServerCertificateUntrusted,
     "The certificate for this server is invalid."},
    {CURLE_SSL_CACERT_BADFILE, DCHTTPCarrier::ErrorServerCertificateUntrusted,
     "The certificate for this server is invalid."},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, DCHTTPCarrier::ErrorServerCertificateUntrusted,
     "The certificate for this server is invalid."},
    {CURLE_SSL_CONNECT_ERROR, DCHTTPCarrier::ErrorSecureConnectionFailed,
     "An SSL error has occurred and a secure connection to the server cannot be made."},
};

OBLError errorFor(CURLcode code, const char* detail)
{
    int mapped = DCHTTPCarrier::ErrorUnknown;
    QString description = QStringLiteral("An unknown error occurred.");
    for (const CodeMapping& mapping : codeMappings) {
        if (mapping.curl == code) {
            mapped = mapping.code;
            description = QString::fromUtf8(mapping.description);
            break;
        }
    }
    QVariantMap userInfo{{OBLError::localizedDescriptionKey, description},
                         {QStringLiteral("CURLcode"), int(code)}};
    if (detail && *detail)
        userInfo.insert(QStringLiteral("CURLErrorText"), QString::fromUtf8(detail));
    return OBLError(DCHTTPCarrier::errorDomain, mapped, userInfo);
}

struct Exchange
{
    CURL* handle = nullptr;
    QByteArray body;
    qint64 limit = 0;
    bool tooLarge = false;
    bool reserved = false;
    bool isPost = false;
    int attempts = 0;
    bool resendRefused = false;
    const std::atomic<bool>* cancelled = nullptr;
};

int checkCancelled(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* exchange = static_cast<const Exchange*>(context);
    return exchange->cancelled && exchange->cancelled->load() ? 1 : 0;
}

size_t receive(char* data, size_t size, size_t count, void* context)
{
    auto* exchange = static_cast<Exchange*>(context);
    const size_t length = size * count;
    if (!exchange->reserved) {
        exchange->reserved = true;
        curl_off_t announced = -1;
        curl_easy_getinfo(exchange->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (exchange->limit > 0 && announced > exchange->limit) {
            exchange->tooLarge = true;
            return 0;
        }
        if (announced > 0)
            exchange->body.reserve(qsizetype(announced));
    }
    if (exchange->limit > 0 && exchange->body.size() + qint64(length) > exchange->limit) {
        exchange->tooLarge = true;
        return 0;
    }
    exchange->body.append(data, qsizetype(length));
    return length;
}

// libcurl resends a request by itself when a reused connection gives no
// answer at all. A GET may go again; a POST that went out may already have
// been acted on (contacts stored, a number dialled), so its resend is
// stopped here, before anything of it leaves.
int beforeRequest(void* context, char*, char*, int, int)
{
    auto* exchange = static_cast<Exchange*>(context);
    if (++exchange->attempts > 1 && exchange->isPost) {
        exchange->resendRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

bool hasLineBreakOrNul(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

bool isToken(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
               || (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c));
    });
}

// libcurl's form of a certificate's pinned key: "sha256//" and the Base64 of
// the digest of its DER SubjectPublicKeyInfo; null for no certificate.
QByteArray publicKeyPin(const QByteArray& pem)
{
    BIO* input = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509* certificate = input ? PEM_read_bio_X509(input, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(input);
    if (!certificate)
        return QByteArray();
    unsigned char* der = nullptr;
    const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate), &der);
    X509_free(certificate);
    if (length <= 0)
        return QByteArray();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    const bool digested = EVP_Digest(der, std::size_t(length), digest, &digestLength, EVP_sha256(), nullptr) == 1;
    OPENSSL_free(der);
    if (!digested)
        return QByteArray();
    return "sha256//" + QByteArray(reinterpret_cast<const char*>(digest), int(digestLength)).toBase64();
}

void initializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

DCHTTPCarrier::DCHTTPCarrier()
{
    initializeLibrary();
}

DCHTTPCarrier::~DCHTTPCarrier()
{
    for (void* handle : m_idleHandles)
        curl_easy_cleanup(static_cast<CURL*>(handle));
}

bool DCHTTPCarrier::isSendable(const DCHTTPRequest& request)
{
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name) || hasLineBreakOrNul(value))
            return false;
    }
    CURLU* url = curl_url();
    if (!url)
        return false;
    bool good = curl_url_set(url, CURLUPART_URL, request.url.constData(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    if (good && curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
        good = qstrcmp(scheme, "http") == 0 || qstrcmp(scheme, "https") == 0;
        curl_free(scheme);
    } else {
        good = false;
    }
    curl_url_cleanup(url);
    return good;
}

void* DCHTTPCarrier::takeHandle()
{
    {
        const std::scoped_lock lock(m_poolLock);
        if (!m_idleHandles.empty()) {
            void* handle = m_idleHandles.back();
            m_idleHandles.pop_back();
            return handle;
        }
    }
    // What every request of the device has in common is set once per handle.
    CURL* handle = curl_easy_init();
    if (!handle)
        return nullptr;
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, receiveBufferSize);
    curl_easy_setopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, uploadBufferSize);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &beforeRequest);
    return handle;
}

void DCHTTPCarrier::giveBack(void* handle)
{
    {
        const std::scoped_lock lock(m_poolLock);
        if (m_idleHandles.size() < maximumIdleHandles) {
            m_idleHandles.push_back(handle);
            return;
        }
    }
    curl_easy_cleanup(static_cast<CURL*>(handle));
}

DCHTTPResponse DCHTTPCarrier::send(const DCHTTPRequest& request)
{
    DCHTTPResponse response;
    auto* handle = static_cast<CURL*>(takeHandle());
    if (!handle) {
        response.error = errorFor(CURLE_OUT_OF_MEMORY, nullptr);
        return response;
    }
    // The handle keeps its live connection and its common options; what
    // differs from request to request is set here, every time.

    Exchange exchange;
    exchange.handle = handle;
    exchange.limit = request.replyLimit;
    exchange.isPost = request.method == DCHTTPRequest::Method::Post;
    exchange.cancelled = request.cancelled;

    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, QByteArray(name + ": " + value).constData());
    // The phone never asks for the body to wait: send it with the head.
    headers = curl_slist_append(headers, "Expect:");
    if (exchange.isPost && request.body.isEmpty()) {
        const bool typed = std::any_of(request.headers.begin(), request.headers.end(), [](const auto& header) {
            return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
        });
        if (!typed)
            headers = curl_slist_append(headers, "Content-Type:");
    }

    char errorText[CURL_ERROR_SIZE] = {};
    const long timeoutMs = long(request.timeoutSeconds) * 1000;
    curl_easy_setopt(handle, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, &exchange);
    // libcurl asks the progress callback about once a second while it waits.
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, request.cancelled ? &checkCancelled : nullptr);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, request.cancelled ? &exchange : nullptr);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, request.cancelled ? 0L : 1L);
    if (exchange.isPost) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.isEmpty() ? "" : request.body.constData());
    } else {
        // Also forgets a body an earlier POST left set.
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, request.persistent ? 0L : 1L);
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, request.persistent ? 0L : 1L);
    // libcurl reuses a kept connection only for the same trust settings.
    const QByteArray pin = request.pinnedCertificate.isNull() ? QByteArray() : publicKeyPin(request.pinnedCertificate);
    if (!request.pinnedCertificate.isNull() && pin.isNull()) {
        curl_slist_free_all(headers);
        giveBack(handle);
        response.error = errorFor(CURLE_SSL_CACERT_BADFILE, nullptr);
        return response;
    }
    if (pin.isNull()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, nullptr);
        curl_easy_setopt(handle, CURLOPT_PINNEDPUBLICKEY, nullptr);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    } else {
        curl_blob anchor{const_cast<char*>(request.pinnedCertificate.constData()),
                         std::size_t(request.pinnedCertificate.size()), CURL_BLOB_COPY};
        curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &anchor);
        curl_easy_setopt(handle, CURLOPT_PINNEDPUBLICKEY, pin.constData());
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    }

    const CURLcode result = curl_easy_perform(handle);
    long requestSize = 0;
    curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestSize);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    response.requestSent = requestSize > 0 || exchange.resendRefused;
    response.tooLarge = exchange.tooLarge;
    if (result == CURLE_OK) {
        response.body = std::move(exchange.body);
        // An empty reply is a reply: empty, but never null.
        if (response.body.isNull())
            response.body = QByteArray("", 0);
    } else {
        response.error = errorFor(exchange.tooLarge ? CURLE_FILESIZE_EXCEEDED : result, errorText);
    }
    // Handles are reused in any case: libcurl drops a connection it cannot
    // trust and opens a new one for the next request.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, nullptr);
    curl_slist_free_all(headers);
    giveBack(handle);
    return response;
}

QByteArray DCHTTPCarrier::peerCertificate(const QByteArray& url, quint32 timeoutSeconds, OBLError* error)
{
    initializeLibrary();
    clearError(error);
    CURL* handle = curl_easy_init();
    if (!handle) {
        setError(error, errorFor(CURLE_OUT_OF_MEMORY, nullptr));
        return QByteArray();
    }
    char errorText[CURL_ERROR_SIZE] = {};
    const long timeoutMs = long(timeoutSeconds) * 1000;
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    // The handshake only: the certificate is recorded, not judged, and the
    // connection closes before any request could be written.
    curl_easy_setopt(handle, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(handle, CURLOPT_CERTINFO, 1L);
    const CURLcode result = curl_easy_perform(handle);
    QByteArray pem;
    if (result == CURLE_OK) {
        curl_certinfo* chain = nullptr;
        if (curl_easy_getinfo(handle, CURLINFO_CERTINFO, &chain) == CURLE_OK && chain && chain->num_of_certs > 0) {
            for (curl_slist* field = chain->certinfo[0]; field; field = field->next) {
                if (qstrncmp(field->data, "Cert:", 5) == 0)
                    pem = QByteArray(field->data + 5);
            }
        }
        if (pem.isEmpty())
            setError(error, errorFor(CURLE_PEER_FAILED_VERIFICATION, "no server certificate"));
    } else {
        setError(error, errorFor(result, errorText));
    }
    curl_easy_cleanup(handle);
    return pem.isEmpty() ? QByteArray() : pem;
}
