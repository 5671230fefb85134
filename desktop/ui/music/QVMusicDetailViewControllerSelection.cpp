// The detail page's selection across its track tables: clicks, Shift
// ranges, Select All, the arrow keys, Return and Delete, and the selection
// centre's upkeep after queries.
#include "QVMusicDetailViewController.h"

#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCSongTrasaction.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicDetailCVDataSource.h"
#include "QVMusicDetailCellViewController.h"
#include "QVMusicListTVUILogic.h"
#include "QVTableView.h"
#include "VLPredicate.h"

#include <QItemSelectionModel>
#include <QKeyEvent>

#include <algorithm>

namespace {

const QString kDetailSelectionSongClass = QStringLiteral("object.item.audioItem.musicTrack");

QList<int> detailSelectedRowsOf(QVMusicDetailCellViewController* cell)
{
    QList<int> rows;
    QVTableView* table = cell ? cell->tableView() : nullptr;
    if (!table || !table->selectionModel())
        return rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int detailSongCountOf(QVMusicDetailCellViewController* cell)
{
    return cell ? int(cell->songsArr().size()) : 0;
}

// The table shows exactly these rows selected (none for an empty set).
void detailApplyRows(QVMusicDetailCellViewController* cell, const QList<int>& rows)
{
    QVTableView* table = cell ? cell->tableView() : nullptr;
    if (!table || !table->model())
        return;
    QAbstractItemModel* model = table->model();
    QItemSelection selection;
    for (const int row : rows) {
        if (row >= 0 && row < model->rowCount())
            selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    }
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->viewport()->update();
}

QList<int> detailRowRange(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows.append(row);
    return rows;
}

} // namespace

void QVMusicDetailViewController::endFirstShow()
{
    // The user's own selection (a click, a key, Select All) comes first: a
    // first row still loading no longer selects its first song over it.
    m_isFirstShow = false;
    for (const auto& cell : std::as_const(m_cellVCDic)) {
        if (cell)
            cell->setIsFirstShow(false);
    }
}

void QVMusicDetailViewController::selectRows(QVMusicDetailCellViewController* cell, int first, int last, bool)
{
    endFirstShow();
    detailApplyRows(cell, first <= last ? detailRowRange(first, last) : QList<int>());
}

void QVMusicDetailViewController::updateLastSelectCellVC(const QVMusicGroupContent& group, int row)
{
    if (QVMusicDetailCellViewController* cell = cellForGroup(group.uuid()))
        m_lastSelectCellVC = Anchor{group.uuid(), cell, row};
}

void QVMusicDetailViewController::updatePreShiftSelectCellVC(const QVMusicGroupContent& group, int row)
{
    if (QVMusicDetailCellViewController* cell = cellForGroup(group.uuid()))
        m_preShiftDownSelectCellVC = Anchor{group.uuid(), cell, row};
}

void QVMusicDetailViewController::tableViewGerenalMouseDown(QAbstractItemView*, int row, int,
                                                            const QEvent* event,
                                                            const QVMusicGroupContentPtr& group)
{
    if (m_cellVCDic.isEmpty() || !group)
        return;
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (row < 0) {
        // Below the last song: the page's selection goes, in every table.
        endFirstShow();
        deselectAllItems();
        center->clearSelection();
        m_pageState->setIsKeyboardSelectAll(false);
        return;
    }
    m_pageState->setIsKeyboardSelectAll(false);
    const auto* input = dynamic_cast<const QInputEvent*>(event);
    const Qt::KeyboardModifiers modifiers = input ? input->modifiers() : Qt::NoModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // The page's Command click is the Control click here.
    const bool command = modifiers & Qt::ControlModifier;
    QVMusicDetailCellViewController* cell = cellForGroup(group->uuid());
    if (!shift && !command && cell) {
        center->doAction([](QVMediaSelectionCenter& c) {
            c.clearSelectionAry();
            c.clearSelectionDict();
        });
        QVMusicListTVUILogic::updateMediaSelectionCenter({row}, cell->songsArr(), *group);
        for (QVMusicDetailCellViewController* other : cellsInRowOrder()) {
            if (other != cell)
                detailApplyRows(other, {});
        }
    }
    if (shift)
        mouseDownWhenPressShift(cell ? cell->tableView() : nullptr, row, group);
    else
        updatePreShiftSelectCellVC(*group, row);
    updateLastSelectCellVC(*group, row);
}

void QVMusicDetailViewController::mouseDownWhenPressShift(QAbstractItemView*, int row,
                                                          const QVMusicGroupContentPtr& group)
{
    if (m_cellVCDic.isEmpty() || !group)
        return;
    if (!m_preShiftDownSelectCellVC || !cellForGroup(m_preShiftDownSelectCellVC->uuid)) {
        // Before any plain click the range starts at the first song shown.
        QVMusicDetailCellViewController* first = cellAtRow(0);
        if (first && first->albumContent())
            m_preShiftDownSelectCellVC = Anchor{first->albumContent()->uuid(), first, 0};
    }
    QVMusicDetailCellViewController* clicked = cellForGroup(group->uuid());
    if (!clicked)
        return;
    if (!m_preShiftDownSelectCellVC) {
        selectRows(clicked, 0, row);
        return;
    }
    const Anchor anchor = *m_preShiftDownSelectCellVC;
    QVMusicDetailCellViewController* anchorCell = cellForGroup(anchor.uuid);
    const int a = anchor.rowIndex;
    if (anchor.uuid == group->uuid()) {
        for (QVMusicDetailCellViewController* other : cellsInRowOrder()) {
            if (other != clicked)
                detailApplyRows(other, {});
        }
        selectRows(clicked, std::min(a, row), std::max(a, row));
        return;
    }
    const int wa = rowForGroup(anchor.uuid);
    const int wx = rowForGroup(group->uuid());
    const int low = std::min(wa, wx);
    const int high = std::max(wa, wx);
    for (QVMusicDetailCellViewController* other : cellsInRowOrder()) {
        const int w = other->albumContent() ? rowForGroup(other->albumContent()->uuid()) : -1;
        if (w < low || w > high)
            detailApplyRows(other, {});
    }
    for (int w = low + 1; w < high; ++w) {
        if (QVMusicDetailCellViewController* between = cellAtRow(w))
            selectRows(between, 0, detailSongCountOf(between) - 1);
    }
    if (wx < wa) {
        selectRows(clicked, row, detailSongCountOf(clicked) - 1);
        selectRows(anchorCell, 0, a);
    } else {
        selectRows(anchorCell, a, detailSongCountOf(anchorCell) - 1);
        selectRows(clicked, 0, row);
    }
}

void QVMusicDetailViewController::tableViewMouseDown(QAbstractItemView*, int row, int,
                                                     const QVMusicGroupContentPtr& group)
{
    if (m_cellVCDic.isEmpty() || !group)
        return;
    QVMusicDetailCellViewController* cell = cellForGroup(group->uuid());
    const PCMusicContentList songs = cell ? cell->songsArr() : PCMusicContentList();
    if (row < 0 || row >= songs.size())
        return;
    const PCMusicContentPtr song = songs.at(row);
    // Hovered and pressed marks of a status count as the status itself.
    switch (song->musicMapStatus()) {
    case 0:
    case -126:
    case -127:
        addToDevice(song, group);
        break;
    case 1:
    case 126:
    case 127:
        removeFromDevice(song, group);
        break;
    default:
        break;
    }
}

void QVMusicDetailViewController::tableSelectAll(QObject*, QAbstractItemView*, const QVMusicGroupContentPtr&)
{
    selectAllSongs();
}

void QVMusicDetailViewController::selectAllSongs()
{
    if (m_cellVCDic.isEmpty())
        return;
    for (QVMusicDetailCellViewController* cell : cellsInRowOrder())
        selectRows(cell, 0, detailSongCountOf(cell) - 1);
    m_pageState->setIsKeyboardSelectAll(true);
}

bool QVMusicDetailViewController::keyDown(QAbstractItemView* table, QKeyEvent* event,
                                          const QVMusicGroupContentPtr&)
{
    if (m_cellVCDic.isEmpty() || !event)
        return false;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        upTable(shift);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        downTable(shift);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (center->getSelectionCount() > 0) {
            if (const auto player =
                    QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->mediaPlayerVC())
                player->playMedia(QString(), true);
            if (table)
                table->viewport()->update();
        }
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (center->getSelectionCount() == 0)
            return false;
        if (PCSongTrasaction::sharedPCSongTrasaction()->removeFromDisk(PCSongTrasaction::currentSelection()))
            center->clearSelection();
        return true;
    default:
        return false;
    }
}

