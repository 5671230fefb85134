#pragma once
// Entries added from any thread, in the order they came: what ran, and when.
#include <QString>

#include <mutex>
#include <vector>

class OBLTestLog
{
public:
    void add(const QString& entry)
    {
        const std::scoped_lock lock(m_mutex);
        m_entries.push_back(entry);
    }
    std::vector<QString> taken()
    {
        const std::scoped_lock lock(m_mutex);
        return m_entries;
    }

private:
    std::mutex m_mutex;
    std::vector<QString> m_entries;
};
