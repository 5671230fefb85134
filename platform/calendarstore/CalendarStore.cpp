#include "CalendarStore.h"

#include "CalendarText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUuid>

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A series is walked from the first instance its caller's period can
// overlap; a rule that never ends stops being walked well past any sync
// period.
constexpr int kMaxInstancesWalked = 100000;
// A calendar is outside input: one reading expands to at most this many
// occurrences, and walks at most this many instances (rules with a COUNT are
// walked from their first), else it is an error, never a run-away. libical
// takes a few microseconds an instance: a reading stays well within a second.
constexpr qint64 kMaxOccurrences = 100000;
constexpr qint64 kMaxInstancesWalkedInAll = 300000;
// The text itself is bounded before libical reads it: libical's parser
// takes time quadratic in the length of a line as written and grows with
// the parameters of a property (a 4 MB line takes seconds, 100,000
// parameters a minute). No calendar a person keeps comes near these; a file
// past one is refused whole, named with its reason. Within them a file reads
// in about a second.
constexpr qint64 kMaxCalendarBytes = 16 * 1024 * 1024;
// A line as written between two line ends (writers fold at 75 octets), and
// a line unfolded (an inline attachment is the longest a calendar has).
constexpr qsizetype kMaxWrittenLineLength = 256 * 1024;
constexpr qsizetype kMaxLineLength = 4 * 1024 * 1024;
// Parameters of one property, each value of a list counted.
constexpr qsizetype kMaxParameters = 64;
// BEGIN lines of the file, and components inside one another (an alarm of
// an event of the calendar is three deep).
constexpr qint64 kMaxComponents = 200000;
constexpr int kMaxComponentDepth = 16;

struct ComponentFree
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QDateTime fromIcal(const icaltimetype& t)
{
    if (icaltime_is_null_time(t))
        return {};
    if (t.is_date)
        return QDateTime(QDate(t.year, t.month, t.day), QTime(0, 0), Qt::LocalTime);
    if (t.zone)
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, t.zone), Qt::UTC);
    // A floating time is the wall clock wherever the user is.
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::LocalTime);
}

icaltimetype toIcal(const QDateTime& when, bool allDay)
{
    if (allDay) {
        const QDate day = when.toLocalTime().date();
        icaltimetype t = icaltime_null_date();
        t.year = day.year();
        t.month = day.month();
        t.day = day.day();
        return t;
    }
    return icaltime_from_timet_with_zone(time_t(when.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
}

QDateTime propertyTime(icalproperty* property, icalcomponent* component)
{
    return fromIcal(icalproperty_get_datetime_with_component(property, component));
}

bool hasRecurrenceId(icalcomponent* event)
{
    return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

QDateTime recurrenceId(icalcomponent* event)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    return property ? propertyTime(property, event) : QDateTime();
}

QList<icalcomponent*> vevents(icalcomponent* root)
{
    QList<icalcomponent*> events;
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
        events << c;
    return events;
}

QList<QDateTime> exdates(icalcomponent* event)
{
    QList<QDateTime> dates;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        dates << propertyTime(p, event);
    return dates;
}

// A series' added instances (RDATE), each with its end: a time or a day
// lasts as long as the series' first instance, a period as long as it says.
// libical gives each value of a list as a property of its own.
QList<std::pair<QDateTime, QDateTime>> rdates(icalcomponent* event, qint64 length)
{
    QList<std::pair<QDateTime, QDateTime>> dates;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        if (icaltime_is_null_time(value.period.start)) {
            if (const QDateTime start = propertyTime(p, event); start.isValid())
                dates.append({start, start.addSecs(length)});
            continue;
        }
        // A period's times are in the zone its TZID names, as a time's are.
        const icaltimezone* zone = icalproperty_get_datetime_with_component(p, event).zone;
        icaltimetype start = value.period.start;
        icaltimetype end = value.period.end;
        if (!start.zone && !start.is_date)
            start.zone = zone;
        if (!end.zone && !end.is_date)
            end.zone = zone;
        const QDateTime begin = fromIcal(start);
        if (!begin.isValid())
            continue;
        const QDateTime until = icaltime_is_null_time(end)
            ? begin.addSecs(icaldurationtype_as_int(value.period.duration))
            : fromIcal(end);
        dates.append({begin, until.isValid() && until >= begin ? until : begin});
    }
    return dates;
}

// A calendar address without its "mailto:".
QString addressOf(const char* value)
{
    QString address = text(value).trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    return address;
}

CalendarEvent eventOf(icalcomponent* c)
{
    CalendarEvent event;
    event.uid = text(icalcomponent_get_uid(c));
    event.title = text(icalcomponent_get_summary(c));
    event.location = text(icalcomponent_get_location(c));
    event.notes = text(icalcomponent_get_description(c));
    const icaltimetype start = icalcomponent_get_dtstart(c);
    event.allDay = start.is_date;
    event.start = fromIcal(start);
    if (!start.is_date && start.zone) {
        auto* zone = const_cast<icaltimezone*>(start.zone);
        event.timeZone = text(icaltimezone_get_location(zone));
        if (event.timeZone.isEmpty())
            event.timeZone = text(icaltimezone_get_tzid(zone));
    }
    if (!start.is_date && start.zone == icaltimezone_get_utc_timezone())
        event.timeZone = QStringLiteral("UTC");
    const bool hasEnd = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)
        || icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY);
    event.end = hasEnd ? fromIcal(icalcomponent_get_dtend(c)) : (event.allDay ? event.start.addDays(1) : event.start);
    if (icalproperty* rule = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
        event.recurrenceRule = text(icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&recurrence)));
    }
    event.detached = hasRecurrenceId(c);
    event.occurrence = event.detached ? recurrenceId(c) : event.start;
    QDateTime stamp = fromIcal(icalcomponent_get_dtstamp(c));
    if (icalproperty* modified = icalcomponent_get_first_property(c, ICAL_LASTMODIFIED_PROPERTY)) {
        const QDateTime lastModified = fromIcal(icalproperty_get_lastmodified(modified));
        if (!stamp.isValid() || lastModified > stamp)
            stamp = lastModified;
    }
    event.dateStamp = stamp;
    const auto valueOf = [c](icalproperty_kind kind) {
        icalproperty* p = icalcomponent_get_first_property(c, kind);
        return p ? text(icalproperty_get_value_as_string(p)).trimmed().toUpper() : QString();
    };
    event.classification = valueOf(ICAL_CLASS_PROPERTY);
    event.status = valueOf(ICAL_STATUS_PROPERTY);
    event.transparency = valueOf(ICAL_TRANSP_PROPERTY);
    for (icalcomponent* a = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT)) {
        CalendarAlarm alarm;
        icalproperty* action = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
        switch (action ? icalproperty_get_action(action) : ICAL_ACTION_NONE) {
        case ICAL_ACTION_AUDIO: alarm.action = CalendarAlarm::Action::Audio; break;
        case ICAL_ACTION_DISPLAY: alarm.action = CalendarAlarm::Action::Display; break;
        case ICAL_ACTION_EMAIL: alarm.action = CalendarAlarm::Action::Email; break;
        default: alarm.action = CalendarAlarm::Action::None; break;
        }
        if (icalproperty* trigger = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY)) {
            const icaltriggertype when = icalproperty_get_trigger(trigger);
            alarm.triggerSeconds = icaldurationtype_as_int(when.duration);
            icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
            alarm.fromEnd = icaltime_is_null_time(when.time) && related
                && icalparameter_get_related(related) == ICAL_RELATED_END;
            if (!icaltime_is_null_time(when.time))
                alarm.at = fromIcal(when.time);
            alarm.fromStart = icaltime_is_null_time(when.time) && !alarm.fromEnd;
        }
        event.alarms << alarm;
    }
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ATTENDEE_PROPERTY)) {
        CalendarAttendee attendee;
        attendee.email = addressOf(icalproperty_get_attendee(p));
        if (icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER))
            attendee.name = text(icalparameter_get_cn(cn));
        attendee.status = 3;
        if (icalparameter* partstat = icalproperty_get_first_parameter(p, ICAL_PARTSTAT_PARAMETER)) {
            switch (icalparameter_get_partstat(partstat)) {
            case ICAL_PARTSTAT_ACCEPTED: attendee.status = 1; break;
            case ICAL_PARTSTAT_DECLINED: attendee.status = 2; break;
            case ICAL_PARTSTAT_NEEDSACTION: attendee.status = 3; break;
            case ICAL_PARTSTAT_TENTATIVE: attendee.status = 4; break;
            default: attendee.status = 0;
            }
        }
        attendee.type = 1;
        if (icalparameter* role = icalproperty_get_first_parameter(p, ICAL_ROLE_PARAMETER)) {
            switch (icalparameter_get_role(role)) {
            case ICAL_ROLE_OPTPARTICIPANT: attendee.type = 2; break;
            case ICAL_ROLE_NONPARTICIPANT: attendee.type = 0; break;
            default: attendee.type = 1;
            }
        }
        if (icalparameter* cutype = icalproperty_get_first_parameter(p, ICAL_CUTYPE_PARAMETER)) {
            const icalparameter_cutype kind = icalparameter_get_cutype(cutype);
            if (kind == ICAL_CUTYPE_RESOURCE || kind == ICAL_CUTYPE_ROOM)
                attendee.type = 3;
        }
        event.attendees << attendee;
    }
    if (icalproperty* organizer = icalcomponent_get_first_property(c, ICAL_ORGANIZER_PROPERTY)) {
        event.organizer = addressOf(icalproperty_get_organizer(organizer));
        if (icalparameter* cn = icalproperty_get_first_parameter(organizer, ICAL_CN_PARAMETER))
            event.organizerName = text(icalparameter_get_cn(cn));
    }
    return event;
}

