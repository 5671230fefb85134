#include "WSClassInfo.h"

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <set>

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

std::vector<WSFieldInfo> wsKeepBits(std::vector<WSFieldInfo> fields, std::initializer_list<WSKeptBit> kept)
{
    // (mask - 1) * 32 + bit: one number per presence bit.
    std::set<int> taken;
    std::vector<bool> placed(fields.size(), false);
    for (const WSKeptBit& bit : kept) {
        Q_ASSERT(bit.field >= 0 && std::size_t(bit.field) < fields.size() && bit.mask >= 1 &&
                 std::has_single_bit(bit.value));
        WSFieldInfo& field = fields[std::size_t(bit.field)];
        field.mask = bit.mask;
        field.bit = std::countr_zero(bit.value);
        const bool fresh = taken.insert((field.mask - 1) * 32 + field.bit).second;
        Q_ASSERT(fresh && !placed[std::size_t(bit.field)]);
        Q_UNUSED(fresh);
        placed[std::size_t(bit.field)] = true;
    }
    int next = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (placed[k])
            continue;
        while (taken.count(next))
            ++next;
        fields[k].mask = next / 32 + 1;
        fields[k].bit = next % 32;
        taken.insert(next);
    }
    return fields;
}
