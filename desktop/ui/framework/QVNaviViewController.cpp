#include "QVNaviViewController.h"

#include "DCSplitViewController.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLViewFrame.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCControlName.h"
#include "PCLogControl.h"
#include "PCSearchField.h"
#include "PCSearchFieldDelegate.h"
#include "PCSyncDevice.h"
#include "PCTextColours.h"
#include "QVNavigationScroller.h"
#include "QVNaviOutlineModel.h"
#include "QVOutlineImageAndTextCell.h"
#include "QVOutlineView.h"
#include "QVPageShell.h"
#include "QVScrollerBackgroundView.h"
#include "QVViewPathMgr.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace {

const char* yesNo(bool value)
{
    return value ? "YES" : "NO";
}

QByteArray text(const QString& value)
{
    return value.toUtf8();
}

QByteArray listText(const QStringList& list)
{
    return (QLatin1Char('(') + list.join(QStringLiteral(", ")) + QLatin1Char(')')).toUtf8();
}

QByteArray nodeText(const QVOutlineBaseNodePtr& node)
{
    return node ? node->description().toUtf8() : QByteArray("(null)");
}

} // namespace

// The outline's name cell, given each row's look by the controller just
// before the row is drawn or hit.
class QVNaviOutlineCell : public QVOutlineImageAndTextCell
{
public:
    explicit QVNaviOutlineCell(QVNaviViewController* controller)
        : QVOutlineImageAndTextCell(controller), m_controller(controller)
    {
    }

    void prepareRow(const QModelIndex& index, bool highlighted) const
    {
        m_controller->willDisplayCell(const_cast<QVNaviOutlineCell&>(*this), index, highlighted);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        prepareRow(index, option.state & QStyle::State_Selected);
        QVOutlineImageAndTextCell::paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        prepareRow(index, false);
        const QSize base = QVOutlineImageAndTextCell::sizeHint(option, index);
        return QSize(base.width(), index.parent().isValid() ? QVNaviViewController::childRowHeight
                                                            : QVNaviViewController::topLevelRowHeight);
    }

private:
    QVNaviViewController* m_controller;
};

// The search field's magnifier reaches the controller through this.
class QVNaviSearchRelay : public PCSearchFieldDelegate
{
public:
    explicit QVNaviSearchRelay(QVNaviViewController* controller) : m_controller(controller) {}
    void search(const QString& text) override { m_controller->dispatchSearch(text); }

private:
    QVNaviViewController* m_controller;
};

QVNaviViewController::QVNaviViewController() : m_searchRelay(std::make_unique<QVNaviSearchRelay>(this)) {}

QVNaviViewController::~QVNaviViewController()
{
    stopSearchTimer();
    // The view outlives this part of the object: nothing in it may call
    // back once it is gone.
    if (m_outlineView) {
        m_outlineView->setHoverDelegate(nullptr);
        m_outlineView->removeEventFilter(this);
        m_outlineView->viewport()->removeEventFilter(this);
        if (m_outlineView->selectionModel())
            QObject::disconnect(m_outlineView->selectionModel(), nullptr, this, nullptr);
    }
    if (m_searchField) {
        m_searchField->setSearchDelegate(nullptr);
        m_searchField->removeEventFilter(this);
        QObject::disconnect(m_searchField, nullptr, this, nullptr);
    }
    if (isViewLoaded())
        view()->removeEventFilter(this);
    m_rootNode.reset();
}

