#pragma once
// The firmware task manager: sessions of steps (check-in, download, flash,
// report) for carrier phones, run one operation after another on its own
// queue. What each step does is the operation factory's (the firmware
// client fills it); by default a step does nothing and ends.
//
// The delegate hears progress and answers the questions a flash asks; every
// call reaches it on the main thread, the asking worker waiting for the
// answer (FOTAOperation).
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class FOTAOperation;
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

class FOTAManager
{
public:
    // addSession step flags.
    enum Step : int { StepCheckIn = 1, StepDownload = 2, StepFlash = 4, StepReport = 8 };
    // Makes the operation of one step for one phone.
    using OperationFactory =
        std::function<std::shared_ptr<FOTAOperation>(const QString& serialNumber, int step, const QVariantMap& extraParams)>;

    FOTAManager();
    // Cancels what waits and joins what runs.
    ~FOTAManager();

    static std::shared_ptr<FOTAManager> sharedFOTAManager();

    // Clears the cancel flag; a non-null delegate becomes the receiver of
    // progress and error callbacks (of the queued operations too); when idle
    // the pending session list is emptied.
    void resetTask(const QString& serialNumber, const QVariantMap& extraParams, FOTAManagerDelegate* delegate);
    // True while the queue holds operations; logs "fota is working" or
    // "fota is idle".
    bool isWorking() const;
    // Appends a session (step flags, ORed) to the pending list; true.
    bool addSession(const QString& serialNumber, int type);
    // False, logging "opeation is running", while operations are queued;
    // otherwise queues the operations of the pending sessions, in list
    // order and each session's steps in flag order, and answers true.
    bool start();
    // With cancel, the queued operations are cancelled first; a non-null
    // delegate is taken; one operation per flag 1, 2 and 4 is queued for the
    // phone. True.
    bool startDirectly(const QString& serialNumber, int type, FOTAManagerDelegate* delegate, bool cancell);
    // Logs, sets the cancel flag and cancels every queued operation.
    void cancel();
    bool isCancel() const;

    FOTAManagerDelegate* delegate() const;
    void setDelegate(FOTAManagerDelegate* delegate);

    // The firmware client's steps; an empty factory restores the default.
    void setOperationFactory(OperationFactory factory);

    // The pending sessions (serial number, step flags), in list order.
    QList<std::pair<QString, int>> sessions() const;
    // How many times start() queued operations.
    int startCount() const;
    // The operations queued and running, without isWorking's log line.
    int operationCount() const;

private:
    void queueSteps(const QString& serialNumber, int type, const QVariantMap& extraParams, int lastStep);

    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    int m_starts = 0;
    FOTAManagerDelegate* m_delegate = nullptr;
    QVariantMap m_extraParams;
    QList<std::pair<QString, int>> m_sessions;
    OperationFactory m_factory;
    std::unique_ptr<OBLOperationQueue> m_queue;
};
