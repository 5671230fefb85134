#include "CalendraConvert.h"

#include "QXRRDuration.h"
#include "Scheduler.h"
#include "WSCollectionOfPSReminder.h"
#include "WSClassInfo.h"
#include "WSFieldInfo.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cstdlib>

namespace {

void mark(WSObject& object, int field)
{
    const WSFieldInfo& info = object.classInfo().fields()[std::size_t(field)];
    object.setBitmap(info.mask, object.bitmap(info.mask) | info.bitMask());
}

qint64 roundedUpToDay(const QDateTime& when)
{
    const qint64 seconds = when.toSecsSinceEpoch();
    return ((seconds - 1) / 86400 + 1) * 86400 * 1000;
}

void setTime(WSPSCalEvent& phone, const QDateTime& when, bool allDay, bool isStart, int field)
{
    if (!when.isValid())
        return;
    const qint64 ms = allDay ? roundedUpToDay(when) : when.toMSecsSinceEpoch();
    if (isStart)
        phone.setLDTStart(ms);
    else
        phone.setLDTEnd(ms);
    if (ms >= 0)
        mark(phone, field);
}

// A rule the Scheduler reads, printed its way; the text as given when it
// cannot read it.
QString normalisedRule(const QString& rule, const QDateTime& start, const QString& timeZone)
{
    Scheduler scheduler = timeZone.isEmpty() ? Scheduler(start, rule) : Scheduler(start, rule, timeZone);
    if (!scheduler.rrule_freq())
        return {};
    QString text = scheduler.getRule();
    while (text.endsWith(u';'))
        text.chop(1);
    return text;
}

} // namespace

QString exceptDatesText(const QList<QDateTime>& dates, bool allDay)
{
    QStringList parts;
    for (const QDateTime& date : dates) {
        if (allDay)
            parts << date.toLocalTime().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("T000000Z");
        else
            parts << date.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    }
    return parts.join(u',');
}

std::shared_ptr<WSPSCalEvent> f_WSPSCalEvent(const CalendarEvent& event, const QString& accountName,
                                             const QString& accountType, qint64 id, qint64 calendarID,
                                             const QList<QDateTime>& exceptDates)
{
    auto phone = std::make_shared<WSPSCalEvent>();
    const bool update = id >= 0;
    if (update) {
        phone->setID(id);
        mark(*phone, WSPSCalEvent::k_ID);
    }
    setTime(*phone, event.start, event.allDay, true, WSPSCalEvent::klDTStart);
    setTime(*phone, event.end, event.allDay, false, WSPSCalEvent::klDTEnd);

    if (!exceptDates.isEmpty()) {
        phone->setSEXDate(exceptDatesText(exceptDates, event.allDay));
        mark(*phone, WSPSCalEvent::ksEXDate);
    } else if (update) {
        mark(*phone, WSPSCalEvent::ksEXDate);
    }

    phone->setBAllDay(event.allDay);
    // A series recurs in the wall clock of the zone its start is written
    // in: the phone must read it in the same zone.
    phone->setSTimeZone(event.timeZone.isEmpty() ? QString::fromUtf8(QTimeZone::systemTimeZoneId()) : event.timeZone);
    phone->setSLocation(event.location);
    phone->setSTitle(event.title);
    phone->setSDescription(event.notes);
    for (int field : {WSPSCalEvent::kbAllDay, WSPSCalEvent::ksTimeZone, WSPSCalEvent::ksLocation,
                      WSPSCalEvent::ksTitle, WSPSCalEvent::ksDescription})
        mark(*phone, field);

    if (!event.detached && !event.recurrenceRule.isEmpty()) {
        const QString rule = event.recurrenceRule.trimmed();
        const QString normalised = normalisedRule(rule, event.start, event.timeZone);
        phone->setSRRule(normalised.isNull() ? rule : normalised);
        mark(*phone, WSPSCalEvent::ksRRule);
        const qint64 length = event.start.msecsTo(event.end);
        if (length >= 1000) {
            phone->setSDuration(QStringLiteral("P%1S").arg(length / 1000));
            mark(*phone, WSPSCalEvent::ksDuration);
        }
    }
    if (update) {
        mark(*phone, WSPSCalEvent::ksRRule);
        mark(*phone, WSPSCalEvent::ksDuration);
    }

    auto reminder = std::make_shared<WSPSReminder>();
    reminder->setMinutes(-1);
    reminder->setMethod(0);
    for (const CalendarAlarm& alarm : event.alarms) {
        if (alarm.action == CalendarAlarm::Action::None)
            continue;
        reminder->setMinutes(int(std::abs(alarm.triggerSeconds) / 60));
        switch (alarm.action) {
        case CalendarAlarm::Action::Audio:
        case CalendarAlarm::Action::Display: reminder->setMethod(1); break;
        case CalendarAlarm::Action::Email: reminder->setMethod(2); break;
        case CalendarAlarm::Action::None: break;
        }
        break;
    }
    mark(*reminder, WSPSReminder::kminutes);
    mark(*reminder, WSPSReminder::kmethod);
    auto reminders = std::make_shared<WSCollectionOfPSReminder>();
    reminders->setReminders(QList<std::shared_ptr<WSPSReminder>>{reminder});
    mark(*reminders, WSCollectionOfPSReminder::kreminders);
    phone->setReminders(reminders);
    phone->setBHasAlarm(true);
    phone->setBDeleted(false);
    phone->setSAccountName(accountName);
    phone->setSAccountType(accountType);
    phone->setLCalendarID(calendarID);
    for (int field : {WSPSCalEvent::kreminders, WSPSCalEvent::kbHasAlarm, WSPSCalEvent::kbDeleted,
                      WSPSCalEvent::ksAccountName, WSPSCalEvent::ksAccountType, WSPSCalEvent::klCalendarID})
        mark(*phone, field);
    return phone;
}

