#pragma once
// The older window tree's page of one group type as a grid of group tiles:
// gallery albums, events, months, playlists, music albums, genres, artists
// and the albums of one genre. The groups come from the page's array
// controller; the page decides when to reload and re-sort them, mirrors its
// selection into the selection centre as group records and turns clicks on
// the tiles into selections and calls to its own delegate.
//
// Main thread only.
#include "DCCollectionView.h"
#include "OBLNotificationCenter.h"
#include "PCGroupArrayController.h"
#include "PCMediaOperation.h"
#include "PCMediaViewController.h"
#include "PCTileViewItem.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class PCEventListWindowController;
class PCGroupTileViewController;
class QAction;
class QKeyEvent;
class QMenu;
class QScrollArea;

// Both calls are optional. Not retained by the page.
class PCGroupTileViewDelegate
{
public:
    virtual ~PCGroupTileViewDelegate() = default;
    virtual void groupTileViewExpand(PCGroupTileViewController*, const PCGroupContentPtr&) {}
    virtual void groupTileViewContentUpdated(PCGroupTileViewController*, const PCGroupContentList&) {}
};

class PCGroupTileViewController : public PCMediaViewController,
                                  public PCTileViewItemDelegate,
                                  public DCCollectionViewDelegate,
                                  public DCCollectionViewOwner
{
    Q_OBJECT
public:
    static constexpr int tileSide = PCTileViewItem::tileSide;

    PCGroupTileViewController();
    ~PCGroupTileViewController() override;

    static QString nibName() { return QStringLiteral("PCGroupTileViewController"); }

    PCGroupArrayController* tileArrayController() const { return m_tileArrayController.get(); }
    DCCollectionView* tileCollectionView() const { return m_tileCollectionView; }

    PCGroupTileViewDelegate* groupTileViewDelegate() const { return m_groupTileViewDelegate; }
    void setGroupTileViewDelegate(PCGroupTileViewDelegate* delegate) { m_groupTileViewDelegate = delegate; }
    qint64 groupCount() const { return m_groupCount; }
    const QString& keyString() const { return m_keyString; }
    void setKeyString(QString value) { m_keyString = std::move(value); }

    // The group records of the selected groups in arranged order; with a
    // counter, each group's item count is added to it.
    QVariantList selectedGroupArray(qint64* count = nullptr) const;
    qint64 selectedGroupsContentsConunt() const;

    // Page life.
    void activate() override;
    void deactivate() override;
    // A restored page keeps no Back step of its own.
    void restoreView() override;
    void updateBackState(int state) override;
    void setFocus() override;
    void setSelectNull();

    // Loading, ordering and search.
    void reloadGroupList(qint64 type);
    void orderGroupList(qint64 orderType);
    void orderGroupList();
    qint64 orderType() const;
    qint64 groupType() const;
    void refreshGroups();
    void refreshGroup(const QString& identifier);
    void refreshPlaylist(const QString& playlistUUID);
    void reloadTimeGroupList(qint64 type);
    void reloadGroupListDelay();
    void searchMedia(const QString& text) override;
    // Restores the full list and drops the key; the answer is not read.
    bool cancelSearch() override;

    // Library changes (PCUpdateMedia records): reloads or refreshes the
    // groups when a change concerns the page's kind of media.
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;

    // On-phone states.
    void refreshMapStatus();
    void refreshMapStatus(const PCGroupContentList& groups);
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    // The group whose tile indicator was used last; the next status update
    // selects it.
    void setMouseOverGroupContent(PCGroupContentPtr group) { m_mouseOverGroupContent = std::move(group); }

    // Created and removed library items.
    void playlistCreated();
    void albumCreated();
    void musicAlbumMerged();
    void musicRemovedFromPlaylist();
    void musicRemoveRecent();

    // Play counts: the groups that hold the song now playing count again;
    // in play-count order the list is sorted again once.
    void playingMusicChanged(const OBLNotification& notification);
    void updateGroupPlayCount(const QString& groupName);
    void updateGroupFinished();

    // Nothing selected: every arranged group, in arranged order.
    void playMedia() override;

    // The tile shown for an arranged group, if it is visible.
    PCTileViewItem* tileAt(int index) const;

    // --- Menus (PCGroupTileViewControllerMenus.cpp) -------------------------
    // Each is a new menu owned by the caller; an item acts on the page only
    // while the page lives. Enabled items are the ones with a target.
    std::unique_ptr<QMenu> contextMenu();
    std::unique_ptr<QMenu> albumMenu();
    std::unique_ptr<QMenu> playlistMenu();
    // Null without a phone that has a storage.
    std::unique_ptr<QMenu> phoneMenu();
    // The one selected gallery album's ID, else empty.
    QString selectAlbumId() const;
    // The menu the last right click opened (for its owner to pop up).
    QMenu* lastContextMenu() const { return m_lastContextMenu.get(); }

    // Menu actions; the menu item carries the tag and the represented object.
    void playGroup();
    void addToPlaylist(const QAction* item);
    void addToAlbum(const QAction* item);
    void getInfo();
    void showFile();
    void removeFromDisk();
    void sendToActiveDevice();
    void moveToPhone(const QAction* item);
    // Whether a selected group is not on the phone.
    bool graySendToPhone() const;
    // The library items of the groups whose on-phone state equals status.
    PCMediaOperation::UserData getUpdateArray(const PCGroupContentList& groups, qint64 status) const;
    // The event copy notice.
    void showMessage_mainThread();
    // Before an indicator sends an event's items: on a phone that does not
    // take events, the notice that they arrive as plain photos (until its
    // check box is ticked), shown on the main thread whichever thread asks.
    // It only informs: the send goes on whatever the answer.
    static void noticeEventCopy();
    // What that notice promises: on such a phone an event exists only as
    // the album it is copied into, so a send from an event copies the
    // event: every photo and video of it not on the phone yet, in the
    // event's order, goes in that one send. False (the lists untouched) on
    // a phone that takes events, where the chosen items go alone.
    static bool wholeEventToCopy(const QString& eventUUID, QStringList& mediaIDs, PCMediaOperation::UserData& items);
    // The genre variant's own list follows removed albums of a genre; the
    // rows are the ones the removed groups had.
    virtual void updateGenreContents(const QList<int>& removedRows) { (void)removedRows; }

    // Keys of the grid: Return opens, Backspace and Delete remove.
    bool collectionViewKeyDown(const QKeyEvent* event);

    // --- Event operations (PCGroupTileViewControllerEvents.cpp) -------------
    QVariantMap selectedEventGroupArray() const;
    void openEventlist();
    void mergeMediaToEvent(const QString& targetEventID, bool isNewEvent);
    void eventRename();
    bool removeEventGroup(const QVariantMap& selection);
    QString createPhotoEvent(const QString& name, qint64 type);
    bool isEventLink(const QStringList& eventIDs) const;
    qint64 calculateEventCount(const QStringList& eventIDs) const;
    bool showEventUpdateMessage(const QString& eventID, const QStringList& mediaUUIDs) const;
    PCGroupContentList eventMenuArr() const;
    void setNewEventName();
    const QString& newEventName() const { return m_newEventName; }
    static QString uniqueEventName(const QStringList& names);
    PCEventListWindowController* eventListWindowController() const { return m_eventListWindowController.get(); }

    // The event list window's OK and New (through its delegate).
    void eventMergeOrSplit(PCEventListWindowController* list, const PCGroupContentPtr& groupContent);
    void eventNew(PCEventListWindowController* list);

    // PCTileViewItemDelegate
    void contentViewClickWithShift(PCTileViewItem* item, QMouseEvent* event) override;
    void tileViewExpand(PCTileViewItem* item, QMouseEvent* event) override;
    void tileViewRightClicked(PCTileViewItem* item, QMouseEvent* event) override;
    void tileViewPlay(PCTileViewItem* item, QMouseEvent* event) override;
    void tileViewBeginEdit(PCTileViewItem* item) override;
    bool answersTileViewEndEdit() const override { return true; }
    bool tileViewEndEdit(PCTileViewItem* item, const QString& value) override;
    void tileViewItemAddToDevice(PCTileViewItem* item) override;
    void tileViewItemRemoveFromDevice(PCTileViewItem* item) override;

    // DCCollectionViewOwner
    bool answersInterpretKeyEvents() const override { return true; }
    bool interpretKeyEvents(const QList<QKeyEvent*>& events) override;

    // DCCollectionViewDelegate
    QSize collectionViewItemSize(DCCollectionView*) override { return {tileSide, tileSide}; }
    std::shared_ptr<OBLViewController> collectionViewNewItemViewController(DCCollectionView*) override;
    void collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller, int index) override;
    void collectionViewSelectionChanged(DCCollectionView*) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // The library reads group records in its own numbering (0 artist or
    // album folder, 1 album or event, 3 playlist, 4 genre): the page's
    // records and types as it reads them.
    static QVariantList libraryGroupRecords(const QVariantList& records);
    // The file check matches music groups by their identifier as the album,
    // genre or artist name.
    static QVariantList fileCheckGroupRecords(const QVariantList& records);
    // The file reveal reads the page's numbers, except for albums.
    static QVariantList revealGroupRecords(const QVariantList& records);
    static int libraryMusicGroupType(qint64 type);
    void removeBackSteps();
    // The selected groups leave the grid (and the type's cache, for the
    // music types that keep one); the rows they had.
    QList<int> removeSelectedGroups(bool fromCache);
    // One removal path for the Delete key and the menu.
    void removeSelection();
    void sendSelection(const QString& deviceUUID);
    void sendFromIndicator(PCTileViewItem* item, bool send);
    // The warning before changing an event mirrored on a phone; NO when the
    // user cancelled it.
    bool confirmLinkedEventChange(const QStringList& eventIDs);
    // The event operations refuse while events are being built: the busy
    // box, and the caller stops.
    static void showEventsBusy();
    void selectAlone(const PCGroupContentPtr& group);

    // The grid shows the arranged groups; the array controller's selection
    // is the one that counts, the grid's follows it.
    void arrangedObjectsChanged();
    void selectionIndexesChanged();
    void syncTileSelection();
    int rowOf(const PCTileViewItem* item) const;

    QList<OBLNotificationCenter::ObserverId> m_observers;
    PCGroupContentPtr m_mouseOverGroupContent;
    std::unique_ptr<PCGroupArrayController> m_tileArrayController;
    QPointer<DCCollectionView> m_tileCollectionView;
    PCGroupTileViewDelegate* m_groupTileViewDelegate = nullptr;
    PCGroupContentList m_shownGroups;
    qint64 m_groupCount = 0;
    QString m_keyString;
    QString m_newEventName;
    class EventListOpener;
    std::shared_ptr<PCEventListWindowController> m_eventListWindowController;
    std::shared_ptr<EventListOpener> m_eventListOpener;
    std::unique_ptr<QMenu> m_lastContextMenu;
    bool m_syncingSelection = false;
};
