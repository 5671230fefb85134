#include "PCDocumentSyncSettingShared.h"

#include "DCCommonUtility.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCSyncDevice.h"
#include "PCVolumeInfo.h"
#include "QVMessageBox.h"

#include <QListView>
#include <QStringListModel>

#include <algorithm>

namespace PCDocumentSyncSetting {

namespace {

constexpr qint32 kDocumentStorageType = 5;

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

void setUpWatchedList(QListView* list, QStringListModel* folders)
{
    list->setObjectName(QStringLiteral("watchedCollectionView"));
    list->setModel(folders);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QStringList storedFolders(PCDeviceSyncDatabase& database)
{
    QStringList folders;
    database.executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT documentPath FROM deviceDocument"));
        while (rows && rows->next())
            folders.append(rows->stringForColumn(QStringLiteral("documentPath")));
    });
    return folders;
}

QStringList indexedFoldersOfCurrentPhone()
{
    const PCSyncDevicePtr phone = currentPhone();
    const auto database = phone ? PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()) : nullptr;
    return database ? storedFolders(*database) : QStringList();
}

PCSyncDevicePtr currentPhone()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
}

PCDeviceMediaDataPtr documentRow(const PCSyncDevice& phone)
{
    for (const PCDeviceMediaDataPtr& row : phone.deviceMediaDataArray()) {
        if (row && row->storageType() == kDocumentStorageType)
            return row;
    }
    return nullptr;
}

void saveSyncOptions(const PCSyncDevice& phone)
{
    if (const auto database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone.deviceUUID()))
        database->backupSyncDevice(phone);
}

QStringList chooseFolder(const char* panelKey)
{
    OBLPresenter::Panel panel;
    panel.key = QString::fromLatin1(panelKey);
    panel.mode = OBLPresenter::PanelMode::OpenFolder;
    panel.title = text("SETTING_LIBRARY_ADD");
    return OBLPresenter::shared()->runPanel(panel);
}

bool refuseFolder(const QString& path, const QStringList& watched)
{
    // The same folder, or one inside a watched folder, would record its
    // documents twice; a folder holding a watched one is taken.
    if (std::any_of(watched.cbegin(), watched.cend(), [&](const QString& folder) {
            return isSameFolder(path, folder) || isInside(path, folder);
        })) {
        ShowMessageBox(text("ADD_SAME_FOLDERS_TITLE"), QVMessageBox::StyleOK, text("ADDSAMEFOLDER_INFO"));
        return true;
    }
    const PCVolumeInfo::Facts volume = PCVolumeInfo::factsForPath(path);
    if (volume.removable || volume.unmountable) {
        ShowMessageBox(text("IDS_Add_Folder_Tolibrary"), QVMessageBox::StyleOK, text("Mac_MessageBox_Removable"));
        return true;
    }
    if (volume.ntfs) {
        ShowMessageBox(text("IDS_Add_Folder_Tolibrary"), QVMessageBox::StyleOK, text("MessageBox_NTFS"));
        return true;
    }
    return false;
}

QStringList folderIDsMadeWhenMissing(PCDeviceSyncDatabase& database, const QStringList& folders)
{
    QStringList ids;
    for (const QString& folder : folders) {
        QString id;
        database.executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            id = folderID(db, folder);
            if (id.isEmpty()) {
                const QString made = DCCommonUtility::createUUID();
                if (insertFolder(db, made, folder))
                    id = made;
            }
        });
        ids.append(id);
    }
    return ids;
}

qsizetype holdingFolder(const QString& path, const QStringList& folders)
{
    const auto folder = std::find_if(folders.cbegin(), folders.cend(),
                                     [&](const QString& candidate) { return isInside(path, candidate); });
    return folder == folders.cend() ? -1 : folder - folders.cbegin();
}

bool recordDocumentFile(PCDeviceSyncDatabase& database, const QString& parentID, const PCMediaQuery::Result& file)
{
    return database.executeUpdate(QStringLiteral("INSERT INTO deviceDocumentFile (id,parentID,localFilePath,"
                                                 "localModificationDate,deviceFilePath,deviceModificationDate,"
                                                 "localFileState) VALUES(?,?,?,?,?,?,?)"),
                                  {DCCommonUtility::createUUID(), parentID, file.path, file.modificationDate,
                                   QString(""), 0.0, 1});
}

bool removeStoredFolder(PCDeviceSyncDatabase& database, const QString& path)
{
    bool found = false;
    database.executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        const QString id = folderID(db, path);
        if (id.isEmpty())
            return;
        found = true;
        if (db.executeUpdate(QStringLiteral("DELETE FROM deviceDocument WHERE id = ?"), {id}))
            db.executeUpdate(QStringLiteral("UPDATE deviceDocumentFile SET localFileState = ? WHERE parentID = ?"),
                             {0, id});
    });
    return found;
}

} // namespace PCDocumentSyncSetting
