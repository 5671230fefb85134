#include "ExpectedTables.h"

namespace expected {

namespace {

std::vector<Family>& registry()
{
    static std::vector<Family> all;
    return all;
}

Field row(const char* element, WSKind kind, const char* nested = nullptr, const char* property = nullptr)
{
    Field field;
    field.element = element;
    field.kind = kind;
    field.nested = nested;
    field.property = property;
    return field;
}

} // namespace

Field Field::at(int inMask, quint32 bitValue) const
{
    Field field = *this;
    field.mask = inMask;
    field.value = bitValue;
    return field;
}

Field Field::asAttribute() const
{
    Field field = *this;
    field.place = WSPlace::Attribute;
    return field;
}

Field Field::under(const char* itemName) const
{
    Field field = *this;
    field.readUnder = itemName;
    return field;
}

Field Field::alsoItem(const char* itemName, const char* typeName) const
{
    Field field = *this;
    field.moreItems.emplace_back(itemName, typeName);
    return field;
}

Field Field::escaped() const
{
    Field field = *this;
    field.escapedTwice = true;
    return field;
}

Field text(const char* element)
{
    return row(element, WSKind::Text);
}

Field int32(const char* element)
{
    return row(element, WSKind::Int);
}

Field int64(const char* element)
{
    return row(element, WSKind::LongLong);
}

Field real(const char* element)
{
    return row(element, WSKind::Float);
}

Field flag(const char* element)
{
    return row(element, WSKind::Bool);
}

Field object(const char* element, const char* typeName)
{
    return row(element, WSKind::Object, typeName);
}

Field objects(const char* property, const char* itemElement, const char* itemTypeName)
{
    return row(itemElement, WSKind::ObjectList, itemTypeName, property);
}

Field texts(const char* property, const char* itemElement)
{
    return row(itemElement, WSKind::TextList, nullptr, property);
}

Field int32s(const char* property, const char* itemElement)
{
    return row(itemElement, WSKind::IntList, nullptr, property);
}

Field int64s(const char* property, const char* itemElement)
{
    return row(itemElement, WSKind::LongLongList, nullptr, property);
}

Field content(WSKind kind)
{
    Field field = row("", kind, nullptr, "content");
    field.place = WSPlace::OwnText;
    return field;
}

Registration::Registration(Family family)
{
    registry().push_back(std::move(family));
}

const std::vector<Family>& families()
{
    return registry();
}

} // namespace expected
