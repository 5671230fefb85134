// The detail page's on-phone side: the songs' statuses kept current when
// the state pool announces changes (a playlist page compares its songs
// with the phone's copy of the playlist), and the sends and removals of
// songs and whole rows.
#include "QVMusicDetailViewController.h"

#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLOperationQueue.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "QVMusicPhoneRemoval.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVMusicDetailCVDataSource.h"
#include "QVMusicDetailCellViewController.h"
#include "QVMusicDetailPlaylistMap.h"
#include "QVOBLTask.h"
#include "QVPageShell.h"
#include "QVTableView.h"

namespace {

constexpr int kDetailSendOperation = 100;
constexpr int kDetailRemoveOperation = 101;

QString detailPhoneText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

void QVMusicDetailViewController::notifyUpdateAllMediasMapStatus(const OBLNotification&)
{
    updateWholeMapStatus();
}

void QVMusicDetailViewController::notifyUpdatePlaylistMapStatus(const OBLNotification&)
{
    updateWholeMapStatus();
}

void QVMusicDetailViewController::notifyUpdatePartialMapStatus(const OBLNotification& notification)
{
    const auto* changes = std::any_cast<PCPartialMapChange>(&notification.object());
    if (!changes || (changes->updateArray.isEmpty() && changes->relatedUpdateArray.isEmpty()))
        return;
    updatePartialMapStatus(*changes);
}

void QVMusicDetailViewController::updateWholeMapStatus()
{
    if (!OBLMainThread::isMainThread()) {
        m_hops.later([this] { updateWholeMapStatus(); });
        return;
    }
    const QVMusicGroupContentPtr group = musicContent();
    if (m_cellVCDic.isEmpty() || !group)
        return;
    switch (group->groupType()) {
    case QVMusicGroupContent::TypeArtist:
    case QVMusicGroupContent::TypeAlbum:
    case QVMusicGroupContent::TypeGenre:
        refreshStatuses(
            [] {
                return SongStatus([](const PCMusicContent& song) {
                    return PCMapPool::sharedPCMapPool()->fetchMusicMapStatus(song.musicUUID());
                });
            },
            std::nullopt);
        break;
    case QVMusicGroupContent::TypePlaylist:
        refreshStatuses(
            [group] {
                const int pooled = PCMapPool::sharedPCMapPool()->fetchPlaylistMapStatus(group->uuid());
                auto map = std::make_shared<QVMusicDetailPlaylistMap>(
                    QVMusicDetailPlaylistMap::isPlaylistMaped(*group, pooled));
                if (map->isMapped() && pooled <= 0)
                    return SongStatus([map](const PCMusicContent& song) { return map->musicMapStatusInPlaylist(song); });
                return SongStatus([pooled](const PCMusicContent&) { return pooled; });
            },
            std::nullopt);
        break;
    default:
        break;
    }
}

void QVMusicDetailViewController::updatePartialMapStatus(const PCPartialMapChange& changes)
{
    if (!OBLMainThread::isMainThread()) {
        m_hops.later([this, changes] { updatePartialMapStatus(changes); });
        return;
    }
    const QVMusicGroupContentPtr group = musicContent();
    if (m_cellVCDic.isEmpty() || !group)
        return;
    if (group->groupType() == QVMusicGroupContent::TypePlaylist) {
        updateWholeMapStatus();
        return;
    }
    // The related items are refreshed only beside changed ones.
    if (changes.updateArray.isEmpty())
        return;
    QSet<QString> ids;
    const auto collect = [&ids](const QList<PCMapItem>& items) {
        for (const PCMapItem& item : items) {
            if (const auto* file = std::get_if<std::shared_ptr<PCMediaFile>>(&item); file && *file)
                ids.insert((*file)->mediaID().value_or(QString()));
            else if (const auto* song = std::get_if<std::shared_ptr<PCMusicContent>>(&item); song && *song)
                ids.insert((*song)->musicUUID());
        }
    };
    collect(changes.updateArray);
    collect(changes.relatedUpdateArray);
    refreshStatuses(
        [] {
            return SongStatus([](const PCMusicContent& song) {
                return PCMapPool::sharedPCMapPool()->fetchMusicMapStatus(song.musicUUID());
            });
        },
        ids);
}

void QVMusicDetailViewController::refreshStatuses(std::function<SongStatus()> prepare,
                                                  const std::optional<QSet<QString>>& onlyIDs)
{
    // The cells and their songs as shown now; the statuses are computed on
    // the background lane and given to the songs on the main thread.
    struct Row
    {
        QPointer<QVMusicDetailCellViewController> cell;
        PCMusicContentList songs;
    };
    QList<Row> rows;
    for (QVMusicDetailCellViewController* cell : cellsInRowOrder()) {
        PCMusicContentList songs;
        for (const PCMusicContentPtr& song : cell->songsArr()) {
            if (!song->musicUUID().isEmpty() && (!onlyIDs || onlyIDs->contains(song->musicUUID())))
                songs.append(song);
        }
        rows.append({cell, songs});
    }
    m_backgroundQueue->addOperation([rows, prepare = std::move(prepare)] {
        const SongStatus status = prepare();
        QList<QList<int>> statuses;
        for (const Row& row : rows) {
            QList<int> values;
            for (const PCMusicContentPtr& song : row.songs)
                values.append(status(*song));
            statuses.append(values);
        }
        OBLMainThread::async([rows, statuses] {
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const Row& row = rows.at(i);
                for (qsizetype j = 0; j < row.songs.size(); ++j)
                    row.songs.at(j)->setMusicMapStatus(statuses.at(i).at(j));
                if (!row.cell)
                    continue;
                row.cell->refreshDeviceIndicator();
                if (QVTableView* table = row.cell->tableView())
                    table->viewport()->update();
            }
        });
    });
}

