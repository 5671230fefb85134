#include "CalendarText.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <functional>

icalcomponent* newAlarmComponent(const CalendarAlarm& alarm)
{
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
    return a;
}

namespace {

using Line = CalendarText::Line;

constexpr qsizetype kFoldWidth = 75;

QByteArray upper(QByteArray text)
{
    return text.toUpper();
}

// Splits at a separator outside double quotes.
QList<QByteArray> splitOutside(const QByteArray& text, char separator)
{
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

void parse(Line& line)
{
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.text.size(); ++i) {
        const char c = line.text.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    const QByteArray head = colon < 0 ? line.text : line.text.left(colon);
    const QList<QByteArray> parts = splitOutside(head, ';');
    line.name = upper(parts.first().trimmed());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts.at(i).indexOf('=');
        if (equals < 0)
            line.params.append({upper(parts.at(i).trimmed()), {}});
        else
            line.params.append({upper(parts.at(i).left(equals).trimmed()), parts.at(i).mid(equals + 1)});
    }
    line.value = colon < 0 ? QByteArray() : line.text.mid(colon + 1);
}

// Logical lines with their byte ranges (line ends and folds included).
QList<Line> linesOf(const QByteArray& bytes)
{
    QList<Line> lines;
    qsizetype pos = 0;
    const auto lineEnd = [&](qsizetype from, qsizetype* next) {
        qsizetype end = from;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        *next = end;
        if (*next < bytes.size()) {
            if (bytes.at(*next) == '\r' && *next + 1 < bytes.size() && bytes.at(*next + 1) == '\n')
                *next += 2;
            else
                *next += 1;
        }
        return end;
    };
    while (pos < bytes.size()) {
        Line line;
        line.begin = pos;
        qsizetype next = 0;
        const qsizetype end = lineEnd(pos, &next);
        line.text = bytes.mid(pos, end - pos);
        while (next < bytes.size() && (bytes.at(next) == ' ' || bytes.at(next) == '\t')) {
            qsizetype after = 0;
            const qsizetype foldEnd = lineEnd(next, &after);
            line.text += bytes.mid(next + 1, foldEnd - next - 1);
            next = after;
        }
        line.end = next;
        pos = next;
        if (line.text.trimmed().isEmpty())
            continue;
        parse(line);
        lines.append(line);
    }
    return lines;
}

QByteArray folded(const QByteArray& bytes, const QByteArray& eol)
{
    QByteArray out;
    qsizetype start = 0;
    qsizetype width = kFoldWidth;
    while (bytes.size() - start > width) {
        qsizetype end = start + width;
        // Never split a UTF-8 sequence.
        while (end > start && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        out += bytes.mid(start, end - start) + eol + ' ';
        start = end;
        width = kFoldWidth - 1;
    }
    return out + bytes.mid(start) + eol;
}

QByteArray escapedText(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case ';': out += QStringLiteral("\\;"); break;
        case ',': out += QStringLiteral("\\,"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': break;
        default: out += c;
        }
    }
    return out.toUtf8();
}

QByteArray paramValue(const QString& value)
{
    QString clean = value;
    clean.remove(u'"');
    const QByteArray bytes = clean.toUtf8();
    return bytes.contains(':') || bytes.contains(';') || bytes.contains(',') ? '"' + bytes + '"' : bytes;
}

using Param = QPair<QByteArray, QByteArray>;
using Params = QList<Param>;

Params paramsBut(const Line* like, std::initializer_list<const char*> dropped)
{
    Params params;
    if (!like)
        return params;
    for (const auto& param : like->params) {
        if (std::none_of(dropped.begin(), dropped.end(), [&](const char* name) { return param.first == name; }))
            params.append(param);
    }
    return params;
}

QByteArray lineText(const QByteArray& name, const Params& params, const QByteArray& value, const QByteArray& eol)
{
    QByteArray line = name;
    for (const auto& [key, text] : params) {
        line += ';' + key;
        if (!text.isNull())
            line += '=' + text;
    }
    return folded(line + ':' + value, eol);
}

QString plain(const QString& text)
{
    return text.isNull() ? QString() : text;
}

bool sameText(const QString& a, const QString& b)
{
    return (a.isEmpty() && b.isEmpty()) || a == b;
}

QByteArray wallClock(int year, int month, int day, int hour, int minute, int second)
{
    return QString::asprintf("%04d%02d%02dT%02d%02d%02d", year, month, day, hour, minute, second).toLatin1();
}

QByteArray dateText(const QDate& day)
{
    return QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day()).toLatin1();
}

