#pragma once
// A small SSDP search client: the M-SEARCH request, the reading of the
// unicast answers, and one search over a UDP socket to an address given by
// the caller (the SSDP multicast group on a network; a loopback responder
// in tests).
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

struct SSDPResponse
{
    QString location;
    QString usn;
    QString searchTarget;
    // Seconds the answer stays valid ("CACHE-CONTROL: max-age").
    int maxAge = 1800;
};

class SSDPSearch
{
public:
    static inline const QHostAddress multicastGroup{QStringLiteral("239.255.255.250")};
    static constexpr quint16 multicastPort = 1900;
    static inline const QString rootDeviceTarget = QStringLiteral("upnp:rootdevice");

    // The M-SEARCH for the target, answers asked within mx seconds.
    static QByteArray request(const QString& searchTarget, int mx, const QString& userAgent);
    // An answer: "HTTP/1.1 200" with an http LOCATION; none otherwise.
    static std::optional<SSDPResponse> parseResponse(const QByteArray& datagram);
    // Sends the request to the address and gathers the answers that arrive
    // within the wait (those that cannot be read are dropped).
    static QList<SSDPResponse> search(const QHostAddress& address, quint16 port, const QByteArray& request,
                                      std::chrono::milliseconds wait);
};
