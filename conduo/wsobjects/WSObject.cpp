#include "WSObject.h"

#include "WSClassInfo.h"
#include "WSTextConversions.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"
#include "WSXMLWriter.h"

#include "OBLError.h"

#include <algorithm>

WSObject::WSObject(const WSClassInfo& classInfo)
    : m_class(&classInfo), m_bitmaps(classInfo.maskCount(), 0), m_values(std::size_t(classInfo.fieldCount()))
{
}

WSObject::~WSObject() = default;

quint32 WSObject::bitmap(int mask) const
{
    return mask >= 1 && mask <= m_bitmaps.size() ? m_bitmaps[mask - 1] : 0;
}

void WSObject::setBitmap(int mask, quint32 value)
{
    if (mask >= 1 && mask <= m_bitmaps.size())
        m_bitmaps[mask - 1] = value;
}

// Reading (initFromXML). Depth counts elements from the one handed to
// readFromXML (level 1); every nested object or list item is one level down.
class WSObjectReader
{
public:
    explicit WSObjectReader(OBLError* error) : m_error(error) {}

    WSObjectPtr read(const WSClassInfo& classInfo, const WSXMLElement& element, const QString& itemName, int depth)
    {
        if (depth > WSXMLDocument::maximumDepth) {
            if (m_error) {
                *m_error = OBLError(WSXMLDocument::errorDomain, WSXMLDocument::ErrorRefused,
                                    {{OBLError::localizedDescriptionKey,
                                      QStringLiteral("The XML nests deeper than %1 elements.")
                                          .arg(WSXMLDocument::maximumDepth)}});
            }
            return nullptr;
        }
        WSObjectPtr object = classInfo.create();
        bool complete = true;
        switch (classInfo.shape()) {
        case WSShape::Record:
            complete = readRecord(*object, element, depth);
            break;
        case WSShape::ListWrapper:
            complete = readList(*object, element, itemName, depth);
            break;
        case WSShape::TextType:
            if (classInfo.fieldCount() > 0) {
                const WSFieldInfo& field = classInfo.fields().front();
                object->m_bitmaps[field.mask - 1] |= field.bitMask();
                object->m_values[0] = scalar(field.kind, element.stringValue());
            }
            break;
        case WSShape::Empty:
            break;
        }
        return complete ? object : nullptr;
    }

private:
    static WSValue scalar(WSKind kind, const QString& text)
    {
        switch (kind) {
        case WSKind::Int:
            return WSTextConversions::intValue(text);
        case WSKind::LongLong:
            return WSTextConversions::longLongValue(text);
        case WSKind::Float:
            return WSTextConversions::floatValue(text);
        case WSKind::Bool:
            return WSTextConversions::boolValue(text);
        default:
            return text;
        }
    }

    static bool isPresent(const WSObject& object, const WSFieldInfo& field)
    {
        return object.m_bitmaps[field.mask - 1] & field.bitMask();
    }

    // One pass over the children in document order; the first child of a
    // field's name sets the field, later ones are skipped, which is what a
    // lookup of the first child by name per field gives.
    bool readRecord(WSObject& object, const WSXMLElement& element, int depth)
    {
        const WSClassInfo& classInfo = *object.m_class;
        for (const auto& child : element.children()) {
            const int k = classInfo.fieldForChildName(child->name());
            if (k < 0 || !child->isInServiceNamespace())
                continue;
            const WSFieldInfo& field = classInfo.fields()[std::size_t(k)];
            if (isPresent(object, field))
                continue;
            object.m_bitmaps[field.mask - 1] |= field.bitMask();
            if (field.kind == WSKind::Object) {
                WSObjectPtr nested = read(field.objectClass(), *child, field.itemName, depth + 1);
                if (!nested)
                    return false;
                object.m_values[std::size_t(k)] = std::move(nested);
            } else {
                object.m_values[std::size_t(k)] = scalar(field.kind, child->stringValue());
            }
        }
        for (int k = 0; k < classInfo.fieldCount(); ++k) {
            const WSFieldInfo& field = classInfo.fields()[std::size_t(k)];
            if (field.place != WSPlace::Attribute)
                continue;
            if (const WSXMLAttribute* attribute = element.attributeForLocalName(field.elementName)) {
                object.m_bitmaps[field.mask - 1] |= field.bitMask();
                object.m_values[std::size_t(k)] = scalar(field.kind, attribute->value);
            }
        }
        return true;
    }

