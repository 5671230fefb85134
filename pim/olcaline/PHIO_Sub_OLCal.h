#pragma once
// Olcaline's phone side: the phone calendar through Phonio's calendar IO,
// items going out built from Outlook's values (a single read's holder or a
// fast-list row).
#include "IQXIO.h"

#include <QList>

#include <memory>

class WSPSCalEvent;

class PHIO_Sub_OLCal : public IQXIO
{
public:
    explicit PHIO_Sub_OLCal(IQXDeivceIO* phoneIO);

    std::unique_ptr<QXBackList> f_GetEditList() override;
    std::any f_Get(qint64 nid, qint64 nindex) override;
    // Items are PCIO_ItemPtr.
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    // Items are OLCAL_PCOBPtr.
    qint64 f_AddN(const std::any& item, QxBackItem* prt) override;
    qint64 f_SetN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_AddExN(const std::any& item, QxBackItem* prt) override;
    qint64 f_SetExN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_ASyncAddExN(const std::any& item, QxBackItem* prt) override;
    qint64 f_ASyncSetExN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_GetAddData(QxBackItem* records, qint64 count) override;
    qint64 f_GetSetData(QxBackItem* records, qint64 count) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    bool f_IsOK() override;
    QString f_GetID() override;
    bool f_IsSame(const std::any&) override { return false; }
    qint64 f_FindItem(const std::any&, QXBackList*) override { return -1; }
    // The engine queues every addition of a calendar's classic pass: the
    // single read's holder is queued like a row.
    qint64 f_AddEx(const std::any& item, QxBackItem* prt) override;

    // The edit list that also completes the stored pairs of queued adds the
    // phone has since stored (their phone event carries the Mac id), and
    // then tells the phone which of its traced events are synced.
    std::unique_ptr<QXBackList> f_ASyncGetEditList(QXBackList* stored, bool* edited);

    bool setOperationSizeOfAsync(qint32 size);
    // Whether an entry from start to end (ms), recurring by rule, touches
    // the sync period; an empty rule is none.
    bool f_checkTime(qint64 start, qint64 end, const QString& rule) const;

private:
    std::unique_ptr<QXBackList> editList(QXBackList* stored, bool* edited);
    std::shared_ptr<WSPSCalEvent> eventOf(const std::any& item, qint64 id) const;
    std::shared_ptr<WSPSCalEvent> eventOfRow(const std::any& item, qint64 id) const;
    qint64 added(const std::shared_ptr<WSPSCalEvent>& event, QxBackItem* prt);
    qint64 edited(const std::shared_ptr<WSPSCalEvent>& event, qint64 nid, QxBackItem* prt);
    qint64 batchData(qint64 command, QxBackItem* records, qint64 count);

    QList<std::shared_ptr<WSPSCalEvent>> m_list;
};
