// The music tree's drops: dragged songs, groups, detail groups and phone
// songs onto a playlist row or an add-playlist row. The decisions are the
// pasteboard's (QVMusicPasteboard::validateTreeDrop and treeDropCall); this
// resolves the target row and makes the media operation's call.
#include "QVNaviMusicController.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceAudio.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "QVMusicPasteboard.h"
#include "QVOutlineView.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

using MusicTreeBoard = QVMusicPasteboard;

MusicTreeBoard::NodeKind musicTreeNodeKind(const QVOutlineBaseNodePtr& node)
{
    return node ? MusicTreeBoard::nodeKind(node->viewPath(), node->nodeId()) : MusicTreeBoard::NodeKind::Other;
}

} // namespace

Qt::DropAction QVNaviMusicController::outlineViewValidateDrop(const QMimeData* data,
                                                             const QVOutlineBaseNodePtr& proposedItem,
                                                             int proposedChildIndex)
{
    if (!data || !proposedItem)
        return Qt::IgnoreAction;
    // The cursor the decision names is the drag's own: a copy or move shows
    // its cursor, a refusal the not-allowed one, without touching a stack.
    return MusicTreeBoard::validateTreeDrop(true, musicTreeNodeKind(proposedItem), proposedItem->nodeId(), MusicTreeBoard::payloadType(*data),
                                   MusicTreeBoard::playlistID(*data), proposedChildIndex)
        .operation;
}

bool QVNaviMusicController::outlineViewAcceptDrop(const QMimeData* data, const QVOutlineBaseNodePtr& item, int,
                                                  bool fromThisTree)
{
    if (fromThisTree || !data || !item)
        return false;
    const MusicTreeBoard::PayloadType payload = MusicTreeBoard::payloadType(*data);
    const MusicTreeBoard::NodeKind kind = musicTreeNodeKind(item);
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    QString playlistID;
    QString playlistName;
    switch (kind) {
    case MusicTreeBoard::NodeKind::MacAddPlaylist:
        if (!operation->createPlaylistInComputer(QString(), playlistID, playlistName) || playlistID.isEmpty())
            return false;
        break;
    case MusicTreeBoard::NodeKind::MacPlaylist:
        playlistID = item->nodeId();
        playlistName = item->nodeTitle();
        break;
    case MusicTreeBoard::NodeKind::PhoneAddPlaylist: {
        const std::optional<QString> name = operation->createPlaylistInDevice();
        if (!name || name->isEmpty())
            return false;
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification(QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST)));
        playlistName = *name;
        break;
    }
    case MusicTreeBoard::NodeKind::PhonePlaylist:
        playlistName = item->nodeTitle();
        break;
    case MusicTreeBoard::NodeKind::Phone:
        // The songs go to the phone, in no playlist (an empty name).
        break;
    case MusicTreeBoard::NodeKind::Other:
        return true;
    }

    QVariantList infos;
    PCMediaOperation::MediaFileList files;
    PCMediaOperation::DeviceAudioList phoneSongs;
    switch (payload) {
    case MusicTreeBoard::PayloadType::MusicFiles:
        for (const PCMusicContentPtr& song : MusicTreeBoard::songs(*data)) {
            if (!song || song->musicUUID().isEmpty())
                continue;
            infos.append(song->infoForSong());
            if (const auto file = song->getMediaFileWithID(song->musicUUID()))
                files.append(file);
        }
        break;
    case MusicTreeBoard::PayloadType::MusicGroup:
    case MusicTreeBoard::PayloadType::MusicDetailGroup: {
        const QVMusicGroupList groups =
            payload == MusicTreeBoard::PayloadType::MusicGroup ? MusicTreeBoard::groups(*data) : MusicTreeBoard::detailGroups(*data);
        for (const QVMusicGroupContentPtr& group : groups) {
            if (group && !group->uuid().isEmpty())
                infos.append(group->infoForMusicGroup());
        }
        break;
    }
    case MusicTreeBoard::PayloadType::DeviceMusicFiles:
        phoneSongs = MusicTreeBoard::deviceSongs(*data);
        break;
    case MusicTreeBoard::PayloadType::None:
        return true;
    }

    switch (MusicTreeBoard::treeDropCall(kind, payload)) {
    case MusicTreeBoard::TreeDropCall::AddMusicToNewPlaylist:
        if (!infos.isEmpty())
            operation->addMusicToNewPlaylist(infos, playlistID);
        break;
    case MusicTreeBoard::TreeDropCall::AddMusicToPlaylist:
        if (!infos.isEmpty())
            operation->addMusicToPlaylist(infos, playlistID);
        break;
    case MusicTreeBoard::TreeDropCall::DragMusicToDevicePlaylist:
        if (!files.isEmpty())
            operation->dragMusicToDevicePlaylist(files, playlistName);
        break;
    case MusicTreeBoard::TreeDropCall::AddMusicGroupToNewPlaylist:
        if (!infos.isEmpty())
            operation->addMusicGroupToNewPlaylist(infos, playlistID);
        break;
    case MusicTreeBoard::TreeDropCall::AddMusicGroupToPlaylist:
        if (!infos.isEmpty())
            operation->addMusicGroupToPlaylist(infos, playlistID);
        break;
    case MusicTreeBoard::TreeDropCall::DragMusicGroupToDevicePlaylist:
        if (!infos.isEmpty())
            operation->dragMusicGroupToDevicePlaylist(infos, playlistName);
        break;
    case MusicTreeBoard::TreeDropCall::DragMusicDetailGroupToPlaylist:
        if (!infos.isEmpty())
            operation->dragMusicDetailGroupToPlaylist(infos, playlistID);
        break;
    case MusicTreeBoard::TreeDropCall::DragMusicDetailGroupToDevicePlaylist:
        if (!infos.isEmpty())
            operation->dragMusicDetailGroupToDevicePlaylist(infos, playlistName);
        break;
    case MusicTreeBoard::TreeDropCall::DragMusicFromDevice:
        if (!phoneSongs.isEmpty()) {
            operation->dragMusicFromDevice(phoneSongs, playlistID, playlistName);
            OBLNotificationCenter::defaultCenter()->post(
                OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST), playlistID));
        }
        break;
    case MusicTreeBoard::TreeDropCall::DragMusicFromDeviceToDevice:
        if (!phoneSongs.isEmpty())
            operation->dragMusicFromDeviceToDevice(phoneSongs, playlistName, MusicTreeBoard::playlistID(*data));
        break;
    case MusicTreeBoard::TreeDropCall::Nothing:
        break;
    }
    return true;
}

