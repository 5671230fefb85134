#include "ToWSPSCalEvent.h"

#include "Scheduler.h"
#include "WSPresence.h"

#include "WSCollectionOfPSReminder.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <cstdlib>

namespace {

constexpr qint64 eventSecondsPerDay = 86400;

// Milliseconds since 1970 of a record date; none when the record has no date.
std::optional<qint64> unixMilliseconds(const QVariantMap& record, const QString& key)
{
    const QDateTime date = record.value(key).toDateTime();
    if (!date.isValid())
        return std::nullopt;
    return date.toMSecsSinceEpoch();
}

// An all-day event's bound: the next whole UTC day in milliseconds (a time
// exactly at UTC midnight stays where it is; a missing date counts as 0).
qint64 allDayMilliseconds(std::optional<qint64> milliseconds)
{
    const double seconds = double(milliseconds.value_or(0)) / 1000.0;
    const double days = std::trunc((seconds - 1) / double(eventSecondsPerDay)) + 1;
    return qint64(days) * eventSecondsPerDay * 1000;
}

QString exceptionDateText(const QDateTime& date, bool allDay)
{
    if (allDay)
        return date.toLocalTime().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("T000000Z");
    const QDateTime utc = date.toUTC();
    return QStringLiteral("%1T%2Z").arg(utc.toString(QStringLiteral("yyyyMMdd")), utc.toString(QStringLiteral("HHmmss")));
}

void setFlaggedText(WSPSCalEvent& event, int field, const QVariantMap& record, const QString& key)
{
    const auto value = record.constFind(key);
    if (value != record.constEnd())
        event.setValueAt(field, WSText::make(value->toString()));
    WSPresence::flag(event, field);
}

std::shared_ptr<WSCollectionOfPSReminder> eventReminders(const QVariantMap& record)
{
    auto reminder = std::make_shared<WSPSReminder>();
    const QVariantList entries = record.value(QStringLiteral("Reminders")).toList();
    if (!entries.isEmpty()) {
        // The iPhone keeps the alarm as seconds before the start (negative).
        const qint64 interval = entries.first().toMap().value(QStringLiteral("TriggerInterval")).toLongLong();
        reminder->setMinutes(qint32(std::llabs(interval / 60)));
        reminder->setMethod(1);
    } else {
        reminder->setMinutes(-1);
        reminder->setMethod(0);
    }
    WSPresence::flag(*reminder, WSPSReminder::kmethod);
    WSPresence::flag(*reminder, WSPSReminder::kminutes);
    auto reminders = std::make_shared<WSCollectionOfPSReminder>();
    reminders->setReminders(QList<std::shared_ptr<WSPSReminder>>{reminder});
    WSPresence::flag(*reminders, WSCollectionOfPSReminder::kreminders);
    return reminders;
}

} // namespace

QString ffsf(const QVariantMap& record)
{
    if (record.value(QStringLiteral("HasRecurrences")).toString() != QStringLiteral("1"))
        return {};
    static const char* const frequencies[] = {"FREQ=DAILY", "FREQ=WEEKLY", "FREQ=MONTHLY", "FREQ=YEARLY"};
    const qint64 frequency = record.value(QStringLiteral("Frequency")).toLongLong();
    if (frequency < 1 || frequency > 4)
        return {};
    QString rule = QString::fromLatin1(frequencies[frequency - 1]);
    const qint64 interval = record.value(QStringLiteral("Interval")).toLongLong();
    if (interval >= 0)
        rule += QString::asprintf(";INTERVAL=%lld", qlonglong(interval));
    const QDateTime until = record.value(QStringLiteral("FrequencyEndDate")).toDateTime();
    if (until.isValid()) {
        const QDateTime utc = until.toUTC();
        rule += QStringLiteral(";UNTIL=%1T%2Z")
                    .arg(utc.toString(QStringLiteral("yyyyMMdd")), utc.toString(QStringLiteral("HHmmss")));
    }
    return rule + QLatin1Char(';');
}

std::shared_ptr<WSPSCalEvent> ToWSPSCalEvent(const QVariantMap& record)
{
    auto event = std::make_shared<WSPSCalEvent>();
    const bool allDay = record.value(QStringLiteral("AllDay")).toBool();
    const std::optional<qint64> start = unixMilliseconds(record, QStringLiteral("StartTime"));
    const std::optional<qint64> end = unixMilliseconds(record, QStringLiteral("EndTime"));

    qint64 startMs = 0;
    qint64 endMs = 0;
    if (allDay) {
        startMs = allDayMilliseconds(start);
        endMs = allDayMilliseconds(end);
    } else {
        startMs = start.value_or(0);
        endMs = end.value_or(0);
    }
    event->setLDTStart(startMs);
    if (startMs >= 0)
        WSPresence::flag(*event, WSPSCalEvent::klDTStart);
    event->setLDTEnd(endMs);
    if (endMs >= 0)
        WSPresence::flag(*event, WSPSCalEvent::klDTEnd);

    event->setBAllDay(allDay);
    WSPresence::flag(*event, WSPSCalEvent::kbAllDay);
    setFlaggedText(*event, WSPSCalEvent::ksTimeZone, record, QStringLiteral("TimeZone"));
    setFlaggedText(*event, WSPSCalEvent::ksLocation, record, QStringLiteral("Place"));
    setFlaggedText(*event, WSPSCalEvent::ksTitle, record, QStringLiteral("Subject"));
    setFlaggedText(*event, WSPSCalEvent::ksDescription, record, QStringLiteral("Description"));

    QStringList exceptions;
    for (const QVariant& value : record.value(QStringLiteral("ExceptionDates")).toList()) {
        const QDateTime date = value.toDateTime();
        if (date.isValid())
            exceptions << exceptionDateText(date, allDay);
    }
    if (!exceptions.isEmpty()) {
        event->setSEXDate(exceptions.join(QLatin1Char(',')));
        WSPresence::flag(*event, WSPSCalEvent::ksEXDate);
    }

    QString rule = ffsf(record);
    if (!rule.isNull()) {
        const QDateTime startDate = record.value(QStringLiteral("StartTime")).toDateTime();
        if (startDate.isValid()) {
            // The scheduler completes the rule from the start (the weekday of
            // a weekly rule, the day of a monthly one).
            const Scheduler scheduler(startDate, rule, record.value(QStringLiteral("TimeZone")).toString());
            const QString completed = scheduler.getRule();
            if (!completed.isEmpty())
                rule = completed;
        }
        event->setSRRule(rule);
        WSPresence::flag(*event, WSPSCalEvent::ksRRule);
        const qint64 span = endMs - startMs;
        if (span >= 1000) {
            event->setSDuration(QString::asprintf("P%lldS", qlonglong(span / 1000)));
            WSPresence::flag(*event, WSPSCalEvent::ksDuration);
        }
    }

    if (record.value(QStringLiteral("HasAlarm")).toString() == QStringLiteral("1")) {
        event->setReminders(eventReminders(record));
        WSPresence::flag(*event, WSPSCalEvent::kreminders);
        event->setBHasAlarm(true);
        WSPresence::flag(*event, WSPSCalEvent::kbHasAlarm);
    }

    event->setBDeleted(false);
    WSPresence::flag(*event, WSPSCalEvent::kbDeleted);
    return event;
}
