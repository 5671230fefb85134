#include "QVOBLDBMgr.h"

#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "QVDBEntity.h"
#include "VLDatabase.h"
#include "VLDatabaseQueue.h"
#include "VLResultSet.h"

namespace {

#define QVOBL_RESERVED "'reserved0' VARCHAR(64), 'reserved1' VARCHAR(1024), 'reserved2' INTEGER, 'reserved3' double, 'reserved4' BLOB"

QVDBFilePtr fileForRow(VLResultSet& rs)
{
    QVDBFilePtr file;
    const int type = rs.intForColumn(QStringLiteral("type"));
    if (type == 1)
        file = std::make_shared<QVDBPhoto>();
    else if (type == 2)
        file = std::make_shared<QVDBVideo>();
    else
        return nullptr;
    file->uuid = rs.stringForColumn(QStringLiteral("id"));
    file->name = rs.stringForColumn(QStringLiteral("name"));
    file->status = quint64(rs.longLongIntForColumn(QStringLiteral("status")));
    file->extension = rs.stringForColumn(QStringLiteral("extension"));
    file->folderUUID = rs.stringForColumn(QStringLiteral("folderUUID"));
    file->entityUUID = rs.stringForColumn(QStringLiteral("entityUUID"));
    file->createdDate = QVOBLDataBase::unbindDate(rs.doubleForColumn(QStringLiteral("createdDate")));
    file->modifiedDate = QVOBLDataBase::unbindDate(rs.doubleForColumn(QStringLiteral("modifiedDate")));
    file->importDate = QVOBLDataBase::unbindDate(rs.doubleForColumn(QStringLiteral("importDate")));
    file->size = quint64(rs.longLongIntForColumn(QStringLiteral("size")));
    file->playFrequency = quint64(rs.longLongIntForColumn(QStringLiteral("playFrequency")));
    file->rating = quint64(rs.longLongIntForColumn(QStringLiteral("rating")));
    file->upnpClass = rs.stringForColumn(QStringLiteral("upnpClass"));
    file->mimeProtocol = rs.stringForColumn(QStringLiteral("mimeProtocol"));
    file->infoUUID = rs.stringForColumn(QStringLiteral("infoUUID"));
    return file;
}

} // namespace

std::shared_ptr<QVOBLDBMgr> QVOBLDBMgr::sharedQVOBLDBMgr()
{
    return OBLSingleton<QVOBLDBMgr>::instance();
}

const QStringList& QVOBLDBMgr::schemaStatements()
{
    static const QStringList statements{
        QStringLiteral("CREATE TABLE tDBVersion ('major' INTEGER NOT NULL default 0, 'minor' INTEGER NOT NULL default 0, "
                       "'build' INTEGER NOT NULL default 0, 'revision' INTEGER NOT NULL default 0, " QVOBL_RESERVED ")"),
        QStringLiteral("CREATE TABLE tFolder ('id' VARCHAR(64) PRIMARY KEY, 'name' VARCHAR(1024), 'type' INTEGER, "
                       "'status' INTEGER, 'modifiedDate' double, 'isMonitorFolder' Boolean, 'monitorFolderUUID' "
                       "VARCHAR(64), 'path' VARCHAR(1024) NOT NULL, " QVOBL_RESERVED ")"),
        QStringLiteral("CREATE TABLE tFile ('id' VARCHAR(64) PRIMARY KEY, 'name' VARCHAR(1024) NOT NULL, 'type' INTEGER, "
                       "'status' INTEGER, 'extension' VARCHAR(64), 'folderUUID' VARCHAR(64) NOT NULL, 'entityUUID' "
                       "VARCHAR(64) NOT NULL, 'createdDate' double NOT NULL, 'modifiedDate' double NOT NULL, "
                       "'importDate' double NOT NULL, 'size' INTEGER, 'playFrequency' INTEGER, 'rating' INTEGER, "
                       "'upnpClass' VARCHAR(256), 'mimeProtocol' VARCHAR(1024), 'infoUUID' VARCHAR(64), " QVOBL_RESERVED
                       ")"),
        QStringLiteral("CREATE TABLE tEntity ('id' VARCHAR(64) PRIMARY KEY, 'name' VARCHAR(1024), 'type' INTEGER, "
                       "'status' INTEGER, 'posterFileUUID' VARCHAR(64) NOT NULL, 'count' INTEGER, " QVOBL_RESERVED ")"),
        QStringLiteral("CREATE TABLE tImageInfo ('id' VARCHAR(64) PRIMARY KEY, 'originalDate' double, 'width' INTEGER, "
                       "'height' INTEGER, 'latitude' double, 'longitude' double, 'exposureTime' VARCHAR(64), "
                       "'FNumber' double, 'ISO' INTEGER, 'focalLengthIn35mmFilm' double, " QVOBL_RESERVED ")"),
        QStringLiteral("CREATE TABLE tVideoInfo ('id' VARCHAR(64) PRIMARY KEY, 'originalDate' double, 'width' INTEGER, "
                       "'height' INTEGER, 'latitude' double, 'longitude' double, 'duration' double, " QVOBL_RESERVED
                       ")"),
    };
    return statements;
}

