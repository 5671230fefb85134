#include "PCIO_Sub_Cal.h"

#include "Basilo.h"
#include "CalendraConvert.h"
#include "PCIO_Item.h"
#include "PCLogControl.h"
#include "QXRRDuration.h"
#include "QXUtility.h"
#include "WSPSCalEvent.h"

#include <QDate>

#include <algorithm>
#include <cstring>

namespace {

std::shared_ptr<WSPSCalEvent> phoneEventOf(const std::any& item)
{
    const auto* event = std::any_cast<std::shared_ptr<WSPSCalEvent>>(&item);
    return event ? *event : nullptr;
}

void fillGuid(QxBackItem* prt, const QString& uid)
{
    unsigned char guid[16] = {};
    Basilo::getGUID(guid, uid);
    std::memcpy(prt->guidPC(), guid, sizeof guid);
}

qint64 msOf(const QDateTime& when)
{
    return when.isValid() ? when.toMSecsSinceEpoch() : 0;
}

} // namespace

PCIO_Sub_Cal::PCIO_Sub_Cal(const QString& storeFolder)
    : m_store(storeFolder)
{
    m_store.beginChanges();
}

void PCIO_Sub_Cal::f_SetSyncPeriod(const QDateTime& start, const QDateTime& end)
{
    mStartDate = start;
    mEndDate = end;
}

bool PCIO_Sub_Cal::isEventCal(const CalendarInfo& calendar)
{
    // The user's file is shared with other programs: a test event written
    // into it and taken out again rewrote it twice a run, over whatever
    // another program wrote meanwhile, and stayed behind after a crash.
    if (!calendar.editable) {
        PCLogControl::outputLog("Pimora log: calendar %s takes no events (its file or folder cannot be written)",
                                qPrintable(calendar.uid));
        return false;
    }
    PCLogControl::outputLog("Pimora log: calendar %s takes events", qPrintable(calendar.uid));
    return true;
}

bool PCIO_Sub_Cal::f_Commit()
{
    QString error;
    const bool written = m_store.commitChanges(&error);
    m_store.beginChanges();
    if (!written)
        PCLogControl::outputLog("Pimora log: calendar not saved (%s)", qUtf8Printable(error));
    return written;
}

bool PCIO_Sub_Cal::initCalendar()
{
    m_calendar.clear();
    m_calendars.clear();
    m_notRead.clear();
    m_unreadFiles.clear();
    QList<UnreadCalendar> unread;
    const QList<CalendarInfo> calendars = m_store.calendars(&unread);
    // A calendar that cannot be read is no calendar without events: passed
    // over, its events would read as deleted on the computer. They are
    // known by the uids its lines name, their pairs left as they stand, the
    // file named at the run's end. A file whose events cannot even be named
    // fails the run, every file as it is.
    bool named = true;
    for (const UnreadCalendar& file : std::as_const(unread)) {
        PCLogControl::outputLog("Pimora log: calendar not read, left as it is: %s", qUtf8Printable(file.reason));
        m_notRead << file.fileName;
        m_unreadFiles << file.events;
        named = named && file.named;
    }
    if (!named)
        return false;
    for (const CalendarInfo& calendar : calendars) {
        PCLogControl::outputLog("Pimora log: list calendar uid: %s, name: %s", qPrintable(calendar.uid),
                                qPrintable(QXMask(calendar.title)));
        if (calendar.editable && isEventCal(calendar)) {
            if (m_calendars.isEmpty()) {
                m_calendar = calendar.uid;
                PCLogControl::outputLog("Pimora log: Calendar name is %s", qPrintable(QXMask(calendar.title)));
            } else {
                PCLogControl::outputLog("Pimora log: Calendar %s synchronised too", qPrintable(QXMask(calendar.title)));
            }
            m_calendars << calendar.uid;
        }
    }
    return !m_calendars.isEmpty();
}

void PCIO_Sub_Cal::allExcludedDates()
{
    mUids.clear();
    mExcludedDates.clear();
    if (m_calendar.isEmpty() && !initCalendar())
        return;
    for (const QString& calendar : std::as_const(m_calendars)) {
        const auto excluded = m_store.excludedDates(calendar);
        if (!excluded)
            continue;
        PCLogControl::outputLog("Pimora log: total items in Cal. %ld", long(excluded->size()));
        for (auto it = excluded->cbegin(); it != excluded->cend(); ++it) {
            QList<QDateTime> dates;
            for (const QDateTime& date : it.value())
                dates << QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
            mUids << it.key();
            mExcludedDates << dates;
        }
    }
}