namespace {

QString detailParentGroupOf(const QVariant& entry)
{
    return entry.toMap().value(QStringLiteral("parentGroupUUID")).toString();
}

} // namespace

void QVMusicDetailViewController::selectFirstSong(const QVMusicGroupList& rows)
{
    if (rows.isEmpty())
        return;
    if (QVMusicDetailCellViewController* first = cellForGroup(rows.first()->uuid())) {
        detailApplyRows(first, {0});
        updateLastSelectCellVC(*rows.first(), 0);
        if (first->tableView())
            first->tableView()->setFocus(Qt::OtherFocusReason);
    } else {
        PCLogControl::outputLog("error, cell not found");
    }
    if (m_wfCollectionVC)
        m_wfCollectionVC->collectionView()->scrollItemToTopByIndex(0);
}

void QVMusicDetailViewController::upTable(bool pressShift)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const QVMusicGroupList rows = m_musicDetailCVDataSource ? m_musicDetailCVDataSource->albumContents()
                                                            : QVMusicGroupList();
    if (center->getSelectionCount() == 0) {
        selectFirstSong(rows);
        return;
    }
    if (center->getSelectionCount() > 1)
        center->orderSelectedMediaAry();
    const QString p = detailParentGroupOf(center->getSelectionAtIndex(0));

    if (pressShift && m_lastSelectCellVC && cellForGroup(m_lastSelectCellVC->uuid)) {
        QVMusicDetailCellViewController* q = cellForGroup(m_lastSelectCellVC->uuid);
        const int w = rowForGroup(m_lastSelectCellVC->uuid);
        const int h = m_lastSelectCellVC->rowIndex;
        QList<int> selected = detailSelectedRowsOf(q);
        QVMusicDetailCellViewController* target = q;
        int newRow;
        if (selected.contains(h - 1)) {
            selected.removeAll(h);
            newRow = h - 1;
        } else if (h > 0) {
            selected.append(h - 1);
            newRow = h - 1;
        } else {
            if (w == 0) {
                PCLogControl::outputLog("current tableView is first cell in music detailView");
                return;
            }
            PCLogControl::outputLog("up to previous tableView in music detailView");
            target = cellAtRow(w - 1);
            if (!target)
                return;
            detailApplyRows(q, {});
            selected = detailSelectedRowsOf(target);
            newRow = detailSongCountOf(target) - 1;
            selected.append(newRow);
        }
        detailApplyRows(target, selected);
        updateLastSelectCellVC(*target->albumContent(), newRow);
        scrollToRow(target, newRow);
        return;
    }

    QVMusicDetailCellViewController* q = cellForGroup(p);
    if (!q) {
        selectFirstSong(rows);
        return;
    }
    for (QVMusicDetailCellViewController* other : cellsInRowOrder()) {
        if (other != q)
            detailApplyRows(other, {});
    }
    const int w = rowForGroup(p);
    const QList<int> selected = detailSelectedRowsOf(q);
    // A table without a selected row (its cell was reused) steps up from
    // below its last row.
    const int f = selected.isEmpty() ? detailSongCountOf(q) : selected.first();
    QVMusicDetailCellViewController* target = q;
    int newRow = f - 1;
    if (f == 0) {
        if (w == 0) {
            PCLogControl::outputLog("current tableView is first cell in music detailView");
            return;
        }
        PCLogControl::outputLog("up to previous tableView in music detailView");
        detailApplyRows(q, {});
        if (QVMusicDetailCellViewController* above = cellAtRow(w - 1)) {
            target = above;
            newRow = detailSongCountOf(above) - 1;
        } else {
            newRow = 0;
        }
    }
    detailApplyRows(target, {newRow});
    updateLastSelectCellVC(*target->albumContent(), newRow);
    scrollToRow(target, newRow);
}

