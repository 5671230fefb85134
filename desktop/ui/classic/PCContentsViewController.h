#pragma once
// The page of one album or event in the older window tree: the group's
// photos and videos as a grid of thumbnails under the group's name and item
// count, an order button, search, selection, a context menu and keys. The
// gallery's album and time pages open it from a group and hear from it when
// an item is opened or its list runs empty. Its phone and album operations
// live in PCContentsViewControllerOperations.cpp, moving items to another
// event in PCContentsViewControllerEvents.cpp.
//
// Main thread only; the contents controller's thumbnail loader stops
// whenever the page is left.
#include "DCCollectionView.h"
#include "PCContentViewItem.h"
#include "PCContentsArrayController.h"
#include "PCGalleryContent.h"
#include "PCGroupContent.h"
#include "PCMediaViewController.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class OBLEvent;
class PCGallerySlideshow;
class PCContentsViewController;
class PCEventListWindowController;
class PCMediaFile;
class PCPopupMenuButton;
class PCSyncDevice;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;

// Every call is optional. Not retained by the page.
class PCContentsViewControllerDelegate
{
public:
    virtual ~PCContentsViewControllerDelegate() = default;
    virtual void contentsBrowserViewExpand(PCContentsViewController*, const PCGalleryContentList&, qsizetype) {}
    virtual void showViewGroupController() {}
    virtual void UpdateState(int) {}
};

