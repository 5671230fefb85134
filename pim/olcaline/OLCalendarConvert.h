#pragma once
// Outlook's calendar forms: the property record text of a phone event for
// Outlook's scripts, and the RRULE of an Outlook recurrence record.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class ScriptDescriptor;
class WSPSCalEvent;
using ScriptDescriptorPtr = std::shared_ptr<const ScriptDescriptor>;

// Appends "{subject:..., ...}" for the event. Texts are escaped for the
// script's string literals.
void ff_WSPSCalEvent(QString& text, const WSPSCalEvent& event);

// The RRULE text of a recurrence record ("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;"),
// null when the record has no known type.
QString ffsf(const ScriptDescriptorPtr& recurrence);

// A date for a script: the instant in the named zone (GMT when none),
// "yyyy-MM-dd HH:mm:ss".
QString strWithTime(qint64 ms, const QString& timeZone);

struct OLCAL_PCOB;

// The phone event of Outlook's 15 property values of one event (a single
// read) or of a fast-list row. id -1 makes a new event; with an id the
// recurrence, its length and the excluded dates are always sent so that
// the phone clears what Outlook no longer has.
std::shared_ptr<WSPSCalEvent> f_WSPSCalEvent(const ScriptDescriptorPtr& values, const QString& accountName,
                                             const QString& accountType, qint64 id, qint64 calendarID,
                                             const QList<QDateTime>& exceptDates);
std::shared_ptr<WSPSCalEvent> f_WSPSCalEventN(const OLCAL_PCOB& row, const QString& accountName,
                                              const QString& accountType, qint64 id, qint64 calendarID);
// The phone's sEXDate text of excluded dates.
QString OLExceptDatesText(const QList<QDateTime>& dates, bool allDay);
