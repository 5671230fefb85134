#include "WSXMLElement.h"

#include "WSXMLArena.h"

#include <WebServiceNamespace.h>

namespace {

const QString& serviceNamespace()
{
    static const QString urn = QString::fromLatin1(orbilo::WebServiceNamespaceURN);
    return urn;
}

const QString& schemaInstanceNamespace()
{
    static const QString xsi = QString::fromLatin1(orbilo::XmlSchemaInstanceNamespace);
    return xsi;
}

} // namespace

bool WSXMLAttribute::isInSchemaInstanceNamespace() const
{
    return namespaceURI == schemaInstanceNamespace();
}

bool WSXMLAttribute::isTypeAttribute() const
{
    return isInSchemaInstanceNamespace() && localName() == u"type";
}

WSXMLAttribute WSXMLAttribute::typeAttribute(const QString& typeName)
{
    return {QStringLiteral("xsi:type"), schemaInstanceNamespace(), typeName};
}

QStringView WSXMLAttribute::localName() const
{
    const qsizetype colon = qualifiedName.indexOf(QLatin1Char(':'));
    return colon < 0 ? QStringView(qualifiedName) : QStringView(qualifiedName).mid(colon + 1);
}

WSXMLElement::WSXMLElement(QString name, QString namespaceURI)
    : m_name(std::move(name)), m_namespaceURI(std::move(namespaceURI))
{
}

WSXMLElement::~WSXMLElement() = default;

void WSXMLElement::Deleter::operator()(WSXMLElement* element) const
{
    if (owned)
        delete element;
    else
        element->~WSXMLElement();
}

bool WSXMLElement::isInServiceNamespace() const
{
    return m_namespaceURI.isEmpty() || m_namespaceURI == serviceNamespace();
}

QList<const WSXMLElement*> WSXMLElement::elementsForName(QStringView name) const
{
    QList<const WSXMLElement*> found;
    for (const auto& child : m_children) {
        if (child->m_name == name && child->isInServiceNamespace())
            found.append(child.get());
    }
    return found;
}

void WSXMLElement::addChild(std::unique_ptr<WSXMLElement> child)
{
    addChild(Child(child.release()));
}

void WSXMLElement::addChild(Child child)
{
    child->m_textOffsetInParent = m_text.size();
    m_children.push_back(std::move(child));
}

QString WSXMLElement::stringValue() const
{
    if (m_children.empty())
        return m_text.isNull() ? QString(QLatin1StringView("")) : m_text;
    QString text(QLatin1StringView(""));
    appendStringValue(text);
    return text;
}

void WSXMLElement::appendStringValue(QString& out) const
{
    struct Collector {
        QString& out;
        void text(QStringView piece) { out.append(piece); }
        void element(const WSXMLElement& child) { child.appendStringValue(out); }
    };
    visitContent(Collector{out});
}

void WSXMLElement::setStringValue(const QString& text)
{
    m_children.clear();
    m_text = text;
}

void WSXMLElement::appendText(const QString& text)
{
    if (m_text.isEmpty())
        m_text = text; // shares the parser's string instead of copying it
    else
        m_text.append(text);
}

void WSXMLElement::addAttribute(WSXMLAttribute attribute)
{
    m_attributes.append(std::move(attribute));
}

const WSXMLAttribute* WSXMLElement::attributeForLocalName(QStringView localName) const
{
    for (const WSXMLAttribute& attribute : m_attributes) {
        if (attribute.localName() == localName)
            return &attribute;
    }
    return nullptr;
}
