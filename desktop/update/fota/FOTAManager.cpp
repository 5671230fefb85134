#include "FOTAManager.h"

#include "FOTAServiceSettings.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"

namespace {

constexpr int orderedSteps[] = {FOTAManager::StepCheckIn, FOTAManager::StepDownload, FOTAManager::StepFlash,
                                FOTAManager::StepReport};

std::shared_ptr<FOTAOperation> defaultOperation(const QString& serialNumber, int step, const QVariantMap& extraParams)
{
    return std::make_shared<FOTAOperation>(serialNumber, step, extraParams);
}

} // namespace

FOTAManager::FOTAManager()
    : m_factory(defaultOperation),
      m_queue(std::make_unique<OBLOperationQueue>(QStringLiteral("FOTAManager"))),
      m_checkinQueue(std::make_unique<OBLOperationQueue>(QStringLiteral("FOTAManager_Checkin")))
{
    // The steps of a phone build on each other: one at a time on each queue.
    m_queue->setMaxConcurrentOperationCount(1);
    m_checkinQueue->setMaxConcurrentOperationCount(1);
}

FOTAManager::~FOTAManager()
{
    cancelSteps();
    m_checkinQueue->cancelAllOperations();
    m_queue.reset();
    m_checkinQueue.reset();
}

std::shared_ptr<FOTAManager> FOTAManager::sharedFOTAManager()
{
    return OBLSingleton<FOTAManager>::instance();
}

void FOTAManager::resetTask(const QString& serialNumber, const QVariantMap&, FOTAManagerDelegate* delegate)
{
    PCLogControl::outputLog("FOTAManager resetTask serialNumber:(%s)",
                            qPrintable(FOTAServiceSettings::masked(serialNumber)));
    {
        const std::scoped_lock lock(m_mutex);
        m_cancelled = false;
    }
    if (delegate)
        setDelegate(delegate);
    if (isWorking())
        return;
    const std::scoped_lock lock(m_taskMutex);
    m_sessions.clear();
}

bool FOTAManager::isWorking() const
{
    const bool working = m_queue->operationCount() > 0;
    PCLogControl::outputLog("%s", working ? "fota is working!" : "fota is idle...");
    return working;
}

bool FOTAManager::addSession(const QString& serialNumber, int type)
{
    const std::scoped_lock lock(m_taskMutex);
    m_sessions.append({serialNumber, type});
    return true;
}

bool FOTAManager::start()
{
    if (m_queue->operationCount() > 0) {
        PCLogControl::outputLog("opeation is running!");
        return false;
    }
    {
        const std::scoped_lock lock(m_mutex);
        ++m_starts;
    }
    const std::scoped_lock lock(m_taskMutex);
    for (const auto& [serialNumber, type] : m_sessions) {
        for (const int step : orderedSteps) {
            if (type & step)
                addTask(serialNumber, step);
        }
    }
    return true;
}

bool FOTAManager::startDirectly(const QString& serialNumber, int type, FOTAManagerDelegate* delegate, bool cancell)
{
    PCLogControl::outputLog("FOTAManager startDirectly serialNumber:(%s) type:(%d) cancel:(%s)",
                            qPrintable(FOTAServiceSettings::masked(serialNumber)), type, cancell ? "YES" : "NO");
    if (cancell) {
        cancelSteps();
        if (delegate)
            setDelegate(delegate);
        // A direct start has no report step.
        for (const int step : {int(StepCheckIn), int(StepDownload), int(StepFlash)}) {
            if (type & step)
                addTask(serialNumber, step);
        }
        return true;
    }
    QString runningKey;
    int runningType = 0;
    {
        const std::scoped_lock lock(m_mutex);
        runningKey = m_currentOperDevSN;
        runningType = m_currentOperType;
    }
    // Beside a download of another phone, the check-in queue takes this
    // phone's step; the step queue is never touched from here.
    if (!runningKey.isEmpty() && runningKey != serialNumber && runningType == StepDownload) {
        if (const auto operation = makeOperation(serialNumber, type, delegate))
            m_checkinQueue->addOperation(operation);
    }
    return true;
}

bool FOTAManager::addTask(const QString& serialNumber, int type)
{
    if (const auto operation = makeOperation(serialNumber, type, delegate())) {
        operation->setControlDelegate(this);
        m_queue->addOperation(operation);
    }
    return true;
}

std::shared_ptr<FOTAOperation> FOTAManager::makeOperation(const QString& serialNumber, int type,
                                                         FOTAManagerDelegate* receiver) const
{
    OperationFactory factory;
    {
        const std::scoped_lock lock(m_mutex);
        factory = m_factory;
    }
    std::shared_ptr<FOTAOperation> operation = factory(serialNumber, type, {});
    if (operation)
        operation->setDelegate(receiver);
    return operation;
}

void FOTAManager::cancelSteps()
{
    for (const auto& operation : m_queue->operations()) {
        if (const auto step = std::dynamic_pointer_cast<FOTAOperation>(operation))
            step->cancel();
        else
            operation->cancel();
    }
}

void FOTAManager::cancel()
{
    PCLogControl::outputLog("fotaOperation: cancel");
    {
        const std::scoped_lock lock(m_mutex);
        m_cancelled = true;
    }
    cancelSteps();
}

bool FOTAManager::isCancel() const
{
    const std::scoped_lock lock(m_mutex);
    return m_cancelled;
}

void FOTAManager::operationBegin(const QString& serialNumber, int type)
{
    const std::scoped_lock lock(m_mutex);
    m_currentOperDevSN = serialNumber;
    m_currentOperType = type;
}

void FOTAManager::operationEnd(const QString&, int)
{
    const std::scoped_lock lock(m_mutex);
    m_currentOperDevSN.clear();
    m_currentOperType = 0;
}

QString FOTAManager::currentOperDevSN() const
{
    const std::scoped_lock lock(m_mutex);
    return m_currentOperDevSN;
}

int FOTAManager::currentOperType() const
{
    const std::scoped_lock lock(m_mutex);
    return m_currentOperType;
}

FOTAManagerDelegate* FOTAManager::delegate() const
{
    const std::scoped_lock lock(m_mutex);
    return m_delegate;
}

void FOTAManager::setDelegate(FOTAManagerDelegate* delegate)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_delegate = delegate;
    }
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
    const std::scoped_lock lock(m_taskMutex);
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

int FOTAManager::checkinOperationCount() const
{
    return m_checkinQueue->operationCount();
}
