#pragma once
// An item store held in memory, for the transfer and manager tests: items
// are bookmarks (id in _ID, identity by title), every call is counted, and
// hooks let a test fail or stop a store at a chosen point.
#include "BaseSyncAction.h"
#include "WSBrowserBookmark.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <functional>
#include <stdexcept>

inline WSObjectPtr memoryItem(qint64 nID, const QString& title)
{
    auto item = std::make_shared<WSBrowserBookmark>();
    item->set_ID(nID);
    item->setTitle(title);
    item->setBitmap_1((1u << WSBrowserBookmark::k_ID) | (1u << WSBrowserBookmark::ktitle));
    return item;
}

inline QString memoryTitle(const WSObjectPtr& item)
{
    auto bookmark = wsDowncast<WSBrowserBookmark>(item);
    return bookmark ? bookmark->title() : QString();
}

class MemoryStore : public BaseSyncAction
{
public:
    struct Entry
    {
        QString title;
        QVariant stamp;
    };

    // A Mac store lists and reads `items` (the previous backup) and adds
    // into `written` under the item's own id; a phone store adds new items
    // under ids it assigns.
    explicit MemoryStore(bool mac) : m_mac(mac) {}

    QMap<qint64, Entry> items;
    QMap<qint64, Entry> written;
    QSet<qint64> unreadable;
    bool listFails = false;
    bool addBatches = false;
    bool editBatches = false;
    bool compare = false;
    bool writesFail = false;
    QString uuid;
    qint64 nextID = 1000;
    // Runs before every get; may throw or cancel.
    std::function<void(qint64 nID)> beforeGet;

    int gets = 0;
    QList<qint64> gotIDs;
    int adds = 0;
    QList<qint64> setIDs;
    QList<int> addBatchSizes;
    QList<int> editBatchSizes;
    QList<qint64> editedIDs;
    int startSyncs = 0;
    int endSyncs = 0;

    std::optional<SyncList> getList() override
    {
        if (listFails)
            return std::nullopt;
        SyncList list;
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            list.insert(QString::number(it.key()), it.value().stamp);
        return list;
    }
    WSObjectPtr get(qint64 nID) override
    {
        if (beforeGet)
            beforeGet(nID);
        ++gets;
        gotIDs.append(nID);
        if (!items.contains(nID) || unreadable.contains(nID))
            return {};
        return memoryItem(nID, items.value(nID).title);
    }
    int add(const WSObjectPtr& item, const QVariant& modify) override
    {
        ++adds;
        if (!item || writesFail)
            return -1;
        const qint64 nID = m_mac ? wsDowncast<WSBrowserBookmark>(item)->_ID() : nextID++;
        written.insert(nID, {memoryTitle(item), modify});
        return 0;
    }
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override
    {
        setIDs.append(nID);
        if (writesFail)
            return -1;
        written.insert(nID, {memoryTitle(item), modify});
        return 0;
    }
    int del(qint64 nID) override { return items.remove(nID) ? 0 : -1; }
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override
    {
        return memoryTitle(item) == memoryTitle(otherItem);
    }
    bool supportAddBatch() override { return addBatches; }
    bool supportEditBatch() override { return editBatches; }
    qint64 addBatch(const WSObjectList& batch) override
    {
        addBatchSizes.append(int(batch.size()));
        if (writesFail)
            return -1;
        for (const WSObjectPtr& item : batch) {
            if (!item)
                throw std::logic_error("a null item in a batch");
            written.insert(nextID++, {memoryTitle(item), QVariant()});
        }
        return 0;
    }
    WSObjectPtr newEditItem(const WSObjectPtr& item, qint64 nID) override
    {
        editedIDs.append(nID);
        return memoryItem(nID, memoryTitle(item));
    }
    qint64 editBatch(const WSObjectList& batch) override
    {
        editBatchSizes.append(int(batch.size()));
        return writesFail ? -1 : 0;
    }
    bool answers(Optional operation) const override
    {
        return operation == Optional::StartSync || operation == Optional::EndSync
               || (operation == Optional::NeedCompare && m_mac);
    }
    void startSync(bool) override { ++startSyncs; }
    void endSync(bool) override { ++endSyncs; }
    bool needCompare() override { return compare; }
    QString getRestoreUUID() const override { return uuid; }
    void setRestoreUUID(const QString& value) override { uuid = value; }
    void setIsBackup(bool) override {}
    QString className() const override { return m_mac ? QStringLiteral("MemoryMac") : QStringLiteral("MemoryPhone"); }

private:
    bool m_mac;
};
