#include "PCHttpRequest.h"

#include "FOTAHttp.h"
#include "OBLError.h"
#include "OBLMainThread.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <curl/curl.h>

#include <atomic>
#include <mutex>

struct PCHttpRequest::Shared
{
    // Recursive: a callback may cancel or destroy its own request.
    std::recursive_mutex lock;
    Callbacks callbacks;
    std::atomic<bool> cancelled{false};
    // Byte counts are added up while a hop is on its way, so a fast
    // download does not flood the main thread.
    qint64 pendingBytes = 0;
    bool bytesHopQueued = false;
};

namespace {

struct RequestSink
{
    QSaveFile* file = nullptr;
    QByteArray* memory = nullptr;
    qint64 total = 0;
    qint64 limit = 0;
    bool tooLarge = false;
    std::function<void(qint64)> counted;
};

size_t writeRequestBody(char* data, size_t size, size_t count, void* userData)
{
    auto* sink = static_cast<RequestSink*>(userData);
    const qint64 bytes = qint64(size * count);
    sink->total += bytes;
    if (sink->limit > 0 && sink->total > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    if (sink->file) {
        if (sink->file->write(data, bytes) != bytes)
            return 0;
        sink->counted(bytes);
    } else {
        sink->memory->append(data, bytes);
    }
    return size * count;
}

int requestCancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

OBLError requestError(const QString& text)
{
    return OBLError(QStringLiteral("PCHttpRequest"), -1, {{OBLError::localizedDescriptionKey, text}});
}

} // namespace

PCHttpRequest::PCHttpRequest(QString url, QString destination, QVariantMap userInfo)
    : m_url(std::move(url)),
      m_destination(std::move(destination)),
      m_userInfo(std::move(userInfo)),
      m_shared(std::make_shared<Shared>())
{
}

PCHttpRequest::~PCHttpRequest()
{
    clearDelegatesAndCancel();
    if (m_thread.joinable())
        m_thread.join();
}

void PCHttpRequest::setCallbacks(Callbacks callbacks)
{
    const std::scoped_lock lock(m_shared->lock);
    m_shared->callbacks = std::move(callbacks);
}

void PCHttpRequest::clearDelegatesAndCancel()
{
    {
        const std::scoped_lock lock(m_shared->lock);
        m_shared->callbacks = {};
    }
    m_shared->cancelled.store(true);
}

void PCHttpRequest::startAsynchronous()
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] { run(); });
}

void PCHttpRequest::run()
{
    const std::shared_ptr<Shared> shared = m_shared;
    const QVariantMap info = m_userInfo;
    const auto deliver = [shared](std::function<void(const Callbacks&)> call) {
        OBLMainThread::async([shared, call = std::move(call)] {
            const std::scoped_lock lock(shared->lock);
            // Copied: the call may replace or clear the callbacks.
            const Callbacks callbacks = shared->callbacks;
            call(callbacks);
        });
    };
    const auto fail = [&](const QString& text) {
        deliver([info, error = requestError(text)](const Callbacks& c) {
            if (c.failed)
                c.failed(info, error);
        });
    };

    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle || !FOTAHttp::configure(handle.get(), m_url))
        return fail(QStringLiteral("URL refused: %1").arg(m_url));
    QByteArray memory;
    std::unique_ptr<QSaveFile> file;
    if (!m_destination.isEmpty()) {
        file = std::make_unique<QSaveFile>(m_destination);
        if (!file->open(QIODevice::WriteOnly))
            return fail(file->errorString());
    }
    RequestSink sink;
    sink.file = file.get();
    sink.memory = &memory;
    sink.limit = m_maximumSize;
    sink.counted = [shared, info](qint64 bytes) {
        const std::scoped_lock lock(shared->lock);
        shared->pendingBytes += bytes;
        if (shared->bytesHopQueued)
            return;
        shared->bytesHopQueued = true;
        OBLMainThread::async([shared, info] {
            const std::scoped_lock lock(shared->lock);
            const qint64 count = shared->pendingBytes;
            shared->pendingBytes = 0;
            shared->bytesHopQueued = false;
            const Callbacks callbacks = shared->callbacks;
            if (callbacks.received)
                callbacks.received(info, count);
        });
    };
    curl_easy_setopt(handle.get(), CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT, 60L);
    // A transfer that stalls for a minute ends; a long one that moves does not.
    curl_easy_setopt(handle.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &writeRequestBody);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle.get(), CURLOPT_XFERINFOFUNCTION, &requestCancelled);
    curl_easy_setopt(handle.get(), CURLOPT_XFERINFODATA, &shared->cancelled);
    const CURLcode code = curl_easy_perform(handle.get());
    if (shared->cancelled.load())
        return; // its file is dropped with the save file
    if (code != CURLE_OK)
        return fail(sink.tooLarge ? QStringLiteral("the answer is too large")
                                  : QString::fromUtf8(curl_easy_strerror(code)));
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return fail(QStringLiteral("HTTP status %1").arg(status));
    if (file && !file->commit())
        return fail(file->errorString());
    QString text;
    if (!file) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(memory);
        if (utf8.hasError())
            text.clear();
    }
    deliver([info, text](const Callbacks& c) {
        if (c.finished)
            c.finished(info, text);
    });
}
