#include "DCThreadSafeMutableDictionary.h"

#include <algorithm>

DCThreadSafeMutableDictionary::DCThreadSafeMutableDictionary(qsizetype capacity)
{
    m_dictionary.reserve(capacity);
}

DCThreadSafeMutableDictionary::DCThreadSafeMutableDictionary(const QVariantList& objects, const QStringList& keys)
{
    const qsizetype count = std::min(objects.size(), keys.size());
    for (qsizetype i = 0; i < count; ++i)
        m_dictionary.insert(keys.at(i), objects.at(i));
}

void DCThreadSafeMutableDictionary::setObject(const QVariant& object, const QString& key)
{
    const std::scoped_lock lock(m_mutex);
    m_dictionary.insert(key, object);
}

void DCThreadSafeMutableDictionary::removeObjectForKey(const QString& key)
{
    const std::scoped_lock lock(m_mutex);
    m_dictionary.remove(key);
}

qsizetype DCThreadSafeMutableDictionary::count() const
{
    const std::scoped_lock lock(m_mutex);
    return m_dictionary.size();
}

QVariant DCThreadSafeMutableDictionary::objectForKey(const QString& key) const
{
    const std::scoped_lock lock(m_mutex);
    return m_dictionary.value(key);
}

QStringList DCThreadSafeMutableDictionary::keyEnumerator() const
{
    const std::scoped_lock lock(m_mutex);
    return m_dictionary.keys();
}
