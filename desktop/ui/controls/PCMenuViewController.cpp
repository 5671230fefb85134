#include "PCMenuViewController.h"

#include "OBLTextMeasure.h"
#include "PCMenuItem.h"

#include <QScrollArea>

#include <cmath>

namespace {

constexpr qint64 kMenuViewMostRows = 10;
// Icon, gaps and margins around the widest title.
constexpr qreal kMenuViewTitleSurround = 58;

} // namespace

PCMenuViewController::PCMenuViewController(QObject* parent)
    : OBLViewController(parent)
{
    m_prototype.setCellDelegate(this);
    view();
}

PCMenuViewController::~PCMenuViewController() = default;

std::unique_ptr<QWidget> PCMenuViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    m_menuCollectionView = new QScrollArea(view.get());
    m_menuCollectionView->setFrameShape(QFrame::NoFrame);
    m_menuCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_menuCollectionView->setWidget(m_content);
    setBackgroundColors({QColor(255, 255, 255)});
    return view;
}

void PCMenuViewController::setBackgroundColors(const QList<QColor>& colors)
{
    if (!m_menuCollectionView || colors.isEmpty())
        return;
    QPalette palette = m_menuCollectionView->viewport()->palette();
    palette.setColor(QPalette::Window, colors.first());
    m_menuCollectionView->viewport()->setPalette(palette);
    m_menuCollectionView->viewport()->setAutoFillBackground(true);
}

void PCMenuViewController::setMenuItems(const Items& items)
{
    setMenuItems(items, -1);
}

void PCMenuViewController::setMenuItems(const Items& items, qint64)
{
    m_cells.clear();
    m_selectionIndex = -1;
    m_items = items;
    for (qint64 i = 0; i < m_items.size(); ++i) {
        std::unique_ptr<PCMenuItemCell> cell = m_prototype.copy();
        PCMenuItemView* itemView = cell->loadView(m_items.at(i), m_content);
        connect(itemView, &PCMenuItemView::pressed, this, [this, i] { select(i); });
        itemView->show();
        m_cells.push_back(std::move(cell));
    }
    layoutMenu();
}

void PCMenuViewController::layoutMenu()
{
    qreal widest = m_menuMinWidth;
    for (const auto& item : std::as_const(m_items))
        widest = std::max(widest, OBLTextMeasure::width(item->normalTitle().text, PCMenuItem::titleAttribute()));
    const int menuWidth = int(std::min(m_menuMaxWidth, widest + kMenuViewTitleSurround));
    const int rowHeight = int(m_menuHeight);
    const qint64 rows = std::min<qint64>(m_items.size(), kMenuViewMostRows);
    // The scroll view fills the view, with no layout to hold a small menu
    // to the scroll view's own minimum.
    view()->resize(menuWidth, int(rows * rowHeight));
    m_menuCollectionView->setGeometry(view()->rect());
    for (qint64 i = 0; i < qint64(m_cells.size()); ++i)
        m_cells[i]->menuView()->setGeometry(0, int(i * rowHeight), menuWidth, rowHeight);
    m_content->resize(menuWidth, int(m_items.size() * rowHeight));
}

void PCMenuViewController::select(qint64 index)
{
    if (index == m_selectionIndex)
        return;
    m_selectionIndex = index;
    if (m_menuDelegate && index >= 0 && index < m_items.size())
        m_menuDelegate->menuItemDidSelected(*m_items.at(index));
}

PCMenuItemCell* PCMenuViewController::cellAt(qint64 index) const
{
    return index >= 0 && index < qint64(m_cells.size()) ? m_cells[index].get() : nullptr;
}

bool PCMenuViewController::performDragOperation(PCMenuItemCell* cell, QDropEvent*)
{
    if (!m_menuDelegate || !cell || !cell->representedObject())
        return false;
    return m_menuDelegate->menuItemDidDroped(*cell->representedObject());
}
