#pragma once
// One step (check-in, download, flash or report) of a firmware session for
// one phone, on one of the FOTA manager's queues. main() hands the step to
// the engine's step manager of its type, synchronously on the queue's
// thread, as that manager's delegate; steps of other types (report) only
// log. Tests may derive scripted steps from it through the manager's
// operation factory.
//
// Its reports and questions reach the delegate on the main thread while the
// worker waits (a blocking hop), so the delegate (a page or window, which
// lives and goes on the main thread) is read only there. It drops its
// delegate when "Clear_FOTAOperation_Delegate" is posted. Once quit has
// begun no hop runs: a question then answers NO.
#include "FOTAStepDelegates.h"
#include "OBLNotificationCenter.h"
#include "OBLOperation.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>

class FOTAClient;
class FOTAManagerDelegate;

// Posted (nil object) by a page that goes away while operations may still
// reach it.
inline constexpr char Clear_FOTAOperation_Delegate[] = "Clear_FOTAOperation_Delegate";
// Posted from the operations' threads during download and flash; object: a
// QVariantMap of "serialNumber", "Progress" (int 0..100) and "Operation"
// ("Download" or "Flash").
inline constexpr char FOTA_RefershProgress_Notification[] = "FOTA_RefershProgress_Notification";

// The task manager's side: told on the step's thread as a step it queued on
// the step queue begins and ends.
class OperationControlDelegate
{
public:
    virtual ~OperationControlDelegate() = default;
    virtual void operationBegin(const QString& serialNumber, int type) = 0;
    virtual void operationEnd(const QString& serialNumber, int type) = 0;
};

class FOTAOperation : public OBLOperation, public FOTADownloadDelegate, public FOTAFlashDelegate
{
public:
    FOTAOperation(QString serialNumber, int step, QVariantMap extraParams = {});
    ~FOTAOperation() override;

    QString serialNumber() const { return m_serialNumber; }
    // One FOTAManager::Step.
    int step() const { return m_step; }
    QVariantMap extraParams() const { return m_extraParams; }

    FOTAManagerDelegate* delegate() const;
    void setDelegate(FOTAManagerDelegate* delegate);
    void clearDelegate() { setDelegate(nullptr); }
    OperationControlDelegate* controlDelegate() const { return m_controlDelegate.load(); }
    void setControlDelegate(OperationControlDelegate* delegate) { m_controlDelegate.store(delegate); }

    // Tells the step's manager first while the step runs (a download
    // stops, a check-in runs to its end); a flash that has begun refuses,
    // and the operation then stays uncancelled so that it runs to its end.
    // A step that has not begun has nothing to stop in its manager (whose
    // mark the next step clears anyway), so the engine is not reached then,
    // nor made anew at quit. Hides OBLOperation::cancel: the manager cancels
    // its operations through this one.
    void cancel();

    // The step managers' questions and reports (the step's thread).
    void updateDownloadProgress(int percent, const QString& key) override;
    void updateFlashProgress(int percent, const QString& key) override;
    bool canGoOnWithoutOtherProcess(const QString& key) override;
    bool canGoOnWithError(const QString& key, int code) override;

protected:
    void main() override;

    // Worker thread: posts FOTA_RefershProgress_Notification and tells the
    // delegate.
    void reportDownloadProgress(unsigned progress);
    void reportFlashProgress(unsigned progress);
    // Worker thread: the delegate's answer, waited for. Without a delegate
    // the first is YES only while no phone task is queued or running on the
    // application task queue (a flash must not race a send or a backup); the
    // second is YES (the steps do not use it).
    bool askCanGoOnWithoutOtherProcess();
    bool askCanGoOnWithError(int error);

private:
    void postProgress(unsigned progress, const QString& operation);
    void runStep();

    const QString m_serialNumber;
    const int m_step;
    const QVariantMap m_extraParams;
    mutable std::mutex m_mutex;
    FOTAManagerDelegate* m_delegate = nullptr;
    // The engine the running step works on; none before and after.
    std::shared_ptr<FOTAClient> m_client;
    std::atomic<OperationControlDelegate*> m_controlDelegate{nullptr};
    OBLNotificationCenter::ObserverId m_clearObserver = 0;
};
