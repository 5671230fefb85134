#include "OLCalendarConvert.h"

#include "QXRRDuration.h"
#include "QXUtility.h"
#include "Scheduler.h"
#include "ScriptDescriptor.h"
#include "WSCollectionOfPSReminder.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"
#include "NSString_HTMLPlainTextCovert.h"
#include "OLCAL_PCOB.h"
#include "PCLogControl.h"
#include "WSClassInfo.h"
#include "WSFieldInfo.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>

namespace {

constexpr quint32 code(const char (&c)[5])
{
    return ScriptDescriptor::fourCharCode(c);
}

QString quoted(const QString& value)
{
    return u'"' + f_GetTRUESTR(value) + u'"';
}

QTimeZone zoneNamed(const QString& name)
{
    if (name.isEmpty())
        return QTimeZone::utc();
    const QTimeZone zone(name.toUtf8());
    if (zone.isValid())
        return zone;
    // Outlook's Windows names ("W. Europe Standard Time").
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name.toUtf8());
    if (!iana.isEmpty())
        return QTimeZone(iana);
    return QTimeZone::systemTimeZone();
}

const char* flag(bool value)
{
    return value ? "true" : "false";
}

void appendRecurrence(QString& text, const WSPSCalEvent& event, const QString& startText, qint64 endMs)
{
    const QString rule = event.sRRule();
    if (rule.isEmpty())
        return;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(event.lDTStart(), Qt::UTC).toLocalTime();
    Scheduler scheduler(start, rule);
    const auto frequency = scheduler.rrule_freq();
    if (!frequency)
        return;
    text += QStringLiteral(",recurrence:{start date:date\"%1\"").arg(startText);
    const auto count = scheduler.rrule_count();
    const auto until = scheduler.rrule_until();
    if (count && *count >= 1) {
        text += QStringLiteral(",end date:{end type:end numbered type,data:%1}").arg(*count);
    } else if (until) {
        const qint64 untilMs = std::max(qint64(*until) * 1000, endMs);
        text += QStringLiteral(",end date:{end type:end date type,data:date \"%1\"}").arg(f_STRWithTime(untilMs));
    } else {
        text += QStringLiteral(",end date:{end type:no end type}");
    }
    text += QStringLiteral(",occurrence interval:%1").arg(scheduler.rrule_interval());
    const auto first = [](const std::optional<QStringList>& list) {
        return list && !list->isEmpty() ? list->first().toLong() : 0L;
    };
    if (scheduler.rrule_bymonthday())
        text += QStringLiteral(",day of month:%1").arg(first(scheduler.rrule_bymonthday()));
    if (scheduler.rrule_bymonth())
        text += QStringLiteral(",month number:%1").arg(first(scheduler.rrule_bymonth()));
    int ordinal = 0;
    if (const auto byDay = scheduler.rrule_byday()) {
        static const std::array<const char*, 7> codes{"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
        std::array<bool, 7> days{};
        for (const QString& entry : *byDay) {
            QString day = entry;
            if (entry.size() >= 3) {
                ordinal = entry.left(entry.size() - 2).toInt();
                day = entry.right(2);
            }
            for (std::size_t d = 0; d < codes.size(); ++d) {
                if (day == QLatin1String(codes[d]))
                    days[d] = true;
            }
        }
        text += QStringLiteral(",days of week:{sunday:%1,monday:%2,tuesday:%3,wednesday:%4,thursday:%5,friday:%6,saturday:%7}")
                    .arg(flag(days[0]), flag(days[1]), flag(days[2]), flag(days[3]), flag(days[4]), flag(days[5]),
                         flag(days[6]));
    }
    text += QStringLiteral(",ordinal:%1").arg(ordinal < 0 ? 5 : ordinal);
    if (*frequency == u"DAILY")
        text += QStringLiteral(",recurrence type:daily");
    else if (*frequency == u"WEEKLY")
        text += QStringLiteral(",recurrence type:weekly");
    else if (*frequency == u"MONTHLY")
        text += ordinal != 0 ? QStringLiteral(",recurrence type:relative monthly") : QStringLiteral(",recurrence type:absolute monthly");
    else if (*frequency == u"YEARLY")
        text += ordinal != 0 ? QStringLiteral(",recurrence type:relative yearly") : QStringLiteral(",recurrence type:absolute yearly");
    text += u'}';
}

} // namespace

