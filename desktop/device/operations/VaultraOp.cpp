#include "VaultraOp.h"

#include "BARManager.h"
#include "DCDevice.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "QVProgressStrip.h"
#include "QVShellDelegate.h"

VaultraOp::VaultraOp() : QVKeyedTask(TaskTypeBackup)
{
    setQueuePriority(QueuePriority::VeryHigh);
}

void VaultraOp::setIsBackup(bool value)
{
    m_isBackup.store(value);
    setOpType(value ? TaskTypeBackup : TaskTypeRestore);
}

QString VaultraOp::deviceUUID() const
{
    const std::scoped_lock lock(m_lock);
    return m_deviceUUID;
}

void VaultraOp::setDeviceUUID(const QString& value)
{
    const std::scoped_lock lock(m_lock);
    m_deviceUUID = value;
}

std::shared_ptr<PCDevice> VaultraOp::device() const
{
    const std::scoped_lock lock(m_lock);
    return m_device;
}

void VaultraOp::setDevice(const std::shared_ptr<PCDevice>& device)
{
    const std::scoped_lock lock(m_lock);
    m_device = device;
}

void VaultraOp::setDelegateOwner(std::weak_ptr<void> owner)
{
    const std::scoped_lock lock(m_lock);
    m_delegateOwner = std::move(owner);
    m_hasDelegateOwner = true;
}

void VaultraOp::main()
{
    waitForKey();
    if (isCancelled())
        return;
    std::shared_ptr<void> owner;
    {
        const std::scoped_lock lock(m_lock);
        owner = m_delegateOwner.lock();
        if (m_hasDelegateOwner && !owner)
            return; // the phone went before its run could start
    }
    const auto engine = BARManager::sharedBARManager();
    setOpType(isBackup() ? TaskTypeBackup : TaskTypeRestore);
    engine->setDelegate(delegate());
    engine->setDevice(std::dynamic_pointer_cast<DCDevice>(device()));
    if (isBackup())
        engine->doBackupOp(*this);
    else
        engine->doRestoreOp(*this, deviceUUID(), overWrite());
    // Queued behind the job's reports, so the delegate outlives them.
    if (owner)
        OBLMainThread::async([owner = std::move(owner)]() mutable { owner.reset(); });
}

bool VaultraOp::cancelWithConfirmation()
{
    const auto text = [](const char* key) {
        return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
    };
    const QString title = text(isBackup() ? "Backup_Cancel_Title" : "Restore_Cancel_Title");
    const QString message = text(isBackup() ? "Backup_Cancel_Body" : "Restore_Cancel_Body");
    if (QVShellDelegate::shared()->runMessageBox(title, 3, message, message) != 1) {
        // The bar's Stop disabled itself for the question; the run goes on.
        QVProgressStrip::shared()->enableStopButnWhenUserCancel();
        return false;
    }
    BARManager::sharedBARManager()->cancel();
    cancel();
    return true;
}

void VaultraOp::cancelComplete()
{
    if (isExecuting())
        BARManager::sharedBARManager()->cancel();
}