// The instant in the form of a series' DTSTART: a local day for an all-day
// series, the wall clock for a floating one, else the DTSTART's zone.
icaltimetype icalAt(const QDateTime& when, const icaltimetype& like)
{
    if (like.is_date || !like.zone) {
        const QDateTime local = when.toLocalTime();
        icaltimetype t = like.is_date ? icaltime_null_date() : icaltime_null_time();
        t.year = local.date().year();
        t.month = local.date().month();
        t.day = local.date().day();
        if (!like.is_date) {
            t.hour = local.time().hour();
            t.minute = local.time().minute();
            t.second = local.time().second();
        }
        return t;
    }
    // libical labels the converted wall clock as UTC: it is the zone's.
    icaltimetype t = icaltime_from_timet_with_zone(time_t(when.toSecsSinceEpoch()), 0, like.zone);
    t.zone = like.zone;
    return t;
}

// A series' instances from wanted on. libical starts a walk of a rule of
// days and longer anywhere in step with its interval (set_start), not one of
// hours, minutes or seconds: that walk starts from a DTSTART moved by whole
// intervals to the last instant before wanted, which has the same instances
// from there on where the clock has no daylight-saving steps (UTC and
// floating times). In a zone with them libical's own steps across a change
// are its own: such a series, and one with a COUNT (to be counted), is
// walked from its first instance.
icalrecur_iterator* iteratorFrom(const icalrecurrencetype& rule, const icaltimetype& dtstart,
                                 const std::optional<icaltimetype>& wanted)
{
    qint64 unit = 0;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE: unit = 1; break;
    case ICAL_MINUTELY_RECURRENCE: unit = 60; break;
    case ICAL_HOURLY_RECURRENCE: unit = 3600; break;
    default: break;
    }
    const bool steadyClock = !dtstart.zone || dtstart.zone == icaltimezone_get_utc_timezone();
    if (!wanted || rule.count != 0 || (unit != 0 && !steadyClock))
        return icalrecur_iterator_new(rule, dtstart);
    if (unit == 0) {
        icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
        if (it)
            icalrecur_iterator_set_start(it, *wanted);
        return it;
    }
    const qint64 period = unit * std::max<qint64>(rule.interval, 1);
    icaltimetype first = dtstart;
    first.zone = nullptr;
    icaltimetype last = *wanted;
    last.zone = nullptr;
    const qint64 span = qint64(icaltime_as_timet(last)) - qint64(icaltime_as_timet(first));
    icaltimetype moved = dtstart;
    if (span > 0) {
        const qint64 steps = span / period * period;
        icaltime_adjust(&moved, int(steps / 86400), 0, 0, int(steps % 86400));
    }
    return icalrecur_iterator_new(rule, moved);
}