void QVOBLDBMgr::createDB(VLDatabaseQueue& queue)
{
    const bool made = queue.inTransaction([](VLDatabase& db, bool& rollback) {
        for (const QString& statement : schemaStatements()) {
            if (!db.executeUpdate(statement)) {
                rollback = true;
                return;
            }
        }
        rollback = !_insertCurrentVersion(QVDBVersion{}, &db);
    });
    if (!made)
        PCLogControl::outputLogFormat(0, "db executeUpdate error.");
}

QVDBVersion QVOBLDBMgr::getCurrentVersion()
{
    QVDBVersion version;
    inDatabase([&](VLDatabase& db) { version = _getCurrentVersion(&db); });
    return version;
}

QVDBVersion QVOBLDBMgr::_getCurrentVersion(VLDatabase* db)
{
    QVDBVersion version;
    if (!db)
        return version;
    const auto rs = db->executeQuery(QStringLiteral("SELECT * FROM tDBVersion"));
    if (rs && rs->next()) {
        version.major = rs->intForColumn(QStringLiteral("major"));
        version.minor = rs->intForColumn(QStringLiteral("minor"));
        version.build = rs->intForColumn(QStringLiteral("build"));
        version.revision = rs->intForColumn(QStringLiteral("revision"));
    }
    return version;
}

bool QVOBLDBMgr::insertCurrentVersion(const QVDBVersion& version)
{
    bool inserted = false;
    inDatabase([&](VLDatabase& db) { inserted = _insertCurrentVersion(version, &db); });
    return inserted;
}

bool QVOBLDBMgr::_insertCurrentVersion(const QVDBVersion& version, VLDatabase* db)
{
    return db && db->executeUpdate(QStringLiteral("INSERT INTO tDBVersion (major, minor, build, revision) VALUES(?, ?, ?, ?)"),
                                   {bindInt(version.major), bindInt(version.minor), bindInt(version.build),
                                    bindInt(version.revision)});
}

QString QVOBLDBMgr::_queryFolderPathByID(const QString& folderID, VLDatabase* db)
{
    if (folderID.isNull() || !db)
        return {};
    const auto rs = db->executeQuery(QStringLiteral("SELECT path FROM tFolder WHERE id = ?"), {folderID});
    return rs && rs->next() ? rs->stringForColumn(QStringLiteral("path")) : QString();
}

QVDBFilePtr QVOBLDBMgr::_queryFileByID(const QString& fileID, VLDatabase* db)
{
    if (!db)
        return nullptr;
    const auto rs = db->executeQuery(QStringLiteral("SELECT * FROM tFile WHERE id = ?"), {fileID});
    return rs && rs->next() ? fileForRow(*rs) : nullptr;
}

QList<QVDBFilePtr> QVOBLDBMgr::_queryFilesByEntityID(const QString& entityID, VLDatabase* db)
{
    QList<QVDBFilePtr> files;
    if (!db)
        return files;
    const auto rs = db->executeQuery(QStringLiteral("SELECT * FROM tFile WHERE entityUUID = ?"), {entityID});
    while (rs && rs->next()) {
        QVDBFilePtr file = fileForRow(*rs);
        // A row of another kind ends the reading, as it did in this design.
        if (!file || (!files.isEmpty() && file->type != files.first()->type))
            break;
        files.append(file);
    }
    return files;
}

