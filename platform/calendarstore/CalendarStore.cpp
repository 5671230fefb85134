#include "CalendarStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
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
        if (icalproperty* trigger = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY))
            alarm.triggerSeconds = icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration);
        event.alarms << alarm;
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
    if (!value.isNull())
        icalcomponent_add_property(c, make(value.toUtf8().constData()));
}

icalcomponent* buildEvent(const CalendarEvent& event, const QDateTime& stamp, QString* error)
{
    icalcomponent* c = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(c, icalproperty_new_uid(event.uid.toUtf8().constData()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(toIcal(stamp, false)));
    icalcomponent_add_property(c, icalproperty_new_lastmodified(toIcal(stamp, false)));
    if (event.detached)
        icalcomponent_add_property(c, icalproperty_new_recurrenceid(toIcal(event.occurrence, event.allDay)));
    icalcomponent_add_property(c, icalproperty_new_dtstart(toIcal(event.start, event.allDay)));
    if (event.end.isValid())
        icalcomponent_add_property(c, icalproperty_new_dtend(toIcal(event.end, event.allDay)));
    setText(c, ICAL_SUMMARY_PROPERTY, event.title, icalproperty_new_summary);
    setText(c, ICAL_LOCATION_PROPERTY, event.location, icalproperty_new_location);
    setText(c, ICAL_DESCRIPTION_PROPERTY, event.notes, icalproperty_new_description);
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
    for (const CalendarAlarm& alarm : event.alarms) {
        icalproperty_action action = ICAL_ACTION_DISPLAY;
        switch (alarm.action) {
        case CalendarAlarm::Action::Audio: action = ICAL_ACTION_AUDIO; break;
        case CalendarAlarm::Action::Email: action = ICAL_ACTION_EMAIL; break;
        case CalendarAlarm::Action::None: action = ICAL_ACTION_NONE; break;
        case CalendarAlarm::Action::Display: break;
        }
        icalcomponent* a = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(a, icalproperty_new_action(action));
        icaltriggertype trigger = icaltriggertype_from_int(0);
        trigger.duration = icaldurationtype_from_int(int(alarm.triggerSeconds));
        icalcomponent_add_property(a, icalproperty_new_trigger(trigger));
        // Display and e-mail alarms need a text to be valid iCalendar.
        if (action == ICAL_ACTION_DISPLAY || action == ICAL_ACTION_EMAIL)
            icalcomponent_add_property(a, icalproperty_new_description("Reminder"));
        if (action == ICAL_ACTION_EMAIL)
            icalcomponent_add_property(a, icalproperty_new_summary("Reminder"));
        icalcomponent_add_component(c, a);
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

ComponentPtr parse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = file.readAll();
    icalcomponent* root = icalparser_parse_string(data.constData());
    if (root && icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        icalcomponent_free(root);
        return nullptr;
    }
    return ComponentPtr(root);
}

bool write(const QString& path, icalcomponent* root, QString* error)
{
    char* data = icalcomponent_as_ical_string_r(root);
    QSaveFile file(path);
    const bool written = data && file.open(QIODevice::WriteOnly) && file.write(data) == qint64(strlen(data))
        && file.commit();
    free(data);
    if (!written && error)
        *error = QStringLiteral("the calendar file cannot be written: %1").arg(file.errorString());
    return written;
}

icalcomponent* masterOf(icalcomponent* root, const QString& uid)
{
    for (icalcomponent* c : vevents(root)) {
        if (!hasRecurrenceId(c) && text(icalcomponent_get_uid(c)) == uid)
            return c;
    }
    return nullptr;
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

QList<CalendarInfo> CalendarStore::calendars() const
{
    QList<CalendarInfo> list;
    const QDir dir(m_folder);
    const bool folderWritable = QFileInfo(m_folder).isWritable();
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name)) {
        ComponentPtr root = parse(info.filePath());
        if (!root)
            continue;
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
                                                          const QDateTime& to, QString* error) const
{
    const QString path = pathOf(calendarUid);
    ComponentPtr root = path.isEmpty() ? nullptr : parse(path);
    if (!root) {
        if (error)
            *error = QStringLiteral("the calendar cannot be read");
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
        icalproperty* ruleProperty = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
        if (event.detached || !ruleProperty) {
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
        const qint64 length = event.start.secsTo(event.end);
        const icaltimetype start = icalcomponent_get_dtstart(c);
        const icalrecurrencetype rule = icalproperty_get_rrule(ruleProperty);
        // Instances before the first one that can overlap the period are not walked.
        const QDateTime firstWanted = from.addSecs(-std::max<qint64>(length, 0));
        icalrecur_iterator* it =
            iteratorFrom(rule, start,
                         event.start.isValid() && firstWanted > event.start
                             ? std::optional<icaltimetype>(icalAt(firstWanted, start))
                             : std::nullopt);
        if (!it)
            continue;
        int walked = 0;
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && walked < kMaxInstancesWalked;
             t = icalrecur_iterator_next(it), ++walked) {
            if (++walkedInAll > kMaxInstancesWalkedInAll) {
                icalrecur_iterator_free(it);
                return tooMany();
            }
            const QDateTime occurrenceStart = fromIcal(t);
            if (occurrenceStart > to)
                break;
            if (skipped.contains(occurrenceStart.toMSecsSinceEpoch()))
                continue;
            CalendarEvent occurrence = event;
            occurrence.start = occurrenceStart;
            occurrence.end = occurrence.start.addSecs(length);
            occurrence.occurrence = occurrence.start;
            if (!overlaps(occurrence, from, to))
                continue;
            if (found.size() >= kMaxOccurrences) {
                icalrecur_iterator_free(it);
                return tooMany();
            }
            found << occurrence;
        }
        icalrecur_iterator_free(it);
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

bool CalendarStore::saveEvent(const QString& calendarUid, CalendarEvent& event, Span span, QString* error)
{
    const QString path = pathOf(calendarUid);
    ComponentPtr root = path.isEmpty() ? nullptr : parse(path);
    if (!root || !writable(path)) {
        if (error)
            *error = QStringLiteral("the calendar does not take events");
        return false;
    }
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    CalendarEvent saved = event;
    saved.dateStamp = stamp;
    if (saved.uid.isEmpty()) {
        saved.uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        saved.detached = false;
    }
    icalcomponent* master = masterOf(root.get(), saved.uid);
    const bool series = master && icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY);
    if (span == Span::ThisEvent && series && (saved.detached || saved.occurrence != eventOf(master).start)) {
        // One occurrence of a series: it becomes (or stays) a detached entry.
        saved.detached = true;
        for (icalcomponent* c : vevents(root.get())) {
            if (hasRecurrenceId(c) && text(icalcomponent_get_uid(c)) == saved.uid && recurrenceId(c) == saved.occurrence)
                removeComponent(root.get(), c);
        }
    } else {
        saved.detached = false;
        QList<QDateTime> keptExdates;
        if (master) {
            if (!saved.recurrenceRule.isNull())
                keptExdates = exdates(master);
            removeComponent(root.get(), master);
        }
        saved.occurrence = saved.start;
        icalcomponent* built = buildEvent(saved, stamp, error);
        if (!built)
            return false;
        for (const QDateTime& when : keptExdates)
            addExdate(built, when, saved.allDay);
        icalcomponent_add_component(root.get(), built);
        if (!write(path, root.get(), error))
            return false;
        event = saved;
        return true;
    }
    icalcomponent* built = buildEvent(saved, stamp, error);
    if (!built)
        return false;
    icalcomponent_add_component(root.get(), built);
    if (!write(path, root.get(), error))
        return false;
    event = saved;
    return true;
}

bool CalendarStore::removeEvent(const QString& calendarUid, const CalendarEvent& event, Span span, QString* error)
{
    const QString path = pathOf(calendarUid);
    ComponentPtr root = path.isEmpty() ? nullptr : parse(path);
    if (!root || !writable(path)) {
        if (error)
            *error = QStringLiteral("the calendar does not take events");
        return false;
    }
    icalcomponent* master = masterOf(root.get(), event.uid);
    const bool series = master && icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY);
    bool removed = false;
    if (span == Span::ThisEvent && series) {
        for (icalcomponent* c : vevents(root.get())) {
            if (hasRecurrenceId(c) && text(icalcomponent_get_uid(c)) == event.uid && recurrenceId(c) == event.occurrence) {
                removeComponent(root.get(), c);
                removed = true;
            }
        }
        addExdate(master, event.occurrence, event.allDay);
        removed = true;
    } else {
        for (icalcomponent* c : vevents(root.get())) {
            if (text(icalcomponent_get_uid(c)) == event.uid
                && (span != Span::ThisEvent || !event.detached || recurrenceId(c) == event.occurrence)) {
                removeComponent(root.get(), c);
                removed = true;
            }
        }
    }
    if (!removed) {
        if (error)
            *error = QStringLiteral("no such event");
        return false;
    }
    return write(path, root.get(), error);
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
