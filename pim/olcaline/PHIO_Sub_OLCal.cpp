#include "PHIO_Sub_OLCal.h"

#include "IQXDeivceIO.h"
#include "OLCAL_PCOB.h"
#include "OLCalendarConvert.h"
#include "PCIO_Item.h"
#include "PCIO_Sub_OLCal.h"
#include "PCLogControl.h"
#include "QXRRDuration.h"
#include "QXUtility.h"
#include "ScriptDescriptor.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSClassInfo.h"
#include "WSFieldInfo.h"
#include "WSPSCalEvent.h"

#include <QElapsedTimer>

#include <algorithm>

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

void markSyncData(WSPSCalEvent& event, qint64 pcId)
{
    event.setSSyncData3(QString::number(pcId));
    const WSFieldInfo& info = event.classInfo().fields()[std::size_t(WSPSCalEvent::ksSyncData3)];
    event.setBitmap(info.mask, event.bitmap(info.mask) | info.bitMask());
}

// The phone stamps its events in GMT to the second ("yyyy-MM-dd HH:mm:ss").
qint64 stampOf(const WSPSCalEvent& event)
{
    return f_TimeWithSTR(event.lastUpdatetime());
}

} // namespace

// The engine takes any answer but 0 from a queued write for a failure; the
// phone IO answers the length of its queue.
static qint64 queued(IQXDeivceIO* phoneIO, const std::shared_ptr<WSPSCalEvent>& event)
{
    return phoneIO && event && phoneIO->addRecordNew(event) > 0 ? 0 : -1;
}

PHIO_Sub_OLCal::PHIO_Sub_OLCal(IQXDeivceIO* phoneIO)
{
    m_DC = phoneIO;
}

bool PHIO_Sub_OLCal::f_checkTime(qint64 start, qint64 end, const QString& rule) const
{
    PCIO_Sub_OLCal period;
    period.m_ldtstart = m_ldtstart;
    period.m_ldtend = m_ldtend;
    return period.checkTime(start, end, rule);
}

std::unique_ptr<QXBackList> PHIO_Sub_OLCal::f_GetEditList()
{
    return editList(nullptr, nullptr);
}

std::unique_ptr<QXBackList> PHIO_Sub_OLCal::f_ASyncGetEditList(QXBackList* stored, bool* edited)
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

std::unique_ptr<QXBackList> PHIO_Sub_OLCal::editList(QXBackList* stored, bool* edited)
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
        if (!event->sEXDate().isEmpty())
            PCLogControl::outputLog("Pimora log: device event (%lld) sEXDate: %s", static_cast<long long>(event->ID()),
                                    qPrintable(event->sEXDate()));
        m_list << event;
        bool isId = false;
        const qint64 pcId = event->sSyncData3().toLongLong(&isId);
        for (qint64 i = 0; stored && edited && isId && i < stored->f_Count(); ++i) {
            QxBackItem* queued = stored->f_GetBackByIndex(i);
            if (queued->nIDPC != pcId || queued->ldtPH != -1)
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

std::any PHIO_Sub_OLCal::f_Get(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= m_list.size())
        return {};
    PCLogControl::outputLog("Pimora log: get device item: %s", qPrintable(QXMask(m_list.at(nindex)->sTitle())));
    return m_list.at(nindex);
}

std::shared_ptr<WSPSCalEvent> PHIO_Sub_OLCal::eventOf(const std::any& item, qint64 id) const
{
    const auto* pcItem = std::any_cast<PCIO_ItemPtr>(&item);
    if (!m_DC || !pcItem || !*pcItem)
        return nullptr;
    const auto* values = std::any_cast<ScriptDescriptorPtr>(&(*pcItem)->item);
    if (!values || !*values)
        return nullptr;
    return f_WSPSCalEvent(*values, m_DC->accountName(), m_DC->accountType(), id, m_DC->calendarID(),
                          (*pcItem)->exceptDates);
}

std::shared_ptr<WSPSCalEvent> PHIO_Sub_OLCal::eventOfRow(const std::any& item, qint64 id) const
{
    const auto* row = std::any_cast<OLCAL_PCOBPtr>(&item);
    if (!m_DC || !row || !*row)
        return nullptr;
    return f_WSPSCalEventN(**row, m_DC->accountName(), m_DC->accountType(), id, m_DC->calendarID());
}

qint64 PHIO_Sub_OLCal::added(const std::shared_ptr<WSPSCalEvent>& event, QxBackItem* prt)
{
    if (!event || !prt)
        return -1;
    PCLogControl::outputLog("Pimora log: event: %lld", static_cast<long long>(event->lDTStart()));
    QElapsedTimer cost;
    cost.start();
    const EventList answer = itemsOf(m_DC->addRecord(event));
    PCLogControl::outputLog("OLCal addRecord cost: %g", cost.nsecsElapsed() / 1e9);
    if (answer.isEmpty() || !answer.first()) {
        PCLogControl::outputLog("Pimora log: Add item to device error.., return nil");
        return -1;
    }
    prt->nIDPH = answer.first()->ID();
    prt->ldtPH = stampOf(*answer.first());
    prt->nVerPH = 0;
    PCLogControl::outputLog("Pimora log: add item to device, id: %ld, startTime %lld", long(prt->nIDPH),
                            static_cast<long long>(event->lDTStart()));
    return 0;
}

