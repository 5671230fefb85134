#include "QVSongInfoUIConfigure.h"

#include "PCMusicInfo.h"
#include "PCTablePopupButtonCell.h"
#include "QVSongInfoDataSource.h"
#include "QVSongInfoTextFieldCell.h"

#include <QAbstractItemView>
#include <QApplication>

namespace {

QColor songInfoDisabledTextColor()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

} // namespace

QVSongInfoUIConfigure::QVSongInfoUIConfigure(QVSongInfoDataSource* dataSource, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_dataSource(dataSource)
    , m_popupCell(new PCTablePopupButtonCell(this))
    , m_textCell(new QVSongInfoTextFieldCell(this))
{
    m_popupCell->addItemsWithTitles(QVSongInfoDataSource::matchTitles());
}

qreal QVSongInfoUIConfigure::heightOfRow(int)
{
    return 30.0;
}

QStyledItemDelegate* QVSongInfoUIConfigure::dataCellForRow(const QAbstractItemView* table, int row) const
{
    const auto song = m_dataSource ? m_dataSource->rowAt(row) : nullptr;
    if (song && song->musicMatch)
        return m_popupCell;
    m_textCell->setTextColor(!table || table->isEnabled() ? QColor(Qt::black) : songInfoDisabledTextColor());
    return m_textCell;
}

void QVSongInfoUIConfigure::willDisplayCell(QStyleOptionViewItem& option, bool enabled)
{
    if (enabled) {
        option.palette.setColor(QPalette::Text, Qt::black);
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else {
        option.palette.setColor(QPalette::Text, songInfoDisabledTextColor());
    }
}

QStyledItemDelegate* QVSongInfoUIConfigure::cellFor(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return dataCellForRow(qobject_cast<const QAbstractItemView*>(option.widget), index.row());
}

void QVSongInfoUIConfigure::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QStyleOptionViewItem shown(option);
    const bool enabled = !option.widget ? bool(option.state & QStyle::State_Enabled) : option.widget->isEnabled();
    willDisplayCell(shown, enabled);
    cellFor(option, index)->paint(painter, shown, index);
}

QSize QVSongInfoUIConfigure::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = cellFor(option, index)->sizeHint(option, index);
    size.setHeight(int(heightOfRow(index.row())));
    return size;
}

QWidget* QVSongInfoUIConfigure::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    // Only a row with a result has a choice to edit.
    const auto song = m_dataSource ? m_dataSource->rowAt(index.row()) : nullptr;
    if (!song || !song->musicMatch)
        return nullptr;
    return m_popupCell->createEditor(parent, option, index);
}

void QVSongInfoUIConfigure::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    m_popupCell->setEditorData(editor, index);
}

void QVSongInfoUIConfigure::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    m_popupCell->setModelData(editor, model, index);
}

void QVSongInfoUIConfigure::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const
{
    m_popupCell->updateEditorGeometry(editor, option, index);
}

bool QVSongInfoUIConfigure::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    return cellFor(option, index)->helpEvent(event, view, option, index);
}
