#include "CalendraConvert.h"

#include "QXRRDuration.h"
#include "Scheduler.h"
#include "WSCollectionOfPSAttendee.h"
#include "WSCollectionOfPSReminder.h"
#include "WSClassInfo.h"
#include "WSFieldInfo.h"
#include "WSPSAttendee.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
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

// CLASS, STATUS and TRANSP against the phone's access level, status and
// availability, as the phone's calendar numbers them.
const QList<std::pair<QString, int>> kAccessLevels = {
    {QStringLiteral("CONFIDENTIAL"), 1}, {QStringLiteral("PRIVATE"), 2}, {QStringLiteral("PUBLIC"), 3}};
const QList<std::pair<QString, int>> kStatuses = {
    {QStringLiteral("TENTATIVE"), 0}, {QStringLiteral("CONFIRMED"), 1}, {QStringLiteral("CANCELLED"), 2}};
const QList<std::pair<QString, int>> kAvailabilities = {{QStringLiteral("OPAQUE"), 0}, {QStringLiteral("TRANSPARENT"), 1}};

std::optional<int> numberOf(const QList<std::pair<QString, int>>& table, const QString& text)
{
    for (const auto& [name, number] : table) {
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return number;
    }
    return std::nullopt;
}

// The store's text for the phone's number: the text as it stands when it
// says the same; none for the phone's default where the store had none.
QString textOf(const QList<std::pair<QString, int>>& table, const QString& current, int number, int phoneDefault)
{
    if (numberOf(table, current).value_or(phoneDefault) == number)
        return current;
    for (const auto& [name, value] : table) {
        if (value == number)
            return name;
    }
    return current;
}

} // namespace

QString phoneTimeZone(const QString& zone)
{
    if (zone.isEmpty())
        return QString::fromUtf8(QTimeZone::systemTimeZoneId());
    const QByteArray name = zone.toUtf8();
    if (QTimeZone::isTimeZoneIdAvailable(name))
        return zone;
    // Outlook and Exchange write Windows names ("W. Europe Standard Time").
    if (const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name); !iana.isEmpty())
        return QString::fromUtf8(iana);
    // Some writers put a prefix of their own before the IANA name
    // ("/mozilla.org/20050126_1/Europe/Berlin").
    const QStringList parts = zone.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype first = 1; first < parts.size(); ++first) {
        const QString tail = parts.mid(first).join(u'/');
        if (QTimeZone::isTimeZoneIdAvailable(tail.toUtf8()))
            return tail;
    }
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

