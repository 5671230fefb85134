#pragma once
// One row of the older window tree's gallery lists: a gallery album (5) or
// event (6) as a header (name, count, View All) above a one-row strip of up
// to twelve of its items. Clicks on the items become the strip's selection,
// which feeds the tree's selection centre; page-level decisions go to the
// list page through the delegate.
//
// Only one row holds a selection: a row clears its own when another row
// posts "PC_NOTIFICATIONGALLERYSELECTED".
//
// Main thread only.
#include "DCCollectionView.h"
#include "OBLViewController.h"
#include "PCContentViewItem.h"
#include "PCGroupContent.h"

#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <set>

class QLabel;
class QMenu;
class QPushButton;

// Every call is optional; the defaults do nothing or answer nothing.
class PCGroupViewItemDelegate
{
public:
    virtual ~PCGroupViewItemDelegate() = default;
    virtual void itemClick(class PCGroupViewItem*, const PCGalleryContentPtr&, QMouseEvent*) {}
    virtual std::optional<QVariantList> getListItem() { return std::nullopt; }
    virtual std::optional<PCGalleryContentList> getAddListItems() { return std::nullopt; }
    virtual std::optional<PCGalleryContentList> getRemoveListItems() { return std::nullopt; }
    virtual std::optional<QStringList> getSelectEventListItems() { return std::nullopt; }
    virtual void groupViewExpand(PCGroupViewItem*) {}
    virtual void openGroupItem(PCGroupViewItem*, const PCGalleryContentPtr&) {}
    virtual void galleryContentHover(PCGroupViewItem*, const PCGalleryContentPtr&) {}
};

class PCGroupViewItem : public OBLViewController, public PCContentViewItemDelegate, public DCCollectionViewDelegate
{
    Q_OBJECT
public:
    static constexpr int StripLimit = 12;
    static constexpr int ItemSide = 160;
    static constexpr int TitleLimit = 374;

    explicit PCGroupViewItem(QObject* parent = nullptr);
    ~PCGroupViewItem() override;

    static QString nibName() { return QStringLiteral("PCGroupViewItem"); }
    // A new item with the same delegate, its view not loaded.
    std::shared_ptr<PCGroupViewItem> copy() const;

    const PCGroupContentPtr& representedObject() const { return m_representedObject; }
    void setRepresentedObject(PCGroupContentPtr group);

    PCGroupViewItemDelegate* groupViewItemDelegate() const { return m_groupViewItemDelegate; }
    void setGroupViewItemDelegate(PCGroupViewItemDelegate* delegate) { m_groupViewItemDelegate = delegate; }

    // The strip's arranged contents and their selection.
    const PCGalleryContentList& arrangedObjects() const { return m_contents; }
    std::set<qint64> selectionIndexes() const;
    void setSelectionIndexes(const std::set<qint64>& indexes);
    void setContents(PCGalleryContentList contents);
    qint64 itemBeforeShiftIndex() const { return m_itemBeforeShiftIndex; }
    void setItemBeforeShiftIndex(qint64 index) { m_itemBeforeShiftIndex = index; }

    void refreshGroup(const PCGroupContentPtr& group);
    void reloadContents(const PCGroupContentPtr& group);
    void layoutCollectionView();
    void windowDidResize();
    void viewAll();

    // The menus; the caller owns what it is given.
    std::unique_ptr<QMenu> contextMenu();
    std::unique_ptr<QMenu> albumMenu(const QString& currentAlbumName);
    // Tag 1000 asks for a new album; others carry the album ID.
    void addToAlbum(int tag, const QString& albumID);
    void showFile();
    void removeFromDisk();
    // None without a phone with storage; one item per such phone.
    std::unique_ptr<QMenu> phoneMenu();
    void sendToActiveDevice();
    void moveToPhone(const QString& deviceUUID);

    QVariantMap selectedEventContentsArray() const;
    bool graySendToPhone() const;
    std::optional<QVariantList> selectMedia() const;

    // PCContentViewItemDelegate
    void contentViewClickWithShift(PCContentViewItem* item, QMouseEvent* event) override;
    void contentViewWasRightClicked(PCContentViewItem* item, QMouseEvent* event) override;
    void contentViewExpand(PCContentViewItem* item, QMouseEvent* event) override;
    void contentViewItemAddToDevice(PCContentViewItem* item) override;
    void contentViewItemRemoveFromDevice(PCContentViewItem* item) override;

    // DCCollectionViewDelegate
    QSize collectionViewItemSize(DCCollectionView*) override { return {ItemSide, ItemSide}; }
    std::shared_ptr<OBLViewController> collectionViewNewItemViewController(DCCollectionView*) override;
    void collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller, int index) override;
    void collectionViewSelectionChanged(DCCollectionView*) override;
    // Dragging out: the strip offers only the copy operation, and its data
    // names the items' own files, so a destination outside the application
    // copies them and nothing leaves the library.
    bool answersDragImage() const override { return true; }
    QPixmap collectionViewDragImage(DCCollectionView*, const QList<int>& indexes,
                                    OBLViewController* controller) override;
    bool answersWriteItems() const override { return true; }
    bool collectionViewWriteItems(DCCollectionView*, const QList<int>& indexes, QMimeData* pasteboard) override;
    // The files a drag of these strip indexes carries, in strip order: a
    // burst's shots, a highlight set's files, else the item's own file;
    // files no longer on disk are left out.
    QStringList dragFilePaths(const QList<int>& indexes) const;

    // The outlets, once the view is loaded.
    DCCollectionView* contentsCollectionView() const { return m_contentsCollectionView; }
    QPushButton* viewAllButn() const { return m_viewAllButn; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* countLabel() const { return m_countLabel; }
    // The strip's visible item showing the content's index, if any.
    PCContentViewItem* contentItemAt(int index) const;

    // Widths the View All rule compares; the window's own unless set.
    void setWindowWidthForTesting(int width) { m_windowWidthForTesting = width; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    void otherRowSelected(const QString& groupName);
    void albumChanged(const QString& groupName);
    void contentsCollectionSelectionChanged();
    void syncVisibleSelection();
    int windowWidth() const;
    // The content items take the clicks, so the strip never sees a press:
    // the row watches them and hands a drag gesture to the strip.
    bool dragGesture(QWidget* contentView, QEvent* event);
    // State 3 sends the selection not yet on the phone; 0 and 1 refuse.
    void sendToPhoneInState(qint32 state, const QString& deviceUUID);
    // Gallery IDs and contents of a phone send or removal.
    void collectForDevice(const std::optional<PCGalleryContentList>& list, QStringList& ids,
                          PCGalleryContentList& contents) const;

    PCGroupContentPtr m_representedObject;
    PCGroupViewItemDelegate* m_groupViewItemDelegate = nullptr;
    PCGalleryContentList m_contents;
    PCGalleryContentPtr m_hoverGalleryContent = std::make_shared<PCGalleryContent>();
    qint64 m_itemBeforeShiftIndex = 0;
    int m_windowWidthForTesting = 0;
    bool m_isRegistObserver = false;
    // Where the left button went down on a content item, in the strip's
    // content coordinates; none while the button is up or a drag runs.
    std::optional<QPointF> m_dragPressPosition;
    std::vector<quint64> m_observers;

    QPointer<DCCollectionView> m_contentsCollectionView;
    QPointer<QPushButton> m_viewAllButn;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_countLabel = nullptr;
};
