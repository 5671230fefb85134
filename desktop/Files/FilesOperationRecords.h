#pragma once
// The records of a file operation that the Files page and the older
// window's files browser hand the Files engine, made the same way by both:
// phone paths, the engine's room-check kind, the computer's files sent to a
// phone folder, the deletion's question and the staging of a drag out to
// other programs. Main thread.
#include "FileProcessInfo.h"
#include "FilesTreeItem.h"

#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace FilesOperationRecords {

// The name in the folder, one slash between them.
QString joinPath(const QString& folder, const QString& name);
// The folder holding the path; "/" for an item of the top folder.
QString parentPath(const QString& path);
// The engine's room check by source and destination kind: storages 1
// (internal) and 2 (external), 0 the computer.
int fileOpTypeFor(int source, int destination);
// A folder may not go into itself or anywhere below itself.
bool landsInsideItself(const FilesTreeItemPtr& item, const QString& folderPath);
// Names and paths from the clipboard, where any program may put them: a
// plain name is one entry of the folder it lands in (not empty, "." or "..",
// without "/", NUL or another control character); a plain phone path is
// absolute and made of plain names.
bool isPlainName(const QString& name);
bool isPlainPhonePath(const QString& path);

FileProcessInfoPtr record(const QString& source, const QString& destination, bool isDir, int fileOpType);
// The computer's files at these paths sent into a phone folder (its path
// below the storage's mount point); those gone meanwhile, and those whose
// name is not a plain name, are logged and left out.
QList<FileProcessInfoPtr> computerFileRecords(const QStringList& paths, const QString& mountPoint,
                                              const QString& phoneFolder, int fileOpType);

// Asks whether the items go from the phone, naming a folder, a file, or
// what kinds of items they are; true on OK.
bool confirmDeletion(const FilesTreeItemList& items);

// A drag out to other programs takes real files: the dragged files (not
// folders) of the connected phone copied into a staging folder and named
// in the drag's data by text/uri-list. The answer is that folder, for
// stagingEnded once the drag is over; none when nothing was staged.
QString stageDragOut(const FilesTreeItemList& items, QMimeData* data, const QString& mountPoint);
void stagingEnded(const QString& stagingFolder);
// A copy to the clipboard: the data gets the phone files among the items
// (folders stay the page's own) staged as real files, named as file
// managers paste them (text/uri-list and GNOME's copy format).
void offerCopiesOnClipboard(const FilesTreeItemList& items, QMimeData* data, const QString& mountPoint);

} // namespace FilesOperationRecords
