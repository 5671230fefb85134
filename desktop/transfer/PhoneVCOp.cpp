#include "PhoneVCOp.h"

#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLEventMapPool.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "QVBaseProcBarViewController.h"
#include "QVShellDelegate.h"
#include "QVProgressStrip.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace {

// Yields the thread between deletions.
constexpr std::chrono::milliseconds phoneVCStepPause{1};

QString phonePathOf(const QVariantMap& item)
{
    const QString mediaID = item.value(QStringLiteral("PC_Media_ID")).toString();
    return mediaID.isEmpty() ? item.value(QStringLiteral("PC_Media_Path")).toString() : mediaID;
}

} // namespace

PhoneVCOp::PhoneVCOp() : QVKeyedTask(TaskTypeRemoveFromPhone) {}

void PhoneVCOp::cancel()
{
    m_isCancel.store(true);
    QVKeyedTask::cancel();
}

QVariantMap PhoneVCOp::dicParam() const
{
    const std::scoped_lock lock(m_paramLock);
    return m_dicParam;
}

void PhoneVCOp::setDicParam(const QVariantMap& param)
{
    const std::scoped_lock lock(m_paramLock);
    m_dicParam = param;
}

QVariantList PhoneVCOp::items() const
{
    const QVariantList data = dicParam().value(QStringLiteral("data")).toList();
    if (!data.isEmpty())
        return data;
    return QVShellDelegate::shared()->mediaSelection();
}

void PhoneVCOp::main()
{
    waitForKey();
    m_isCancel.store(false);
    const auto bar = QVProgressStrip::shared()->showProBarVC(
        QVBaseProcBarViewController::CommonBar, 1, uuid());
    setProcBarVC(bar);
    setProcess(0);
    const QVariantMap started{{QStringLiteral("notification"), QString::fromLatin1(QV_NOTIFICATION_PROGRESS_STARTED)}};
    if (OBLMainThread::isMainThread())
        postNotification(started);
    else
        OBLMainThread::async([started] { postNotification(started); });
    removeMediaFromPhoenVC();
    // The pages hear of the end from the bar, maybe before this returns.
    setWorkEnded();
    if (bar)
        bar->finishProgress();
    setProcBarVC(nullptr);
}

void PhoneVCOp::setProcess(double percent)
{
    const double shown = std::max(percent, 1.0);
    const QString text =
        OBLLocalization::localizedString(QStringLiteral("Removing_Media"), {}, QStringLiteral(""));
    if (const auto bar = procBarVC())
        bar->progressing(shown / 100.0, QStringLiteral("%1 %2%").arg(text, QString::number(shown, 'f', 0)));
    OBLClock::current()->sleepFor(phoneVCStepPause);
}

void PhoneVCOp::postNotification(const QVariantMap& notification)
{
    const QString name = notification.value(QStringLiteral("notification")).toString();
    if (!name.isEmpty())
        OBLNotificationCenter::defaultCenter()->post(OBLNotification(name));
}

void PhoneVCOp::removeMediaFromPhoenVC()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    QList<PCMapItem> removedRecords;
    QStringList removedIDs;
    const QVariantList chosen = items();
    const qsizetype count = chosen.size();
    bool anyDeleted = false;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();

    for (qsizetype index = 0; index < count; ++index) {
        if (isCancel()) {
            PCLogControl::outputLog("removeMediaFromPhoenVC: User cancel");
            break;
        }
        const PCDevicePtr device = phone ? phone->device() : nullptr;
        if (!device || !device->available()) {
            PCLogControl::outputLog("removeMediaFromPhoenVC: device not available");
            break;
        }
        const QString phonePath = phonePathOf(chosen.at(index).toMap());
        if (device->removeFileAtDevicePath(phonePath, nullptr))
            anyDeleted = true;

        QString localPath;
        if (const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(
                device->deviceUUID())) {
            database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE  deviceFilePath= ?"),
                                            {phonePath});
                if (rows && rows->next())
                    localPath = rows->stringForColumn(QStringLiteral("localFilePath"));
            });
        }
        if (!localPath.isEmpty()) {
            const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                      VLPredicate::equal(QStringLiteral("mediaPath"), localPath));
            // The row may belong to another file of the same path text: the
            // names must agree.
            if (!found.isEmpty()
                && QFileInfo(localPath).fileName().compare(QFileInfo(phonePath).fileName(), Qt::CaseInsensitive)
                       == 0) {
                removedRecords.append(found.first());
                removedIDs.append(found.first()->mediaID().value_or(QString()));
            }
        }
        setProcess(double(index + 1) * 100.0 / double(count));
    }

    PCMapPool::sharedPCMapPool()->updateMediasMapStatus(removedRecords, false);
    OBLEventMapPool::sharedOBLEventMapPool()->updateEventMapStatusWithGalleryIDs(removedIDs);
    if (count > 0) {
        if (_PhoneVcOpType() == MusicPage)
            QVShellDelegate::shared()->reloadPhoneMusicPage();
        else if (_PhoneVcOpType() == GalleryPage)
            QVShellDelegate::shared()->reloadPhoneGalleryPage();
    }
    if (anyDeleted && dicParam().value(QStringLiteral("data")).toList().isEmpty())
        QVShellDelegate::shared()->clearMediaSelection();
    if (!anyDeleted)
        PCLogControl::outputLog("delete error in gallery phone vc");
}
