#include "WSClassInfo.h"

#include <algorithm>

WSClassInfo::WSClassInfo(QString typeName, WSShape shape, std::vector<WSFieldInfo> fields, Factory factory)
    : m_typeName(std::move(typeName)), m_shape(shape), m_fields(std::move(fields)), m_factory(factory)
{
    for (int k = 0; k < fieldCount(); ++k) {
        WSFieldInfo& field = m_fields[k];
        if (m_shape == WSShape::TextType)
            field.place = WSPlace::OwnText;
        m_maskCount = std::max(m_maskCount, field.mask);
        // A record finds the field of each child by its name. No table
        // repeats a name; were one to, only its first field would be read.
        if (m_shape == WSShape::Record && field.place == WSPlace::Child && !m_childFields.contains(field.elementName))
            m_childFields.insert(field.elementName, k);
    }
}
