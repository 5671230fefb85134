#include "QVMusicPhoneViewUILogic.h"

#include "DeviceMediaPlayer.h"
#include "DevicePlaylist.h"
#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLTaskQueue.h"
#include "PCDevice.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCMusicContent.h"
#include "PCMusicPlaylist.h"
#include "PCPopupMenu.h"
#include "PCSongTrasaction.h"
#include "PCSyncDevice.h"
#include "PhoneVCOp.h"
#include "QVFolderWalker.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVMusicPasteboard.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVMusicPhoneViewDataSource.h"
#include "QVTableView.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace {

QString phoneTableText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QList<int> selectedRowsOf(const QAbstractItemView* table)
{
    QList<int> rows;
    if (!table || !table->selectionModel())
        return rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A mass-storage phone's songs are plain files of this computer.
bool phoneSongsAreDeviceMusic()
{
    const QList<PCSyncDevicePtr> storagePhones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    const PCDevicePtr device = storagePhones.isEmpty() ? nullptr : storagePhones.last()->device();
    return !(device && device->needUnplugNotify());
}

template<class Less>
void sortPhoneMenuByName(auto& list, Less nameOf)
{
    std::stable_sort(list.begin(), list.end(),
                     [&](const auto& a, const auto& b) { return nameOf(a).compare(nameOf(b), Qt::CaseInsensitive) < 0; });
}

} // namespace

QVMusicPhoneViewUILogic::QVMusicPhoneViewUILogic() : m_backgroundQueue(std::make_unique<OBLOperationQueue>())
{
}

QVMusicPhoneViewUILogic::~QVMusicPhoneViewUILogic()
{
    m_backgroundQueue->waitUntilAllOperationsAreFinished();
}

QList<std::shared_ptr<PCDeviceAudio>> QVMusicPhoneViewUILogic::rowsSongs(const QList<int>& rows) const
{
    QList<std::shared_ptr<PCDeviceAudio>> songs;
    const auto source = dataSource();
    if (!source)
        return songs;
    for (const int row : rows) {
        if (auto song = source->songAtRow(row))
            songs.append(std::move(song));
    }
    return songs;
}

// --- Selection ---------------------------------------------------------------------

QVariantMap QVMusicPhoneViewUILogic::selectionEntryOfSong(const PCDeviceAudio& song)
{
    PCMusicContent model;
    model.setMusicUUID(song.devicePath());
    model.setMusicPath(DeviceMediaPlayer::sharedDeviceMediaPlayer()->getPlayPath(song.devicePath()));
    model.setMusicName(QFileInfo(song.devicePath()).fileName());
    model.setMusicDuration(song.deviceDuration());
    model.setMusicAlbum(song.deviceAlbum());
    model.setIsDeviceMusic(phoneSongsAreDeviceMusic());
    return model.infoForSong();
}

void QVMusicPhoneViewUILogic::updateMediaSelectionCenter(const QList<int>& rows,
                                                         const QList<std::shared_ptr<PCDeviceAudio>>& songs)
{
    QList<int> ordered = rows;
    std::sort(ordered.begin(), ordered.end());
    QVariantList items;
    QVariantMap byID;
    for (const int row : ordered) {
        if (row < 0 || row >= songs.size() || !songs[row])
            continue;
        const QVariantMap entry = selectionEntryOfSong(*songs[row]);
        items.append(entry);
        byID.insert(songs[row]->devicePath(), entry);
    }
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->selectLibrarySongs(items, byID, items.size());
}

void QVMusicPhoneViewUILogic::tableViewSelectionDidChange(QVTableView* table)
{
    const auto source = dataSource();
    updateMediaSelectionCenter(selectedRowsOf(table), source ? source->songs() : QList<std::shared_ptr<PCDeviceAudio>>());
    if (table)
        table->viewport()->update();
}

// --- Playing -----------------------------------------------------------------------

void QVMusicPhoneViewUILogic::doubleClick(QVTableView* table)
{
    if (!table)
        return;
    if (const auto song = dataSource() ? dataSource()->songAtRow(table->currentIndex().row()) : nullptr)
        playMusic(song->devicePath());
    table->viewport()->update();
}

void QVMusicPhoneViewUILogic::playMusic(const QString& devicePath)
{
    if (!dataSource() || devicePath.isEmpty())
        return;
    // The phone-media player builds the list by the selection and makes its
    // start song present on this computer before the engine plays it.
    DeviceMediaPlayer::sharedDeviceMediaPlayer()->playMusicOnDevice(devicePath);
}

// --- The menu ------------------------------------------------------------------------

QMenu* QVMusicPhoneViewUILogic::contextMenu(QAbstractItemView* table, int row)
{
    // A click on no row has no song to play: no menu.
    if (!PCSongTrasaction::applicationIsActive() || row < 0 || !table || !table->model()
        || row >= table->model()->rowCount())
        return nullptr;
    const QList<int> before = selectedRowsOf(table);
    if (!before.contains(row)) {
        const QModelIndex index = table->model()->index(row, 0);
        table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        table->viewport()->update();
    }
    return contextMenu(table, row, before);
}

