#include "PCIO_Sub_OLCal.h"

#include "OLCalendarConvert.h"
#include "PCLogControl.h"
#include "QXRRDuration.h"
#include "QXUtility.h"
#include "Scheduler.h"
#include "WSPSCalEvent.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <limits>

namespace {

constexpr quint32 fourCC(const char (&c)[5])
{
    return ScriptDescriptor::fourCharCode(c);
}

const QString outlookTell = QStringLiteral("tell application \"Microsoft Outlook\"");
const QString ofOutlook = QStringLiteral(" of application \"Microsoft Outlook\"");

// The order in which one event's properties are asked and read back.
const char* const g_pInfoS[] = {"subject",       "location",     "content",       "start time",        "end time",
                                "reminder time", "has reminder", "all day flag",  "is occurrence",     "recurrence id",
                                "master",        "recurrence",   "modification date", "id",            "timezone"};

std::shared_ptr<WSPSCalEvent> calEventOf(const std::any& item)
{
    if (const auto* event = std::any_cast<std::shared_ptr<WSPSCalEvent>>(&item))
        return *event;
    return nullptr;
}

void logFailedScript(const char* what)
{
    PCLogControl::outputLog("Pimora log: Outlook script failed: %s", what);
}

// Column k (0-based) of a result of whole-calendar lists.
ScriptDescriptorPtr column(const ScriptDescriptorPtr& result, int k)
{
    return result ? result->item(k + 1) : nullptr;
}

// The series id an occurrence's master reference names.
qint64 masterIdOf(const ScriptDescriptorPtr& masters, qint64 i)
{
    const ScriptDescriptorPtr master = masters && i < masters->count() ? masters->item(i + 1) : nullptr;
    if (!master || master->type() != ScriptDescriptor::Type::Record)
        return -1;
    return f_kGetEDINT(master, fourCC("seld"));
}

// The recurrence ids of the occurrences moved out of the series with the id.
QList<QDateTime> occurrencesOf(qint64 id, const ScriptDescriptorPtr& isOccurrence, const ScriptDescriptorPtr& recurrenceIds,
                               const ScriptDescriptorPtr& masters, qint64 count)
{
    QList<QDateTime> dates;
    for (qint64 j = 0; j < count; ++j) {
        if (!f_GetEDBOOL(isOccurrence, j) || masterIdOf(masters, j) != id)
            continue;
        const qint64 recurrenceId = f_GetEDLDT(recurrenceIds, j);
        if (recurrenceId >= 0)
            dates.append(QDateTime::fromMSecsSinceEpoch(recurrenceId, Qt::UTC));
    }
    return dates;
}

QString recurrenceRuleAt(const ScriptDescriptorPtr& recurrences, qint64 i)
{
    const ScriptDescriptorPtr record = recurrences && i < recurrences->count() ? recurrences->item(i + 1) : nullptr;
    return record && record->type() == ScriptDescriptor::Type::Record ? ffsf(record) : QString();
}

QDateTime parsedIn(const QString& value, const QTimeZone& zone)
{
    QDateTime when = QDateTime::fromString(value.trimmed(), QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!when.isValid())
        return {};
    when.setTimeZone(zone);
    return when.isValid() ? when : QDateTime();
}

} // namespace

bool f_initWithmm(const ScriptDescriptorPtr& recurrence)
{
    return recurrence && recurrence->type() == ScriptDescriptor::Type::Record && !ffsf(recurrence).isNull();
}

const QString PCIO_Sub_OLCal::fullListScript = outlookTell + QStringLiteral(
    "\nreturn{subject of calendar events,location of calendar events,icalendar data of calendar events,start time of "
    "calendar events, end time of calendar events, reminder time of calendar events, has reminder of calendar events, all "
    "day flag of calendar events,is occurrence of calendar events,recurrence id of calendar events,master of calendar "
    "events,recurrence of calendar events,modification date of calendar events,id of calendar events, timezone of "
    "calendar events }\nend tell");
const QString PCIO_Sub_OLCal::classicListScript = outlookTell + QStringLiteral(
    "\nreturn{modification date of calendar events,id of calendar events,start time of calendar events,end time of "
    "calendar events, recurrence of calendar events, icalendar data of calendar events, is occurrence of calendar events, "
    "recurrence id of calendar events, master of calendar events, icalendar data of calendar events}\nend tell");
