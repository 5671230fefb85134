#include "QVOutlineView.h"

#include <QPainter>

QVOutlineView::QVOutlineView(QWidget* parent) : QVHoverOutlineView(parent)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, backgroundColour());
    colours.setColor(QPalette::Window, backgroundColour());
    setPalette(colours);
    // The rows' cells toggle their nodes; the outline itself never does.
    setItemsExpandable(false);
    setRootIsDecorated(false);
}

void QVOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->fillRect(QRect(0, option.rect.y(), viewport()->width(), option.rect.height()), backgroundColour());
    QVHoverOutlineView::drawRow(painter, option, index);
}

void QVOutlineView::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

void QVOutlineView::drawBackground(QPainter& painter, const QRect& clip)
{
    QVHoverOutlineView::drawBackground(painter, clip);
    // Below the last row the outline is grey, not banded.
    int lastBottom = 0;
    if (model() && model()->rowCount(rootIndex()) > 0) {
        QModelIndex last = model()->index(model()->rowCount(rootIndex()) - 1, 0, rootIndex());
        while (isExpanded(last) && model()->rowCount(last) > 0)
            last = model()->index(model()->rowCount(last) - 1, 0, last);
        lastBottom = visualRect(last).bottom() + 1;
    }
    if (clip.bottom() >= lastBottom)
        painter.fillRect(QRect(clip.left(), lastBottom, clip.width(), clip.bottom() - lastBottom + 1).intersected(clip),
                         backgroundColour());
}
