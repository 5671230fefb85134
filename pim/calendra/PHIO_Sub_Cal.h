#pragma once
// Calendra's phone side: the phone calendar through Phonio's calendar IO,
// items going out built from the calendar store's events.
#include "IQXIO.h"

#include <QList>

#include <memory>

class WSPSCalEvent;

class PHIO_Sub_Cal : public IQXIO
{
public:
    explicit PHIO_Sub_Cal(IQXDeivceIO* phoneIO);

    std::unique_ptr<QXBackList> f_GetEditList() override;
    std::any f_Get(qint64 nid, qint64 nindex) override;
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_AddEx(const std::any& item, QxBackItem* prt) override;
    qint64 f_GetAddData(QxBackItem* records, qint64 count) override;
    qint64 f_ASyncAddEx(const std::any& item, QxBackItem* prt) override;
    qint64 f_ASyncSetEx(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    bool f_IsOK() override;
    QString f_GetID() override;
    bool f_IsSame(const std::any&) override { return false; }
    qint64 f_FindItem(const std::any&, QXBackList*) override { return -1; }

    // Whether an entry from start to end (ms), recurring by rule, touches
    // the sync period; an open bound touches everything.
    bool f_checkTime(qint64 start, qint64 end, const QString& rule) const;

    // The edit list, completing stored records whose queued addition the
    // phone has made (edited tells whether any was), then telling the
    // phone which traced events were synced.
    std::unique_ptr<QXBackList> f_ASyncGetEditList(QXBackList* stored, bool* edited);
    bool setOperationSizeOfAsync(qint32 size);

private:
    std::unique_ptr<QXBackList> editList(QXBackList* stored, bool* edited);
    std::shared_ptr<WSPSCalEvent> eventOf(const std::any& item, qint64 id) const;

    QList<std::shared_ptr<WSPSCalEvent>> m_list;
};