const QString PCIO_Sub_OLCal::quitScript = outlookTell + QStringLiteral("\n quit\n end tell");

QString PCIO_Sub_OLCal::getScript(qint64 id)
{
    QString tail = QStringLiteral("\nset apros to properties of aCalendar\nreturn{");
    for (std::size_t k = 0; k < std::size(g_pInfoS); ++k)
        tail += (k ? QStringLiteral(",") : QString()) + QLatin1String(g_pInfoS[k]) + QStringLiteral(" of apros");
    tail += u'}';
    return outlookTell + QStringLiteral("\nset aCalendar to calendar event id %1").arg(id) + ofOutlook + tail
           + QStringLiteral("\nend tell");
}

QString PCIO_Sub_OLCal::addScript(const WSPSCalEvent& event)
{
    QString record;
    ff_WSPSCalEvent(record, event);
    return outlookTell + QStringLiteral("\nset aCalendar to make new calendar event with properties") + record
           + QStringLiteral("\nreturn {id of aCalendar, modification date of aCalendar}\nend tell");
}

QString PCIO_Sub_OLCal::setScript(qint64 id, const WSPSCalEvent& event)
{
    QString record;
    ff_WSPSCalEvent(record, event);
    return outlookTell + QStringLiteral("\nset aCalendar to calendar event id %1").arg(id) + ofOutlook
           + QStringLiteral("\nset properties of aCalendar to ") + record
           + QStringLiteral("\nreturn {id of aCalendar, modification date of aCalendar, is occurrence of aCalendar, "
                            "recurrence id of aCalendar, master of aCalendar}\nend tell");
}

QString PCIO_Sub_OLCal::deleteScript(qint64 id)
{
    return outlookTell + QStringLiteral("\nset aCalendar to calendar event id %1").arg(id) + ofOutlook
           + QStringLiteral("\ndelete aCalendar\nend tell");
}

QString PCIO_Sub_OLCal::findScript(const QString& key, const QString& start, const QString& end)
{
    return outlookTell
           + QStringLiteral("\nset nI to -1\nrepeat with aCalendar in calendar events\nset nI to nI + 1\nset sRt to \"\"\n"
                            "if subject of aCalendar is not missing value then\nset sRt to sRt & subject of aCalendar\nend if\n"
                            "if location of aCalendar is not missing value then\nset sRt to sRt & location of aCalendar\nend if\n"
                            "if sRt is \"")
           + f_GetTRUESTR(key) + QStringLiteral("\" and start time of aCalendar is date \"") + start
           + QStringLiteral("\" and end time of aCalendar is date \"") + end
           + QStringLiteral("\" then\nreturn nI\nend if\nend repeat\nreturn -1\nend tell");
}

PCIO_Sub_OLCal::PCIO_Sub_OLCal()
{
    m_sGetC = QStringLiteral("\nset apros to properties of aCalendar\nreturn{");
    for (std::size_t k = 0; k < std::size(g_pInfoS); ++k)
        m_sGetC += (k ? QStringLiteral(",") : QString()) + QLatin1String(g_pInfoS[k]) + QStringLiteral(" of apros");
    m_sGetC += u'}';
}

qint64 PCIO_Sub_OLCal::idAt(qint64 index) const
{
    return index >= 0 && index < m_list.size() ? m_list.at(index) : -1;
}

ScriptDescriptorPtr PCIO_Sub_OLCal::doScrip(const QString& script)
{
    ScriptDescriptorPtr result = f_DoScrip(script);
    if (!result && !bQuitedApp) {
        bQuitedApp = true;
        f_DoScrip(quitScript);
        result = f_DoScrip(script);
    }
    return result;
}

bool PCIO_Sub_OLCal::checkTime(qint64 start, qint64 end, const QString& rule) const
{
    const qint64 periodStart = m_ldtstart != 0 ? m_ldtstart : std::numeric_limits<qint64>::min();
    const qint64 periodEnd = m_ldtend != 0 ? m_ldtend : std::numeric_limits<qint64>::max();
    if (rule.isEmpty())
        return end >= periodStart && periodEnd >= start;
    // An open period holds every series.
    if (m_ldtstart == 0 || m_ldtend == 0)
        return true;
    Scheduler scheduler(QDateTime::fromMSecsSinceEpoch(start, Qt::UTC), rule);
    const auto occurrences = scheduler.occurencesBetween(QDateTime::fromSecsSinceEpoch(m_ldtstart / 1000, Qt::UTC),
                                                         QDateTime::fromSecsSinceEpoch(m_ldtend / 1000, Qt::UTC));
    return occurrences && !occurrences->isEmpty();
}

