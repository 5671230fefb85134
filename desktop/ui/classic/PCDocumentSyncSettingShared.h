#pragma once
// What the two document sync pages (the Device tab's and the Files tab's)
// share: folders compared by their keys, the documents a search found, the
// folder and file rows of the phone's sync database, and the checks a
// chosen folder passes before it is watched.
#include "PCDeviceSyncDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaQuery.h"
#include "PCMime.h"
#include "VLResultSet.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>

class PCDeviceMediaData;
class PCSyncDevice;
class QListView;
class QStringListModel;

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

// The list of watched folders: several rows may be chosen, none edited.
void setUpWatchedList(QListView* list, QStringListModel* folders);

// The watched folders' paths as stored.
QStringList storedFolders(PCDeviceSyncDatabase& database);
// Those of the mounted phone's sync database; none without a phone.
QStringList indexedFoldersOfCurrentPhone();

// The mounted phone, or null; its documents row, or null.
std::shared_ptr<PCSyncDevice> currentPhone();
std::shared_ptr<PCDeviceMediaData> documentRow(const PCSyncDevice& phone);
// The phone's six options written to its sync database.
void saveSyncOptions(const PCSyncDevice& phone);

// What the user chose in the add panel of that key (the last counts).
QStringList chooseFolder(const char* panelKey);
// Whether the chosen folder may not be watched: it is, or lies inside, a
// watched one, or it is on a removable, unmountable or NTFS volume. The
// refusal's box has been shown.
bool refuseFolder(const QString& path, const QStringList& watched);

// The ids of the folders in order, each made and stored when missing (an
// empty id where that fails).
QStringList folderIDsMadeWhenMissing(PCDeviceSyncDatabase& database, const QStringList& folders);
// The place in folders of the one holding path; -1 when none does.
qsizetype holdingFolder(const QString& path, const QStringList& folders);
// One found document recorded under its folder, not yet on the phone.
bool recordDocumentFile(PCDeviceSyncDatabase& database, const QString& parentID, const PCMediaQuery::Result& file);
// The stored folder with the path's key removed and its files marked
// gone; whether one was stored.
bool removeStoredFolder(PCDeviceSyncDatabase& database, const QString& path);

inline void restartDocumentMonitor()
{
    if (const auto task = PCMediaMonitor::sharedPCMediaMonitor()->mediaMonitorTask(kDocumentMonitorTask)) {
        task->restartMonitor();
        task->resumeMonitor();
    }
}

} // namespace PCDocumentSyncSetting
