#pragma once
// The process-wide road of the on-phone indicators: status questions run one
// after the other on a background queue, so a page of many cells does not
// crowd the state pools, and each answer goes back to whoever asked, on the
// thread that asked. Made on the main thread (its queue must be).
#include "DCWatchedOperationQueue.h"

#include <QHash>
#include <QImage>
#include <QStringList>

#include <memory>
#include <mutex>

class PCGalleryContent;

class QVDeviceIndicatorHelper : public std::enable_shared_from_this<QVDeviceIndicatorHelper>
{
public:
    using Action = DCWatchedOperationQueue::Action;

    QVDeviceIndicatorHelper();
    ~QVDeviceIndicatorHelper();
    QVDeviceIndicatorHelper(const QVDeviceIndicatorHelper&) = delete;
    QVDeviceIndicatorHelper& operator=(const QVDeviceIndicatorHelper&) = delete;

    static std::shared_ptr<QVDeviceIndicatorHelper> sharedQVDeviceIndicatorHelper();

    // Each queues one question and returns at once; an empty UUID queues
    // nothing. The action gets the finished operation, whose status is the
    // answer; a cancelled question calls nobody. The target is kept alive
    // until the answer has been handed over.
    void fetchGalleryMapStatus(const QString& uuid, const std::shared_ptr<PCGalleryContent>& pvMediaContent,
                               int mediaType, std::shared_ptr<void> target, Action action);
    void fetchGalleryGroupMapStatus(const QString& uuid, const QStringList& contentIds, int groupType,
                                    std::shared_ptr<void> target, Action action);
    void fetchMusicGroupMapStatus(const QString& uuid, const QString& rootId, int groupType,
                                  std::shared_ptr<void> target, Action action);
    void fetchPlaylistGroupMapStatus(const QString& uuid, std::shared_ptr<void> target, Action action);

    void cancelQueryStatusOperationWithUUID(const QString& uuid);
    void cancelQueryStatusOperations();
    // Cancels and waits until the queue is empty.
    void terminateQueryStatusOperations();
    // Terminates, then drops the queue and the table: later questions queue
    // nothing.
    void close();

    // Looked up once, when the helper is made.
    const QImage& unknownImg() const { return m_unknownImg; }
    const QImage& unmappedImg() const { return m_unmappedImg; }
    const QImage& mappedImg() const { return m_mappedImg; }

    // UUIDs with a question under way (tests).
    qsizetype pendingQueryCount() const;
    // Waits until every queued question has run (tests).
    void waitUntilAllOperationsAreFinished();

private:
    void queue(const QString& uuid, const std::shared_ptr<OBLOperation>& operation, std::shared_ptr<void> target,
               Action action);

    mutable std::mutex m_mutex;
    std::shared_ptr<DCWatchedOperationQueue> m_asyncQueryStatusQueue;
    // UUID to the key of the question last queued for it. An entry leaves
    // when that question ends, so a long session does not grow it without
    // bound.
    QHash<QString, QString> m_dictForQueryStatusOp;
    QImage m_unknownImg;
    QImage m_unmappedImg;
    QImage m_mappedImg;
};
