// The strip's sync button: starting a phone sync, the settings log, and the
// hand-over of the photos imported from the phone to iPhoto afterwards.
#include "QVProcBarViewController.h"

#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLProcesses.h"
#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PropertyListReader.h"
#include "QVMessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString localizedText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QVariant phoneDefault(const QString& phoneUUID, const char* name)
{
    return OBLUserDefaults::objectForKey(phoneUUID + QLatin1String(name));
}

// "RootDirectory" of an iPhoto preferences file; empty when unreadable.
// Another program's file, of either form: read by the bounded reader.
QString iPhotoRootDirectory(const QString& preferencesPath)
{
    QString error;
    const std::optional<QVariantMap> root = PropertyListReader::readDictionaryFile(preferencesPath, &error);
    if (!root) {
        PCLogControl::outputLog("iphoto preferences not read: %s", qPrintable(error));
        return {};
    }
    const QVariant value = root->value(QStringLiteral("RootDirectory"));
    QString folder = value.typeId() == QMetaType::QString ? value.toString() : QString();
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    return folder;
}

// "<iPhoto library>/Auto Import/<phone UUID>", or empty without iPhoto.
QString autoImportPathFrom(const QString& preferences, const QString& phoneUUID)
{
    if (preferences.isEmpty() || !QFileInfo::exists(preferences))
        return {};
    const QString library = iPhotoRootDirectory(preferences);
    PCLogControl::outputLog("iphoto RootDirectory: %s", qPrintable(library));
    if (library.isEmpty() || !QFileInfo::exists(library))
        return {};
    return QStringLiteral("%1/Auto Import/%2").arg(library, phoneUUID);
}

QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

void QVProcBarViewController::syncStart(const QVProcBarPtr&)
{
    if (m_isSyncing.exchange(true))
        return;
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    for (const PCSyncDevicePtr& phone : manager->phoneDeviceArray()) {
        if (phone->deviceState() != 4 && phone->deviceState() != 5)
            continue;
        PCLogControl::outputLog("QVProcBarViewController:SyncStart:IDS_MediaSyncLater:another device is currently syncing.");
        // The text is a format with one argument, given empty.
        const QString message = localizedText("IDS_MediaSyncLater").replace(QLatin1String("%@"), QString());
        m_isSyncing.store(false); // refused: the button must work again
        QVMessageBox::sharedQVMessageBox()->messageBox(localizedText("Unabletosync"), QVMessageBox::StyleOK, message,
                                                       QStringLiteral("Unabletosync1"));
        return;
    }
    const PCSyncDevicePtr phone = manager->currentConnectedDevice();
    if (!phone) {
        m_isSyncing.store(false);
        return;
    }
    printSyncButonState(phone->deviceUUID());
    if (const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID()))
        database->backupSyncDevice(*phone);
    if (phone->syncTest() != 1) {
        m_isSyncing.store(false);
        return;
    }
    PCLogControl::outputLog("[device syncTest]:OK");
    const qint32 engineReady = phone->deviceOperation()->syncTest();
    PCLogControl::outputLog("[device.deviceOperation syncTest] result:[%d]", engineReady);
    if (engineReady != 1) {
        m_isSyncing.store(false);
        return;
    }
    const auto& items = phone->deviceMediaDataArray();
    if (items.size() > 5) {
        const PCDeviceMediaSyncOption bookmark = items.at(5)->syncOption();
        PCLogControl::outputLog("syncON:%i bookmark:%i", int(bookmark.syncON()), int(bookmark.syncMode()));
        const PCDevicePtr device = phone->device();
        const double uiVersion = device ? device->deviceVeldraVersion().toDouble() : 0.0;
        if (uiVersion >= 5.5 && bookmark.syncON() == 1 && bookmark.syncMode() == 5 &&
            !OBLProcesses::isRunning(QStringLiteral("chrome")))
            PCLogControl::outputLog("Bookmarks will be synced because chrome isn't running");
    }
    PCLogControl::outputLog("OBLDeviceSync:AutoSync:Begin");
    OBLUserDefaults::setObject(QString::fromLatin1(kConflictMessageBody), localizedText("DEVICE_SYNC"));
    OBLUserDefaults::synchronize();
    phone->startSync();
}

void QVProcBarViewController::syncStop()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (phone && phone->deviceState() == 4)
        phone->stopSync();
    PCLogControl::outputLog("in:QVProcBarController method:-(void)syncStop end");
}

