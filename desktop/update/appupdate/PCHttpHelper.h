#pragma once
// Synchronous fetches of the application update, on the caller's thread
// through libcurl: https with certificates verified (plain http to 127.0.0.1
// only under the firmware engine's loopback test setting), no redirects, no
// proxy guessing. A cancel flag, when given, ends a fetch within about a
// second.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

class OBLError;

class PCHttpHelper
{
public:
    PCHttpHelper() = delete;

    // The method upper-cased; with a body its UTF-8 bytes and their
    // Content-Length; always "Content-Type: application/x-www-form-urlencoded"
    // and the browser User-Agent; "X-Requested-With: XMLHttpRequest" when
    // asked, "refer" and "cookie" headers when given. 60 s. The body as it
    // came, or none with the error set.
    static std::optional<QByteArray> getHtml(const QString& url, const QString& body, const QString& method,
                                             bool xmlHttpRequest, const QString& refer, const QString& cookie,
                                             OBLError* error, const std::atomic<bool>* cancel = nullptr);

    // A GET of a short text (a link document, the device catalogue): 10 s,
    // "Content-Type: application/x-www-form-urlencoded" and
    // "Accept: application/xml"; the body as UTF-8, null when the fetch
    // failed, the status was not 2xx or the body is not UTF-8.
    static QString getText(const QString& url, const std::atomic<bool>* cancel = nullptr);

    static inline const QString errorDomain = QStringLiteral("PCHttpHelper");
};
