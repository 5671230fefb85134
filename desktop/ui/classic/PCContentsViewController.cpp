#include "PCContentsViewController.h"

#include "HubrixConstants.h"
#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCEventListWindowController.h"
#include "PCGallerySlideshow.h"
#include "PCStdButton.h"
#include "PCMediaSelectionCenter.h"
#include "PCNavigationCenter.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuButton.h"
#include "PCUpdateMedia.h"

#include <QAction>
#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QVBoxLayout>

#include <chrono>

namespace {

QString contentsText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QFont groupNameFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(13);
    return font;
}

} // namespace

PCContentsViewController::PCContentsViewController()
    : m_contentsArrayController(std::make_unique<PCContentsArrayController>())
{
    PCContentsArrayController* controller = m_contentsArrayController.get();
    controller->setOrderType(PCContentsArrayController::OrderByName);
    connect(controller, &QAbstractItemModel::modelReset, this, [this] { arrangedObjectsChanged(); });
    connect(controller, &QAbstractItemModel::layoutChanged, this, [this] { arrangedObjectsChanged(); });
    connect(controller, &QAbstractItemModel::rowsInserted, this, [this] { arrangedObjectsChanged(); });
    connect(controller, &QAbstractItemModel::rowsRemoved, this, [this] { arrangedObjectsChanged(); });
    connect(controller->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionIndexesChanged(); });
    connect(controller, &PCContentsArrayController::thumbnailUpdated, this,
            [this](const PCGalleryContentPtr& item) { thumbnailUpdated(item); });
}

PCContentsViewController::~PCContentsViewController()
{
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    m_lastContextMenu.reset();
    m_keyString.clear();
    m_contentsDelegate = nullptr;
    if (m_contentsCollectionView) {
        m_contentsCollectionView->setCollectionDelegate(nullptr);
        m_contentsCollectionView->setViewCtrl(nullptr);
    }
    m_contentsArrayController->selectionModel()->disconnect(this);
    m_contentsArrayController->disconnect(this);
    // Its loader ends before the page does.
    m_contentsArrayController.reset();
    m_groupContent.reset();
}

std::unique_ptr<QWidget> PCContentsViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(nibName());
    view->resize(4 * itemSide + 20, 2 * itemSide + headerHeight + 20);

    auto* header = new QWidget(view.get());
    header->setFixedHeight(headerHeight);
    m_mediaGroupLabel = new QLabel(header);
    m_mediaGroupLabel->setFont(groupNameFont(m_mediaGroupLabel->font()));
    QPalette black = m_mediaGroupLabel->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_mediaGroupLabel->setPalette(black);
    m_mediaGroupLabel->setGeometry(10, 5, 100, 20);
    m_mediaCountLabel = new QLabel(header);
    m_mediaCountLabel->setFont(m_mediaGroupLabel->font());
    m_mediaCountLabel->setGeometry(110, 5, 60, 20);
    m_mediaOrderPopup = new PCPopupMenuButton(header);
    m_mediaOrderPopup->setGeometry(view->width() - 170, 5, 160, 20);

    // The order menu keeps its items' tags; the chosen one shows checked.
    auto* menu = new PCPopupMenu(m_mediaOrderPopup);
    const QPointer<PCContentsViewController> page(this);
    for (const auto& [key, tag] : {std::pair{"SortBy_PhotoName", PCContentsArrayController::OrderByName},
                                   std::pair{"SortBy_LastUpdate", PCContentsArrayController::OrderByDate}}) {
        QAction* item = menu->addAction(contentsText(key));
        item->setData(QVariant::fromValue(tag));
        item->setCheckable(true);
        item->setChecked(tag == PCContentsArrayController::OrderByName);
        connect(item, &QAction::triggered, menu, [page, item] {
            if (page)
                page->orderContent(item);
        });
    }
    m_orderMenu = menu;
    m_mediaOrderPopup->setPopupMenu(menu);
    setOrderTitle(sortDescriptor(PCContentsArrayController::OrderByName));

    m_contentsCollectionView = new DCCollectionView(view.get());
    // White behind the items through the palette: a style sheet would reach
    // the plain views inside every item and paint them over its pictures.
    QPalette palette = m_contentsCollectionView->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_contentsCollectionView->setPalette(palette);
    m_contentsCollectionView->setCollectionDelegate(this);
    m_contentsCollectionView->setViewCtrl(this);
    m_contentsCollectionView->setScrollView(m_contentsCollectionView);

    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_contentsCollectionView);
    arrangedObjectsChanged();
    return view;
}