bool PCIO_Sub_Cal::allEvents()
{
    if (!mStartDate.isValid() && !mEndDate.isValid()) {
        const int year = QDate::currentDate().year();
        mStartDate = QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::LocalTime);
        mEndDate = QDateTime(QDate(year, 12, 31), QTime(23, 59, 59), Qt::LocalTime);
    }
    if (m_calendar.isEmpty() && !initCalendar())
        return false;
    mEvents.clear();
    mExceptions.clear();
    mExceptionsDateForDel.clear();
    mRowCalendars.clear();
    m_refused.clear();
    for (const QString& calendar : std::as_const(m_calendars)) {
        const auto fetched = m_store.events(calendar, mStartDate, mEndDate, nullptr, &m_refused);
        // A calendar that cannot be read is no empty calendar.
        if (!fetched)
            return false;
        const qsizetype first = mEvents.size();
        for (const CalendarEvent& event : *fetched) {
            if (!event.detached) {
                const bool seen = std::any_of(mEvents.cbegin() + first, mEvents.cend(), [&](const CalendarEvent& row) {
                    return !row.detached && row.uid == event.uid;
                });
                // Every occurrence of a series comes back: the first stands for it.
                if (seen)
                    continue;
            }
            mEvents << event;
            mRowCalendars << calendar;
            QList<CalendarEvent> detached;
            if (!event.detached) {
                for (const CalendarEvent& other : *fetched) {
                    if (other.detached && other.uid == event.uid)
                        detached << other;
                }
            }
            mExceptions << detached;
            const qsizetype at = mUids.indexOf(event.uid);
            mExceptionsDateForDel << (at >= 0 ? mExcludedDates.at(at) : QList<QDateTime>());
        }
    }
    return true;
}

std::unique_ptr<QXBackList> PCIO_Sub_Cal::f_GetEditList()
{
    allExcludedDates();
    if (!allEvents())
        return nullptr;
    const qsizetype n = mEvents.size();
    PCLogControl::outputLog("Pimora log: iCal get events num : %ld", long(n));
    auto list = std::make_unique<QXBackList>(qint64(n + m_unreadFiles.size() + m_refused.size()));
    for (qsizetype i = 0; i < n; ++i) {
        const CalendarEvent& row = mEvents.at(i);
        QxBackItem record;
        fillGuid(&record, row.uid);
        record.ldtPC = msOf(row.dateStamp);
        for (const CalendarEvent& detached : mExceptions.at(i))
            record.ldtPC = std::max(record.ldtPC, msOf(detached.dateStamp));
        record.occurrenceTime = row.detached ? msOf(row.occurrence) : 0;
        list->f_AddItem(&record);
    }
    for (const UnreadEvent& event : m_unreadFiles + m_refused) {
        PCLogControl::outputLog("Pimora log: event not read, left as it is: %s", qUtf8Printable(event.reason));
        QxBackItem record;
        fillGuid(&record, event.uid);
        record.occurrenceTime = msOf(event.occurrence);
        list->f_AddItem(&record);
    }
    return list;
}

bool PCIO_Sub_Cal::f_IsNotRead(qint64 nindex)
{
    return nindex >= mEvents.size() && nindex < mEvents.size() + m_unreadFiles.size() + m_refused.size();
}

QStringList PCIO_Sub_Cal::f_NotReadNames()
{
    QStringList names = m_notRead;
    for (const UnreadEvent& event : std::as_const(m_refused)) {
        const QString file = event.reason.section(u':', 0, 0);
        names << QStringLiteral("%1 (%2)").arg(file, event.title.isEmpty() ? event.uid : event.title);
    }
    names.removeDuplicates();
    return names;
}

std::any PCIO_Sub_Cal::f_Get(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= mEvents.size())
        return {};
    auto item = std::make_shared<PCIO_Item>();
    item->item = mEvents.at(nindex);
    for (const CalendarEvent& detached : mExceptions.at(nindex))
        item->exceptDates << detached.occurrence;
    item->exceptDates << mExceptionsDateForDel.at(nindex);
    if (!item->exceptDates.isEmpty())
        PCLogControl::outputLog("Pimora log: PC f_Get nIndex = %d, item.exceptDates = %ld", int(nindex),
                                long(item->exceptDates.size()));
    return item;
}

void PCIO_Sub_Cal::fillRecord(const CalendarEvent& event, QxBackItem* prt) const
{
    if (!prt)
        return;
    prt->nIDPC = event.uid.toLongLong();
    prt->ldtPC = msOf(event.dateStamp);
    fillGuid(prt, event.uid);
    prt->occurrenceTime = event.detached ? msOf(event.occurrence) : 0;
}

bool PCIO_Sub_Cal::addEvent(const WSPSCalEvent& phone, QxBackItem* prt)
{
    if (m_calendar.isEmpty() && !initCalendar())
        return false;
    CalendarEvent event;
    copyItemToPC(event, phone);
    QString error;
    if (!m_store.saveEvent(m_calendar, event, CalendarStore::Span::AllEvents, &error)) {
        PCLogControl::outputLog("Pimora log: saving event failed (%s)", qPrintable(error));
        return false;
    }
    fillRecord(event, prt);
    return true;
}

