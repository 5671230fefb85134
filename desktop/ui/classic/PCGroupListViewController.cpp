#include "PCGroupListViewController.h"

#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCGroupArrayController.h"
#include "PCGroupContainerView.h"
#include "PCMapPool.h"
#include "PCMediaSelectionCenter.h"
#include "PCNavigationCenter.h"

#include <QMouseEvent>
#include <QVBoxLayout>

PCGroupListViewController::PCGroupListViewController() = default;

PCGroupListViewController::~PCGroupListViewController()
{
    removeBackSteps();
    for (const auto& connection : m_arrayConnections)
        disconnect(connection);
    if (m_groupsCollectionView)
        m_groupsCollectionView->setCollectionDelegate(nullptr);
}

void PCGroupListViewController::removeBackSteps()
{
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
}

std::unique_ptr<QWidget> PCGroupListViewController::loadView()
{
    auto container = std::make_unique<PCGroupContainerView>();
    container->resize(800, 600);
    auto* layout = new QVBoxLayout(container.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_groupsCollectionView = new DCCollectionView(container.get());
    // White behind the items through the palette: a style sheet would reach
    // the plain views inside every item and paint them over its pictures.
    {
        QPalette palette = m_groupsCollectionView->palette();
        palette.setColor(QPalette::Base, Qt::white);
        m_groupsCollectionView->setPalette(palette);
    }
    m_groupsCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_groupsCollectionView->setCollectionDelegate(this);
    m_groupsCollectionView->setScrollView(m_groupsCollectionView);
    layout->addWidget(m_groupsCollectionView);
    m_containerView = container.get();
    m_containerView->setCollectionView(m_groupsCollectionView);
    m_containerView->setCollectionViewItemHeight(RowHeight);

    if (!m_groupsArrayController) {
        m_ownArrayController = std::make_unique<PCGroupArrayController>();
        m_groupsArrayController = m_ownArrayController.get();
    }
    connectArrayController();
    reloadRows();
    return container;
}

void PCGroupListViewController::setGroupsArrayController(PCGroupArrayController* controller)
{
    if (controller == m_groupsArrayController)
        return;
    m_groupsArrayController = controller;
    if (controller != m_ownArrayController.get())
        m_ownArrayController.reset();
    if (isViewLoaded()) {
        connectArrayController();
        reloadRows();
    }
}

void PCGroupListViewController::connectArrayController()
{
    for (const auto& connection : m_arrayConnections)
        disconnect(connection);
    m_arrayConnections.clear();
    PCGroupArrayController* controller = m_groupsArrayController;
    if (!controller)
        return;
    // The rows follow the arranged groups, whatever changed them.
    const auto reload = [this] { reloadRows(); };
    m_arrayConnections = {
        connect(controller, &QAbstractItemModel::modelReset, this, reload),
        connect(controller, &QAbstractItemModel::layoutChanged, this, reload),
        connect(controller, &QAbstractItemModel::rowsInserted, this, reload),
        connect(controller, &QAbstractItemModel::rowsRemoved, this, reload),
    };
}

void PCGroupListViewController::reloadRows()
{
    if (!m_groupsCollectionView)
        return;
    QVariantList items;
    const int count = rowCount();
    for (int i = 0; i < count; ++i)
        items.append(QVariant::fromValue(i));
    m_groupsCollectionView->reloadDataWithItems(items, {}, false);
}

int PCGroupListViewController::rowCount() const
{
    return m_groupsArrayController ? int(m_groupsArrayController->arrangedObjects().size()) : 0;
}

PCGroupViewItem* PCGroupListViewController::groupViewItemAt(int index) const
{
    if (!m_groupsCollectionView)
        return nullptr;
    return qobject_cast<PCGroupViewItem*>(m_groupsCollectionView->viewControllerForItem(index));
}

QList<PCGroupViewItem*> PCGroupListViewController::rows() const
{
    QList<PCGroupViewItem*> list;
    const int count = rowCount();
    for (int i = 0; i < count; ++i)
        if (auto* row = groupViewItemAt(i))
            list.append(row);
    return list;
}

QSize PCGroupListViewController::collectionViewItemSize(DCCollectionView*)
{
    const QSize size = m_containerView ? m_containerView->itemSize() : QSize();
    return size.isValid() && size.width() > 0 ? size : QSize(800, RowHeight);
}

std::shared_ptr<OBLViewController> PCGroupListViewController::collectionViewNewItemViewController(DCCollectionView*)
{
    auto row = OBLViewController::make<PCGroupViewItem>();
    row->setGroupViewItemDelegate(this);
    return row;
}

void PCGroupListViewController::collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller,
                                                           int index)
{
    auto* row = qobject_cast<PCGroupViewItem*>(controller);
    if (!row || !m_groupsArrayController)
        return;
    const PCGroupContentList groups = m_groupsArrayController->arrangedObjects();
    if (index < 0 || index >= groups.size())
        return;
    row->setGroupViewItemDelegate(this);
    // A reused row shows another group: its old selection goes with it.
    if (row->representedObject() != groups.at(index) || !row->isViewLoaded()) {
        row->setRepresentedObject(groups.at(index));
        row->view();
    }
}