bool overlaps(const CalendarEvent& event, const QDateTime& from, const QDateTime& to)
{
    if (event.start > to)
        return false;
    return event.end > from || event.start >= from;
}

void setText(icalcomponent* c, icalproperty_kind kind, const QString& value, icalproperty* (*make)(const char*))
{
    while (icalproperty* old = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, old);
        icalproperty_free(old);
    }
    // An empty text is no value: written, it is a line other readers refuse.
    if (!value.isEmpty())
        icalcomponent_add_property(c, make(value.toUtf8().constData()));
}

// The zone an event's times are written in, by its IANA name: null for
// UTC, dates, floating times and a zone libical does not know.
icaltimezone* writtenZone(const CalendarEvent& event)
{
    if (event.allDay || event.timeZone.isEmpty() || event.timeZone == u"UTC")
        return nullptr;
    return icaltimezone_get_builtin_timezone(event.timeZone.toUtf8().constData());
}

// A time property in the event's own zone (TZID and wall clock), else UTC.
icalproperty* timeProperty(icalproperty* (*make)(icaltimetype), const QDateTime& when, const CalendarEvent& event)
{
    icaltimezone* zone = writtenZone(event);
    if (!zone)
        return make(toIcal(when, event.allDay));
    icaltimetype t = icaltime_from_timet_with_zone(time_t(when.toSecsSinceEpoch()), 0, zone);
    t.zone = nullptr;
    icalproperty* p = make(t);
    icalproperty_add_parameter(p, icalparameter_new_tzid(event.timeZone.toUtf8().constData()));
    return p;
}

// The VTIMEZONE of the event's zone under its IANA name, the caller's to
// free; null when its times are not written in a zone.
icalcomponent* zoneComponent(const CalendarEvent& event)
{
    icaltimezone* zone = writtenZone(event);
    icalcomponent* builtin = zone ? icaltimezone_get_component(zone) : nullptr;
    if (!builtin)
        return nullptr;
    icalcomponent* c = icalcomponent_new_clone(builtin);
    if (icalproperty* tzid = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY))
        icalproperty_set_tzid(tzid, event.timeZone.toUtf8().constData());
    return c;
}

bool hasZone(icalcomponent* root, const QString& tzid)
{
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VTIMEZONE_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* p = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
        if (p && text(icalproperty_get_tzid(p)) == tzid)
            return true;
    }
    return false;
}

icalcomponent* buildEvent(const CalendarEvent& event, const QDateTime& stamp, QString* error)
{
    icalcomponent* c = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(c, icalproperty_new_uid(event.uid.toUtf8().constData()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(toIcal(stamp, false)));
    icalcomponent_add_property(c, icalproperty_new_lastmodified(toIcal(stamp, false)));
    if (event.detached)
        icalcomponent_add_property(c, timeProperty(icalproperty_new_recurrenceid, event.occurrence, event));
    icalcomponent_add_property(c, timeProperty(icalproperty_new_dtstart, event.start, event));
    if (event.end.isValid())
        icalcomponent_add_property(c, timeProperty(icalproperty_new_dtend, event.end, event));
    setText(c, ICAL_SUMMARY_PROPERTY, event.title, icalproperty_new_summary);
    setText(c, ICAL_LOCATION_PROPERTY, event.location, icalproperty_new_location);
    setText(c, ICAL_DESCRIPTION_PROPERTY, event.notes, icalproperty_new_description);
    for (const auto& [kind, value] : {std::pair{ICAL_CLASS_PROPERTY, &event.classification},
                                      std::pair{ICAL_STATUS_PROPERTY, &event.status},
                                      std::pair{ICAL_TRANSP_PROPERTY, &event.transparency}}) {
        if (value->isEmpty())
            continue;
        icalproperty* p = icalproperty_new(kind);
        icalproperty_set_value_from_string(p, value->toUtf8().constData(), "NO");
        icalcomponent_add_property(c, p);
    }
    if (!event.recurrenceRule.isNull() && !event.detached) {
        const icalrecurrencetype rule = icalrecurrencetype_from_string(event.recurrenceRule.toLatin1().constData());
        if (rule.freq == ICAL_NO_RECURRENCE) {
            icalcomponent_free(c);
            if (error)
                *error = QStringLiteral("the recurrence rule cannot be read");
            return nullptr;
        }
        icalcomponent_add_property(c, icalproperty_new_rrule(rule));
    }
    if (!event.organizer.isEmpty()) {
        icalproperty* organizer = icalproperty_new_organizer(("mailto:" + event.organizer).toUtf8().constData());
        if (!event.organizerName.isEmpty())
            icalproperty_add_parameter(organizer, icalparameter_new_cn(event.organizerName.toUtf8().constData()));
        icalcomponent_add_property(c, organizer);
    }
    for (const CalendarAttendee& attendee : event.attendees) {
        icalproperty* p = icalproperty_new_attendee(("mailto:" + attendee.email).toUtf8().constData());
        if (!attendee.name.isEmpty())
            icalproperty_add_parameter(p, icalparameter_new_cn(attendee.name.toUtf8().constData()));
        const icalparameter_partstat partstats[] = {ICAL_PARTSTAT_NONE, ICAL_PARTSTAT_ACCEPTED, ICAL_PARTSTAT_DECLINED,
                                                    ICAL_PARTSTAT_NEEDSACTION, ICAL_PARTSTAT_TENTATIVE};
        if (attendee.status >= 1 && attendee.status <= 4)
            icalproperty_add_parameter(p, icalparameter_new_partstat(partstats[attendee.status]));
        if (attendee.type == 2)
            icalproperty_add_parameter(p, icalparameter_new_role(ICAL_ROLE_OPTPARTICIPANT));
        else if (attendee.type == 1)
            icalproperty_add_parameter(p, icalparameter_new_role(ICAL_ROLE_REQPARTICIPANT));
        else if (attendee.type == 3)
            icalproperty_add_parameter(p, icalparameter_new_cutype(ICAL_CUTYPE_RESOURCE));
        icalcomponent_add_property(c, p);
    }
    for (const CalendarAlarm& alarm : event.alarms) {
        if (!alarm.fromStart)
            continue;
        icalcomponent_add_component(c, newAlarmComponent(alarm));
    }
    return c;
}

void addExdate(icalcomponent* master, const QDateTime& when, bool allDay)
{
    icalcomponent_add_property(master, icalproperty_new_exdate(toIcal(when, allDay)));
}

// A file whose mode takes away writing refuses events, for the superuser too.
bool writable(const QString& path)
{
    const QFileInfo info(path);
    return info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);
}

