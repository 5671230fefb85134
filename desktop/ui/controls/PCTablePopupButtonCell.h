#pragma once
// The choice column of a table: the row's title with only a small arrow
// near the right end instead of a pop-up button's border and background;
// editing opens the column's choices.
#include <QStringList>
#include <QStyledItemDelegate>

class PCTablePopupButtonCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PCTablePopupButtonCell(QObject* parent = nullptr);

    void addItemsWithTitles(const QStringList& titles) { m_titles += titles; }
    QStringList itemTitles() const { return m_titles; }

    // Where the arrow is drawn in a cell's frame.
    static QRectF arrowRect(const QRectF& frame, const QSizeF& imageSize);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // The model's edit value is the index of the chosen title.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_titles;
};
