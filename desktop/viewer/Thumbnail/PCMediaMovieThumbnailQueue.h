#pragma once
// The queue that makes, in the background, the pictures the library import
// left to be made (records whose mediaThumbnail is -1): up to 5 at a time,
// each stored as the big-square (type 1) file of the thumbnail cache as the
// file's thumbnail gives it. Once the queue runs dry, a finishing pass saves
// every result into the media store in one transaction (1 made, 0 none) and
// tells the gallery pages which items changed.
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

class OBLOperation;
class OBLOperationQueue;

// Told what one movie-thumbnail operation made.
class PCMediaMovieThumbnailResultDelegate
{
public:
    virtual ~PCMediaMovieThumbnailResultDelegate() = default;
    // 1 when a picture was made, 0 when none could be.
    virtual void setMediaThumbnail(int result, const QString& mediaID) = 0;
};

class PCMediaMovieThumbnailQueue : public PCMediaMovieThumbnailResultDelegate
{
public:
    static constexpr int maxConcurrentOperationCount = 5;

    PCMediaMovieThumbnailQueue();
    ~PCMediaMovieThumbnailQueue() override;

    static std::shared_ptr<PCMediaMovieThumbnailQueue> sharedPCMediaMovieThumbnailQueue();

    OBLOperationQueue& queue() { return *m_queue; }
    // Queues making the picture of the record's file.
    void addLoadThumbnailOperation(const QString& mediaID, const QString& mediaPath);
    void addOperation(const std::shared_ptr<OBLOperation>& operation);
    // A later result of the same ID replaces the earlier.
    void setMediaThumbnail(int result, const QString& mediaID) override;
    // The results not yet saved.
    QHash<QString, int> thumbnailResult();
    // Logs and cancels every operation without waiting; cancelled records
    // keep -1, so a later import queues them again.
    virtual void stopAllTasks();
    // Returns at once; a finishing pass on a thread of the queue waits for
    // its operations, saves the results and, when there were any, posts
    // PC_NOTIFICATION_GALLERYREFRESHED on the main thread with the updated
    // items (media type 3). Passes may overlap: the later finds nothing.
    void notifyUIIfOperationsFinished();
    // Until every finishing pass started so far has ended.
    void waitForFinishingPasses();

private:
    void updateUIWhenFinished();
    // Saves and empties the results; the IDs saved (none when the save
    // failed or there was nothing).
    QStringList saveOperationResult();

    std::mutex m_resultMutex;
    QHash<QString, int> m_thumbnailResult;
    std::mutex m_queueMutex;
    std::unique_ptr<OBLOperationQueue> m_queue;
    std::unique_ptr<OBLOperationQueue> m_finishing;
};
