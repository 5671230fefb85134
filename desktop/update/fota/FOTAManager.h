#pragma once
// The firmware task manager: the steps (check-in, download, flash, report)
// of carrier phones, one operation per wanted step, run one at a time on
// the step queue, and beside a running download one check-in for another
// phone on the check-in queue. The task list (phone, step flags) is read
// and changed only inside its own serial section.
//
// The delegate hears progress and answers the questions a flash asks; every
// call reaches it on the main thread, the asking worker waiting for the
// answer (FOTAOperation).
#include "FOTAOperation.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class OBLOperationQueue;

// Main thread.
class FOTAManagerDelegate
{
public:
    virtual ~FOTAManagerDelegate() = default;
    virtual void downloadProgress(const QString& serialNumber, unsigned progress) = 0;
    virtual void flashProgress(const QString& serialNumber, unsigned progress) = 0;
    // Whether a flash may start although other work may use the phone.
    virtual bool canGoOnWithoutOtherProcess(const QString& serialNumber) = 0;
    // Whether a step goes on after the error (a PCFOTAError code).
    virtual bool canGoOnWithError(const QString& serialNumber, int error) = 0;
};

class FOTAManager : public OperationControlDelegate
{
public:
    // addSession step flags.
    enum Step : int { StepCheckIn = 1, StepDownload = 2, StepFlash = 4, StepReport = 8 };
    // Makes the operation of one step for one phone.
    using OperationFactory =
        std::function<std::shared_ptr<FOTAOperation>(const QString& serialNumber, int step, const QVariantMap& extraParams)>;

    FOTAManager();
    // Cancels what waits and joins what runs, on both queues.
    ~FOTAManager() override;

    static std::shared_ptr<FOTAManager> sharedFOTAManager();

    // Clears the cancel flag; a non-null delegate becomes the receiver of
    // progress and error callbacks (of the queued operations too); when idle
    // the task list is emptied.
    void resetTask(const QString& serialNumber, const QVariantMap& extraParams, FOTAManagerDelegate* delegate);
    // True while the step queue holds operations; logs "fota is working!"
    // or "fota is idle...".
    bool isWorking() const;
    // Appends an entry (step flags, ORed) to the task list; true.
    bool addSession(const QString& serialNumber, int type);
    // False, logging "opeation is running!", while the step queue holds
    // operations; otherwise queues the operations of the task list, in list
    // order and each entry's steps in flag order, and answers true. The list
    // stays until the next reset.
    bool start();
    // With cancel: the step queue's operations are cancelled, a non-null
    // delegate is taken, and one operation per flag 1, 2 and 4 is queued for
    // the phone on the step queue. Without: only while the step queue
    // downloads another phone, one operation of the given flags goes onto
    // the check-in queue; otherwise nothing. True.
    bool startDirectly(const QString& serialNumber, int type, FOTAManagerDelegate* delegate, bool cancell);
    // Logs "fotaOperation: cancel", sets the cancel flag and cancels every
    // operation of the step queue (the check-in queue goes on).
    void cancel();
    bool isCancel() const;
    // Queues one operation of one step type on the step queue; true.
    bool addTask(const QString& serialNumber, int type);

    // The step queue's running operation (step thread).
    void operationBegin(const QString& serialNumber, int type) override;
    void operationEnd(const QString& serialNumber, int type) override;
    // Its key (null when none) and type (0 when none).
    QString currentOperDevSN() const;
    int currentOperType() const;

    FOTAManagerDelegate* delegate() const;
    void setDelegate(FOTAManagerDelegate* delegate);

    // The firmware client's steps; an empty factory restores the default.
    void setOperationFactory(OperationFactory factory);

    // The task list (serial number, step flags), in list order.
    QList<std::pair<QString, int>> sessions() const;
    // How many times start() queued operations.
    int startCount() const;
    // The operations queued and running on the step queue, without
    // isWorking's log line; and on the check-in queue.
    int operationCount() const;
    int checkinOperationCount() const;

private:
    std::shared_ptr<FOTAOperation> makeOperation(const QString& serialNumber, int type,
                                                 FOTAManagerDelegate* delegate) const;
    // Every operation of the step queue, each told through FOTAOperation's
    // own cancel so that the step managers hear of it.
    void cancelSteps();

    mutable std::mutex m_mutex;
    // The task list's serial section ("FotaManager_Queue").
    mutable std::mutex m_taskMutex;
    bool m_cancelled = false;
    int m_starts = 0;
    FOTAManagerDelegate* m_delegate = nullptr;
    QString m_currentOperDevSN;
    int m_currentOperType = 0;
    QList<std::pair<QString, int>> m_sessions;
    OperationFactory m_factory;
    std::unique_ptr<OBLOperationQueue> m_queue;
    std::unique_ptr<OBLOperationQueue> m_checkinQueue;
};
