#include "QVMusicListTVUILogic.h"

#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "PCLogControl.h"
#include "PCPlaylistCollection.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicListTVDataSource.h"
#include "QVMusicPasteboard.h"
#include "QVTableView.h"

#include <QDropEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>

namespace {

QList<int> trackListSelectedRows(const QAbstractItemView* table)
{
    QList<int> rows;
    if (!table || !table->selectionModel())
        return rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void trackListSetParentGroup(PCMusicContent& song, const QVMusicGroupContent& group)
{
    song.setParentGroupUUID(group.uuid());
    song.setParentGroupName(group.groupType() == QVMusicGroupContent::TypePlaylist ? group.musicPlaylist()
                                                                                    : group.musicAlbum());
}

void trackListStoreSelection(const QVariantList& items, const QVariantMap& byID)
{
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->selectLibrarySongs(items, byID, items.size());
}

} // namespace

void QVMusicListTVUILogic::setPage(QVMusicDetailViewController* page)
{
    m_page = page;
}

void QVMusicListTVUILogic::tableViewSelectionDidChange(QVTableView* table)
{
    const auto source = dataSource();
    if (!source)
        return;
    const QVMusicGroupContentPtr group = source->musicContent();
    if (!group)
        return;
    updateMediaSelectionCenter(trackListSelectedRows(table), source->songsArr(), *group);
    if (auto* page = qobject_cast<QVMusicDetailViewController*>(m_page.data()))
        page->playingMusicWhenSelectChange();
}

void QVMusicListTVUILogic::updateMediaSelectionCenter(const QList<int>& rows, const PCMusicContentList& songs,
                                                      const QVMusicGroupContent& group)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    center->doAction([&](QVMediaSelectionCenter& c) {
        QList<int> ordered = rows;
        std::sort(ordered.begin(), ordered.end());
        QSet<int> selected(ordered.cbegin(), ordered.cend());
        QVariantList items = c.getSelection();
        QVariantMap byID = c.getSelectionDict();
        const QStringList keys = byID.keys();
        // This table's unselected songs leave.
        for (int row = 0; row < songs.size(); ++row) {
            if (selected.contains(row) || !songs[row])
                continue;
            const QString id = songs[row]->musicUUID();
            if (!byID.contains(id))
                continue;
            const QVariant entry = byID.take(id);
            items.removeOne(entry);
        }
        // Its selected songs join; those selected already keep their entry.
        for (const int row : ordered) {
            if (row < 0 || row >= songs.size() || !songs[row])
                continue;
            PCMusicContent& song = *songs[row];
            trackListSetParentGroup(song, group);
            if (keys.contains(song.musicUUID()))
                continue;
            const QVariantMap info = song.infoForSong();
            items.append(info);
            byID.insert(song.musicUUID(), info);
        }
        trackListStoreSelection(items, byID);
    });
}

void QVMusicListTVUILogic::updateMediaSelectionCenterWhenDoubleClick(const PCMusicContentPtr& song,
                                                                     const QVMusicGroupContent& group)
{
    if (!song) {
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
        return;
    }
    trackListSetParentGroup(*song, group);
    const QVariantMap info = song->infoForSong();
    trackListStoreSelection({info}, {{song->musicUUID(), info}});
}

void QVMusicListTVUILogic::doubleClick(QVTableView* table)
{
    const auto source = dataSource();
    if (!table || !source || !source->musicContent())
        return;
    const PCMusicContentPtr song = source->songAtRow(table->currentIndex().row());
    if (!song)
        return;
    updateMediaSelectionCenterWhenDoubleClick(song, *source->musicContent());
    if (const auto player =
            QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->mediaPlayerVC())
        player->playMedia(song->musicUUID(), true);
    table->viewport()->update();
}

