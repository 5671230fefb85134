#include "QVSongInfoTextFieldCell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>

namespace {

QSizeF songInfoTextSize(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).size(Qt::TextSingleLine, text);
}

} // namespace

QVSongInfoTextFieldCell::QVSongInfoTextFieldCell(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_font(QApplication::font())
{
}

QRectF QVSongInfoTextFieldCell::titleRectForBounds(const QRectF& bounds, const QString& text) const
{
    const qreal height = songInfoTextSize(m_font, text).height();
    qreal width = bounds.width();
    if (m_rightMargin > 0)
        width -= qreal(m_rightMargin);
    return {bounds.x() + 4.0, bounds.y() + (bounds.height() - height) * 0.5, width, height};
}

QRectF QVSongInfoTextFieldCell::expansionFrameWithFrame(const QRectF& frame, const QString& text) const
{
    if (text.isEmpty())
        return {};
    const QSizeF size = songInfoTextSize(attributes(Qt::black).font, text);
    if (size.width() <= frame.width())
        return {};
    return {frame.x() + frame.width() * 0.5 - size.width() * 0.5, frame.y() - size.height(), size.width() + 8.0,
            size.height()};
}

QVSongInfoTextFieldCell::Attributes QVSongInfoTextFieldCell::attributes(const QColor& color) const
{
    QFont font = QApplication::font();
    font.setPointSizeF(12.0);
    return {color, font, m_alignment};
}

void QVSongInfoTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QStyleOptionViewItem background(option);
    initStyleOption(&background, index);
    background.text.clear();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setFont(m_font);
    painter->setPen(m_textColor);
    const QRectF title = titleRectForBounds(QRectF(option.rect), text);
    painter->setClipRect(QRectF(option.rect));
    painter->drawText(title, int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    painter->restore();
}

QWidget* QVSongInfoTextFieldCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The text being edited shows black on white, framed outside the text.
    auto* editor = new QLineEdit(parent);
    editor->setFont(m_font);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    editor->setPalette(palette);
    editor->setAutoFillBackground(true);
    editor->setFrame(true);
    return editor;
}

void QVSongInfoTextFieldCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const
{
    const QRectF title = titleRectForBounds(QRectF(option.rect), index.data(Qt::DisplayRole).toString());
    // As tall as the line editor needs, around the text's own line.
    const qreal height = std::max<qreal>(title.height(), editor->sizeHint().height());
    editor->setGeometry(QRectF(title.x(), title.center().y() - height / 2, title.width() - 4.0, height).toRect());
}

bool QVSongInfoTextFieldCell::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    if (!event || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (expansionFrameWithFrame(QRectF(option.rect), text).isNull()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}