std::unique_ptr<QWidget> QVNaviViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(274, 420);
    m_searchField = new PCSearchField(view.get());
    PCControlName::name(m_searchField, "ControlName_Search_Tree");
    m_searchField->setSearchDelegate(m_searchRelay.get());
    m_searchField->installEventFilter(this);
    connect(m_searchField, &QLineEdit::textEdited, this, &QVNaviViewController::processSearch);
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { dispatchSearch(m_searchField->text()); });

    m_scrollView = new QVScrollerBackgroundView(view.get());
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outlineView = new QVOutlineView;
    m_outlineView->setFrameShape(QFrame::NoFrame);
    m_model = new QVNaviOutlineModel(this);
    m_cell = new QVNaviOutlineCell(this);
    m_outlineView->setModel(m_model);
    m_outlineView->setItemDelegateForColumn(0, m_cell);
    m_outlineView->setUniformRowHeights(false);
    m_outlineView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outlineView->setIndentation(12);
    m_outlineView->header()->setStretchLastSection(false);
    // The one column takes the outline's width: rows never scroll sideways.
    m_outlineView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outlineView->setVerticalScrollBar(new QVNavigationScroller(QRect(0, 0, 9, 100)));
    m_outlineView->setHoverDelegate(this);
    m_outlineView->installEventFilter(this);
    m_outlineView->viewport()->installEventFilter(this);
    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { outlineViewSelectionDidChange(); });
    m_scrollView->setWidget(m_outlineView);
    view->installEventFilter(this);
    return view;
}

QVOutlineView* QVNaviViewController::outlineView()
{
    view();
    return m_outlineView;
}

PCSearchField* QVNaviViewController::searchField()
{
    view();
    return m_searchField;
}

bool QVNaviViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_outlineView && event->type() == QEvent::Resize) {
        outlineViewDidResize();
    } else if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) {
        const QRectF bounds = OBLViewFrame::bounds(view());
        const qreal w = bounds.width();
        const qreal h = bounds.height();
        OBLViewFrame::setFrame(m_searchField, QRectF(10, h - 45, w - 20, 30));
        OBLViewFrame::setFrame(m_scrollView, QRectF(1, 1, w - 2, h - (m_showSearch ? 58 : 17)));
    } else if (watched == m_searchField && event->type() == QEvent::KeyPress) {
        // The editor's commands go on to the field as well.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            dispatchSearch(QString());
    } else if (m_outlineView && watched == m_outlineView->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = disclosureToolTip(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_outlineView->viewport());
        return true;
    } else if (m_outlineView && watched == m_outlineView->viewport()
               && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = m_outlineView->rowAt(mouse->position().toPoint().y());
        // The second press of a double click: the press's handling, which
        // also toggles the row; the outline itself does nothing with it.
        if (row >= 0)
            tableViewMouseDown(m_outlineView, row, 0, event);
        return true;
    }
    return OBLViewController::eventFilter(watched, event);
}

QString QVNaviViewController::disclosureToolTip(QPoint at)
{
    const QModelIndex index = m_outlineView->indexAt(at);
    const QVOutlineBaseNodePtr node = m_model->nodeAt(index);
    if (!node || !node->hasDisclosure())
        return {};
    // The arrow is where a press opens or closes the row, as the press finds it.
    m_cell->prepareRow(index, index.row() == selectedRow());
    if (!(m_cell->hitTestForEvent(QPointF(at), m_outlineView->visualRect(index), index, false)
          & QVOutlineImageAndTextCell::disclosureHit))
        return {};
    return OBLLocalization::localizedString(m_outlineView->isExpanded(index) ? QStringLiteral("ControlName_Collapse")
                                                                             : QStringLiteral("ControlName_Expand"));
}

void QVNaviViewController::outlineViewDidResize()
{
    const int width = m_outlineView->width() - 3;
    m_outlineView->setColumnWidth(0, width);
    PCLogControl::outputLog("%s outlineViewDidResize setWidth:%f", text(m_viewName).constData(), double(width));
}

void QVNaviViewController::showSearchField()
{
    view();
    m_searchField->setVisible(m_showSearch);
    m_searchField->setEnabled(m_showSearch);
    if (m_showSearch) {
        m_searchString = QStringLiteral("");
        m_searchField->clear();
    }
    const QRectF bounds = OBLViewFrame::bounds(view());
    const qreal w = bounds.width();
    const qreal h = bounds.height();
    const QRectF frame(1, 1, w - 2, h - (m_showSearch ? 58 : 17));
    OBLViewFrame::setFrame(m_searchField, QRectF(10, h - 45, w - 20, 30));
    OBLViewFrame::setFrame(m_scrollView, frame);
    PCLogControl::outputLog("NaviBaseView showSearchField %s view:x:%f y:%f %f h:%f", yesNo(m_showSearch),
                            frame.x(), frame.y(), frame.width(), frame.height());
}

