#include "PHIO_Sub_Cal.h"

#include "CalendraConvert.h"
#include "IQXDeivceIO.h"
#include "PCIO_Item.h"
#include "PCLogControl.h"
#include "QXRRDuration.h"
#include "QXUtility.h"
#include "Basilo.h"
#include "Scheduler.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSFieldInfo.h"
#include "WSPSCalEvent.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using EventList = QList<std::shared_ptr<WSPSCalEvent>>;

std::shared_ptr<WSCollectionOfPSCalEvent> collectionOf(const std::any& answer)
{
    const auto* collection = std::any_cast<std::shared_ptr<WSCollectionOfPSCalEvent>>(&answer);
    return collection ? *collection : nullptr;
}

EventList itemsOf(const std::any& answer)
{
    const auto collection = collectionOf(answer);
    return collection ? collection->items().value_or(EventList()) : EventList();
}

// The phone stamps its events in GMT to the second.
qint64 stampOf(const WSPSCalEvent& event)
{
    return f_TimeWithSTR(event.lastUpdatetime());
}

// The text a queued event carries to find its record again.
QString guidText(const QxBackItem& record)
{
    unsigned char guid[16];
    std::memcpy(guid, record.guidPC(), sizeof guid);
    return Basilo::getGUIDString(guid);
}

void markSyncData(WSPSCalEvent& event, const QString& text)
{
    event.setSSyncData3(text);
    const WSFieldInfo& info = event.classInfo().fields()[std::size_t(WSPSCalEvent::ksSyncData3)];
    event.setBitmap(info.mask, event.bitmap(info.mask) | info.bitMask());
}

} // namespace

PHIO_Sub_Cal::PHIO_Sub_Cal(IQXDeivceIO* phoneIO)
{
    m_DC = phoneIO;
}

bool PHIO_Sub_Cal::f_checkTime(qint64 start, qint64 end, const QString& rule) const
{
    const qint64 periodStart = m_ldtstart != 0 ? m_ldtstart : std::numeric_limits<qint64>::min();
    const qint64 periodEnd = m_ldtend != 0 ? m_ldtend : std::numeric_limits<qint64>::max();
    if (rule.isEmpty())
        return end >= periodStart && periodEnd >= start;
    if (m_ldtstart == 0 || m_ldtend == 0)
        return true;
    Scheduler scheduler(QDateTime::fromMSecsSinceEpoch(start, Qt::UTC), rule);
    const auto occurrences = scheduler.occurencesBetween(QDateTime::fromSecsSinceEpoch(m_ldtstart / 1000, Qt::UTC),
                                                         QDateTime::fromSecsSinceEpoch(m_ldtend / 1000, Qt::UTC));
    return occurrences && !occurrences->isEmpty();
}

std::unique_ptr<QXBackList> PHIO_Sub_Cal::f_GetEditList()
{
    return editList(nullptr, nullptr);
}

std::unique_ptr<QXBackList> PHIO_Sub_Cal::f_ASyncGetEditList(QXBackList* stored, bool* edited)
{
    bool completed = false;
    auto list = editList(stored, &completed);
    if (edited && completed)
        *edited = true;
    if (!list || !completed || !m_DC)
        return list;
    QXInformTracedEvents(*m_DC, stored);
    return list;
}

std::unique_ptr<QXBackList> PHIO_Sub_Cal::editList(QXBackList* stored, bool* edited)
{
    m_list.clear();
    if (!m_DC)
        return nullptr;
    const std::any answer = m_DC->getList();
    const auto* events = std::any_cast<EventList>(&answer);
    if (!events)
        return nullptr;
    PCLogControl::outputLog("Pimora log: total events in device. %ld", long(events->size()));
    auto list = std::make_unique<QXBackList>(qint64(events->size()));
    for (const auto& event : *events) {
        if (!event || event->bDeleted() || event->ID() <= 0)
            continue;
        const qint64 end = QXRRDuration::endTime(event->lDTStart(), event->lDTEnd(), event->sDuration());
        if (end != event->lDTEnd())
            event->setLDTEnd(end);
        if (!f_checkTime(event->lDTStart(), end, event->sRRule()))
            continue;
        PCLogControl::outputLog("Pimora log: device event (%lld) title:%s, last update time: %s",
                                static_cast<long long>(event->ID()), qPrintable(QXMask(event->sTitle())),
                                qPrintable(event->lastUpdatetime()));
        m_list << event;
        const QString syncData = event->sSyncData3();
        for (qint64 i = 0; stored && edited && !syncData.isEmpty() && i < stored->f_Count(); ++i) {
            QxBackItem* queued = stored->f_GetBackByIndex(i);
            if (queued->ldtPH != -1 || guidText(*queued) != syncData)
                continue;
            queued->nIDPH = event->ID();
            queued->ldtPH = stampOf(*event);
            queued->nVerPH = 0;
            *edited = true;
        }
        QxBackItem record;
        record.nIDPH = event->ID();
        record.ldtPH = stampOf(*event);
        list->f_AddItem(&record);
    }
    return list;
}