QByteArray utcText(const QDateTime& when)
{
    const QDateTime utc = when.toUTC();
    return wallClock(utc.date().year(), utc.date().month(), utc.date().day(), utc.time().hour(), utc.time().minute(),
                     utc.time().second())
        + 'Z';
}

// A time in the form of the line it replaces: a date for an all-day event,
// the wall clock of its TZID (its zone as the file defines it), a floating
// time, or UTC.
QByteArray timeLine(const QByteArray& name, const Line* like, const QDateTime& when, bool allDay,
                    const icaltimezone* zone, const QByteArray& eol)
{
    Params params = paramsBut(like, {"TZID", "VALUE"});
    const QByteArray tzid = like ? like->param("TZID") : QByteArray();
    if (allDay) {
        params.append(Param("VALUE", "DATE"));
        return lineText(name, params, dateText(when.toLocalTime().date()), eol);
    }
    if (!tzid.isEmpty() && zone && zone != icaltimezone_get_utc_timezone()) {
        const icaltimetype t = icaltime_from_timet_with_zone(time_t(when.toSecsSinceEpoch()), 0,
                                                             const_cast<icaltimezone*>(zone));
        params.prepend(Param("TZID", tzid));
        return lineText(name, params, wallClock(t.year, t.month, t.day, t.hour, t.minute, t.second), eol);
    }
    const bool floating = like && tzid.isEmpty() && !like->value.trimmed().endsWith('Z')
        && upper(like->param("VALUE")) != "DATE";
    if (floating) {
        const QDateTime local = when.toLocalTime();
        return lineText(name, params,
                        wallClock(local.date().year(), local.date().month(), local.date().day(), local.time().hour(),
                                  local.time().minute(), local.time().second()),
                        eol);
    }
    return lineText(name, params, utcText(when), eol);
}

QByteArray durationText(qint64 seconds)
{
    char* text = icaldurationtype_as_ical_string_r(icaldurationtype_from_int(int(std::max<qint64>(seconds, 0))));
    const QByteArray out(text);
    free(text);
    return out;
}

QString normalisedRule(const QString& rule)
{
    if (rule.isEmpty())
        return {};
    icalrecurrencetype recurrence = icalrecurrencetype_from_string(rule.toLatin1().constData());
    if (recurrence.freq == ICAL_NO_RECURRENCE)
        return rule;
    return QString::fromLatin1(icalrecurrencetype_as_string(&recurrence));
}

const char* partstatOf(int status)
{
    switch (status) {
    case 1: return "ACCEPTED";
    case 2: return "DECLINED";
    case 3: return "NEEDS-ACTION";
    case 4: return "TENTATIVE";
    default: return nullptr;
    }
}

QByteArray attendeeLine(const CalendarAttendee& attendee, const Line* like, const QByteArray& eol)
{
    Params params = paramsBut(like, {"CN", "PARTSTAT", "ROLE", "CUTYPE"});
    if (!attendee.name.isEmpty())
        params.prepend(Param("CN", paramValue(attendee.name)));
    if (const char* partstat = partstatOf(attendee.status))
        params.append(Param("PARTSTAT", partstat));
    else if (like && !like->param("PARTSTAT").isEmpty())
        params.append(Param("PARTSTAT", like->param("PARTSTAT")));
    const QByteArray role = like ? upper(like->param("ROLE")) : QByteArray();
    switch (attendee.type) {
    case 1: params.append(Param("ROLE", role == "CHAIR" ? QByteArray("CHAIR") : QByteArray("REQ-PARTICIPANT"))); break;
    case 2: params.append(Param("ROLE", "OPT-PARTICIPANT")); break;
    case 3: {
        const QByteArray cutype = like ? upper(like->param("CUTYPE")) : QByteArray();
        params.append(Param("CUTYPE", cutype == "ROOM" ? QByteArray("ROOM") : QByteArray("RESOURCE")));
        if (!role.isEmpty())
            params.append(Param("ROLE", role));
        break;
    }
    default:
        if (!role.isEmpty())
            params.append(Param("ROLE", role));
    }
    return lineText("ATTENDEE", params, "mailto:" + attendee.email.toUtf8(), eol);
}

