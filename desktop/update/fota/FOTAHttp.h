#pragma once
// The firmware engine's HTTP: libcurl, synchronous on the caller's thread,
// certificates verified, https only (plain http to 127.0.0.1 alone, under
// FOTAServiceSettings::allowLoopbackHttp), no redirects, no proxy guessing.
#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

typedef void CURL;

class FOTAHttp
{
public:
    FOTAHttp() = delete;

    struct Response
    {
        // 0 when no HTTP answer came (refused URL, network, time-out).
        long status = 0;
        QByteArray body;
        // A time-out ended the last attempt.
        bool timedOut = false;
        // curl's text for a failure; empty on an answer.
        QString error;
    };

    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    // POST with the headers; after a time-out tried again up to retries
    // more times.
    static Response post(const QString& url, const QByteArray& body, const Headers& headers, int timeoutSeconds,
                         int retries);

    // Whether the URL may be fetched at all (scheme and host rules above).
    static bool allowed(const QString& url);
    // Sets what every request of the engine shares on a fresh handle (URL,
    // protocols, verification, trusted certificates, no signals); false when
    // the URL is not allowed.
    static bool configure(CURL* handle, const QString& url);
};
