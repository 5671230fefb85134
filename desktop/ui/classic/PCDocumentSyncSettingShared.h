#pragma once
// What the two document sync pages (the Device tab's and the Files tab's)
// share: folders compared by their keys, the documents a search found, and
// the folder rows of the phone's sync database.
#include "PCDeviceSyncDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaQuery.h"
#include "PCMime.h"
#include "VLResultSet.h"

#include <QFileInfo>
#include <QString>

namespace PCDocumentSyncSetting {

constexpr int kDocumentMonitorTask = 2;

// The folder's key without trailing separators, so "/a/b/" and "/a/b"
// name one folder.
inline QString folderKey(const QString& folder)
{
    QString key = PCMediaFile::pathKey(folder);
    while (key.size() > 1 && key.endsWith(QLatin1Char('/')))
        key.chop(1);
    return key;
}

// Whether path lies inside folder: a prefix of whole names on the keys, so
// a watched /a/b holds /a/b/c but not /x/a/b/c nor /a/bc.
inline bool isInside(const QString& path, const QString& folder)
{
    return PCMediaFile::pathKey(path).startsWith(folderKey(folder) + QLatin1Char('/'));
}

inline bool isSameFolder(const QString& a, const QString& b)
{
    return folderKey(a) == folderKey(b);
}

// A file the phone takes as a document: found by the document search, not
// invisible, and of a media type of the object class.
inline bool isDocument(const PCMediaQuery::Result& found)
{
    if (found.invisible)
        return false;
    const PCMimeEntry* type = PCMime::getMimeType(QFileInfo(found.path).suffix());
    return type && type->mediaClass.startsWith(QLatin1String("object.item."));
}

// The id of the stored folder with the path's key; empty when none.
inline QString folderID(PCDeviceSyncDatabase& db, const QString& path)
{
    QString id;
    auto rows = db.executeQuery(QStringLiteral("SELECT id, documentPath FROM deviceDocument"));
    while (rows && rows->next()) {
        if (isSameFolder(rows->stringForColumn(QStringLiteral("documentPath")), path)) {
            id = rows->stringForColumn(QStringLiteral("id"));
            break;
        }
    }
    if (rows)
        rows.close();
    return id;
}

inline bool insertFolder(PCDeviceSyncDatabase& db, const QString& id, const QString& path)
{
    return db.executeUpdate(QStringLiteral("INSERT INTO deviceDocument (id,documentName,documentPath) VALUES(?,?,?)"),
                            {id, path, path});
}

inline void restartDocumentMonitor()
{
    if (const auto task = PCMediaMonitor::sharedPCMediaMonitor()->mediaMonitorTask(kDocumentMonitorTask)) {
        task->restartMonitor();
        task->resumeMonitor();
    }
}

} // namespace PCDocumentSyncSetting
