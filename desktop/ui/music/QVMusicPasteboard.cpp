#include "QVMusicPasteboard.h"

#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCDeviceAudio.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PCMime.h"
#include "PCPhoneDragOut.h"
#include "QVDirectoryHelper.h"
#include "QVFolderWalker.h"
#include "QVTableView.h"

#include <QDataStream>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeData>
#include <QSet>
#include <QUrl>

#include <mutex>

namespace {

constexpr quint8 kBoardArchiveVersion = 1;
constexpr QDataStream::Version kBoardStreamVersion = QDataStream::Qt_6_0;
constexpr int kBoardMusicImportType = 4;
constexpr int kBoardOk = 1;
constexpr int kBoardCancel = 0;

const QString kBoardMacPlaylistPath = QStringLiteral("NAVI_VIEWPATH_MAC_GROUP");
const QString kBoardPhonePlaylistPath = QStringLiteral("NAVI_VIEWPATH_PHONE_GROUP");
const QString kBoardMacAddPlaylistID = QStringLiteral("NAVI_NODEID_MAC_ADD_NEW_PLAYLIST");
const QString kBoardPhoneAddPlaylistID = QStringLiteral("NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST");
const QString kBoardPhoneNodeID = QStringLiteral("NAVI_NODEID_MUSIC_PHONE");

template<class Item, class Encode>
QByteArray boardArchiveList(const QList<Item>& items, Encode encode)
{
    QList<QVariant> entries;
    entries.reserve(items.size());
    for (const Item& item : items)
        entries.append(item ? encode(*item) : QVariant());
    QByteArray archive;
    QDataStream stream(&archive, QIODevice::WriteOnly);
    stream.setVersion(kBoardStreamVersion);
    stream << kBoardArchiveVersion << entries;
    return archive;
}

// The entries of an archive; none for bytes that are no such archive.
QList<QVariant> boardArchiveEntries(const QByteArray& archive)
{
    QDataStream stream(archive);
    stream.setVersion(kBoardStreamVersion);
    quint8 version = 0;
    QList<QVariant> entries;
    stream >> version >> entries;
    if (stream.status() != QDataStream::Ok || version != kBoardArchiveVersion)
        return {};
    return entries;
}

QByteArray boardPayloadOf(const QMimeData& data, const QString& typeName)
{
    return data.data(QVMusicPasteboard::mimeFormat(typeName));
}

// Declaring the writer's types replaces whatever the data held.
void boardDeclare(QMimeData& data)
{
    data.clear();
}

std::mutex boardFolderImportMutex;
QVMusicPasteboard::FolderImport& boardFolderImportSlot()
{
    static QVMusicPasteboard::FolderImport import;
    return import;
}

bool boardIsMusicClass(const QString& mediaClass)
{
    return PCMediaOperation::isMediaClassMatchedImportType(kBoardMusicImportType, mediaClass);
}

} // namespace

const QString QVMusicPasteboard::musicFilesType = QStringLiteral("QV_MusicFiles_PboardType");
const QString QVMusicPasteboard::musicGroupType = QStringLiteral("QV_MusicGroup_PboardType");
const QString QVMusicPasteboard::musicDetailGroupType = QStringLiteral("QV_MusicDetailGroup_PboardType");
const QString QVMusicPasteboard::deviceMusicFilesType = QStringLiteral("QV_DeviceMusicFiles_PboardType");
const QString QVMusicPasteboard::playlistIDType = QStringLiteral("QV_PlaylistID_PboardType");
const QString QVMusicPasteboard::playlistRowType = QStringLiteral("QV_PlaylistRow_PboardType");
const QString QVMusicPasteboard::importFoldersQuestionKey = QStringLiteral("Music_ImportFoldersOfDroppedFiles");

QStringList QVMusicPasteboard::allTypes()
{
    return {musicFilesType, musicGroupType, musicDetailGroupType, deviceMusicFilesType, playlistIDType, playlistRowType};
}

QString QVMusicPasteboard::mimeFormat(const QString& typeName)
{
    // Private to this application: the name itself under a vendor tree.
    return QStringLiteral("application/x-orbilo.") + typeName;
}