class PCContentsViewController : public PCMediaViewController,
                                 public PCContentViewItemDelegate,
                                 public DCCollectionViewDelegate,
                                 public DCCollectionViewOwner
{
    Q_OBJECT
public:
    static constexpr int itemSide = 160;
    static constexpr int headerHeight = 30;
    // Wider group names are cut here and get a tool tip.
    static constexpr int groupNameLimit = 374;
    static constexpr int newAlbumMenuItemTag = 1000;

    PCContentsViewController();
    ~PCContentsViewController() override;

    static QString nibName() { return QStringLiteral("PCContentsViewController"); }

    PCContentsViewControllerDelegate* contentsDelegate() const { return m_contentsDelegate; }
    void setContentsDelegate(PCContentsViewControllerDelegate* delegate) { m_contentsDelegate = delegate; }
    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }
    const QString& keyString() const { return m_keyString; }
    void setKeyString(QString value) { m_keyString = std::move(value); }
    const QString& newEventName() const { return m_newEventName; }
    void setNewEventName(QString value) { m_newEventName = std::move(value); }
    const PCGalleryContentPtr& hoverGalleryContent() const { return m_hoverGalleryContent; }
    void setHoverGalleryContent(PCGalleryContentPtr item) { m_hoverGalleryContent = std::move(item); }
    qint64 contentOrderType() const { return m_contentOrderType; }

    PCContentsArrayController* contentsArrayController() const { return m_contentsArrayController.get(); }
    DCCollectionView* contentsCollectionView() const { return m_contentsCollectionView; }
    QLabel* mediaGroupLabel() const { return m_mediaGroupLabel; }
    QLabel* mediaCountLabel() const { return m_mediaCountLabel; }
    PCPopupMenuButton* mediaOrderPopup() const { return m_mediaOrderPopup; }
    PCEventListWindowController* eventListWindowController() const { return m_eventListWindowController.get(); }

    // The arranged items, the selected ones, the controller's order.
    PCGalleryContentList contentsArray() const;
    PCGalleryContentList selectedContents() const;
    qint64 orderType() const;

    // 0 or 1: the next activation loads; 2 loaded; 3 the next activation
    // recomputes the on-phone states.
    int contentType() const { return m_contentType; }
    void setContentType(int type) { m_contentType = type; }
    void updateContentType(int type) { m_contentType = type; }

    // --- Page life ------------------------------------------------------------
    void activate() override;
    void deactivate() override;
    void updateBackState(int status) override;
    void UpdateState(int status);
    void undo();
    void setFocus() override;
    // Loads the group into the contents controller; an album is sorted by name.
    void loadGroupContents();
    void clearContents();

    // --- Order, search and header -----------------------------------------------
    static QString sortDescriptor(qint64 orderType);
    void setOrderTitle(const QString& name);
    void orderContentAction(qint64 orderType);
    void orderContent(const QAction* item);
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    void adjustFrame();
    QString changeGroupName() const;
    void updateSelectMedia();
    // The order button's menu (kept by the button).
    QMenu* orderMenu() const;

    // --- Library and on-phone hooks ---------------------------------------------
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateEventMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;

    // The shared slideshow over the page's photos.
    void slideshow();

    // --- Menus ------------------------------------------------------------------
    // Each is a new menu owned by the caller; an item acts on the page only
    // while the page lives. Enabled items are the ones with a target.
    std::unique_ptr<QMenu> contextMenu();
    // The add-to-album submenu; an album named excludedName is left out.
    std::unique_ptr<QMenu> albumMenu(const QString& excludedName);
    // Null without a phone that has a storage.
    std::unique_ptr<QMenu> phoneMenu();
    QMenu* lastContextMenu() const { return m_lastContextMenu.get(); }

    // --- Phone and album operations (PCContentsViewControllerOperations.cpp) -----
    // The selected media not on the phone; nullopt when nothing is selected.
    std::optional<QVariantList> selectMedia();
    bool graySendToPhone() const;
    void sendToActiveDevice();
    void moveToPhone(const QAction* item);
    void showMessage_mainThread();
    void addToAlbum(const QAction* item);
    void showFile();
    void removeFromDisk();
    // Shared with the photo page. Whether a phone of that state takes a send
    // from a menu: a phone still connecting or just removed gets the box,
    // the others (not mounted, syncing) nothing.
    static bool phoneTakesSends(const PCSyncDevice& phone);
    // What a send or removal of one item moves: its burst shots, else its
    // highlight files; null for a plain item.
    static const PCGalleryContentList* membersOf(const PCGalleryContent& item);

    // --- Moving to another event (PCContentsViewControllerEvents.cpp) ------------
    void openEventlist();
    void eventMergeOrSplit(PCEventListWindowController* list, const PCGroupContentPtr& groupContent);
    void eventNew(PCEventListWindowController* list);
    void splitToEvent(const QString& targetEventID, bool isNewEvent);
    PCGroupContentList eventMenuArr();
    static QString uniqueEventName(const QStringList& names);
    bool isEventLink(const QStringList& eventIDs) const;
    QString createPhotoEvent(const QString& name, qint64 type);
    QVariantMap showEventUpdateMessage(const QString& eventID, const QStringList& mediaUUIDs) const;
    QVariantMap selectedEventContentsArray() const;
    static QList<std::shared_ptr<PCMediaFile>> queMediaFiles(const QString& mediaID);
    void refreshUIWhenFinishSplit(const std::shared_ptr<OBLEvent>& event);
    void refreshEventContentsView();
    static void postEventSplitNotice(const QVariantMap& notice);

    // --- Grid callbacks -----------------------------------------------------------
    bool collectionViewKeyDown(const QKeyEvent* event);
    // The item view shown for an arranged item, if it is visible.
    PCContentViewItem* itemAt(int index) const;

    // PCContentViewItemDelegate
    void contentViewClickWithShift(PCContentViewItem* item, QMouseEvent* event) override;
    void contentViewExpand(PCContentViewItem* item, QMouseEvent* event) override;
    void contentViewWasRightClicked(PCContentViewItem* item, QMouseEvent* event) override;
    void contentViewItemAddToDevice(PCContentViewItem* item) override;
    void contentViewItemRemoveFromDevice(PCContentViewItem* item) override;
    void contentViewItemAddSelectedContent(PCContentViewItem* item) override;
    void contentViewItemRemoveSelectedContent(PCContentViewItem* item) override;

    // DCCollectionViewOwner
    bool answersInterpretKeyEvents() const override { return true; }
    bool interpretKeyEvents(const QList<QKeyEvent*>& events) override;

    // DCCollectionViewDelegate
    QSize collectionViewItemSize(DCCollectionView*) override { return {itemSide, itemSide}; }
    std::shared_ptr<OBLViewController> collectionViewNewItemViewController(DCCollectionView*) override;
    void collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller, int index) override;
    void collectionViewSelectionChanged(DCCollectionView*) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    class EventListOpener;

    void arrangedObjectsChanged();
    void selectionIndexesChanged();
    void syncItemSelection();
    void thumbnailUpdated(const PCGalleryContentPtr& item);
    void showMapStatus();
    int rowOf(const PCContentViewItem* item) const;
    bool isEventPage() const;
    bool isAlbumPage() const;
    // Back to the group page when an active album or event has no items left.
    void leaveWhenEmpty();
    void sendFromIndicator(PCContentViewItem* item, bool send);
    // The selection centre made from the page's selection, when it has one.
    void refreshSelectionCenter();
    static void showEventsBusy();

    PCContentsViewControllerDelegate* m_contentsDelegate = nullptr;
    PCGroupContentPtr m_groupContent;
    int m_contentType = 0;
    QString m_newEventName;
    std::shared_ptr<PCEventListWindowController> m_eventListWindowController;
    std::shared_ptr<EventListOpener> m_eventListOpener;
    std::unique_ptr<PCContentsArrayController> m_contentsArrayController;
    QPointer<DCCollectionView> m_contentsCollectionView;
    qint64 m_contentOrderType = PCContentsArrayController::OrderByName;
    QLabel* m_mediaGroupLabel = nullptr;
    QLabel* m_mediaCountLabel = nullptr;
    PCPopupMenuButton* m_mediaOrderPopup = nullptr;
    QPointer<QMenu> m_orderMenu;
    PCGalleryContentPtr m_hoverGalleryContent;
    QString m_keyString;
    PCGalleryContentList m_shownItems;
    std::unique_ptr<QMenu> m_lastContextMenu;
    bool m_syncingSelection = false;
    // While a move ends: the media IDs it moved. Selected items it left in
    // the shown event (already in the target) stay in the grid.
    std::optional<QStringList> m_movedMediaIDs;
    std::unique_ptr<PCGallerySlideshow> m_slideshow;
};