std::optional<qint64> reminderMinutes(const CalendarAlarm& alarm, const CalendarEvent& event)
{
    // Neither from the start nor from the end nor at a time: not known when.
    if (alarm.action == CalendarAlarm::Action::None || (!alarm.fromStart && !alarm.fromEnd && !alarm.at.isValid()))
        return std::nullopt;
    qint64 lead = -alarm.triggerSeconds;
    if (alarm.at.isValid()) {
        if (!event.start.isValid())
            return std::nullopt;
        lead = alarm.at.secsTo(event.start);
    } else if (alarm.fromEnd) {
        if (!event.start.isValid() || !event.end.isValid())
            return std::nullopt;
        lead = -(event.start.secsTo(event.end) + alarm.triggerSeconds);
    }
    if (lead < 0)
        return std::nullopt;
    return lead / 60;
}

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
    const QString zone = phoneTimeZone(event.timeZone);
    phone->setSTimeZone(zone);
    phone->setSLocation(event.location);
    phone->setSTitle(event.title);
    phone->setSDescription(event.notes);
    for (int field : {WSPSCalEvent::kbAllDay, WSPSCalEvent::ksTimeZone, WSPSCalEvent::ksLocation,
                      WSPSCalEvent::ksTitle, WSPSCalEvent::ksDescription})
        mark(*phone, field);

    if (!event.detached && !event.recurrenceRule.isEmpty()) {
        const QString rule = event.recurrenceRule.trimmed();
        const QString normalised = normalisedRule(rule, event.start, event.timeZone.isEmpty() ? QString() : zone);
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

    // One reminder a store alarm the phone can hold (before or after the
    // start, not switched off); none for an event without alarms. An update
    // always sends its list, so that the phone drops what the store dropped.
    QList<std::shared_ptr<WSPSReminder>> reminderList;
    for (const CalendarAlarm& alarm : event.alarms) {
        const std::optional<qint64> minutes = reminderMinutes(alarm, event);
        if (!minutes)
            continue;
        auto reminder = std::make_shared<WSPSReminder>();
        reminder->setMinutes(int(*minutes));
        reminder->setMethod(alarm.action == CalendarAlarm::Action::Email ? 2 : 1);
        mark(*reminder, WSPSReminder::kminutes);
        mark(*reminder, WSPSReminder::kmethod);
        reminderList << reminder;
    }
    if (!reminderList.isEmpty() || update) {
        auto reminders = std::make_shared<WSCollectionOfPSReminder>();
        reminders->setReminders(reminderList);
        mark(*reminders, WSCollectionOfPSReminder::kreminders);
        phone->setReminders(reminders);
        mark(*phone, WSPSCalEvent::kreminders);
    }
    phone->setBHasAlarm(!reminderList.isEmpty());
    mark(*phone, WSPSCalEvent::kbHasAlarm);

    // Attendees and the organizer, which the tables leave out and the
    // phone keeps in rows of its own.
    QList<std::shared_ptr<WSPSAttendee>> attendeeList;
    for (const CalendarAttendee& attendee : event.attendees) {
        auto row = std::make_shared<WSPSAttendee>();
        row->setAttendeeEmail(attendee.email);
        row->setAttendeeStatus(attendee.status);
        row->setAttendeeType(attendee.type);
        row->setRelationship(QStringLiteral("1"));
        for (int field : {WSPSAttendee::kattendeeEmail, WSPSAttendee::kattendeeStatus, WSPSAttendee::kattendeeType,
                          WSPSAttendee::krelationship})
            mark(*row, field);
        if (!attendee.name.isEmpty()) {
            row->setAttendeeName(attendee.name);
            mark(*row, WSPSAttendee::kattendeeName);
        }
        attendeeList << row;
    }
    if (!attendeeList.isEmpty() || update) {
        auto attendees = std::make_shared<WSCollectionOfPSAttendee>();
        attendees->setAttendees(attendeeList);
        mark(*attendees, WSCollectionOfPSAttendee::kattendees);
        phone->setAttendees(attendees);
        mark(*phone, WSPSCalEvent::kattendees);
        phone->setBHasAttendeeData(!attendeeList.isEmpty());
        mark(*phone, WSPSCalEvent::kbHasAttendeeData);
    }
    if (!event.organizer.isEmpty() || update) {
        phone->setSOrganizer(event.organizer);
        mark(*phone, WSPSCalEvent::ksOrganizer);
    }

    // Who may see it, whether it takes place, whether it blocks the time.
    phone->setIAccessLevel(numberOf(kAccessLevels, event.classification).value_or(0));
    mark(*phone, WSPSCalEvent::kiAccessLevel);
    phone->setIAvailability(numberOf(kAvailabilities, event.transparency).value_or(0));
    mark(*phone, WSPSCalEvent::kiAvailability);
    if (const auto status = numberOf(kStatuses, event.status)) {
        phone->setIStatus(*status);
        mark(*phone, WSPSCalEvent::kiStatus);
    }

    phone->setBDeleted(false);
    phone->setSAccountName(accountName);
    phone->setSAccountType(accountType);
    phone->setLCalendarID(calendarID);
    for (int field : {WSPSCalEvent::kbDeleted, WSPSCalEvent::ksAccountName, WSPSCalEvent::ksAccountType,
                      WSPSCalEvent::klCalendarID})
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
    // The phone's reminder of each store alarm, as the event stood.
    QList<std::pair<CalendarAlarm, qint64>> held;
    QList<CalendarAlarm> kept;
    for (const CalendarAlarm& alarm : std::as_const(target.alarms)) {
        if (const auto minutes = reminderMinutes(alarm, target))
            held.append({alarm, *minutes});
        else
            kept << alarm;
    }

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

    // A new event keeps the zone the phone gave it: its times, and a
    // series' wall clock, stay in that zone.
    if (target.uid.isEmpty()) {
        const QString zone = phone.sTimeZone();
        target.timeZone = !target.allDay && QTimeZone::isTimeZoneIdAvailable(zone.toUtf8()) ? zone : QString();
    }

    target.classification = textOf(kAccessLevels, target.classification, phone.iAccessLevel(), 0);
    target.transparency = textOf(kAvailabilities, target.transparency, phone.iAvailability(), 0);
    // The phone reads a status it was never given as tentative (0): a
    // status is taken only over one the store had.
    if (!target.status.isEmpty())
        target.status = textOf(kStatuses, target.status, phone.iStatus(), -1);

    target.title = phone.sTitle();
    target.location = phone.sLocation();
    target.notes = phone.sDescription();

    // Alarms come from the phone's reminders, one each; an alarm of the
    // store the reminder stands for stays as it is (a display alarm comes
    // back as one, an alarm from the end or at a fixed time in its own
    // form), and so do the alarms the phone cannot hold (after the start,
    // switched off).
    target.alarms = kept;
    if (const auto reminders = phone.reminders()) {
        for (const auto& reminder : reminders->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>())) {
            if (!reminder || reminder->minutes() == -1)
                continue;
            CalendarAlarm alarm;
            alarm.action = reminder->method() == 2   ? CalendarAlarm::Action::Email
                           : reminder->method() == 1 ? CalendarAlarm::Action::Audio
                                                     : CalendarAlarm::Action::Display;
            alarm.triggerSeconds = qint64(reminder->minutes()) * -60;
            const auto same = std::find_if(held.begin(), held.end(), [&](const auto& old) {
                const int method = old.first.action == CalendarAlarm::Action::Email ? 2 : 1;
                return method == (reminder->method() == 2 ? 2 : 1) && old.second == reminder->minutes();
            });
            if (same != held.end()) {
                alarm = same->first;
                held.erase(same);
            }
            target.alarms << alarm;
        }
    }
    // Attendees and the organizer as the phone holds them.
    target.attendees.clear();
    if (const auto attendees = phone.attendees()) {
        for (const auto& row : attendees->attendees().value_or(QList<std::shared_ptr<WSPSAttendee>>())) {
            // The organizer's own row is the organizer.
            if (!row || row->attendeeEmail().isEmpty() || row->relationship() == u"2")
                continue;
            target.attendees << CalendarAttendee{row->attendeeName(), row->attendeeEmail(), row->attendeeStatus(),
                                                 row->attendeeType()};
        }
    }
    if (phone.sOrganizer() != target.organizer) {
        target.organizer = phone.sOrganizer();
        target.organizerName.clear();
    }
}
