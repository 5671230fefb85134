#include "NSString_EscapeXML.h"

QString stringByEscapingForXMLEntities(const QString& string)
{
    if (string.isNull())
        return QString();
    QString escaped;
    escaped.reserve(string.size());
    for (const QChar c : string) {
        switch (c.unicode()) {
        case '&':
            escaped.append(QLatin1StringView("&amp;"));
            break;
        case '<':
            escaped.append(QLatin1StringView("&lt;"));
            break;
        case '>':
            escaped.append(QLatin1StringView("&gt;"));
            break;
        case '"':
            escaped.append(QLatin1StringView("&quot;"));
            break;
        case '\'':
            escaped.append(QLatin1StringView("&apos;"));
            break;
        default:
            escaped.append(c);
        }
    }
    // reserve() leaves an empty result non-null only by accident of the
    // allocator; the empty text must stay a text.
    return escaped.isNull() ? QString(QLatin1StringView("")) : escaped;
}