void QVNaviViewController::activate()
{
    PCLogControl::outputLog("%s activate", text(m_viewName).constData());
    m_isActive = true;
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    deviceAvaible(phone && phone->device() && phone->device()->available());
    showSearchField();
    reloadOutline();
    initOutlineView();
}

void QVNaviViewController::deactivate()
{
    PCLogControl::outputLog("%s deactivate", text(m_viewName).constData());
    m_isActive = false;
}

void QVNaviViewController::deviceAvaible(bool available)
{
    PCLogControl::outputLog("%s deviceAvaible:%s", text(m_viewName).constData(), yesNo(available));
}

void QVNaviViewController::notifyDeviceMounted(const OBLNotification&)
{
    PCLogControl::outputLog("%s notifyDeviceMounted", text(m_viewName).constData());
}

void QVNaviViewController::notifyDeviceVanished(const OBLNotification&)
{
    PCLogControl::outputLog("%s notifyDeviceVanished", text(m_viewName).constData());
}

void QVNaviViewController::notifyDeviceAPKReady(const std::any&)
{
    PCLogControl::outputLog("%s notifyDeviceAPKReady", text(m_viewName).constData());
}

QString QVNaviViewController::getDeviceName() const
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (phone && phone->device() && phone->device()->available())
        return phone->deviceFirstName();
    PCLogControl::outputLog("%s getDeviceName device not available", text(m_viewName).constData());
    return QStringLiteral("");
}

void QVNaviViewController::disableSearch()
{
    view();
    m_searchField->setEnabled(false);
}

void QVNaviViewController::removePhoneNodes()
{
    if (const QVOutlineBaseNodePtr phone = objectAtViewPaths(QStringList{NAVI_VIEWPATH_PHONE}))
        m_rootNode->removeObject(phone.get());
}

// --- the outline as rows

void QVNaviViewController::reloadOutline()
{
    view();
    // The expanded rows and the selection stay with their nodes (or nodes
    // of the same identifier) across the reload, as the outline's own would.
    QVOutlineBaseNodeList expanded;
    std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex index = m_model->index(r, 0, parent);
            if (m_outlineView->isExpanded(index)) {
                expanded.append(m_model->nodeAt(index));
                collect(index);
            }
        }
    };
    collect({});
    const QVOutlineBaseNodePtr selected = itemAtRow(selectedRow());

    m_model->reload(m_rootNode);

    auto wasExpanded = [&expanded](const QVOutlineBaseNode* node) {
        return std::any_of(expanded.cbegin(), expanded.cend(),
                           [node](const QVOutlineBaseNodePtr& e) { return e->isEqual(node); });
    };
    std::function<void(const QModelIndex&)> restore = [&](const QModelIndex& parent) {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex index = m_model->index(r, 0, parent);
            if (wasExpanded(m_model->nodeAt(index).get())) {
                m_outlineView->expand(index);
                restore(index);
            }
        }
    };
    if (!expanded.isEmpty())
        restore({});
    if (selected) {
        QVOutlineBaseNodePtr again = m_model->nodeAt(indexOfItem(selected.get()));
        if (!again) {
            const QVOutlineBaseNodeList all = m_rootNode->nodesWithKey(QStringLiteral("nodeId"), selected->nodeId());
            if (!selected->nodeId().isNull() && !all.isEmpty())
                again = all.first();
        }
        const int row = again ? rowForItem(again.get()) : -1;
        if (row >= 0)
            selectRowIndexes({row}, false);
    }
}

QModelIndex QVNaviViewController::indexOfItem(const QVOutlineBaseNode* node) const
{
    return m_model ? m_model->indexOf(node) : QModelIndex();
}

int QVNaviViewController::rowForItem(const QVOutlineBaseNode* node)
{
    view();
    const QModelIndex index = indexOfItem(node);
    if (!index.isValid())
        return -1;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
        if (!m_outlineView->isExpanded(up))
            return -1;
    }
    return m_outlineView->rowOf(index);
}

