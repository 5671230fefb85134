#pragma once
// The records of one reading of an iPhone backup as a store's items: item id
// = the record's position, every stamp 0.
#include "BaseSyncAction.h"

#include <QVariantList>

#include <optional>

namespace AppleRecords {

inline SyncList positions(qsizetype count)
{
    SyncList list;
    for (qsizetype position = 0; position < count; ++position)
        list.insert(QString::asprintf("%lld", qlonglong(position)), qint64(0));
    return list;
}

inline SyncList positions(const std::optional<QVariantList>& records)
{
    return positions(records ? records->size() : 0);
}

// The record at an item id; none outside the records.
inline std::optional<QVariantMap> at(const std::optional<QVariantList>& records, qint64 nID)
{
    if (!records || nID < 0 || nID >= records->size())
        return std::nullopt;
    return records->at(nID).toMap();
}

} // namespace AppleRecords