QString storeRecurrenceRule(const QString& rule, const QDateTime& start, const QString& timeZone)
{
    Scheduler scheduler = timeZone.isEmpty() ? Scheduler(start, rule) : Scheduler(start, rule, timeZone);
    const auto frequency = scheduler.rrule_freq();
    if (!frequency)
        return {};
    static const QStringList kept = {QStringLiteral("DAILY"), QStringLiteral("WEEKLY"), QStringLiteral("MONTHLY"),
                                     QStringLiteral("YEARLY")};
    if (!kept.contains(*frequency))
        return {};
    const auto byDay = scheduler.rrule_byday();
    if (*frequency == u"MONTHLY" && !scheduler.rrule_bymonthday() && byDay
        && (byDay->isEmpty() || byDay->first().size() < 3))
        return {};
    QString text = scheduler.getRule();
    while (text.endsWith(u';'))
        text.chop(1);
    const auto count = scheduler.rrule_count();
    const auto until = scheduler.rrule_until();
    static const QRegularExpression untilPart(QStringLiteral("(^|;)UNTIL=[^;]*"));
    if (count && *count != 0) {
        text.remove(untilPart);
    } else if (until && *until > 0) {
        // The series ends with the whole day of its last occurrence, as the
        // user sees that day.
        const QDate day = QDateTime::fromSecsSinceEpoch(qint64(*until)).toLocalTime().date();
        const QDateTime dayEnd(day, QTime(23, 59, 59), Qt::LocalTime);
        text.replace(untilPart, QStringLiteral("\\1UNTIL=") + dayEnd.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    } else {
        text.remove(untilPart);
    }
    if (text.startsWith(u';'))
        text.remove(0, 1);
    return text;
}

void copyItemToPC(CalendarEvent& target, const WSPSCalEvent& phone)
{
    const qint64 startMs = phone.lDTStart();
    target.start = QDateTime::fromSecsSinceEpoch(startMs / 1000, Qt::UTC);
    target.allDay = phone.bAllDay();
    if (target.allDay)
        target.start = QDateTime(target.start.date(), QTime(0, 0), Qt::LocalTime);

    const QString rule = phone.sRRule();
    target.recurrenceRule = rule.isEmpty() ? QString() : storeRecurrenceRule(rule, target.start, phone.sTimeZone());

    qint64 endMs = phone.lDTEnd();
    if (endMs < 1000 && !phone.sDuration().isEmpty())
        endMs = startMs + qint64(QXRRDuration().getDuration(phone.sDuration())) * 1000;
    QDateTime end = QDateTime::fromSecsSinceEpoch(endMs / 1000, Qt::UTC);
    if (target.allDay)
        end = QDateTime(end.date(), QTime(0, 0), Qt::LocalTime);
    target.end = end > target.start ? end : target.start;

    target.title = phone.sTitle();
    target.location = phone.sLocation();
    target.notes = phone.sDescription();

    // Alarms are replaced whether or not the phone sends its reminders.
    target.alarms.clear();
    if (const auto reminders = phone.reminders()) {
        const auto list = reminders->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>());
        if (!list.isEmpty() && list.first() && list.first()->minutes() != -1) {
            const auto& first = list.first();
            CalendarAlarm alarm;
            alarm.action = first->method() == 2   ? CalendarAlarm::Action::Email
                           : first->method() == 1 ? CalendarAlarm::Action::Audio
                                                  : CalendarAlarm::Action::Display;
            alarm.triggerSeconds = qint64(first->minutes()) * -60;
            target.alarms << alarm;
        }
    }
}
