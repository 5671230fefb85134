#include "PCTablePopupButtonCell.h"

#include "NSImage_Utility.h"

#include <QComboBox>
#include <QPainter>

PCTablePopupButtonCell::PCTablePopupButtonCell(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QRectF PCTablePopupButtonCell::arrowRect(const QRectF& frame, const QSizeF& imageSize)
{
    // The frame keeps its size and moves right by (width - image - 8) / 2;
    // the arrow is centred in it, so it ends 4 before the cell's right edge.
    const QRectF moved(frame.x() + (frame.width() - imageSize.width() - 8) * 0.5, frame.y(), frame.width(),
                       frame.height());
    return {moved.center().x() - imageSize.width() / 2, moved.center().y() - imageSize.height() / 2,
            imageSize.width(), imageSize.height()};
}

void PCTablePopupButtonCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QImage arrow = imageNamed_2(QStringLiteral("leftmenu_arrow_close_normal"));
    QStyleOptionViewItem titleOption(option);
    titleOption.rect.setRight(option.rect.right() - arrow.width() - 8);
    QStyledItemDelegate::paint(painter, titleOption, index);
    if (!arrow.isNull())
        painter->drawImage(arrowRect(QRectF(option.rect), arrow.size()), arrow);
}

QWidget* PCTablePopupButtonCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* choices = new QComboBox(parent);
    choices->addItems(m_titles);
    return choices;
}

void PCTablePopupButtonCell::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* choices = qobject_cast<QComboBox*>(editor))
        choices->setCurrentIndex(index.data(Qt::EditRole).toInt());
}

void PCTablePopupButtonCell::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* choices = qobject_cast<QComboBox*>(editor))
        model->setData(index, choices->currentIndex(), Qt::EditRole);
}
