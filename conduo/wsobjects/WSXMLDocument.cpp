#include "WSXMLDocument.h"

#include "WSXMLArena.h"
#include "WSXMLElement.h"

#include "OBLError.h"

#include <WebServiceNamespace.h>

#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

const QString WSXMLDocument::errorDomain = QStringLiteral("NSXMLParserErrorDomain");

namespace {

// Element names and namespaces repeat throughout a reply: one shared string
// per distinct text instead of one allocation per element.
class NameTable
{
public:
    QString intern(QStringView text)
    {
        // An empty view converts to a null string, which callers read as
        // "no text"; a present empty value must stay an empty text.
        if (text.isEmpty())
            return QStringLiteral("");
        const std::size_t hash = qHash(text);
        auto [first, last] = m_names.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (it->second == text)
                return it->second;
        }
        return m_names.emplace(hash, text.toString())->second;
    }

    // Texts as short as a number, a flag or a small code repeat from record
    // to record; longer ones are taken as they are.
    QString internShort(QStringView text)
    {
        constexpr qsizetype shortLength = 8;
        return text.size() <= shortLength ? intern(text) : text.toString();
    }

private:
    std::unordered_multimap<std::size_t, QString> m_names;
};

void setError(OBLError* error, int code, const QString& description)
{
    if (error)
        *error = OBLError(WSXMLDocument::errorDomain, code, {{OBLError::localizedDescriptionKey, description}});
}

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

class Writer
{
public:
    explicit Writer(QByteArray& out) : m_out(out) {}

    void text(QStringView piece) { appendEscaped(m_out, piece); }
    void element(const WSXMLElement& child) { write(child, false); }

    void write(const WSXMLElement& element, bool declarations)
    {
        const QString& name = element.name();
        m_out.append('<');
        appendName(m_out, name);
        if (declarations) {
            m_out.append(" xmlns=\"").append(orbilo::WebServiceNamespaceURN).append('"');
            m_out.append(" xmlns:xsi=\"").append(orbilo::XmlSchemaInstanceNamespace).append('"');
        }
        writeAttributes(element);
        m_out.append('>');
        const qsizetype contentStart = m_out.size();
        element.visitContent(*this);
        if (m_out.size() == contentStart) {
            m_out.insert(m_out.size() - 1, '/');
        } else {
            m_out.append("</");
            appendName(m_out, name);
            m_out.append('>');
        }
    }

private:
    void writeAttributes(const WSXMLElement& element)
    {
        struct Named {
            QByteArray name;
            const WSXMLAttribute* attribute;
        };
        std::vector<Named> others;
        const WSXMLAttribute* type = nullptr;
        for (const WSXMLAttribute& attribute : element.attributes()) {
            if (attribute.isTypeAttribute())
                type = &attribute;
            else
                others.push_back({writtenName(attribute), &attribute});
        }
        std::stable_sort(others.begin(), others.end(),
                         [](const Named& a, const Named& b) { return a.name < b.name; });
        for (const Named& named : others)
            writeAttribute(named.name, named.attribute->value);
        if (type)
            writeAttribute("xsi:type", type->value);
    }

    void writeAttribute(const QByteArray& name, const QString& value)
    {
        m_out.append(' ').append(name).append("=\"");
        appendEscaped(m_out, value);
        m_out.append('"');
    }

    QByteArray& m_out;
};

} // namespace

// Builds the tree of a document being read: the root owns an arena, and every
// other element is placed in it.
class WSXMLTreeBuilder
{
public:
    WSXMLElement* open(QString name, QString namespaceURI)
    {
        if (!m_root) {
            m_root = std::make_unique<WSXMLElement>(std::move(name), std::move(namespaceURI));
            m_root->m_arena = std::make_unique<WSXMLArena>();
            m_open.push_back(m_root.get());
            return m_root.get();
        }
        void* place = m_root->m_arena->allocate(sizeof(WSXMLElement), alignof(WSXMLElement));
        WSXMLElement::Child child(new (place) WSXMLElement(std::move(name), std::move(namespaceURI)),
                                  WSXMLElement::Deleter{false});
        WSXMLElement* opened = child.get();
        m_open.back()->addChild(std::move(child));
        m_open.push_back(opened);
        return opened;
    }
    void close() { m_open.pop_back(); }
    // The element whose content comes now; null before the root and after it.
    WSXMLElement* current() const { return m_open.empty() ? nullptr : m_open.back(); }
    std::size_t depth() const { return m_open.size(); }
    bool hasRoot() const { return bool(m_root); }
    std::unique_ptr<WSXMLElement> takeRoot() { return std::move(m_root); }

private:
    std::unique_ptr<WSXMLElement> m_root;
    std::vector<WSXMLElement*> m_open;
};

std::unique_ptr<WSXMLElement> WSXMLDocument::rootElementWithData(const QByteArray& data, OBLError* error)
{
    // Fed in pieces: handed the whole reply at once, the stream reader would
    // first decode all of it to UTF-16, doubling the reply in memory.
    constexpr qsizetype pieceSize = 64 * 1024;
    QXmlStreamReader reader;
    qsizetype fed = 0;
    NameTable names;
    WSXMLTreeBuilder tree;
    for (;;) {
        if (fed < data.size()) {
            const qsizetype size = std::min(pieceSize, data.size() - fed);
            reader.addData(QByteArray::fromRawData(data.constData() + fed, size));
            fed += size;
        }
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (tree.depth() >= std::size_t(maximumDepth)) {
                    setError(error, ErrorRefused,
                             QStringLiteral("The XML nests deeper than %1 elements.").arg(maximumDepth));
                    return nullptr;
                }
                WSXMLElement* element = tree.open(names.intern(reader.name()), names.intern(reader.namespaceUri()));
                const QXmlStreamAttributes attributes = reader.attributes();
                for (const QXmlStreamAttribute& attribute : attributes) {
                    // Attribute values are mostly type names: one string each.
                    element->addAttribute({names.intern(attribute.qualifiedName()),
                                           names.intern(attribute.namespaceUri()), names.intern(attribute.value())});
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                tree.close();
                break;
            case QXmlStreamReader::Characters:
                // A text may come in several pieces; the element joins them.
                if (WSXMLElement* element = tree.current())
                    element->appendText(names.internShort(reader.text()));
                break;
            case QXmlStreamReader::DTD:
                setError(error, ErrorRefused, QStringLiteral("The XML has a document type declaration."));
                return nullptr;
            default:
                break;
            }
        }
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < data.size())
            continue;
        break;
    }
    if (reader.hasError()) {
        const bool premature = reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        const int code = !premature ? ErrorNotWellFormed : tree.hasRoot() ? ErrorPrematureDocumentEnd : ErrorEmptyDocument;
        setError(error, code, reader.errorString());
        return nullptr;
    }
    return tree.takeRoot();
}

QByteArray WSXMLDocument::XMLDataWithRootElement(const WSXMLElement& root)
{
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    Writer(out).write(root, true);
    return out;
}
