#pragma once
// What the music views hand each other in a drag, and what a drop onto them
// does. Six private formats carry songs, groups, detail groups, phone songs,
// the playlist the items come from and a playlist's dragged rows; Finder
// files travel as the system's file list (text/uri-list); phone songs
// offered to the file manager travel as staged real files
// (PCPhoneDragOut::dragDataOfPhoneMedia).
//
// The navigation tree's drop rules are pure functions here (node kind x
// payload type x playlist ID -> operation and call), so that the tree only
// resolves its target and makes the call. Finder drops onto the library
// views follow one helper (fileDropIsAcceptable, importDroppedFiles).
#include "PCMusicContent.h"
#include "QVMusicGroupContent.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtCore/qnamespace.h>

#include <functional>
#include <memory>
#include <optional>

class PCDeviceAudio;
class PCSyncDevice;
class QFileInfo;
class QDropEvent;
class QMimeData;
class QVTableView;

class QVMusicPasteboard
{
public:
    QVMusicPasteboard() = delete;

    // The six type names, as the views declare them.
    static const QString musicFilesType;       // "QV_MusicFiles_PboardType": songs
    static const QString musicGroupType;       // "QV_MusicGroup_PboardType": groups
    static const QString musicDetailGroupType; // "QV_MusicDetailGroup_PboardType": detail page groups
    static const QString deviceMusicFilesType; // "QV_DeviceMusicFiles_PboardType": phone songs
    static const QString playlistIDType;       // "QV_PlaylistID_PboardType": plain text
    static const QString playlistRowType;      // "QV_PlaylistRow_PboardType": dragged row indexes
    static QStringList allTypes();
    // The MIME format a type name travels under in QMimeData.
    static QString mimeFormat(const QString& typeName);

    // Archives: a version byte and the list in a QDataStream, each model
    // archived with its own keys. Bytes that are no such archive give an
    // empty list.
    static QByteArray archiveSongs(const PCMusicContentList& songs);
    static PCMusicContentList unarchiveSongs(const QByteArray& archive);
    static QByteArray archiveGroups(const QVMusicGroupList& groups);
    static QVMusicGroupList unarchiveGroups(const QByteArray& archive);
    static QByteArray archiveDeviceSongs(const QList<std::shared_ptr<PCDeviceAudio>>& songs);
    static QList<std::shared_ptr<PCDeviceAudio>> unarchiveDeviceSongs(const QByteArray& archive);
    static QByteArray archiveRows(const QList<int>& rows);
    static QList<int> unarchiveRows(const QByteArray& archive);

    // Writers. Each first empties the data (a declaration replaces what was
    // there), then stores its archive; a playlist ID, when given and not
    // empty, goes under playlistIDType.
    // Songs tables and the track list: songs, and for a library playlist's
    // track list its ID and the dragged rows.
    static void writeSongs(QMimeData& data, const PCMusicContentList& songs, const QString& playlistID = {},
                           const std::optional<QList<int>>& playlistRows = std::nullopt);
    // Collections: the groups; the playlist ID is the genre/playlist
    // collection's (one dragged playlist group) or none.
    static void writeGroups(QMimeData& data, const QVMusicGroupList& groups, const QString& playlistID = {});
    // The genre/playlist collection's rule: the ID only for exactly one
    // dragged group of type 3.
    static QString playlistIDOfDraggedGroups(const QVMusicGroupList& groups);
    // The detail page's groups; the ID when the first group is a playlist.
    static void writeDetailGroups(QMimeData& data, const QVMusicGroupList& groups);
    // The phone table's songs and the phone playlist shown (none: all songs).
    static void writeDeviceSongs(QMimeData& data, const QList<std::shared_ptr<PCDeviceAudio>>& songs,
                                 const QString& phonePlaylistID = {});

    // The phone table's whole drag: its phone songs' files staged as real
    // files (text/uri-list, for the file manager) by the phone drag-out,
    // with the songs and the playlist ID beside them. Hand the staging
    // folder to PCPhoneDragOut::dragEnded when the drag is over.
    struct DeviceSongsDrag
    {
        std::unique_ptr<QMimeData> mimeData;
        QString stagingFolder;
    };
    static DeviceSongsDrag deviceSongsDrag(const QList<std::shared_ptr<PCDeviceAudio>>& songs,
                                           const QString& phonePlaylistID,
                                           const std::shared_ptr<PCSyncDevice>& phone);