QMenu* QVMusicPhoneViewUILogic::contextMenu(QAbstractItemView* table, int row, const QList<int>& selectIndexs)
{
    if (QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection().isEmpty())
        return nullptr;
    const auto song = dataSource() ? dataSource()->songAtRow(row) : nullptr;
    auto* menu = new PCPopupMenu(table);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* play = menu->addAction(phoneTableText("RightMenu_Play"));
    play->setObjectName(QStringLiteral("RightMenu_Play"));
    const QString path = song ? song->devicePath() : QString();
    play->setData(path);
    QObject::connect(play, &QAction::triggered, menu, [this, path] { playMusic(path); });

    QMenu* toPhone = playlistMenu(menu);
    toPhone->setTitle(phoneTableText("RightMenu_AddToPlayList"));
    toPhone->menuAction()->setObjectName(QStringLiteral("RightMenu_AddToPlayList"));
    menu->addMenu(toPhone);
    QMenu* toComputer = playlistMenuForThisComputer(menu);
    toComputer->setTitle(phoneTableText("Copy_to_computer"));
    toComputer->menuAction()->setObjectName(QStringLiteral("Copy_to_computer"));
    menu->addMenu(toComputer);

    QAction* remove = menu->addAction(phoneTableText("RightMenu_Delete"));
    remove->setObjectName(QStringLiteral("RightMenu_Delete"));
    QObject::connect(remove, &QAction::triggered, menu, [this, selectIndexs] { removeMedia(nullptr, selectIndexs); });
    return menu;
}

QMenu* QVMusicPhoneViewUILogic::playlistMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* create = menu->addAction(phoneTableText("RightMenu_AddPlayList"));
    create->setProperty("tag", phoneNewPlaylistTag);
    QObject::connect(create, &QAction::triggered, menu, [this, create] { addToPlaylist(create); });

    auto playlists = QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->devicePlaylists();
    sortPhoneMenuByName(playlists, [](const std::shared_ptr<DevicePlaylist>& p) { return p->playlistName(); });
    const QString shown = dataSource() ? dataSource()->devicePlaylistID() : QString();
    int tag = phoneNewPlaylistTag;
    bool separated = false;
    for (const auto& playlist : playlists) {
        if (!playlist || (!shown.isEmpty() && QString::number(playlist->devicePlaylistID()) == shown))
            continue;
        if (!separated) {
            menu->addSeparator();
            separated = true;
        }
        QAction* item = menu->addAction(playlist->playlistName());
        item->setProperty("tag", ++tag);
        item->setData(QVariant::fromValue(playlist));
        QObject::connect(item, &QAction::triggered, menu, [this, item] { addToPlaylist(item); });
    }
    return menu;
}

QMenu* QVMusicPhoneViewUILogic::playlistMenuForThisComputer(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* create = menu->addAction(phoneTableText("RightMenu_AddPlayList"));
    create->setProperty("tag", computerNewPlaylistTag);
    QObject::connect(create, &QAction::triggered, menu, [this, create] { addToThisComputerPlaylist(create); });

    QList<PCMusicPlaylist> playlists = PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists();
    sortPhoneMenuByName(playlists, [](const PCMusicPlaylist& p) { return p.playlistName(); });
    int tag = computerNewPlaylistTag;
    for (const PCMusicPlaylist& playlist : playlists) {
        if (tag == computerNewPlaylistTag)
            menu->addSeparator();
        QAction* item = menu->addAction(playlist.playlistName());
        item->setProperty("tag", ++tag);
        item->setData(QVariantMap{{QStringLiteral("playlistID"), playlist.playlistID()},
                                  {QStringLiteral("playlistName"), playlist.playlistName()}});
        QObject::connect(item, &QAction::triggered, menu, [this, item] { addToThisComputerPlaylist(item); });
    }
    return menu;
}

// --- Commands --------------------------------------------------------------------------

QList<std::shared_ptr<PCDeviceAudio>> QVMusicPhoneViewUILogic::selectedPhoneSongs() const
{
    QList<std::shared_ptr<PCDeviceAudio>> songs;
    const auto manager = QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager();
    for (const QVariant& entry : QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection()) {
        const QString path = entry.toMap().value(QStringLiteral("PC_Media_ID")).toString();
        if (auto song = manager->fetchSongWithDevicePath(path))
            songs.append(std::move(song));
    }
    return songs;
}

void QVMusicPhoneViewUILogic::addToPlaylist(const QAction* item)
{
    if (!item || !QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->isMediaSelected())
        return;
    QString name;
    if (item->property("tag").toInt() == phoneNewPlaylistTag) {
        name = PCMediaOperation::sharedPCMediaOperation()->createPlaylistInDevice().value_or(QString());
        if (name.isEmpty())
            return;
    } else if (const auto playlist = item->data().value<std::shared_ptr<DevicePlaylist>>()) {
        name = playlist->playlistName();
    }
    const auto songs = selectedPhoneSongs();
    if (!songs.isEmpty())
        PCMediaOperation::sharedPCMediaOperation()->dragMusicFromDeviceToDevice(songs, name, QString());
}

