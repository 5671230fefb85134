#include "Scheduler.h"

#include "NSCalendar_Obrel.h"
#include "PCLogControl.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

const char* const schedulerDayCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// Reads like a C-library integer conversion: leading blanks, an optional
// sign, then digits up to the first other character; 0 when there are none.
qint64 schedulerLeadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

// The calendar's weekday numbers: Sunday 1 to Saturday 7.
int schedulerWeekday(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1;
}

QString schedulerTrimmed(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    return text.mid(first, last - first);
}

std::optional<QStringList> schedulerList(const QString& value)
{
    if (value.isEmpty())
        return std::nullopt;
    return value.split(u',');
}

bool schedulerHolds(const std::optional<QStringList>& list, qint64 number)
{
    return list->contains(QString::number(number));
}

qint64 schedulerSeconds(const QDateTime& date)
{
    return date.toSecsSinceEpoch();
}

// Window bounds and UNTIL are compared in whole seconds.
qint64 schedulerWholeSeconds(double seconds)
{
    return qint64(std::floor(seconds));
}

bool schedulerKnownFreq(const std::optional<QString>& freq)
{
    return freq
        && (*freq == u"DAILY" || *freq == u"WEEKLY" || *freq == u"MONTHLY" || *freq == u"YEARLY");
}

// A rule that matches no day at all would walk forever when only COUNT bounds
// it. The Gregorian calendar repeats every 400 years, so a rule that made no
// candidate in that many years (times its interval) never will; the walk also
// gives up past the last four-digit year.
constexpr int schedulerCalendarCycleYears = 400;
constexpr int schedulerLastYear = 9999;

} // namespace

struct Scheduler::Expansion
{
    std::optional<qint64> since;
    std::optional<qint64> until;
    std::optional<qint64> ruleUntil;
    qint64 counted = 0;
    QList<QDateTime> found;
};

Scheduler::Scheduler(const QDateTime& date, const QString& rule) : m_zone(QTimeZone::systemTimeZone())
{
    init(date, rule);
}

Scheduler::Scheduler(const QDateTime& date, const QString& rule, const QString& timeZone)
    : m_zone(QTimeZone(timeZone.toUtf8()))
{
    if (!m_zone.isValid())
        m_zone = QTimeZone::systemTimeZone();
    init(date, rule);
}

void Scheduler::init(const QDateTime& date, const QString& rule)
{
    m_rrule_wkst = QStringLiteral("MO");
    setStart_date(date);
    m_exception_dates.clear();
    initReccurenceRules();
    if (!rule.isNull())
        addReccurenceRules(rule);
}

void Scheduler::setStart_date(const QDateTime& date)
{
    m_start_date = inZone(date);
    m_start_ts = double(date.toMSecsSinceEpoch()) / 1000.0;
}

void Scheduler::initReccurenceRules()
{
    m_rrule_freq.reset();
    m_rrule_until.reset();
    m_rrule_interval = 1;
    m_rrule_count.reset();
    m_rrule_bysecond.reset();
    m_rrule_byminute.reset();
    m_rrule_byhour.reset();
    m_rrule_byday.reset();
    m_rrule_bymonthday.reset();
    m_rrule_byyearday.reset();
    m_rrule_byweekno.reset();
    m_rrule_bymonth.reset();
    m_rrule_bysetpos.reset();
    m_rrule_wkst = QStringLiteral("MO");
    m_rrule_byday_weeklyDefault = false;
    m_rrule_bymonthday_monthlyDefault = false;
    m_rrule_bymonthday_yearlyDefault = false;
    m_rrule_bymonth_yearlyDefault = false;
}