bool QVNaviMusicController::handleDragEvent(QEvent* event)
{
    QVOutlineView* outline = outlineView();
    auto* drop = static_cast<QDropEvent*>(event);
    const QModelIndex index = outline->indexAt(drop->position().toPoint());
    const QVOutlineBaseNodePtr item = index.isValid() ? itemAtRow(outline->rowOf(index)) : QVOutlineBaseNodePtr();
    // The pointer on a row proposes the row itself, never a place between
    // its children.
    constexpr int ontoItem = -1;
    const bool fromThisTree = drop->source() == outline || drop->source() == outline->viewport();
    if (event->type() == QEvent::Drop) {
        const Qt::DropAction action =
            fromThisTree ? Qt::IgnoreAction : outlineViewValidateDrop(drop->mimeData(), item, ontoItem);
        const bool accepted = action != Qt::IgnoreAction && (drop->possibleActions() & action)
                              && outlineViewAcceptDrop(drop->mimeData(), item, ontoItem, fromThisTree);
        PCLogControl::outputLog("NaviMusic drop on %s accepted:%d", qPrintable(item ? item->nodeId() : QString()),
                                int(accepted));
        // The drop answers the operation its row answered while hovered.
        if (accepted) {
            drop->setDropAction(action);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    if (event->type() == QEvent::DragEnter) {
        // Enter takes any drag the tree may know, so that moves over the
        // rows are asked row by row.
        if (MusicTreeBoard::payloadType(*drop->mimeData()) == MusicTreeBoard::PayloadType::None)
            drop->ignore();
        else
            drop->acceptProposedAction();
        return true;
    }
    auto* move = static_cast<QDragMoveEvent*>(event);
    const Qt::DropAction action = fromThisTree ? Qt::IgnoreAction
                                               : outlineViewValidateDrop(drop->mimeData(), item, ontoItem);
    if (action == Qt::IgnoreAction || !(move->possibleActions() & action)) {
        move->ignore();
    } else {
        move->setDropAction(action);
        move->accept();
    }
    return true;
}

bool QVNaviMusicController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) && isViewLoaded()
        && watched == outlineView()->viewport())
        return handleDragEvent(event);
    if (type == QEvent::DragLeave && isViewLoaded() && watched == outlineView()->viewport())
        return true;
    return QVNaviViewController::eventFilter(watched, event);
}