    // Readers; empty when the data does not carry the type.
    static bool hasType(const QMimeData& data, const QString& typeName);
    static PCMusicContentList songs(const QMimeData& data);
    static QVMusicGroupList groups(const QMimeData& data);
    static QVMusicGroupList detailGroups(const QMimeData& data);
    static QList<std::shared_ptr<PCDeviceAudio>> deviceSongs(const QMimeData& data);
    static QString playlistID(const QMimeData& data);
    static QList<int> playlistRows(const QMimeData& data);

    // The navigation tree.
    // Phone: the phone's own row, whose drops send songs to the phone without
    // putting them in a playlist.
    enum class NodeKind { Other, MacPlaylist, PhonePlaylist, MacAddPlaylist, PhoneAddPlaylist, Phone };
    enum class PayloadType { None, MusicGroup, MusicFiles, MusicDetailGroup, DeviceMusicFiles };
    enum class Cursor { Unchanged, DragCopy, OperationNotAllowed };
    struct TreeDropValidation
    {
        Qt::DropAction operation = Qt::IgnoreAction;
        Cursor cursor = Cursor::Unchanged;
        bool operator==(const TreeDropValidation&) const = default;
    };
    // What the tree hands on for the target, and the media operation that
    // takes it.
    enum class TreeDropCall {
        Nothing,
        AddMusicToNewPlaylist,
        AddMusicToPlaylist,
        DragMusicToDevicePlaylist,
        AddMusicGroupToNewPlaylist,
        AddMusicGroupToPlaylist,
        DragMusicGroupToDevicePlaylist,
        DragMusicDetailGroupToPlaylist,
        DragMusicDetailGroupToDevicePlaylist,
        DragMusicFromDevice,
        DragMusicFromDeviceToDevice,
    };

    // By the node's view path ("NAVI_VIEWPATH_MAC_GROUP",
    // "NAVI_VIEWPATH_PHONE_GROUP") or ID ("NAVI_NODEID_MAC_ADD_NEW_PLAYLIST",
    // "NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST").
    static NodeKind nodeKind(const QString& viewPath, const QString& nodeId);
    // The first the data carries of groups, songs, detail groups, phone songs.
    static PayloadType payloadType(const QMimeData& data);
    // The playlist part of a node ID: a phone playlist's node ID is
    // "<id>|<name>", a library playlist's the bare ID.
    static QString playlistIDOfNode(const QString& nodeId);
    // hasTarget: a node is proposed; childIndex negative: onto the node
    // itself.
    static TreeDropValidation validateTreeDrop(bool hasTarget, NodeKind kind, const QString& nodeId,
                                               PayloadType payload, const QString& pasteboardPlaylistID,
                                               int childIndex);
    static TreeDropCall treeDropCall(NodeKind kind, PayloadType payload);

    // Finder drops onto music views. A path is acceptable when it is an
    // existing folder, or an existing file whose extension names a music
    // class; the rest are logged. Whether one path is.
    static bool fileDropIsAcceptable(const QStringList& paths);
    static bool isAcceptableFilePath(const QString& path);
    // The folders a drop onto a library view adds: each dropped folder,
    // and the folder of each dropped file, reduced to the top-most ones.
    // filesFolders receives the folders that only dropped files brought.
    static QStringList foldersToImport(const QStringList& paths, QStringList* filesFolders = nullptr);
    // The library views' drop: folders dropped as folders are imported at
    // once; when dropped files bring their folders, those are named in a
    // question first ("Cancel" imports nothing). Whether anything was
    // imported.
    static bool importDroppedFiles(const QStringList& paths);
    // The phone table's drop: the music files of the paths, folders walked
    // (QVFolderWalker: no links followed, a bounded number of files).
    static QStringList musicFilesOfDrop(const QStringList& paths);
    // Whether a file's extension names a music class.
    static bool isMusicFile(const QFileInfo& file);
    // The local paths of the data's file list.
    static QStringList droppedFilePaths(const QMimeData& data);
    // A file-manager drop over a whole table (the songs and phone pages):
    // a copy when some path is acceptable, no row marked; refused otherwise.
    static Qt::DropAction validateFileDropOnTable(QVTableView* table, const QDropEvent* drop);
    // The paths of a file-manager drop that did not start in the table
    // itself; none otherwise.
    static QStringList filesDroppedFromOutside(const QVTableView* table, const QDropEvent* drop);

    // The question's message key.
    static const QString importFoldersQuestionKey;
    // Where importDroppedFiles hands the folders; by default the media
    // operations' importMusicDirectory. Returns the one it replaces (an
    // empty one puts the default back).
    using FolderImport = std::function<bool(const QStringList& folders)>;
    static FolderImport setFolderImport(FolderImport import);
};