// Why a calendar's text passes a bound (empty when it does not), looked
// over in one pass before libical sees it: the bounds are counted on the
// text as written, folds, quotes and all.
QString pastBounds(const QByteArray& bytes)
{
    qint64 components = 0;
    int depth = 0;
    qsizetype pos = 0;
    int number = 0;
    while (pos < bytes.size()) {
        // One logical line: its physical lines, the folds joined.
        const int first = ++number;
        qsizetype length = 0;
        qsizetype parameters = 0;
        bool inHead = true;
        bool quoted = false;
        bool naming = true;
        QByteArray name;
        for (;;) {
            qsizetype written = 0;
            while (pos < bytes.size() && bytes.at(pos) != '\n' && bytes.at(pos) != '\r') {
                const char c = bytes.at(pos++);
                ++written;
                ++length;
                if (!inHead)
                    continue;
                if (c == '"') {
                    quoted = !quoted;
                } else if (c == ':' && !quoted) {
                    inHead = false;
                    naming = false;
                } else if (c == ';' || c == ',') {
                    ++parameters;
                    naming = false;
                } else if (naming && name.size() < 8) {
                    name.append(c);
                }
            }
            if (written > kMaxWrittenLineLength)
                return QStringLiteral("line %1 is longer than %2 characters as written").arg(number).arg(kMaxWrittenLineLength);
            if (length > kMaxLineLength)
                return QStringLiteral("line %1 is longer than %2 characters").arg(first).arg(kMaxLineLength);
            if (parameters > kMaxParameters)
                return QStringLiteral("line %1 has more than %2 parameters").arg(first).arg(kMaxParameters);
            if (pos < bytes.size() && bytes.at(pos) == '\r')
                ++pos;
            if (pos < bytes.size() && bytes.at(pos) == '\n')
                ++pos;
            if (pos >= bytes.size() || (bytes.at(pos) != ' ' && bytes.at(pos) != '\t'))
                break;
            ++pos;
            ++number;
        }
        name = name.trimmed().toUpper();
        if (name == "BEGIN") {
            if (++components > kMaxComponents)
                return QStringLiteral("the calendar has more than %1 components").arg(kMaxComponents);
            if (++depth > kMaxComponentDepth)
                return QStringLiteral("line %1 nests components more than %2 deep").arg(first).arg(kMaxComponentDepth);
        } else if (name == "END") {
            depth = std::max(depth - 1, 0);
        }
    }
    return {};
}

// The calendar of a text already within the bounds, or null.
ComponentPtr parseText(const QByteArray& data)
{
    icalcomponent* root = icalparser_parse_string(data.constData());
    if (!root || icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        if (root)
            icalcomponent_free(root);
        return nullptr;
    }
    return ComponentPtr(root);
}

// The calendar of a file, or null with why (naming the file) when the file
// cannot be read, passes a bound or holds no calendar: a file is read whole
// or not at all.
ComponentPtr parse(const QString& path, QByteArray* bytes = nullptr, QString* why = nullptr)
{
    const auto refuse = [&](const QString& reason) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, reason);
        return nullptr;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot be read"));
    const QString tooLarge = QStringLiteral("the calendar is larger than %1 bytes").arg(kMaxCalendarBytes);
    if (file.size() > kMaxCalendarBytes)
        return refuse(tooLarge);
    // The file may grow meanwhile: never more than the bound is read.
    const QByteArray data = file.read(kMaxCalendarBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(QStringLiteral("cannot be read"));
    if (data.size() > kMaxCalendarBytes)
        return refuse(tooLarge);
    if (const QString past = pastBounds(data); !past.isEmpty())
        return refuse(past);
    ComponentPtr root = parseText(data);
    if (!root)
        return refuse(QStringLiteral("holds no calendar"));
    if (bytes)
        *bytes = data;
    return root;
}

// A file's events named from its text alone, for a file the reader
// refuses: the UID of each VEVENT and the instant its RECURRENCE-ID names,
// read as libical would (UTC, a zone's wall clock, a floating time or a
// day in local time). None when the file cannot be opened, is past the
// bound of this look (64 MiB), or names an instant in a zone not known here.
constexpr qint64 kMaxNamedBytes = 64 * 1024 * 1024;

