#include "OBLEventMaker.h"

#include "OBLAutoEventMakeOp.h"
#include "OBLEventDBManager.h"
#include "OBLLocalTime.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "OBLTimelineEventMakeOp.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"

#include <QTimeZone>

void OBLEventMakeOpDone::main()
{
    // The run is over: the links it wrote need not stay in memory until
    // the next one.
    OBLEventDBManager::sharedOBLEventDBManager()->releaseCacheMemory();
    PCLogControl::outputLog("OBLEventMaker %s", OBL_NOTIFY_MAKEEVENT_DONE);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(OBL_NOTIFY_MAKEEVENT_DONE));
}

OBLEventMaker::OBLEventMaker() : m_queue(std::make_shared<OBLOperationQueue>(QStringLiteral("OBLEventMaker")))
{
    m_queue->setMaxConcurrentOperationCount(1);
}

OBLEventMaker::~OBLEventMaker()
{
    close();
}

std::shared_ptr<OBLEventMaker> OBLEventMaker::sharedOBLEventMaker()
{
    return OBLSingleton<OBLEventMaker>::instance();
}

std::shared_ptr<OBLOperationQueue> OBLEventMaker::queue() const
{
    const std::scoped_lock lock(m_mutex);
    return m_queue;
}

bool OBLEventMaker::versionKeepsPhoneEvents(const QString& uiVersion)
{
    bool ok = false;
    const double version = uiVersion.trimmed().toDouble(&ok);
    return ok && version >= phoneEventsVersion;
}

std::shared_ptr<OBLOperation> OBLEventMaker::phoneEventsOperation() const
{
    const PCSyncDevicePtr connected = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = connected ? connected->device() : nullptr;
    if (!device || !versionKeepsPhoneEvents(device->deviceVeldraVersion()))
        return nullptr;
    // The reader of the phone's own events comes with the phone side of the
    // gallery events; until then such a phone adds nothing to a run.
    return nullptr;
}

bool OBLEventMaker::startMakeEvents(unsigned flags)
{
    PCLogControl::outputLog("OBLEventMaker startMakeEvents enter:0x%X", flags);
    const std::scoped_lock lock(m_mutex);
    if (!m_queue) {
        qWarning("self.queue == nil in startMakeEvents:");
        return true;
    }
    if (flags & PhoneEvents) {
        if (auto operation = phoneEventsOperation())
            m_queue->addOperation(operation);
    }
    // The run's kinds and the local zone (days and gaps are local) make its
    // note: another kind of run or another zone finds nothing to reuse.
    const unsigned kinds = flags & (AutomaticEvents | TimelineEvents);
    const int makers = ((flags & AutomaticEvents) ? 1 : 0) + ((flags & TimelineEvents) ? 1 : 0);
    const QTimeZone* zone = OBLLocalTime::systemTimeZone();
    const auto library = std::make_shared<OBLEventLibraryFiles>(
        QString::number(kinds) + QLatin1Char(' ')
            + (zone ? QString::fromUtf8(zone->id()) : QStringLiteral("local")),
        makers);
    if (flags & AutomaticEvents)
        m_queue->addOperation(std::make_shared<OBLAutoEventMakeOp>(library));
    if (flags & TimelineEvents)
        m_queue->addOperation(std::make_shared<OBLTimelineEventMakeOp>(library));
    m_queue->addOperation(std::make_shared<OBLEventMakeOpDone>());
    return true;
}

bool OBLEventMaker::startMakeEvents(unsigned flags, bool waitFinish)
{
    startMakeEvents(flags);
    if (waitFinish) {
        if (const auto running = queue())
            running->waitUntilAllOperationsAreFinished();
    }
    return false;
}

bool OBLEventMaker::isOperationWorking() const
{
    const std::scoped_lock lock(m_mutex);
    if (!m_queue)
        return false;
    const auto operations = m_queue->operations();
    if (operations.size() > 1)
        return true;
    if (operations.empty())
        return false;
    const auto& only = operations.front();
    return !dynamic_cast<const OBLEventMakeOpDone*>(only.get()) && only->isExecuting();
}

bool OBLEventMaker::terminateMakeEvents(bool wait)
{
    const std::scoped_lock lock(m_mutex);
    const auto center = OBLNotificationCenter::defaultCenter();
    if (m_queue)
        m_queue->cancelAllOperations();
    center->post(QString::fromLatin1(OBL_NOTIFY_MAKEEVENT_CANCELED));
    if (wait) {
        if (m_queue)
            m_queue->waitUntilAllOperationsAreFinished();
        center->post(QString::fromLatin1(OBL_NOTIFY_MAKEEVENT_TERMINATED));
    } else {
        m_terminations.emplace_back([queue = m_queue] {
            if (queue)
                queue->waitUntilAllOperationsAreFinished();
            OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(OBL_NOTIFY_MAKEEVENT_TERMINATED));
        });
    }
    return true;
}

void OBLEventMaker::close()
{
    std::shared_ptr<OBLOperationQueue> queue;
    std::vector<std::thread> terminations;
    {
        const std::scoped_lock lock(m_mutex);
        if (m_queue) {
            m_queue->cancelAllOperations();
            m_queue->waitUntilAllOperationsAreFinished();
        }
        queue = std::move(m_queue);
        terminations.swap(m_terminations);
    }
    for (std::thread& thread : terminations)
        thread.join();
    // Destroying the queue joins what still runs (after quit began the wait
    // above returns at once).
    queue.reset();
}
