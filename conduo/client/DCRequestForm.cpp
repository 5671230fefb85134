#include "DCRequestForm.h"

#include "NSString_MyURLUtilities.h"

#include "WSObject.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <type_traits>

QString DCFormatQuery(QStringView format, std::initializer_list<DCQueryValue> values)
{
    QString query;
    auto next = values.begin();
    qsizetype at = 0;
    while (at < format.size()) {
        const QChar c = format.at(at);
        if (c != u'%') {
            query.append(c);
            ++at;
            continue;
        }
        const QStringView rest = format.mid(at);
        enum class Kind { Text, Int32, Int64 } kind;
        if (rest.startsWith(u"%@")) {
            kind = Kind::Text;
            at += 2;
        } else if (rest.startsWith(u"%qi")) {
            kind = Kind::Int64;
            at += 3;
        } else if (rest.startsWith(u"%d")) {
            kind = Kind::Int32;
            at += 2;
        } else {
            return QString();
        }
        if (next == values.end())
            return QString();
        const auto& value = next->value();
        ++next;
        if (kind == Kind::Text && std::holds_alternative<QString>(value)) {
            const QString text = std::get<QString>(value);
            query.append(stringByAddingPercentEscapesForURIComponent(text.isNull() ? QString(QLatin1StringView("")) : text));
        } else if (kind == Kind::Text && std::holds_alternative<bool>(value)) {
            query.append(std::get<bool>(value) ? u"true" : u"false");
        } else if (kind == Kind::Int32 && std::holds_alternative<qint32>(value)) {
            query.append(QString::number(std::get<qint32>(value)));
        } else if (kind == Kind::Int64 && std::holds_alternative<qint64>(value)) {
            query.append(QString::number(std::get<qint64>(value)));
        } else {
            return QString();
        }
    }
    if (next != values.end())
        return QString();
    // A format without placeholders is still a query, even an empty one.
    return query.isNull() ? QString(QLatin1StringView("")) : query;
}

DCHeaderFields DCHeaderSet(std::initializer_list<std::pair<QString, QString>> headers)
{
    DCHeaderFields fields;
    for (const auto& [name, value] : headers)
        fields.insert(name, value.isNull() ? QString(QLatin1StringView("")) : stringByAddingPercentEscapes(value));
    return fields;
}

QByteArray DCXMLBody(const WSObject* object, const QString& rootElementName)
{
    if (!object)
        return WSXMLDocument::XMLDataWithRootElement(WSXMLElement(rootElementName));
    return WSXMLDocument::XMLDataWithRootElement(*object->toXML(rootElementName));
}
