// Backups and restores of the phone through the backup engine, the PIM
// bundle's questions, and the last synchronisation date.
#include "PCDeviceOperation.h"

#include "BARManager.h"
#include "HubrixWindowRegistry.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCBackupResultWindowDelegate.h"
#include "PCDevice.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "QVBaseProcBarViewController.h"
#include "QVDialogsDelegate.h"
#include "QVMessageBox.h"
#include "QVProgressStrip.h"
#include "VaultraOp.h"

#include <QTimeZone>

#include <algorithm>
#include <atomic>

namespace {

QString backupText(const char* key, const char* defaultText = "")
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromUtf8(defaultText));
}

// A localised format with one "%@" (or "%d") filled.
QString fillFormat(QString format, const QString& value)
{
    if (format.contains(QLatin1String("%@")))
        format.replace(QLatin1String("%@"), value);
    else
        format.replace(QLatin1String("%d"), value);
    return format.replace(QLatin1String("%%"), QLatin1String("%"));
}

QString neededSizeText(quint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < 1048576)
        return QString::asprintf("%.2f KB", double(bytes) / 1024.0);
    if (bytes < 1073741824)
        return QString::asprintf("%.2f MB", double(bytes) / 1048576.0);
    return QString::asprintf("%.2f GB", double(bytes) / 1073741824.0);
}

// The engine hands the restore's space question as "key=value" pairs.
QHash<QString, QString> spaceDetails(const QString& discription)
{
    QHash<QString, QString> details;
    for (const QString& pair : discription.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals > 0)
            details.insert(pair.left(equals).trimmed(), pair.mid(equals + 1).trimmed());
    }
    return details;
}

void showBox(const QString& title, const QString& message, const QString& windowKey)
{
    QVMessageBox::sharedQVMessageBox()->messageBox(title, 1, message, windowKey);
}

std::atomic<bool> backupMessagesElsewhere{false};

const QString backupResultKey = QStringLiteral("QVBackupResultViewController_Backup");
const QString restoreResultKey = QStringLiteral("QVBackupResultViewController_Restore");

} // namespace

// The run's start, progress and end for every page and the older window's
// toolbar: which phone, 1 backup or 2 restore, and the percentage.
void PCDeviceOperation::postBackupNotification(const char* name, qint32 progress) const
{
    const auto task = vaultraOp();
    const QVariantMap report{{QStringLiteral("BackUp_DeviceUUID"), m_syncDevice ? m_syncDevice->deviceUUID() : QString()},
                             {QStringLiteral("BackUp_Type"), !task || task->isBackup() ? 1 : 2},
                             {QStringLiteral("BackUp_Progress"), progress}};
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(name), report));
}

// ---- queuing ---------------------------------------------------------------------

void PCDeviceOperation::backup()
{
    restoreOrBackup(true, {}, false);
}

void PCDeviceOperation::restore(const QString& backupUUID, bool overWrite)
{
    restoreOrBackup(false, backupUUID, overWrite);
}

void PCDeviceOperation::restoreOrBackup(bool isBackup, const QString& backupUUID, bool overWrite)
{
    auto task = std::make_shared<VaultraOp>();
    task->setDelegate(this);
    task->setDevice(m_syncDevice ? m_syncDevice->device() : nullptr);
    task->setIsBackup(isBackup);
    // The device manager lets go of a phone that vanishes; the engine's
    // reports of a running job still come to this operation, which the
    // listed phone owns.
    for (const PCSyncDevicePtr& listed : PCDeviceMgr::sharedPCDeviceMgr()->phoneDeviceArray()) {
        if (listed.get() == m_syncDevice)
            task->setDelegateOwner(listed);
    }
    {
        const std::scoped_lock lock(m_lock);
        m_vaultraop = task;
        if (!isBackup) {
            task->setOverWrite(overWrite);
            task->setDeviceUUID(backupUUID);
            m_restoreUUID = backupUUID;
        }
    }
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    task->addToQueue(queue);
    for (const auto& operation : queue->operations()) {
        const auto queued = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (queued && queued->isExecuting() && QVOBLTask::isImportTaskType(queued->opType()))
            queued->cancel();
    }
}

