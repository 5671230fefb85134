// What the user sees when a transfer task fails.
#include "IndicatorOp.h"

#include "DCError.h"
#include "DCHTTPCarrier.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMediaResult.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"

#include <QFileInfo>

namespace {

// The platform's file error codes the reports tell apart.
constexpr int fileErrorNoSpace = 640;
constexpr int fileErrorNoSuchFile = 260;
constexpr int errorCodeUserCancelled = 1;

QString errorText(const QString& key, const QString& defaultText = QStringLiteral(""))
{
    return OBLLocalization::localizedString(key, {}, defaultText);
}

// Library songs of a failed playlist send whose files are gone leave the
// library, kept as deleted records.
void removeMissingSongs(const QStringList& mediaIDs)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto center = OBLNotificationCenter::defaultCenter();
    bool changed = false;
    for (const QString& id : mediaIDs) {
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), id), {}, 1);
        if (found.isEmpty())
            continue;
        const QString path = found.first()->mediaPath().value_or(QString());
        if (!path.isEmpty() && QFileInfo::exists(path))
            continue;
        store->deleteMediaFile(store->getManagedObjectContextForCurrentThread(), found.first(), true);
        changed = true;
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), 1));
        auto result = std::make_shared<PCMediaResult>();
        result->setRemovedArray({std::make_shared<PCUpdateMedia>(id, 0)});
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICREFRESHED), result));
    }
    // The removal must outlive the run, like every other library change.
    if (changed && !store->save(store->getManagedObjectContextForCurrentThread(), nullptr))
        PCLogControl::outputLogFormat(0, "CoreData save error.");
}

} // namespace

IndicatorOp::ErrorBox IndicatorOp::errorBoxFor(qint32 taskType, const OBLError& error)
{
    const bool sending = taskType == PCDeviceTaskTypeSendMedia || taskType == PCDeviceTaskTypeSyncPlaylist;
    const bool removing = taskType == PCDeviceTaskTypeRemoveMedia || taskType == PCDeviceTaskTypeRemovePlaylist;
    if (!sending && !removing)
        return {};
    const bool framework = error.domain() == DCDomain || error.domain() == DCHTTPCarrier::errorDomain;
    const int code = error.code();
    if (framework && code == errorCodeUserCancelled)
        return {};

    ErrorBox box;
    box.style = QVMessageBox::StyleOK;
    box.title = errorText(sending ? QStringLiteral("Unabletosendtophone") : QStringLiteral("Unable_remove_from_phone"));
    // The device engines give ENOSPC as 640 in their own domain too.
    if (code == fileErrorNoSpace) {
        box.message = errorText(QStringLiteral("DEVICE_NO_SPACE"));
    } else if (framework && sending) {
        box.message = errorText(QStringLiteral("TRANSFER_FAILED"));
        box.message.replace(QLatin1String("%@"), QStringLiteral("[%1]").arg(code));
    } else if (framework) {
        box.message = errorText(QStringLiteral("IDS_RemoveFileFromDeviceFailed"),
                                QStringLiteral("Unable to remove this file from the phone."));
    } else if (taskType == PCDeviceTaskTypeSyncPlaylist && code == fileErrorNoSuchFile) {
        box.title = errorText(QStringLiteral("INVALID_PATH_TITLE"));
        box.message = errorText(QStringLiteral("IDS_Unexist_File"));
        box.style = QVMessageBox::StyleOK | QVMessageBox::StyleCancel;
        box.offersMissingFileCleanup = true;
    } else {
        box.message = error.localizedDescription();
    }
    return box;
}

void IndicatorOp::_processTaskError(const QVariantMap& errorDictionary)
{
    if (errorDictionary.isEmpty())
        return;
    const qint32 type = errorDictionary.value(QStringLiteral("taskType")).toInt();
    const OBLError error = errorDictionary.value(QStringLiteral("error")).value<OBLError>();
    const QStringList music = errorDictionary.value(QStringLiteral("music")).toStringList();
    const QByteArray described = errorDescription(error).toUtf8();
    switch (type) {
    case PCDeviceTaskTypeSendMedia:
        PCLogControl::outputLog("processTaskError: PCDeviceTaskTypeSendMedia. error[%s]", described.constData());
        break;
    case PCDeviceTaskTypeSyncPlaylist:
        PCLogControl::outputLog("processTaskError: PCDeviceTaskTypeSyncPlaylist. error[%s]", described.constData());
        break;
    case PCDeviceTaskTypeRemoveMedia:
        PCLogControl::outputLog("processTaskError: PCDeviceTaskTypeRemoveMedia. error[%s]", described.constData());
        break;
    case PCDeviceTaskTypeRemovePlaylist:
        PCLogControl::outputLog("processTaskError: PCDeviceTaskTypeRemovePlaylist. error[%s]", described.constData());
        break;
    default:
        PCLogControl::outputLog("processTaskError: unknown taskType [%d].", int(type));
        return;
    }
    const ErrorBox box = errorBoxFor(type, error);
    if (box.style == 0)
        return;
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(box.title, box.style, box.message, box.message);
    if (box.offersMissingFileCleanup && answer == 1)
        removeMissingSongs(music);
}
