#include "PCTableHeaderView.h"

#include "OBLHeaderCell.h"

#include <QPainter>

PCTableHeaderView::PCTableHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
}

PCTableHeaderView::~PCTableHeaderView() = default;

void PCTableHeaderView::setHeaderCell(int logicalIndex, std::unique_ptr<OBLHeaderCell> cell)
{
    m_cells[logicalIndex] = std::move(cell);
    viewport()->update();
}

OBLHeaderCell* PCTableHeaderView::headerCell(int logicalIndex) const
{
    const auto found = m_cells.find(logicalIndex);
    return found == m_cells.end() ? nullptr : found->second.get();
}

void PCTableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    OBLHeaderCell* cell = headerCell(logicalIndex);
    if (!cell) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    painter->setClipRect(rect);
    const bool highlighted = highlightSections() && selectionModel()
                             && selectionModel()->isColumnSelected(logicalIndex, rootIndex());
    cell->drawWithFrame(*painter, rect, highlighted);
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        cell->drawSortIndicatorWithFrame(*painter, rect, sortIndicatorOrder() == Qt::AscendingOrder, 0);
    painter->restore();
}