// --- The grid --------------------------------------------------------------------

PCGalleryContentList PCContentsViewController::contentsArray() const
{
    return m_contentsArrayController->arrangedObjects();
}

PCGalleryContentList PCContentsViewController::selectedContents() const
{
    return m_contentsArrayController->selectedObjects();
}

QMenu* PCContentsViewController::orderMenu() const
{
    return m_orderMenu;
}

qint64 PCContentsViewController::orderType() const
{
    return m_contentsArrayController->orderType();
}

void PCContentsViewController::arrangedObjectsChanged()
{
    m_shownItems = m_contentsArrayController->arrangedObjects();
    if (m_contentsCollectionView) {
        QVariantList items;
        for (qsizetype i = 0; i < m_shownItems.size(); ++i)
            items.append(QVariant::fromValue(i));
        m_syncingSelection = true;
        m_contentsCollectionView->reloadDataWithItems(items, {}, false);
        m_syncingSelection = false;
        syncItemSelection();
    }
    adjustFrame();
}

void PCContentsViewController::selectionIndexesChanged()
{
    syncItemSelection();
    const std::set<qint64> indexes = m_contentsArrayController->selectionIndexes();
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (indexes.empty())
        center->clearSelection();
    else
        center->updateSelectedMedia(m_contentsArrayController->arrangedObjects(), indexes);
}

void PCContentsViewController::syncItemSelection()
{
    if (!m_contentsCollectionView)
        return;
    const std::set<qint64> indexes = m_contentsArrayController->selectionIndexes();
    m_syncingSelection = true;
    m_contentsCollectionView->selectItemsAtIndexes(QList<int>(indexes.cbegin(), indexes.cend()));
    m_syncingSelection = false;
    for (int i = 0; i < m_shownItems.size(); ++i)
        if (PCContentViewItem* item = itemAt(i); item && item->isSelected() != bool(indexes.count(i)))
            item->setSelected(indexes.count(i));
}

void PCContentsViewController::thumbnailUpdated(const PCGalleryContentPtr& item)
{
    const qsizetype row = m_shownItems.indexOf(item);
    if (row < 0)
        return;
    if (PCContentViewItem* shown = itemAt(int(row)); shown && shown->representedObject() == item)
        shown->setRepresentedObject(item);
}

void PCContentsViewController::collectionViewSelectionChanged(DCCollectionView*)
{
    if (m_syncingSelection || !m_contentsCollectionView)
        return;
    // A selection made on the grid itself (keys, rubber band) becomes the
    // contents controller's.
    std::set<qint64> indexes;
    for (const int row : m_contentsCollectionView->selectionIndexes())
        indexes.insert(row);
    m_contentsArrayController->setSelectionIndexes(indexes);
}

std::shared_ptr<OBLViewController> PCContentsViewController::collectionViewNewItemViewController(DCCollectionView*)
{
    auto item = OBLViewController::make<PCContentViewItem>();
    item->setContentViewItemDelegate(this);
    return item;
}

void PCContentsViewController::collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller,
                                                          int index)
{
    auto* item = qobject_cast<PCContentViewItem*>(controller);
    if (!item || index < 0 || index >= m_shownItems.size())
        return;
    item->setContentViewItemDelegate(this);
    item->setRepresentedObject(m_shownItems.at(index));
    item->view();
    item->setSelected(m_contentsArrayController->selectionModel()->isRowSelected(index));
}

PCContentViewItem* PCContentsViewController::itemAt(int index) const
{
    if (!m_contentsCollectionView)
        return nullptr;
    return qobject_cast<PCContentViewItem*>(m_contentsCollectionView->viewControllerForItem(index));
}

int PCContentsViewController::rowOf(const PCContentViewItem* item) const
{
    if (!item || !item->representedObject())
        return -1;
    return int(m_shownItems.indexOf(item->representedObject()));
}