QTimeZone PCIO_Sub_OLCal::zoneOfNames(const QStringList& names)
{
    static const QList<QByteArray> known = QTimeZone::availableTimeZoneIds();
    for (const QString& name : names) {
        const QByteArray wanted = QString(name).replace(u' ', u'_').toUtf8();
        if (wanted.isEmpty())
            continue;
        for (const QByteArray& id : known) {
            if (id.contains(wanted))
                return QTimeZone(id);
        }
    }
    // Outlook writes Windows' zone names, which no known name holds.
    for (const QString& name : names) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name.trimmed().toUtf8());
        if (!iana.isEmpty() && QTimeZone(iana).isValid())
            return QTimeZone(iana);
    }
    return QTimeZone::systemTimeZone();
}

QList<QDateTime> PCIO_Sub_OLCal::getEXDATEByParseStr(const QString& icalendar)
{
    QList<QDateTime> dates;
    QStringList lines = icalendar.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    const QString head = QStringLiteral("EXDATE;TZID=");
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (!line.startsWith(head))
            continue;
        QTimeZone zone = QTimeZone::systemTimeZone();
        QString value;
        const qsizetype utc = line.indexOf(QStringLiteral("(UTC"));
        if (utc >= 0) {
            const qsizetype close = line.indexOf(u')', utc);
            if (close < 0)
                continue;
            const QString offset = line.mid(utc + 1, close - utc - 1);
            const QTimeZone named(offset.toUtf8());
            if (named.isValid())
                zone = named;
            const qsizetype colon = line.indexOf(u':', close);
            if (colon >= 0) {
                value = line.mid(colon + 1);
            } else if (n + 1 < lines.size()) {
                const QString next = lines.at(++n);
                const qsizetype nextColon = next.indexOf(u':');
                if (nextColon < 0)
                    continue;
                value = next.mid(nextColon + 1);
            }
        } else {
            const auto tidy = [](QString text) { return text.remove(u'"').replace(QStringLiteral(", "), QStringLiteral(",")); };
            line = tidy(line);
            if (!line.contains(u':') && n + 1 < lines.size())
                line += tidy(lines.at(++n));
            const qsizetype colon = line.indexOf(u':');
            if (colon < 0)
                continue;
            zone = zoneOfNames(line.mid(head.size(), colon - head.size()).split(u','));
            value = line.mid(colon + 1);
        }
        const QDateTime when = parsedIn(value, zone);
        if (when.isValid())
            dates.append(when);
    }
    return dates;
}

