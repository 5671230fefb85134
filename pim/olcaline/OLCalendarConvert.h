#pragma once
// Outlook's calendar forms: the property record text of a phone event for
// Outlook's scripts, and the RRULE of an Outlook recurrence record.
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
