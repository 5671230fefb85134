#pragma once
// What the shared mechanism knows of one web-service record class: its XML
// type name, its shape, its field table and how to make a new object.
#include "WSFieldInfo.h"

#include <QHash>
#include <QString>

#include <vector>

enum class WSShape : unsigned char {
    Record,      // fields carried by child elements (and, as a departure, attributes)
    ListWrapper, // one list field whose items are direct child elements
    TextType,    // one field carried by the element's own text; reading always sets bit 0
    Empty,       // no field, no mask
};

class WSClassInfo
{
public:
    using Factory = WSObjectPtr (*)();

    // A text type's one field is placed on the element's own text whatever
    // its row says.
    WSClassInfo(QString typeName, WSShape shape, std::vector<WSFieldInfo> fields, Factory factory);

    WSClassInfo(const WSClassInfo&) = delete;
    WSClassInfo& operator=(const WSClassInfo&) = delete;

    // The XML type name ("ApplicationInfo", "Parcelable.Creator").
    const QString& typeName() const { return m_typeName; }
    WSShape shape() const { return m_shape; }
    const std::vector<WSFieldInfo>& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // bitmap_1 ... bitmap_<maskCount>.
    int maskCount() const { return m_maskCount; }

    // The field of a record carried by a child element of that name, -1 when
    // none is.
    int fieldForChildName(const QString& elementName) const { return m_childFields.value(elementName, -1); }

    WSObjectPtr create() const { return m_factory(); }

private:
    QString m_typeName;
    WSShape m_shape;
    std::vector<WSFieldInfo> m_fields;
    Factory m_factory;
    int m_maskCount = 0;
    QHash<QString, int> m_childFields;
};
