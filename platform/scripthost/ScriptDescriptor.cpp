#include "ScriptDescriptor.h"

#include <QTimeZone>

#include <cstring>

ScriptDescriptorPtr ScriptDescriptor::list(QList<ScriptDescriptorPtr> items)
{
    auto descriptor = std::make_shared<ScriptDescriptor>(Type::List);
    descriptor->m_items = std::move(items);
    return descriptor;
}

ScriptDescriptorPtr ScriptDescriptor::record(QHash<quint32, ScriptDescriptorPtr> fields)
{
    auto descriptor = std::make_shared<ScriptDescriptor>(Type::Record);
    descriptor->m_fields = std::move(fields);
    return descriptor;
}

ScriptDescriptorPtr ScriptDescriptor::enumerator(quint32 code)
{
    auto descriptor = std::make_shared<ScriptDescriptor>(Type::Enumerator);
    descriptor->m_number = code;
    return descriptor;
}

ScriptDescriptorPtr ScriptDescriptor::integer(qint32 value)
{
    auto descriptor = std::make_shared<ScriptDescriptor>(Type::Integer);
    descriptor->m_number = value;
    return descriptor;
}

ScriptDescriptorPtr ScriptDescriptor::boolean(bool value)
{
    auto descriptor = std::make_shared<ScriptDescriptor>(Type::Boolean);
    descriptor->m_number = value ? 1 : 0;
    return descriptor;
}

ScriptDescriptorPtr ScriptDescriptor::text(const QString& value)
{
    auto descriptor = std::make_shared<ScriptDescriptor>(Type::Text);
    descriptor->m_text = value;
    descriptor->m_bytes = value.toUtf8();
    return descriptor;
}

ScriptDescriptorPtr ScriptDescriptor::longDate(const QDateTime& instant)
{
    // The wall clock of the instant read as if it were UTC, counted from
    // 1904-01-01 00:00:00.
    const QDateTime wall = instant.toOffsetFromUtc(instant.offsetFromUtc());
    const QDateTime asUtc(wall.date(), wall.time(), Qt::UTC);
    const QDateTime epoch1904(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    const qint64 seconds = epoch1904.secsTo(asUtc);
    auto descriptor = std::make_shared<ScriptDescriptor>(Type::LongDate);
    descriptor->m_number = seconds;
    descriptor->m_bytes.resize(sizeof seconds);
    std::memcpy(descriptor->m_bytes.data(), &seconds, sizeof seconds);
    return descriptor;
}

ScriptDescriptorPtr ScriptDescriptor::data(const QByteArray& bytes)
{
    auto descriptor = std::make_shared<ScriptDescriptor>(Type::Data);
    descriptor->m_bytes = bytes;
    return descriptor;
}

ScriptDescriptorPtr ScriptDescriptor::item(qint64 number) const
{
    if (number < 1 || number > m_items.size())
        return nullptr;
    return m_items.at(number - 1);
}

bool ScriptDescriptor::booleanValue() const
{
    if (m_type == Type::Text)
        return m_text == QLatin1String("true");
    return m_number != 0;
}

qint32 ScriptDescriptor::int32Value() const
{
    if (m_type == Type::Text)
        return m_text.toInt();
    return qint32(m_number);
}

quint32 ScriptDescriptor::enumeratorValue() const
{
    return quint32(m_number);
}

QString ScriptDescriptor::stringValue() const
{
    switch (m_type) {
    case Type::Text:
        return m_text;
    case Type::Integer:
    case Type::LongDate:
        return QString::number(m_number);
    case Type::Boolean:
        return m_number ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}
