#pragma once
// The general library database: folders, files, entities and the details of
// pictures and videos. The shared manager is made without a path, so it has
// no queue: its operations answer their empty results and no file is opened.
#include "QVOBLDataBase.h"
#include "QVDBFile.h"
#include <QList>

class QVOBLDBMgr : public QVOBLDataBase
{
public:
    static std::shared_ptr<QVOBLDBMgr> sharedQVOBLDBMgr();

    // The tables of the design that any record reads, and version 0.0.0.0,
    // in one transaction.
    void createDB(VLDatabaseQueue& queue) override;
    // The statements createDB() runs, in order.
    static const QStringList& schemaStatements();

    QVDBVersion getCurrentVersion();
    static QVDBVersion _getCurrentVersion(VLDatabase* db);
    bool insertCurrentVersion(const QVDBVersion& version);
    static bool _insertCurrentVersion(const QVDBVersion& version, VLDatabase* db);

    static QString _queryFolderPathByID(const QString& folderID, VLDatabase* db);
    static QVDBFilePtr _queryFileByID(const QString& fileID, VLDatabase* db);
    static QList<QVDBFilePtr> _queryFilesByEntityID(const QString& entityID, VLDatabase* db);
    static void _queryImageInfoByID(const QString& infoID, QVDBPhoto* photo, VLDatabase* db);
    static void _queryVideoInfoByID(const QString& infoID, QVDBVideo* video, VLDatabase* db);
};