QString strWithTime(qint64 ms, const QString& timeZone)
{
    return QDateTime::fromSecsSinceEpoch(ms / 1000, Qt::UTC)
        .toTimeZone(zoneNamed(timeZone))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void ff_WSPSCalEvent(QString& text, const WSPSCalEvent& event)
{
    const qint64 startMs = event.lDTStart();
    qint64 endMs = QXRRDuration::endTime(startMs, event.lDTEnd(), event.sDuration());
    endMs = std::max(endMs, startMs);
    // Outlook's "date" coercion reads a text in the Mac's own zone, whatever
    // zone the phone wrote the event in: rendered in the event's zone, the
    // event would move by the difference.
    const QString localZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    const QString startText = strWithTime(startMs, localZone);
    const QString endText = strWithTime(endMs, localZone);

    text += QStringLiteral("{subject:") + quoted(event.sTitle());
    text += QStringLiteral(",location:") + quoted(event.sLocation());
    text += QStringLiteral(",content:") + quoted(event.sDescription());
    const auto reminders = event.reminders() ? event.reminders()->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>())
                                             : QList<std::shared_ptr<WSPSReminder>>();
    const int minutes = !reminders.isEmpty() && reminders.first() ? reminders.first()->minutes() : -1;
    if (!reminders.isEmpty())
        text += QStringLiteral(",reminder time:%1").arg(minutes < 0 ? 15 : minutes);
    text += QStringLiteral(",has reminder:%1").arg(flag(!reminders.isEmpty() && minutes >= 0));
    text += QStringLiteral(",start time:date\"%1\"").arg(startText);
    text += QStringLiteral(",end time:date\"%1\"").arg(endText);
    text += QStringLiteral(",all day flag:%1").arg(flag(event.bAllDay()));
    appendRecurrence(text, event, startText, endMs);
    text += u'}';
}

QString ffsf(const ScriptDescriptorPtr& recurrence)
{
    if (!recurrence)
        return {};
    const quint32 type = f_kGetEDTYPE(recurrence, code("ReTy"));
    QString rule;
    if (type == code("eRam") || type == code("eRrm"))
        rule = QStringLiteral("FREQ=MONTHLY");
    else if (type == code("eRay") || type == code("eRry"))
        rule = QStringLiteral("FREQ=YEARLY");
    else if (type == code("eRdp"))
        rule = QStringLiteral("FREQ=DAILY");
    else if (type == code("eRwp"))
        rule = QStringLiteral("FREQ=WEEKLY");
    else
        return {};
    const qint32 interval = f_kGetEDINT(recurrence, code("ReOi"));
    if (interval >= 1)
        rule += QStringLiteral(";INTERVAL=%1").arg(interval);
    if (recurrence->field(code("ReDM")))
        rule += QStringLiteral(";BYMONTHDAY=%1").arg(f_kGetEDINT(recurrence, code("ReDM")));
    if (recurrence->field(code("ReMN")))
        rule += QStringLiteral(";BYMONTH=%1").arg(f_kGetEDINT(recurrence, code("ReMN")));
    if (const ScriptDescriptorPtr days = recurrence->field(code("ReDw"))) {
        static const char* const prefixes[] = {"", "1", "2", "3", "4", "-1"};
        const ScriptDescriptorPtr ordinalField = recurrence->field(code("ReOr"));
        const qint32 ordinal = ordinalField ? ordinalField->int32Value() : 0;
        const QString prefix = QLatin1String(ordinal >= 1 && ordinal <= 5 ? prefixes[ordinal] : "");
        static const std::array<std::pair<const char*, const char*>, 7> flags{{{"rDSu", "SU"}, {"rDMo", "MO"},
                                                                             {"rDTu", "TU"}, {"rDWe", "WE"},
                                                                             {"rDTh", "TH"}, {"rDFr", "FR"},
                                                                             {"rDSa", "SA"}}};
        bool firstDay = true;
        for (const auto& [key, dayCode] : flags) {
            char keyword[5] = {key[0], key[1], key[2], key[3], 0};
            if (!f_kGetEDBOOL(days, code(keyword)))
                continue;
            rule += (firstDay ? QStringLiteral(";BYDAY=") : QStringLiteral(",")) + prefix + QLatin1String(dayCode);
            firstDay = false;
        }
    }
    if (const ScriptDescriptorPtr end = recurrence->field(code("ReED"))) {
        const quint32 endType = f_kGetEDTYPE(end, code("pEnT"));
        if (endType == code("eEDt")) {
            const QDateTime until = QDateTime::fromMSecsSinceEpoch(f_kGetEDLDT(end, code("peDa")), Qt::UTC);
            rule += QStringLiteral(";UNTIL=%1T%2Z").arg(until.toString(QStringLiteral("yyyyMMdd")),
                                                       until.toString(QStringLiteral("HHmmss")));
        } else if (endType == code("eENt")) {
            rule += QStringLiteral(";COUNT=%1").arg(f_kGetEDINT(end, code("peDa")));
        }
    }
    return rule + u';';
}

