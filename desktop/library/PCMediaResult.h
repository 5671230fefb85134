#pragma once
// The items one library change added, removed and updated: the object of
// the library's refresh notifications.
#include "PCUpdateMedia.h"

#include <QList>

class PCMediaResult
{
public:
    virtual ~PCMediaResult() = default;

    QList<PCUpdateMediaPtr>& addedArray() { return m_addedArray; }
    const QList<PCUpdateMediaPtr>& addedArray() const { return m_addedArray; }
    void setAddedArray(QList<PCUpdateMediaPtr> list) { m_addedArray = std::move(list); }
    QList<PCUpdateMediaPtr>& removedArray() { return m_removedArray; }
    const QList<PCUpdateMediaPtr>& removedArray() const { return m_removedArray; }
    void setRemovedArray(QList<PCUpdateMediaPtr> list) { m_removedArray = std::move(list); }
    QList<PCUpdateMediaPtr>& updatedArray() { return m_updatedArray; }
    const QList<PCUpdateMediaPtr>& updatedArray() const { return m_updatedArray; }
    void setUpdatedArray(QList<PCUpdateMediaPtr> list) { m_updatedArray = std::move(list); }
    // Items that need no new on-phone status.
    bool nonMap() const { return m_nonMap; }
    void setNonMap(bool value) { m_nonMap = value; }

    // Appends the other's added, updated and removed items to these lists.
    void appendMediaResult(const PCMediaResult& other);
    bool isEmpty() const { return m_addedArray.isEmpty() && m_removedArray.isEmpty() && m_updatedArray.isEmpty(); }

private:
    QList<PCUpdateMediaPtr> m_addedArray;
    QList<PCUpdateMediaPtr> m_removedArray;
    QList<PCUpdateMediaPtr> m_updatedArray;
    bool m_nonMap = false;
};
