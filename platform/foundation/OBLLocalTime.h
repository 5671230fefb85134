#pragma once
// Local dates without asking the C library each time. A QDateTime in local
// time makes the C library set its time zone up again at every conversion,
// and with TZ unset that rereads the zone file's attributes: an import that
// dates every file pays it several times per file. These dates are in the
// system's time zone as Qt reads it, obtained once per thread (as
// Foundation's systemTimeZone is kept) and again when TZ changes: the same
// instants, wall clock and offsets as local time. Where Qt cannot read the
// zone, or reads one the C library disagrees with, they are plain local
// time. Calendar steps (addDays, addMonths) that land in a skipped hour are
// resolved otherwise by Qt's zones than by local time: calendar reckoning
// that must match the C library works on QDateTime::toLocalTime().
#include <QDateTime>

class QTimeZone;

class OBLLocalTime
{
public:
    // The local date of an instant.
    static QDateTime fromMSecsSinceEpoch(qint64 msecs);
    static QDateTime currentDateTime();
    // The same instant as a local date; an invalid date stays invalid.
    static QDateTime toLocalTime(const QDateTime& date);
    // The zone the dates are made in; null while local time is used instead.
    static const QTimeZone* systemTimeZone();
};
