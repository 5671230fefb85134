#pragma once
// A script's result: a list, a keyed record, an enumerator, an integer, a
// Boolean, a text, a long date (8 bytes: seconds since 1904 local time) or
// raw data. Immutable once made; shared between threads freely.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class ScriptDescriptor;
using ScriptDescriptorPtr = std::shared_ptr<const ScriptDescriptor>;

class ScriptDescriptor
{
public:
    enum class Type { List, Record, Enumerator, Integer, Boolean, Text, LongDate, Data };

    static ScriptDescriptorPtr list(QList<ScriptDescriptorPtr> items);
    static ScriptDescriptorPtr record(QHash<quint32, ScriptDescriptorPtr> fields);
    static ScriptDescriptorPtr enumerator(quint32 code);
    static ScriptDescriptorPtr integer(qint32 value);
    static ScriptDescriptorPtr boolean(bool value);
    static ScriptDescriptorPtr text(const QString& value);
    // The local wall time of the instant in its own zone, as seconds since
    // 1904-01-01 00:00:00 of that wall clock.
    static ScriptDescriptorPtr longDate(const QDateTime& instant);
    static ScriptDescriptorPtr data(const QByteArray& bytes);

    // "abcd" as a four-character code.
    static constexpr quint32 fourCharCode(const char (&code)[5])
    {
        return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16)
               | (quint32(quint8(code[2])) << 8) | quint32(quint8(code[3]));
    }

    Type type() const { return m_type; }
    // Lists: number of items, and item number (1-based; null when absent).
    qint64 count() const { return m_items.size(); }
    ScriptDescriptorPtr item(qint64 number) const;
    // Records: the field under the keyword, or null.
    ScriptDescriptorPtr field(quint32 keyword) const { return m_fields.value(keyword); }

    bool booleanValue() const;
    qint32 int32Value() const;
    quint32 enumeratorValue() const;
    QString stringValue() const;
    // Long dates and raw data: the bytes; other kinds their natural bytes.
    const QByteArray& bytes() const { return m_bytes; }

    ScriptDescriptor(Type type) : m_type(type) {}

private:
    Type m_type;
    QList<ScriptDescriptorPtr> m_items;
    QHash<quint32, ScriptDescriptorPtr> m_fields;
    qint64 m_number = 0;
    QString m_text;
    QByteArray m_bytes;
};