QByteArray QVMusicPasteboard::archiveSongs(const PCMusicContentList& songs)
{
    return boardArchiveList(songs, [](const PCMusicContent& song) { return QVariant(song.archiveMap()); });
}

PCMusicContentList QVMusicPasteboard::unarchiveSongs(const QByteArray& archive)
{
    PCMusicContentList songs;
    for (const QVariant& entry : boardArchiveEntries(archive)) {
        if (entry.metaType().id() == QMetaType::QVariantMap)
            songs.append(PCMusicContent::initWithArchiveMap(entry.toMap()));
    }
    return songs;
}

QByteArray QVMusicPasteboard::archiveGroups(const QVMusicGroupList& groups)
{
    return boardArchiveList(groups, [](const QVMusicGroupContent& group) { return QVariant(group.archiveMap()); });
}

QVMusicGroupList QVMusicPasteboard::unarchiveGroups(const QByteArray& archive)
{
    QVMusicGroupList groups;
    for (const QVariant& entry : boardArchiveEntries(archive)) {
        if (entry.metaType().id() == QMetaType::QVariantMap)
            groups.append(QVMusicGroupContent::initWithArchiveMap(entry.toMap()));
    }
    return groups;
}

QByteArray QVMusicPasteboard::archiveDeviceSongs(const QList<std::shared_ptr<PCDeviceAudio>>& songs)
{
    return boardArchiveList(songs, [](const PCDeviceAudio& song) { return QVariant(song.encodeWithCoder()); });
}

QList<std::shared_ptr<PCDeviceAudio>> QVMusicPasteboard::unarchiveDeviceSongs(const QByteArray& archive)
{
    QList<std::shared_ptr<PCDeviceAudio>> songs;
    for (const QVariant& entry : boardArchiveEntries(archive)) {
        if (entry.metaType().id() != QMetaType::QByteArray)
            continue;
        if (auto song = PCDeviceAudio::initWithCoder(entry.toByteArray()))
            songs.append(std::move(song));
    }
    return songs;
}

QByteArray QVMusicPasteboard::archiveRows(const QList<int>& rows)
{
    QList<QVariant> entries;
    for (const int row : rows)
        entries.append(row);
    QByteArray archive;
    QDataStream stream(&archive, QIODevice::WriteOnly);
    stream.setVersion(kBoardStreamVersion);
    stream << kBoardArchiveVersion << entries;
    return archive;
}

QList<int> QVMusicPasteboard::unarchiveRows(const QByteArray& archive)
{
    QList<int> rows;
    for (const QVariant& entry : boardArchiveEntries(archive)) {
        bool ok = false;
        const int row = entry.toInt(&ok);
        if (ok)
            rows.append(row);
    }
    return rows;
}

void QVMusicPasteboard::writeSongs(QMimeData& data, const PCMusicContentList& songs, const QString& playlistID,
                                   const std::optional<QList<int>>& playlistRows)
{
    boardDeclare(data);
    data.setData(mimeFormat(musicFilesType), archiveSongs(songs));
    if (!playlistID.isEmpty())
        data.setData(mimeFormat(playlistIDType), playlistID.toUtf8());
    if (playlistRows)
        data.setData(mimeFormat(playlistRowType), archiveRows(*playlistRows));
}

void QVMusicPasteboard::writeGroups(QMimeData& data, const QVMusicGroupList& groups, const QString& playlistID)
{
    boardDeclare(data);
    data.setData(mimeFormat(musicGroupType), archiveGroups(groups));
    if (!playlistID.isEmpty())
        data.setData(mimeFormat(playlistIDType), playlistID.toUtf8());
}

QString QVMusicPasteboard::playlistIDOfDraggedGroups(const QVMusicGroupList& groups)
{
    if (groups.size() == 1 && groups.first() && groups.first()->groupType() == QVMusicGroupContent::TypePlaylist)
        return groups.first()->uuid();
    return {};
}

void QVMusicPasteboard::writeDetailGroups(QMimeData& data, const QVMusicGroupList& groups)
{
    boardDeclare(data);
    data.setData(mimeFormat(musicDetailGroupType), archiveGroups(groups));
    if (!groups.isEmpty() && groups.first() && groups.first()->groupType() == QVMusicGroupContent::TypePlaylist
        && !groups.first()->uuid().isEmpty())
        data.setData(mimeFormat(playlistIDType), groups.first()->uuid().toUtf8());
}

