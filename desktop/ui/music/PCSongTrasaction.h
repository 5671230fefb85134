#pragma once
// The songs' context menu and its commands, shared by the music pages: play,
// add to a library or phone playlist, song information, show the file,
// delete. A menu acts on the songs that were selected when it was built, so
// a menu left open while the list reloads still acts on them; the Delete
// key acts on the selection of the moment.
//
// Main thread, except the library-playlist addition, which runs on the
// object's own background queue.
#include "PCMediaOperation.h"
#include "PCMusicContent.h"

#include <QList>
#include <QObject>
#include <QVariantList>

#include <memory>
#include <optional>

class OBLOperationQueue;
class PCPopupMenu;
class QAbstractItemView;
class QAction;
class QMenu;

class PCSongTrasaction : public QObject
{
    Q_OBJECT
public:
    // The items' tags: the new-playlist entries, the playlists after them.
    static constexpr int kNewLibraryPlaylistTag = 1000;
    static constexpr int kNewPhonePlaylistTag = 2000;

    // What a menu acts on: the selection's song dictionaries, and whether
    // they were groups.
    struct Selection
    {
        QVariantList items;
        bool isGroup = false;
    };

    PCSongTrasaction();
    ~PCSongTrasaction() override;

    static std::shared_ptr<PCSongTrasaction> sharedPCSongTrasaction();

    // The selection centre's selection now.
    static Selection currentSelection();
    // Whether the application has the keyboard focus (menus open only then).
    static bool applicationIsActive();

    // The songs table's menu: none while the application is inactive or
    // nothing is selected. The menu belongs to the table (closing deletes it).
    PCPopupMenu* contextMenu(QAbstractItemView* table, int row, const QList<int>& selectIndexs);
    // The menu for the selection, made afresh; the caller owns it.
    PCPopupMenu* contextMenu(const QList<int>& selectIndexs);
    // The submenus; the caller owns them. Each item's "tag" property holds
    // its tag; a library playlist's "playlistID", a phone playlist's
    // "playlistName".
    QMenu* playlistMenu(const Selection& selection);
    QMenu* phonePlaylistMenu(const Selection& selection);

    // The commands, on a selection (the Delete key: none, the current one).
    void playm(const Selection& selection);
    void getInfo(const Selection& selection);
    void showFile(const Selection& selection);
    bool removeFromDisk(const std::optional<Selection>& selection = std::nullopt);
    // tag 1000 makes a new library playlist first.
    void addToPlaylist(int tag, const QString& playlistID, const Selection& selection);
    // tag 2000 asks for a new phone playlist's name first.
    void addToPhonePlaylist(int tag, const QString& playlistName, const Selection& selection);

    // The selection's songs found in the music collection, in selection
    // order; those no longer in the library are left out.
    static PCMediaOperation::MediaFileList selCenterDic2PCmediaFile(const QVariantList& items);
    static QList<PCMusicContentPtr> selCenterDic2PCMusicContent(const QVariantList& items);

    // The queue the library-playlist additions run on (tests wait on it).
    OBLOperationQueue& backgroundQueue() { return *m_backgroundQueue; }

private:
    QAction* addItem(QMenu* menu, const QString& key, bool enabled);

    std::unique_ptr<OBLOperationQueue> m_backgroundQueue;
};
