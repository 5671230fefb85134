// Names for new phone playlists: the proposals of the name dialog and its
// test whether a name is taken.
#include "PCMediaOperation.h"

#include "DevicePlaylist.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"

PCMediaOperation::PhonePtr PCMediaOperation::namingDevice()
{
    const PhonePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (phone && phone->device() && phone->device()->available())
        return phone;
    showTransferBox("DeviceRemoved", "DEVICE_CONNECTING_WARN");
    return nullptr;
}

bool PCMediaOperation::isNewDevicePlaylistNameExist(const QString& name)
{
    const PhonePtr phone = namingDevice();
    if (!phone)
        return false;
    // The name dialog asks on the main thread: the list the phone last gave
    // (read in the background once the phone mounted), never a new reading.
    for (const DevicePlaylistPtr& playlist : phone->device()->cachedDevicePlaylists().value_or(DevicePlaylistList())) {
        if (playlist && playlist->playlistName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString PCMediaOperation::getNewDevicePlaylistName()
{
    if (!namingDevice())
        return QLatin1String("");
    // The number goes where the text says; a text without a place for it
    // gets it at the end, so that the candidates still differ.
    QString format = OBLLocalization::localizedString(QStringLiteral("New_playlist_index"));
    if (!format.contains(QLatin1String("%d")))
        format += QLatin1String(" %d");
    for (int n = 1;; ++n) {
        const QString candidate = QString(format).replace(QLatin1String("%d"), QString::number(n));
        if (!isNewDevicePlaylistNameExist(candidate))
            return candidate;
    }
}

void PCMediaOperation::importPlayListFinished(const QVariant&)
{
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(QStringLiteral("PC_NOTIFICATION_CREATEPLAYLIST"));
    center->post(QStringLiteral("PC_NOTIFICATION_FINISH_IMPORT_PLAYLIST"));
}