std::any PHIO_Sub_Cal::f_Get(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= m_list.size())
        return {};
    return m_list.at(nindex);
}

std::shared_ptr<WSPSCalEvent> PHIO_Sub_Cal::eventOf(const std::any& item, qint64 id) const
{
    const auto* pcItem = std::any_cast<PCIO_ItemPtr>(&item);
    if (!m_DC || !pcItem || !*pcItem)
        return nullptr;
    const auto* event = std::any_cast<CalendarEvent>(&(*pcItem)->item);
    if (!event)
        return nullptr;
    return f_WSPSCalEvent(*event, m_DC->accountName(), m_DC->accountType(), id, m_DC->calendarID(),
                          (*pcItem)->exceptDates);
}

qint64 PHIO_Sub_Cal::f_Add(const std::any& item, QxBackItem* prt)
{
    const auto event = eventOf(item, -1);
    if (!event || !prt)
        return -1;
    const EventList added = itemsOf(m_DC->addRecord(event));
    if (added.isEmpty() || !added.first())
        return -1;
    if (added.first()->ID() > 0) {
        prt->nIDPH = added.first()->ID();
        prt->nVerPH = 0;
        prt->ldtPH = stampOf(*added.first());
    }
    return 0;
}

qint64 PHIO_Sub_Cal::f_Set(const std::any& item, qint64 nid, qint64, QxBackItem* prt)
{
    const auto event = eventOf(item, nid);
    if (!event || !prt)
        return -1;
    const EventList edited = itemsOf(m_DC->editRecord(event));
    if (edited.isEmpty() || !edited.first())
        return -1;
    prt->nIDPH = nid;
    prt->nVerPH = 0;
    prt->ldtPH = stampOf(*edited.first());
    return 0;
}

qint64 PHIO_Sub_Cal::f_AddEx(const std::any& item, QxBackItem*)
{
    // The engine takes any answer but 0 from a queued write for a failure.
    const auto event = eventOf(item, -1);
    return event && m_DC->addRecordNew(event) > 0 ? 0 : -1;
}

qint64 PHIO_Sub_Cal::f_ASyncAddEx(const std::any& item, QxBackItem* prt)
{
    const auto event = eventOf(item, -1);
    if (!event || !prt)
        return -1;
    markSyncData(*event, guidText(*prt));
    return m_DC->addRecordNew(event) > 0 ? 0 : -1;
}

qint64 PHIO_Sub_Cal::f_ASyncSetEx(const std::any& item, qint64 nid, qint64, QxBackItem* prt)
{
    const auto event = eventOf(item, nid);
    if (!event || !prt)
        return -1;
    prt->nIDPH = nid;
    markSyncData(*event, guidText(*prt));
    return m_DC->addRecordNew(event) > 0 ? 0 : -1;
}

bool PHIO_Sub_Cal::setOperationSizeOfAsync(qint32 size)
{
    return m_DC && m_DC->setOperationSizeOfAsync(size);
}

qint64 PHIO_Sub_Cal::f_GetAddData(QxBackItem* records, qint64 count)
{
    if (!m_DC || !records)
        return -1;
    const auto answer = collectionOf(m_DC->excute(0));
    if (!answer)
        return -1;
    const EventList added = answer->items().value_or(EventList());
    const qint64 filled = std::min<qint64>(count, added.size());
    for (qint64 i = 0; i < filled; ++i) {
        if (!added.at(i))
            continue;
        records[i].nIDPH = added.at(i)->ID();
        // Read to the second: read as a date only, every event added in a
        // batch would look changed at the next run.
        records[i].ldtPH = stampOf(*added.at(i));
        records[i].nVerPH = 0;
    }
    return filled;
}

qint64 PHIO_Sub_Cal::f_Del(qint64 nid, qint64)
{
    if (m_DC)
        m_DC->removeRecord(nid);
    return 0;
}

bool PHIO_Sub_Cal::f_IsOK()
{
    return !m_DC || !m_DC->getLastError();
}

QString PHIO_Sub_Cal::f_GetID()
{
    return m_DC ? m_DC->getDeviceUUID() : QString();
}