namespace {

void mark(WSObject& object, int field)
{
    const WSFieldInfo& info = object.classInfo().fields()[std::size_t(field)];
    object.setBitmap(info.mask, object.bitmap(info.mask) | info.bitMask());
}

// Whole UTC days, rounded up: a time already on a day boundary stays.
qint64 roundedUpToDay(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return (seconds + 86399) / 86400 * 86400 * 1000;
}

// What both sources give, the way both are filled.
struct OutlookValues
{
    qint64 start = -1;
    qint64 end = -1;
    QString subject;
    QString location;
    QString content;
    bool hasContent = false;
    bool allDay = false;
    QString rule;
    bool hasRule = false;
    QString duration;
    QString timeZone;
    bool hasReminder = false;
    qint64 reminderMinutes = 0;
};

std::shared_ptr<WSPSCalEvent> phoneEventOf(const OutlookValues& values, const QString& accountName,
                                           const QString& accountType, qint64 id, qint64 calendarID,
                                           const QList<QDateTime>& exceptDates, bool oneDayWhenAllDay)
{
    auto phone = std::make_shared<WSPSCalEvent>();
    const bool update = id >= 0;
    if (update) {
        phone->setID(id);
        mark(*phone, WSPSCalEvent::k_ID);
    }
    qint64 start = values.start;
    qint64 end = values.end;
    if (values.allDay) {
        start = roundedUpToDay(start);
        end = oneDayWhenAllDay ? start + 86400000 : roundedUpToDay(end);
    }
    phone->setLDTStart(start);
    phone->setLDTEnd(end);
    phone->setSTitle(values.subject.isNull() ? QStringLiteral("") : values.subject);
    phone->setSLocation(values.location.isNull() ? QStringLiteral("") : values.location);
    for (int field : {WSPSCalEvent::klDTStart, WSPSCalEvent::klDTEnd, WSPSCalEvent::ksTitle, WSPSCalEvent::ksLocation})
        mark(*phone, field);
    if (values.hasContent) {
        phone->setSDescription(htmlConvertToPainText(values.content));
        mark(*phone, WSPSCalEvent::ksDescription);
    }
    if (!exceptDates.isEmpty()) {
        phone->setSEXDate(OLExceptDatesText(exceptDates, values.allDay));
        mark(*phone, WSPSCalEvent::ksEXDate);
    }
    if (values.hasRule) {
        phone->setSRRule(values.rule);
        mark(*phone, WSPSCalEvent::ksRRule);
    }
    if (!values.duration.isNull()) {
        phone->setSDuration(values.duration);
        mark(*phone, WSPSCalEvent::ksDuration);
    }
    if (update) {
        for (int field : {WSPSCalEvent::ksEXDate, WSPSCalEvent::ksRRule, WSPSCalEvent::ksDuration})
            mark(*phone, field);
    }
    if (!values.timeZone.isNull()) {
        phone->setSTimeZone(values.timeZone);
        mark(*phone, WSPSCalEvent::ksTimeZone);
    }
    phone->setBAllDay(values.allDay);
    phone->setBDeleted(false);
    auto reminder = std::make_shared<WSPSReminder>();
    reminder->setMethod(values.hasReminder ? 1 : 0);
    reminder->setMinutes(values.hasReminder ? int(values.reminderMinutes) : -1);
    mark(*reminder, WSPSReminder::kminutes);
    mark(*reminder, WSPSReminder::kmethod);
    auto reminders = std::make_shared<WSCollectionOfPSReminder>();
    reminders->setReminders(QList<std::shared_ptr<WSPSReminder>>{reminder});
    mark(*reminders, WSCollectionOfPSReminder::kreminders);
    phone->setReminders(reminders);
    phone->setBHasAlarm(true);
    phone->setSAccountName(accountName);
    phone->setSAccountType(accountType);
    phone->setLCalendarID(calendarID);
    for (int field : {WSPSCalEvent::kbAllDay, WSPSCalEvent::kbDeleted, WSPSCalEvent::kreminders, WSPSCalEvent::kbHasAlarm,
                      WSPSCalEvent::ksAccountName, WSPSCalEvent::ksAccountType, WSPSCalEvent::klCalendarID})
        mark(*phone, field);
    if (update)
        PCLogControl::outputLog("Pimora log: f_WSPSCalEvent id(%lld) sEXDate:%s", static_cast<long long>(id),
                                qPrintable(phone->sEXDate()));
    else
        PCLogControl::outputLog("Pimora log: f_WSPSCalEvent (%s) sEXDate:%s", qPrintable(QXMask(phone->sTitle())),
                                qPrintable(phone->sEXDate()));
    return phone;
}

QString lengthText(qint64 start, qint64 end)
{
    return end - start >= 1000 ? QStringLiteral("P%1S").arg((end - start) / 1000) : QString();
}

} // namespace

