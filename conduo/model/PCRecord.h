#pragma once
// The common base of the device records: plain values shared between the
// framework and its callers through std::shared_ptr, with an equality, a
// hash that agrees with it and a description for log lines. Records take
// no locks: a record belongs to the thread of the operation that fills it.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>

// One field of a record: a getter of the field's name and a setter.
#define PC_FIELD(Type, name, setter)                                                                       \
public:                                                                                                    \
    const Type& name() const { return m_##name; }                                                          \
    void setter(const Type& value) { m_##name = value; }                                                   \
                                                                                                           \
private:                                                                                                   \
    Type m_##name{};

// A field callers only read; the transports that fill it use the setter.
#define PC_READONLY_FIELD(Type, name, setter)                                                              \
public:                                                                                                    \
    const Type& name() const { return m_##name; }                                                          \
                                                                                                           \
protected:                                                                                                 \
    void setter(const Type& value) { m_##name = value; }                                                   \
                                                                                                           \
private:                                                                                                   \
    Type m_##name{};

class PCRecord
{
public:
    virtual ~PCRecord();

    // Identity unless a record says otherwise; equal records hash equally.
    virtual bool isEqual(const PCRecord& other) const;
    virtual std::size_t hash() const;
    virtual QString description() const;

    // How the descriptions print their parts: "(null)" for nothing, dates as
    // "2001-01-01 00:00:00 +0000", lists one description a line in brackets.
    static QString describe(const QString& text);
    static QString describe(const QDateTime& date);
    template<class List>
    static QString describeList(const List& records)
    {
        QStringList lines;
        for (const auto& record : records)
            lines.append(record ? record->description() : QStringLiteral("(null)"));
        return joinedList(lines);
    }

protected:
    PCRecord() = default;
    PCRecord(const PCRecord&) = default;
    PCRecord& operator=(const PCRecord&) = default;

private:
    static QString joinedList(const QStringList& lines);
};
