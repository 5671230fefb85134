#include "PCMediaFields.h"

namespace {

template<class Type>
QVariant toVariant(const std::optional<Type>& field)
{
    return field ? QVariant::fromValue(*field) : QVariant();
}

template<class Type>
bool fromVariant(const QVariant& value, std::optional<Type>& field)
{
    if (!value.isValid() || value.isNull()) {
        field.reset();
        return true;
    }
    const QMetaType target = QMetaType::fromType<Type>();
    if (value.metaType() == target) {
        field = value.value<Type>();
        return true;
    }
    // Numbers may come as any numeric kind (a dictionary of updates, an
    // archive written on another word size); texts and dates must match.
    const bool numeric = std::is_arithmetic_v<Type>;
    if (!numeric || !value.canConvert(target))
        return false;
    const int sourceId = value.metaType().id();
    switch (sourceId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        break;
    default:
        return false;
    }
    QVariant converted = value;
    if (!converted.convert(target))
        return false;
    field = converted.value<Type>();
    return true;
}

} // namespace

bool PCMediaFields::isField(QStringView name)
{
    bool found = false;
    PCMediaFields probe;
    forEach(probe, [&](const char* fieldName, auto&) { found = found || name == QLatin1StringView(fieldName); });
    return found;
}

QVariant PCMediaFields::value(QStringView name) const
{
    QVariant result;
    forEach(*this, [&](const char* fieldName, const auto& field) {
        if (name == QLatin1StringView(fieldName))
            result = toVariant(field);
    });
    return result;
}

bool PCMediaFields::setValue(QStringView name, const QVariant& value)
{
    bool set = false;
    forEach(*this, [&](const char* fieldName, auto& field) {
        if (name == QLatin1StringView(fieldName))
            set = fromVariant(value, field);
    });
    return set;
}
