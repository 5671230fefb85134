#pragma once
// One request of a client call, as the call's table row and arguments make
// it: DCDevice::perform sends it on the transport road its verb, query,
// headers and body select.
#include <QByteArray>
#include <QMap>
#include <QString>

// Header name -> value, as a caller's header dictionary.
using DCHeaderFields = QMap<QString, QString>;

struct DCServiceRequest
{
    enum class Verb { Get, Post };
    Verb verb = Verb::Get;
    // "<Service>/<method>", no leading "/".
    QString path;
    // The filled query without "?"; null for none.
    QString params;
    DCHeaderFields headers;
    // Null for none (a POST without body takes the bodiless road).
    QByteArray body;
    QString contentType;
    // Seconds; 0 is the default of 30.
    quint32 timeout = 0;
    // Replies longer than this fail unread (0: no limit).
    qint64 replyLimit = 0;
};