void QVMusicPasteboard::writeDeviceSongs(QMimeData& data, const QList<std::shared_ptr<PCDeviceAudio>>& songs,
                                         const QString& phonePlaylistID)
{
    boardDeclare(data);
    data.setData(mimeFormat(deviceMusicFilesType), archiveDeviceSongs(songs));
    if (!phonePlaylistID.isEmpty())
        data.setData(mimeFormat(playlistIDType), phonePlaylistID.toUtf8());
}

QVMusicPasteboard::DeviceSongsDrag QVMusicPasteboard::deviceSongsDrag(
    const QList<std::shared_ptr<PCDeviceAudio>>& songs, const QString& phonePlaylistID,
    const std::shared_ptr<PCSyncDevice>& phone)
{
    QStringList phonePaths;
    for (const auto& song : songs) {
        if (song && !song->devicePath().isEmpty())
            phonePaths.append(song->devicePath());
    }
    PCPhoneDragOut::DragData staged = PCPhoneDragOut::sharedPCPhoneDragOut()->dragDataOfPhoneMedia(phonePaths, phone);
    DeviceSongsDrag drag;
    drag.stagingFolder = staged.stagingFolder;
    const QList<QUrl> files = staged.mimeData ? staged.mimeData->urls() : QList<QUrl>();
    drag.mimeData = std::make_unique<QMimeData>();
    writeDeviceSongs(*drag.mimeData, songs, phonePlaylistID);
    if (!files.isEmpty())
        drag.mimeData->setUrls(files);
    return drag;
}

bool QVMusicPasteboard::hasType(const QMimeData& data, const QString& typeName)
{
    return data.hasFormat(mimeFormat(typeName));
}

PCMusicContentList QVMusicPasteboard::songs(const QMimeData& data)
{
    return unarchiveSongs(boardPayloadOf(data, musicFilesType));
}

QVMusicGroupList QVMusicPasteboard::groups(const QMimeData& data)
{
    return unarchiveGroups(boardPayloadOf(data, musicGroupType));
}

QVMusicGroupList QVMusicPasteboard::detailGroups(const QMimeData& data)
{
    return unarchiveGroups(boardPayloadOf(data, musicDetailGroupType));
}

QList<std::shared_ptr<PCDeviceAudio>> QVMusicPasteboard::deviceSongs(const QMimeData& data)
{
    return unarchiveDeviceSongs(boardPayloadOf(data, deviceMusicFilesType));
}

QString QVMusicPasteboard::playlistID(const QMimeData& data)
{
    if (!hasType(data, playlistIDType))
        return {};
    return QString::fromUtf8(boardPayloadOf(data, playlistIDType));
}

QList<int> QVMusicPasteboard::playlistRows(const QMimeData& data)
{
    return unarchiveRows(boardPayloadOf(data, playlistRowType));
}

QVMusicPasteboard::NodeKind QVMusicPasteboard::nodeKind(const QString& viewPath, const QString& nodeId)
{
    if (nodeId == kBoardMacAddPlaylistID)
        return NodeKind::MacAddPlaylist;
    if (nodeId == kBoardPhoneAddPlaylistID)
        return NodeKind::PhoneAddPlaylist;
    if (nodeId == kBoardPhoneNodeID)
        return NodeKind::Phone;
    if (viewPath == kBoardMacPlaylistPath)
        return NodeKind::MacPlaylist;
    if (viewPath == kBoardPhonePlaylistPath)
        return NodeKind::PhonePlaylist;
    return NodeKind::Other;
}

QVMusicPasteboard::PayloadType QVMusicPasteboard::payloadType(const QMimeData& data)
{
    if (hasType(data, musicGroupType))
        return PayloadType::MusicGroup;
    if (hasType(data, musicFilesType))
        return PayloadType::MusicFiles;
    if (hasType(data, musicDetailGroupType))
        return PayloadType::MusicDetailGroup;
    if (hasType(data, deviceMusicFilesType))
        return PayloadType::DeviceMusicFiles;
    return PayloadType::None;
}