bool PCContentsViewController::isEventPage() const
{
    return m_groupContent && m_groupContent->groupType() == PCGroupContent::TypeGalleryEvent;
}

bool PCContentsViewController::isAlbumPage() const
{
    return m_groupContent && m_groupContent->groupType() == PCGroupContent::TypeGalleryAlbum;
}

// --- Page life --------------------------------------------------------------------

void PCContentsViewController::activate()
{
    PCMediaViewController::activate();
    cancelSearch();
    if (m_contentType == 3) {
        m_contentsArrayController->refreshGalleryMapStatus();
        showMapStatus();
        m_contentType = 2;
    } else if (unsigned(m_contentType) <= 1) {
        loadGroupContents();
        m_contentType = 2;
    }
    if (!m_contentsArrayController->arrangedObjects().isEmpty()) {
        m_contentsArrayController->clearSelection();
        return;
    }
    // An empty group sends the user back to the group page, once the
    // activation that brought the page has ended.
    const QPointer<PCContentsViewController> page(this);
    OBLPresenter::shared()->performAfterDelay(
        std::chrono::milliseconds(10),
        [page] {
            if (page)
                page->undo();
        },
        this);
}

void PCContentsViewController::deactivate()
{
    m_contentsArrayController->deacivate();
    m_contentsArrayController->clearSelection();
    PCMediaViewController::deactivate();
}

void PCContentsViewController::updateBackState(int status)
{
    setActivateStatus(status);
}

void PCContentsViewController::UpdateState(int status)
{
    setActivateStatus(status);
    if (m_contentsDelegate)
        m_contentsDelegate->UpdateState(status);
}

void PCContentsViewController::undo()
{
    if (m_contentsDelegate)
        m_contentsDelegate->showViewGroupController();
}

void PCContentsViewController::setFocus()
{
    if (m_contentsCollectionView)
        m_contentsCollectionView->setFocus();
}

void PCContentsViewController::loadGroupContents()
{
    m_contentsArrayController->reloadContents(m_groupContent);
    if (isAlbumPage())
        m_contentsArrayController->reorderContents(PCContentsArrayController::OrderByName);
    adjustFrame();
    setOrderTitle(sortDescriptor(PCContentsArrayController::OrderByName));
}

void PCContentsViewController::clearContents()
{
    if (m_mediaGroupLabel)
        m_mediaGroupLabel->clear();
    m_contentsArrayController->clearContents();
}

// --- Order, search and header --------------------------------------------------------

QString PCContentsViewController::sortDescriptor(qint64 orderType)
{
    if (orderType == PCContentsArrayController::OrderByDate)
        return contentsText("SortBy_LastUpdate");
    if (orderType == PCContentsArrayController::OrderByName)
        return contentsText("SortBy_PhotoName");
    return {};
}

void PCContentsViewController::setOrderTitle(const QString& name)
{
    if (m_mediaOrderPopup)
        m_mediaOrderPopup->setButtonTitle(QStringLiteral("%1 %2").arg(contentsText("SortBy"), name), 1);
}

void PCContentsViewController::orderContentAction(qint64 orderType)
{
    m_contentOrderType = orderType;
    m_contentsArrayController->reorderContents(orderType);
    setOrderTitle(sortDescriptor(orderType));
    if (m_orderMenu)
        for (QAction* item : m_orderMenu->actions())
            item->setChecked(item->data().toLongLong() == orderType);
}

void PCContentsViewController::orderContent(const QAction* item)
{
    if (!item)
        return;
    const qint64 tag = item->data().toLongLong();
    if (tag != m_contentOrderType)
        orderContentAction(tag);
    else if (m_orderMenu)
        // A checkable item unchecks itself on a second choice.
        for (QAction* action : m_orderMenu->actions())
            action->setChecked(action->data().toLongLong() == m_contentOrderType);
}

void PCContentsViewController::searchMedia(const QString& text)
{
    m_keyString = text;
    m_contentsArrayController->setFilterPredicate(text);
}

bool PCContentsViewController::cancelSearch()
{
    if (!m_keyString.isEmpty()) {
        m_contentsArrayController->setFilterPredicate(std::nullopt);
        m_keyString.clear();
    }
    return true;
}