void Scheduler::addReccurenceRules(const QString& rule)
{
    QString text = schedulerTrimmed(rule);
    if (text.startsWith(u"RRULE:"))
        text = text.mid(6);
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList pieces = part.split(u'=');
        if (pieces.size() < 2)
            continue;
        const QString& key = pieces[0];
        const QString& value = pieces[1];
        if (key == u"FREQ") {
            m_rrule_freq = value;
        } else if (key == u"UNTIL") {
            if (value.size() < 8)
                continue;
            int hour = 0, minute = 0, second = 0;
            if (value.size() >= 15) {
                hour = int(schedulerLeadingInteger(value.mid(9, 2)));
                minute = int(schedulerLeadingInteger(value.mid(11, 2)));
                second = int(schedulerLeadingInteger(value.mid(13, 2)));
            }
            const QDateTime until = dateFromYear(m_zone, int(schedulerLeadingInteger(value.mid(0, 4))),
                int(schedulerLeadingInteger(value.mid(4, 2))), int(schedulerLeadingInteger(value.mid(6, 2))), hour,
                minute, second);
            if (until.isValid())
                m_rrule_until = double(schedulerSeconds(until));
        } else if (key == u"COUNT") {
            bool ok = false;
            const qint64 count = value.trimmed().toLongLong(&ok);
            if (ok)
                m_rrule_count = count;
            else
                m_rrule_count.reset();
        } else if (key == u"INTERVAL") {
            m_rrule_interval = schedulerLeadingInteger(value);
        } else if (key == u"BYSECOND") {
            m_rrule_bysecond = schedulerList(value);
        } else if (key == u"BYMINUTE") {
            m_rrule_byminute = schedulerList(value);
        } else if (key == u"BYHOUR") {
            m_rrule_byhour = schedulerList(value);
        } else if (key == u"BYDAY") {
            m_rrule_byday = schedulerList(value);
        } else if (key == u"BYMONTH") {
            m_rrule_bymonth = schedulerList(value);
        } else if (key == u"BYSETPOS") {
            m_rrule_bysetpos = schedulerList(value);
        } else if (key == u"BYMONTHDAY") {
            if (m_rrule_freq != u"WEEKLY")
                m_rrule_bymonthday = schedulerList(value);
        } else if (key == u"BYYEARDAY") {
            if (m_rrule_freq != u"YEARLY")
                m_rrule_byyearday = schedulerList(value);
        } else if (key == u"BYWEEKNO") {
            if (m_rrule_freq != u"YEARLY")
                m_rrule_byweekno = schedulerList(value);
        } else if (key == u"WKST") {
            m_rrule_wkst = value;
        }
    }
    fillDefaults();
}

void Scheduler::fillDefaults()
{
    const QDate day = m_start_date.date();
    const QTime time = m_start_date.time();
    if (!m_rrule_bysecond)
        m_rrule_bysecond = QStringList{QString::number(time.second())};
    if (!m_rrule_byminute)
        m_rrule_byminute = QStringList{QString::number(time.minute())};
    if (!m_rrule_byhour)
        m_rrule_byhour = QStringList{QString::number(time.hour())};
    if (!m_rrule_byday && m_rrule_freq == u"WEEKLY") {
        m_rrule_byday_weeklyDefault = true;
        PCLogControl::outputLog("%ld", long(schedulerWeekday(day)));
        m_rrule_byday = QStringList{dayFromNoDay(schedulerWeekday(day))};
    }
    if (!m_rrule_byday && !m_rrule_bymonthday && !m_rrule_byyearday
        && (m_rrule_freq == u"MONTHLY" || m_rrule_freq == u"YEARLY")) {
        m_rrule_bymonthday_monthlyDefault = true;
        m_rrule_bymonthday_yearlyDefault = true;
        m_rrule_bymonthday = QStringList{QString::number(day.day())};
    }
    if (!m_rrule_byday && !m_rrule_byyearday && !m_rrule_bymonth && m_rrule_freq == u"YEARLY") {
        m_rrule_bymonth_yearlyDefault = true;
        m_rrule_bymonth = QStringList{QString::number(day.month())};
    }
}

void Scheduler::addExceptionDates(const QList<QDateTime>& dates)
{
    for (const QDateTime& date : dates)
        m_exception_dates.append(schedulerSeconds(date));
}

void Scheduler::removeExceptionDates()
{
    m_exception_dates.clear();
}