void QVOBLDBMgr::_queryImageInfoByID(const QString& infoID, QVDBPhoto* photo, VLDatabase* db)
{
    if (!photo || photo->infoReady || !db)
        return;
    const auto rs = db->executeQuery(QStringLiteral("SELECT * FROM tImageInfo WHERE id = ?"), {infoID});
    if (!rs || !rs->next())
        return;
    photo->originalDate = unbindDate(rs->doubleForColumn(QStringLiteral("originalDate")));
    photo->width = quint64(rs->longLongIntForColumn(QStringLiteral("width")));
    photo->height = quint64(rs->longLongIntForColumn(QStringLiteral("height")));
    photo->latitude = rs->doubleForColumn(QStringLiteral("latitude"));
    photo->longitude = rs->doubleForColumn(QStringLiteral("longitude"));
    photo->exposureTime = rs->stringForColumn(QStringLiteral("exposureTime"));
    photo->FNumber = rs->doubleForColumn(QStringLiteral("FNumber"));
    photo->ISO = quint64(rs->longLongIntForColumn(QStringLiteral("ISO")));
    photo->focalLengthIn35mmFilm = rs->doubleForColumn(QStringLiteral("focalLengthIn35mmFilm"));
    photo->infoReady = true;
}

void QVOBLDBMgr::_queryVideoInfoByID(const QString& infoID, QVDBVideo* video, VLDatabase* db)
{
    if (!video || video->infoReady || !db)
        return;
    const auto rs = db->executeQuery(QStringLiteral("SELECT * FROM tVideoInfo WHERE id = ?"), {infoID});
    if (!rs || !rs->next())
        return;
    video->originalDate = unbindDate(rs->doubleForColumn(QStringLiteral("originalDate")));
    video->width = quint64(rs->longLongIntForColumn(QStringLiteral("width")));
    video->height = quint64(rs->longLongIntForColumn(QStringLiteral("height")));
    video->latitude = rs->doubleForColumn(QStringLiteral("latitude"));
    video->longitude = rs->doubleForColumn(QStringLiteral("longitude"));
    video->duration = rs->doubleForColumn(QStringLiteral("duration"));
    video->infoReady = true;
}

// The records' queries run on the shared manager.

QVDBFilePtr QVDBFile::initWithFile(const QVDBFilePtr& other)
{
    if (!other)
        return nullptr;
    auto copy = std::make_shared<QVDBFile>(*other);
    copy->infoReady = false;
    return copy;
}

QString QVDBFile::fullPath() const
{
    if (name.isEmpty() || extension.isEmpty() || folderUUID.isEmpty())
        return {};
    QString path;
    QVOBLDBMgr::sharedQVOBLDBMgr()->inDatabase([&](VLDatabase& db) { path = _fullPathInDB(&db); });
    return path;
}

QString QVDBFile::_fullPathInDB(VLDatabase* db) const
{
    if (name.isEmpty() || extension.isEmpty() || folderUUID.isEmpty() || !db)
        return {};
    const QString folder = QVOBLDBMgr::_queryFolderPathByID(folderUUID, db);
    return QStringLiteral("%1%2.%3").arg(folder, name, extension);
}

void QVDBPhoto::loadInfo()
{
    if (infoUUID.isEmpty() || infoReady)
        return;
    QVOBLDBMgr::sharedQVOBLDBMgr()->inDatabase([this](VLDatabase& db) { _loadInfoInDB(&db); });
}

void QVDBPhoto::_loadInfoInDB(VLDatabase* db)
{
    QVOBLDBMgr::_queryImageInfoByID(infoUUID, this, db);
}

void QVDBVideo::loadInfo()
{
    if (infoUUID.isEmpty() || infoReady)
        return;
    QVOBLDBMgr::sharedQVOBLDBMgr()->inDatabase([this](VLDatabase& db) { _loadInfoInDB(&db); });
}

void QVDBVideo::_loadInfoInDB(VLDatabase* db)
{
    QVOBLDBMgr::_queryVideoInfoByID(infoUUID, this, db);
}

QVDBFilePtr QVDBEntity::posterFile() const
{
    QVDBFilePtr file;
    if (posterFileUUID.isEmpty())
        return file;
    QVOBLDBMgr::sharedQVOBLDBMgr()->inDatabase(
        [&](VLDatabase& db) { file = QVOBLDBMgr::_queryFileByID(posterFileUUID, &db); });
    return file;
}

QList<QVDBFilePtr> QVDBEntity::contents() const
{
    QList<QVDBFilePtr> files;
    if (uuid.isEmpty())
        return files;
    QVOBLDBMgr::sharedQVOBLDBMgr()->inDatabase(
        [&](VLDatabase& db) { files = QVOBLDBMgr::_queryFilesByEntityID(uuid, &db); });
    return files;
}
