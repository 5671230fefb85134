#include "PCPIMOperation.h"

#include "OBLSingleton.h"

std::shared_ptr<PCPIMOperation> PCPIMOperation::sharedPCPIMOperation()
{
    return OBLSingleton<PCPIMOperation>::instance();
}

std::shared_ptr<IPimora> PCPIMOperation::pimInterface()
{
    const std::scoped_lock lock(m_lock);
    return m_pimInterface;
}

void PCPIMOperation::setPimInterface(std::shared_ptr<IPimora> pim)
{
    const std::scoped_lock lock(m_lock);
    m_pimInterface = std::move(pim);
}
