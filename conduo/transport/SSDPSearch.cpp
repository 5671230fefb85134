#include "SSDPSearch.h"

#include <QNetworkProxy>
#include <QUdpSocket>
#include <QUrl>

#include <chrono>

QByteArray SSDPSearch::request(const QString& searchTarget, int mx, const QString& userAgent)
{
    QByteArray bytes = "M-SEARCH * HTTP/1.1\r\n"
                       "HOST: 239.255.255.250:1900\r\n"
                       "MAN: \"ssdp:discover\"\r\n";
    bytes += "MX: " + QByteArray::number(mx) + "\r\n";
    bytes += "ST: " + searchTarget.toUtf8() + "\r\n";
    if (!userAgent.isEmpty())
        bytes += "USER-AGENT: " + userAgent.toUtf8() + "\r\n";
    bytes += "\r\n";
    return bytes;
}

std::optional<SSDPResponse> SSDPSearch::parseResponse(const QByteArray& datagram)
{
    const QList<QByteArray> lines = datagram.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    if (status.size() < 2 || !status[0].startsWith("HTTP/1.") || status[1] != "200")
        return std::nullopt;
    SSDPResponse response;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toUpper();
        const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
        if (name == "LOCATION")
            response.location = value;
        else if (name == "USN")
            response.usn = value;
        else if (name == "ST")
            response.searchTarget = value;
        else if (name == "CACHE-CONTROL") {
            for (const QString& directive : value.split(u',')) {
                const QString trimmed = directive.trimmed();
                if (trimmed.startsWith(QLatin1String("max-age"), Qt::CaseInsensitive)) {
                    bool ok = false;
                    const int seconds = trimmed.section(u'=', 1).trimmed().toInt(&ok);
                    if (ok && seconds >= 0)
                        response.maxAge = seconds;
                }
            }
        }
    }
    const QUrl location(response.location, QUrl::StrictMode);
    if (!location.isValid() || location.host().isEmpty()
        || (location.scheme() != QLatin1String("http") && location.scheme() != QLatin1String("https")))
        return std::nullopt;
    return response;
}

QList<SSDPResponse> SSDPSearch::search(const QHostAddress& address, quint16 port, const QByteArray& request,
                                       std::chrono::milliseconds wait)
{
    QList<SSDPResponse> responses;
    QUdpSocket socket;
    // Discovery stays on the local network: no proxy, and no system proxy lookup.
    socket.setProxy(QNetworkProxy::NoProxy);
    if (!socket.bind(address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                         : QHostAddress::AnyIPv4,
                     0))
        return responses;
    if (socket.writeDatagram(request, address, port) != request.size())
        return responses;
    // The answers' own time, not a timer of the program: the socket waits in real time.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        while (socket.hasPendingDatagrams()) {
            QByteArray datagram(qsizetype(qMax<qint64>(socket.pendingDatagramSize(), 0)), Qt::Uninitialized);
            if (socket.readDatagram(datagram.data(), datagram.size()) < 0)
                break;
            if (auto response = parseResponse(datagram))
                responses.append(*response);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !socket.waitForReadyRead(int(left.count())))
            break;
    }
    return responses;
}