QString Scheduler::getRule() const
{
    QString rule;
    if (m_rrule_freq)
        rule += QStringLiteral("FREQ=%1;").arg(*m_rrule_freq);
    if (m_rrule_until) {
        // Whole seconds in 64 bits: a 32-bit cut would print dates after
        // 2038 as dates of 1901.
        const qint64 until = schedulerWholeSeconds(*m_rrule_until);
        rule += QStringLiteral("UNTIL=%1;").arg(rruleDateFromDate(QDateTime::fromSecsSinceEpoch(until)));
    }
    if (m_rrule_interval >= 2)
        rule += QStringLiteral("INTERVAL=%1;").arg(int(m_rrule_interval));
    if (m_rrule_count)
        rule += QStringLiteral("COUNT=%1;").arg(int(*m_rrule_count));
    if (m_rrule_byday && !m_rrule_byday->isEmpty())
        rule += QStringLiteral("BYDAY=%1;").arg(m_rrule_byday->join(u','));
    const std::pair<const char*, const std::optional<QStringList>*> lists[] = {
        {"BYMONTHDAY", &m_rrule_bymonthday},
        {"BYYEARDAY", &m_rrule_byyearday},
        {"BYWEEKNO", &m_rrule_byweekno},
        {"BYMONTH", &m_rrule_bymonth},
        {"BYSETPOS", &m_rrule_bysetpos},
    };
    for (const auto& [name, list] : lists) {
        if (*list)
            rule += QStringLiteral("%1=%2;").arg(QLatin1String(name), (*list)->join(u','));
    }
    if (m_rrule_wkst != u"MO")
        rule += QStringLiteral("WKST=%1;").arg(m_rrule_wkst);
    return rule;
}

bool Scheduler::isComplex() const
{
    return m_rrule_count || (m_rrule_byday && !m_rrule_byday->isEmpty() && !m_rrule_byday_weeklyDefault)
        || (m_rrule_bymonthday && !m_rrule_bymonthday->isEmpty() && !m_rrule_bymonthday_yearlyDefault)
        || m_rrule_byyearday || m_rrule_byweekno
        || (m_rrule_bymonth && !m_rrule_bymonth->isEmpty() && !m_rrule_bymonth_yearlyDefault) || m_rrule_bysetpos;
}

bool Scheduler::isDaily() const
{
    return m_rrule_freq == u"DAILY" && !isComplex() && m_rrule_interval == 1;
}

bool Scheduler::isWeekly() const
{
    return m_rrule_freq == u"WEEKLY" && !isComplex() && m_rrule_interval == 1;
}

bool Scheduler::isBiWeekly() const
{
    return m_rrule_freq == u"WEEKLY" && !isComplex() && m_rrule_interval == 2;
}

bool Scheduler::isMonthly() const
{
    return m_rrule_freq == u"MONTHLY" && !isComplex() && m_rrule_interval == 1;
}

bool Scheduler::isYearly() const
{
    return m_rrule_freq == u"YEARLY" && !isComplex() && m_rrule_interval == 1;
}

QString Scheduler::dayFromNoDay(int number)
{
    if (number < 1 || number > 7)
        return {};
    return QLatin1String(schedulerDayCodes[number - 1]);
}

int Scheduler::noDayFromDay(const QString& code)
{
    for (int i = 0; i < 7; ++i) {
        if (code == QLatin1String(schedulerDayCodes[i]))
            return i + 1;
    }
    return 0;
}

bool Scheduler::checkRule(const QDateTime& cursor) const
{
    const QDate day = inZone(cursor).date();
    const bool monthOk = !m_rrule_bymonth || schedulerHolds(m_rrule_bymonth, day.month());
    const bool monthDayOk = !m_rrule_bymonthday || schedulerHolds(m_rrule_bymonthday, day.day());
    if (m_rrule_freq == u"DAILY")
        return monthOk && monthDayOk && (!m_rrule_byday || m_rrule_byday->contains(dayFromNoDay(schedulerWeekday(day))));
    if (m_rrule_freq == u"WEEKLY")
        return monthOk && monthDayOk;
    if (m_rrule_freq == u"MONTHLY")
        return monthOk;
    return m_rrule_freq == u"YEARLY";
}

bool Scheduler::checkDay(const QDateTime& date) const
{
    return checkDayDate(inZone(date).date());
}

