#pragma once
// One asynchronous GET of the application update, on a thread of its own,
// under PCHttpHelper's rules (https, verified; no redirects). With a
// destination file the body is written beside it and renamed into place when
// complete, and the bytes are counted as they arrive. Every callback comes on
// the main thread. A status outside 2xx is a failure.
//
// Cancelling clears the callbacks first, so nothing of the request is heard
// afterwards, not even what was already queued; it may run on any thread.
#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <thread>

class OBLError;

class PCHttpRequest
{
public:
    struct Callbacks
    {
        // The response text (UTF-8; empty for a body written to the file).
        std::function<void(const QVariantMap& userInfo, const QString& text)> finished;
        std::function<void(const QVariantMap& userInfo, qint64 bytes)> received;
        std::function<void(const QVariantMap& userInfo, const OBLError& error)> failed;
    };

    PCHttpRequest(QString url, QString destination, QVariantMap userInfo);
    // Cancels, clearing the callbacks first, and joins the thread.
    ~PCHttpRequest();
    PCHttpRequest(const PCHttpRequest&) = delete;
    PCHttpRequest& operator=(const PCHttpRequest&) = delete;

    void setCallbacks(Callbacks callbacks);
    // Bodies above this size fail (0: no limit).
    void setMaximumSize(qint64 bytes) { m_maximumSize = bytes; }
    void startAsynchronous();
    void clearDelegatesAndCancel();

    const QVariantMap& userInfo() const { return m_userInfo; }

private:
    struct Shared;
    void run();

    QString m_url;
    QString m_destination;
    QVariantMap m_userInfo;
    qint64 m_maximumSize = 0;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