QString QVMusicPasteboard::playlistIDOfNode(const QString& nodeId)
{
    const qsizetype bar = nodeId.indexOf(u'|');
    return bar < 0 ? nodeId : nodeId.left(bar);
}

QVMusicPasteboard::TreeDropValidation QVMusicPasteboard::validateTreeDrop(bool hasTarget, NodeKind kind,
                                                                           const QString& nodeId, PayloadType payload,
                                                                           const QString& pasteboardPlaylistID,
                                                                           int childIndex)
{
    if (!hasTarget)
        return {};
    const TreeDropValidation refused{Qt::IgnoreAction,
                                     childIndex < 0 ? Cursor::OperationNotAllowed : Cursor::Unchanged};
    if (payload == PayloadType::None)
        return refused;
    switch (kind) {
    case NodeKind::MacPlaylist:
    case NodeKind::PhonePlaylist:
        if (pasteboardPlaylistID.isEmpty())
            return {Qt::CopyAction, Cursor::DragCopy};
        if (pasteboardPlaylistID != playlistIDOfNode(nodeId))
            return {Qt::MoveAction, Cursor::DragCopy};
        return refused; // a playlist dropped onto itself
    case NodeKind::MacAddPlaylist:
    case NodeKind::PhoneAddPlaylist:
        return {Qt::CopyAction, Cursor::DragCopy};
    case NodeKind::Phone:
        // Library songs go to the phone; the phone's own songs are there.
        if (payload == PayloadType::DeviceMusicFiles)
            return refused;
        return {Qt::CopyAction, Cursor::DragCopy};
    case NodeKind::Other:
        break;
    }
    return refused;
}

QVMusicPasteboard::TreeDropCall QVMusicPasteboard::treeDropCall(NodeKind kind, PayloadType payload)
{
    const bool library = kind == NodeKind::MacPlaylist || kind == NodeKind::MacAddPlaylist;
    const bool phone = kind == NodeKind::PhonePlaylist || kind == NodeKind::PhoneAddPlaylist || kind == NodeKind::Phone;
    if (!library && !phone)
        return TreeDropCall::Nothing;
    if (kind == NodeKind::Phone && payload == PayloadType::DeviceMusicFiles)
        return TreeDropCall::Nothing;
    switch (payload) {
    case PayloadType::MusicFiles:
        if (phone)
            return TreeDropCall::DragMusicToDevicePlaylist;
        return kind == NodeKind::MacAddPlaylist ? TreeDropCall::AddMusicToNewPlaylist : TreeDropCall::AddMusicToPlaylist;
    case PayloadType::MusicGroup:
        if (phone)
            return TreeDropCall::DragMusicGroupToDevicePlaylist;
        return kind == NodeKind::MacAddPlaylist ? TreeDropCall::AddMusicGroupToNewPlaylist
                                                : TreeDropCall::AddMusicGroupToPlaylist;
    case PayloadType::MusicDetailGroup:
        return phone ? TreeDropCall::DragMusicDetailGroupToDevicePlaylist : TreeDropCall::DragMusicDetailGroupToPlaylist;
    case PayloadType::DeviceMusicFiles:
        return phone ? TreeDropCall::DragMusicFromDeviceToDevice : TreeDropCall::DragMusicFromDevice;
    case PayloadType::None:
        break;
    }
    return TreeDropCall::Nothing;
}

bool QVMusicPasteboard::isAcceptableFilePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists()) {
        PCLogControl::outputLog("dragfromPC:Path[%s],isExist[%d],isDir[%d]", qPrintable(path), 0, 0);
        return false;
    }
    if (info.isDir())
        return true;
    const PCMimeEntry* mime = PCMime::getMimeType(info.suffix());
    if (!mime) {
        PCLogControl::outputLog("not supprted:%s", qPrintable(path));
        return false;
    }
    if (boardIsMusicClass(mime->mediaClass))
        return true;
    PCLogControl::outputLog("mediaClass:%s not support:%s", qPrintable(mime->mediaClass), qPrintable(path));
    return false;
}