void QVProcBarViewController::printSyncButonState(const QString& deviceUUID)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(deviceUUID);
    if (!phone)
        return;
    const auto& items = phone->deviceMediaDataArray();
    auto logItem = [](const char* format, const char* key, qint64 state) {
        PCLogControl::outputLog(format, qPrintable(localizedText(key)), int(state));
    };
    PCLogControl::outputLog("method:-(void)printSyncButonState ********Music Setting:********");
    if (!items.isEmpty()) {
        const PCDeviceMediaSyncOption music = items.at(0)->syncOption();
        logItem("checkBox's name:[%s] state:[%i] in:Music Setting", "Copy_all_music", (music.syncMode() & 0x02) ? 1 : 0);
        logItem("checkBox's name:[%s] state:[%i] in:Music Setting", "Sync_selected_playlist",
                (music.syncMode() & 0x10) ? 1 : 0);
        for (const PCMusicPlaylist& playlist : PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists()) {
            for (const QVariant& chosen : music.syncArray())
                PCLogControl::outputLog("playListName:[%s] state:[%i] in:Music Setting",
                                        qPrintable(playlist.playlistName()),
                                        int(playlist.playlistID() == chosen.toString()));
        }
    }
    PCLogControl::outputLog("method:-(void)printSyncButonState ********Gallery Setting:*******");
    const QString uuid = phone->deviceUUID();
    logItem("checkBox's name:[%s] state:[%i] in:Gallery Setting", "Import_all_photos",
            phoneDefault(uuid, "ImportAllPhotos").toInt());
    logItem("checkBox's name:[%s] state:[%i] in:Gallery Setting", "Import_photos",
            phoneDefault(uuid, "ImportPhotosToiPhoto").toInt());
    logItem("checkBox's name:[%s] state:[%i] in:Gallery Setting", "Delete_imported_photos",
            phoneDefault(uuid, "DeleteImportedPhotos").toInt());
    PCLogControl::outputLog("method:-(void)printSyncButonState ********Files Setting:*******");
    if (items.size() > 4)
        logItem("checkBox's name:[%s] state:[%i] in:Files Setting", "DEVICE_DOCUMENTS_FROM_PC",
                items.at(4)->syncOption().syncON());
    PCLogControl::outputLog("method:-(void)printSyncButonState ********More Setting:*******");
    logItem("checkBox's name:[%s] state:[%i] in:More Setting", "DEVICE_SYNC_CONNECT", phone->deviceSyncMode());
    const struct
    {
        int index;
        const char* key;
    } more[] = {{2, "DEVICE_PEOPLE"}, {3, "DEVICE_CALENDAR"}, {5, "BOOKMARKS"}};
    for (const auto& item : more) {
        if (item.index < items.size())
            logItem("checkBox's name:[%s] state:[%i] in:More Setting", item.key,
                    items.at(item.index)->syncOption().syncON());
    }
}

void QVProcBarViewController::syncFinished()
{
    PCLogControl::outputLog("in:QVProcBarController method:-(void)syncFinished begin");
    m_isSyncing.store(false);
    syncFinishCallUpIPhoto();
    PCLogControl::outputLog("in:QVProcBarController method:-(void)syncFinished end");
}

QString QVProcBarViewController::getAutoimportPath() const
{
    return autoImportPathFrom(OBLUserDefaults::objectForKey(iPhotoPreferencesPathKey).toString(),
                              PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID());
}

void QVProcBarViewController::syncFinishCallUpIPhoto()
{
    const QString folder = getAutoimportPath();
    if (folder.isEmpty()) {
        PCLogControl::outputLog("mac os has no iphoto.");
        return;
    }
    const QStringList entries = folderEntries(folder);
    const QString phoneUUID = PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID();
    if (!phoneDefault(phoneUUID, "ImportAllPhotos").toBool() || !phoneDefault(phoneUUID, "ImportPhotosToiPhoto").toBool())
        return;
    const QString program = OBLUserDefaults::objectForKey(iPhotoProgramKey).toString();
    if (!program.isEmpty() && OBLProcesses::isRunning(program)) {
        // Running already: it takes the files from its folder by itself.
        PCLogControl::outputLog("The IPhoto already launch,need active it...");
    } else {
        PCLogControl::outputLog("OBL Will callup IPhoto...");
        if (!program.isEmpty() && OBLProcesses::launchDetached(program, {}) < 0)
            PCLogControl::outputLog("OBL Will callup IPhoto: could not start %s", qPrintable(program));
    }
    const std::scoped_lock lock(m_monitorLock);
    if (entries.isEmpty() || m_isMonitoringAutoImport.load())
        return;
    PCLogControl::outputLog("OBL:Call Up IPhoto:Auto Refresh Library Thread");
    if (m_autoImportThread.joinable())
        m_autoImportThread.join(); // the last watch has ended
    m_isMonitoringAutoImport.store(true);
    // The watch reads the preferences file again, never the settings.
    m_autoImportThread = std::thread(
        [this, preferences = OBLUserDefaults::objectForKey(iPhotoPreferencesPathKey).toString(), phoneUUID] {
            monitorAutoImport(preferences, phoneUUID);
        });
}

void QVProcBarViewController::monitorAutoImport(const QString& preferences, const QString& phoneUUID)
{
    struct Clear
    {
        std::atomic<bool>& flag;
        ~Clear() { flag.store(false); }
    } clear{m_isMonitoringAutoImport};
    const auto clock = OBLClock::current();
    for (;;) {
        const QString folder = autoImportPathFrom(preferences, phoneUUID);
        if (folder.isEmpty())
            return; // no longer located
        if (!QFileInfo::exists(folder) || folderEntries(folder).isEmpty())
            break;
        // iPhoto has not taken every file yet.
        if (!clock->sleepFor(std::chrono::seconds(1)) || m_stopAutoImport.load())
            return;
    }
    PCLogControl::outputLog("OBL:Auto refreshLibrary:begin");
    PCMediaOperation::sharedPCMediaOperation()->refreshLibrary();
    PCLogControl::outputLog("OBL:Auto refreshLibrary:end");
}

void QVProcBarViewController::waitForAutoImportMonitor()
{
    const std::scoped_lock lock(m_monitorLock);
    if (m_autoImportThread.joinable())
        m_autoImportThread.join();
}