void QVMusicPhoneViewUILogic::addToThisComputerPlaylist(const QAction* item)
{
    if (!item)
        return;
    const bool create = item->property("tag").toInt() == computerNewPlaylistTag;
    const QVariantMap represented = item->data().toMap();
    m_backgroundQueue->addOperation([this, create, represented] {
        const bool selected = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->isMediaSelected();
        const auto copies = [&] {
            PCMediaOperation::DeviceAudioList songs;
            if (selected) {
                for (const auto& song : selectedPhoneSongs())
                    songs.append(song->copy());
            }
            return songs;
        };
        const auto operation = PCMediaOperation::sharedPCMediaOperation();
        if (create) {
            const auto playlist = operation->createPlaylistInPC(QStringLiteral("NEW_MEDIA_PLAYLIST_INPHONEVIEW"));
            if (!playlist || playlist->playlistID().isEmpty())
                return;
            operation->dragMusicFromDevice(copies(), playlist->playlistID(), playlist->playlistName());
            OBLNotificationCenter::defaultCenter()->post(
                OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST), playlist->playlistID()));
            return;
        }
        if (!selected)
            return;
        const auto songs = copies();
        if (!songs.isEmpty())
            operation->dragMusicFromDevice(songs, represented.value(QStringLiteral("playlistID")).toString(),
                                           represented.value(QStringLiteral("playlistName")).toString());
    });
}

void QVMusicPhoneViewUILogic::removeMedia(QObject*, const QList<int>&)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (!center->isMediaSelected())
        return;
    const bool one = center->selectedMediaCount() < 2;
    const QString message = phoneTableText(one ? "DELETE_FILE_FROM_PHONE" : "DELETE_FILES_FROM_PHONE");
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(
        phoneTableText(one ? "DIALOGTITLE_DELETEITEM" : "DIALOGTITLE_DELETEITEMS"),
        QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, message, true, true);
    if (answer != 1)
        return;
    auto task = std::make_shared<PhoneVCOp>();
    task->set_PhoneVcOpType(PhoneVCOp::MusicPage);
    task->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
}

// --- Drags and drops --------------------------------------------------------------------

bool QVMusicPhoneViewUILogic::tableViewWriteRowsWithIndexes(QVTableView*, const QList<int>& rows, QMimeData* pasteboard)
{
    if (!pasteboard)
        return false;
    const auto source = dataSource();
    QVMusicPasteboard::writeDeviceSongs(*pasteboard, rowsSongs(rows), source ? source->devicePlaylistID() : QString());
    return true;
}

QStringList QVMusicPhoneViewUILogic::tableViewPhoneMediaOfRows(QVTableView*, const QList<int>& rows,
                                                               std::shared_ptr<PCSyncDevice>* phone)
{
    QStringList paths;
    for (const auto& song : rowsSongs(rows)) {
        if (!song->devicePath().isEmpty())
            paths.append(song->devicePath());
    }
    if (phone)
        *phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return paths;
}

QPixmap QVMusicPhoneViewUILogic::tableViewDragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                                      const QList<int>&, const QEvent* event, QPoint&)
{
    if (!table)
        return {};
    int row = -1;
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event))
        row = table->rowAt(table->viewport()->mapFromGlobal(mouse->globalPosition().toPoint()).y());
    const auto song = dataSource() ? dataSource()->songAtRow(row) : nullptr;
    if (!song)
        return {};
    return QPixmap::fromImage(drawImageWithBadgeNumber(song->deviceName(), long(rows.size())));
}

Qt::DropAction QVMusicPhoneViewUILogic::tableViewValidateDrop(QVTableView* table, QDropEvent* drop, int, bool)
{
    return QVMusicPasteboard::validateFileDropOnTable(table, drop);
}

bool QVMusicPhoneViewUILogic::tableViewAcceptDrop(QVTableView* table, QDropEvent* drop, int, bool)
{
    const QStringList paths = QVMusicPasteboard::filesDroppedFromOutside(table, drop);
    if (paths.isEmpty())
        return false;
    QString playlistName;
    if (const auto source = dataSource(); source && !source->devicePlaylistID().isEmpty()) {
        if (const auto playlist = QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()
                                      ->fetchPlaylistWithPlaylistID(source->devicePlaylistID(),
                                                                    source->devicePlaylistName()))
            playlistName = playlist->playlistName();
    }
    // A dropped folder may be large: it is walked on a worker, and the send
    // starts back on the main thread.
    QVFolderWalker::sharedQVFolderWalker()->walkInBackground(
        paths, &QVMusicPasteboard::isMusicFile, [playlistName](const QStringList& files) {
            if (!files.isEmpty())
                PCMediaOperation::sharedPCMediaOperation()->dragSystemMusicToDevice(files, playlistName);
        });
    return true;
}
