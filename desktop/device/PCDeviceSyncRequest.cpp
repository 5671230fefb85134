#include "PCDeviceSyncRequest.h"

#include "MessageBody.h"
#include "OBLLocalization.h"
#include "PCDevice.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"

namespace {

std::shared_ptr<PCSyncDevice> listedPhone(const PCDevicePtr& device, const QList<std::shared_ptr<PCSyncDevice>>& phones)
{
    if (!device)
        return nullptr;
    const QString uuid = device->deviceUUID();
    for (const auto& phone : phones) {
        if (phone && phone->deviceUUID() == uuid)
            return phone;
    }
    return nullptr;
}

} // namespace

void PCDeviceSyncRequest::deviceSyncStarted(const std::shared_ptr<PCDevice>& device,
                                            const QList<std::shared_ptr<PCSyncDevice>>& phones,
                                            const Relay& syncFailed)
{
    for (const auto& phone : phones) {
        const qint32 state = phone ? phone->deviceState() : 0;
        if (state == 4 || state == 5) {
            if (const PCDevicePtr syncing = phone->device())
                syncing->syncStopped(false);
            if (syncFailed)
                syncFailed(phone);
            return;
        }
    }
    const auto phone = listedPhone(device, phones);
    if (!phone) {
        PCLogControl::outputLog("deviceSyncStarted: the device is not listed");
        return;
    }
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRun()) {
        device->syncStopped(false);
        const QString waitText = busy->loadingMessageBodyFromTask();
        // Nothing else on screen may say what runs: the box names it too.
        QString message = waitText;
        const QString running = busy->loadingTaskDescription();
        if (!running.isEmpty())
            message += (message.isEmpty() ? QString() : QStringLiteral("\n\n")) + running;
        QVMessageBox::sharedQVMessageBox()->messageBox(OBLLocalization::localizedString(QStringLiteral("Unabletosync")),
                                                       1, message, waitText);
    } else if (phone->syncTest() == 1) {
        phone->deviceOperation()->syncTest();
        phone->startSync();
    } else {
        device->syncStopped(false);
    }
}

void PCDeviceSyncRequest::deviceSyncStopped(const std::shared_ptr<PCDevice>& device,
                                            const QList<std::shared_ptr<PCSyncDevice>>& phones,
                                            const Relay& tryToStopSync)
{
    const auto phone = listedPhone(device, phones);
    if (phone && phone->deviceState() == 4 && tryToStopSync)
        tryToStopSync(phone);
}