qint64 PCIO_Sub_Cal::f_Add(const std::any& item, QxBackItem* prt)
{
    const auto phone = phoneEventOf(item);
    return phone && addEvent(*phone, prt) ? 0 : -1;
}

qint64 PCIO_Sub_Cal::f_Set(const std::any& item, qint64, qint64 nindex, QxBackItem* prt)
{
    const auto phone = phoneEventOf(item);
    if (!phone || nindex < 0 || nindex >= mEvents.size())
        return -1;
    // The row's own event takes the phone's values: its uid, its zone, its
    // attendees, categories and other lines stay where the phone has no
    // word on them.
    const CalendarEvent row = mEvents.at(nindex);
    CalendarEvent event = row;
    copyItemToPC(event, *phone);
    // What the phone holds as this side sent it is no change: the times and
    // the rule stay in the store's own form.
    const auto sent = f_WSPSCalEvent(row, QString(), QString(), 0, 0, {});
    const qint64 phoneEnd = QXRRDuration::endTime(phone->lDTStart(), phone->lDTEnd(), phone->sDuration());
    const qint64 sentEnd = QXRRDuration::endTime(sent->lDTStart(), sent->lDTEnd(), sent->sDuration());
    if (phone->lDTStart() == sent->lDTStart() && phoneEnd == sentEnd && phone->bAllDay() == row.allDay) {
        event.start = row.start;
        event.end = row.end;
        event.allDay = row.allDay;
    }
    if (phone->sRRule().trimmed() == sent->sRRule().trimmed())
        event.recurrenceRule = row.recurrenceRule;
    QString error;
    const CalendarStore::Span span = row.detached ? CalendarStore::Span::ThisEvent : CalendarStore::Span::AllEvents;
    if (!m_store.saveEvent(mRowCalendars.at(nindex), event, span, &error)) {
        PCLogControl::outputLog("Pimora log: saving event failed (%s)", qPrintable(error));
        return -1;
    }
    mEvents[nindex] = event;
    fillRecord(event, prt);
    return 0;
}

qint64 PCIO_Sub_Cal::f_Del(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= mEvents.size())
        return 0;
    const CalendarEvent& row = mEvents.at(nindex);
    const QString& calendar = mRowCalendars.at(nindex);
    QString error;
    bool removed = true;
    if (row.detached) {
        removed = m_store.removeEvent(calendar, row, CalendarStore::Span::ThisEvent, &error);
    } else if (mExceptions.at(nindex).isEmpty()) {
        removed = m_store.removeEvent(calendar, row, CalendarStore::Span::AllEvents, &error);
    } else {
        // The moved occurrences stay: the series goes one occurrence at a time.
        const auto occurrences = m_store.events(calendar, mStartDate, mEndDate);
        if (!occurrences)
            return -1;
        for (const CalendarEvent& occurrence : *occurrences) {
            if (!occurrence.detached && occurrence.uid == row.uid)
                removed = m_store.removeEvent(calendar, occurrence, CalendarStore::Span::ThisEvent, &error) && removed;
        }
    }
    if (!removed)
        PCLogControl::outputLog("Pimora log: removing event failed (%s)", qPrintable(error));
    return removed ? 0 : -1;
}

qint64 PCIO_Sub_Cal::f_FindItem(const std::any& item, QXBackList* list)
{
    const auto phone = phoneEventOf(item);
    if (!phone)
        return -1;
    for (qsizetype i = 0; i < mEvents.size(); ++i) {
        const CalendarEvent& row = mEvents.at(i);
        if (row.title.isNull() || row.title != phone->sTitle())
            continue;
        if (!row.location.isNull() && row.location != phone->sLocation())
            continue;
        bool same = row.allDay && phone->bAllDay();
        if (!same && row.start.isValid()) {
            const qint64 rowStart = row.start.toSecsSinceEpoch();
            const qint64 rowEnd = row.end.isValid() ? row.end.toSecsSinceEpoch() : 0;
            const qint64 length = rowEnd - rowStart;
            same = (rowStart == phone->lDTStart() / 1000 && rowEnd == phone->lDTEnd() / 1000)
                || (phone->lDTEnd() == 0 && rowEnd != 0 && rowStart == phone->lDTStart() / 1000 && length >= 1
                    && QStringLiteral("P%1S").arg(length) == phone->sDuration());
        }
        if (!same)
            continue;
        if (list && i < list->f_Count() && list->f_GetBackByIndex(i)->nUse == 1)
            continue;
        return i;
    }
    return -1;
}
