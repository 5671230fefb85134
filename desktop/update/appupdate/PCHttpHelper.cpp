#include "PCHttpHelper.h"

#include "FOTAHttp.h"
#include "OBLError.h"

#include <QStringDecoder>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct HelperCurlFree
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

size_t appendHelperBody(char* data, size_t size, size_t count, void* userData)
{
    static_cast<QByteArray*>(userData)->append(data, qsizetype(size * count));
    return size * count;
}

int helperCancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(flag);
    return cancel && cancel->load() ? 1 : 0;
}

std::unique_ptr<CURL, HelperCurlFree> openHelperHandle(const QString& url, const std::atomic<bool>* cancel)
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, HelperCurlFree> handle(curl_easy_init());
    if (!handle || !FOTAHttp::configure(handle.get(), url))
        return nullptr;
    curl_easy_setopt(handle.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle.get(), CURLOPT_XFERINFOFUNCTION, &helperCancelled);
    curl_easy_setopt(handle.get(), CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    return handle;
}

} // namespace

std::optional<QByteArray> PCHttpHelper::getHtml(const QString& url, const QString& body, const QString& method,
                                                bool xmlHttpRequest, const QString& refer, const QString& cookie,
                                                OBLError* error, const std::atomic<bool>* cancel)
{
    const auto fail = [&](const QString& text) -> std::optional<QByteArray> {
        if (error)
            *error = OBLError(errorDomain, -1, {{OBLError::localizedDescriptionKey, text}});
        return std::nullopt;
    };
    const auto handle = openHelperHandle(url, cancel);
    if (!handle)
        return fail(QStringLiteral("URL refused: %1").arg(url));
    const QByteArray verb = method.toUpper().toUtf8();
    const QByteArray payload = body.toUtf8();
    curl_slist* list = nullptr;
    if (!body.isNull()) {
        list = curl_slist_append(list, QByteArray("Content-Length: " + QByteArray::number(payload.size())).constData());
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, payload.constData());
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(payload.size()));
    }
    list = curl_slist_append(list, "Content-Type: application/x-www-form-urlencoded");
    list = curl_slist_append(
        list, "User-Agent: Mozilla/5.0 (Macintosh; Intel Mac OS X 10.8; rv:23.0) Gecko/20100101 Firefox/23.0");
    if (xmlHttpRequest)
        list = curl_slist_append(list, "X-Requested-With: XMLHttpRequest");
    if (!refer.isEmpty())
        list = curl_slist_append(list, QByteArray("refer: " + refer.toUtf8()).constData());
    if (!cookie.isEmpty())
        list = curl_slist_append(list, QByteArray("cookie: " + cookie.toUtf8()).constData());
    const std::unique_ptr<curl_slist, HelperCurlFree> headers(list);
    curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers.get());
    if (verb == "GET" && body.isNull())
        curl_easy_setopt(handle.get(), CURLOPT_HTTPGET, 1L);
    else
        curl_easy_setopt(handle.get(), CURLOPT_CUSTOMREQUEST, verb.constData());
    curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT, 60L);
    QByteArray received;
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &appendHelperBody);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &received);
    const CURLcode code = curl_easy_perform(handle.get());
    if (code != CURLE_OK)
        return fail(QString::fromUtf8(curl_easy_strerror(code)));
    return received;
}

QString PCHttpHelper::getText(const QString& url, const std::atomic<bool>* cancel)
{
    const auto handle = openHelperHandle(url, cancel);
    if (!handle)
        return {};
    curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    list = curl_slist_append(list, "Accept: application/xml");
    const std::unique_ptr<curl_slist, HelperCurlFree> headers(list);
    curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT, 10L);
    QByteArray received;
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &appendHelperBody);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &received);
    if (curl_easy_perform(handle.get()) != CURLE_OK)
        return {};
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(received);
    if (utf8.hasError())
        return {};
    return text.isNull() ? QString(0, Qt::Uninitialized) : text;
}
