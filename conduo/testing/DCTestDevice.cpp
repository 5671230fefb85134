#include "DCTestDevice.h"

#include "DCError.h"

DCTestDevice::DCTestDevice(const QString& address) : DCDevice(address)
{
    setInOBL();
}

void DCTestDevice::willRepair(Repair repair)
{
    const std::scoped_lock lock(m_lock);
    m_repairs.push_back(std::move(repair));
}

bool DCTestDevice::repair(OBLError* error)
{
    Repair next;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_repairs.empty()) {
            next = m_repairs.front();
            m_repairs.pop_front();
        }
    }
    if (next.action)
        next.action(*this);
    if (!next.answer)
        setError(error, next.error);
    return next.answer;
}

bool DCTestDevice::fixup(OBLError* error)
{
    ++m_fixups;
    DCDevice::fixup(nullptr);
    return repair(error);
}

bool DCTestDevice::fixup2(OBLError* error)
{
    ++m_fixup2s;
    DCDevice::fixup2(nullptr);
    return repair(error);
}
