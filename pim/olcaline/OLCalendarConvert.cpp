#include "OLCalendarConvert.h"

#include "QXRRDuration.h"
#include "QXUtility.h"
#include "Scheduler.h"
#include "ScriptDescriptor.h"
#include "WSCollectionOfPSReminder.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"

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
    const QString startText = strWithTime(startMs, event.sTimeZone());
    const QString endText = strWithTime(endMs, event.sTimeZone());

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
