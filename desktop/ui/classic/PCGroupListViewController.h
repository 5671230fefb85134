#pragma once
// The list form of the older window tree's gallery group browser: every
// album or event is one row (PCGroupViewItem) that shows the group's own
// items, so that items of several groups can be picked at once. The rows
// are the collection view's items, one per arranged group of the page's
// group array controller, laid out by the container view at a fixed
// height across the page's width.
//
// A plain click leaves exactly one item selected across all rows; Control
// and Shift clicks are left to the clicked row.
//
// Main thread only.
#include "DCCollectionView.h"
#include "PCGroupContainerView.h"
#include "PCGroupViewItem.h"
#include "PCMediaViewController.h"

#include <QPointer>
// The rows' inline outlets need the full button type.
#include <QPushButton>

#include <memory>
#include <optional>

class PCGroupArrayController;
class PCGroupListViewController;

// Both calls are required of whoever hosts the list.
class PCGroupListViewDelegate
{
public:
    virtual ~PCGroupListViewDelegate() = default;
    virtual void groupListViewExpand(PCGroupListViewController* page, const PCGroupContentPtr& group) = 0;
    virtual void openGroupItem(PCGroupListViewController* page, const PCGroupContentPtr& group,
                               const PCGalleryContentPtr& content) = 0;
};

class PCGroupListViewController : public PCMediaViewController,
                                  public PCGroupViewItemDelegate,
                                  public DCCollectionViewDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 190;

    PCGroupListViewController();
    ~PCGroupListViewController() override;

    static QString nibName() { return QStringLiteral("PCGroupListViewController"); }

    void activate() override;
    void deactivate() override;
    void restoreView() override;
    void updateBackState(int state) override;
    void setFocus() override;

    void refreshGroupList();
    void reloadGroupList(qint64 type);
    void orderGroupList(qint64 orderType);

    // The group of the first row, in row order, holding selected items.
    std::optional<QString> selectAlbumId() const;

    // Not owned; the page makes its own when none is given before its view.
    PCGroupArrayController* groupsArrayController() const { return m_groupsArrayController; }
    void setGroupsArrayController(PCGroupArrayController* controller);
    PCGroupListViewDelegate* groupListViewDelegate() const { return m_groupListViewDelegate; }
    void setGroupListViewDelegate(PCGroupListViewDelegate* delegate) { m_groupListViewDelegate = delegate; }

    // The outlets, once the view is loaded.
    DCCollectionView* groupsCollectionView() const { return m_groupsCollectionView; }
    PCGroupContainerView* containerView() const { return m_containerView; }
    // The rows scroll inside the collection view itself.
    QAbstractScrollArea* contentScrollView() const { return m_groupsCollectionView; }
    // The row showing the arranged group at index, when it is visible.
    PCGroupViewItem* groupViewItemAt(int index) const;
    int rowCount() const;

    // PCGroupViewItemDelegate
    void itemClick(PCGroupViewItem* row, const PCGalleryContentPtr& content, QMouseEvent* event) override;
    std::optional<QVariantList> getListItem() override;
    void groupViewExpand(PCGroupViewItem* row) override;
    void openGroupItem(PCGroupViewItem* row, const PCGalleryContentPtr& content) override;

    // DCCollectionViewDelegate
    QSize collectionViewItemSize(DCCollectionView*) override;
    std::shared_ptr<OBLViewController> collectionViewNewItemViewController(DCCollectionView*) override;
    void collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller, int index) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // The rows in row order; only the visible ones exist.
    QList<PCGroupViewItem*> rows() const;
    void clearRowSelections();
    void reloadRows();
    void connectArrayController();
    void removeBackSteps();

    QPointer<PCGroupArrayController> m_groupsArrayController;
    std::unique_ptr<PCGroupArrayController> m_ownArrayController;
    QList<QMetaObject::Connection> m_arrayConnections;
    PCGroupListViewDelegate* m_groupListViewDelegate = nullptr;
    QPointer<DCCollectionView> m_groupsCollectionView;
    QPointer<PCGroupContainerView> m_containerView;
};