QString QVMusicListTVUILogic::tableViewToolTipForCell(QVTableView*, const QRect&, const QString& column, int row,
                                                      QPoint)
{
    const auto source = dataSource();
    if (!source || column != QLatin1String("Indicator"))
        return {};
    const PCMusicContentPtr song = source->songAtRow(row);
    if (!song)
        return {};
    switch (song->musicMapStatus()) {
    case 0:
    case -126:
    case -127:
        return OBLLocalization::localizedString(QStringLiteral("Tips_For_Sendtophone"));
    case 1:
    case 126:
    case 127:
        return OBLLocalization::localizedString(QStringLiteral("Tips_For_Removefromphone"));
    default:
        return {};
    }
}

PCMusicContentList QVMusicListTVUILogic::getDraggedMedias(const PCMusicContentList& songs, const QList<int>& rows)
{
    PCMusicContentList selected;
    for (const QVariant& entry : QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection())
        selected.append(PCMusicContent::initWithDic(entry.toMap()));
    if (rows.size() == 1 && rows.first() >= 0 && rows.first() < songs.size() && songs[rows.first()]) {
        const PCMusicContentPtr& row = songs[rows.first()];
        const bool inSelection = std::any_of(selected.cbegin(), selected.cend(),
                                             [&](const PCMusicContentPtr& s) { return s->isEqual(*row); });
        if (!inSelection)
            return {row};
    }
    return selected;
}

QPixmap QVMusicListTVUILogic::tableViewDragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                                   const QList<int>&, const QEvent* event, QPoint&)
{
    const auto source = dataSource();
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!table || !source || !mouse)
        return {};
    const int row = table->rowAt(table->viewport()->mapFromGlobal(mouse->globalPosition().toPoint()).y());
    const PCMusicContentList songs = source->songsArr();
    if (row < 0 || row >= songs.size())
        return {};
    // The badge counts what the drag carries: the selection across tables.
    return QPixmap::fromImage(
        drawImageWithBadgeNumber(songs[row]->musicName(), long(getDraggedMedias(songs, rows).size())));
}

bool QVMusicListTVUILogic::tableViewWriteRowsWithIndexes(QVTableView*, const QList<int>& rows, QMimeData* pasteboard)
{
    const auto source = dataSource();
    if (!source || !pasteboard)
        return false;
    const QVMusicGroupContentPtr group = source->musicContent();
    const PCMusicContentList songs = getDraggedMedias(source->songsArr(), rows);
    if (group && group->groupType() == QVMusicGroupContent::TypePlaylist)
        QVMusicPasteboard::writeSongs(*pasteboard, songs, group->uuid(), rows);
    else
        QVMusicPasteboard::writeSongs(*pasteboard, songs);
    return true;
}

bool QVMusicListTVUILogic::isOwnPlaylistRowDrag(QVTableView* table, const QDropEvent* drop) const
{
    const auto source = dataSource();
    const QMimeData* data = drop ? drop->mimeData() : nullptr;
    if (!source || !data || !QVMusicPasteboard::hasType(*data, QVMusicPasteboard::playlistRowType))
        return false;
    const QVMusicGroupContentPtr group = source->musicContent();
    if (!group || group->groupType() != QVMusicGroupContent::TypePlaylist)
        return false;
    // Rows of another table (another playlist's, or a drag from elsewhere)
    // would be taken for rows of this list.
    if (drop->source() && drop->source() != table)
        return false;
    return QVMusicPasteboard::playlistID(*data) == group->uuid();
}

