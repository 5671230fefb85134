#include "QVDeviceIndicatorHelper.h"

#include "NSImage_Utility.h"
#include "OBLSingleton.h"
#include "QVQueryGropuStatusOp.h"
#include "QVQueryStatusOp.h"

QVDeviceIndicatorHelper::QVDeviceIndicatorHelper()
    : m_asyncQueryStatusQueue(std::make_shared<DCWatchedOperationQueue>(QStringLiteral("DeviceIndicator"))),
      m_unknownImg(imageNamed_2(QStringLiteral("noPhone"))),
      m_unmappedImg(imageNamed_2(QStringLiteral("phone-white"))),
      m_mappedImg(imageNamed_2(QStringLiteral("phone-green")))
{
    m_asyncQueryStatusQueue->setMaxConcurrentOperationCount(1);
}

QVDeviceIndicatorHelper::~QVDeviceIndicatorHelper()
{
    close();
}

std::shared_ptr<QVDeviceIndicatorHelper> QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper()
{
    return OBLSingleton<QVDeviceIndicatorHelper>::instance();
}

void QVDeviceIndicatorHelper::fetchGalleryMapStatus(const QString& uuid,
                                                    const std::shared_ptr<PCGalleryContent>& pvMediaContent,
                                                    int mediaType, std::shared_ptr<void> target, Action action)
{
    auto operation = std::make_shared<QVQueryStatusOp>();
    operation->uuid = uuid;
    operation->type = 0;
    operation->galleryMediaContent = pvMediaContent;
    operation->mediaType = mediaType;
    queue(uuid, operation, std::move(target), std::move(action));
}

void QVDeviceIndicatorHelper::fetchGalleryGroupMapStatus(const QString& uuid, const QStringList& contentIds,
                                                         int groupType, std::shared_ptr<void> target, Action action)
{
    auto operation = std::make_shared<QVQueryGropuStatusOp>();
    operation->uuid = uuid;
    operation->contentIds.append(contentIds);
    operation->groupType = groupType;
    operation->type = 0;
    queue(uuid, operation, std::move(target), std::move(action));
}

void QVDeviceIndicatorHelper::fetchMusicGroupMapStatus(const QString& uuid, const QString& rootId, int groupType,
                                                       std::shared_ptr<void> target, Action action)
{
    auto operation = std::make_shared<QVQueryGropuStatusOp>();
    operation->uuid = uuid;
    operation->rootId = rootId;
    operation->groupType = groupType;
    operation->type = 1;
    queue(uuid, operation, std::move(target), std::move(action));
}

void QVDeviceIndicatorHelper::fetchPlaylistGroupMapStatus(const QString& uuid, std::shared_ptr<void> target,
                                                          Action action)
{
    auto operation = std::make_shared<QVQueryGropuStatusOp>();
    operation->uuid = uuid;
    operation->groupType = 5;
    operation->type = 2;
    queue(uuid, operation, std::move(target), std::move(action));
}

void QVDeviceIndicatorHelper::queue(const QString& uuid, const std::shared_ptr<OBLOperation>& operation,
                                    std::shared_ptr<void> target, Action action)
{
    if (uuid.isEmpty())
        return;
    std::shared_ptr<DCWatchedOperationQueue> statusQueue;
    {
        const std::scoped_lock lock(m_mutex);
        statusQueue = m_asyncQueryStatusQueue;
    }
    if (!statusQueue)
        return;
    // The queue watches only questions with a target; the table's entry must
    // leave even when the asker gave none.
    if (!target)
        target = std::make_shared<int>(0);
    const std::weak_ptr<QVDeviceIndicatorHelper> helper = weak_from_this();
    const auto forget = [helper, uuid](const std::shared_ptr<OBLOperation>& ended) {
        const auto self = helper.lock();
        if (!self)
            return;
        const std::scoped_lock lock(self->m_mutex);
        const auto found = self->m_dictForQueryStatusOp.constFind(uuid);
        // A later question for the same UUID keeps its own entry.
        if (found != self->m_dictForQueryStatusOp.constEnd()
            && *found == DCWatchedOperationQueue::operationUUID(ended))
            self->m_dictForQueryStatusOp.erase(found);
    };
    const QString key = statusQueue->addOperation(
        operation, std::move(target),
        [forget, action = std::move(action)](const std::shared_ptr<OBLOperation>& finished) {
            forget(finished);
            if (action)
                action(finished);
        },
        forget);
    if (key.isEmpty())
        return;
    const std::scoped_lock lock(m_mutex);
    m_dictForQueryStatusOp.insert(uuid, key);
}

void QVDeviceIndicatorHelper::cancelQueryStatusOperationWithUUID(const QString& uuid)
{
    const std::scoped_lock lock(m_mutex);
    if (m_asyncQueryStatusQueue)
        m_asyncQueryStatusQueue->cancelOprationByUUID(m_dictForQueryStatusOp.value(uuid));
}

void QVDeviceIndicatorHelper::cancelQueryStatusOperations()
{
    const std::scoped_lock lock(m_mutex);
    if (m_asyncQueryStatusQueue)
        m_asyncQueryStatusQueue->cancelAllOperations();
}

void QVDeviceIndicatorHelper::terminateQueryStatusOperations()
{
    const std::scoped_lock lock(m_mutex);
    if (!m_asyncQueryStatusQueue)
        return;
    m_asyncQueryStatusQueue->cancelAllOperations();
    m_asyncQueryStatusQueue->waitUntilAllOperationsAreFinished();
}

void QVDeviceIndicatorHelper::close()
{
    std::shared_ptr<DCWatchedOperationQueue> statusQueue;
    {
        const std::scoped_lock lock(m_mutex);
        statusQueue = std::move(m_asyncQueryStatusQueue);
        m_dictForQueryStatusOp.clear();
    }
    if (!statusQueue)
        return;
    statusQueue->cancelAllOperations();
    statusQueue->waitUntilAllOperationsAreFinished();
    // Answers still on their way to the askers are dropped with the queue.
    statusQueue->invalidate();
}

qsizetype QVDeviceIndicatorHelper::pendingQueryCount() const
{
    const std::scoped_lock lock(m_mutex);
    return m_dictForQueryStatusOp.size();
}

void QVDeviceIndicatorHelper::waitUntilAllOperationsAreFinished()
{
    std::shared_ptr<DCWatchedOperationQueue> statusQueue;
    {
        const std::scoped_lock lock(m_mutex);
        statusQueue = m_asyncQueryStatusQueue;
    }
    if (statusQueue)
        statusQueue->waitUntilAllOperationsAreFinished();
}