void PCGroupListViewController::clearRowSelections()
{
    for (PCGroupViewItem* row : rows())
        if (!row->selectionIndexes().empty())
            row->setSelectionIndexes({});
}

void PCGroupListViewController::activate()
{
    PCMediaViewController::activate();
    clearRowSelections();
    if (m_groupsArrayController
        && (m_groupsArrayController->contentGalleryAlbumType() == PCGroupArrayController::StateMapStatus
            || m_groupsArrayController->contentGalleryTimeType() == PCGroupArrayController::StateMapStatus)) {
        const auto pool = PCMapPool::sharedPCMapPool();
        for (PCGroupViewItem* row : rows())
            for (const PCGalleryContentPtr& content : row->arrangedObjects())
                if (content)
                    content->setGalleryMapStatus(pool->fetchGalleryMapStatus(content->gallaryID()));
    }
    if (m_groupsArrayController)
        m_groupsArrayController->reloadGroup();
    setFocus();
}

void PCGroupListViewController::deactivate()
{
    removeBackSteps();
    // Without a group: every row lets go of its selection.
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(QStringLiteral("PC_NOTIFICATIONGALLERYSELECTED")));
    PCMediaViewController::deactivate();
}

void PCGroupListViewController::restoreView()
{
    removeBackSteps();
}

void PCGroupListViewController::updateBackState(int state)
{
    setActivateStatus(state);
}

void PCGroupListViewController::setFocus()
{
    if (m_groupsCollectionView)
        m_groupsCollectionView->setFocus();
}

void PCGroupListViewController::refreshGroupList()
{
    if (m_groupsArrayController)
        m_groupsArrayController->refreshGroups();
}

void PCGroupListViewController::reloadGroupList(qint64 type)
{
    if (m_groupsArrayController)
        m_groupsArrayController->reloadGroup(type);
}

void PCGroupListViewController::orderGroupList(qint64 orderType)
{
    if (m_groupsArrayController)
        m_groupsArrayController->reorderGroup(orderType);
}

std::optional<QString> PCGroupListViewController::selectAlbumId() const
{
    for (PCGroupViewItem* row : rows())
        if (!row->selectionIndexes().empty() && row->representedObject())
            return row->representedObject()->groupUUID();
    return std::nullopt;
}

std::optional<QVariantList> PCGroupListViewController::getListItem()
{
    // The centre's own record rules, applied row by row without touching
    // the shared selection.
    QVariantList records;
    for (PCGroupViewItem* row : rows()) {
        const auto selected = row->selectionIndexes();
        if (selected.empty())
            continue;
        PCMediaSelectionCenter rowRecords;
        rowRecords.updateSelectedMedia(row->arrangedObjects(), selected);
        records.append(rowRecords.selectedMedia());
    }
    return records;
}

void PCGroupListViewController::itemClick(PCGroupViewItem* row, const PCGalleryContentPtr& content,
                                          QMouseEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : Qt::KeyboardModifiers();
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
        return;
    clearRowSelections();
    if (!row)
        return;
    const qint64 clicked = row->arrangedObjects().indexOf(content);
    if (content && clicked >= 0)
        row->setSelectionIndexes({clicked});
}

void PCGroupListViewController::groupViewExpand(PCGroupViewItem* row)
{
    if (m_groupListViewDelegate && row && row->representedObject())
        m_groupListViewDelegate->groupListViewExpand(this, row->representedObject());
}

void PCGroupListViewController::openGroupItem(PCGroupViewItem* row, const PCGalleryContentPtr& content)
{
    if (m_groupListViewDelegate && row && row->representedObject())
        m_groupListViewDelegate->openGroupItem(this, row->representedObject(), content);
}
