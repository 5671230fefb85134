#include "QVTableViewCell.h"

void QVTableViewCell::paint(QPainter*, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    if (m_view && m_view->geometry() != option.rect)
        m_view->setGeometry(option.rect);
}