std::optional<QXItemNList> PCIO_Sub_OLCal::f_GetEditListN()
{
    bQuitedApp = false;
    m_list.clear();
    // Row indexes now name this list's rows: a classic list's excluded
    // dates would land on other events.
    m_exceptionlist.clear();
    const ScriptDescriptorPtr result = f_DoScrip(fullListScript);
    if (!result) {
        logFailedScript("full list");
        return std::nullopt;
    }
    const ScriptDescriptorPtr subjects = column(result, 0), locations = column(result, 1), icalendar = column(result, 2),
                              starts = column(result, 3), ends = column(result, 4), reminders = column(result, 5),
                              hasReminders = column(result, 6), allDays = column(result, 7),
                              isOccurrence = column(result, 8), recurrenceIds = column(result, 9),
                              masters = column(result, 10), recurrences = column(result, 11),
                              modified = column(result, 12), ids = column(result, 13), zones = column(result, 14);
    const qint64 count = ids ? ids->count() : 0;
    PCLogControl::outputLog("Pimora log: N total items in outlook Cal. %ld", long(count));
    m_allIds.clear();
    QList<OLCAL_PCOBPtr> rows;
    for (qint64 i = 0; i < count; ++i) {
        auto row = std::make_shared<OLCAL_PCOB>();
        row->m_kbi.nIDPC = f_GetEDINT(ids, i);
        row->m_kbi.ldtPC = f_GetEDLDT(modified, i);
        row->m_OL_subject = f_GetEDStr(subjects, i);
        row->m_OL_location = f_GetEDStr(locations, i);
        row->m_OL_exceptDates = getEXDATEByParseStr(f_GetEDStr(icalendar, i));
        row->m_OL_start_time = f_GetEDLDT(starts, i);
        row->m_OL_end_time = f_GetEDLDT(ends, i);
        row->m_OL_reminder_time = f_GetEDINT(reminders, i);
        row->m_OL_has_reminder = f_GetEDBOOL(hasReminders, i);
        row->m_OL_recurrence = recurrenceRuleAt(recurrences, i);
        row->m_OL_all_day_flag = f_GetEDBOOL(allDays, i);
        row->m_OL_is_occurrence = f_GetEDBOOL(isOccurrence, i);
        row->m_OL_recurrence_time = f_GetEDLDT(recurrenceIds, i);
        row->m_OL_master_id = masterIdOf(masters, i);
        row->m_OL_timezone = f_GetEDStr(zones, i);
        rows.append(row);
        m_allIds.append(row->m_kbi.nIDPC);
    }
    QXItemNList list;
    for (const OLCAL_PCOBPtr& row : rows) {
        row->m_OL_exceptDates += occurrencesOf(row->m_kbi.nIDPC, isOccurrence, recurrenceIds, masters, count);
        if (!checkTime(row->m_OL_start_time, row->m_OL_end_time, row->m_OL_recurrence))
            continue;
        list.append({row, row->m_kbi});
        m_list.append(row->m_kbi.nIDPC);
    }
    return list;
}

std::unique_ptr<QXBackList> PCIO_Sub_OLCal::f_GetEditList()
{
    bQuitedApp = false;
    m_list.clear();
    m_exceptionlist.clear();
    const ScriptDescriptorPtr result = f_DoScrip(classicListScript);
    const ScriptDescriptorPtr modified = column(result, 0), ids = column(result, 1);
    if (!modified || !ids) {
        logFailedScript("list");
        return nullptr;
    }
    const ScriptDescriptorPtr starts = column(result, 2), ends = column(result, 3), recurrences = column(result, 4),
                              icalendar = column(result, 5), isOccurrence = column(result, 6),
                              recurrenceIds = column(result, 7), masters = column(result, 8);
    const qint64 count = ids->count();
    PCLogControl::outputLog("Pimora log: total items in outlook Cal. %ld", long(count));
    m_allIds.clear();
    auto list = std::make_unique<QXBackList>(count);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 id = f_GetEDINT(ids, i);
        m_allIds.append(id);
        const qint64 start = f_GetEDLDT(starts, i);
        if (!checkTime(start, f_GetEDLDT(ends, i), recurrenceRuleAt(recurrences, i)))
            continue;
        QxBackItem record;
        record.nIDPC = id;
        record.ldtPC = f_GetEDLDT(modified, i);
        record.occurrenceTime = f_GetEDBOOL(isOccurrence, i) ? f_GetEDLDT(recurrenceIds, i) : 0;
        record.dataTmp[0] = record.dataTmp[1] = start;
        m_exceptionlist.append(occurrencesOf(id, isOccurrence, recurrenceIds, masters, count)
                               + getEXDATEByParseStr(f_GetEDStr(icalendar, i)));
        list->f_AddItem(&record);
        m_list.append(id);
    }
    return list;
}

std::any PCIO_Sub_OLCal::f_Get(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= m_list.size())
        return {};
    const qint64 id = m_list.at(nindex);
    const ScriptDescriptorPtr result = doScrip(getScript(id));
    if (!result) {
        logFailedScript("read one");
        return {};
    }
    auto holder = std::make_shared<PCIO_Item>();
    holder->item = result;
    if (nindex < m_exceptionlist.size())
        holder->exceptDates = m_exceptionlist.at(nindex);
    PCLogControl::outputLog("Pimora log: get PC item: %s", qPrintable(QXMask(f_GetEDStr(result, 0))));
    return holder;
}

