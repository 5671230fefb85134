#pragma once
// The Calendar application's store on this platform: a folder of iCalendar
// files, one calendar each (uid = file name without ".ics", title its
// X-WR-CALNAME). Series expand to their occurrences through libical: the
// RRULE's instances with the RDATEs added (each a time, a day or a period of
// its own length), EXDATE applied and RECURRENCE-ID entries standing as
// detached occurrences. A calendar file is outside input: its text is
// bounded before it is parsed (see calendars()), and a reading is bounded
// (see events()).
//
// The files are shared with other programs: a save edits the event in the
// file's text in place, its unchanged lines byte for byte (its UID, the
// TZID of its times with the file's VTIMEZONE, attendees, categories, X-
// properties and alarms the phone cannot hold), and leaves every other
// event of the file as it was. A file is written through a temporary name.
//
// Between beginChanges() and commitChanges() saves and removals are kept in
// memory: each file is read once and written once, however many of its
// events change (readings still see the files as they stand on disk).
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <map>
#include <memory>
#include <optional>

struct CalendarAlarm
{
    enum class Action { Audio, Display, Email, None };
    Action action = Action::Display;
    // Seconds relative to the start (or the end); negative is before it.
    qint64 triggerSeconds = 0;
    // False for an alarm at a fixed time or relative to the end: kept in
    // the file as it is (a save never writes one).
    bool fromStart = true;
    // Relative to the end; or, when valid, at this fixed time.
    bool fromEnd = false;
    QDateTime at = QDateTime();
    bool operator==(const CalendarAlarm&) const = default;
};

struct CalendarAttendee
{
    QString name;
    // Without "mailto:".
    QString email;
    // As the phone numbers them: 0 none, 1 accepted, 2 declined, 3 invited
    // (needs action), 4 tentative.
    int status = 0;
    // 0 none, 1 required, 2 optional, 3 a resource.
    int type = 0;
    bool operator==(const CalendarAttendee&) const = default;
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
    QList<CalendarAttendee> attendees;
    // The organizer's address (without "mailto:") and name.
    QString organizer;
    QString organizerName;
    // A detached occurrence replaces the series instance at `occurrence`;
    // an occurrence of a series carries its own instant there too.
    bool detached = false;
    QDateTime occurrence;
    // The later of DTSTAMP and LAST-MODIFIED.
    QDateTime dateStamp;
    // CLASS, STATUS and TRANSP as written ("PRIVATE", "CONFIRMED",
    // "TRANSPARENT"); null when absent.
    QString classification;
    QString status;
    QString transparency;
};

// An event known only by its uid (and, for a detached entry, the instant
// it replaces): one that cannot be read, or one of a file that cannot.
struct UnreadEvent
{
    QString uid;
    // Null for a series or a single event.
    QDateTime occurrence;
    // As far as it could be read.
    QString title;
    // Naming the file and the event.
    QString reason;
};

// A calendar file the store passes over, and why.
struct UnreadCalendar
{
    QString fileName;
    QString uid;
    // Naming the file.
    QString reason;
    // Whether its events could be named from its text, and which.
    bool named = false;
    QList<UnreadEvent> events;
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

    // In file name order. A file that cannot be read, passes a bound of the
    // reader (16 MiB, a line of 256 Ki characters as written or 4 Mi
    // unfolded, 64 parameters a property, 200,000 components or 16 nested)
    // or holds no calendar is no calendar: it goes to unread with its
    // reason, and every reading of it fails saying so. Its events are named
    // from its lines where it can be opened and is within 64 MiB (their
    // UID and RECURRENCE-ID lines), so that what was paired with them can
    // be left as it stands.
    QList<CalendarInfo> calendars(QList<UnreadCalendar>* unread = nullptr) const;
    // Every occurrence between the two instants, by start; none when the
    // calendar cannot be read, or when it expands to more than 100,000
    // occurrences in that period or needs more than 300,000 instances
    // walked (error says which). Series are expanded over the period only.
    // An event without a start that can be read is not among them: it goes
    // to refused, whatever the period.
    std::optional<QList<CalendarEvent>> events(const QString& calendarUid, const QDateTime& from,
                                               const QDateTime& to, QString* error = nullptr,
                                               QList<UnreadEvent>* refused = nullptr) const;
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

    // Saves and removals from here on are kept in memory until
    // commitChanges(), which writes each changed file once.
    void beginChanges();
    // Writes every file changed since beginChanges(); false, error naming
    // the file, when one could not be written or was changed on disk by
    // another program meanwhile (that file is left as the other program
    // made it). The other files are still written. Saves write at once again.
    bool commitChanges(QString* error = nullptr);
    // The changes not written are dropped; saves write at once again.
    void discardChanges();
    // Whether a change is waiting for commitChanges().
    bool hasChanges() const;

private:
    struct Loaded;
    QString pathOf(const QString& calendarUid) const;
    Loaded* load(const QString& path, QString* why);
    bool save(const QString& path, CalendarEvent& event, Span span, QString* error);
    bool remove(const QString& path, const CalendarEvent& event, Span span, QString* error);

    QString m_folder;
    bool m_deferred = false;
    // The files read for changes, by path.
    std::map<QString, std::shared_ptr<Loaded>> m_loaded;
};
