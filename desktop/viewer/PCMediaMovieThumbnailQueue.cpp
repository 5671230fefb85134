#include "PCMediaMovieThumbnailQueue.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"

PCMediaMovieThumbnailQueue::PCMediaMovieThumbnailQueue()
    : m_queue(std::make_unique<OBLOperationQueue>(QStringLiteral("PCMediaMovieThumbnailQueue"))),
      m_notifier(std::make_unique<OBLOperationQueue>(QStringLiteral("PCMediaMovieThumbnailQueue.notify")))
{
    m_notifier->setMaxConcurrentOperationCount(1);
}

PCMediaMovieThumbnailQueue::~PCMediaMovieThumbnailQueue()
{
    // The notifier waits on the work queue: it goes first.
    m_notifier.reset();
    m_queue.reset();
}

std::shared_ptr<PCMediaMovieThumbnailQueue> PCMediaMovieThumbnailQueue::sharedPCMediaMovieThumbnailQueue()
{
    return OBLSingleton<PCMediaMovieThumbnailQueue>::instance();
}

void PCMediaMovieThumbnailQueue::stopAllTasks()
{
    PCLogControl::outputLog("PCMediaMovieThumbnailQueue stopAllTasks");
    m_queue->cancelAllOperations();
}

void PCMediaMovieThumbnailQueue::notifyUIIfOperationsFinished()
{
    OBLOperationQueue* work = m_queue.get();
    m_notifier->addOperation([work] {
        work->waitUntilAllOperationsAreFinished();
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_GALLERYREFRESHED));
    });
}
