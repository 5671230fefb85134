#include "QVSongUILogic.h"

#include "DCSplitViewController.h"
#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLOperationQueue.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PCPopupMenu.h"
#include "PCSongTrasaction.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVMusicPasteboard.h"
#include "QVMusicPhoneRemoval.h"
#include "QVMusicViewController.h"
#include "QVOBLTask.h"
#include "QVPageShell.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "QVTableView.h"

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>

#include <algorithm>

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

std::shared_ptr<QVMediaPlayerViewController> playerBar()
{
    return QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->mediaPlayerVC();
}

// The phone operations of the transfer entry points.
constexpr int kSendOperation = 100;
constexpr int kRemoveOperation = 101;

} // namespace

QVSongUILogic::QVSongUILogic() : m_backgroundQueue(std::make_unique<OBLOperationQueue>())
{
}

QVSongUILogic::~QVSongUILogic()
{
    m_backgroundQueue->waitUntilAllOperationsAreFinished();
}

PCMusicContentList QVSongUILogic::list() const
{
    const auto dataSource = m_dataSource.lock();
    return dataSource ? dataSource->musicContents().value_or(PCMusicContentList()) : PCMusicContentList();
}

QList<int> QVSongUILogic::selectedRows(const QAbstractItemView* table)
{
    QList<int> rows;
    if (!table || !table->selectionModel())
        return rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QVSongUILogic::selectOnly(QAbstractItemView* table, int row)
{
    if (!table || !table->model() || !table->selectionModel())
        return;
    const QModelIndex index = table->model()->index(row, 0);
    table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    table->scrollTo(index);
}

// --- Selection ---------------------------------------------------------------------

void QVSongUILogic::updateMediaSelectionCenter(const QList<int>& rows, const PCMusicContentList& songs)
{
    QList<int> ordered = rows;
    std::sort(ordered.begin(), ordered.end());
    QVariantList items;
    QVariantMap byID;
    for (const int row : ordered) {
        if (row < 0 || row >= songs.size() || !songs[row])
            continue;
        const QVariantMap info = songs[row]->infoForSong();
        items.append(info);
        byID.insert(songs[row]->musicUUID(), info);
    }
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->selectLibrarySongs(items, byID, byID.size());
}

void QVSongUILogic::tableViewDidClickTableColumn(QVTableView* table, const QString&)
{
    // The header click has sorted the list: the selected positions stay, so
    // the centre takes the songs now at them.
    updateMediaSelectionCenter(selectedRows(table), list());
}

void QVSongUILogic::tableViewSelectionDidChange(QVTableView* table)
{
    updateMediaSelectionCenter(selectedRows(table), list());
}

void QVSongUILogic::doubleClick(QVTableView* table)
{
    if (!table)
        return;
    const PCMusicContentList songs = list();
    const int row = table->currentIndex().row();
    if (row < 0 || row >= songs.size())
        return;
    if (const auto player = playerBar())
        player->playMediaWithOrder(songs[row]->musicUUID(), songs);
}

// --- Tool tips, drags and drops -------------------------------------------------------

QString QVSongUILogic::tableViewToolTipForCell(QVTableView*, const QRect&, const QString& column, int row, QPoint)
{
    if (column != QLatin1String("Indicator"))
        return {};
    const PCMusicContentList songs = list();
    if (row < 0 || row >= songs.size())
        return {};
    switch (songs[row]->musicMapStatus()) {
    case 0:
    case -126:
    case -127:
        return text("Tips_For_Sendtophone");
    case 1:
    case 126:
    case 127:
        return text("Tips_For_Removefromphone");
    default:
        return {};
    }
}

QPixmap QVSongUILogic::tableViewDragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                            const QList<int>&, const QEvent* event, QPoint&)
{
    if (!table)
        return {};
    int row = -1;
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event))
        row = table->rowAt(table->viewport()->mapFromGlobal(mouse->globalPosition().toPoint()).y());
    const PCMusicContentList songs = list();
    if (row < 0 || row >= songs.size())
        return {};
    return QPixmap::fromImage(drawImageWithBadgeNumber(songs[row]->musicName(), long(rows.size())));
}

bool QVSongUILogic::tableViewWriteRowsWithIndexes(QVTableView*, const QList<int>& rows, QMimeData* pasteboard)
{
    if (!pasteboard)
        return false;
    const PCMusicContentList songs = list();
    PCMusicContentList dragged;
    for (const int row : rows) {
        if (row >= 0 && row < songs.size())
            dragged.append(songs[row]);
    }
    QVMusicPasteboard::writeSongs(*pasteboard, dragged);
    return true;
}

Qt::DropAction QVSongUILogic::tableViewValidateDrop(QVTableView* table, QDropEvent* drop, int, bool)
{
    return QVMusicPasteboard::validateFileDropOnTable(table, drop);
}

bool QVSongUILogic::tableViewAcceptDrop(QVTableView* table, QDropEvent* drop, int, bool)
{
    const QStringList paths = QVMusicPasteboard::filesDroppedFromOutside(table, drop);
    return !paths.isEmpty() && QVMusicPasteboard::importDroppedFiles(paths);
}

// --- The hover table's calls ----------------------------------------------------------------