QByteArray organizerLine(const CalendarEvent& event, const Line* like, const QByteArray& eol)
{
    Params params = paramsBut(like, {"CN"});
    if (!event.organizerName.isEmpty())
        params.prepend(Param("CN", paramValue(event.organizerName)));
    return lineText("ORGANIZER", params, "mailto:" + event.organizer.toUtf8(), eol);
}

QByteArray alarmText(const CalendarAlarm& alarm)
{
    icalcomponent* a = newAlarmComponent(alarm);
    char* text = icalcomponent_as_ical_string_r(a);
    const QByteArray out(text);
    free(text);
    icalcomponent_free(a);
    return out;
}

// For each item of before: the item of after kept in its place, else -1;
// after's items left over.
template <class T>
void plan(const QList<T>& before, const QList<T>& after, QList<qsizetype>* kept, QList<qsizetype>* replaced,
          QList<qsizetype>* extra)
{
    kept->fill(-1, before.size());
    replaced->fill(-1, before.size());
    QList<bool> taken(after.size(), false);
    for (qsizetype i = 0; i < before.size(); ++i) {
        for (qsizetype j = 0; j < after.size(); ++j) {
            if (!taken.at(j) && before.at(i) == after.at(j)) {
                (*kept)[i] = j;
                taken[j] = true;
                break;
            }
        }
    }
    qsizetype next = 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (kept->at(i) >= 0)
            continue;
        while (next < after.size() && taken.at(next))
            ++next;
        if (next < after.size()) {
            (*replaced)[i] = next;
            taken[next] = true;
        }
    }
    for (qsizetype j = 0; j < after.size(); ++j) {
        if (!taken.at(j))
            extra->append(j);
    }
}

} // namespace

QByteArray CalendarText::Line::param(const char* wanted) const
{
    for (const auto& [key, value] : params) {
        if (key == wanted) {
            QByteArray text = value;
            if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
                text = text.mid(1, text.size() - 2);
            return text;
        }
    }
    return {};
}

CalendarText::CalendarText(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    const qsizetype lf = m_bytes.indexOf('\n');
    m_eol = lf > 0 && m_bytes.at(lf - 1) == '\r' ? QByteArray("\r\n") : lf >= 0 ? QByteArray("\n") : QByteArray("\r\n");
    index();
}

void CalendarText::index()
{
    m_events.clear();
    m_calendarEnd = -1;
    m_indexed = false;
    int depth = 0;
    bool inEvent = false;
    int componentDepth = 0;
    Item component;
    Event event;
    for (const Line& line : linesOf(m_bytes)) {
        const QByteArray value = upper(line.value.trimmed());
        if (line.name == "BEGIN") {
            if (depth == 1 && value == "VEVENT") {
                inEvent = true;
                event = Event();
                event.begin = line.begin;
                event.first = line;
            } else if (inEvent) {
                if (componentDepth == 0) {
                    component = Item();
                    component.kind = value == "VALARM" ? Item::Kind::Alarm : Item::Kind::Component;
                    component.begin = line.begin;
                }
                ++componentDepth;
            }
            ++depth;
            continue;
        }
        if (line.name == "END") {
            --depth;
            if (depth < 0)
                return;
            if (inEvent && componentDepth > 0) {
                if (--componentDepth == 0) {
                    component.end = line.end;
                    event.items.append(component);
                }
            } else if (inEvent && depth == 1) {
                event.end = line.end;
                event.last = line;
                m_events.append(event);
                inEvent = false;
            } else if (depth == 0 && value == "VCALENDAR") {
                m_calendarEnd = line.begin;
            }
            continue;
        }
        if (inEvent && componentDepth == 0)
            event.items.append({Item::Kind::Property, line.begin, line.end, line});
    }
    m_indexed = m_calendarEnd >= 0 && !inEvent && depth == 0;
}

QByteArray CalendarText::inFileForm(const QByteArray& written) const
{
    QByteArray text = written;
    text.replace("\r\n", "\n");
    if (m_eol != "\n")
        text.replace("\n", m_eol);
    return text;
}

