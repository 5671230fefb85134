#include "FOTAManager.h"

#include "FOTAOperation.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"

#include <vector>

namespace {

constexpr int orderedSteps[] = {FOTAManager::StepCheckIn, FOTAManager::StepDownload, FOTAManager::StepFlash,
                                FOTAManager::StepReport};

std::shared_ptr<FOTAOperation> defaultOperation(const QString& serialNumber, int step, const QVariantMap& extraParams)
{
    return std::make_shared<FOTAOperation>(serialNumber, step, extraParams);
}

} // namespace

FOTAManager::FOTAManager() : m_factory(defaultOperation), m_queue(std::make_unique<OBLOperationQueue>(QStringLiteral("FOTAManager")))
{
    // The steps of a session build on each other: one at a time.
    m_queue->setMaxConcurrentOperationCount(1);
}

FOTAManager::~FOTAManager()
{
    m_queue->cancelAllOperations();
    m_queue.reset();
}

std::shared_ptr<FOTAManager> FOTAManager::sharedFOTAManager()
{
    return OBLSingleton<FOTAManager>::instance();
}

void FOTAManager::resetTask(const QString& serialNumber, const QVariantMap& extraParams, FOTAManagerDelegate* delegate)
{
    PCLogControl::outputLog("FOTAManager resetTask serialNumber:(%s)", qPrintable(serialNumber));
    const bool working = m_queue->operationCount() > 0;
    const std::scoped_lock lock(m_mutex);
    m_cancelled = false;
    m_extraParams = extraParams;
    if (delegate) {
        m_delegate = delegate;
        for (const auto& operation : m_queue->operations()) {
            if (const auto step = std::dynamic_pointer_cast<FOTAOperation>(operation))
                step->setDelegate(delegate);
        }
    }
    if (!working)
        m_sessions.clear();
}

bool FOTAManager::isWorking() const
{
    const bool working = m_queue->operationCount() > 0;
    PCLogControl::outputLog("%s", working ? "fota is working" : "fota is idle");
    return working;
}

bool FOTAManager::addSession(const QString& serialNumber, int type)
{
    const std::scoped_lock lock(m_mutex);
    m_sessions.append({serialNumber, type});
    return true;
}

bool FOTAManager::start()
{
    if (m_queue->operationCount() > 0) {
        PCLogControl::outputLog("opeation is running");
        return false;
    }
    QList<std::pair<QString, int>> sessions;
    QVariantMap extraParams;
    {
        const std::scoped_lock lock(m_mutex);
        sessions = m_sessions;
        extraParams = m_extraParams;
        ++m_starts;
    }
    for (const auto& [serialNumber, type] : sessions)
        queueSteps(serialNumber, type, extraParams, StepReport);
    return true;
}

bool FOTAManager::startDirectly(const QString& serialNumber, int type, FOTAManagerDelegate* delegate, bool cancell)
{
    PCLogControl::outputLog("FOTAManager startDirectly serialNumber:(%s) type:(%d) cancel:(%s)", qPrintable(serialNumber),
                            type, cancell ? "YES" : "NO");
    if (cancell)
        m_queue->cancelAllOperations();
    QVariantMap extraParams;
    {
        const std::scoped_lock lock(m_mutex);
        if (delegate)
            m_delegate = delegate;
        extraParams = m_extraParams;
    }
    // A direct start has no report step.
    queueSteps(serialNumber, type, extraParams, StepFlash);
    return true;
}

void FOTAManager::queueSteps(const QString& serialNumber, int type, const QVariantMap& extraParams, int lastStep)
{
    OperationFactory factory;
    FOTAManagerDelegate* receiver = nullptr;
    {
        const std::scoped_lock lock(m_mutex);
        factory = m_factory;
        receiver = m_delegate;
    }
    for (const int step : orderedSteps) {
        if (step > lastStep || !(type & step))
            continue;
        std::shared_ptr<FOTAOperation> operation = factory(serialNumber, step, extraParams);
        if (!operation)
            continue;
        operation->setDelegate(receiver);
        m_queue->addOperation(operation);
    }
}

void FOTAManager::cancel()
{
    PCLogControl::outputLog("FOTAManager cancel");
    {
        const std::scoped_lock lock(m_mutex);
        m_cancelled = true;
    }
    m_queue->cancelAllOperations();
}

bool FOTAManager::isCancel() const
{
    const std::scoped_lock lock(m_mutex);
    return m_cancelled;
}

FOTAManagerDelegate* FOTAManager::delegate() const
{
    const std::scoped_lock lock(m_mutex);
    return m_delegate;
}

void FOTAManager::setDelegate(FOTAManagerDelegate* delegate)
{
    const std::scoped_lock lock(m_mutex);
    m_delegate = delegate;
    for (const auto& operation : m_queue->operations()) {
        if (const auto step = std::dynamic_pointer_cast<FOTAOperation>(operation))
            step->setDelegate(delegate);
    }
}

void FOTAManager::setOperationFactory(OperationFactory factory)
{
    const std::scoped_lock lock(m_mutex);
    m_factory = factory ? std::move(factory) : OperationFactory(defaultOperation);
}

QList<std::pair<QString, int>> FOTAManager::sessions() const
{
    const std::scoped_lock lock(m_mutex);
    return m_sessions;
}

int FOTAManager::startCount() const
{
    const std::scoped_lock lock(m_mutex);
    return m_starts;
}

int FOTAManager::operationCount() const
{
    return m_queue->operationCount();
}
