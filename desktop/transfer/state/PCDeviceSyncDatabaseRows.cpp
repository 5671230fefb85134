// The row operations of the phone's sync database: settings, playlists,
// thumbnails and imported media.
#include "PCDeviceSyncDatabase.h"

#include "Basilo.h"
#include "OBLClock.h"
#include "PCDevice.h"
#include "PCDeviceStorageInfo.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCSyncDevice.h"
#include "VLResultSet.h"

#include <QDateTime>

namespace {

const QString kInternalStorage = QStringLiteral("internalStorage");
const QString kExternalStorage = QStringLiteral("externalStorage");

// Below 100 MiB of internal storage the SD card is used when there is one.
constexpr quint64 kSmallInternalStorageBytes = 104'857'599;

// The option columns and the rows of deviceMediaDataArray they belong to,
// in the column order of the settings' INSERT and UPDATE.
struct SyncOptionColumn
{
    const char* column;
    int row;
    PCDeviceMediaSyncOption (*makeDefault)();
};
const SyncOptionColumn kSyncOptionColumns[] = {
    {"gallerySyncOption", 1, &PCDeviceMediaSyncOption::defaultGallerySyncOption},
    {"musicSyncOption", 0, &PCDeviceMediaSyncOption::defaultMusicSyncOption},
    {"peopleSyncOption", 2, &PCDeviceMediaSyncOption::defaultPeopleSyncOption},
    {"calendarSyncOption", 3, &PCDeviceMediaSyncOption::defaultCalendarSyncOption},
    {"documentsSyncOption", 4, &PCDeviceMediaSyncOption::defaultDocumentsSyncOption},
    {"bookmarksSyncOption", 5, &PCDeviceMediaSyncOption::defaultBookmarkSyncOption},
};

PCDeviceMediaDataPtr syncOptionRow(const PCSyncDevice& syncDevice, const SyncOptionColumn& column)
{
    const auto& rows = syncDevice.deviceMediaDataArray();
    return column.row < rows.size() ? rows.at(column.row) : nullptr;
}

// The six archives in column order.
QVariantList archivedSyncOptions(const PCSyncDevice& syncDevice)
{
    QVariantList archives;
    for (const SyncOptionColumn& column : kSyncOptionColumns) {
        const PCDeviceMediaDataPtr row = syncOptionRow(syncDevice, column);
        archives.append(row ? row->syncOption().archivedData() : column.makeDefault().archivedData());
    }
    return archives;
}

// The stored name is encoded (Basilo::encodeString flips bit 7 of every
// unit of an ASCII name: "Zelto Z5" is stored as "Úåìôï Úµ"): every record
// field a window shows takes the plain name, so that a phone read back from
// its row after a reconnect keeps the name it was first seen with.
QString plainDeviceName(const VLResultSet& rows)
{
    const QString stored = rows.stringForColumn(QStringLiteral("deviceName"));
    return rows.intForColumn(QStringLiteral("isCrypt")) == 1 ? Basilo::encodeString(stored) : stored;
}

double secondsSince1970Now()
{
    return double(OBLClock::current()->wallTime().toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

bool PCDeviceSyncDatabase::updateSyncDevice(PCSyncDevice& syncDevice)
{
    const QString deviceUUID = syncDevice.deviceUUID();
    bool readable = false;
    bool found = false;
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        Rows rows = db.executeQuery(QStringLiteral("SELECT * FROM deviceSync WHERE deviceUUID = ?"), {deviceUUID});
        if (!rows)
            return;
        readable = true;
        if (!rows->next())
            return;
        found = true;
        syncDevice.setDeviceName(plainDeviceName(*rows.operator->()));
        syncDevice.setDeviceSyncMode(rows->intForColumn(QStringLiteral("deviceSyncMode")));
        syncDevice.setDeviceCommonName(plainDeviceName(*rows.operator->()));
        syncDevice.setDevicePhone_MP(rows->stringForColumn(QStringLiteral("PhoneStorage_MP")));
        syncDevice.setDeviceSD_MP(rows->stringForColumn(QStringLiteral("SDStorage_MP")));
        for (const SyncOptionColumn& column : kSyncOptionColumns) {
            const PCDeviceMediaDataPtr row = syncOptionRow(syncDevice, column);
            if (!row)
                continue;
            const auto option =
                PCDeviceMediaSyncOption::unarchive(rows->dataForColumnIndex(rows->columnIndexForName(QLatin1String(column.column))));
            if (!option)
                // One unreadable option costs that option only, not the phone's settings.
                PCLogControl::outputLogFormat(1, "updateSyncDevice:%s unreadable, default used", column.column);
            row->setSyncOption(option ? *option : column.makeDefault());
        }
    });
    if (!readable)
        return false;
    if (found)
        return true;
    insertDeviceSyncTable(syncDevice);
    bool hasRow = false;
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        Rows rows = db.executeQuery(QStringLiteral("SELECT * FROM deviceSync"));
        hasRow = rows && rows->next();
    });
    if (!hasRow)
        repairDeviceSyncTable(syncDevice);
    return true;
}

