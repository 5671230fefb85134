#include "DCInMemStackCache.h"

DCInMemStackCache::DCInMemStackCache()
{
    m_cache.reserve(int(m_countMax));
}

DCInMemStackCache::~DCInMemStackCache() = default;

void DCInMemStackCache::setMaxCount(unsigned count)
{
    if (count == 0)
        return;
    const std::scoped_lock lock(m_mutex);
    while (m_stack.size() > count)
        removeLastLocked();
    m_countMax = count;
}

unsigned DCInMemStackCache::maxCount() const
{
    const std::scoped_lock lock(m_mutex);
    return m_countMax;
}

unsigned DCInMemStackCache::count() const
{
    const std::scoped_lock lock(m_mutex);
    return unsigned(m_stack.size());
}

void DCInMemStackCache::resetCache()
{
    const std::scoped_lock lock(m_mutex);
    m_stack.clear();
    m_cache.clear();
    m_cache.reserve(int(m_countMax));
    m_open = true;
}

QImage DCInMemStackCache::objectForKey(const QString& key)
{
    if (key.isEmpty())
        return {};
    const std::scoped_lock lock(m_mutex);
    const auto found = m_cache.find(key);
    if (found == m_cache.end())
        return {};
    m_stack.splice(m_stack.begin(), m_stack, found->position);
    return found->object;
}

void DCInMemStackCache::cacheObject(const QImage& object, const QString& key)
{
    if (object.isNull() || key.isEmpty())
        return;
    const std::scoped_lock lock(m_mutex);
    if (!m_open)
        return;
    removeLocked(key);
    if (m_stack.size() >= m_countMax)
        removeLastLocked();
    m_stack.push_front(key);
    m_cache.insert(key, Slot{object, m_stack.begin()});
}

void DCInMemStackCache::removeObjectForKey(const QString& key)
{
    const std::scoped_lock lock(m_mutex);
    removeLocked(key);
}

void DCInMemStackCache::removeLastObject()
{
    const std::scoped_lock lock(m_mutex);
    removeLastLocked();
}

void DCInMemStackCache::deallocCache()
{
    const std::scoped_lock lock(m_mutex);
    m_stack.clear();
    m_cache.clear();
    m_open = false;
}

void DCInMemStackCache::removeLastLocked()
{
    if (m_stack.empty())
        return;
    const QString last = m_stack.back();
    m_stack.pop_back();
    m_cache.remove(last);
}

void DCInMemStackCache::removeLocked(const QString& key)
{
    const auto found = m_cache.find(key);
    if (found == m_cache.end())
        return;
    m_stack.erase(found->position);
    m_cache.erase(found);
}
