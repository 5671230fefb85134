#pragma once
// A calendar file's text as its writer left it, with where each of its
// events stands, so that one event can be edited, added or cut and every
// other byte of the file stays as it was. An edited event keeps each line
// whose part of the event did not change, byte for byte; the lines of what
// changed are written anew in the forms the lines they replace had (the
// TZID of a time, a DURATION for a length).
#include "CalendarStore.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>

#include <libical/ical.h>

// A VALARM of the alarm, the caller's to free (or to add to an event).
icalcomponent* newAlarmComponent(const CalendarAlarm& alarm);

class CalendarText
{
public:
    explicit CalendarText(QByteArray bytes);

    const QByteArray& bytes() const { return m_bytes; }
    const QByteArray& eol() const { return m_eol; }
    // Whether the events and the calendar's end were found: the file can be
    // edited in place.
    bool isIndexed() const { return m_indexed; }
    // The file's events in its order (libical's order of its VEVENTs).
    qsizetype eventCount() const { return m_events.size(); }

    // Event index as after, from before (as read from original, a VEVENT
    // of the file), stamped at stamp. dropExdates drops its EXDATE lines.
    // changed is false when the event stays as it is.
    QByteArray editedEvent(qsizetype index, icalcomponent* original, const CalendarEvent& before,
                           const CalendarEvent& after, const QDateTime& stamp, bool dropExdates,
                           bool* changed = nullptr) const;
    // Event index with one more EXDATE, in the form of its DTSTART.
    QByteArray withExcludedDate(qsizetype index, icalcomponent* original, const QDateTime& when, bool allDay) const;
    // An event's text: a VEVENT libical wrote, in the file's line ends.
    QByteArray inFileForm(const QByteArray& written) const;

    // The text changes, and is looked through again.
    void replaceEvent(qsizetype index, const QByteArray& text);
    void removeEvent(qsizetype index) { replaceEvent(index, {}); }
    // Before the calendar's END.
    void appendEvent(const QByteArray& text);
    // The text with many changes at once, each event's against this text:
    // events replaced (an empty text cuts one) and new ones added before
    // the calendar's END. The text itself stays.
    QByteArray withChanges(const QMap<qsizetype, QByteArray>& replaced, const QByteArray& appended) const;

    struct Line
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        QByteArray text;
        QByteArray name;
        QList<QPair<QByteArray, QByteArray>> params;
        QByteArray value;
        QByteArray param(const char* name) const;
    };

private:
    struct Item
    {
        enum class Kind { Property, Alarm, Component } kind = Kind::Property;
        qsizetype begin = 0;
        qsizetype end = 0;
        Line line;
    };
    struct Event
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        Line first;
        Line last;
        QList<Item> items;
    };
    void index();

    QByteArray m_bytes;
    QByteArray m_eol = "\r\n";
    QList<Event> m_events;
    qsizetype m_calendarEnd = -1;
    bool m_indexed = false;
};