// --- Phone actions ------------------------------------------------------------------

bool QVMusicDetailViewController::transferGuard(bool send) const
{
    const auto body = MessageBody::sharedMessageBody();
    if (body->isTaskRun() && !MessageBody::allowMultTaskRunPool()) {
        ShowMessageBox(detailPhoneText(send ? "Unabletosendtophone" : "Unable_remove_from_phone"), 1,
                       body->loadingMessageBodyFromTask());
        return false;
    }
    return true;
}

void QVMusicDetailViewController::addToDevice(const PCMusicContentPtr& song, const QVMusicGroupContentPtr& group)
{
    transferSongs(song, group, true);
}

void QVMusicDetailViewController::removeFromDevice(const PCMusicContentPtr& song, const QVMusicGroupContentPtr& group)
{
    transferSongs(song, group, false);
}

void QVMusicDetailViewController::transferSongs(const PCMusicContentPtr& song, const QVMusicGroupContentPtr& group,
                                                bool send)
{
    if (!transferGuard(send))
        return;
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    // The phone's copy goes for good: the user agrees first, to the songs
    // the click takes (the selection it is in, or the song alone). A
    // playlist's row only takes them out of the phone's playlist.
    if (!send && !(group && group->groupType() == QVMusicGroupContent::TypePlaylist)) {
        if (!song || !group)
            return;
        const QVariantMap selected = center->getSelectionDict();
        if (!QVMusicPhoneRemoval::confirm(selected.contains(song->musicUUID()) ? selected.size() : 1))
            return;
    }
    QVPageShell::shared()->loadWaitWindowThen(
        send ? kDetailSendOperation : kDetailRemoveOperation, int(center->selectedMediaCount()),
        [this, alive = std::weak_ptr<int>(m_alive), song, group, send] {
            if (!alive.lock() || !song || !group)
                return;
            m_backgroundQueue->addOperation([song, group, send] {
                QStringList ids;
                PCMusicContentList songs;
                const QVariantMap selected =
                    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDict();
                // A click on a selected song takes the whole selection; on
                // another song, that song alone.
                if (!selected.isEmpty() && selected.contains(song->musicUUID())) {
                    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
                        ids.append(it.key());
                        songs.append(PCMusicContent::initWithDic(it.value().toMap()));
                    }
                } else {
                    ids = {song->musicUUID()};
                    songs = {song};
                }
                PCLogControl::outputLog(send ? "send to phone music meidaID:(%s)"
                                             : "remove from phone music meidaID:(%s)",
                                        qPrintable(song->musicUUID()));
                const auto operation = PCMediaOperation::sharedPCMediaOperation();
                if (group->groupType() == QVMusicGroupContent::TypePlaylist) {
                    const QVariant userData = QVariant::fromValue(songs);
                    if (send)
                        operation->sendMusicToDevicePlaylist(ids, group->musicPlaylist(), QString(), userData);
                    else
                        operation->removeMusicFromDevicePlaylist(ids, group->musicPlaylist(), QString(), userData);
                    return;
                }
                PCMediaOperation::UserData userData;
                for (const PCMusicContentPtr& each : songs)
                    userData.append(each);
                if (send)
                    operation->sendMediaToDevice(ids, PCMediaOperation::MediaTypeMusic, QString(), userData);
                else
                    operation->removeMediaFromDevice(ids, QString(), userData);
            });
        });
}

void QVMusicDetailViewController::albumItemAddToDevice(const QVMusicGroupContentPtr& group)
{
    transferGroup(group, true);
}

void QVMusicDetailViewController::albumItemRemoveFromDevice(const QVMusicGroupContentPtr& group)
{
    transferGroup(group, false);
}

void QVMusicDetailViewController::transferGroup(const QVMusicGroupContentPtr& group, bool send)
{
    if (!transferGuard(send) || !group || m_cellVCDic.isEmpty())
        return;
    QVMusicDetailCellViewController* cell = cellForGroup(group->uuid());
    const PCMusicContentList songs = cell ? cell->songsArr() : PCMusicContentList();
    if (!send && !QVMusicPhoneRemoval::confirm(songs.size()))
        return;
    const int kind = getDeviceIndictorOpTypeFromGroup(group->groupType());
    QVPageShell::shared()->loadWaitWindowThen(
        send ? kDetailSendOperation : kDetailRemoveOperation, int(songs.size()),
        [this, alive = std::weak_ptr<int>(m_alive), group, songs, send, kind] {
            if (!alive.lock())
                return;
            m_backgroundQueue->addOperation([group, songs, send, kind] {
                PCLogControl::outputLog(send ? "send to phone music groupUUUID:(%s)"
                                             : "remove from phone music groupUUUID:(%s)",
                                        qPrintable(group->uuid()));
                PCMediaOperation::UserData userData;
                for (const PCMusicContentPtr& song : songs)
                    userData.append(song);
                const auto operation = PCMediaOperation::sharedPCMediaOperation();
                if (send)
                    operation->sendMediaGroupToDevice(PCMediaOperation::MusicGroups{group}, QString(), userData,
                                                      kind);
                else
                    operation->removeMediaGroupFromDevice(PCMediaOperation::MusicGroups{group}, QString(), userData,
                                                          kind);
            });
        });
}

int QVMusicDetailViewController::getDeviceIndictorOpTypeFromGroup(int groupType)
{
    switch (groupType) {
    case QVMusicGroupContent::TypeArtist:
        return 4;
    case QVMusicGroupContent::TypePlaylist:
        return 2;
    case QVMusicGroupContent::TypeGenre:
        return 5;
    default:
        return 1;
    }
}
