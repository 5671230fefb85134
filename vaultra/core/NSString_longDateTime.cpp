#include "NSString_longDateTime.h"

#include <QDateTime>

qint64 longDateTime(const QString& text)
{
    // Parsed as a moment in GMT: the Mac's own zone (and its daylight-saving
    // gaps) must not shift a phone stamp.
    if (text.size() != 19 || text.at(10) != QLatin1Char(' '))
        return 0;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return 0;
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch() * 1000;
}