std::optional<QList<UnreadEvent>> eventsNamedIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxNamedBytes)
        return std::nullopt;
    const QByteArray data = file.read(kMaxNamedBytes + 1);
    if (file.error() != QFileDevice::NoError || data.size() > kMaxNamedBytes)
        return std::nullopt;
    // The logical lines, their folds joined.
    QList<QByteArray> lines;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t')))
            lines.last() += line.mid(1);
        else
            lines << line;
    }
    const auto instantOf = [](const QByteArray& head, const QByteArray& value) -> std::optional<QDateTime> {
        QByteArray zone;
        for (const QByteArray& param : head.split(';').mid(1)) {
            if (param.toUpper().startsWith("TZID="))
                zone = param.mid(5);
        }
        if (zone.size() >= 2 && zone.startsWith('"') && zone.endsWith('"'))
            zone = zone.mid(1, zone.size() - 2);
        const QByteArray v = value.trimmed();
        if (v.size() == 8) {
            const QDate day = QDate::fromString(QString::fromLatin1(v), QStringLiteral("yyyyMMdd"));
            if (!day.isValid())
                return std::nullopt;
            return QDateTime(day, QTime(0, 0), Qt::LocalTime);
        }
        const bool utc = v.endsWith('Z');
        const QDateTime wall = QDateTime::fromString(QString::fromLatin1(utc ? v.chopped(1) : v),
                                                     QStringLiteral("yyyyMMdd'T'HHmmss"));
        if (!wall.isValid())
            return std::nullopt;
        if (utc)
            return QDateTime(wall.date(), wall.time(), Qt::UTC);
        if (zone.isEmpty())
            return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
        QTimeZone tz(zone);
        if (!tz.isValid())
            tz = QTimeZone(QTimeZone::windowsIdToDefaultIanaId(zone));
        if (!tz.isValid())
            return std::nullopt;
        return QDateTime(wall.date(), wall.time(), tz).toUTC();
    };
    QList<UnreadEvent> events;
    int depth = 0;
    int eventDepth = -1;
    UnreadEvent event;
    for (const QByteArray& line : std::as_const(lines)) {
        // The name and parameters end at the first colon outside quotes.
        qsizetype colon = -1;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line.at(i) == '"')
                quoted = !quoted;
            else if (line.at(i) == ':' && !quoted) {
                colon = i;
                break;
            }
        }
        if (colon < 0)
            continue;
        const QByteArray head = line.left(colon);
        const QByteArray name = head.split(';').first().trimmed().toUpper();
        const QByteArray value = line.mid(colon + 1);
        if (name == "BEGIN") {
            ++depth;
            if (eventDepth < 0 && value.trimmed().toUpper() == "VEVENT") {
                eventDepth = depth;
                event = UnreadEvent();
            }
        } else if (name == "END") {
            if (depth == eventDepth) {
                if (!event.uid.isEmpty())
                    events << event;
                eventDepth = -1;
            }
            depth = std::max(depth - 1, 0);
        } else if (depth == eventDepth && name == "UID") {
            event.uid = QString::fromUtf8(value.trimmed());
        } else if (depth == eventDepth && name == "RECURRENCE-ID") {
            const auto instant = instantOf(head, value);
            if (!instant)
                return std::nullopt;
            event.occurrence = *instant;
        }
    }
    // A file cut short in an event (a writer still at it): the event is
    // named only if its UID came before the cut.
    if (eventDepth >= 0) {
        if (event.uid.isEmpty())
            return std::nullopt;
        events << event;
    }
    return events;
}

// What the parser noted on a text it could not read whole: never written.
void dropParserNotes(icalcomponent* component)
{
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY)) {
        icalcomponent_remove_property(component, p);
        icalproperty_free(p);
    }
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        dropParserNotes(c);
}

bool writeBytes(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!written && error)
        *error = QStringLiteral("the calendar file cannot be written: %1").arg(file.errorString());
    return written;
}

bool write(const QString& path, icalcomponent* root, QString* error)
{
    dropParserNotes(root);
    char* data = icalcomponent_as_ical_string_r(root);
    QSaveFile file(path);
    const bool written = data && file.open(QIODevice::WriteOnly) && file.write(data) == qint64(strlen(data))
        && file.commit();
    free(data);
    if (!written && error)
        *error = QStringLiteral("the calendar file cannot be written: %1").arg(file.errorString());
    return written;
}

// A rule or added dates make a series: one of its occurrences is changed or
// removed on its own.
bool isSeries(icalcomponent* master)
{
    return icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY)
        || icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY);
}

void removeComponent(icalcomponent* root, icalcomponent* c)
{
    icalcomponent_remove_component(root, c);
    icalcomponent_free(c);
}

} // namespace

CalendarStore::CalendarStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString CalendarStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Calendars");
}

QString CalendarStore::pathOf(const QString& calendarUid) const
{
    // A uid is a file name, never a path.
    if (calendarUid.isEmpty() || calendarUid.contains(u'/') || calendarUid.contains(u'\\') || calendarUid.startsWith(u'.'))
        return {};
    return m_folder + u'/' + calendarUid + QStringLiteral(".ics");
}

QList<CalendarInfo> CalendarStore::calendars(QList<UnreadCalendar>* unread) const
{
    QList<CalendarInfo> list;
    const QDir dir(m_folder);
    const bool folderWritable = QFileInfo(m_folder).isWritable();
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name)) {
        QString why;
        ComponentPtr root = parse(info.filePath(), nullptr, &why);
        if (!root) {
            if (unread) {
                UnreadCalendar file;
                file.fileName = info.fileName();
                file.uid = info.completeBaseName();
                file.reason = why;
                if (const auto named = eventsNamedIn(info.filePath())) {
                    file.named = true;
                    file.events = *named;
                    for (UnreadEvent& event : file.events)
                        event.reason = why;
                }
                unread->append(file);
            }
            continue;
        }
        CalendarInfo calendar;
        calendar.uid = info.completeBaseName();
        icalproperty* name = icalcomponent_get_first_property(root.get(), ICAL_X_PROPERTY);
        for (; name; name = icalcomponent_get_next_property(root.get(), ICAL_X_PROPERTY)) {
            if (qstrcmp(icalproperty_get_x_name(name), "X-WR-CALNAME") == 0) {
                calendar.title = text(icalproperty_get_x(name));
                break;
            }
        }
        calendar.editable = folderWritable && writable(info.filePath());
        list << calendar;
    }
    return list;
}

