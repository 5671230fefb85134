#include "PCProCon.h"

#include "PCLogControl.h"

qint64 PCProCon::produce()
{
    const std::scoped_lock lock(m_mutex);
    ++m_stopCounter;
    PCLogControl::outputLog("ProCon produced, counter:%lld", static_cast<long long>(m_stopCounter));
    return m_stopCounter;
}

qint64 PCProCon::consume()
{
    const std::scoped_lock lock(m_mutex);
    --m_stopCounter;
    PCLogControl::outputLog("ProCon consumed, counter:%lld", static_cast<long long>(m_stopCounter));
    return m_stopCounter;
}

void PCProCon::clear()
{
    const std::scoped_lock lock(m_mutex);
    m_stopCounter = 0;
    PCLogControl::outputLog("ProCon clear counter:%d", 0);
}

qint64 PCProCon::remained() const
{
    const std::scoped_lock lock(m_mutex);
    return m_stopCounter;
}

bool PCProCon::isEmpty() const
{
    const std::scoped_lock lock(m_mutex);
    return m_stopCounter <= 0;
}
