#include "WSXMLWriter.h"

#include "WSXMLElement.h"

#include <WebServiceNamespace.h>

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

void appendEscapedUtf8(QByteArray& out, QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    for (const char byte : bytes) {
        switch (byte) {
        case '"':
            out.append("&quot;");
            break;
        case '&':
            out.append("&amp;");
            break;
        case '\'':
            out.append("&apos;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '\t':
        case '\n':
        case '\r':
            out.append(byte);
            break;
        default:
            // The phone drops the other control bytes: XML 1.0 cannot carry them.
            if (static_cast<unsigned char>(byte) >= 0x20)
                out.append(byte);
        }
    }
}

// The escape of one ASCII character, or null when it stands as itself.
const char* xmlEscapeOfAscii(char16_t c)
{
    switch (c) {
    case u'"':
        return "&quot;";
    case u'&':
        return "&amp;";
    case u'\'':
        return "&apos;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    default:
        return nullptr;
    }
}

// Most texts are ASCII: they go from UTF-16 through a small buffer in a few
// appends instead of an encoded copy and an append per byte. From the first
// other character on, the text is encoded and escaped byte by byte.
void appendEscaped(QByteArray& out, QStringView text)
{
    char buffer[256];
    std::size_t used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            out.append(buffer, qsizetype(used));
            appendEscapedUtf8(out, text.sliced(i));
            return;
        }
        if (used + 8 > sizeof buffer) {
            out.append(buffer, qsizetype(used));
            used = 0;
        }
        if (const char* escape = xmlEscapeOfAscii(c)) {
            const std::size_t length = std::strlen(escape);
            std::memcpy(buffer + used, escape, length);
            used += length;
        } else if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') {
            // The phone drops the other control characters: XML 1.0 cannot carry them.
            buffer[used++] = char(c);
        }
    }
    out.append(buffer, qsizetype(used));
}

// A name as UTF-8, without a copy when it is ASCII, as names mostly are.
void appendName(QByteArray& out, QStringView name)
{
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            out.append(name.toUtf8());
            return;
        }
    }
    char buffer[128];
    std::size_t used = 0;
    for (const QChar c : name) {
        if (used == sizeof buffer) {
            out.append(buffer, qsizetype(used));
            used = 0;
        }
        buffer[used++] = char(c.unicode());
    }
    out.append(buffer, qsizetype(used));
}

// Attributes of the schema-instance namespace carry the prefix "xsi", the
// only prefix a written document declares; every other one its local name.
QByteArray writtenName(const WSXMLAttribute& attribute)
{
    if (attribute.isInSchemaInstanceNamespace())
        return "xsi:" + attribute.localName().toUtf8();
    return attribute.localName().toUtf8();
}

} // namespace

void WSXMLWriter::declaration()
{
    m_out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

qsizetype WSXMLWriter::startElement(QStringView name, bool root, const WSXMLAttribute* attributes, qsizetype count)
{
    m_out.append('<');
    appendName(m_out, name);
    if (root) {
        m_out.append(" xmlns=\"").append(orbilo::WebServiceNamespaceURN).append('"');
        m_out.append(" xmlns:xsi=\"").append(orbilo::XmlSchemaInstanceNamespace).append('"');
    }
    struct Named {
        QByteArray name;
        const WSXMLAttribute* attribute;
    };
    QVarLengthArray<Named, 4> others;
    const WSXMLAttribute* type = nullptr;
    for (qsizetype i = 0; i < count; ++i) {
        if (attributes[i].isTypeAttribute())
            type = &attributes[i];
        else
            others.append({writtenName(attributes[i]), &attributes[i]});
    }
    std::stable_sort(others.begin(), others.end(), [](const Named& a, const Named& b) { return a.name < b.name; });
    auto write = [this](const QByteArray& written, const QString& value) {
        m_out.append(' ').append(written).append("=\"");
        appendEscaped(m_out, value);
        m_out.append('"');
    };
    for (const Named& named : others)
        write(named.name, named.attribute->value);
    if (type)
        write("xsi:type", type->value);
    m_out.append('>');
    return m_out.size();
}

void WSXMLWriter::text(QStringView text)
{
    appendEscaped(m_out, text);
}

void WSXMLWriter::endElement(QStringView name, qsizetype contentStart)
{
    if (m_out.size() == contentStart) {
        m_out.insert(m_out.size() - 1, '/');
    } else {
        m_out.append("</");
        appendName(m_out, name);
        m_out.append('>');
    }
}
