#pragma once
// The copy of a list of phone items into their play paths, on the
// application task queue (operation type 107). A list holding a photo or
// video is copied one item after another under a common bar (type 6), and
// each item copied whole is reported to the delegate at once, so that the
// first plays while the others are still copied. A song list is only
// reported, item by item: songs are copied one at a time when they start
// (DeviceMediaOp). Every copy lands under a temporary name beside its play
// path and is renamed there only when the phone's size was read back; a copy
// that fails leaves nothing and is not reported.
#include "QVOBLTask.h"
#include "WSDevicePlayerItem.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class OBLTaskQueue;
class PCDevice;
class QVBaseProcBarViewController;

// What the copy tells its player. Every call is optional (answers()), and
// comes on the task's worker thread.
class mediaOperationDelegate
{
public:
    enum class Method { mediaOperationBegin, mediaOperationEnd, mediaOperationProgress, willCopyFile,
                        isRemoveExitedDestFile };

    virtual ~mediaOperationDelegate() = default;
    virtual bool answers(Method method) const
    {
        (void)method;
        return false;
    }
    virtual void mediaOperationBegin() {}
    virtual void mediaOperationEnd(bool cancelled) { (void)cancelled; }
    // One item is handled (copied, or a song to be copied later).
    virtual void mediaOperationProgress(unsigned progress, const WSDevicePlayerItem& item)
    {
        (void)progress;
        (void)item;
    }
    // A copy of the phone file, modified at that time (seconds since 1970),
    // now lies whole at the local path.
    virtual bool willCopyFile(const QString& localPath, const QString& phonePath, double modifiedTime)
    {
        (void)localPath;
        (void)phonePath;
        (void)modifiedTime;
        return true;
    }
    // A local copy exists: YES to copy again, NO to keep it.
    virtual bool isRemoveExitedDestFile(const QString& localPath, const QString& phonePath, double modifiedTime)
    {
        (void)localPath;
        (void)phonePath;
        (void)modifiedTime;
        return true;
    }
};

class DeviceMediaOperation : public QVOBLTask
{
public:
    DeviceMediaOperation(QList<WSDevicePlayerItem> items, std::shared_ptr<OBLTaskQueue> queue,
                         std::shared_ptr<PCDevice> device);
    ~DeviceMediaOperation() override;

    std::shared_ptr<OBLTaskQueue> queue() const { return m_queue; }
    QList<WSDevicePlayerItem> params() const { return m_params; }
    // Not owned: the delegate outlives the task (the player is never freed).
    mediaOperationDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(mediaOperationDelegate* delegate) { m_delegate.store(delegate); }
    bool isCancel() const { return m_isCancel.load(); }
    int copyedNum() const { return m_copyedNum.load(); }

    // Any thread: the copy loop stops before its next item, and a running
    // MTP transfer is interrupted.
    void cancelOperation();

    // One phone file to its local path; YES when a whole copy lies there
    // (made now or kept). The phone's modification time comes back through
    // modifiedTime.
    bool copyFile2PC(const QString& phonePath, const QString& localPath, double* modifiedTime);
    // Whether the folder of the copies has room for that many bytes and
    // 100 MiB more.
    bool checkEnoughSpace(double bytes) const;
    // Deletes the play path files of every item (all) or of the dirty ones.
    void removeTmpFile(bool all);
    // Deletes the file on the phone.
    bool removeFile(const QString& phonePath);

protected:
    void main() override;

private:
    void copyFilesToPC();
    void startProgressBar();
    void notifyImportProgress(int done, int total, const QString& path);
    void finishProgressBar();
    bool answers(mediaOperationDelegate::Method method) const;

    const std::shared_ptr<OBLTaskQueue> m_queue;
    const std::shared_ptr<PCDevice> m_device;
    const QList<WSDevicePlayerItem> m_params;
    std::atomic<mediaOperationDelegate*> m_delegate{nullptr};
    std::atomic<bool> m_isCancel{false};
    std::atomic<int> m_copyedNum{0};
    std::mutex m_barLock;
    std::shared_ptr<QVBaseProcBarViewController> m_bar;
    double m_lastProgress = 0;
    bool m_barStarted = false;
};
