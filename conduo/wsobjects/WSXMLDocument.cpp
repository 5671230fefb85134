#include "WSXMLDocument.h"

#include "WSXMLArena.h"
#include "WSXMLElement.h"
#include "WSXMLWriter.h"

#include "OBLError.h"

#include <QXmlStreamReader>

#include <algorithm>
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

// An element tree in the phone's form.
class TreeWriter
{
public:
    explicit TreeWriter(WSXMLWriter& writer) : m_writer(writer) {}

    void text(QStringView piece) { m_writer.text(piece); }
    void element(const WSXMLElement& child) { write(child, false); }

    void write(const WSXMLElement& element, bool root)
    {
        const QList<WSXMLAttribute>& attributes = element.attributes();
        const qsizetype content =
            m_writer.startElement(element.name(), root, attributes.constData(), attributes.size());
        element.visitContent(*this);
        m_writer.endElement(element.name(), content);
    }

private:
    WSXMLWriter& m_writer;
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
    QByteArray out;
    WSXMLWriter writer(out);
    writer.declaration();
    TreeWriter(writer).write(root, true);
    return out;
}