void QVMusicDetailViewController::downTable(bool pressShift)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const QVMusicGroupList rows = m_musicDetailCVDataSource ? m_musicDetailCVDataSource->albumContents()
                                                            : QVMusicGroupList();
    if (center->getSelectionCount() == 0) {
        selectFirstSong(rows);
        return;
    }
    if (center->getSelectionCount() > 1)
        center->orderSelectedMediaAry();
    const QString p = detailParentGroupOf(center->getSelectionAtIndex(center->getSelectionCount() - 1));
    const int rowCount = int(rows.size());

    if (pressShift && m_lastSelectCellVC && cellForGroup(m_lastSelectCellVC->uuid)) {
        QVMusicDetailCellViewController* q = cellForGroup(m_lastSelectCellVC->uuid);
        const int w = rowForGroup(m_lastSelectCellVC->uuid);
        const int o = m_lastSelectCellVC->rowIndex;
        QList<int> selected = detailSelectedRowsOf(q);
        QVMusicDetailCellViewController* target = q;
        int newRow;
        if (selected.contains(o + 1)) {
            selected.removeAll(o);
            newRow = o + 1;
        } else if (o + 1 < detailSongCountOf(q)) {
            selected.append(o + 1);
            newRow = o + 1;
        } else {
            if (w + 1 == rowCount) {
                PCLogControl::outputLog("current tableView is last cell in music detailView");
                return;
            }
            PCLogControl::outputLog("down to next tableView in music detailView");
            target = cellAtRow(w + 1);
            if (!target)
                return;
            selected = detailSelectedRowsOf(target);
            newRow = 0;
            selected.append(newRow);
        }
        detailApplyRows(target, selected);
        updateLastSelectCellVC(*target->albumContent(), newRow);
        scrollToRow(target, newRow);
        return;
    }

    QVMusicDetailCellViewController* q = cellForGroup(p);
    if (!q) {
        selectFirstSong(rows);
        return;
    }
    for (QVMusicDetailCellViewController* other : cellsInRowOrder()) {
        if (other != q)
            detailApplyRows(other, {});
    }
    const int w = rowForGroup(p);
    const QList<int> selected = detailSelectedRowsOf(q);
    const int n = selected.isEmpty() ? -1 : selected.last();
    QVMusicDetailCellViewController* target = q;
    int newRow = n + 1;
    if (n + 1 == detailSongCountOf(q)) {
        if (w + 1 == rowCount) {
            PCLogControl::outputLog("current tableView is last cell in music detailView");
            return;
        }
        PCLogControl::outputLog("down to next tableView in music detailView");
        detailApplyRows(q, {});
        if (QVMusicDetailCellViewController* below = cellAtRow(w + 1)) {
            target = below;
            newRow = 0;
        } else {
            newRow = n;
        }
    }
    detailApplyRows(target, {newRow});
    updateLastSelectCellVC(*target->albumContent(), newRow);
    scrollToRow(target, newRow);
}