std::optional<QList<CalendarEvent>> CalendarStore::events(const QString& calendarUid, const QDateTime& from,
                                                          const QDateTime& to, QString* error,
                                                          QList<UnreadEvent>* refused) const
{
    const QString path = pathOf(calendarUid);
    QString why;
    ComponentPtr root = path.isEmpty() ? nullptr : parse(path, nullptr, &why);
    if (!root) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("the calendar cannot be read")
                                   : QStringLiteral("the calendar cannot be read: %1").arg(why);
        return std::nullopt;
    }
    const auto tooMany = [&] {
        if (error)
            *error = QStringLiteral("the calendar expands to more than %1 occurrences between %2 and %3")
                         .arg(kMaxOccurrences)
                         .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        return std::nullopt;
    };
    const QList<icalcomponent*> components = vevents(root.get());
    // Instants a series skips, per series uid, in msecs since 1970: a series
    // may exclude thousands of dates, each occurrence looks them up once.
    QHash<QString, QSet<qint64>> detachedInstants;
    for (icalcomponent* c : components) {
        if (hasRecurrenceId(c)) {
            if (const QDateTime instant = recurrenceId(c); instant.isValid())
                detachedInstants[text(icalcomponent_get_uid(c))].insert(instant.toMSecsSinceEpoch());
        }
    }
    QList<CalendarEvent> found;
    qint64 walkedInAll = 0;
    for (icalcomponent* c : components) {
        const CalendarEvent event = eventOf(c);
        if (!event.start.isValid()) {
            // Without its start an event is nowhere in time: never sent
            // with none, never taken for gone.
            if (refused) {
                refused->append({event.uid, event.detached ? event.occurrence : QDateTime(), event.title,
                                 QStringLiteral("%1: the event %2 has no start that can be read")
                                     .arg(QFileInfo(path).fileName(), event.uid)});
            }
            continue;
        }
        icalproperty* ruleProperty = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
        const qint64 length = event.start.secsTo(event.end);
        const QList<std::pair<QDateTime, QDateTime>> added = event.detached ? QList<std::pair<QDateTime, QDateTime>>()
                                                                           : rdates(c, length);
        if (event.detached || (!ruleProperty && added.isEmpty())) {
            if (overlaps(event, from, to)) {
                if (found.size() >= kMaxOccurrences)
                    return tooMany();
                found << event;
            }
            continue;
        }
        QSet<qint64> skipped = detachedInstants.value(event.uid);
        for (const QDateTime& excluded : exdates(c)) {
            if (excluded.isValid())
                skipped.insert(excluded.toMSecsSinceEpoch());
        }
        // The starts listed so far: an RDATE on an instance of the rule is
        // that instance, once.
        QSet<qint64> listed;
        // False past the cap.
        const auto take = [&](const QDateTime& start, const QDateTime& end) {
            if (skipped.contains(start.toMSecsSinceEpoch()) || listed.contains(start.toMSecsSinceEpoch()))
                return true;
            CalendarEvent occurrence = event;
            occurrence.start = start;
            occurrence.end = end;
            occurrence.occurrence = start;
            if (!overlaps(occurrence, from, to))
                return true;
            if (found.size() >= kMaxOccurrences)
                return false;
            listed.insert(start.toMSecsSinceEpoch());
            found << occurrence;
            return true;
        };
        if (ruleProperty) {
            const icaltimetype start = icalcomponent_get_dtstart(c);
            const icalrecurrencetype rule = icalproperty_get_rrule(ruleProperty);
            // Instances before the first one that can overlap the period are not walked.
            const QDateTime firstWanted = from.addSecs(-std::max<qint64>(length, 0));
            icalrecur_iterator* it =
                iteratorFrom(rule, start,
                             event.start.isValid() && firstWanted > event.start
                                 ? std::optional<icaltimetype>(icalAt(firstWanted, start))
                                 : std::nullopt);
            if (it) {
                int walked = 0;
                for (icaltimetype t = icalrecur_iterator_next(it);
                     !icaltime_is_null_time(t) && walked < kMaxInstancesWalked; t = icalrecur_iterator_next(it), ++walked) {
                    if (++walkedInAll > kMaxInstancesWalkedInAll) {
                        icalrecur_iterator_free(it);
                        return tooMany();
                    }
                    const QDateTime occurrenceStart = fromIcal(t);
                    if (occurrenceStart > to)
                        break;
                    if (!take(occurrenceStart, occurrenceStart.addSecs(length))) {
                        icalrecur_iterator_free(it);
                        return tooMany();
                    }
                }
                icalrecur_iterator_free(it);
            }
        } else if (event.start.isValid() && !take(event.start, event.end)) {
            // Without a rule the series' first instance is its DTSTART.
            return tooMany();
        }
        for (const auto& [start, end] : added) {
            if (++walkedInAll > kMaxInstancesWalkedInAll || !take(start, end))
                return tooMany();
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
    return found;
}

std::optional<QMap<QString, QList<QDateTime>>> CalendarStore::excludedDates(const QString& calendarUid) const
{
    const QString path = pathOf(calendarUid);
    ComponentPtr root = path.isEmpty() ? nullptr : parse(path);
    if (!root)
        return std::nullopt;
    QMap<QString, QList<QDateTime>> dates;
    for (icalcomponent* c : vevents(root.get())) {
        if (hasRecurrenceId(c))
            continue;
        const QList<QDateTime> excluded = exdates(c);
        if (!excluded.isEmpty())
            dates[text(icalcomponent_get_uid(c))] << excluded;
    }
    return dates;
}

// One file's calendar as read for changes, with the changes not yet
// written. While the file can be edited in place, the changes are texts of
// events against the text as read (its calendar as libical read it stays
// as it was, so that event indexes hold); an event whose series was changed
// already is changed after the earlier changes are joined in and the text
// read again. A file edited whole is libical's calendar, changed as it goes.
struct CalendarStore::Loaded
{
    QString path;
    // As read from disk: a file another program changed since is not written.
    QByteArray onDisk;
    QByteArray bytes;
    ComponentPtr root;
    std::unique_ptr<CalendarText> indexed;
    QList<icalcomponent*> events;
    QHash<icalcomponent*, qsizetype> indexOf;
    // Event indexes per uid.
    QHash<QString, QList<qsizetype>> byUid;
    QMap<qsizetype, QByteArray> replaced;
    QByteArray appended;
    // Uids of the series changed since the text was last read.
    QSet<QString> touched;
    // Zones (VTIMEZONE) added since.
    QSet<QString> zonesAdded;
    bool whole = false;
    bool dirty = false;

    void reindex()
    {
        events = vevents(root.get());
        indexOf.clear();
        byUid.clear();
        for (qsizetype i = 0; i < events.size(); ++i) {
            indexOf.insert(events.at(i), i);
            byUid[text(icalcomponent_get_uid(events.at(i)))] << i;
        }
    }
    bool inPlace() const { return !whole && indexed->isIndexed() && indexed->eventCount() == events.size(); }
    icalcomponent* master(const QString& uid) const
    {
        for (const qsizetype i : byUid.value(uid)) {
            if (!hasRecurrenceId(events.at(i)))
                return events.at(i);
        }
        return nullptr;
    }
    // The changes kept so far joined into the text, read again.
    bool join(QString* error)
    {
        if (replaced.isEmpty() && appended.isEmpty())
            return true;
        QByteArray joined = indexed->withChanges(replaced, appended);
        ComponentPtr again = parseText(joined);
        if (!again) {
            if (error)
                *error = QStringLiteral("%1: the edited calendar cannot be read back").arg(path);
            return false;
        }
        bytes = std::move(joined);
        root = std::move(again);
        indexed = std::make_unique<CalendarText>(bytes);
        replaced.clear();
        appended.clear();
        touched.clear();
        zonesAdded.clear();
        reindex();
        return true;
    }
    // Before a change to a series changed already.
    bool ready(const QString& uid, QString* error)
    {
        return whole || !touched.contains(uid) || join(error);
    }
};

CalendarStore::Loaded* CalendarStore::load(const QString& path, QString* why)
{
    if (const auto found = m_loaded.find(path); found != m_loaded.end())
        return found->second.get();
    auto loaded = std::make_shared<Loaded>();
    loaded->path = path;
    loaded->root = parse(path, &loaded->onDisk, why);
    if (!loaded->root)
        return nullptr;
    loaded->bytes = loaded->onDisk;
    loaded->indexed = std::make_unique<CalendarText>(loaded->bytes);
    loaded->reindex();
    Loaded* raw = loaded.get();
    m_loaded.emplace(path, std::move(loaded));
    return raw;
}

void CalendarStore::beginChanges()
{
    m_deferred = true;
}

bool CalendarStore::hasChanges() const
{
    return std::any_of(m_loaded.cbegin(), m_loaded.cend(), [](const auto& entry) { return entry.second->dirty; });
}

void CalendarStore::discardChanges()
{
    m_loaded.clear();
    m_deferred = false;
}

bool CalendarStore::commitChanges(QString* error)
{
    bool all = true;
    const auto fail = [&](const QString& why) {
        if (all && error)
            *error = why;
        all = false;
    };
    for (const auto& [path, loaded] : m_loaded) {
        if (!loaded->dirty)
            continue;
        QString why;
        // Written over, another program's change would be lost: the file is
        // left as that program made it.
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly) || current.read(kMaxCalendarBytes + 1) != loaded->onDisk) {
            fail(QStringLiteral("%1: changed by another program during the sync, left as it is").arg(path));
            continue;
        }
        current.close();
        if (loaded->whole) {
            if (!write(path, loaded->root.get(), &why))
                fail(QStringLiteral("%1: %2").arg(path, why));
            continue;
        }
        if (!loaded->join(&why) || !writeBytes(path, loaded->bytes, &why))
            fail(QStringLiteral("%1: %2").arg(path, why));
    }
    m_loaded.clear();
    m_deferred = false;
    return all;
}

