#pragma once
// The protocol every item store of a backup category speaks: the phone-side
// store (over the category's DeviceIO) and the Mac-side store (over the
// phone's backup folder) are paired and moved by SyncOperation.
//
// Item ids are signed 64-bit numbers, keyed as decimal text ("%lld") in a
// listing; a stamp is a number (qint64) or, for a few categories, a text.
// Store writes answer 0 for success and -1 for failure.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "WSValue.h"

class DCDevice;
class OBLOperation;

// id text -> stamp
using SyncList = QVariantMap;

class BaseSyncAction
{
public:
    // The optional operations of the protocol, for answers().
    enum class Optional {
        GetBatchData,
        StartSync,
        EndSync,
        NeedCompare,
        SupportASync,
        AddASyncBatch,
        EditASyncBatch,
        SetOperationSizeOfAsync,
        GetListInParts,
        ItemIDs,
        ExpectItems,
    };
    // A part of a listing and the number of items of the whole listing; false
    // stops the listing.
    using SyncListPart = std::function<bool(const SyncList& part, qint64 total)>;

    virtual ~BaseSyncAction();

    // Every item of the store. Empty when the store could not be listed (an
    // unreachable phone, an unreadable index): that is not an empty category.
    virtual std::optional<SyncList> getList() = 0;
    // The listing handed on in parts while it is still being read, by a store
    // that answers GetListInParts; here the whole getList as one part. False
    // when the store could not be listed, also after parts were handed on; a
    // listing stopped by onPart is no failure. An id may come again in a
    // later part; its first listing counts.
    virtual bool getListInParts(const SyncListPart& onPart);
    // The ids of every item, listed alone by a store that answers ItemIDs:
    // a quick first look that lets the other side prepare, not a listing (an
    // item may come or go before the listing). Empty when it cannot be had.
    virtual std::optional<QList<qint64>> itemIDs();
    // Told by the transfer, before the listing, which items will most likely
    // be added next, to a store that answers ExpectItems; the store keeps
    // nothing of an id whose item does not come.
    virtual void expectItems(const QList<qint64>& ids);
    // One item, or null; stores cache what they have read.
    virtual WSObjectPtr get(qint64 nID) = 0;
    virtual int add(const WSObjectPtr& item, const QVariant& modify) = 0;
    virtual int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) = 0;
    virtual int del(qint64 nID) = 0;
    // The same record by the category's identity rule.
    virtual bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) = 0;
    virtual bool supportAddBatch() = 0;
    virtual bool supportEditBatch() = 0;

    // Used whenever the matching support...Batch answers yes. A negative
    // status is a failed batch.
    virtual qint64 addBatch(const WSObjectList& items);
    virtual WSObjectPtr newEditItem(const WSObjectPtr& item, qint64 nID);
    virtual qint64 editBatch(const WSObjectList& items);

    // Probed before use, as the callers of a store may only use what it offers.
    virtual bool answers(Optional operation) const;
    // Fetches the listed items ahead into the store's cache; stops once the
    // operation is cancelled or the device is no longer available.
    virtual void getBatchData(const SyncList& list, const OBLOperation& operation, const DCDevice* device);
    virtual void startSync(bool backup);
    virtual void endSync(bool backup);
    virtual bool needCompare();
    virtual bool supportASync();
    virtual bool addASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch);
    virtual bool editASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch);
    virtual bool setOperationSizeOfAsync(qint32 size);

    // Phone store: the phone's own UUID; Mac store: the backup being restored.
    virtual QString getRestoreUUID() const = 0;
    virtual void setRestoreUUID(const QString& uuid) = 0;
    virtual void setIsBackup(bool backup) = 0;

    // For the log line of a transfer.
    virtual QString className() const = 0;

protected:
    BaseSyncAction() = default;
};

using BaseSyncActionPtr = std::shared_ptr<BaseSyncAction>;