void PCContentsViewController::adjustFrame()
{
    if (!m_groupContent || m_groupContent->groupName().isEmpty() || !m_mediaGroupLabel)
        return;
    const QString& name = m_groupContent->groupName();
    const qsizetype count = m_contentsArrayController->arrangedObjects().size();
    const QFont font = groupNameFont(m_mediaGroupLabel->font());
    int width = int(HubrixConstants::widthOfString(name, &font)) + 4;
    if (width > groupNameLimit) {
        width = groupNameLimit;
        m_mediaGroupLabel->setToolTip(QStringLiteral("%1 (%2)").arg(name).arg(count));
    } else {
        m_mediaGroupLabel->setToolTip({});
    }
    m_mediaGroupLabel->resize(width, m_mediaGroupLabel->height());
    m_mediaCountLabel->move(m_mediaGroupLabel->x() + width, m_mediaCountLabel->y());
    m_mediaGroupLabel->setText(name);
    m_mediaCountLabel->setText(QStringLiteral("(%1)").arg(count));
}

QString PCContentsViewController::changeGroupName() const
{
    if (!m_groupContent)
        return {};
    return QDateTime::fromSecsSinceEpoch(m_groupContent->groupCreateDate()).toString(QStringLiteral("MM/d/yyyy"));
}

void PCContentsViewController::updateSelectMedia()
{
    const std::set<qint64> indexes = m_contentsArrayController->selectionIndexes();
    m_contentsArrayController->setSelectionIndexes(indexes);
    refreshSelectionCenter();
}

void PCContentsViewController::refreshSelectionCenter()
{
    const std::set<qint64> indexes = m_contentsArrayController->selectionIndexes();
    if (!indexes.empty())
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->updateSelectedMedia(
            m_contentsArrayController->arrangedObjects(), indexes);
}

// --- Library and on-phone hooks ---------------------------------------------------------

void PCContentsViewController::leaveWhenEmpty()
{
    if (!isActive() || !(isAlbumPage() || isEventPage()) || !m_contentsArrayController->content().isEmpty())
        return;
    if (m_contentsDelegate)
        m_contentsDelegate->UpdateState(1);
    undo();
}

void PCContentsViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                           const QVariantList& updated)
{
    // An item already shown is not added a second time.
    QSet<QString> shownIDs;
    for (const PCGalleryContentPtr& item : m_contentsArrayController->arrangedObjects())
        if (item)
            shownIDs.insert(item->gallaryID());
    QVariantList fresh;
    for (const QVariant& value : added) {
        const auto change = value.value<PCUpdateMediaPtr>();
        if (change && shownIDs.contains(change->mediaID()))
            continue;
        fresh.append(value);
    }
    m_contentsArrayController->updateMedia(fresh, removed, updated);
    adjustFrame();
    leaveWhenEmpty();
    if (!m_keyString.isEmpty())
        searchMedia(m_keyString);
}

void PCContentsViewController::updateEventMedia(const QVariantList&, const QVariantList&, const QVariantList& updated)
{
    if (!m_groupContent)
        return;
    for (const QVariant& value : updated) {
        if (value.toString() != m_groupContent->groupUUID())
            continue;
        if (const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(m_groupContent->groupUUID()))
            m_groupContent->setGroupName(event->displayName());
        adjustFrame();
        return;
    }
}

void PCContentsViewController::showMapStatus()
{
    // The items' badges follow their contents' states through the item views.
    for (int i = 0; i < m_shownItems.size(); ++i)
        if (PCContentViewItem* shown = itemAt(i))
            shown->setGalleryMapStatus(m_shownItems.at(i)->galleryMapStatus());
}

