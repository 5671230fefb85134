#include "FOTAHttp.h"

#include "FOTAServiceSettings.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

size_t collect(char* data, size_t size, size_t count, void* userData)
{
    static_cast<QByteArray*>(userData)->append(data, qsizetype(size * count));
    return size * count;
}

struct HandleDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

bool FOTAHttp::allowed(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    if (parsed.scheme() == QStringLiteral("https"))
        return true;
    return parsed.scheme() == QStringLiteral("http") && parsed.host() == QStringLiteral("127.0.0.1")
        && FOTAServiceSettings::allowLoopbackHttp();
}

bool FOTAHttp::configure(CURL* handle, const QString& url)
{
    if (!allowed(url))
        return false;
    const QByteArray encoded = QUrl(url).toEncoded();
    curl_easy_setopt(handle, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const QString extra = FOTAServiceSettings::trustedCertificates();
    if (!extra.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, extra.toLocal8Bit().constData());
    return true;
}

FOTAHttp::Response FOTAHttp::post(const QString& url, const QByteArray& body, const Headers& headers,
                                  int timeoutSeconds, int retries)
{
    Response response;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        response = Response{};
        std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
        if (!handle) {
            response.error = QStringLiteral("no HTTP handle");
            return response;
        }
        if (!configure(handle.get(), url)) {
            response.error = QStringLiteral("URL refused: %1").arg(url);
            return response;
        }
        std::unique_ptr<curl_slist, ListDeleter> list;
        for (const auto& [name, value] : headers) {
            const QByteArray line = name + ": " + value;
            list.reset(curl_slist_append(list.release(), line.constData()));
        }
        curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, list.get());
        curl_easy_setopt(handle.get(), CURLOPT_POST, 1L);
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT, long(timeoutSeconds));
        curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &response.body);
        const CURLcode code = curl_easy_perform(handle.get());
        if (code == CURLE_OK) {
            curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &response.status);
            return response;
        }
        response.body.clear();
        response.error = QString::fromUtf8(curl_easy_strerror(code));
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        if (!response.timedOut)
            return response;
    }
    return response;
}
