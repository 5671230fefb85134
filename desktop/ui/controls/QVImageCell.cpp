#include "QVImageCell.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

QRectF QVImageCell::imageRect(const QRectF& frame, QSizeF imageSize)
{
    const QRectF moved = frame.translated(10, 0);
    QSizeF size = imageSize;
    if (size.width() > moved.width() || size.height() > moved.height())
        size = size.scaled(moved.size(), Qt::KeepAspectRatio);
    return QRectF(moved.x() + (moved.width() - size.width()) / 2, moved.y() + (moved.height() - size.height()) / 2,
                  size.width(), size.height());
}

void QVImageCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::DecorationRole);
    QImage image;
    if (value.canConvert<QImage>())
        image = value.value<QImage>();
    else if (value.canConvert<QPixmap>())
        image = value.value<QPixmap>().toImage();
    else if (value.canConvert<QIcon>())
        image = value.value<QIcon>().pixmap(option.decorationSize).toImage();
    if (image.isNull())
        return;
    painter->drawImage(imageRect(option.rect, image.size()), image);
}