qint64 PCIO_Sub_OLCal::f_Add(const std::any& item, QxBackItem* prt)
{
    const auto event = calEventOf(item);
    if (!event || !prt)
        return -1;
    const QString script = addScript(*event);
    const ScriptDescriptorPtr result = doScrip(script);
    if (!result) {
        // The script carries the event's texts: only its length is logged.
        PCLogControl::outputLog("Pimora log: Add item to PC error.. (%ld characters)", long(script.size()));
        return -1;
    }
    prt->nIDPC = f_GetEDINT(result, 0);
    prt->ldtPC = f_GetEDLDT(result, 1);
    prt->occurrenceTime = 0;
    return 0;
}

qint64 PCIO_Sub_OLCal::f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt)
{
    if (nindex < 0 || nindex >= m_list.size())
        return -1;
    const auto event = calEventOf(item);
    if (!event || !prt)
        return -1;
    const std::any stored = f_Get(nid, nindex);
    const auto* holder = std::any_cast<PCIO_ItemPtr>(&stored);
    const auto* values = holder && *holder ? std::any_cast<ScriptDescriptorPtr>(&(*holder)->item) : nullptr;
    if (values && f_initWithmm((*values)->item(12)) && event->sRRule().isEmpty()) {
        // Outlook cannot take a series' recurrence away: the event is made
        // anew. It is added first, so a refused add leaves the old one.
        QxBackItem added = *prt;
        if (f_Add(item, &added) != 0)
            return -1;
        f_Del(nid, nindex);
        *prt = added;
        return 0;
    }
    const ScriptDescriptorPtr result = doScrip(setScript(m_list.at(nindex), *event));
    prt->nIDPC = nid;
    if (!result) {
        logFailedScript("update");
        return -1;
    }
    prt->ldtPC = f_GetEDLDT(result, 1);
    prt->occurrenceTime = f_GetEDBOOL(result, 2) ? f_GetEDLDT(result, 3) : 0;
    return 0;
}

qint64 PCIO_Sub_OLCal::f_Del(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= m_list.size())
        return 0;
    // A refused deletion is told: otherwise the next run would take the
    // event for new and copy it back to the phone.
    if (!doScrip(deleteScript(m_list.at(nindex)))) {
        logFailedScript("delete");
        return -1;
    }
    return 0;
}

qint64 PCIO_Sub_OLCal::f_FindItem(const std::any& item, QXBackList*)
{
    const auto event = calEventOf(item);
    if (!event)
        return -1;
    QString key = event->sTitle();
    if (!key.isNull() && !event->sLocation().isNull())
        key += event->sLocation();
    const qint64 start = event->lDTStart();
    const qint64 end = std::max(QXRRDuration::endTime(start, event->lDTEnd(), event->sDuration()), start);
    // Dates the script's "date" coercion reads: the local wall clock.
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    const ScriptDescriptorPtr result = doScrip(findScript(key, strWithTime(start, zone), strWithTime(end, zone)));
    const qint64 counter = result ? result->int32Value() : -1;
    // The script counts over all of Outlook's events, the engine over the
    // rows of the last list: the event's id joins the two.
    if (counter < 0 || counter >= m_allIds.size())
        return -1;
    return m_list.indexOf(m_allIds.at(counter));
}

qint64 PCIO_Sub_OLCal::f_FindItemN(const std::any& item, const QXItemNList& items)
{
    const auto event = calEventOf(item);
    if (!event)
        return -1;
    const auto sameText = [](const QString& row, const QString& phone) {
        if (row.isNull())
            return phone.isEmpty();
        return !phone.isNull() && row == phone;
    };
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto* rowPointer = std::any_cast<OLCAL_PCOBPtr>(&items.at(i).item);
        if (!rowPointer || !*rowPointer || items.at(i).m_kbi.nUse == 1)
            continue;
        const OLCAL_PCOB& row = **rowPointer;
        if (!sameText(row.m_OL_subject, event->sTitle()) || !sameText(row.m_OL_location, event->sLocation()))
            continue;
        if (row.m_OL_all_day_flag && event->bAllDay())
            return i;
        const qint64 start = event->lDTStart();
        const qint64 end = event->lDTEnd();
        if (start == 0)
            continue;
        if (end == row.m_OL_end_time && start == row.m_OL_start_time)
            return i;
        const qint64 length = row.m_OL_end_time - row.m_OL_start_time;
        if (end == 0 && row.m_OL_end_time != 0 && start == row.m_OL_start_time && length >= 1000
            && QStringLiteral("P%1S").arg(length / 1000) == event->sDuration())
            return i;
    }
    return -1;
}
