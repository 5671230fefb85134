#include "QVOBLMusicDBMgr.h"

#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "VLDatabase.h"
#include "VLDatabaseQueue.h"

#define QVOBL_MUSIC_RESERVED \
    "'reserved0' VARCHAR(64), 'reserved1' VARCHAR(1024), 'reserved2' INTEGER, 'reserved3' double, 'reserved4' BLOB"

std::shared_ptr<QVOBLMusicDBMgr> QVOBLMusicDBMgr::sharedQVOBLMusicDBMgr()
{
    return OBLSingleton<QVOBLMusicDBMgr>::instance();
}

void QVOBLMusicDBMgr::staticRelease()
{
    OBLSingleton<QVOBLMusicDBMgr>::reset();
}

const QStringList& QVOBLMusicDBMgr::schemaStatements()
{
    static const QStringList statements{
        QStringLiteral("CREATE TABLE tDBVersion ('major' INTEGER NOT NULL default 0, 'minor' INTEGER NOT NULL default 0, "
                       "'build' INTEGER NOT NULL default 0, 'revision' INTEGER NOT NULL default 0, " QVOBL_MUSIC_RESERVED
                       ")"),
        QStringLiteral("CREATE TABLE tFolder ('id' VARCHAR(64) PRIMARY KEY, 'name' VARCHAR(1024), 'type' INTEGER, "
                       "'status' INTEGER, 'modifiedDate' double, 'isMonitorFolder' Boolean, 'monitorFolderUUID' "
                       "VARCHAR(64), 'path' VARCHAR(1024) NOT NULL, " QVOBL_MUSIC_RESERVED ")"),
        QStringLiteral("CREATE TABLE tFile ('id' VARCHAR(64) PRIMARY KEY, 'name' VARCHAR(1024), 'type' INTEGER, "
                       "'status' INTEGER, 'extension' VARCHAR(64), 'folderUUID' VARCHAR(64) NOT NULL, 'createdDate' "
                       "double NOT NULL, 'modifiedDate' double NOT NULL, 'importDate' double NOT NULL, 'size' INTEGER, "
                       "'playFrequency' INTEGER, 'rating' INTEGER, 'upnpClass' VARCHAR(256), 'mimeProtocol' "
                       "VARCHAR(1024), 'album' VARCHAR(1024), 'artist' VARCHAR(1024), 'genre' VARCHAR(1024), "
                       "'releaseDate' VARCHAR(1024), 'trackNumber' INTEGER, 'duration' double, 'bitrate' INTEGER, "
                       "'sample' INTEGER, " QVOBL_MUSIC_RESERVED ")"),
        QStringLiteral("CREATE TABLE tPlaylist ('id' VARCHAR(64) PRIMARY KEY, 'name' VARCHAR(1024), 'source' INTEGER, "
                       "'location' INTEGER, 'createdDate' double NOT NULL, 'modifiedDate' double NOT NULL, "
                       QVOBL_MUSIC_RESERVED ")"),
        QStringLiteral("CREATE TABLE tPlaylistAndEntity ('playlistUUID' VARCHAR(64) PRIMARY KEY, 'fileUUID' VARCHAR(64) "
                       "NOT NULL, 'order' INTEGER, " QVOBL_MUSIC_RESERVED ")"),
        QStringLiteral("CREATE TABLE tMusicAlbumThumbnail ('id' VARCHAR(64) PRIMARY KEY, 'thumbnailType' INTEGER, "
                       QVOBL_MUSIC_RESERVED ")"),
    };
    return statements;
}

void QVOBLMusicDBMgr::createDB(VLDatabaseQueue& queue)
{
    // Through the object's own transaction, as the other blocks run.
    (void)queue;
    const bool made = inTransaction([](VLDatabase& db, bool* rollback) {
        for (const QString& statement : schemaStatements()) {
            if (!db.executeUpdate(statement)) {
                *rollback = true;
                return;
            }
        }
    });
    if (!made)
        PCLogControl::outputLogFormat(0, "db executeUpdate error.");
}
