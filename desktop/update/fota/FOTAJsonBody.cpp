#include "FOTAJsonBody.h"

FOTAJsonBody::FOTAJsonBody() : m_text("{"), m_hasMember{false}
{
}

QByteArray FOTAJsonBody::quoted(const QString& text)
{
    if (text.isNull())
        return QByteArrayLiteral("\"(null)\"");
    QByteArray out("\"");
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (u < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(u, 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

void FOTAJsonBody::append(const QByteArray& line)
{
    if (m_hasMember.last())
        m_text += ',';
    m_hasMember.last() = true;
    m_text += '\n';
    m_text += line;
}

FOTAJsonBody& FOTAJsonBody::member(const QString& name, const QString& value)
{
    append(quoted(name) + ": " + quoted(value));
    return *this;
}

FOTAJsonBody& FOTAJsonBody::beginObject(const QString& name)
{
    append(quoted(name) + ": {");
    m_hasMember.append(false);
    return *this;
}

FOTAJsonBody& FOTAJsonBody::endObject()
{
    if (m_hasMember.size() > 1) {
        m_hasMember.removeLast();
        m_text += "\n}";
    }
    return *this;
}

QByteArray FOTAJsonBody::text() const
{
    QByteArray out = m_text;
    for (qsizetype open = m_hasMember.size() - 1; open > 0; --open)
        out += "\n}";
    out += "\n}";
    return out;
}
