#pragma once
// The item IO of one side of a run: a Mac store (PC IO) or the phone side
// (PH IO, wrapping a Phonio IO object). The engine's passes call these in
// the order the passes describe; the base answers "not provided" (-1, an
// empty item, null) so that a store implements only what it has.
//
// Items cross as std::any; an empty any is no item. Indexes passed back
// index the IO's last edit list. A PC write answers 0 for success and any
// other value for failure, which ends the pass.
#include "QXBackList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <any>
#include <memory>
#include <optional>

class IQXDeivceIO;

// An item object of a store that keeps its items in memory, with its pair
// record.
struct QXItemN
{
    std::any item;
    QxBackItem m_kbi;
};
using QXItemNList = QList<QXItemN>;

class IQXIO
{
public:
    IQXIO() = default;
    virtual ~IQXIO() = default;
    IQXIO(const IQXIO&) = delete;
    IQXIO& operator=(const IQXIO&) = delete;

    // The wrapped phone IO (PH IOs, bookmark PC IOs); not owned.
    IQXDeivceIO* m_DC = nullptr;
    // The run's sync period in ms since 1970 (0 when open), set by the engine.
    qint64 m_ldtend = 0;
    qint64 m_ldtstart = 0;

    virtual qint64 f_Add(const std::any& item, QxBackItem* prt);
    virtual qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt);
    virtual qint64 f_Del(qint64 nid, qint64 nindex);
    virtual std::any f_Get(qint64 nid, qint64 nindex);
    // One record per item with this side's fields; null only when the read
    // failed (an empty store answers an empty list).
    virtual std::unique_ptr<QXBackList> f_GetEditList();
    virtual std::unique_ptr<QXBackList> f_GetEditListX(const std::any& filter);
    // Stores that hold item objects: the items with their records; none
    // selects the plain first sync. An empty list is an empty store.
    virtual std::optional<QXItemNList> f_GetEditListN();
    virtual bool f_IsSame(const std::any& item);
    virtual bool f_IsOK();
    virtual QString f_GetID();
    virtual qint64 f_FindItemN(const std::any& item, const QXItemNList& items);
    // Index of an entry of list (this side's) not yet matched (nUse not 1)
    // with the same content, or -1.
    virtual qint64 f_FindItem(const std::any& item, QXBackList* list);
    virtual void f_SetSyncPeriod(const QDateTime& start, const QDateTime& end);
    virtual void f_SetStorageType(const QString& storageType);
    virtual void f_SetRule(qint64 rule);
    virtual qint64 f_AddEx(const std::any& item, QxBackItem* prt);
    // Sends the queued adds and fills the records; answers how many it filled.
    virtual qint64 f_GetAddData(QxBackItem* records, qint64 count);
    virtual qint64 f_SetEx(const std::any& item, qint64 nid);
    virtual qint64 f_GetSetData(QxBackItem* records, qint64 count);
    virtual qint64 f_ASyncAddData(QxBackItem* records, qint64 nKBIMax, const QString& uuid, bool lastBatch);
    virtual qint64 f_ASyncSetData(QxBackItem* records, qint64 nKBIMax, const QString& uuid, bool lastBatch);
    virtual bool f_isDoingASync();
    virtual bool f_IsDevReset();
    virtual qint64 f_AddN(const std::any& item, QxBackItem* prt);
    virtual qint64 f_AddExN(const std::any& item, QxBackItem* prt);
    virtual qint64 f_SetN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt);
    virtual qint64 f_SetExN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt);
    virtual qint64 f_ASyncAddEx(const std::any& item, QxBackItem* prt);
    virtual qint64 f_ASyncAddExN(const std::any& item, QxBackItem* prt);
    virtual qint64 f_ASyncSetEx(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt);
    virtual qint64 f_ASyncSetExN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt);
    // Bookmark PC stores: the phone refused the add of Mac entry index.
    virtual void f_failAddID(qint64 index);
    // An entry of the last edit list whose item could not be read: a pass
    // leaves it, its pair and the other side's item of the pair as they
    // are, so that nothing is copied over or deleted because of it.
    virtual bool f_IsNotRead(qint64 nindex);
    // What the user is told of those items (file names); empty when every
    // item was read.
    virtual QStringList f_NotReadNames();
    // Writes what the run changed in a store that keeps its changes until
    // the pass is over; false when it could not be written (the run then
    // fails and keeps no pairs). Called once a pass has pairs to keep.
    virtual bool f_Commit();
    // After a commit that succeeded: the stamps the written items took only
    // when they were written, into their records of the pairs kept.
    virtual void f_FillStamps(QXBackList& pairs);
    // A pass that ended early: a store that keeps its changes until
    // f_Commit drops them and answers true, so that the pairs kept leave
    // those items as they stood before the run (f_IsHeld); false for a
    // store that writes them all the same.
    virtual bool f_Discard();
    // After f_Discard: whether the record's item of this side had a change
    // of the pass that was dropped.
    virtual bool f_IsHeld(const QxBackItem& record);
    // What the user is told of one item of this side that a pass could not
    // read and left as it stands (nid and index as the edit list gave them).
    virtual QString f_NameOf(qint64 nid, qint64 nindex);
};