bool Scheduler::checkDayDate(const QDate& day) const
{
    if (m_rrule_bymonth && !schedulerHolds(m_rrule_bymonth, day.month()))
        return false;
    if (m_rrule_byday) {
        bool matched = false;
        if (m_rrule_freq == u"WEEKLY") {
            matched = m_rrule_byday->contains(dayFromNoDay(schedulerWeekday(day)));
        } else {
            for (const QString& item : *m_rrule_byday) {
                qsizetype letters = 0;
                while (letters < item.size() && !(item[letters] >= u'A' && item[letters] <= u'Z'))
                    ++letters;
                qsizetype end = letters;
                while (end < item.size() && item[end] >= u'A' && item[end] <= u'Z')
                    ++end;
                const int ordinal = int(schedulerLeadingInteger(item.left(letters)));
                const QString code = item.mid(letters, end - letters);
                for (const QDateTime& match : findWeeksDay(day.year(), day.month(), ordinal, code)) {
                    if (match.date() == day) {
                        matched = true;
                        break;
                    }
                }
                if (matched)
                    break;
            }
        }
        if (!matched)
            return false;
    }
    if (m_rrule_freq != u"WEEKLY" && m_rrule_bymonthday) {
        const qint64 length = day.daysInMonth();
        bool matched = false;
        for (const QString& item : *m_rrule_bymonthday) {
            const qint64 v = schedulerLeadingInteger(item);
            if (v == day.day() || v == day.day() - length - 1) {
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }
    return true;
}

QList<QDateTime> Scheduler::findWeeksDay(int year, int month, int ordinal, const QString& code) const
{
    QList<QDateTime> dates;
    const int weekday = noDayFromDay(code);
    const QDate first = dateFromYear(m_zone, year, month, 1).date();
    if (weekday == 0 || !first.isValid())
        return dates;
    const int length = first.daysInMonth();
    if (ordinal < 0) {
        int seen = 0;
        for (int day = length; day >= 1; --day) {
            const QDate date(first.year(), first.month(), day);
            if (schedulerWeekday(date) == weekday && ++seen == -ordinal) {
                dates.append(QDateTime(date, QTime(0, 0), m_zone));
                break;
            }
        }
        return dates;
    }
    const QDate firstMatch = first.addDays((weekday - schedulerWeekday(first) + 7) % 7);
    if (ordinal == 0) {
        const int weeks = (length + 6) / 7;
        for (int n = 0; n < weeks; ++n)
            dates.append(QDateTime(firstMatch.addDays(7 * n), QTime(0, 0), m_zone));
    } else {
        dates.append(QDateTime(firstMatch.addDays(7 * qint64(ordinal - 1)), QTime(0, 0), m_zone));
    }
    return dates;
}

QDateTime Scheduler::nextPeriod(const QDateTime& date) const
{
    const QDateTime local = inZone(date);
    if (m_rrule_freq == u"DAILY")
        return local.addDays(1);
    if (m_rrule_freq == u"WEEKLY")
        return local.addDays(7);
    if (m_rrule_freq == u"MONTHLY")
        return local.addMonths(1);
    if (m_rrule_freq == u"YEARLY")
        return local.addYears(1);
    return local;
}

Scheduler::CandidateOutcome Scheduler::handleCandidate(Expansion& expansion, const QDateTime& candidate)
{
    if (m_rrule_bysetpos && !m_rrule_bysetpos->contains(QString::number(m_current_pos))) {
        m_old_pos.append(candidate);
        ++m_current_pos;
        return CandidateOutcome::Go;
    }
    const qint64 at = schedulerSeconds(candidate);
    if ((expansion.ruleUntil && at > *expansion.ruleUntil) || (expansion.until && at > *expansion.until))
        return CandidateOutcome::End;
    if (at >= schedulerWholeSeconds(m_start_ts)) {
        ++expansion.counted;
        if (!(expansion.since && at < *expansion.since))
            expansion.found.append(candidate);
    }
    m_old_pos.append(candidate);
    ++m_current_pos;
    if (m_rrule_count && expansion.counted >= *m_rrule_count)
        return CandidateOutcome::End;
    return CandidateOutcome::Go;
}

void Scheduler::resolveNegativePositions(Expansion& expansion)
{
    if (!m_rrule_bysetpos)
        return;
    for (const QString& item : *m_rrule_bysetpos) {
        if (m_rrule_count && expansion.counted >= *m_rrule_count)
            return;
        const qint64 v = schedulerLeadingInteger(item);
        if (v >= 0 || -v > m_old_pos.size())
            continue;
        const QDateTime pick = m_old_pos[m_old_pos.size() + v];
        const qint64 at = schedulerSeconds(pick);
        if ((expansion.ruleUntil && at > *expansion.ruleUntil) || (expansion.until && at > *expansion.until))
            continue;
        if (at >= schedulerWholeSeconds(m_start_ts)) {
            ++expansion.counted;
            if (!(expansion.since && at < *expansion.since))
                expansion.found.append(pick);
        }
    }
}

std::optional<QList<QDateTime>> Scheduler::allOccurencesSince(std::optional<double> since, std::optional<double> until)
{
    if ((!since || !until) && !m_rrule_count && !m_rrule_until)
        return std::nullopt;
    Expansion expansion;
    if (since)
        expansion.since = schedulerWholeSeconds(*since);
    if (until)
        expansion.until = schedulerWholeSeconds(*until);
    if (m_rrule_until)
        expansion.ruleUntil = schedulerWholeSeconds(*m_rrule_until);
    // An unknown frequency never moves the period cursor, and an interval
    // below 1 selects no period: both end at once.
    if (!schedulerKnownFreq(m_rrule_freq) || m_rrule_interval < 1)
        return expansion.found;

    auto timesOfDay = [this](const std::optional<QStringList>& list) {
        QList<int> values;
        for (const QString& item : list.value_or(QStringList{}))
            values.append(int(schedulerLeadingInteger(item)));
        return values;
    };
    const QList<int> hours = timesOfDay(m_rrule_byhour);
    const QList<int> minutes = timesOfDay(m_rrule_byminute);
    const QList<int> seconds = timesOfDay(m_rrule_bysecond);
    const bool daily = m_rrule_freq == u"DAILY";
    const Qt::DayOfWeek firstWeekday = QLocale().firstDayOfWeek();

    QDateTime cursor = m_start_date;
    qint64 periodIndex = 0;
    qint64 lastYearWithCandidates = cursor.date().year();
    const qint64 idleYears = qint64(schedulerCalendarCycleYears) * m_rrule_interval;
    while (cursor.isValid() && cursor.date().year() <= schedulerLastYear
        && cursor.date().year() - lastYearWithCandidates <= idleYears) {
        const qint64 cursorAt = schedulerSeconds(cursor);
        if (m_rrule_count && expansion.counted >= *m_rrule_count)
            break;
        if ((expansion.ruleUntil && *expansion.ruleUntil < cursorAt) || (expansion.until && *expansion.until < cursorAt))
            break;
        m_current_pos = 1;
        m_old_pos.clear();
        bool stopped = false;
        if (periodIndex % m_rrule_interval == 0 && checkRule(cursor)) {
            auto emitDay = [&](const QDate& day) {
                for (int hour : hours) {
                    for (int minute : minutes) {
                        for (int second : seconds) {
                            const QDateTime candidate =
                                dateFromYear(m_zone, day.year(), day.month(), day.day(), hour, minute, second);
                            if (handleCandidate(expansion, candidate) == CandidateOutcome::End)
                                return true;
                        }
                    }
                }
                return false;
            };
            if (daily) {
                stopped = emitDay(cursor.date());
            } else {
                const QDate at = cursor.date();
                QDate first;
                QDate end;
                if (m_rrule_freq == u"WEEKLY") {
                    first = at.addDays(-((at.dayOfWeek() - int(firstWeekday) + 7) % 7));
                    end = first.addDays(7);
                } else if (m_rrule_freq == u"MONTHLY") {
                    first = QDate(at.year(), at.month(), 1);
                    end = first.addMonths(1);
                } else {
                    first = QDate(at.year(), 1, 1);
                    end = first.addYears(1);
                }
                const bool bounded = expansion.ruleUntil || expansion.until;
                for (QDate day = first; day < end && !stopped; day = day.addDays(1)) {
                    if (bounded) {
                        const qint64 dayAt =
                            schedulerSeconds(dateFromYear(m_zone, day.year(), day.month(), day.day()));
                        if ((expansion.ruleUntil && *expansion.ruleUntil < dayAt)
                            || (expansion.until && *expansion.until < dayAt)) {
                            stopped = true;
                            break;
                        }
                    }
                    if (checkDayDate(day))
                        stopped = emitDay(day);
                }
                resolveNegativePositions(expansion);
            }
        }
        if (!m_old_pos.isEmpty())
            lastYearWithCandidates = cursor.date().year();
        cursor = nextPeriod(cursor);
        ++periodIndex;
        if (stopped)
            break;
    }

    QList<QDateTime> occurrences;
    for (const QDateTime& occurrence : expansion.found) {
        if (!m_exception_dates.contains(schedulerSeconds(occurrence)))
            occurrences.append(occurrence);
    }
    return occurrences;
}

std::optional<QList<QDateTime>> Scheduler::occurencesBetween(const QDateTime& from, const QDateTime& andDate)
{
    return allOccurencesSince(double(schedulerSeconds(from)), double(schedulerSeconds(andDate)));
}
