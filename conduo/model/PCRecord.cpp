#include "PCRecord.h"

#include <QStringList>
#include <QTimeZone>

#include <functional>

PCRecord::~PCRecord() = default;

bool PCRecord::isEqual(const PCRecord& other) const
{
    return this == &other;
}

std::size_t PCRecord::hash() const
{
    return std::hash<const void*>()(this);
}

QString PCRecord::description() const
{
    return QStringLiteral("<PCRecord: %1>").arg(quintptr(this), 0, 16);
}

QString PCRecord::describe(const QString& text)
{
    return text.isNull() ? QStringLiteral("(null)") : text;
}

QString PCRecord::describe(const QDateTime& date)
{
    if (!date.isValid())
        return QStringLiteral("(null)");
    return date.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

QString PCRecord::joinedList(const QStringList& lines)
{
    if (lines.isEmpty())
        return QStringLiteral("(\n)");
    return QStringLiteral("(\n    ") + lines.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)");
}