Qt::DropAction QVMusicListTVUILogic::tableViewValidateDrop(QVTableView* table, QDropEvent* drop, int, bool)
{
    const QMimeData* data = drop ? drop->mimeData() : nullptr;
    if (!data)
        return Qt::IgnoreAction;
    const QStringList paths = QVMusicPasteboard::droppedFilePaths(*data);
    if (!paths.isEmpty())
        return QVMusicPasteboard::fileDropIsAcceptable(paths) ? Qt::CopyAction : Qt::IgnoreAction;
    if (isOwnPlaylistRowDrag(table, drop))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool QVMusicListTVUILogic::tableViewAcceptDrop(QVTableView* table, QDropEvent* drop, int row, bool)
{
    const QMimeData* data = drop ? drop->mimeData() : nullptr;
    const auto source = dataSource();
    if (!data || !source || !table)
        return false;
    if (isOwnPlaylistRowDrag(table, drop)) {
        const QList<int> rows = QVMusicPasteboard::playlistRows(*data);
        PCMusicContentList songs = source->songsArr();
        if (rows.isEmpty() || std::any_of(rows.cbegin(), rows.cend(), [&](int r) { return r < 0 || r >= songs.size(); }))
            return false;
        // The table's "past the end" is the end of the list.
        const int insertion = row < 0 ? int(songs.size()) : std::min(row, int(songs.size()));
        QStringList before;
        for (const auto& song : songs)
            before.append(song->musicUUID());
        moveObjectsInArrangedObjectsFromIndexes(songs, rows, insertion);
        QStringList after;
        for (const auto& song : songs)
            after.append(song->musicUUID());
        source->setSongsArr(songs);
        const QString playlistID = source->musicContent()->uuid();
        const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
        if (const auto members = reorderedMembers(collection->fetchMusicsFromPlaylistCollection(playlistID), before, after))
            collection->updateMusicArrayWithPlaylistCollection(playlistID, *members);
        else
            PCLogControl::outputLog("playlist %s changed while reordering, order not saved", qPrintable(playlistID));
        // The moved rows, selected at their new place.
        if (auto* controller = dynamic_cast<QVTableViewController*>(table->dragDropDelegate()))
            controller->tableViewReloadData();
        const int first = insertion - rowsAboveRow(insertion, rows);
        if (auto* selection = table->selectionModel()) {
            QItemSelection moved;
            moved.select(table->model()->index(first, 0),
                         table->model()->index(first + int(rows.size()) - 1, table->model()->columnCount() - 1));
            selection->select(moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        table->viewport()->update();
        return true;
    }
    const QStringList paths = QVMusicPasteboard::droppedFilePaths(*data);
    if (paths.isEmpty())
        return false;
    return QVMusicPasteboard::importDroppedFiles(paths);
}

void QVMusicListTVUILogic::moveObjectsInArrangedObjectsFromIndexes(PCMusicContentList& songs,
                                                                   const QList<int>& rows, int insertion)
{
    QList<int> ordered = rows;
    std::sort(ordered.begin(), ordered.end(), std::greater<int>());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    int counter = 0;
    for (const int from : ordered) {
        int take = from;
        if (from >= insertion) {
            take = from + counter;
            ++counter;
        } else {
            --insertion;
        }
        if (take < 0 || take >= songs.size())
            continue;
        const PCMusicContentPtr moved = songs.takeAt(take);
        songs.insert(std::clamp(insertion, 0, int(songs.size())), moved);
    }
}

int QVMusicListTVUILogic::rowsAboveRow(int row, const QList<int>& rows)
{
    return int(std::count_if(rows.cbegin(), rows.cend(), [row](int r) { return r < row; }));
}

std::optional<QStringList> QVMusicListTVUILogic::reorderedMembers(const QStringList& members,
                                                                  const QStringList& shownBefore,
                                                                  const QStringList& shownAfter)
{
    QHash<QString, int> remaining;
    for (const QString& id : shownBefore)
        ++remaining[id];
    QList<qsizetype> positions;
    for (qsizetype position = 0; position < members.size(); ++position) {
        auto it = remaining.find(members.at(position));
        if (it != remaining.end() && it.value() > 0) {
            --it.value();
            positions.append(position);
        }
    }
    if (positions.size() != shownAfter.size())
        return std::nullopt;
    QStringList out = members;
    for (qsizetype i = 0; i < positions.size(); ++i)
        out[positions.at(i)] = shownAfter.at(i);
    return out;
}
