#pragma once
// The gallery's drags. Each type travels under a private MIME format (the
// music pasteboard's naming); its payload is a version byte, the mark of
// this run of the program and the list of the dragged records' own keyed
// archives, in a QDataStream. The mark is made once per run, so a payload
// written by another program, or by an earlier run, is never unarchived.
// The album the items come from travels as plain text under the album-ID
// type.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;

class QVGalleryPasteboard
{
public:
    static const QString galleryFilesType;         // "QV_GalleryFiles_PboardType": icon-grid entries
    static const QString galleryAlbumGroupType;    // "QV_GalleryAlbumGroup_PboardType": album entries
    static const QString galleryTimelineGroupType; // "QV_GalleryTimelineGroup_PboardType": events
    static const QString deviceGalleryFilesType;   // "QV_DeviceGalleryFiles_PboardType": phone items
    static const QString albumIDType;              // "QV_AlbumID_PboardType": plain text

    // The MIME format a type name travels under in QMimeData.
    static QString mimeFormat(const QString& typeName);

    // The records with this run's mark, and back; bytes that are not such a
    // list of this run give none.
    static QByteArray archiveRecords(const QList<QByteArray>& records);
    static QList<QByteArray> unarchiveRecords(const QByteArray& archive);

    // Replaces what the data held with the records under the type and, when
    // not empty, the album ID.
    static void writeRecords(QMimeData& data, const QString& typeName, const QList<QByteArray>& records,
                             const QString& albumID = {});
    // The records of the type the data carries; none when absent or foreign.
    static QList<QByteArray> recordsOnPasteboard(const QMimeData& data, const QString& typeName);
    static QString albumIDOnPasteboard(const QMimeData& data);
    // The first of the four item types the data carries; empty for none.
    static QString payloadType(const QMimeData& data);
    // The data's item payload was written by this run.
    static bool isFromThisRun(const QMimeData& data);

    // Files from the file manager (text/uri-list): the local paths.
    static QStringList droppedFilePaths(const QMimeData& data);
    // A path a drop may bring: an existing folder, or an existing file of a
    // kind the gallery imports.
    static bool isAcceptableFilePath(const QString& path);
    // The folders a drop of those paths imports: each folder, each file's
    // folder, reduced to the top-most; what a grid refuses brings none.
    static QStringList foldersToImport(const QStringList& paths);
    // Imports the folders into the gallery, or hands them to the import a
    // test set; whether it was taken.
    static bool importFolders(const QStringList& folders);
    // Tests record the folders a drop imports instead; returns the one it
    // replaces (an empty one puts the library's import back).
    using FolderImport = std::function<bool(const QStringList& folders)>;
    static FolderImport setFolderImport(FolderImport import);
};
