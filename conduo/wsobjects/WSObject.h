#pragma once
// The common base of every web-service object class (WS<Type>): presence
// masks, field values by index, and reading and writing the XML element of
// any record from its class's field table.
//
// A class is its table: see WSRecord.h for how one is declared. Setters
// never touch a mask; a caller that fills an object to send sets each field's
// bit itself (bitmap_N, then setBitmap_N with the bit OR-ed in). A field whose
// bit is clear is never written.
//
// Objects take no locks: one thread at a time builds, reads or writes one.
#include "WSValue.h"

#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <vector>

class OBLError;
class WSClassInfo;
class WSXMLElement;
class WSXMLWriter;

class WSObject
{
public:
    virtual ~WSObject();

    WSObject(const WSObject&) = delete;
    WSObject& operator=(const WSObject&) = delete;

    const WSClassInfo& classInfo() const { return *m_class; }

    // Mask 1 is bitmap_1. A mask the class does not have reads 0 and ignores
    // writes.
    quint32 bitmap(int mask) const;
    void setBitmap(int mask, quint32 value);

    // Field k of the class's table, untyped. setValueAt never touches a mask.
    const WSValue& valueAt(int k) const { return m_values[std::size_t(k)]; }
    void setValueAt(int k, WSValue value) { m_values[std::size_t(k)] = std::move(value); }

    // A new element named `name` (no namespace) with the attribute xsi:type
    // set to the class's type name and one child per present field, in table
    // order. The object is left unchanged.
    std::unique_ptr<WSXMLElement> toXML(const QString& name) const;
    // The document WSXMLDocument::XMLDataWithRootElement(*toXML(name)) gives,
    // byte for byte, written straight from the object: no element tree is
    // built on the way.
    QByteArray toXMLDocument(const QString& name) const;

    // A new object of the class read from the element: its own name and type
    // attribute are not looked at, unknown and repeated children are ignored,
    // and content never fails. Null, with the error, only when the element
    // tree nests deeper than WSXMLDocument::maximumDepth. A non-empty itemName
    // reads a list wrapper's items under that element name.
    static WSObjectPtr readFromXML(const WSClassInfo& classInfo, const WSXMLElement& element, OBLError* error,
                                   const QString& itemName = QString());

protected:
    explicit WSObject(const WSClassInfo& classInfo);

    template <class Tag>
    typename Tag::Value field(int k) const
    {
        return Tag::get(valueAt(k));
    }
    template <class Tag>
    void setField(int k, const typename Tag::Value& value)
    {
        setValueAt(k, Tag::make(value));
    }

private:
    friend class WSObjectReader;

    std::unique_ptr<WSXMLElement> toXML(const QString& name, const QString& itemName) const;
    // What toXML(name, itemName) makes, written as it would be written.
    void writeXML(WSXMLWriter& writer, const QString& name, const QString& itemName, bool root) const;

    const WSClassInfo* m_class;
    QVarLengthArray<quint32, 3> m_bitmaps;
    std::vector<WSValue> m_values;
};
