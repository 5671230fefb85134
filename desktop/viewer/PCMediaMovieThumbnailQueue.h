#pragma once
// The queue of movie-thumbnail operations (the frames come with the media
// viewing subsystem).
#include <memory>

class OBLOperation;
class OBLOperationQueue;

class PCMediaMovieThumbnailQueue
{
public:
    PCMediaMovieThumbnailQueue();
    virtual ~PCMediaMovieThumbnailQueue();

    static std::shared_ptr<PCMediaMovieThumbnailQueue> sharedPCMediaMovieThumbnailQueue();

    OBLOperationQueue& queue() { return *m_queue; }
    // Logs and cancels every operation without waiting.
    virtual void stopAllTasks();
    // In the background waits for the queue's operations, then posts
    // PC_NOTIFICATION_GALLERYREFRESHED.
    void notifyUIIfOperationsFinished();

private:
    std::unique_ptr<OBLOperationQueue> m_queue;
    std::unique_ptr<OBLOperationQueue> m_notifier;
};
