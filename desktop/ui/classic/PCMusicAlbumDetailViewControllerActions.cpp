// The album detail page's commands on its songs: playing, the menus, the
// phone transfers and the delete.
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCHoverTableView.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
#include "PCMusicAlbumDetailViewController.h"
#include "PCMusicListViewItem.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "PCNavigationCenter.h"
#include "QVMessageBox.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

using PCMusicSongActions::localized;

// --- Playing ------------------------------------------------------------------------------------

void PCMusicAlbumDetailViewController::endPlay()
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSICGROUP));
    reselect();
}

void PCMusicAlbumDetailViewController::playMedia()
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    const PCMusicContentList& arranged = m_musicArrayController->arrangedObjects();
    const auto real = [](const PCMusicContentList& songs) {
        PCMusicContentList kept;
        for (const PCMusicContentPtr& song : songs)
            if (!song->isEmpty())
                kept.append(song);
        return kept;
    };
    if (rows.isEmpty())
        checkMusic(arranged, 0);
    else if (rows.size() == 1)
        checkMusic(PCMusicSongActions::playEntries(real(arranged)), rows.first());
    else
        checkMusic(real(m_musicArrayController->selectedObjects()), 0);
    endPlay();
}

void PCMusicAlbumDetailViewController::play()
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    if (rows.isEmpty())
        return;
    PCMusicContentList songs;
    int start = 0;
    if (rows.size() == 1) {
        const QString selectedID = songAt(rows.first()) ? songAt(rows.first())->musicUUID() : QString();
        for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects()) {
            if (song->isEmpty())
                continue;
            if (song->musicUUID() == selectedID)
                start = int(songs.size());
            songs.append(PCMusicSongActions::playEntry(*song));
        }
    } else {
        for (const PCMusicContentPtr& song : m_musicArrayController->selectedObjects())
            if (!song->isEmpty())
                songs.append(song);
    }
    checkMusic(songs, start);
    endPlay();
}

void PCMusicAlbumDetailViewController::doubleClick(int row)
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    if (row < 0 || rows.isEmpty())
        return;
    checkMusic(PCMusicSongActions::playEntries(m_musicArrayController->arrangedObjects()), rows.first());
    endPlay();
}

void PCMusicAlbumDetailViewController::checkMusic(PCMusicContentList songs, int index)
{
    if (songs.isEmpty())
        return;
    const int checked = m_musicArrayController->selectionIndexes().size() == 1 ? index : 0;
    const PCMusicContentPtr song = songs.value(checked);
    if (song && !song->isEmpty() && !song->musicUUID().isEmpty() && !QFileInfo::exists(song->musicPath())) {
        const int answer = ShowMessageBox(localized("INVALID_PATH_TITLE"), 3, localized("IDS_Unexist_File"));
        bool hadRecord = false;
        if (answer == 1 && PCMusicSongActions::softDeleteMissingSong(song->musicUUID(), hadRecord)) {
            // The missing song leaves by its ID: the selection may name
            // another row than the one whose file is gone.
            const QString missing = song->musicUUID();
            songs.removeAt(checked);
            PCMusicContentList leaving;
            for (const PCMusicContentPtr& shown : std::as_const(songCollection()))
                if (shown->musicUUID() == missing)
                    leaving.append(shown);
            removeSongs(leaving);
            if (songCollection().isEmpty()) {
                goBackLater(1);
            } else if (m_groupContent) {
                m_groupContent->refreshGroup();
                refreshAlbumDetail();
            }
        } else if (answer == 1 && hadRecord) {
            // The store kept the song (its box said so): nothing plays as if
            // it had gone.
            return;
        }
    }
    if (songs.isEmpty())
        return;
    int start = std::clamp(index, 0, int(songs.size()) - 1);
    if (songs.at(start)->isEmpty())
        start = 0;
    PCMediaOperation::sharedPCMediaOperation()->playMusic(songs, start, true);
}

// --- Menus -----------------------------------------------------------------------------------------

std::unique_ptr<QMenu> PCMusicAlbumDetailViewController::playlistMenu()
{
    return PCMusicSongActions::playlistMenu(this, [this](const QAction* item) { addToPlaylist(item); });
}

std::unique_ptr<QMenu> PCMusicAlbumDetailViewController::phoneMenu()
{
    return PCMusicSongActions::phoneMenu(this, graySendToPhone(), [this](const QAction* item) { moveToPhone(item); });
}

std::unique_ptr<QMenu> PCMusicAlbumDetailViewController::contextMenu()
{
    return PCMusicSongActions::songContextMenuOf(this, !isAllAACMusicFile(), m_musicArrayController->selectionIndexes().size() == 1);
}

QMenu* PCMusicAlbumDetailViewController::contextMenu(QAbstractItemView*, int row)
{
    const PCMusicContentPtr song = songAt(row);
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !song || song->isEmpty())
        return nullptr;
    if (!m_musicArrayController->selectionIndexes().contains(row))
        m_musicArrayController->setSelectionIndexes({row});
    updateSelection();
    checkAACMusic(m_musicArrayController->selectedObjects());
    return PCMusicSongActions::keepAsShownMenu(m_shownMenu, contextMenu());
}

