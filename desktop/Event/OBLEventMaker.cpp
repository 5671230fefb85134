#include "OBLEventMaker.h"

#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"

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

void OBLEventMaker::startMakeEvents(int flags)
{
    startMakeEvents(flags, false);
}

void OBLEventMaker::startMakeEvents(int flags, bool waitFinish)
{
    std::shared_ptr<OBLOperationQueue> queue;
    {
        const std::scoped_lock lock(m_mutex);
        queue = m_queue;
    }
    if (!queue)
        return;
    // Phone-made events need the phone's own events, which come with the
    // gallery-events subsystem together with the phone's UI version check.
    for (const Flag kind : {AutomaticEvents, TimelineEvents}) {
        if (flags & kind)
            queue->addOperation([this, kind] { makeEvents(kind); });
    }
    queue->addOperation([] {
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(OBL_NOTIFY_MAKEEVENT_DONE));
    });
    if (waitFinish)
        queue->waitUntilAllOperationsAreFinished();
}

bool OBLEventMaker::isOperationWorking() const
{
    const std::scoped_lock lock(m_mutex);
    return m_queue && m_queue->operationCount() > 0;
}

void OBLEventMaker::close()
{
    std::shared_ptr<OBLOperationQueue> queue;
    {
        const std::scoped_lock lock(m_mutex);
        if (!m_queue)
            return;
        m_queue->cancelAllOperations();
        m_queue->waitUntilAllOperationsAreFinished();
        queue = std::move(m_queue);
    }
    // Destroying the queue joins what still runs (after quit began the wait
    // above returns at once).
    queue.reset();
}

void OBLEventMaker::makeEvents(Flag) {}