void QVSongUILogic::tableViewMouseDown(QAbstractItemView*, int row, int)
{
    m_songsArray = list();
    if (row < 0 || row >= m_songsArray.size())
        return;
    const PCMusicContentPtr song = m_songsArray[row];
    if (song->musicMapStatus() == 0)
        addToDevice(song);
    else if (song->musicMapStatus() > 0)
        removeFromDevice(song);
}

QMenu* QVSongUILogic::contextMenu(QAbstractItemView* table, int row)
{
    if (!PCSongTrasaction::applicationIsActive())
        return nullptr;
    const QList<int> before = selectedRows(table);
    const PCMusicContentList songs = list();
    if (row >= 0 && row < songs.size()) {
        const QString clicked = songs[row]->musicUUID();
        bool inSelection = false;
        for (const QVariant& item : QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection()) {
            const PCMusicContentPtr selected = PCMusicContent::initWithDic(item.toMap());
            if (!clicked.isEmpty() && selected->musicUUID() == clicked) {
                inSelection = true;
                break;
            }
        }
        if (!inSelection && table) {
            table->clearSelection();
            table->viewport()->update();
            selectOnly(table, row);
        }
    }
    return PCSongTrasaction::sharedPCSongTrasaction()->contextMenu(table, row, before);
}

bool QVSongUILogic::keyDown(QAbstractItemView* table, QKeyEvent* event)
{
    if (!event)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->isMediaSelected()) {
            if (const auto player = playerBar())
                player->playMedia(QString(), false);
            if (table)
                table->viewport()->update();
        }
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        PCSongTrasaction::sharedPCSongTrasaction()->removeFromDisk();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int count = int(list().size());
        const QList<int> rows = selectedRows(table);
        if (count == 0)
            return false;
        // With nothing selected either arrow starts at the first row.
        if (rows.isEmpty()) {
            selectOnly(table, 0);
            return false;
        }
        const int first = rows.first();
        if (event->key() == Qt::Key_Left) {
            if (first == 0)
                PCLogControl::outputLog("current row is first .");
            else
                selectOnly(table, first - 1);
        } else {
            if (first + 1 == count)
                PCLogControl::outputLog("current row is last .");
            else
                selectOnly(table, first + 1);
        }
        return false;
    }
    default:
        return false;
    }
}

void QVSongUILogic::tableSelectAll(QObject*)
{
    const auto centre = QVPageShell::shared()->mediaSplitViewController()->centerVC();
    if (!std::dynamic_pointer_cast<QVMusicViewController>(centre))
        return;
    QVTableView* table = QVSongViewController::sharedQVSongViewController()->tableView();
    if (!table)
        return;
    table->selectAll();
    table->viewport()->update();
}

// --- Sending and removing ---------------------------------------------------------------------

void QVSongUILogic::addToDevice(const PCMusicContentPtr& song)
{
    transfer(song, true);
}

void QVSongUILogic::removeFromDevice(const PCMusicContentPtr& song)
{
    transfer(song, false);
}

void QVSongUILogic::transfer(const PCMusicContentPtr& song, bool send)
{
    const auto body = MessageBody::sharedMessageBody();
    if (body->isTaskRun() && !MessageBody::allowMultTaskRunPool()) {
        ShowMessageBox(text(send ? "Unabletosendtophone" : "Unable_remove_from_phone"), 1,
                       body->loadingMessageBodyFromTask());
        return;
    }
    // The phone's copy goes for good: the user agrees first, to the songs
    // the click takes (the selection it is in, or the song alone).
    if (!send) {
        if (!song)
            return;
        const QVariantMap selected = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDict();
        if (!QVMusicPhoneRemoval::confirm(selected.contains(song->musicUUID()) ? selected.size() : 1))
            return;
    }
    // Gathered on the background queue once the storage check lets it go.
    const auto gather = [this, alive = std::weak_ptr<int>(m_alive), song, send] {
        if (!alive.lock())
            return;
        m_backgroundQueue->addOperation([song, send] {
            QStringList ids;
            PCMediaOperation::UserData songs;
            const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
            QVariantMap selected;
            center->doAction([&](QVMediaSelectionCenter& c) {
                if (c.isMediaSelected())
                    selected = c.getSelectionDict();
            });
            // The selected songs go together when the clicked one is among
            // them; otherwise the clicked one goes alone.
            if (!selected.isEmpty() && selected.contains(song->musicUUID())) {
                for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
                    ids.append(it.key());
                    songs.append(PCMusicContent::initWithDic(it.value().toMap()));
                }
            } else {
                ids = {song->musicUUID()};
                songs = {song};
            }
            const auto operation = PCMediaOperation::sharedPCMediaOperation();
            if (send)
                operation->sendMediaToDevice(ids, PCMediaOperation::MediaTypeMusic, QString(), songs);
            else
                operation->removeMediaFromDevice(ids, QString(), songs);
        });
    };
    if (QVOBLTask::hasFisrtPhoneOp()) {
        if (song)
            gather();
        return;
    }
    const auto count = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->selectedMediaCount();
    QVPageShell::shared()->loadWaitWindowThen(send ? kSendOperation : kRemoveOperation, int(count),
                                              [gather, song] {
                                                  if (song)
                                                      gather();
                                              });
}
