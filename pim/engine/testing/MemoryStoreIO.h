#pragma once
// An in-memory store for the engine's tests and benchmarks. Items are texts
// (their content); each has an ID and a change stamp. One MemoryStore holds
// the items and outlives runs; a MemoryStoreIO is the IO of one run over it,
// on the Mac side (PC) or the phone side (PH). Faults can be switched on:
// a failing list read, failing writes, a link that drops after n items.
#include "IQXIO.h"
#include "IQXPub.h"
#include "QXFileDB.h"

#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

struct MemoryItem
{
    qint64 id = 0;
    qint64 stamp = 0;
    QString content;
};

class MemoryStore
{
public:
    QString storeID = QStringLiteral("store");
    // Ids and stamps handed to new and edited items.
    qint64 nextID = 1000;
    qint64 clock = 5000;

    qint64 add(const QString& content);
    void edit(qint64 id, const QString& content);
    void remove(qint64 id);
    QStringList contents() const;
    int count() const { return int(items.size()); }
    const MemoryItem* find(qint64 id) const;

    QList<MemoryItem> items;

    // The Mac side hands out its items as objects (f_GetEditListN).
    bool itemObjects = false;

    // Faults.
    bool failListRead = false;
    bool failWrites = false;
    // Writes (overwrites and deletions) of the item with this id fail (-1 none).
    qint64 failWritesTo = -1;
    // The item with this id cannot be read while the store still answers
    // (-1 none).
    qint64 unreadableID = -1;
    // The link (f_IsOK) drops after this many item reads (-1 never).
    int linkLostAfterGets = -1;
    int gets = 0;
    // Called on every item read (lets a test stop a run mid-pass).
    std::function<void(int gets)> onGet;
    // The end of a pass's writes (f_Commit) fails; commits seen.
    bool failCommit = false;
    int commits = 0;
    // Batches sent, their sizes; how many records the phone fills of each
    // (-1: all).
    QList<int> batches;
    int fillOnly = -1;
    // Writes seen.
    int adds = 0;
    int sets = 0;
    int deletes = 0;
};

class MemoryStoreIO : public IQXIO
{
public:
    enum class Side { PC, PH };
    MemoryStoreIO(MemoryStore* store, Side side) : m_store(store), m_side(side) {}

    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    std::any f_Get(qint64 nid, qint64 nindex) override;
    std::unique_ptr<QXBackList> f_GetEditList() override;
    bool f_IsOK() override;
    QString f_GetID() override { return m_store->storeID; }
    qint64 f_FindItem(const std::any& item, QXBackList* list) override;
    qint64 f_AddEx(const std::any& item, QxBackItem* prt) override;
    qint64 f_GetAddData(QxBackItem* records, qint64 count) override;
    qint64 f_SetEx(const std::any& item, qint64 nid) override;
    qint64 f_GetSetData(QxBackItem* records, qint64 count) override;
    std::optional<QXItemNList> f_GetEditListN() override;
    bool f_Commit() override
    {
        ++m_store->commits;
        return !m_store->failCommit;
    }
    qint64 f_FindItemN(const std::any& item, const QXItemNList& items) override;
    qint64 f_AddN(const std::any& item, QxBackItem* prt) override { return f_Add(item, prt); }
    qint64 f_AddExN(const std::any& item, QxBackItem* prt) override { return f_AddEx(item, prt); }
    qint64 f_SetN(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override
    {
        return f_Set(item, nid, nindex, prt);
    }

private:
    void fill(QxBackItem* record, const MemoryItem& item) const;

    MemoryStore* m_store;
    Side m_side;
    QList<MemoryItem> m_listed;
    QList<QString> m_queuedAdds;
    QList<QPair<qint64, QString>> m_queuedSets;
};

// The manager's side for the engine: file locator, instance ID, reset flag,
// and the mass-deletion answer (counting the questions); the names of
// items a run could not read.
class TestPub : public IQXPub
{
public:
    QXFileDB fileDB;
    QString instance = QStringLiteral("instance-1");
    bool reset = false;
    bool answer = true;
    QList<QVariant> asked;
    QStringList notRead;

    void itemsNotRead(const QStringList& names) override { notRead = names; }
    QXFileDB* queryInterface(const QString& name) override
    {
        return name == QLatin1String("QXFileDB") ? &fileDB : nullptr;
    }
    bool needDelMore(const QVariant& percentage) override
    {
        asked.append(percentage);
        return answer;
    }
    void isDoingASync(bool) override {}
    bool isFactoryReset() override { return reset; }
    QString instanceID() override { return instance; }
};
