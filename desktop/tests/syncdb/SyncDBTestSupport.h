#pragma once
// What the sync-database tests share: the DeviceDB folder of the test's home,
// a file built statement by statement from the documented layout (the
// reference the open sequence must match), and row counts.
#include "OBLTemporaryHome.h"
#include "PCDeviceSyncDatabase.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

namespace syncdb {

inline QString deviceDBFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/DeviceDB");
}

// The documented statements in the order the open sequence runs them.
inline const QStringList& documentedSchema()
{
    static const QStringList statements{
        "CREATE TABLE deviceSync ('deviceUUID' VARCHAR(1024), 'deviceName' VARCHAR(1024), 'deviceStorage' "
        "VARCHAR(1024), 'deviceSyncMode' INTEGER, 'gallerySyncOption' BLOB, 'musicSyncOption' "
        "BLOB,'peopleSyncOption' BLOB,'calendarSyncOption' BLOB,'documentsSyncOption' BLOB,'bookmarksSyncOption' "
        "BLOB)",
        "ALTER TABLE deviceSync ADD COLUMN isCrypt INTEGER;",
        "ALTER TABLE deviceSync ADD COLUMN PhoneStorage_MP VARCHAR(1024);",
        "ALTER TABLE deviceSync ADD COLUMN SDStorage_MP VARCHAR(1024);",
        "ALTER TABLE deviceSync ADD COLUMN deviceId VARCHAR(1024);",
        "ALTER TABLE deviceSync ADD COLUMN wifiUser VARCHAR(1024);",
        "ALTER TABLE deviceSync ADD COLUMN wifiPwd VARCHAR(1024);",
        "CREATE TABLE localDevice ('localFileID' VARCHAR(48),'localFilePath'  VARCHAR(1024) COLLATE "
        "NOCASE,'localModificationDate' DOUBLE,'deviceFilePath' VARCHAR(1024) COLLATE NOCASE, "
        "'deviceModificationDate' DOUBLE, 'fileGroup' VARCHAR(1024))",
        "CREATE INDEX IF NOT EXISTS localFileIDIndex ON localDevice (localFileID)",
        "CREATE INDEX IF NOT EXISTS localFilePathIndex ON localDevice (localFilePath)",
        "CREATE INDEX IF NOT EXISTS deviceFilePathIndex ON localDevice (deviceFilePath)",
        "CREATE TABLE devicePlaylist ('id' VARCHAR(48),'playlistName' VARCHAR(1024), 'playlistModificationDate' "
        "DOUBLE,'playlistSyncDate' DOUBLE, 'playlistState' INTEGER, 'devicePlaylistID' INT8)",
        "CREATE TABLE devicePlaylistIDs ('playlistID' VARCHAR(48),'musicID' VARCHAR(48))",
        "CREATE TABLE deviceMapPlaylist ('id' VARCHAR(48),'playlistID' VARCHAR(48), 'musicID' INT8, "
        "'deviceMediaPath' VARCHAR(1024),'deviceModificationDate' DOUBLE, 'deviceMediaSize' INT8)",
        "CREATE TABLE deviceDocument ('id' VARCHAR(48), 'documentName' VARCHAR(1024),'documentPath' VARCHAR(1024))",
        "CREATE TABLE deviceDocumentFile ('id' VARCHAR(48), 'parentID' VARCHAR(48),'localFilePath'  VARCHAR(1024) "
        "COLLATE NOCASE,'localModificationDate' DOUBLE,'deviceFilePath' VARCHAR(1024) COLLATE NOCASE, "
        "'deviceModificationDate' DOUBLE, 'localFileState' INTEGER)",
        "CREATE TABLE deviceThumbnail ('deviceMediaPath' VARCHAR(1024), 'deviceMediaModifydate' INTEGER, "
        "'deviceMediaSize' INTEGER, 'deviceThumbnailInPc' VARCHAR(1024))",
        "CREATE TABLE deviceMediaOut ('deviceMediaPath' VARCHAR(1024), 'deviceMediaModifydate' INTEGER, "
        "'deviceMediaSize' INTEGER)",
    };
    return statements;
}

// A file made by the given statements alone (rollback journal, so that the
// file is whole once closed).
inline void buildFile(const QString& path, const QStringList& statements)
{
    VLDatabase db;
    ASSERT_TRUE(db.open(path));
    for (const QString& statement : statements)
        ASSERT_TRUE(db.executeUpdate(statement)) << qPrintable(statement);
}

// (type, name, tbl_name, sql) of every schema row, in rowid order.
inline QStringList masterRows(const QString& path)
{
    VLDatabase db;
    EXPECT_TRUE(db.open(path));
    QStringList rows;
    auto rs = db.executeQuery(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
    while (rs && rs->next())
        rows.append(QStringList{rs->stringForColumnIndex(0), rs->stringForColumnIndex(1), rs->stringForColumnIndex(2),
                                rs->stringForColumnIndex(3)}
                        .join(QLatin1Char('|')));
    return rows;
}

inline int countRows(PCDeviceSyncDatabase& db, const QString& sql, const QVariantList& arguments = {})
{
    auto rows = db.executeQuery(sql, arguments);
    int count = 0;
    while (rows && rows->next())
        ++count;
    return count;
}

inline QStringList columnsOf(PCDeviceSyncDatabase& db, const QString& table)
{
    QStringList columns;
    auto rows = db.executeQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (rows && rows->next())
        columns.append(rows->stringForColumnIndex(0));
    return columns;
}

// Every file below the folder, relative to it.
inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace syncdb
