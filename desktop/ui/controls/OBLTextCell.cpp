#include "OBLTextCell.h"

#include "OBLCellDrawing.h"
#include "OBLTextMeasure.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>

OBLTextCell::OBLTextCell(QObject* parent) : QStyledItemDelegate(parent), m_font(QApplication::font()) {}

QString OBLTextCell::stringValue(const QModelIndex& index) const
{
    return index.data(Qt::DisplayRole).toString();
}

QColor OBLTextCell::textColorFor(const QModelIndex& index) const
{
    const QVariant colour = index.data(Qt::ForegroundRole);
    if (colour.canConvert<QColor>() && colour.value<QColor>().isValid())
        return colour.value<QColor>();
    if (colour.canConvert<QBrush>() && colour.value<QBrush>().style() != Qt::NoBrush)
        return colour.value<QBrush>().color();
    return m_textColor;
}

QFont OBLTextCell::fontFor(const QModelIndex& index) const
{
    const QVariant font = index.data(Qt::FontRole);
    return font.canConvert<QFont>() ? font.value<QFont>() : m_font;
}

qreal OBLTextCell::textHeightFor(const QModelIndex& index) const
{
    return OBLCellDrawing::textHeight(fontFor(index));
}

qreal OBLTextCell::textWidthFor(const QModelIndex& index) const
{
    return OBLTextMeasure::width(stringValue(index), fontFor(index));
}

void OBLTextCell::horizontalTitleSpan(const QRectF& frame, qreal& x, qreal& width) const
{
    x = frame.x();
    width = frame.width();
}

QRectF OBLTextCell::titleRectForBounds(const QRectF& frame, const QModelIndex& index) const
{
    qreal x = 0;
    qreal width = 0;
    horizontalTitleSpan(frame, x, width);
    const qreal height = textHeightFor(index);
    return QRectF(x, frame.y() + (frame.height() - height) / 2, width, height);
}

OBLTextAttributes OBLTextCell::attributes(const QColor& colour) const
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return {colour, font, Qt::AlignHCenter};
}

QRectF OBLTextCell::expansionFrameWithFrame(const QRectF& frame, const QModelIndex& index) const
{
    const QString text = stringValue(index);
    if (text.isEmpty())
        return {};
    const OBLTextAttributes black = attributes(Qt::black);
    const qreal w = OBLTextMeasure::width(text, black.font);
    const qreal h = OBLCellDrawing::textHeight(black.font);
    if (frame.width() >= w)
        return {};
    return QRectF(frame.x() + frame.width() / 2 - w / 2, frame.y() - h, w + 8, h);
}

int OBLTextCell::hitTestForEvent(const QPointF& point, const QRectF& frame, const QModelIndex& index, bool) const
{
    if (!frame.contains(point))
        return hitNone;
    int result = hitContentArea;
    if ((index.flags() & Qt::ItemIsEditable) && titleRectForBounds(frame, index).contains(point))
        result |= hitEditableTextArea;
    return result;
}

void OBLTextCell::drawTitle(QPainter& painter, const QRectF& rect, const QModelIndex& index, bool highlighted) const
{
    Q_UNUSED(highlighted);
    const QFont font = fontFor(index);
    painter.save();
    painter.setFont(font);
    painter.setPen(textColorFor(index));
    const QString shown = QFontMetricsF(font).elidedText(stringValue(index), Qt::ElideRight, rect.width());
    painter.drawText(rect, int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void OBLTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool highlighted = option.state & QStyle::State_Selected;
    const QRectF frame = option.rect;
    if (highlighted && fillsHighlight())
        painter->fillRect(frame, OBLCellDrawing::highlightColour());
    else if (m_drawsBackground)
        painter->fillRect(frame, m_backgroundColor);
    drawTitle(*painter, titleRectForBounds(frame, index), index, highlighted);
}

bool OBLTextCell::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QRectF frame = expansionFrameWithFrame(option.rect, index);
    if (frame.isNull()) {
        OBLCellExpansion::hideExpansion();
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QRect local = frame.toRect();
    const QRect global(view->viewport()->mapToGlobal(local.topLeft()), local.size());
    const QRect cell(view->viewport()->mapToGlobal(option.rect.topLeft()), option.rect.size());
    OBLCellExpansion::show(global, cell, expansionString(stringValue(index)), attributes(Qt::black));
    return true;
}

QWidget* OBLTextCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Editing turns the cell black on white for good, as the field editor
    // is drawn with the cell's own colours.
    m_textColor = Qt::black;
    m_backgroundColor = Qt::white;
    m_drawsBackground = true;
    m_exteriorFocusRing = true;
    auto* editor = new QLineEdit(parent);
    editor->setFrame(true);
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    editor->setPalette(colours);
    editor->setFont(m_font);
    return editor;
}

void OBLTextCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    editor->setGeometry(titleRectForBounds(option.rect, index).toRect());
}
