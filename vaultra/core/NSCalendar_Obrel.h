#pragma once
// Calendar helpers of the recurrence expander. A "calendar" here is a
// Gregorian calendar in one time zone, so each helper takes the zone.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// 00:00 of that day in the zone; out-of-range values roll over (day 0 is the
// last day of the previous month, month 13 is January of the next year).
QDateTime dateFromYear(const QTimeZone& zone, int year, int month, int day);
QDateTime dateFromYear(const QTimeZone& zone, int year, int month, int day, int hour, int minute);
QDateTime dateFromYear(const QTimeZone& zone, int year, int month, int day, int hour, int minute, int second);

// "yyyyMMdd'T'HHmmss'Z'" of the date in the process's local time zone; the Z
// is literal, as the phone's rule reader expects it.
QString rruleDateFromDate(const QDateTime& date);
