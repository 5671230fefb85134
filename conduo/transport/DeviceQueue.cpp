#include "DeviceQueue.h"

#include "OBLSingleton.h"

DeviceConnetOp::DeviceConnetOp(Action excuteSel, QVariantMap excuteObj)
    : m_excuteSel(std::move(excuteSel)), m_excuteObj(std::move(excuteObj))
{ }

void DeviceConnetOp::main()
{
    if (m_excuteSel)
        m_excuteSel(m_excuteObj);
}

std::shared_ptr<DeviceQueue> DeviceQueue::sharedDeviceQueue()
{
    return OBLSingleton<DeviceQueue>::instance();
}

DeviceQueue::DeviceQueue() : m_queue(QStringLiteral("DeviceQueue"))
{ }

DeviceQueue::~DeviceQueue() = default;

void DeviceQueue::addOperation(const std::shared_ptr<OBLOperation>& operation)
{
    if (operation)
        m_queue.addOperation(operation);
}

void DeviceQueue::stopTask()
{
    const std::scoped_lock lock(m_lock);
    m_queue.cancelAllOperations();
    m_queue.waitUntilAllOperationsAreFinished();
}

void DeviceQueue::close()
{
    stopTask();
}