QVOutlineBaseNodePtr QVNaviViewController::itemAtRow(int row)
{
    view();
    return row < 0 ? QVOutlineBaseNodePtr() : m_model->nodeAt(m_outlineView->indexOfRow(row));
}

int QVNaviViewController::selectedRow()
{
    view();
    const QModelIndexList rows = m_outlineView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : m_outlineView->rowOf(rows.first());
}

bool QVNaviViewController::isItemExpanded(const QVOutlineBaseNode* node)
{
    view();
    const QModelIndex index = indexOfItem(node);
    return index.isValid() && m_outlineView->isExpanded(index);
}

void QVNaviViewController::selectRowIndexes(const QList<int>& rows, bool byExtendingSelection)
{
    view();
    m_inself = true;
    if (!rows.isEmpty()) {
        QItemSelection selection;
        for (int row : rows) {
            const QModelIndex index = m_outlineView->indexOfRow(row);
            if (index.isValid())
                selection.select(index, index);
        }
        const auto flags = (byExtendingSelection ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect)
                           | QItemSelectionModel::Rows;
        m_outlineView->selectionModel()->select(selection, flags);
        if (!selection.isEmpty())
            m_outlineView->selectionModel()->setCurrentIndex(selection.indexes().constLast(),
                                                             QItemSelectionModel::NoUpdate);
    }
    m_inself = false;
}

void QVNaviViewController::willDisplayCell(QVNaviOutlineCell& cell, const QModelIndex& index, bool highlighted) const
{
    const QVOutlineBaseNodePtr node = m_model->nodeAt(index);
    if (!node)
        return;
    const QVOutlineBaseNode::Icons icons = node->nodeIcons();
    // A heading that is never chosen itself (the phone's title above its
    // storages) may be marked disabled for that alone: it looks as the
    // other headings, not as a phone that is gone.
    const bool topLevel = node->parent() == m_rootNode;
    const bool heading = topLevel && node->isNotSelectable() && !node->children().isEmpty();
    const bool disabled = node->isDisable() && !heading;
    // A disabled row shows its disabled icon, as a disabled cell dims.
    const QString state = disabled          ? QStringLiteral("disable")
                          : highlighted     ? QStringLiteral("hover")
                                            : QStringLiteral("normal");
    // Icons taller than a child row's content are shown at that height.
    QImage icon = icons.value(state);
    constexpr int iconLimit = childRowHeight + 2;
    if (icon.height() > iconLimit)
        icon = icon.scaledToHeight(iconLimit, Qt::SmoothTransformation);
    cell.setLeftImage(icon);
    if (node->hasDisclosure()) {
        const bool expanded = m_outlineView->isExpanded(index);
        const char* name = expanded ? (highlighted ? "leftmenu_arrow_open_selected" : "leftmenu_arrow_open_normal")
                                    : (highlighted ? "leftmenu_arrow_close_selected" : "leftmenu_arrow_close_normal");
        cell.setDisclosureImage(imageNamed_2(QString::fromLatin1(name)));
    } else {
        cell.setDisclosureImage(QImage());
    }
    QFont font = QApplication::font();
    font.setPixelSize(topLevel ? 20 : 15);
    font.setUnderline(node->titleAttibuter() == 1);
    cell.setFont(font);
    cell.setAlignment(Qt::AlignLeft);
    if (disabled)
        cell.setTextColor(PCTextColours::disabled());
    else if (highlighted)
        cell.setTextColor(PCTextColours::blue());
    else
        cell.setTextColor(topLevel ? QColor(Qt::black) : PCTextColours::grey());
}

// --- selection and the view path