void CalendarText::replaceEvent(qsizetype index, const QByteArray& text)
{
    const Event& event = m_events.at(index);
    m_bytes.replace(event.begin, event.end - event.begin, text);
    this->index();
}

void CalendarText::appendEvent(const QByteArray& text)
{
    m_bytes.insert(m_calendarEnd, text);
    index();
}

QByteArray CalendarText::withChanges(const QMap<qsizetype, QByteArray>& replaced, const QByteArray& appended) const
{
    QByteArray out;
    out.reserve(m_bytes.size() + appended.size());
    qsizetype pos = 0;
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {
        const Event& event = m_events.at(it.key());
        out += QByteArrayView(m_bytes).sliced(pos, event.begin - pos);
        out += it.value();
        pos = event.end;
    }
    const qsizetype end = std::max(m_calendarEnd, pos);
    out += QByteArrayView(m_bytes).sliced(pos, end - pos);
    out += appended;
    out += QByteArrayView(m_bytes).sliced(end);
    return out;
}

QByteArray CalendarText::withExcludedDate(qsizetype index, icalcomponent* original, const QDateTime& when,
                                          bool allDay) const
{
    const Event& event = m_events.at(index);
    const Line* start = nullptr;
    // After the last EXDATE, else before the first component, else before END.
    qsizetype afterExdate = -1;
    qsizetype beforeComponent = -1;
    for (const Item& item : event.items) {
        if (item.kind != Item::Kind::Property) {
            if (beforeComponent < 0)
                beforeComponent = item.begin;
            continue;
        }
        if (item.line.name == "DTSTART" && !start)
            start = &item.line;
        if (item.line.name == "EXDATE")
            afterExdate = item.end;
    }
    const qsizetype insertAt = afterExdate >= 0 ? afterExdate : beforeComponent >= 0 ? beforeComponent : event.last.begin;
    // The form of DTSTART, without its other parameters.
    Line like;
    if (start) {
        like.value = start->value;
        if (!start->param("TZID").isEmpty())
            like.params.append(Param("TZID", start->param("TZID")));
    }
    const icaltimetype dtstart = icalcomponent_get_dtstart(original);
    QByteArray text = m_bytes.mid(event.begin, event.end - event.begin);
    text.insert(insertAt - event.begin, timeLine("EXDATE", start ? &like : nullptr, when, allDay, dtstart.zone, m_eol));
    return text;
}

