#include "MemoryStoreIO.h"

qint64 MemoryStore::add(const QString& content)
{
    items.append({nextID, ++clock, content});
    return nextID++;
}

void MemoryStore::edit(qint64 id, const QString& content)
{
    for (MemoryItem& item : items) {
        if (item.id == id) {
            item.content = content;
            item.stamp = ++clock;
        }
    }
}

void MemoryStore::remove(qint64 id)
{
    items.removeIf([id](const MemoryItem& item) { return item.id == id; });
}

QStringList MemoryStore::contents() const
{
    QStringList all;
    for (const MemoryItem& item : items)
        all.append(item.content);
    all.sort();
    return all;
}

const MemoryItem* MemoryStore::find(qint64 id) const
{
    for (const MemoryItem& item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

void MemoryStoreIO::fill(QxBackItem* record, const MemoryItem& item) const
{
    if (!record)
        return;
    if (m_side == Side::PC) {
        record->nIDPC = item.id;
        record->ldtPC = item.stamp;
        record->nVerPC = 1;
    } else {
        record->nIDPH = item.id;
        record->ldtPH = item.stamp;
        record->nVerPH = 1;
    }
}

qint64 MemoryStoreIO::f_Add(const std::any& item, QxBackItem* prt)
{
    if (m_store->failWrites)
        return 1;
    const auto* content = std::any_cast<QString>(&item);
    if (!content)
        return 1;
    ++m_store->adds;
    const qint64 id = m_store->add(*content);
    fill(prt, *m_store->find(id));
    return 0;
}

qint64 MemoryStoreIO::f_Set(const std::any& item, qint64 nid, qint64, QxBackItem* prt)
{
    if (m_store->failWrites || nid == m_store->failWritesTo)
        return 1;
    const auto* content = std::any_cast<QString>(&item);
    if (!content || !m_store->find(nid))
        return 1;
    ++m_store->sets;
    m_store->edit(nid, *content);
    fill(prt, *m_store->find(nid));
    return 0;
}

qint64 MemoryStoreIO::f_Del(qint64 nid, qint64)
{
    if (nid == m_store->failWritesTo)
        return 1;
    ++m_store->deletes;
    m_store->remove(nid);
    return 0;
}

std::any MemoryStoreIO::f_Get(qint64 nid, qint64)
{
    ++m_store->gets;
    if (m_store->onGet)
        m_store->onGet(m_store->gets);
    const MemoryItem* item = m_store->find(nid);
    if (!item || nid == m_store->unreadableID)
        return {};
    return item->content;
}

std::unique_ptr<QXBackList> MemoryStoreIO::f_GetEditList()
{
    if (m_store->failListRead)
        return nullptr;
    m_listed = m_store->items;
    auto list = std::make_unique<QXBackList>(m_listed.size());
    for (const MemoryItem& item : m_listed) {
        QxBackItem record;
        fill(&record, item);
        list->f_AddItem(&record);
    }
    return list;
}

bool MemoryStoreIO::f_IsOK()
{
    return m_store->linkLostAfterGets < 0 || m_store->gets < m_store->linkLostAfterGets;
}

qint64 MemoryStoreIO::f_FindItem(const std::any& item, QXBackList* list)
{
    const auto* content = std::any_cast<QString>(&item);
    if (!content || !list)
        return -1;
    for (qint64 i = 0; i < list->f_Count() && i < m_listed.size(); ++i) {
        if (list->f_GetBackByIndex(i)->nUse != 1 && m_listed.at(i).content == *content)
            return i;
    }
    return -1;
}

qint64 MemoryStoreIO::f_AddEx(const std::any& item, QxBackItem*)
{
    const auto* content = std::any_cast<QString>(&item);
    if (!content)
        return -1;
    m_queuedAdds.append(*content);
    return 0;
}

qint64 MemoryStoreIO::f_GetAddData(QxBackItem* records, qint64 count)
{
    m_store->batches.append(int(count));
    const qint64 take = m_store->fillOnly >= 0 ? std::min<qint64>(m_store->fillOnly, count) : count;
    qint64 filled = 0;
    if (!m_store->failWrites) {
        for (qint64 i = 0; i < take && i < m_queuedAdds.size(); ++i) {
            ++m_store->adds;
            const qint64 id = m_store->add(m_queuedAdds.at(i));
            fill(&records[i], *m_store->find(id));
            ++filled;
        }
    }
    m_queuedAdds.clear();
    return filled;
}

qint64 MemoryStoreIO::f_SetEx(const std::any& item, qint64 nid)
{
    const auto* content = std::any_cast<QString>(&item);
    if (!content)
        return -1;
    m_queuedSets.append({nid, *content});
    return 0;
}

qint64 MemoryStoreIO::f_GetSetData(QxBackItem*, qint64 count)
{
    for (const auto& [id, content] : m_queuedSets) {
        ++m_store->sets;
        m_store->edit(id, content);
    }
    m_queuedSets.clear();
    return count;
}

std::optional<QXItemNList> MemoryStoreIO::f_GetEditListN()
{
    if (!m_store->itemObjects)
        return std::nullopt;
    if (m_store->failListRead)
        return std::nullopt;
    m_listed = m_store->items;
    QXItemNList items;
    for (const MemoryItem& item : m_listed) {
        QXItemN object;
        object.item = item.content;
        fill(&object.m_kbi, item);
        items.append(object);
    }
    return items;
}

qint64 MemoryStoreIO::f_FindItemN(const std::any& item, const QXItemNList& items)
{
    const auto* content = std::any_cast<QString>(&item);
    if (!content)
        return -1;
    for (qint64 i = 0; i < items.size(); ++i) {
        const auto* candidate = std::any_cast<QString>(&items.at(i).item);
        if (items.at(i).m_kbi.nUse != 1 && candidate && *candidate == *content)
            return i;
    }
    return -1;
}
