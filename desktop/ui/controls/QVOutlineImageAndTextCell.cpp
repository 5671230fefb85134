#include "QVOutlineImageAndTextCell.h"

#include "OBLCellDrawing.h"
#include "OBLTextMeasure.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

QVOutlineImageAndTextCell::QVOutlineImageAndTextCell(QObject* parent) : OBLTextCell(parent) {}

void QVOutlineImageAndTextCell::prepare(const QModelIndex& index) const
{
    const QVariant icon = index.data(Qt::DecorationRole);
    if (icon.canConvert<QImage>())
        m_leftImage = icon.value<QImage>();
    else if (icon.canConvert<QPixmap>())
        m_leftImage = icon.value<QPixmap>().toImage();
    const QVariant arrow = index.data(disclosureImageRole);
    if (arrow.isValid())
        m_disclosureImage = arrow.value<QImage>();
}

qreal QVOutlineImageAndTextCell::leftStripWidth() const
{
    return m_leftImage.isNull() ? 9 : m_leftImage.width() + 3;
}

QSizeF QVOutlineImageAndTextCell::titleSize(const QModelIndex& index) const
{
    return {OBLTextMeasure::width(stringValue(index), fontFor(index)), textHeightFor(index)};
}

QRectF QVOutlineImageAndTextCell::leftImageFrame(const QRectF& frame) const
{
    if (m_leftImage.isNull())
        return QRectF(0, 0, 9, 0);
    const qreal height = m_leftImage.height();
    return QRectF(frame.x(), frame.y() + (frame.height() - height) / 2, m_leftImage.width() + 3, height);
}

QRectF QVOutlineImageAndTextCell::titleFrame(const QRectF& frame, const QModelIndex& index, qreal reserve) const
{
    const qreal left = leftStripWidth();
    const qreal available = frame.width() - left;
    const QSizeF title = titleSize(index);
    qreal width = 0;
    if (available > title.width() + reserve + 8) {
        width = title.width() + 8;
        m_isTruncates = false;
    } else {
        width = available - (reserve + 16);
        m_isTruncates = true;
    }
    return QRectF(frame.x() + left, frame.y() + (frame.height() - title.height()) / 2 + 1, width, title.height());
}

QRectF QVOutlineImageAndTextCell::titleFrame(const QRectF& frame, const QModelIndex& index) const
{
    const qreal left = leftStripWidth();
    const QSizeF title = titleSize(index);
    return QRectF(frame.x() + left, frame.y() + (frame.height() - title.height()) / 2 + 1,
                  qMin(frame.width() - left, title.width() + 8), title.height());
}

QRectF QVOutlineImageAndTextCell::disclosureFrameForFrame(const QRectF& frame, const QModelIndex& index) const
{
    const bool arrow = !m_disclosureImage.isNull();
    const QRectF title = arrow ? titleFrame(frame, index, 15) : titleFrame(frame, index);
    const qreal x = frame.x() + leftStripWidth() + title.width();
    QRectF disclosure(x, frame.y(), frame.right() - x, frame.height());
    if (arrow && m_isTruncates) {
        disclosure.translate(-2, 0);
        m_isTruncates = false;
    } else if (!arrow) {
        disclosure.translate(2, 0);
    }
    disclosure.adjust(0, 2, 0, -2);
    return disclosure;
}

QRectF QVOutlineImageAndTextCell::titleRectForBounds(const QRectF& frame, const QModelIndex& index) const
{
    prepare(index);
    const qreal left = m_leftImage.isNull() ? 3 : m_leftImage.width() + 3;
    return QRectF(frame.x() + left + 2, frame.y() + 2, frame.width() - left, frame.height() - 4);
}

OBLTextAttributes QVOutlineImageAndTextCell::attributes(const QColor& colour) const
{
    QFont font = QApplication::font();
    font.setPixelSize(15);
    return {colour, font, alignment()};
}

QRectF QVOutlineImageAndTextCell::expansionFrameWithFrame(const QRectF& frame, const QModelIndex& index) const
{
    const QString text = stringValue(index);
    if (text.isEmpty())
        return {};
    // Laid out for this row, so that the answer never describes another.
    prepare(index);
    titleFrame(frame, index, 15);
    if (!m_isTruncates)
        return {};
    const QFont font = attributes(Qt::black).font;
    const qreal w = OBLTextMeasure::width(text, font);
    const qreal h = OBLCellDrawing::textHeight(font);
    return QRectF(frame.x() + frame.width() / 2 - w / 2, frame.y() - h, w + 8, h);
}

int QVOutlineImageAndTextCell::hitTestForEvent(const QPointF& point, const QRectF& frame, const QModelIndex& index,
                                               bool) const
{
    prepare(index);
    if (m_disclosureImage.isNull())
        return hitTrackableArea;
    if (disclosureFrameForFrame(frame, index).contains(point))
        return hitTrackableArea | disclosureHit;
    return hitTrackableArea;
}

void QVOutlineImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    prepare(index);
    const QRectF frame = option.rect;
    if (!m_leftImage.isNull()) {
        const QRectF iconFrame = leftImageFrame(frame);
        if (drawsBackground())
            painter->fillRect(iconFrame, backgroundColor());
        painter->drawImage(QPointF(iconFrame.x(), iconFrame.y() + 1), m_leftImage);
    }
    if (!m_disclosureImage.isNull()) {
        const QRectF area = disclosureFrameForFrame(frame, index);
        QSizeF size = m_disclosureImage.size();
        if (size.width() > area.width() || size.height() > area.height())
            size = size.scaled(area.size(), Qt::KeepAspectRatio);
        painter->drawImage(QRectF(area.x() + (area.width() - size.width()) / 2,
                                  area.y() + (area.height() - size.height()) / 2, size.width(), size.height()),
                           m_disclosureImage);
    }
    drawTitle(*painter, titleFrame(frame, index, 15), index, option.state & QStyle::State_Selected);
}

QSizeF QVOutlineImageAndTextCell::cellSize(const QModelIndex& index) const
{
    prepare(index);
    const QSizeF title = titleSize(index);
    const qreal icon = m_leftImage.isNull() ? 3 : m_leftImage.width() + 3;
    return {title.width() + 4 + icon, title.height()};
}

QSize QVOutlineImageAndTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    return QSize(qCeil(cellSize(index).width()), base.height());
}