bool CalendarStore::saveEvent(const QString& calendarUid, CalendarEvent& event, Span span, QString* error)
{
    const QString path = pathOf(calendarUid);
    if (m_deferred)
        return save(path, event, span, error);
    CalendarEvent saved = event;
    m_deferred = true;
    const bool done = save(path, saved, span, error) && commitChanges(error);
    discardChanges();
    if (done)
        event = saved;
    return done;
}

bool CalendarStore::removeEvent(const QString& calendarUid, const CalendarEvent& event, Span span, QString* error)
{
    const QString path = pathOf(calendarUid);
    if (m_deferred)
        return remove(path, event, span, error);
    m_deferred = true;
    const bool done = remove(path, event, span, error) && commitChanges(error);
    discardChanges();
    return done;
}

bool CalendarStore::save(const QString& path, CalendarEvent& event, Span span, QString* error)
{
    QString why;
    Loaded* cal = path.isEmpty() ? nullptr : load(path, &why);
    if (!cal || !writable(path)) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("the calendar does not take events")
                                   : QStringLiteral("the calendar does not take events: %1").arg(why);
        return false;
    }
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    CalendarEvent saved = event;
    saved.dateStamp = stamp;
    if (saved.uid.isEmpty()) {
        saved.uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        saved.detached = false;
    }
    if (!cal->ready(saved.uid, error))
        return false;
    icalcomponent* master = cal->master(saved.uid);
    const bool series = master && isSeries(master);
    // The entry the save changes; none for a new one.
    icalcomponent* target = nullptr;
    if (span == Span::ThisEvent && series && (saved.detached || saved.occurrence != eventOf(master).start)) {
        // One occurrence of a series: it becomes (or stays) a detached entry.
        saved.detached = true;
        for (const qsizetype i : cal->byUid.value(saved.uid)) {
            icalcomponent* c = cal->events.at(i);
            if (hasRecurrenceId(c) && recurrenceId(c) == saved.occurrence)
                target = c;
        }
    } else {
        saved.detached = false;
        // An occurrence of the series saved for the whole series moves the
        // series by as much as the occurrence moved.
        if (series && saved.occurrence.isValid()) {
            const CalendarEvent stored = eventOf(master);
            const qint64 moved = saved.occurrence.secsTo(saved.start);
            const qint64 length = saved.start.secsTo(saved.end);
            saved.start = stored.start.addSecs(moved);
            saved.end = saved.start.addSecs(length);
        }
        saved.occurrence = saved.start;
        target = master;
    }

    if (cal->inPlace()) {
        if (target) {
            const qsizetype at = cal->indexOf.value(target);
            const CalendarEvent before = eventOf(target);
            // A series no more: its excluded dates go with its rule.
            const bool dropExdates = !saved.detached && saved.recurrenceRule.isEmpty() && !before.recurrenceRule.isEmpty();
            if (!saved.recurrenceRule.isEmpty() && !saved.detached) {
                const icalrecurrencetype rule = icalrecurrencetype_from_string(saved.recurrenceRule.toLatin1().constData());
                if (rule.freq == ICAL_NO_RECURRENCE) {
                    if (error)
                        *error = QStringLiteral("the recurrence rule cannot be read");
                    return false;
                }
            }
            bool changed = false;
            const QByteArray edited = cal->indexed->editedEvent(at, target, before, saved, stamp, dropExdates, &changed);
            if (!changed) {
                // Nothing changed: the file and the event's stamp stay.
                saved.dateStamp = before.dateStamp;
                event = saved;
                return true;
            }
            cal->replaced.insert(at, edited);
        } else {
            icalcomponent* built = buildEvent(saved, stamp, error);
            if (!built)
                return false;
            // A zone the file does not define yet comes with the event.
            if (!hasZone(cal->root.get(), saved.timeZone) && !cal->zonesAdded.contains(saved.timeZone)) {
                if (icalcomponent* zone = zoneComponent(saved)) {
                    char* zoneText = icalcomponent_as_ical_string_r(zone);
                    cal->appended += cal->indexed->inFileForm(QByteArray(zoneText));
                    free(zoneText);
                    icalcomponent_free(zone);
                    cal->zonesAdded.insert(saved.timeZone);
                }
            }
            char* written = icalcomponent_as_ical_string_r(built);
            cal->appended += cal->indexed->inFileForm(QByteArray(written));
            free(written);
            icalcomponent_free(built);
        }
        cal->touched.insert(saved.uid);
        cal->dirty = true;
        event = saved;
        return true;
    }

    // A text this store cannot find its way in: the calendar is written
    // whole by libical, as it reads it.
    icalcomponent* root = cal->root.get();
    if (target) {
        if (!saved.detached) {
            QList<QDateTime> keptExdates;
            if (!saved.recurrenceRule.isNull())
                keptExdates = exdates(target);
            icalcomponent* built = buildEvent(saved, stamp, error);
            if (!built)
                return false;
            removeComponent(root, target);
            for (const QDateTime& when : keptExdates)
                addExdate(built, when, saved.allDay);
            icalcomponent_add_component(root, built);
            target = built;
        } else {
            removeComponent(root, target);
            target = nullptr;
        }
    }
    if (!target) {
        icalcomponent* built = buildEvent(saved, stamp, error);
        if (!built) {
            cal->reindex();
            return false;
        }
        icalcomponent_add_component(root, built);
    }
    if (!hasZone(root, saved.timeZone)) {
        if (icalcomponent* zone = zoneComponent(saved))
            icalcomponent_add_component(root, zone);
    }
    cal->whole = true;
    cal->dirty = true;
    cal->reindex();
    event = saved;
    return true;
}