// --- The selection centre's upkeep ----------------------------------------------------

void QVMusicDetailViewController::updateMusicDetailSelectCenter(const QVMusicGroupContent& groupContent)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (center->getSelectionCount() == 0)
        return;
    const QVMusicGroupContent* group = &groupContent;
    QList<PCMediaFilePtr> files;
    if (group->groupType() == QVMusicGroupContent::TypePlaylist) {
            for (const PCMusicPlaylistIDs& member :
             PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(group->uuid())) {
            if (PCMediaFilePtr song = PCMapPool::mediaFromCollection(member.musicID(), 0))
                files.append(std::move(song));
        }
    } else {
        const QString key = group->groupType() == QVMusicGroupContent::TypeArtist  ? QStringLiteral("mediaArtist")
                            : group->groupType() == QVMusicGroupContent::TypeGenre ? QStringLiteral("mediaGenre")
                                                                                   : QStringLiteral("mediaAlbum");
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        files = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                       VLPredicate::equal(QStringLiteral("mediaClass"), kDetailSelectionSongClass) &&
                                           VLPredicate::equal(key, group->uuid()));
    }
    setSelectCenter(files);
}

void QVMusicDetailViewController::setSelectCenter(const QList<PCMediaFilePtr>& files)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    center->doAction([&](QVMediaSelectionCenter& c) {
        const QVariantMap current = c.getSelectionDict();
        QVariantList items;
        QVariantMap byID;
        for (const PCMediaFilePtr& file : files) {
            const QString id = file->mediaID().value_or(QString());
            if (!current.contains(id) || byID.contains(id))
                continue;
            items.append(current.value(id));
            byID.insert(id, current.value(id));
        }
        c.selectLibrarySongs(items, byID, items.size());
    });
}

void QVMusicDetailViewController::addSongIntoSelectCenter(PCMusicContent& song, const QVMusicGroupContent& group)
{
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& c) {
        QVariantList items = c.getSelection();
        QVariantMap byID = c.getSelectionDict();
        song.setParentGroupUUID(group.uuid());
        song.setParentGroupName(group.groupType() == QVMusicGroupContent::TypePlaylist ? group.musicPlaylist()
                                                                                        : group.musicAlbum());
        if (!byID.contains(song.musicUUID())) {
            const QVariantMap info = song.infoForSong();
            items.append(info);
            byID.insert(song.musicUUID(), info);
        }
        c.selectLibrarySongs(items, byID, items.size());
    });
}