void PCDeviceOperation::showBARChangePasswordType(qint32 type)
{
    m_barType.store(type);
}

void PCDeviceOperation::setBackupMessagesShownElsewhere(bool elsewhere)
{
    backupMessagesElsewhere.store(elsewhere);
}

bool PCDeviceOperation::backupMessagesShownElsewhere()
{
    return backupMessagesElsewhere.load();
}

// ---- the engine's reports (main thread) ------------------------------------------

bool PCDeviceOperation::answers(BARManagerDelegate::Method method) const
{
    switch (method) {
    case BARManagerDelegate::Method::BackupAndRetoreStart:
    case BARManagerDelegate::Method::BackupAndRetoreProgress:
    case BARManagerDelegate::Method::BackupAndRetoreIsContinuedWithError:
    case BARManagerDelegate::Method::BackupAndRetoreEnd:
    case BARManagerDelegate::Method::BackupAndRetoreFailed:
        return true;
    default:
        return false;
    }
}

void PCDeviceOperation::backupAndRetoreStart(bool)
{
    m_isVaultraWorking.store(true);
    postBackupNotification(PC_NOTIFICATION_BACKUP_SATRT, 1);
    const auto task = vaultraOp();
    if (!task || backupMessagesShownElsewhere())
        return;
    const auto bar = QVProgressStrip::shared()->showProBarVC(
        QVBaseProcBarViewController::CommonBar, task->isBackup() ? 3 : 4, task->uuid());
    task->setProcBarVC(bar);
    if (!bar)
        return;
    bar->start(QString());
    bar->progressing(0.01, fillFormat(backupText(task->isBackup() ? "Backuping_Percentage" : "Restoing_Percentage"),
                                      QStringLiteral("1")));
}

void PCDeviceOperation::backupAndRetoreProgress(qint32 progress)
{
    postBackupNotification(PC_NOTIFICATION_BACKUP_PROCESSING, std::clamp(progress, 1, 100));
    const auto task = vaultraOp();
    const auto bar = task ? task->procBarVC() : nullptr;
    if (!bar)
        return;
    const qint32 shown = std::clamp(progress, 1, 100);
    bar->progressing(shown / 100.0, fillFormat(backupText(task->isBackup() ? "Backuping_Percentage"
                                                                           : "Restoing_Percentage"),
                                               QString::number(shown)));
}

QString PCDeviceOperation::currentDeviceModelName() const
{
    // The phone this engine works for, not whichever phone is listed first.
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    return device ? device->deviceModel() : QString();
}

void PCDeviceOperation::backupAndRetoreEnd(bool cancelled, bool isFullDisk, const QList<qint32>& result)
{
    m_isVaultraWorking.store(false);
    // The pages that hear of the end ask the queue whether a run is still
    // going; the task only returns from here on.
    if (const auto task = vaultraOp())
        task->setWorkEnded();
    // A cancel question still up has nothing left to cancel. The boxes are
    // kept under their text; the registry knows each window by its uuid.
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared()) {
        for (const char* key : {"Backup_Cancel_Body", "Restore_Cancel_Body"}) {
            const QString question = QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(backupText(key));
            if (!question.isEmpty())
                registry->closeExitWC(question);
        }
    }
    if (cancelled) {
        backupAndRetoreFailed(isFullDisk);
        return;
    }
    const auto task = vaultraOp();
    if (task) {
        if (const auto bar = task->procBarVC())
            bar->finishProgress();
        task->setProcBarVC(nullptr);
    }
    if (PCDeviceOperationBackupDelegate* listener = delegate2())
        listener->backupFinished();
    postBackupNotification(PC_NOTIFICATION_BACKUP_FINISHED, 100);
    const QString deviceName = currentDeviceModelName();
    const bool isBackup = !task || task->isBackup();
    if (backupMessagesShownElsewhere()) {
        // The toolbar that heard the notification tells the user.
    } else if (isBackup) {
        static const struct {
            qint32 barType;
            const char* title;
            const char* body;
        } passwordBoxes[] = {{1, "Backup_Password_Removed", "Backup_Password_Removed_Body"},
                             {3, "Backup_Password_Change", "Backup_Password_Change_Body"},
                             {2, "Backup_Password_set", "Backup_Password_set_body"}};
        const auto box = std::find_if(std::begin(passwordBoxes), std::end(passwordBoxes),
                                      [this](const auto& entry) { return entry.barType == barType(); });
        if (box != std::end(passwordBoxes)) {
            showBox(backupText(box->title), fillFormat(backupText(box->body), deviceName),
                    QString::fromLatin1(box->title));
        } else {
            showResultWindow(result, true, deviceName, BARManager::sharedBARManager()->whatFailedArray());
        }
    } else {
        const int answer =
            showResultWindow(result, false, deviceName, BARManager::sharedBARManager()->whatFailedArray());
        // Only the sheet's explicit delete button removes the backup; a sheet
        // closed any other way keeps it.
        if (answer == PCBackupResultWindowDelegate::ResultDeleteBackup) {
            QString restored;
            {
                const std::scoped_lock lock(m_lock);
                restored = m_restoreUUID;
            }
            if (!restored.isEmpty())
                BARManager::removeBackupFiles(restored);
            if (PCDeviceOperationBackupDelegate* listener = delegate2())
                listener->backupFinished();
        }
    }
    m_backUpType.store(0);
    m_barType.store(0);
}