bool PCDeviceSyncDatabase::insertDeviceSyncTable(PCSyncDevice& syncDevice)
{
    for (const SyncOptionColumn& column : kSyncOptionColumns) {
        if (const PCDeviceMediaDataPtr row = syncOptionRow(syncDevice, column))
            row->setSyncOption(column.makeDefault());
    }
    QVariantList arguments{syncDevice.deviceUUID(), Basilo::encodeString(syncDevice.deviceFirstName()),
                           syncDevice.deviceStorage(), syncDevice.deviceSyncMode()};
    arguments.append(archivedSyncOptions(syncDevice));
    arguments.append(syncDevice.devicePhone_MP());
    arguments.append(syncDevice.deviceSD_MP());
    return executeUpdate(
        QStringLiteral("INSERT INTO deviceSync (deviceUUID, deviceName,deviceStorage,deviceSyncMode,gallerySyncOption,"
                       "musicSyncOption,peopleSyncOption,calendarSyncOption,documentsSyncOption,bookmarksSyncOption,"
                       "isCrypt,PhoneStorage_MP,SDStorage_MP) VALUES(?,?,?,?,?,?,?,?,?,?,1,?,?)"),
        arguments);
}

void PCDeviceSyncDatabase::repairDeviceSyncTable(PCSyncDevice&)
{
    if (!beginTransaction())
        return;
    executeUpdate(QStringLiteral("DROP TABLE deviceSync"));
    buildDeviceSyncTable();
    commit();
}

void PCDeviceSyncDatabase::backupSyncDeviceSetting(const PCSyncDevice& syncDevice)
{
    backupSyncDeviceSetting(syncDevice.deviceUUID(), syncDevice.deviceStorage(), syncDevice.deviceSyncMode());
}

bool PCDeviceSyncDatabase::backupSyncDeviceSetting(const QString& deviceUUID, const QString& deviceStorage,
                                                   qint32 deviceSyncMode)
{
    bool written = false;
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        if (!db.beginTransaction())
            return;
        bool exists = false;
        {
            Rows rows = db.executeQuery(QStringLiteral("SELECT deviceUUID FROM deviceSync WHERE deviceUUID = ?"),
                                        {deviceUUID});
            exists = rows && rows->next();
        }
        bool updated = true;
        if (exists)
            updated = db.executeUpdate(
                QStringLiteral("UPDATE deviceSync SET deviceStorage = ?,deviceSyncMode = ? WHERE deviceUUID = ?"),
                {deviceStorage, deviceSyncMode, deviceUUID});
        written = db.commit() && updated;
    });
    return written;
}

void PCDeviceSyncDatabase::backupSyncDevice(const PCSyncDevice& syncDevice)
{
    const QString deviceUUID = syncDevice.deviceUUID();
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        if (!db.beginTransaction())
            return;
        bool exists = false;
        {
            Rows rows = db.executeQuery(QStringLiteral("SELECT deviceUUID FROM deviceSync WHERE deviceUUID = ?"),
                                        {deviceUUID});
            exists = rows && rows->next();
        }
        if (exists) {
            QVariantList arguments{syncDevice.deviceStorage(), syncDevice.deviceSyncMode()};
            arguments.append(archivedSyncOptions(syncDevice));
            arguments.append(deviceUUID);
            db.executeUpdate(QStringLiteral("UPDATE deviceSync SET deviceStorage = ?,deviceSyncMode = ?, "
                                            "gallerySyncOption = ?, musicSyncOption = ?,peopleSyncOption = ?,"
                                            "calendarSyncOption = ?,documentsSyncOption = ?,bookmarksSyncOption = ? "
                                            "WHERE deviceUUID = ?"),
                             arguments);
        }
        db.commit();
    });
}

