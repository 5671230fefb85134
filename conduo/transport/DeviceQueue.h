#pragma once
// The process-wide queue of plug and unplug handling (sharedDeviceQueue),
// and its operation, DeviceConnetOp: a target's action run with one record.
// The queue keeps its default concurrency; each scanner serialises its own
// operations with its object lock.
#include "OBLOperation.h"
#include "OBLOperationQueue.h"

#include <QVariantMap>

#include <functional>
#include <memory>

class DeviceConnetOp : public OBLOperation
{
public:
    using Action = std::function<void(const QVariantMap&)>;
    // The action holds what it needs alive until it has run.
    DeviceConnetOp(Action excuteSel, QVariantMap excuteObj);

protected:
    void main() override;

private:
    const Action m_excuteSel;
    const QVariantMap m_excuteObj;
};

class DeviceQueue
{
public:
    static std::shared_ptr<DeviceQueue> sharedDeviceQueue();

    DeviceQueue();
    ~DeviceQueue();
    DeviceQueue(const DeviceQueue&) = delete;
    DeviceQueue& operator=(const DeviceQueue&) = delete;

    // A null operation is not queued.
    void addOperation(const std::shared_ptr<OBLOperation>& operation);
    // Cancels every operation and waits until all have finished.
    void stopTask();
    void close();

private:
    std::mutex m_lock;
    OBLOperationQueue m_queue;
};
