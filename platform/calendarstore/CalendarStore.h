#pragma once
// The Calendar application's store on this platform: a folder of iCalendar
// files, one calendar each (uid = file name without ".ics", title its
// X-WR-CALNAME). Series expand to their occurrences through libical, with
// EXDATE applied and RECURRENCE-ID entries standing as detached
// occurrences. Files are rewritten whole, through a temporary name.
// A calendar file is outside input: a reading is bounded (see events()).
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct CalendarAlarm
{
    enum class Action { Audio, Display, Email, None };
    Action action = Action::Display;
    // Seconds relative to the start; negative is before it.
    qint64 triggerSeconds = 0;
    bool operator==(const CalendarAlarm&) const = default;
};

struct CalendarEvent
{
    // Empty for an event not yet saved.
    QString uid;
    // Null texts are absent values.
    QString title;
    QString location;
    QString notes;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    // The zone the start is written in ("UTC", an IANA name); empty for
    // floating times and dates. A series recurs in this zone's wall clock.
    QString timeZone;
    // RRULE value ("FREQ=WEEKLY;COUNT=10"); null when the event does not recur.
    QString recurrenceRule;
    QList<CalendarAlarm> alarms;
    // A detached occurrence replaces the series instance at `occurrence`;
    // an occurrence of a series carries its own instant there too.
    bool detached = false;
    QDateTime occurrence;
    // The later of DTSTAMP and LAST-MODIFIED.
    QDateTime dateStamp;
};

struct CalendarInfo
{
    QString uid;
    QString title;
    bool editable = false;
};

class CalendarStore
{
public:
    // Which part of a series a save or removal touches.
    enum class Span { ThisEvent = 0, FutureEvents = 1, AllEvents = 2 };

    explicit CalendarStore(QString folder);
    // AppDataLocation/Calendars.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // In file name order.
    QList<CalendarInfo> calendars() const;
    // Every occurrence between the two instants, by start; none when the
    // calendar cannot be read, or when it expands to more than 100,000
    // occurrences in that period or needs more than 300,000 instances
    // walked (error says which). Series are expanded over the period only.
    std::optional<QList<CalendarEvent>> events(const QString& calendarUid, const QDateTime& from,
                                               const QDateTime& to, QString* error = nullptr) const;
    // Per series uid, its EXDATE instants.
    std::optional<QMap<QString, QList<QDateTime>>> excludedDates(const QString& calendarUid) const;

    // A new event (empty uid) gets its uid here. An occurrence of a series
    // saved with ThisEvent becomes a detached entry.
    bool saveEvent(const QString& calendarUid, CalendarEvent& event, Span span, QString* error = nullptr);
    // ThisEvent removes one occurrence (an EXDATE, or its detached entry);
    // AllEvents the whole series with its detached entries.
    bool removeEvent(const QString& calendarUid, const CalendarEvent& event, Span span, QString* error = nullptr);

    // Creates an empty calendar file (for setting up and tests).
    bool createCalendar(const QString& uid, const QString& title);

private:
    QString pathOf(const QString& calendarUid) const;

    QString m_folder;
};