    bool readList(WSObject& object, const WSXMLElement& element, const QString& itemName, int depth)
    {
        const WSClassInfo& classInfo = *object.m_class;
        if (classInfo.fieldCount() == 0)
            return true;
        const WSFieldInfo& field = classInfo.fields().front();
        const QString& primaryName = itemName.isEmpty() ? field.elementName : itemName;
        WSObjectList objects;
        QStringList texts;
        QList<qint32> ints;
        QList<qint64> longs;
        bool any = false;
        for (const auto& child : element.children()) {
            if (!child->isInServiceNamespace())
                continue;
            const WSClassInfo& (*itemClass)() = nullptr;
            if (child->name() == primaryName) {
                itemClass = field.objectClass;
            } else {
                auto alternative = std::find_if(field.moreItems.begin(), field.moreItems.end(),
                                                [&](const WSItemAlternative& a) { return a.elementName == child->name(); });
                if (alternative == field.moreItems.end())
                    continue;
                itemClass = alternative->itemClass;
            }
            any = true;
            switch (field.kind) {
            case WSKind::ObjectList: {
                WSObjectPtr item = read(itemClass(), *child, QString(), depth + 1);
                if (!item)
                    return false;
                objects.append(std::move(item));
                break;
            }
            case WSKind::IntList:
                ints.append(WSTextConversions::intValue(child->stringValue()));
                break;
            case WSKind::LongLongList:
                longs.append(WSTextConversions::longLongValue(child->stringValue()));
                break;
            default:
                texts.append(child->stringValue());
                break;
            }
        }
        if (!any)
            return true;
        object.m_bitmaps[field.mask - 1] |= field.bitMask();
        switch (field.kind) {
        case WSKind::ObjectList:
            object.m_values[0] = std::move(objects);
            break;
        case WSKind::IntList:
            object.m_values[0] = std::move(ints);
            break;
        case WSKind::LongLongList:
            object.m_values[0] = std::move(longs);
            break;
        default:
            object.m_values[0] = std::move(texts);
            break;
        }
        return true;
    }

    OBLError* m_error;
};

WSObjectPtr WSObject::readFromXML(const WSClassInfo& classInfo, const WSXMLElement& element, OBLError* error,
                                  const QString& itemName)
{
    return WSObjectReader(error).read(classInfo, element, itemName, 1);
}

// Writing (toXML).
namespace {

QString scalarText(WSKind kind, const WSValue& value)
{
    switch (kind) {
    case WSKind::Int:
        return WSTextConversions::stringWithInt(WSInt::get(value));
    case WSKind::LongLong:
        return WSTextConversions::stringWithLongLong(WSLongLong::get(value));
    case WSKind::Float:
        return WSTextConversions::stringWithFloat(WSFloat::get(value));
    case WSKind::Bool:
        return WSTextConversions::stringWithBool(WSBool::get(value));
    default:
        return WSText::get(value);
    }
}

QString fieldText(const WSFieldInfo& field, const WSValue& value)
{
    QString text = scalarText(field.kind, value);
    if (field.writeEscape && field.kind == WSKind::Text)
        text = field.writeEscape(text);
    return text;
}

std::unique_ptr<WSXMLElement> textElement(const QString& name, const QString& text)
{
    auto element = std::make_unique<WSXMLElement>(name);
    element->setStringValue(text);
    return element;
}

// An object item goes under the first item name whose class is its own.
const QString& itemNameFor(const WSFieldInfo& field, const WSObject& item)
{
    if (field.objectClass && &field.objectClass() == &item.classInfo())
        return field.elementName;
    for (const WSItemAlternative& alternative : field.moreItems) {
        if (&alternative.itemClass() == &item.classInfo())
            return alternative.elementName;
    }
    return field.elementName;
}

void writeList(WSXMLElement& element, const WSFieldInfo& field, const QString& itemName, const WSValue& value)
{
    const QString& name = itemName.isEmpty() ? field.elementName : itemName;
    if (const auto* objects = std::get_if<WSObjectList>(&value)) {
        for (const WSObjectPtr& item : *objects) {
            if (item)
                element.addChild(item->toXML(itemName.isEmpty() ? itemNameFor(field, *item) : itemName));
        }
    } else if (const auto* texts = std::get_if<QStringList>(&value)) {
        for (const QString& text : *texts)
            element.addChild(textElement(name, text));
    } else if (const auto* ints = std::get_if<QList<qint32>>(&value)) {
        for (const qint32 number : *ints)
            element.addChild(textElement(name, WSTextConversions::stringWithInt(number)));
    } else if (const auto* longs = std::get_if<QList<qint64>>(&value)) {
        for (const qint64 number : *longs)
            element.addChild(textElement(name, WSTextConversions::stringWithLongLong(number)));
    }
}

} // namespace

