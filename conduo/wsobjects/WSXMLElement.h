#pragma once
// The XML element tree that web-service objects read from and write to: an
// element with a name, attributes, child elements and text, as much of an
// XML tree as the objects need.
//
// Names are local names. An element read from a document keeps its namespace
// URI; an element made here has none. Both count as elements of the
// web-service namespace, and an element of any other namespace is never
// found by name.
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

struct WSXMLAttribute {
    QString qualifiedName; // with its prefix, as written ("xsi:type")
    QString namespaceURI;  // empty for an attribute without a prefix
    QString value;

    QStringView localName() const;
    // Of the XML Schema instance namespace (the prefix "xsi" when written).
    bool isInSchemaInstanceNamespace() const;
    bool isTypeAttribute() const;

    // xsi:type with the type name as its value.
    static WSXMLAttribute typeAttribute(const QString& typeName);
};

class WSXMLArena;

class WSXMLElement
{
public:
    // Children of a document that was read live in their root's arena and are
    // only destroyed; others are deleted.
    struct Deleter {
        bool owned = true;
        void operator()(WSXMLElement* element) const;
    };
    using Child = std::unique_ptr<WSXMLElement, Deleter>;

    explicit WSXMLElement(QString name, QString namespaceURI = QString());
    ~WSXMLElement();

    WSXMLElement(const WSXMLElement&) = delete;
    WSXMLElement& operator=(const WSXMLElement&) = delete;

    const QString& name() const { return m_name; }
    const QString& namespaceURI() const { return m_namespaceURI; }
    // True for the web-service namespace and for no namespace at all.
    bool isInServiceNamespace() const;

    const std::vector<Child>& children() const { return m_children; }
    // The direct children of the web-service namespace with exactly that name
    // (case counts), in document order; a deeper element of the same name is
    // never among them.
    QList<const WSXMLElement*> elementsForName(QStringView name) const;
    // Appended after the existing children and after any text so far.
    void addChild(std::unique_ptr<WSXMLElement> child);

    // The text of everything inside the element, in document order; an
    // element without text gives the empty text, never a null QString.
    QString stringValue() const;
    // Replaces the children and the text by the text; attributes stay.
    void setStringValue(const QString& text);
    // Appended after the existing children and text.
    void appendText(const QString& text);

    const QList<WSXMLAttribute>& attributes() const { return m_attributes; }
    void addAttribute(WSXMLAttribute attribute);
    // The first attribute of that local name, whatever its prefix; null when
    // there is none.
    const WSXMLAttribute* attributeForLocalName(QStringView localName) const;

    // The pieces in document order, for a writer: calls text(QStringView) and
    // element(const WSXMLElement&) alternately as they stand.
    template <class Visitor>
    void visitContent(Visitor&& visitor) const
    {
        qsizetype textPosition = 0;
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            const qsizetype childPosition = m_children[i]->m_textOffsetInParent;
            if (childPosition > textPosition)
                visitor.text(QStringView(m_text).mid(textPosition, childPosition - textPosition));
            textPosition = childPosition;
            visitor.element(*m_children[i]);
        }
        if (m_text.size() > textPosition)
            visitor.text(QStringView(m_text).mid(textPosition));
    }

private:
    friend class WSXMLTreeBuilder;

    void appendStringValue(QString& out) const;
    void addChild(Child child);

    // Set on a root read from a document only, and declared first so that it
    // outlives every element it holds.
    std::unique_ptr<WSXMLArena> m_arena;
    QString m_name;
    QString m_namespaceURI;
    QList<WSXMLAttribute> m_attributes;
    std::vector<Child> m_children;
    // All direct text; each child keeps the length of its parent's text when
    // it came: enough to interleave text and children again in document order.
    QString m_text;
    qsizetype m_textOffsetInParent = 0;
};
