#pragma once
// A queued album or playlist edit (songs to a playlist, pictures to an
// album): runs the library's work operation for its request with a progress
// bar, lets the work report progress and notice a cancel, and closes the bar.
#include "QVOBLTask.h"

#include <QVariantMap>

#include <atomic>
#include <functional>

class MediaOp : public QVOBLTask
{
public:
    // The requests, by the library operation that made them.
    enum MediaOpType : qint32 {
        MusicToNewPlaylist = 0,
        MusicToPlaylist = 1,
        MusicGroupToNewPlaylist = 2,
        MusicGroupToPlaylist = 3,
        GalleryToAlbum = 4,
        GalleryToNewAlbum = 5,
        GalleryGroupToAlbum = 6,
        GalleryGroupToNewAlbum = 7,
    };

    MediaOp();
    ~MediaOp() override;

    // Percent; shown at least as 1.
    void setProcess(double percentage);
    // Called once by the work when it is done; NO.
    bool finish(const std::function<void()>& block, bool isBreak);
    // Sets the flag and cancels the task.
    void cancel();

    // Also YES once the queue cancelled the task.
    bool isCancel() const { return m_isCancel.load() || isCancelled(); }
    void setIsCancel(bool value) { m_isCancel = value; }
    qint32 _MediaOpType() const { return m_mediaOpType.load(); }
    void set_MediaOpType(qint32 type) { m_mediaOpType = type; }
    QVariantMap _dicParam() const;
    void set_dicParam(const QVariantMap& parameters);
    bool isTaskImportRun() const { return m_isTaskImportRun.load(); }
    void setIsTaskImportRun(bool value) { m_isTaskImportRun = value; }

protected:
    void main() override;

private:
    // After pictures were added to an album: the album views rebuild when a
    // source folder has no picture left, else they add.
    void postAlbumNotification(const QVariantList& galleryItems, const QVariant& albumID);

    std::atomic<qint32> m_mediaOpType{0};
    std::atomic<bool> m_isCancel{false};
    std::atomic<bool> m_isTaskImportRun{false};
    mutable std::mutex m_paramLock;
    QVariantMap m_dicParam;
    std::shared_ptr<QVBaseProcBarViewController> m_bar;
};