void QVNaviViewController::outlineViewSelectionDidChange()
{
    const QVOutlineBaseNodePtr node = itemAtRow(selectedRow());
    PCLogControl::outputLog("NaviBaseView: outlineViewSelectionDidChange view path:%s node id:%s node title:%s node "
                            "Path:%s",
                            listText(node ? node->viewPaths() : QStringList()).constData(),
                            text(node ? node->nodeId() : QString()).constData(),
                            text(node ? node->nodeTitle() : QString()).constData(),
                            text(node ? node->nodePath() : QString()).constData());
    if (!node) {
        PCLogControl::outputLog("NaviBaseView: no item selected");
    } else if (node->isDisable() || node->isNotSelectable()) {
        PCLogControl::outputLog("NaviBaseView: selected disabled or not selectable");
    } else {
        if (node == m_selectedItem)
            PCLogControl::outputLog("NaviBaseView: same item selected, but we'll continue");
        const std::optional<LevelPair> level1 = naviViewPaths2QVViewPath(node->viewPaths(), node->values());
        if (level1 && !m_inself) {
            PCLogControl::outputLog("NaviBaseView: outlineViewSelectionDidChange resetViewPath");
            resetViewPath(*level1);
        }
    }
    m_selectedItem = node;
}

void QVNaviViewController::resetViewPath(const LevelPair& level1)
{
    const std::optional<LevelPair> level2 = getLevel2ViewPathKeyValues(level1.keys, level1.values);
    const auto manager = QVViewPathMgr::sharedQVViewPathMgr();
    const QVOutlineBaseNodePtr selected = itemAtRow(selectedRow());
    if (selected && selected->viewPath() == NAVI_VIEWPATH_MAC_GROUP)
        manager->setCategoryForGallery(QStringLiteral("Category_GalleryAlbum"));
    const QStringList keys0 = manager->level0Keys();
    const QStringList values0 = manager->level0Values();
    const QStringList keys2 = level2 ? level2->keys : QStringList();
    const QStringList values2 = level2 ? level2->values : QStringList();
    manager->resetViewPathForLevel0forKeys(keys0, values0, level1.keys, level1.values, keys2, values2,
                                           QVViewPathMgr::Completion());
    PCLogControl::outputLog("NaviBaseView resetViewPath resetViewPathForLevel0forKeys:%s values:%s l1Keys:%s values:%s "
                            "l2Keys:%s l2Values:%s",
                            listText(keys0).constData(), listText(values0).constData(),
                            listText(level1.keys).constData(), listText(level1.values).constData(),
                            listText(keys2).constData(), listText(values2).constData());
}

bool QVNaviViewController::setViewPath()
{
    PCLogControl::outputLog("%s setViewPath", text(m_viewName).constData());
    const auto manager = QVViewPathMgr::sharedQVViewPathMgr();
    if (manager->currentViewPath().isEmpty())
        return false;
    view();
    m_searchString = QStringLiteral("");
    m_searchField->setEnabled(true);
    m_searchField->clear();
    stopSearchTimer();

    const QVOutlineBaseNodePtr node = getItemForViewPath();
    PCLogControl::outputLog("%s setViewPath getItemForViewPath item:%s", text(m_viewName).constData(),
                            nodeText(node).constData());
    if (node && !node->isDisable() && !node->isNotSelectable()) {
        for (const QVOutlineBaseNodePtr& ancestor : node->allParents()) {
            const QModelIndex index = indexOfItem(ancestor.get());
            if (index.isValid() && !m_outlineView->isExpanded(index))
                m_outlineView->expand(index);
        }
        const int row = rowForItem(node.get());
        if (row >= 0 && row != selectedRow())
            selectRowIndexes({row}, false);
        scrollCheckSetting(row);
        return true;
    }
    if (manager->inUndoRedo())
        return false;
    const Recovery recovery = handleViewPathError();
    if (recovery.code == 0) {
        const std::optional<LevelPair> level2 = getLevel2ViewPathKeyValues(recovery.keys, recovery.values);
        const QStringList keys0 = manager->level0Keys();
        const QStringList values0 = manager->level0Values();
        const QStringList keys2 = level2 ? level2->keys : QStringList();
        const QStringList values2 = level2 ? level2->values : QStringList();
        manager->handleErrorViewPathForLevel0forKeys(keys0, values0, recovery.keys, recovery.values, keys2, values2,
                                                     QVViewPathMgr::Completion());
        PCLogControl::outputLog("NaviBaseView setViewPath handleErrorViewPathForLevel0forKeys:%s values:%s l1Keys:%s "
                                "values:%s l2Keys:%s l2Values:%s",
                                listText(keys0).constData(), listText(values0).constData(),
                                listText(recovery.keys).constData(), listText(recovery.values).constData(),
                                listText(keys2).constData(), listText(values2).constData());
    } else if (recovery.code == -1) {
        PCLogControl::outputLog("NaviBaseView handleViewPathError -1");
    }
    return false;
}