qint64 PHIO_Sub_OLCal::edited(const std::shared_ptr<WSPSCalEvent>& event, qint64 nid, QxBackItem* prt)
{
    if (!event || !prt)
        return -1;
    PCLogControl::outputLog("Pimora log: set item on deivce: %ld", long(nid));
    prt->nIDPH = nid;
    const EventList answer = itemsOf(m_DC->editRecord(event));
    if (answer.isEmpty() || !answer.first())
        return -1;
    prt->nVerPH = 0;
    if (!answer.first()->lastUpdatetime().isNull())
        prt->ldtPH = stampOf(*answer.first());
    return 0;
}

qint64 PHIO_Sub_OLCal::f_Add(const std::any& item, QxBackItem* prt)
{
    return added(eventOf(item, -1), prt);
}

qint64 PHIO_Sub_OLCal::f_AddN(const std::any& item, QxBackItem* prt)
{
    return added(eventOfRow(item, -1), prt);
}

qint64 PHIO_Sub_OLCal::f_Set(const std::any& item, qint64 nid, qint64, QxBackItem* prt)
{
    return edited(eventOf(item, nid), nid, prt);
}

qint64 PHIO_Sub_OLCal::f_SetN(const std::any& item, qint64 nid, qint64, QxBackItem* prt)
{
    return edited(eventOfRow(item, nid), nid, prt);
}

qint64 PHIO_Sub_OLCal::f_AddExN(const std::any& item, QxBackItem*)
{
    const auto event = eventOfRow(item, -1);
    if (!event)
        return -1;
    PCLogControl::outputLog("Pimora log: event: %lld", static_cast<long long>(event->lDTStart()));
    return queued(m_DC, event);
}

qint64 PHIO_Sub_OLCal::f_AddEx(const std::any& item, QxBackItem*)
{
    const auto event = eventOf(item, -1);
    if (!event)
        return -1;
    PCLogControl::outputLog("Pimora log: event: %lld", static_cast<long long>(event->lDTStart()));
    return queued(m_DC, event);
}

qint64 PHIO_Sub_OLCal::f_SetExN(const std::any& item, qint64 nid, qint64, QxBackItem* prt)
{
    const auto event = eventOfRow(item, nid);
    if (!event || !prt)
        return -1;
    prt->nIDPH = nid;
    return queued(m_DC, event);
}

qint64 PHIO_Sub_OLCal::f_ASyncAddExN(const std::any& item, QxBackItem* prt)
{
    const auto event = eventOfRow(item, -1);
    if (!event || !prt)
        return -1;
    markSyncData(*event, prt->nIDPC);
    return queued(m_DC, event);
}

qint64 PHIO_Sub_OLCal::f_ASyncSetExN(const std::any& item, qint64 nid, qint64, QxBackItem* prt)
{
    const auto event = eventOfRow(item, nid);
    if (!event || !prt)
        return -1;
    prt->nIDPH = nid;
    markSyncData(*event, prt->nIDPC);
    return queued(m_DC, event);
}

qint64 PHIO_Sub_OLCal::batchData(qint64 command, QxBackItem* records, qint64 count)
{
    if (!m_DC || !records)
        return -1;
    const auto answer = collectionOf(m_DC->excute(command));
    if (!answer)
        return -1;
    const EventList events = answer->items().value_or(EventList());
    const qint64 filled = std::min<qint64>(count, events.size());
    for (qint64 i = 0; i < filled; ++i) {
        if (!events.at(i))
            continue;
        records[i].nIDPH = events.at(i)->ID();
        // Read to the second: read as a date only, every event added in a
        // batch would look changed at the next run.
        records[i].ldtPH = stampOf(*events.at(i));
        records[i].nVerPH = 0;
    }
    return filled;
}

qint64 PHIO_Sub_OLCal::f_GetAddData(QxBackItem* records, qint64 count)
{
    return batchData(0, records, count);
}

qint64 PHIO_Sub_OLCal::f_GetSetData(QxBackItem* records, qint64 count)
{
    return batchData(1, records, count);
}

qint64 PHIO_Sub_OLCal::f_Del(qint64 nid, qint64)
{
    PCLogControl::outputLog("Pimora log: del item from device: %ld", long(nid));
    if (m_DC)
        m_DC->removeRecord(nid);
    return 0;
}

bool PHIO_Sub_OLCal::setOperationSizeOfAsync(qint32 size)
{
    return m_DC && m_DC->setOperationSizeOfAsync(size);
}

bool PHIO_Sub_OLCal::f_IsOK()
{
    return m_DC && !m_DC->getLastError();
}

QString PHIO_Sub_OLCal::f_GetID()
{
    return m_DC ? m_DC->getDeviceUUID() : QString();
}
