#include "VLDatabaseQueue.h"

#include "VLDatabase.h"

VLDatabaseQueue::VLDatabaseQueue(const QString& path) : m_database(std::make_unique<VLDatabase>())
{
    if (!m_database->open(path))
        m_database.reset();
}

VLDatabaseQueue::~VLDatabaseQueue() = default;

bool VLDatabaseQueue::isOpen()
{
    const std::scoped_lock lock(m_mutex);
    return m_database != nullptr;
}

void VLDatabaseQueue::inDatabase(const std::function<void(VLDatabase&)>& block)
{
    const std::scoped_lock lock(m_mutex);
    if (m_database && block)
        block(*m_database);
}

bool VLDatabaseQueue::inTransaction(const std::function<void(VLDatabase&, bool& rollback)>& block)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_database || !block || !m_database->beginTransaction())
        return false;
    bool rollback = false;
    block(*m_database, rollback);
    if (!rollback && m_database->commit())
        return true;
    m_database->rollback();
    return false;
}

void VLDatabaseQueue::close()
{
    const std::scoped_lock lock(m_mutex);
    m_database.reset();
}
