#include "PCMediaMovieThumbnailQueue.h"

#include "HubrixNotifications.h"
#include "OBLError.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaMovieThumbnailOperation.h"
#include "PCMediaResult.h"

#include <QVariantMap>

namespace {

const QString movieQueueName = QStringLiteral("PCMediaMovieThumbnailQueue");

} // namespace

PCMediaMovieThumbnailQueue::PCMediaMovieThumbnailQueue()
    : m_queue(std::make_unique<OBLOperationQueue>(movieQueueName)),
      m_finishing(std::make_unique<OBLOperationQueue>(movieQueueName + QStringLiteral(" finishing")))
{
    m_queue->setMaxConcurrentOperationCount(maxConcurrentOperationCount);
}

PCMediaMovieThumbnailQueue::~PCMediaMovieThumbnailQueue()
{
    // A finishing pass waits on the work queue: the work is cancelled so
    // that the pass ends, and the pass's thread is joined before the queue
    // it waits on goes.
    m_queue->cancelAllOperations();
    m_finishing.reset();
    m_queue.reset();
}

std::shared_ptr<PCMediaMovieThumbnailQueue> PCMediaMovieThumbnailQueue::sharedPCMediaMovieThumbnailQueue()
{
    return OBLSingleton<PCMediaMovieThumbnailQueue>::instance();
}

void PCMediaMovieThumbnailQueue::addLoadThumbnailOperation(const QString& mediaID, const QString& mediaPath)
{
    auto operation = std::make_shared<PCMediaMovieThumbnailOperation>(mediaID, mediaPath);
    operation->setDelegate(this);
    addOperation(operation);
}

void PCMediaMovieThumbnailQueue::addOperation(const std::shared_ptr<OBLOperation>& operation)
{
    const std::scoped_lock lock(m_queueMutex);
    m_queue->addOperation(operation);
    PCLogControl::outputLog("%s addOperation count:%d", qPrintable(m_queue->name()), m_queue->operationCount());
}

void PCMediaMovieThumbnailQueue::setMediaThumbnail(int result, const QString& mediaID)
{
    const std::scoped_lock lock(m_resultMutex);
    m_thumbnailResult.insert(mediaID, result);
}

QHash<QString, int> PCMediaMovieThumbnailQueue::thumbnailResult()
{
    const std::scoped_lock lock(m_resultMutex);
    return m_thumbnailResult;
}

void PCMediaMovieThumbnailQueue::stopAllTasks()
{
    PCLogControl::outputLog("PCMediaMovieThumbnailQueue stopAllTasks enter");
    m_queue->cancelAllOperations();
    PCLogControl::outputLog("PCMediaMovieThumbnailQueue stopAllTasks exit");
}

void PCMediaMovieThumbnailQueue::notifyUIIfOperationsFinished()
{
    PCLogControl::outputLog("%s notifyUIIfOperationsFinished", qPrintable(movieQueueName));
    m_finishing->addOperation([this] { updateUIWhenFinished(); });
}

void PCMediaMovieThumbnailQueue::waitForFinishingPasses()
{
    m_finishing->waitUntilAllOperationsAreFinished();
}

void PCMediaMovieThumbnailQueue::updateUIWhenFinished()
{
    const QByteArray name = movieQueueName.toUtf8();
    PCLogControl::outputLog("%s updateUIWhenFinished enter", name.constData());
    m_queue->waitUntilAllOperationsAreFinished();
    PCLogControl::outputLog("%s updateUIWhenFinished waitUntilAllOperationsAreFinished finished", name.constData());
    const QStringList saved = saveOperationResult();
    if (saved.isEmpty())
        return;
    PCLogControl::outputLog("%s updateUIWhenFinished notify UI", name.constData());
    QList<PCUpdateMediaPtr> updated;
    updated.reserve(saved.size());
    for (const QString& mediaID : saved)
        updated.append(std::make_shared<PCUpdateMedia>(mediaID, 3));
    auto result = std::make_shared<PCMediaResult>();
    result->setUpdatedArray(std::move(updated));
    PCLogControl::outputLog("%s postNotification", name.constData());
    OBLNotificationCenter::defaultCenter()->postOnMainThread(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYREFRESHED), result), false);
}

QStringList PCMediaMovieThumbnailQueue::saveOperationResult()
{
    // The list is built and saved from one taking of the results, so that
    // an overlapping pass neither saves them twice nor lists what this one
    // did not save.
    QHash<QString, int> results;
    {
        const std::scoped_lock lock(m_resultMutex);
        results.swap(m_thumbnailResult);
    }
    PCLogControl::outputLog("%s save result:%d", qPrintable(movieQueueName), int(results.size()));
    if (results.isEmpty())
        return {};
    // Every value in one transaction of this thread's context.
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const PCContextPtr context = store->getManagedObjectContextForCurrentThread();
    QStringList saved;
    saved.reserve(results.size());
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        store->updateMediaFileWithMediaID(it.key(), {{QStringLiteral("mediaThumbnail"), it.value()}});
        saved.append(it.key());
    }
    OBLError error;
    if (!store->save(context, &error)) {
        PCLogControl::outputLog("%s save result failed:%s", qPrintable(movieQueueName),
                                qPrintable(error.localizedDescription()));
        // Kept for the next pass, unless a newer result came meanwhile.
        const std::scoped_lock lock(m_resultMutex);
        for (auto it = results.cbegin(); it != results.cend(); ++it) {
            if (!m_thumbnailResult.contains(it.key()))
                m_thumbnailResult.insert(it.key(), it.value());
        }
        return {};
    }
    return saved;
}
