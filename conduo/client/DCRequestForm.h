#pragma once
// The parts of a client call's request, as its table row and arguments give
// them: the filled query, the header set, the XML body and the content types.
#include "DCServiceRequest.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <initializer_list>
#include <utility>
#include <variant>

class WSObject;

inline const QString DCContentTypeXML = QStringLiteral("application/xml");
inline const QString DCContentTypeOctetStream = QStringLiteral("application/octet-stream");
inline const QString DCContentTypeTextPlain = QStringLiteral("text/plain");
// Exactly so, without a boundary: the caller's data is the whole body.
inline const QString DCContentTypeMultipartFormData = QStringLiteral("multipart/form-data");

// One value of a query placeholder.
class DCQueryValue
{
public:
    // A text for "%@", escaped as a URI component; a null text is sent empty.
    DCQueryValue(const QString& text) : m_value(text) {}
    DCQueryValue(const char* text) : m_value(QString::fromUtf8(text)) {}
    // A flag for "%@": "true" or "false".
    DCQueryValue(bool flag) : m_value(flag) {}
    // "%d" and "%qi": decimal, "-" when negative.
    DCQueryValue(qint32 number) : m_value(number) {}
    DCQueryValue(qint64 number) : m_value(number) {}

    const std::variant<QString, bool, qint32, qint64>& value() const { return m_value; }

private:
    std::variant<QString, bool, qint32, qint64> m_value;
};

// Fills a query format ("packageName=%@&resId=%d") with the values in the
// order of its placeholders: "%@" a text or a flag, "%d" a 32-bit and "%qi"
// a 64-bit integer. Names, "=" and "&" stay as they stand. Null when the
// values do not fit the placeholders (count or kind).
QString DCFormatQuery(QStringView format, std::initializer_list<DCQueryValue> values);

// A header set: each value after the legacy percent escaping (a null value
// is sent empty).
DCHeaderFields DCHeaderSet(std::initializer_list<std::pair<QString, QString>> headers);

// An XML request body: the object written under the root element name,
// declaring the web-service namespace as the default namespace and the
// prefix "xsi"; UTF-8. A null object gives the bare root element.
QByteArray DCXMLBody(const WSObject* object, const QString& rootElementName);