void PCMusicAlbumDetailViewController::addToPlaylist(const QAction* item)
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    PCMusicSongActions::addToPlaylist(item);
    m_musicArrayController->setSelectionIndexes({});
    m_musicArrayController->setSelectionIndexes(rows);
}

void PCMusicAlbumDetailViewController::getInfo()
{
    PCLogControl::outputLog("start:songInformation enter:PCMusicAlbumDetailViewController");
    const QVariantList records = PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia();
    if (records.isEmpty()) {
        PCLogControl::outputLog("no select media:%i", int(records.size()));
        return;
    }
    QList<PCMediaOperation::SongInfoItem> items;
    for (const QVariant& record : records)
        items.append(record.toMap());
    PCMediaOperation::sharedPCMediaOperation()->getMusicInformation(items);
}

void PCMusicAlbumDetailViewController::showFile()
{
    PCMediaOperation::sharedPCMediaOperation()->showLocalMediaFiles(
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia());
}

void PCMusicAlbumDetailViewController::removeFromDisk()
{
    const PCMusicContentList selected = m_musicArrayController->selectedObjects();
    if (!PCMediaOperation::sharedPCMediaOperation()->removeMusic(
            PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia()))
        return;
    removeSongs(selected);
    if (songCollection().isEmpty()) {
        goBackLater(1);
    } else {
        if (m_groupContent)
            m_groupContent->refreshGroup();
        refreshAlbumDetail();
    }
    m_contentType = 2;
}

bool PCMusicAlbumDetailViewController::keyDown(QAbstractItemView*, QKeyEvent* event)
{
    if (!event)
        return false;
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!rows.isEmpty()) {
            PCMediaOperation::sharedPCMediaOperation()->playMusic(
                PCMusicSongActions::playEntries(m_musicArrayController->arrangedObjects()), rows.first(), false);
            endPlay();
        }
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (rows.isEmpty())
            return false;
        removeFromDisk();
        return true;
    default:
        return false;
    }
}

// --- Phone ------------------------------------------------------------------------------------------------

void PCMusicAlbumDetailViewController::tableViewMouseDown(QAbstractItemView*, int row, int column)
{
    if (column != PCMusicSongsArrayController::ColumnIndicator)
        return;
    const PCMusicContentPtr song = songAt(row);
    if (!song)
        return;
    if (song->musicMapStatus() == 0)
        listViewItemAddToDevice(song);
    else if (song->musicMapStatus() == 1)
        listViewItemRemoveFromDevice(song);
}

void PCMusicAlbumDetailViewController::transfer(bool send, const PCMusicContentPtr& song)
{
    if (!PCMusicListViewItem::mayStartPhoneTransfer(send))
        return;
    m_hoverMusicContent = song;
    if (!m_hoverMusicContent)
        return;
    PCMusicSongActions::indicatorTransfer(send, song, m_musicArrayController->selectedObjects(),
                                          [send](const PCMusicContent& candidate) {
                                              return !candidate.isEmpty()
                                                     && (send ? candidate.musicMapStatus() < 1
                                                              : candidate.musicMapStatus() > 0);
                                          });
}

void PCMusicAlbumDetailViewController::listViewItemAddToDevice(const PCMusicContentPtr& song)
{
    transfer(true, song);
}

void PCMusicAlbumDetailViewController::listViewItemRemoveFromDevice(const PCMusicContentPtr& song)
{
    transfer(false, song);
}

bool PCMusicAlbumDetailViewController::graySendToPhone() const
{
    const PCMusicContentList selected = m_musicArrayController->selectedObjects();
    return std::any_of(selected.cbegin(), selected.cend(),
                       [](const PCMusicContentPtr& song) { return song->musicMapStatus() == 0; });
}

std::optional<QVariantList> PCMusicAlbumDetailViewController::selectMedia() const
{
    return PCMusicSongActions::selectMedia();
}

void PCMusicAlbumDetailViewController::moveToPhone(const QAction* item)
{
    PCMusicSongActions::moveToPhone(PCMusicSongActions::menuObjectOf(item).toString(), true,
                                    [this](const QString& deviceUUID) {
                                        if (const std::optional<QVariantList> songs = selectMedia())
                                            PCMediaOperation::sharedPCMediaOperation()->sendMusicToDevice(*songs,
                                                                                                         deviceUUID);
                                    });
}

void PCMusicAlbumDetailViewController::sendToActiveDevice()
{
    PCMusicSongActions::sendToActiveDevice(true, [this](const QString& deviceUUID) {
        if (const std::optional<QVariantList> songs = selectMedia())
            PCMediaOperation::sharedPCMediaOperation()->sendMusicToDevice(*songs, deviceUUID);
    });
}
