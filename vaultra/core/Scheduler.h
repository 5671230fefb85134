#pragma once
// Reads one iCalendar recurrence rule for an event start, completes it with
// defaults taken from the start, prints it back and expands it into the
// occurrences of a window less the exception dates.
//
// Each scheduler owns its calendar (a Gregorian calendar in its zone), so
// schedulers of different zones may live side by side; one scheduler is
// still single-threaded (the expansion keeps working state in it).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

class Scheduler
{
public:
    // The calendar is the user's current one (the system zone); a null rule
    // leaves the rule empty.
    Scheduler(const QDateTime& date, const QString& rule);
    // The calendar is a Gregorian calendar in the named zone (the system
    // zone when the name is unknown).
    Scheduler(const QDateTime& date, const QString& rule, const QString& timeZone);

    void initReccurenceRules();
    void addReccurenceRules(const QString& rule);
    void addExceptionDates(const QList<QDateTime>& dates);
    void removeExceptionDates();

    QString getRule() const;

    // Bounds in seconds since 1970; none for an unbounded rule without a full
    // window.
    std::optional<QList<QDateTime>> allOccurencesSince(std::optional<double> since, std::optional<double> until);
    std::optional<QList<QDateTime>> occurencesBetween(const QDateTime& from, const QDateTime& andDate);

    bool checkRule(const QDateTime& cursor) const;
    bool checkDay(const QDateTime& day) const;
    QDateTime nextPeriod(const QDateTime& date) const;
    QList<QDateTime> findWeeksDay(int year, int month, int ordinal, const QString& code) const;

    static QString dayFromNoDay(int number);
    static int noDayFromDay(const QString& code);

    bool isDaily() const;
    bool isWeekly() const;
    bool isBiWeekly() const;
    bool isMonthly() const;
    bool isYearly() const;
    bool isComplex() const;

    double start_ts() const { return m_start_ts; }
    QDateTime start_date() const { return m_start_date; }
    std::optional<QString> rrule_freq() const { return m_rrule_freq; }
    std::optional<double> rrule_until() const { return m_rrule_until; }
    qint64 rrule_interval() const { return m_rrule_interval; }
    std::optional<qint64> rrule_count() const { return m_rrule_count; }
    std::optional<QStringList> rrule_bysecond() const { return m_rrule_bysecond; }
    std::optional<QStringList> rrule_byminute() const { return m_rrule_byminute; }
    std::optional<QStringList> rrule_byhour() const { return m_rrule_byhour; }
    std::optional<QStringList> rrule_byday() const { return m_rrule_byday; }
    std::optional<QStringList> rrule_bymonthday() const { return m_rrule_bymonthday; }
    std::optional<QStringList> rrule_byyearday() const { return m_rrule_byyearday; }
    std::optional<QStringList> rrule_byweekno() const { return m_rrule_byweekno; }
    std::optional<QStringList> rrule_bymonth() const { return m_rrule_bymonth; }
    std::optional<QStringList> rrule_bysetpos() const { return m_rrule_bysetpos; }
    QString rrule_wkst() const { return m_rrule_wkst; }
    // Whole seconds since 1970.
    QList<qint64> exception_dates() const { return m_exception_dates; }
    quint64 current_pos() const { return m_current_pos; }
    QList<QDateTime> old_pos() const { return m_old_pos; }
    bool isRrule_byday_weeklyDefault() const { return m_rrule_byday_weeklyDefault; }
    bool isRrule_bymonthday_monthlyDefault() const { return m_rrule_bymonthday_monthlyDefault; }
    bool isRrule_bymonthday_yearlyDefault() const { return m_rrule_bymonthday_yearlyDefault; }
    bool isRrule_bymonth_yearlyDefault() const { return m_rrule_bymonth_yearlyDefault; }
    QTimeZone timeZone() const { return m_zone; }

    void setStart_date(const QDateTime& date);
    void setRrule_freq(const std::optional<QString>& value) { m_rrule_freq = value; }
    void setRrule_until(std::optional<double> value) { m_rrule_until = value; }
    void setRrule_interval(qint64 value) { m_rrule_interval = value; }
    void setRrule_count(std::optional<qint64> value) { m_rrule_count = value; }
    void setRrule_bysecond(const std::optional<QStringList>& value) { m_rrule_bysecond = value; }
    void setRrule_byminute(const std::optional<QStringList>& value) { m_rrule_byminute = value; }
    void setRrule_byhour(const std::optional<QStringList>& value) { m_rrule_byhour = value; }
    void setRrule_byday(const std::optional<QStringList>& value) { m_rrule_byday = value; }
    void setRrule_bymonthday(const std::optional<QStringList>& value) { m_rrule_bymonthday = value; }
    void setRrule_byyearday(const std::optional<QStringList>& value) { m_rrule_byyearday = value; }
    void setRrule_byweekno(const std::optional<QStringList>& value) { m_rrule_byweekno = value; }
    void setRrule_bymonth(const std::optional<QStringList>& value) { m_rrule_bymonth = value; }
    void setRrule_bysetpos(const std::optional<QStringList>& value) { m_rrule_bysetpos = value; }
    void setRrule_wkst(const QString& value) { m_rrule_wkst = value; }
    void setRrule_byday_weeklyDefault(bool value) { m_rrule_byday_weeklyDefault = value; }
    void setRrule_bymonthday_monthlyDefault(bool value) { m_rrule_bymonthday_monthlyDefault = value; }
    void setRrule_bymonthday_yearlyDefault(bool value) { m_rrule_bymonthday_yearlyDefault = value; }
    void setRrule_bymonth_yearlyDefault(bool value) { m_rrule_bymonth_yearlyDefault = value; }

private:
    struct Expansion;
    enum class CandidateOutcome { Go, End };
    void init(const QDateTime& date, const QString& rule);
    void fillDefaults();
    bool checkDayDate(const QDate& day) const;
    CandidateOutcome handleCandidate(Expansion& expansion, const QDateTime& candidate);
    void resolveNegativePositions(Expansion& expansion);
    QDateTime inZone(const QDateTime& date) const { return date.toTimeZone(m_zone); }

    QTimeZone m_zone;
    double m_start_ts = 0;
    QDateTime m_start_date;
    std::optional<QString> m_rrule_freq;
    std::optional<double> m_rrule_until;
    qint64 m_rrule_interval = 1;
    std::optional<qint64> m_rrule_count;
    std::optional<QStringList> m_rrule_bysecond;
    std::optional<QStringList> m_rrule_byminute;
    std::optional<QStringList> m_rrule_byhour;
    std::optional<QStringList> m_rrule_byday;
    std::optional<QStringList> m_rrule_bymonthday;
    std::optional<QStringList> m_rrule_byyearday;
    std::optional<QStringList> m_rrule_byweekno;
    std::optional<QStringList> m_rrule_bymonth;
    std::optional<QStringList> m_rrule_bysetpos;
    QString m_rrule_wkst = QStringLiteral("MO");
    QList<qint64> m_exception_dates;
    quint64 m_current_pos = 1;
    QList<QDateTime> m_old_pos;
    bool m_rrule_byday_weeklyDefault = false;
    bool m_rrule_bymonthday_monthlyDefault = false;
    bool m_rrule_bymonthday_yearlyDefault = false;
    bool m_rrule_bymonth_yearlyDefault = false;
};