Qt::DropAction QVMusicPasteboard::validateFileDropOnTable(QVTableView* table, const QDropEvent* drop)
{
    if (!drop || !drop->mimeData() || !drop->mimeData()->hasUrls())
        return Qt::IgnoreAction;
    if (!fileDropIsAcceptable(droppedFilePaths(*drop->mimeData())))
        return Qt::IgnoreAction;
    // The whole table takes the files: no row is marked.
    if (table)
        table->setDropIndicatorShown(false);
    return Qt::CopyAction;
}

QStringList QVMusicPasteboard::filesDroppedFromOutside(const QVTableView* table, const QDropEvent* drop)
{
    if (!drop || !drop->mimeData())
        return {};
    if (table && (drop->source() == table || drop->source() == table->viewport()))
        return {};
    return droppedFilePaths(*drop->mimeData());
}

bool QVMusicPasteboard::fileDropIsAcceptable(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (isAcceptableFilePath(path))
            return true;
    }
    return false;
}

QStringList QVMusicPasteboard::foldersToImport(const QStringList& paths, QStringList* filesFolders)
{
    QStringList candidates;
    QSet<QString> droppedFolders;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (!info.exists()) {
            PCLogControl::outputLog("dragfromPC:Path[%s],isExist[%d],isDir[%d]", qPrintable(path), 0, 0);
            continue;
        }
        const QString folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
        if (info.isDir())
            droppedFolders.insert(folder);
        if (!candidates.contains(folder))
            candidates.append(folder);
    }
    const QStringList roots = QVDirectoryHelper::findRootDir(candidates);
    if (filesFolders) {
        filesFolders->clear();
        for (const QString& root : roots) {
            if (!droppedFolders.contains(root))
                filesFolders->append(root);
        }
    }
    return roots;
}

bool QVMusicPasteboard::importDroppedFiles(const QStringList& paths)
{
    QStringList filesFolders;
    const QStringList roots = foldersToImport(paths, &filesFolders);
    if (roots.isEmpty())
        return false;
    QStringList folders;
    for (const QString& root : roots) {
        if (!filesFolders.contains(root))
            folders.append(root);
    }
    // A dropped file brings its whole folder: the user sees which folders
    // before they are added.
    if (!filesFolders.isEmpty()) {
        OBLPresenter::MessageBox box;
        box.key = importFoldersQuestionKey;
        box.title = OBLLocalization::localizedString(QStringLiteral("Music_ImportFoldersTitle"));
        const QString format = OBLLocalization::localizedString(importFoldersQuestionKey);
        const QString list = filesFolders.join(QLatin1Char('\n'));
        box.text = format.contains(QLatin1String("%1")) ? format.arg(list) : format + QLatin1Char('\n') + list;
        box.buttons = {{OBLLocalization::localizedString(QStringLiteral("IDS_CANCEL")), kBoardCancel},
                       {OBLLocalization::localizedString(QStringLiteral("IDS_OK")), kBoardOk}};
        box.defaultResult = kBoardOk;
        box.cancelResult = kBoardCancel;
        if (OBLPresenter::shared()->showMessageBox(box) == kBoardOk)
            folders.append(filesFolders);
    }
    if (folders.isEmpty())
        return false;
    FolderImport import;
    {
        const std::scoped_lock lock(boardFolderImportMutex);
        import = boardFolderImportSlot();
    }
    if (import)
        return import(folders);
    return PCMediaOperation::sharedPCMediaOperation()->importMusicDirectory(folders);
}

QVMusicPasteboard::FolderImport QVMusicPasteboard::setFolderImport(FolderImport import)
{
    const std::scoped_lock lock(boardFolderImportMutex);
    return std::exchange(boardFolderImportSlot(), std::move(import));
}

bool QVMusicPasteboard::isMusicFile(const QFileInfo& file)
{
    const PCMimeEntry* mime = PCMime::getMimeType(file.suffix());
    return mime && boardIsMusicClass(mime->mediaClass);
}

QStringList QVMusicPasteboard::musicFilesOfDrop(const QStringList& paths)
{
    return QVFolderWalker::walk(paths, &isMusicFile);
}

QStringList QVMusicPasteboard::droppedFilePaths(const QMimeData& data)
{
    QStringList paths;
    if (!data.hasUrls())
        return paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}