int PCDeviceOperation::showResultWindow(const QList<qint32>& result, bool isBackup, const QString& deviceName,
                                        const QList<qint32>& notDone)
{
    PCBackupResultWindowDelegate* const window = PCBackupResultWindowDelegate::shared();
    if (!window)
        return PCBackupResultWindowDelegate::ResultClose;
    const QString key = isBackup ? backupResultKey : restoreResultKey;
    QString previous;
    {
        const std::scoped_lock lock(m_lock);
        previous = m_messageUUIDS.value(key);
    }
    return window->showBackupResult(result, isBackup, deviceName, notDone, previous, [&](const QString& made) {
        const std::scoped_lock lock(m_lock);
        m_messageUUIDS.insert(key, made);
    });
}

void PCDeviceOperation::backupAndRetoreFailed(bool isFullDisk)
{
    m_isVaultraWorking.store(false);
    const auto task = vaultraOp();
    if (task) {
        task->setWorkEnded();
        if (const auto bar = task->procBarVC())
            bar->finishProgress();
        task->setProcBarVC(nullptr);
    }
    const QString deviceName = currentDeviceModelName();
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    const bool available = device && device->available();
    if (available) {
        if (PCDeviceOperationBackupDelegate* listener = delegate2())
            listener->backupFailed();
    }
    postBackupNotification(PC_NOTIFICATION_BACKUP_FAILED, 0);
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        dialogs->closeMessageWindow();
    if (!isFullDisk && !(task && task->isCancelled()) && !backupMessagesShownElsewhere()) {
        const bool isBackup = !task || task->isBackup();
        if (!isBackup) {
            if (available) {
                showBox(backupText("Restore_Failed_Title"), fillFormat(backupText("Restore_Failed_Body"), deviceName),
                        QStringLiteral("Restore_Failed_Title"));
            } else {
                const QString message = backupText("Restore_Failed_Disconnect_Body");
                showBox(backupText("Backup_Restore_Failed_Disconnect_Title"), message, message);
            }
        } else if (barType() == 1) {
            showBox(backupText("Backup_Password_Removed_Failed"), backupText("Backup_Password_Removed_Failed_Body"),
                    QStringLiteral("Backup_Password_Removed_Failed"));
        } else if (barType() == 2) {
            showBox(backupText("Backup_Password_set_Failed"), backupText("Backup_Password_set_Failed_body"),
                    QStringLiteral("Backup_Password_set_Failed"));
        } else if (available) {
            showBox(backupText("Backup_Failed_Title"), fillFormat(backupText("Backup_Failed_Body"), deviceName),
                    QStringLiteral("Backup_Failed_Title"));
        } else {
            const QString message = backupText("Backup_Failed_Disconnect_Body");
            showBox(backupText("Backup_Restore_Failed_Disconnect_Title"), message, message);
        }
    }
    m_backUpType.store(0);
    m_barType.store(0);
}