void QVNaviViewController::scrollCheckSetting(int row)
{
    const auto manager = QVViewPathMgr::sharedQVViewPathMgr();
    const qint64 level0 = manager->level0KeyCode();
    const qint64 level1 = manager->level1KeyCode();
    if (row < 0 || level0 == 1 || level0 == 8 || (level1 != 32 && level1 != 64))
        return;
    // The settings pages sit at the bottom of long trees: bring their row in.
    m_outlineView->scrollTo(m_outlineView->indexOfRow(row));
}

QVOutlineBaseNodePtr QVNaviViewController::objectAtViewPaths(const QStringList& keys) const
{
    return objectAtViewPaths(keys, nullptr);
}

QVOutlineBaseNodePtr QVNaviViewController::objectAtViewPaths(const QStringList& keys, const QStringList& values) const
{
    return objectAtViewPaths(keys, &values);
}

QVOutlineBaseNodePtr QVNaviViewController::objectAtViewPaths(const QStringList& keys, const QStringList* values) const
{
    QVOutlineBaseNodePtr at = m_rootNode;
    for (qsizetype i = 0; at && i < keys.size(); ++i) {
        QVOutlineBaseNodePtr next;
        for (const QVOutlineBaseNodePtr& child : at->children()) {
            if (child->viewPath() != keys.at(i))
                continue;
            if (values && i < values->size() && values->at(i) != QLatin1String("nil")
                && child->nodeId() != values->at(i))
                continue;
            next = child;
            break;
        }
        at = next;
    }
    return at;
}

void QVNaviViewController::updateMedia(const std::function<void()>& block)
{
    view();
    const QVOutlineBaseNodePtr remembered = itemAtRow(selectedRow());
    const QStringList keys = remembered ? remembered->viewPaths() : QStringList();
    const QStringList values = remembered ? remembered->values() : QStringList();
    m_inself = true;
    m_outlineView->selectionModel()->clearSelection();
    m_inself = false;
    if (block)
        block();
    reloadOutline();
    if (remembered) {
        const QVOutlineBaseNodePtr found = objectAtViewPaths(keys, values);
        const int row = found ? rowForItem(found.get()) : -1;
        if (row >= 0 && !found->isNotSelectable() && !found->isDisable()) {
            selectRowIndexes({row}, false);
            return;
        }
    }
    PCLogControl::outputLog("NaviBaseView updateMedia resetViewPath");
    if (!keys.isEmpty() && keys.first() == NAVI_VIEWPATH_PHONE) {
        if (keys.size() == values.size())
            resetViewPath({{QStringLiteral("2")}, {values.first()}});
    } else {
        resetViewPath({{QStringLiteral("1")}, {QStringLiteral("nil")}});
    }
}

void QVNaviViewController::expandItem(const QVOutlineBaseNodePtr& node)
{
    view();
    const QModelIndex index = indexOfItem(node.get());
    if (!index.isValid())
        return;
    if (m_outlineView->isExpanded(index)) {
        if (!node->isAlwaysExpand())
            m_outlineView->collapse(index);
        return;
    }
    m_outlineView->expand(index);
    const QVOutlineBaseNodePtr current = getItemForViewPath();
    const int row = current ? rowForItem(current.get()) : -1;
    if (row >= 0)
        selectRowIndexes({row}, false);
}

// --- mouse