QByteArray CalendarText::editedEvent(qsizetype index, icalcomponent* original, const CalendarEvent& before,
                                     const CalendarEvent& after, const QDateTime& stamp, bool dropExdates,
                                     bool* changedOut) const
{
    const Event& event = m_events.at(index);
    const bool titleChanged = !sameText(before.title, after.title);
    const bool locationChanged = !sameText(before.location, after.location);
    const bool notesChanged = !sameText(before.notes, after.notes);
    const bool timesChanged = before.allDay != after.allDay || before.start != after.start || before.end != after.end;
    const bool ruleChanged = normalisedRule(plain(before.recurrenceRule)) != normalisedRule(plain(after.recurrenceRule));
    const bool organizerChanged = before.organizer.compare(after.organizer, Qt::CaseInsensitive) != 0;
    // CLASS, STATUS and TRANSP: their values as written, one line each.
    const struct
    {
        const char* name;
        QString before;
        QString after;
    } states[] = {{"CLASS", before.classification, after.classification},
                  {"STATUS", before.status, after.status},
                  {"TRANSP", before.transparency, after.transparency}};
    bool statesChanged = false;
    for (const auto& state : states)
        statesChanged = statesChanged || state.before.compare(state.after, Qt::CaseInsensitive) != 0;

    QList<qsizetype> alarmKept, alarmReplaced, alarmExtra;
    plan(before.alarms, after.alarms, &alarmKept, &alarmReplaced, &alarmExtra);
    QList<qsizetype> attendeeKept, attendeeReplaced, attendeeExtra;
    plan(before.attendees, after.attendees, &attendeeKept, &attendeeReplaced, &attendeeExtra);

    qsizetype alarmItems = 0;
    qsizetype attendeeLines = 0;
    bool hasEnd = false;
    bool hasDuration = false;
    bool hasModified = false;
    for (const Item& item : event.items) {
        if (item.kind == Item::Kind::Alarm)
            ++alarmItems;
        if (item.kind != Item::Kind::Property)
            continue;
        attendeeLines += item.line.name == "ATTENDEE" ? 1 : 0;
        hasEnd = hasEnd || item.line.name == "DTEND";
        hasDuration = hasDuration || item.line.name == "DURATION";
        hasModified = hasModified || item.line.name == "LAST-MODIFIED";
    }
    // Should libical have read the alarms or attendees otherwise than the
    // lines stand, the changed ones are written whole.
    const bool alarmsByPosition = alarmItems == before.alarms.size();
    const bool attendeesByPosition = attendeeLines == before.attendees.size();
    const bool alarmsChanged = before.alarms != after.alarms;
    const bool attendeesChanged = before.attendees != after.attendees;
    const bool changed = titleChanged || locationChanged || notesChanged || timesChanged || ruleChanged
        || organizerChanged || alarmsChanged || attendeesChanged || dropExdates || statesChanged;
    if (changedOut)
        *changedOut = changed;
    if (!changed)
        return m_bytes.mid(event.begin, event.end - event.begin);

    const icaltimetype dtstart = icalcomponent_get_dtstart(original);
    const icaltimezone* endZone = dtstart.zone;
    if (icalproperty* end = icalcomponent_get_first_property(original, ICAL_DTEND_PROPERTY)) {
        const icaltimetype t = icalproperty_get_datetime_with_component(end, original);
        if (t.zone)
            endZone = t.zone;
    }
    const QDateTime defaultEnd = after.allDay ? after.start.addDays(1) : after.start;
    const Line* startLine = nullptr;
    for (const Item& item : event.items) {
        if (item.kind == Item::Kind::Property && item.line.name == "DTSTART") {
            startLine = &item.line;
            break;
        }
    }

    // Lines the event did not have, before its first component.
    QByteArray added;
    const auto textLine = [&](const char* name, const QString& text, const Line* like) {
        return lineText(name, paramsBut(like, {"ALTREP"}), escapedText(text), m_eol);
    };
    QSet<QByteArray> seen;
    for (const Item& item : event.items) {
        if (item.kind == Item::Kind::Property)
            seen.insert(item.line.name);
    }
    if (titleChanged && !after.title.isEmpty() && !seen.contains("SUMMARY"))
        added += textLine("SUMMARY", after.title, nullptr);
    if (locationChanged && !after.location.isEmpty() && !seen.contains("LOCATION"))
        added += textLine("LOCATION", after.location, nullptr);
    if (notesChanged && !after.notes.isEmpty() && !seen.contains("DESCRIPTION"))
        added += textLine("DESCRIPTION", after.notes, nullptr);
    if (timesChanged && !hasEnd && !hasDuration && after.end != defaultEnd)
        added += timeLine("DTEND", startLine, after.end, after.allDay, dtstart.zone, m_eol);
    if (ruleChanged && !after.recurrenceRule.isEmpty() && !seen.contains("RRULE"))
        added += lineText("RRULE", {}, after.recurrenceRule.toLatin1(), m_eol);
    if (organizerChanged && !after.organizer.isEmpty() && !seen.contains("ORGANIZER"))
        added += organizerLine(after, nullptr, m_eol);
    for (const auto& state : states) {
        if (state.before.compare(state.after, Qt::CaseInsensitive) != 0 && !state.after.isEmpty() && !seen.contains(state.name))
            added += lineText(state.name, {}, state.after.toUtf8(), m_eol);
    }
    if (!hasModified)
        added += lineText("LAST-MODIFIED", {}, utcText(stamp), m_eol);

    QByteArray out = m_bytes.mid(event.first.begin, event.first.end - event.first.begin);
    QSet<QByteArray> done;
    bool addedWritten = false;
    qsizetype alarm = 0;
    qsizetype attendee = 0;
    const auto writeAdded = [&] {
        if (!addedWritten) {
            out += added;
            if (attendeesChanged) {
                for (qsizetype j = 0; j < after.attendees.size(); ++j) {
                    // Read otherwise than the lines stand, the file's
                    // attendees stay, the new ones are added.
                    const bool extra = attendeesByPosition ? attendeeExtra.contains(j)
                                                           : !before.attendees.contains(after.attendees.at(j));
                    if (extra)
                        out += attendeeLine(after.attendees.at(j), nullptr, m_eol);
                }
            }
            addedWritten = true;
        }
    };
    for (const Item& item : event.items) {
        const QByteArray raw = m_bytes.mid(item.begin, item.end - item.begin);
        if (item.kind == Item::Kind::Alarm) {
            writeAdded();
            const qsizetype at = alarm++;
            if (!alarmsChanged || !alarmsByPosition || alarmKept.value(at, -1) >= 0) {
                out += raw;
            } else if (alarmReplaced.value(at, -1) >= 0 && after.alarms.at(alarmReplaced.at(at)).fromStart) {
                out += inFileForm(alarmText(after.alarms.at(alarmReplaced.at(at))));
            }
            continue;
        }
        if (item.kind == Item::Kind::Component) {
            writeAdded();
            out += raw;
            continue;
        }
        const Line& line = item.line;
        const QByteArray& name = line.name;
        const bool first = !done.contains(name);
        done.insert(name);
        if (name == "SUMMARY" && first && titleChanged) {
            if (!after.title.isEmpty())
                out += textLine("SUMMARY", after.title, &line);
        } else if (name == "LOCATION" && first && locationChanged) {
            if (!after.location.isEmpty())
                out += textLine("LOCATION", after.location, &line);
        } else if (name == "DESCRIPTION" && first && notesChanged) {
            if (!after.notes.isEmpty())
                out += textLine("DESCRIPTION", after.notes, &line);
        } else if (name == "DTSTART" && first && timesChanged) {
            out += timeLine("DTSTART", &line, after.start, after.allDay, dtstart.zone, m_eol);
        } else if (name == "DTEND" && first && timesChanged) {
            out += timeLine("DTEND", &line, after.end, after.allDay, endZone, m_eol);
        } else if (name == "DURATION" && first && timesChanged) {
            out += lineText("DURATION", paramsBut(&line, {}), durationText(after.start.secsTo(after.end)), m_eol);
        } else if (name == "RRULE" && first && ruleChanged) {
            if (!after.recurrenceRule.isEmpty())
                out += lineText("RRULE", paramsBut(&line, {}), after.recurrenceRule.toLatin1(), m_eol);
        } else if (name == "EXDATE" && dropExdates) {
        } else if (name == "ORGANIZER" && first && organizerChanged) {
            if (!after.organizer.isEmpty())
                out += organizerLine(after, &line, m_eol);
        } else if (name == "ATTENDEE" && attendeesChanged) {
            const qsizetype at = attendee++;
            if (!attendeesByPosition || attendeeKept.value(at, -1) >= 0)
                out += raw;
            else if (attendeeReplaced.value(at, -1) >= 0)
                out += attendeeLine(after.attendees.at(attendeeReplaced.at(at)), &line, m_eol);
        } else if (const auto state = std::find_if(std::begin(states), std::end(states),
                                                   [&](const auto& s) { return name == s.name; });
                   state != std::end(states) && first
                   && state->before.compare(state->after, Qt::CaseInsensitive) != 0) {
            if (!state->after.isEmpty())
                out += lineText(name, paramsBut(&line, {}), state->after.toUtf8(), m_eol);
        } else if (name == "DTSTAMP" || name == "LAST-MODIFIED") {
            out += lineText(name, paramsBut(&line, {"VALUE"}), utcText(stamp), m_eol);
        } else if (name == "X-LIC-ERROR") {
            // A parser's note on the text, never the event's.
        } else {
            out += raw;
        }
    }
    writeAdded();
    for (const qsizetype j : alarmsByPosition ? alarmExtra : QList<qsizetype>()) {
        if (after.alarms.at(j).fromStart)
            out += inFileForm(alarmText(after.alarms.at(j)));
    }
    if (!alarmsByPosition && alarmsChanged) {
        for (const CalendarAlarm& now : after.alarms) {
            if (now.fromStart && !before.alarms.contains(now))
                out += inFileForm(alarmText(now));
        }
    }
    out += m_bytes.mid(event.last.begin, event.last.end - event.last.begin);
    return out;
}