QByteArray WSObject::toXMLDocument(const QString& name) const
{
    QByteArray out;
    out.reserve(1024);
    WSXMLWriter writer(out);
    writer.declaration();
    writeXML(writer, name, QString(), true);
    return out;
}

// Follows toXML step by step: the attributes it would add (the type first,
// then the attribute fields in table order), then the content in table
// order, where an own-text field replaces whatever came before it.
void WSObject::writeXML(WSXMLWriter& writer, const QString& name, const QString& itemName, bool root) const
{
    const std::vector<WSFieldInfo>& fields = m_class->fields();
    auto present = [this](const WSFieldInfo& field) { return (bitmap(field.mask) & field.bitMask()) != 0; };
    QVarLengthArray<WSXMLAttribute, 4> attributes;
    attributes.append(WSXMLAttribute::typeAttribute(m_class->typeName()));
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const WSFieldInfo& field = fields[k];
        if (present(field) && !field.isList() && field.kind != WSKind::Object && field.place == WSPlace::Attribute)
            attributes.append({field.elementName, QString(), fieldText(field, m_values[k])});
    }
    const qsizetype content = writer.startElement(name, root, attributes.constData(), attributes.size());
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const WSFieldInfo& field = fields[k];
        if (!present(field))
            continue;
        const WSValue& value = m_values[k];
        if (field.isList()) {
            // The items as writeList makes them.
            const QString& listItemName = itemName.isEmpty() ? field.elementName : itemName;
            auto textItem = [&](const QString& text) {
                const qsizetype itemContent = writer.startElement(listItemName, false, nullptr, 0);
                writer.text(text);
                writer.endElement(listItemName, itemContent);
            };
            if (const auto* objects = std::get_if<WSObjectList>(&value)) {
                for (const WSObjectPtr& item : *objects) {
                    if (item)
                        item->writeXML(writer, itemName.isEmpty() ? itemNameFor(field, *item) : itemName, QString(),
                                       false);
                }
            } else if (const auto* texts = std::get_if<QStringList>(&value)) {
                for (const QString& text : *texts)
                    textItem(text);
            } else if (const auto* ints = std::get_if<QList<qint32>>(&value)) {
                for (const qint32 number : *ints)
                    textItem(WSTextConversions::stringWithInt(number));
            } else if (const auto* longs = std::get_if<QList<qint64>>(&value)) {
                for (const qint64 number : *longs)
                    textItem(WSTextConversions::stringWithLongLong(number));
            }
        } else if (field.kind == WSKind::Object) {
            if (const auto* nested = std::get_if<WSObjectPtr>(&value); nested && *nested)
                (*nested)->writeXML(writer, field.elementName, field.itemName, false);
        } else if (field.place == WSPlace::OwnText) {
            writer.dropContent(content);
            writer.text(fieldText(field, value));
        } else if (field.place != WSPlace::Attribute) {
            const qsizetype childContent = writer.startElement(field.elementName, false, nullptr, 0);
            writer.text(fieldText(field, value));
            writer.endElement(field.elementName, childContent);
        }
    }
    writer.endElement(name, content);
}

std::unique_ptr<WSXMLElement> WSObject::toXML(const QString& name) const
{
    return toXML(name, QString());
}

std::unique_ptr<WSXMLElement> WSObject::toXML(const QString& name, const QString& itemName) const
{
    auto element = std::make_unique<WSXMLElement>(name);
    element->addAttribute(WSXMLAttribute::typeAttribute(m_class->typeName()));
    for (int k = 0; k < m_class->fieldCount(); ++k) {
        const WSFieldInfo& field = m_class->fields()[std::size_t(k)];
        if (!(bitmap(field.mask) & field.bitMask()))
            continue;
        const WSValue& value = valueAt(k);
        if (field.isList()) {
            writeList(*element, field, itemName, value);
        } else if (field.kind == WSKind::Object) {
            // A set bit without an object writes nothing: there is no element
            // that would read back as "present but none".
            if (const auto* nested = std::get_if<WSObjectPtr>(&value); nested && *nested)
                element->addChild((*nested)->toXML(field.elementName, field.itemName));
        } else if (field.place == WSPlace::OwnText) {
            element->setStringValue(fieldText(field, value));
        } else if (field.place == WSPlace::Attribute) {
            element->addAttribute({field.elementName, QString(), fieldText(field, value)});
        } else {
            element->addChild(textElement(field.elementName, fieldText(field, value)));
        }
    }
    return element;
}
