#pragma once
// What the detail page's track tables read of their page from their query
// workers: the page's search text and whether Select All is in force. The
// page owns it and hands it to its cells; a worker that outlives the page
// still reads a valid object.
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QVMusicDetailPageState
{
public:
    QString searchFilter() const
    {
        const std::scoped_lock lock(m_lock);
        return m_searchFilter;
    }
    void setSearchFilter(const QString& filter)
    {
        const std::scoped_lock lock(m_lock);
        m_searchFilter = filter;
    }
    bool isKeyboardSelectAll() const { return m_isKeyboardSelectAll.load(); }
    void setIsKeyboardSelectAll(bool value) { m_isKeyboardSelectAll.store(value); }

private:
    mutable std::mutex m_lock;
    QString m_searchFilter;
    std::atomic<bool> m_isKeyboardSelectAll{false};
};

using QVMusicDetailPageStatePtr = std::shared_ptr<QVMusicDetailPageState>;