void PCDeviceOperation::backupAndRetoreFailed()
{
    // Only a refused restore ends this way; a run that is not working has
    // ended already.
    if (!isVaultraWorking())
        return;
    backupAndRetoreFailed(false);
}

bool PCDeviceOperation::backupAndRetoreIsContinuedWithError(const QVariant&, qint64 error, const QString& discription)
{
    if (error != 4)
        return true;
    const QHash<QString, QString> details = spaceDetails(discription);
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    if (details.isEmpty() || !device) {
        showBox(backupText("Unable_Backup"), backupText("Backup_File_Low_Space_Body"), QStringLiteral("Unable_Backup"));
        return false;
    }
    const auto storages = device->storageInfoList();
    if (storages.size() == 1 || !details.contains(QStringLiteral("freeExternalSize"))) {
        const quint64 needed = details.value(QStringLiteral("needFreeSize")).toULongLong();
        showBox(backupText("Restore_Another_Storage_title"),
                fillFormat(backupText("Need_More_Storage_Restore"), neededSizeText(needed)),
                QStringLiteral("Need_More_Storage_Restore"));
    } else {
        showBox(backupText("Restore_Another_Storage_title"), backupText("Restore_Another_Storage_Body"),
                QStringLiteral("Restore_Another_Storage"));
    }
    return false;
}

// ---- the PIM bundle's questions ----------------------------------------------------

bool PCDeviceOperation::needDelMore(const QVariant& value)
{
    m_bNeedDelMore.store(false);
    const std::weak_ptr<PCDeviceOperation> self = weak_from_this();
    OBLMainThread::sync([self, value] {
        if (const auto engine = self.lock())
            engine->needDelMoreMessageBox(value);
    });
    return m_bNeedDelMore.load();
}

void PCDeviceOperation::needDelMoreMessageBox(const QVariant& value)
{
    if (!PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice())
        return;
    const QString message = fillFormat(backupText("Delete_more_contacts_body"), value.toString() + QStringLiteral("%%"));
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(backupText("Delete_more_contacts"), 3, message,
                                                                      QStringLiteral("Delete_more_contacts"));
    if (answer == 1)
        m_bNeedDelMore.store(true);
}

void PCDeviceOperation::isDoingASync(bool contacts)
{
    if (!m_syncDevice)
        return;
    const PCDeviceMediaDataPtr row = m_syncDevice->deviceMediaDataArray().value(contacts ? 2 : 3);
    if (!row || !row->syncOption().syncON())
        return;
    (contacts ? m_syncingContact : m_syncingCalender).store(true);
}

void PCDeviceOperation::isDoingASyncMessageBox()
{
    if (!PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice())
        return;
    const bool contacts = syncingContact();
    const bool calendar = syncingCalender();
    if (!contacts && !calendar)
        return;
    QString message;
    if (contacts && calendar)
        message = backupText("Async_Contacts_Calendar_Conflict",
                             "There is calendar and contacts update in device. Please try it later.");
    else if (contacts)
        message = backupText("Async_Contacts_Conflict",
                             "There is another contacts update in device. Please try it later.");
    else
        message = backupText("Async_Calendar_Conflict",
                             "There is another calendar update in device. Please try it later.");
    showBox(backupText("Async_PIM_Conflict_Title", "Sync conflict"), message, QStringLiteral("Sync conflict"));
}

// ---- last synchronisation ----------------------------------------------------------

QString PCDeviceOperation::lastSyncDateKey(const QString& deviceUUID)
{
    return deviceUUID + QStringLiteral("kLastSyncDate");
}

void PCDeviceOperation::setLastSyncDate(const std::optional<QDateTime>& date)
{
    QString text;
    if (date && date->isValid() && date->toSecsSinceEpoch() != 0)
        text = date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else
        text = backupText("NO_SYNC_HISTROY");
    // Keyed by the phone that synchronised, which need not be the first
    // listed one.
    const QString serial = m_syncDevice ? m_syncDevice->deviceUUID() : QString();
    OBLUserDefaults::setObject(lastSyncDateKey(serial), text);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_REFRESHED_LASTSYNCDATE), serial));
}