bool CalendarStore::remove(const QString& path, const CalendarEvent& event, Span span, QString* error)
{
    QString why;
    Loaded* cal = path.isEmpty() ? nullptr : load(path, &why);
    if (!cal || !writable(path)) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("the calendar does not take events")
                                   : QStringLiteral("the calendar does not take events: %1").arg(why);
        return false;
    }
    if (!cal->ready(event.uid, error))
        return false;
    icalcomponent* master = cal->master(event.uid);
    const bool series = master && isSeries(master);
    // The entries that go, and whether the series gets an excluded date.
    QList<qsizetype> removed;
    bool exclude = false;
    if (span == Span::ThisEvent && series) {
        for (const qsizetype i : cal->byUid.value(event.uid)) {
            icalcomponent* c = cal->events.at(i);
            if (hasRecurrenceId(c) && recurrenceId(c) == event.occurrence)
                removed << i;
        }
        exclude = true;
    } else {
        for (const qsizetype i : cal->byUid.value(event.uid)) {
            icalcomponent* c = cal->events.at(i);
            if (span != Span::ThisEvent || !event.detached || recurrenceId(c) == event.occurrence)
                removed << i;
        }
    }
    if (removed.isEmpty() && !exclude) {
        if (error)
            *error = QStringLiteral("no such event");
        return false;
    }
    cal->dirty = true;
    if (cal->inPlace()) {
        if (exclude) {
            const qsizetype at = cal->indexOf.value(master);
            cal->replaced.insert(at, cal->indexed->withExcludedDate(at, master, event.occurrence, event.allDay));
        }
        for (const qsizetype at : std::as_const(removed))
            cal->replaced.insert(at, QByteArray());
        cal->touched.insert(event.uid);
        return true;
    }
    for (const qsizetype at : std::as_const(removed))
        removeComponent(cal->root.get(), cal->events.at(at));
    if (exclude)
        addExdate(master, event.occurrence, event.allDay);
    cal->whole = true;
    cal->reindex();
    return true;
}

bool CalendarStore::createCalendar(const QString& uid, const QString& title)
{
    const QString path = pathOf(uid);
    if (path.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    ComponentPtr root(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Orbilo//Calendars//EN"));
    icalproperty* name = icalproperty_new_x(title.toUtf8().constData());
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(root.get(), name);
    return write(path, root.get(), nullptr);
}
