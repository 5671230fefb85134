#include "FOTAOperation.h"

#include "CheckinManager.h"
#include "DownloadManager.h"
#include "FOTAClient.h"
#include "FOTAManager.h"
#include "FOTAServiceSettings.h"
#include "FlashRomManager.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLTaskQueue.h"
#include "PCLogControl.h"
#include "QVOBLTask.h"

#include <exception>

namespace {

// Whether a phone task (a send, a removal, a backup ...) is queued or
// running on the application task queue. Main thread.
bool phoneTaskPending()
{
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (task && !task->isFinished() && QVOBLTask::isPhoneTaskType(task->opType()))
            return true;
    }
    return false;
}

} // namespace

FOTAOperation::FOTAOperation(QString serialNumber, int step, QVariantMap extraParams)
    : m_serialNumber(std::move(serialNumber)), m_step(step), m_extraParams(std::move(extraParams))
{
    // Observed on the posting thread: the page posts it on the main thread
    // as it goes, so the delegate is dropped before it is destroyed.
    m_clearObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(Clear_FOTAOperation_Delegate), [this](const OBLNotification&) { clearDelegate(); });
}

FOTAOperation::~FOTAOperation()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_clearObserver);
}

FOTAManagerDelegate* FOTAOperation::delegate() const
{
    const std::scoped_lock lock(m_mutex);
    return m_delegate;
}

void FOTAOperation::setDelegate(FOTAManagerDelegate* delegate)
{
    const std::scoped_lock lock(m_mutex);
    m_delegate = delegate;
}

void FOTAOperation::main()
{
    const QString masked = FOTAServiceSettings::masked(m_serialNumber);
    try {
        if (OperationControlDelegate* control = controlDelegate())
            control->operationBegin(m_serialNumber, m_step);
        PCLogControl::outputLog("fotaOperation enter: devSn(%s),type(%d)...", qPrintable(masked), m_step);
        runStep();
        PCLogControl::outputLog("fotaOperation leave: devSn(%s),type(%d)...", qPrintable(masked), m_step);
    } catch (const std::exception& error) {
        PCLogControl::outputLogFormat(0, "fotaOperation devSn(%s),type(%d) failed: %s", qPrintable(masked), m_step,
                                      error.what());
    } catch (...) {
        PCLogControl::outputLogFormat(0, "fotaOperation devSn(%s),type(%d) failed", qPrintable(masked), m_step);
    }
    if (OperationControlDelegate* control = controlDelegate())
        control->operationEnd(m_serialNumber, m_step);
}

void FOTAOperation::runStep()
{
    const auto client = FOTAClient::sharedFOTAClient();
    {
        const std::scoped_lock lock(m_mutex);
        m_client = client;
    }
    struct Done
    {
        FOTAOperation* self;
        ~Done()
        {
            const std::scoped_lock lock(self->m_mutex);
            self->m_client.reset();
        }
    } done{this};
    // Cancelled before the engine was reachable: nothing was told to stop.
    if (isCancelled())
        return;
    switch (m_step) {
    case FOTAManager::StepFlash: {
        FlashRomManager* flash = client->getFlashManager();
        flash->setDelegate(this);
        flash->process(m_serialNumber);
        flash->setDelegate(nullptr);
        break;
    }
    case FOTAManager::StepDownload: {
        DownloadManager* download = client->getDownloadManager();
        download->setDelegate(this);
        download->process(m_serialNumber);
        download->setDelegate(nullptr);
        break;
    }
    case FOTAManager::StepCheckIn: {
        CheckinManager* checkin = client->getCheckinManager();
        checkin->setDelegate(nullptr);
        checkin->process(m_serialNumber);
        break;
    }
    default:
        break;
    }
}

void FOTAOperation::cancel()
{
    std::shared_ptr<FOTAClient> client;
    {
        const std::scoped_lock lock(m_mutex);
        client = m_client;
    }
    if (!client) {
        OBLOperation::cancel();
        return;
    }
    switch (m_step) {
    case FOTAManager::StepFlash:
        if (!client->getFlashManager()->cancell())
            return;
        break;
    case FOTAManager::StepDownload:
        client->getDownloadManager()->cancell();
        break;
    case FOTAManager::StepCheckIn:
        client->getCheckinManager()->cancell();
        break;
    default:
        break;
    }
    OBLOperation::cancel();
}

void FOTAOperation::updateDownloadProgress(int percent, const QString&)
{
    reportDownloadProgress(unsigned(qBound(0, percent, 100)));
}

void FOTAOperation::updateFlashProgress(int percent, const QString&)
{
    reportFlashProgress(unsigned(qBound(0, percent, 100)));
}

bool FOTAOperation::canGoOnWithoutOtherProcess(const QString&)
{
    return askCanGoOnWithoutOtherProcess();
}

bool FOTAOperation::canGoOnWithError(const QString&, int code)
{
    return askCanGoOnWithError(code);
}

void FOTAOperation::postProgress(unsigned progress, const QString& operation)
{
    const QVariantMap info{{QStringLiteral("serialNumber"), m_serialNumber},
                           {QStringLiteral("Progress"), int(progress)},
                           {QStringLiteral("Operation"), operation}};
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(FOTA_RefershProgress_Notification), info));
}

void FOTAOperation::reportDownloadProgress(unsigned progress)
{
    postProgress(progress, QStringLiteral("Download"));
    OBLMainThread::sync([this, progress] {
        if (FOTAManagerDelegate* receiver = delegate())
            receiver->downloadProgress(m_serialNumber, progress);
    });
}

void FOTAOperation::reportFlashProgress(unsigned progress)
{
    postProgress(progress, QStringLiteral("Flash"));
    OBLMainThread::sync([this, progress] {
        if (FOTAManagerDelegate* receiver = delegate())
            receiver->flashProgress(m_serialNumber, progress);
    });
}

bool FOTAOperation::askCanGoOnWithoutOtherProcess()
{
    bool answer = false;
    const bool asked = OBLMainThread::sync([this, &answer] {
        FOTAManagerDelegate* receiver = delegate();
        answer = receiver ? receiver->canGoOnWithoutOtherProcess(m_serialNumber) : !phoneTaskPending();
    });
    return asked && answer;
}

bool FOTAOperation::askCanGoOnWithError(int error)
{
    bool answer = false;
    const bool asked = OBLMainThread::sync([this, error, &answer] {
        FOTAManagerDelegate* receiver = delegate();
        answer = !receiver || receiver->canGoOnWithError(m_serialNumber, error);
    });
    return asked && answer;
}
