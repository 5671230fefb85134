#pragma once
// The song-information table's rows: 30 points high, and the cells of the
// "match" column (the delegate of that column). A row with an
// identification result edits its choice in a pop-up (keep the current
// tags, or take the best match); any other row shows the data source's
// text in a plain text cell. The column's text is black while the table is
// enabled and in the disabled-control colour while it is not.
#include <QStyledItemDelegate>

class PCTablePopupButtonCell;
class QAbstractItemView;
class QVSongInfoDataSource;
class QVSongInfoTextFieldCell;

class QVSongInfoUIConfigure : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QVSongInfoUIConfigure(QVSongInfoDataSource* dataSource, QObject* parent = nullptr);

    static qreal heightOfRow(int row);
    // The cell that draws and edits that row of the "match" column.
    QStyledItemDelegate* dataCellForRow(const QAbstractItemView* table, int row) const;
    // The column's colours and alignment for a cell about to be drawn.
    static void willDisplayCell(QStyleOptionViewItem& option, bool enabled);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    QStyledItemDelegate* cellFor(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QVSongInfoDataSource* m_dataSource;
    PCTablePopupButtonCell* m_popupCell;
    QVSongInfoTextFieldCell* m_textCell;
};