void PCContentsViewController::updateMapStatus(const QVariant& info)
{
    if (!m_contentsArrayController || info.toMap().value(QStringLiteral("updateArray")).toList().isEmpty())
        return;
    m_contentsArrayController->refreshGalleryMapStatus();
    showMapStatus();
    if (!m_hoverGalleryContent)
        return;
    const PCGalleryContentList arranged = m_contentsArrayController->arrangedObjects();
    const qsizetype hoverIndex = arranged.indexOf(m_hoverGalleryContent);
    const std::set<qint64> indexes = m_contentsArrayController->selectionIndexes();
    const PCGalleryContentList selected = m_contentsArrayController->selectedObjects();
    if (!m_keyString.isEmpty())
        searchMedia(m_keyString);
    if (selected.contains(m_hoverGalleryContent)) {
        // Set anew, so that the selection centre sees the new states.
        m_contentsArrayController->clearSelection();
        m_contentsArrayController->setSelectionIndexes(indexes);
    } else if (hoverIndex >= 0) {
        m_contentsArrayController->setSelectionIndexes({hoverIndex});
    }
    m_hoverGalleryContent.reset();
}

void PCContentsViewController::updateWholeMapStatus()
{
    const int scrolled = m_contentsCollectionView ? m_contentsCollectionView->verticalScrollBar()->value() : 0;
    const std::set<qint64> indexes = m_contentsArrayController->selectionIndexes();
    m_contentsArrayController->refreshGalleryMapStatus();
    if (!m_keyString.isEmpty())
        searchMedia(m_keyString);
    m_contentsArrayController->clearSelection();
    m_contentsArrayController->setSelectionIndexes(indexes);
    showMapStatus();
    if (m_contentsCollectionView)
        m_contentsCollectionView->verticalScrollBar()->setValue(scrolled);
}

// --- Grid callbacks ------------------------------------------------------------------

void PCContentsViewController::contentViewClickWithShift(PCContentViewItem* item, QMouseEvent* event)
{
    const int row = rowOf(item);
    if (row < 0)
        return;
    const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : Qt::NoModifier;
    QItemSelectionModel* selection = m_contentsArrayController->selectionModel();
    itemClickWithShift(selection, row, modifiers, 2);
    if (!(modifiers & Qt::ShiftModifier))
        m_contentsArrayController->setSelectionIndexes({row});
}

void PCContentsViewController::contentViewExpand(PCContentViewItem* item, QMouseEvent*)
{
    const int row = rowOf(item);
    if (row < 0)
        return;
    item->setIsHover(false);
    if (m_contentsDelegate)
        m_contentsDelegate->contentsBrowserViewExpand(this, m_contentsArrayController->arrangedObjects(), row);
}

void PCContentsViewController::contentViewWasRightClicked(PCContentViewItem* item, QMouseEvent* event)
{
    const int row = rowOf(item);
    if (row < 0 || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    if (!m_contentsArrayController->selectionModel()->isRowSelected(row))
        m_contentsArrayController->setSelectionIndexes({row});
    m_lastContextMenu = contextMenu();
    if (event)
        m_lastContextMenu->popup(event->globalPosition().toPoint());
}

void PCContentsViewController::contentViewItemAddSelectedContent(PCContentViewItem* item)
{
    if (item && item->representedObject())
        m_contentsArrayController->addSelectedObjects({item->representedObject()});
}

void PCContentsViewController::contentViewItemRemoveSelectedContent(PCContentViewItem* item)
{
    if (item && item->representedObject())
        m_contentsArrayController->removeSelectedObjects({item->representedObject()});
}

bool PCContentsViewController::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    bool handled = false;
    for (const QKeyEvent* event : events)
        handled = collectionViewKeyDown(event) || handled;
    return handled;
}

bool PCContentsViewController::collectionViewKeyDown(const QKeyEvent* event)
{
    if (!event)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const std::set<qint64> indexes = m_contentsArrayController->selectionIndexes();
        if (!indexes.empty() && m_contentsDelegate)
            m_contentsDelegate->contentsBrowserViewExpand(this, m_contentsArrayController->arrangedObjects(),
                                                          *indexes.begin());
        return true;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        removeFromDisk();
        return true;
    default:
        return false;
    }
}

void PCContentsViewController::slideshow()
{
    // The photos of the album or event, from the first; its videos stay out.
    PCGalleryContentList photos;
    for (const PCGalleryContentPtr& item : m_contentsArrayController->arrangedObjects())
        if (item && item->galleryType() == 1)
            photos.append(item);
    if (!m_slideshow)
        m_slideshow = std::make_unique<PCGallerySlideshow>();
    m_slideshow->startSlideshow(std::move(photos), 0);
}
