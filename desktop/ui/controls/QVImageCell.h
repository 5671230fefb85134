#pragma once
// An image column's cell: the row's image (decoration role) drawn as an
// image cell draws it, 10 points further right.
#include <QStyledItemDelegate>

class QVImageCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QVImageCell(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    // Where the image goes: scaled down to fit if need be, centred in the
    // frame moved 10 points right.
    static QRectF imageRect(const QRectF& frame, QSizeF imageSize);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