void QVNaviViewController::tableViewMouseMove(QAbstractItemView*, int row, const QEvent* event)
{
    const QVOutlineBaseNodePtr node = itemAtRow(row);
    if (!node)
        return;
    QPoint at = QCursor::pos();
    if (event && (event->type() == QEvent::MouseMove))
        at = static_cast<const QMouseEvent*>(event)->globalPosition().toPoint();
    if (view()->rect().contains(view()->mapFromGlobal(at)))
        node->setIsHover(true);
}

void QVNaviViewController::tableViewMouseExit(QAbstractItemView*, int row, const QEvent*)
{
    if (const QVOutlineBaseNodePtr node = itemAtRow(row))
        node->setIsHover(false);
}

bool QVNaviViewController::tableViewMouseDown(QAbstractItemView*, int row, int, const QEvent* event)
{
    const QVOutlineBaseNodePtr node = itemAtRow(row);
    PCLogControl::outputLog("NaviBaseView mouse down row:%d item:%s", row, nodeText(node).constData());
    if (!node)
        return false;
    node->setIsHover(false);
    const bool doubleClick = event && event->type() == QEvent::MouseButtonDblClick;
    const int selected = selectedRow();
    if (event && (event->type() == QEvent::MouseButtonPress || doubleClick)) {
        const QModelIndex index = m_outlineView->indexOfRow(row);
        const bool highlighted = row == selected;
        m_cell->prepareRow(index, highlighted);
        const QPointF point = static_cast<const QMouseEvent*>(event)->position();
        if (m_cell->hitTestForEvent(point, m_outlineView->visualRect(index), index, highlighted)
            & QVOutlineImageAndTextCell::disclosureHit) {
            expandItem(node);
            PCLogControl::outputLog("NaviBaseView mouse down disclosure triangle");
            return true;
        }
    }
    if (row == selected)
        outlineViewSelectionDidChange();
    if (doubleClick)
        expandItem(node);
    if (node->isDisable()) {
        PCLogControl::outputLog("NaviBaseView mouse down disabled");
        return true;
    }
    if (node->isNotSelectable()) {
        // Such a row proposes another (a settings header its first page),
        // or the selection stays.
        PCLogControl::outputLog("NaviBaseView: selectionIndexesForProposedSelection item:%s isDisable:%s "
                                "isNoSelectable:%s",
                                nodeText(node).constData(), yesNo(node->isDisable()), yesNo(node->isNotSelectable()));
        const int proposed = node->defaultSelectionIndexSetForOutlineView(
            [this](const QVOutlineBaseNode* item) { return rowForItem(item); });
        if (proposed >= 0 && proposed != selected)
            m_outlineView->selectionModel()->setCurrentIndex(m_outlineView->indexOfRow(proposed),
                                                             QItemSelectionModel::ClearAndSelect
                                                                 | QItemSelectionModel::Rows);
        return true;
    }
    return doubleClick;
}

// --- search

void QVNaviViewController::stopSearchTimer()
{
    if (m_searchTimer && m_searchClock)
        m_searchClock->stopTimer(m_searchTimer);
    m_searchTimer = 0;
}

void QVNaviViewController::processSearch(const QString& typed)
{
    if (typed.isEmpty()) {
        dispatchSearch(QString());
        return;
    }
    stopSearchTimer();
    m_searchClock = OBLClock::current();
    const QPointer<QVNaviViewController> self(this);
    const QString copy = typed;
    m_searchTimer = m_searchClock->startTimer(searchDelay, OBLClock::TimerThread::Main, [self, copy] {
        if (!self)
            return;
        self->m_searchTimer = 0;
        self->dispatchSearch(copy);
    });
}

void QVNaviViewController::dispatchSearch(const QString& searched)
{
    stopSearchTimer();
    const QString searchText = searched.isNull() ? QStringLiteral("") : searched;
    if (searchText.isEmpty() && searchText == m_searchString)
        return;
    PCLogControl::outputLog("%s search:%s", text(m_viewName).constData(), text(searchText).constData());
    if (const auto centre = QVPageShell::shared()->mediaSplitViewController()->centerVC()) {
        if (searchText.isEmpty())
            centre->cancelSearch();
        else
            centre->search(searchText);
    }
    m_searchString = searchText;
}
