#include "PCSongTrasaction.h"

#include "CustomMenu.h"
#include "DevicePlaylist.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMusicPlaylist.h"
#include "PCPopupMenu.h"
#include "PCSyncDevice.h"
#include "QVAACMusic.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVMusicPhoneViewDataManager.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QMenu>
#include <QWidgetAction>

#include <algorithm>

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// The music collection's type of the library's songs.
constexpr int kMusicCollection = 0;

} // namespace

PCSongTrasaction::PCSongTrasaction() : m_backgroundQueue(std::make_unique<OBLOperationQueue>())
{
}

PCSongTrasaction::~PCSongTrasaction()
{
    m_backgroundQueue->cancelAllOperations();
    m_backgroundQueue->waitUntilAllOperationsAreFinished();
}

std::shared_ptr<PCSongTrasaction> PCSongTrasaction::sharedPCSongTrasaction()
{
    return OBLSingleton<PCSongTrasaction>::instance();
}

PCSongTrasaction::Selection PCSongTrasaction::currentSelection()
{
    Selection selection;
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& center) {
        selection.items = center.getSelection();
        selection.isGroup = center.isGroup();
    });
    return selection;
}

bool PCSongTrasaction::applicationIsActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

PCPopupMenu* PCSongTrasaction::contextMenu(QAbstractItemView* table, int row, const QList<int>& selectIndexs)
{
    Q_UNUSED(row);
    if (!applicationIsActive() || currentSelection().items.isEmpty())
        return nullptr;
    PCPopupMenu* menu = contextMenu(selectIndexs);
    if (table) {
        menu->setParent(table, menu->windowFlags());
        menu->setAttribute(Qt::WA_DeleteOnClose);
    }
    return menu;
}

QAction* PCSongTrasaction::addItem(QMenu* menu, const QString& key, bool enabled)
{
    QWidgetAction* item = CustomMenu::addCustomItemWithTitle(menu, OBLLocalization::localizedString(key), QString(),
                                                             false);
    item->setObjectName(key);
    item->setEnabled(enabled);
    return item;
}

PCPopupMenu* PCSongTrasaction::contextMenu(const QList<int>& selectIndexs)
{
    Q_UNUSED(selectIndexs);
    auto* menu = new PCPopupMenu();
    // Each command acts on the songs selected now, whatever the list does
    // while the menu is open.
    const Selection selection = currentSelection();
    QList<PCMusicContentPtr> songs;
    for (const QVariant& item : selection.items)
        songs.append(PCMusicContent::initWithDic(item.toMap()));
    const bool allAAC = QVAACMusic::checkAACMusic(songs);
    const qsizetype count = songs.size();

    QAction* play = addItem(menu, QStringLiteral("RightMenu_Play"), true);
    connect(play, &QAction::triggered, this, [this, selection] { playm(selection); });

    QAction* library = addItem(menu, QStringLiteral("RightMenu_AddToPlayList"), true);
    QMenu* librarySubmenu = playlistMenu(selection);
    librarySubmenu->setParent(menu, librarySubmenu->windowFlags());
    library->setMenu(librarySubmenu);

    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = manager->queryPhoneDevice(manager->deviceUUID());
    if (phone && !phone->deviceStorage().isEmpty()) {
        QAction* copy = addItem(menu, QStringLiteral("Copy_to_phone"), true);
        QMenu* phoneSubmenu = phonePlaylistMenu(selection);
        phoneSubmenu->setParent(menu, phoneSubmenu->windowFlags());
        copy->setMenu(phoneSubmenu);
    }

    // One AAC song cannot be edited; several go to the dialog, which edits
    // the others.
    const bool infoEnabled = count > 0 && !(count == 1 && allAAC);
    QAction* info = addItem(menu, QStringLiteral("RightMenu_GetSongInformation"), infoEnabled);
    connect(info, &QAction::triggered, this, [this, selection] { getInfo(selection); });

    QAction* show = addItem(menu, QStringLiteral("Mac_Menu_ShowFile"), count == 1);
    connect(show, &QAction::triggered, this, [this, selection] { showFile(selection); });

    QAction* remove = addItem(menu, QStringLiteral("RightMenu_Delete"), true);
    connect(remove, &QAction::triggered, this, [this, selection] { removeFromDisk(selection); });

    CustomMenu::layoutMenu(menu);
    return menu;
}

namespace {

template<class Playlist, class NameOf>
void sortByName(QList<Playlist>& playlists, NameOf nameOf)
{
    std::stable_sort(playlists.begin(), playlists.end(), [&](const Playlist& a, const Playlist& b) {
        return QString::compare(nameOf(a), nameOf(b), Qt::CaseInsensitive) < 0;
    });
}

} // namespace

QMenu* PCSongTrasaction::playlistMenu(const Selection& selection)
{
    auto* menu = new QMenu();
    int tag = kNewLibraryPlaylistTag;
    QAction* create = addItem(menu, QStringLiteral("RightMenu_AddPlayList"), true);
    create->setProperty("tag", tag);
    connect(create, &QAction::triggered, this, [this, selection] {
        addToPlaylist(kNewLibraryPlaylistTag, QString(), selection);
    });

    QList<PCMusicPlaylist> playlists = PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists();
    sortByName(playlists, [](const PCMusicPlaylist& p) { return p.playlistName(); });
    if (!playlists.isEmpty())
        menu->addSeparator();
    for (const PCMusicPlaylist& playlist : playlists) {
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(menu, playlist.playlistName(), QString(), false);
        item->setProperty("tag", ++tag);
        item->setProperty("playlistID", playlist.playlistID());
        connect(item, &QAction::triggered, this, [this, selection, tag, id = playlist.playlistID()] {
            addToPlaylist(tag, id, selection);
        });
    }
    CustomMenu::layoutMenu(menu);
    return menu;
}