std::shared_ptr<PCSyncDevice> PCDeviceSyncDatabase::fetchDeviceSync()
{
    std::shared_ptr<PCSyncDevice> syncDevice;
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        Rows rows = db.executeQuery(QStringLiteral("SELECT * FROM deviceSync"));
        if (!rows || !rows->next())
            return;
        syncDevice = std::make_shared<PCSyncDevice>();
        syncDevice->setDeviceUUID(rows->stringForColumn(QStringLiteral("deviceUUID")));
        syncDevice->setDeviceName(plainDeviceName(*rows.operator->()));
        syncDevice->setDevicePhone_MP(rows->stringForColumn(QStringLiteral("PhoneStorage_MP")));
        syncDevice->setDeviceSD_MP(rows->stringForColumn(QStringLiteral("SDStorage_MP")));
        syncDevice->setDeviceCommonName(plainDeviceName(*rows.operator->()));
    });
    return syncDevice;
}

void PCDeviceSyncDatabase::updateSyncDeviceStorage(PCSyncDevice& syncDevice)
{
    const QString deviceUUID = syncDevice.deviceUUID();
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        Rows rows = db.executeQuery(QStringLiteral("SELECT deviceStorage FROM deviceSync WHERE deviceUUID = ?"),
                                    {deviceUUID});
        if (rows && rows->next())
            syncDevice.setDeviceStorage(rows->stringForColumnIndex(0));
    });
    const PCDevicePtr device = syncDevice.device();
    if (!device)
        return;
    const QList<PCDeviceStorageInfoPtr> storages = device->deviceStorageInfos().value_or(device->storageInfoList());
    bool hasExternal = false;
    quint64 internalSize = 0;
    for (const PCDeviceStorageInfoPtr& storage : storages) {
        if (!storage)
            continue;
        if (storage->storageType() == kExternalStorage)
            hasExternal = true;
        else if (storage->storageType() == kInternalStorage)
            internalSize = storage->storageSize();
    }
    const PCDeviceStorageInfoPtr defaultStorage = device->defaultStorage();
    if (defaultStorage && defaultStorage->storageType() == kInternalStorage &&
        internalSize <= kSmallInternalStorageBytes && hasExternal) {
        syncDevice.setDeviceStorage(kExternalStorage);
        PCLogControl::outputLog("updateSyncDeviceStorage: internal storage %llu bytes, SD card chosen",
                                static_cast<unsigned long long>(internalSize));
        backupSyncDeviceSetting(syncDevice);
    }
    const QString storage = syncDevice.deviceStorage();
    if (storage == kInternalStorage)
        device->setCurrentStorageType(1);
    else if (storage == kExternalStorage)
        device->setCurrentStorageType(2);
}

