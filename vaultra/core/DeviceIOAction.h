#pragma once
// What every category's phone-side IO offers the stores: the record
// operations on the phone's items of that category. Items are web-service
// objects of the category; ids are the phone's signed 64-bit ids.
#include "WSValue.h"

#include <QList>
#include <QVariant>

#include <optional>

// What a phone write answered: false is a failed call (no answer at all);
// object or value carry the phone's answer where there is one.
struct DeviceIOResult
{
    bool ok = false;
    WSObjectPtr object;
    QVariant value;

    explicit operator bool() const { return ok; }
    static DeviceIOResult success(WSObjectPtr object = {}, QVariant value = {})
    {
        return {true, std::move(object), std::move(value)};
    }
    static DeviceIOResult failure() { return {}; }
};

class DeviceIOAction
{
public:
    virtual ~DeviceIOAction() = default;

    // getRecord: the item, or null.
    virtual WSObjectPtr getRecord(qint64 itemId) = 0;
    virtual DeviceIOResult addRecord(const WSObjectPtr& item) = 0;
    virtual DeviceIOResult removeRecord(qint64 itemId) = 0;
    virtual DeviceIOResult editRecord(const WSObjectPtr& item) = 0;
    // The category's collection of phone items; null when the listing failed
    // (which is not an empty category).
    virtual WSObjectPtr getList() = 0;
    // The argument is the category's (e.g. the ids that were written).
    virtual DeviceIOResult endSyncing(const QVariant& object) = 0;
    virtual DeviceIOResult addBatch(const WSObjectList& items) = 0;
    virtual DeviceIOResult editBatch(const WSObjectList& items) = 0;

    // Optional: whether getBatch is offered, and the items of a
    // category-defined request (e.g. a list of ids); none on failure.
    virtual bool respondsToGetBatch() const { return false; }
    virtual std::optional<WSObjectList> getBatch(const QVariant& request)
    {
        Q_UNUSED(request);
        return std::nullopt;
    }
};