QMenu* PCSongTrasaction::phonePlaylistMenu(const Selection& selection)
{
    auto* menu = new QMenu();
    int tag = kNewPhonePlaylistTag;
    QAction* create = addItem(menu, QStringLiteral("RightMenu_AddPlayList"), true);
    create->setProperty("tag", tag);
    connect(create, &QAction::triggered, this, [this, selection] {
        addToPhonePlaylist(kNewPhonePlaylistTag, QString(), selection);
    });

    QList<DevicePlaylistPtr> playlists;
    for (const DevicePlaylistPtr& playlist :
         QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->devicePlaylists()) {
        if (playlist)
            playlists.append(playlist);
    }
    sortByName(playlists, [](const DevicePlaylistPtr& p) { return p->playlistName(); });
    if (!playlists.isEmpty())
        menu->addSeparator();
    for (const DevicePlaylistPtr& playlist : playlists) {
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(menu, playlist->playlistName(), QString(), false);
        item->setProperty("tag", ++tag);
        item->setProperty("playlistName", playlist->playlistName());
        connect(item, &QAction::triggered, this, [this, selection, tag, name = playlist->playlistName()] {
            addToPhonePlaylist(tag, name, selection);
        });
    }
    CustomMenu::layoutMenu(menu);
    return menu;
}

void PCSongTrasaction::playm(const Selection& selection)
{
    const QList<PCMusicContentPtr> songs = selCenterDic2PCMusicContent(selection.items);
    PCMediaOperation::sharedPCMediaOperation()->playMusic(songs, 0, false);
}

void PCSongTrasaction::getInfo(const Selection& selection)
{
    if (selection.items.isEmpty()) {
        PCLogControl::outputLog("no select media:(%i), don't getInformation", 0);
        return;
    }
    QList<PCMediaOperation::SongInfoItem> items;
    for (const QVariant& item : selection.items)
        items.append(item.toMap());
    PCMediaOperation::sharedPCMediaOperation()->getMusicInformation(items);
}

void PCSongTrasaction::showFile(const Selection& selection)
{
    PCMediaOperation::sharedPCMediaOperation()->showLocalMediaFiles(selection.items);
}

bool PCSongTrasaction::removeFromDisk(const std::optional<Selection>& selection)
{
    const Selection chosen = selection ? *selection : currentSelection();
    if (!PCMediaOperation::sharedPCMediaOperation()->removeMusic(chosen.items))
        return false;
    PCLogControl::outputLog("selectCount: %ld", static_cast<long>(chosen.items.size()));
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    return true;
}

void PCSongTrasaction::addToPlaylist(int tag, const QString& playlistID, const Selection& selection)
{
    m_backgroundQueue->addOperation([tag, playlistID, selection] {
        const auto operation = PCMediaOperation::sharedPCMediaOperation();
        if (tag == kNewLibraryPlaylistTag) {
            // The name dialog brings itself to the main thread.
            const std::shared_ptr<PCMusicPlaylist> created = operation->createPlaylistInPC();
            const QString newID = created ? created->playlistID() : QString();
            if (newID.isEmpty() || selection.items.isEmpty())
                return;
            operation->addMusicToNewPlaylist(selection.items, newID);
            OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(
                QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST), newID));
            return;
        }
        if (selection.items.isEmpty())
            return;
        if (selection.isGroup)
            operation->addMusicGroupToPlaylist(selection.items, playlistID);
        else
            operation->addMusicToPlaylist(selection.items, playlistID);
    });
}

void PCSongTrasaction::addToPhonePlaylist(int tag, const QString& playlistName, const Selection& selection)
{
    const auto body = MessageBody::sharedMessageBody();
    if (body->isTaskRun() && !MessageBody::allowMultTaskRunPool()) {
        ShowMessageBox(text("Unabletosendtophone"), 1, body->loadingMessageBodyFromTask());
        return;
    }
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    QString name = playlistName;
    if (tag == kNewPhonePlaylistTag) {
        const std::optional<QString> typed = operation->createPlaylistInDevice();
        if (!typed || typed->isEmpty())
            return;
        name = *typed;
    }
    operation->dragMusicToDevicePlaylist(selCenterDic2PCmediaFile(selection.items), name);
}

PCMediaOperation::MediaFileList PCSongTrasaction::selCenterDic2PCmediaFile(const QVariantList& items)
{
    PCMediaOperation::MediaFileList files;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const QVariant& item : items) {
        const QString mediaID = item.toMap().value(QStringLiteral("PC_Media_ID")).toString();
        if (PCMediaFilePtr file = collection->getMediaFromCollection(mediaID, kMusicCollection))
            files.append(file);
    }
    return files;
}

QList<PCMusicContentPtr> PCSongTrasaction::selCenterDic2PCMusicContent(const QVariantList& items)
{
    QList<PCMusicContentPtr> songs;
    for (const PCMediaFilePtr& file : selCenterDic2PCmediaFile(items)) {
        auto song = std::make_shared<PCMusicContent>();
        song->setMusicUUID(file->mediaID().value_or(QString()));
        song->setMusicPath(file->mediaPath().value_or(QString()));
        song->setMusicName(file->mediaName().value_or(QString()));
        song->setMusicDuration(static_cast<qint64>(file->mediaDuration().value_or(0)));
        song->setMusicTrackNumber(file->mediaTrackNumber().value_or(0));
        songs.append(song);
    }
    return songs;
}