bool PCDeviceSyncDatabase::createDevicePlaylist(const QString& playlistName, const QString& playlistID,
                                                double modificationDate, double syncDate, qint64 devicePlaylistID)
{
    if (!beginTransaction())
        return false;
    QStringList deleted;
    {
        Rows rows = executeQuery(QStringLiteral("SELECT id FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                                 {playlistName, 0});
        while (rows && rows->next())
            deleted.append(rows->stringForColumnIndex(0));
    }
    bool ok = true;
    for (const QString& id : deleted) {
        ok = ok && executeUpdate(QStringLiteral("DELETE FROM devicePlaylist WHERE id = ?"), {id}) &&
             executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ?"), {id}) &&
             executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {id});
    }
    ok = ok && executeUpdate(QStringLiteral("INSERT INTO devicePlaylist (id,playlistName,playlistModificationDate,"
                                            "playlistSyncDate,playlistState,devicePlaylistID) VALUES(?,?,?,?,?,?)"),
                             {playlistID, playlistName, modificationDate, syncDate, 1, devicePlaylistID});
    return ok ? commit() : (rollback(), false);
}

bool PCDeviceSyncDatabase::backupSyncDeviceDB()
{
    // The library is read first, so that its lock is never taken under ours.
    const auto library = PCMediaDatabase::sharedPCMediaDatabase();
    const QList<PCMusicPlaylist> playlists = library->fetchMusicPlaylists();
    QList<QList<PCMusicPlaylistIDs>> members;
    for (const PCMusicPlaylist& playlist : playlists)
        members.append(library->fetchMusicPlaylistIDsWithPlaylistID(playlist.playlistID()));

    if (!beginTransaction())
        return false;
    const double now = secondsSince1970Now();
    bool ok = true;
    for (qsizetype index = 0; ok && index < playlists.size(); ++index) {
        const PCMusicPlaylist& playlist = playlists.at(index);
        bool known = false;
        {
            Rows rows = executeQuery(QStringLiteral("SELECT id FROM devicePlaylist WHERE id = ?"), {playlist.playlistID()});
            known = rows && rows->next();
        }
        if (!known)
            ok = createDevicePlaylist(playlist.playlistName(), playlist.playlistID(), now, 0, 0);
        for (const PCMusicPlaylistIDs& member : members.at(index)) {
            ok = ok && executeUpdate(QStringLiteral("INSERT INTO devicePlaylistIDs (playlistID,musicID) SELECT ?1,?2 "
                                                    "WHERE NOT EXISTS (SELECT 1 FROM devicePlaylistIDs WHERE "
                                                    "playlistID = ?1 AND musicID = ?2)"),
                                     {playlist.playlistID(), member.musicID()});
        }
    }
    return ok ? commit() : (rollback(), false);
}

QVariantMap PCDeviceSyncDatabase::getThumbnail(const QString& deviceMediaPath)
{
    QVariantMap thumbnail;
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        Rows rows = db.executeQuery(QStringLiteral("SELECT * FROM deviceThumbnail where deviceMediaPath = ?"),
                                    {deviceMediaPath});
        if (!rows || !rows->next())
            return;
        thumbnail.insert(QStringLiteral("Modify"), rows->stringForColumn(QStringLiteral("deviceMediaModifydate")));
        thumbnail.insert(QStringLiteral("Size"), rows->stringForColumn(QStringLiteral("deviceMediaSize")));
        thumbnail.insert(QStringLiteral("Path"), rows->stringForColumn(QStringLiteral("deviceThumbnailInPc")));
    });
    return thumbnail;
}

bool PCDeviceSyncDatabase::insertThumbnail(const QString& deviceMediaPath, qint32 modify, qint32 size,
                                           const QString& thumbnailPath)
{
    bool inserted = false;
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        inserted = db.executeUpdate(QStringLiteral("INSERT INTO deviceThumbnail (deviceMediaPath,deviceMediaModifydate,"
                                                   "deviceMediaSize,deviceThumbnailInPc) VALUES(?,?,?,?)"),
                                    {deviceMediaPath, modify, size, thumbnailPath});
    });
    return inserted;
}

void PCDeviceSyncDatabase::updateThumbnail(const QString& deviceMediaPath, qint32 modify, qint32 size, const QString&)
{
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        db.executeUpdate(QStringLiteral("UPDATE deviceThumbnail SET deviceMediaModifydate = ?, deviceMediaSize= ? "
                                        "WHERE deviceMediaPath = ?"),
                         {modify, size, deviceMediaPath});
    });
}

void PCDeviceSyncDatabase::deleteThumbnail(const QString& deviceMediaPath)
{
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        db.executeUpdate(QStringLiteral("DELETE FROM deviceThumbnail WHERE deviceMediaPath = ?"), {deviceMediaPath});
    });
}

bool PCDeviceSyncDatabase::isMediaOut(const QString& deviceMediaPath, qint32 modify, qint64 size)
{
    bool unchanged = false;
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        bool found = false;
        {
            Rows rows = db.executeQuery(QStringLiteral("SELECT * FROM deviceMediaOut where deviceMediaPath = ?"),
                                        {deviceMediaPath});
            if (!rows || !rows->next())
                return;
            found = true;
            unchanged = rows->longLongIntForColumn(QStringLiteral("deviceMediaModifydate")) == modify &&
                        rows->longLongIntForColumn(QStringLiteral("deviceMediaSize")) == size;
        }
        if (found && !unchanged)
            db.executeUpdate(QStringLiteral("delete from deviceMediaOut where deviceMediaPath = ?"), {deviceMediaPath});
    });
    return unchanged;
}

bool PCDeviceSyncDatabase::addMediaOut(const QString& deviceMediaPath, qint32 modify, qint64 size)
{
    bool inserted = false;
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        inserted = db.executeUpdate(QStringLiteral("INSERT INTO deviceMediaOut (deviceMediaPath,deviceMediaModifydate,"
                                                   "deviceMediaSize) VALUES(?,?,?)"),
                                    {deviceMediaPath, modify, size});
    });
    return inserted;
}