QString OLExceptDatesText(const QList<QDateTime>& dates, bool allDay)
{
    QStringList parts;
    for (const QDateTime& date : dates) {
        if (allDay)
            parts << date.toLocalTime().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("T000000Z");
        else
            parts << date.toUTC().toString(QStringLiteral("yyyyMMdd")) + u'T' + date.toUTC().toString(QStringLiteral("HHmmss"))
                         + u'Z';
    }
    return parts.join(u',');
}

std::shared_ptr<WSPSCalEvent> f_WSPSCalEvent(const ScriptDescriptorPtr& values, const QString& accountName,
                                             const QString& accountType, qint64 id, qint64 calendarID,
                                             const QList<QDateTime>& exceptDates)
{
    OutlookValues read;
    read.subject = f_GetEDStr(values, 0);
    read.location = f_GetEDStr(values, 1);
    read.content = f_GetEDStr(values, 2);
    read.hasContent = !read.content.isNull();
    read.start = f_GetEDLDT(values, 3);
    read.end = f_GetEDLDT(values, 4);
    read.hasReminder = f_GetEDBOOL(values, 6);
    read.reminderMinutes = f_GetEDINT(values, 5);
    read.allDay = f_GetEDBOOL(values, 7);
    const bool occurrence = f_GetEDBOOL(values, 8);
    const ScriptDescriptorPtr recurrence = values ? values->item(12) : nullptr;
    const bool recurs = recurrence && recurrence->type() == ScriptDescriptor::Type::Record;
    if (!occurrence) {
        read.rule = recurs ? ffsf(recurrence) : QString();
        read.hasRule = !read.rule.isNull();
        if (recurs)
            read.duration = lengthText(read.start, read.end);
    }
    read.timeZone = f_GetEDStr(values, 14);
    if (read.timeZone.isNull())
        read.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    return phoneEventOf(read, accountName, accountType, id, calendarID, exceptDates, true);
}

std::shared_ptr<WSPSCalEvent> f_WSPSCalEventN(const OLCAL_PCOB& row, const QString& accountName,
                                              const QString& accountType, qint64 id, qint64 calendarID)
{
    OutlookValues read;
    read.subject = row.m_OL_subject;
    read.location = row.m_OL_location;
    read.start = row.m_OL_start_time;
    read.end = row.m_OL_end_time;
    read.hasReminder = row.m_OL_has_reminder;
    read.reminderMinutes = row.m_OL_reminder_time;
    read.allDay = row.m_OL_all_day_flag;
    read.rule = row.m_OL_recurrence;
    read.hasRule = !read.rule.isNull();
    read.duration = lengthText(read.start, read.end);
    read.timeZone = row.m_OL_timezone;
    return phoneEventOf(read, accountName, accountType, id, calendarID, row.m_OL_exceptDates, false);
}
