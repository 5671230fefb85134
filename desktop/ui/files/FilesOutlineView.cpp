#include "FilesOutlineView.h"

#include "FilesOutlineModel.h"
#include "FilesOutlineViewDelegate.h"
#include "NSImage_Utility.h"
#include "PCTableHeaderView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Every cell paints its own share of the row: white, or the selection blue
// with white text; the name column puts the folder or file icon first.
class FilesRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* model = static_cast<const FilesOutlineModel*>(index.model());
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? FilesOutlineView::selectionColor() : QColor(Qt::white));
        QRect text = option.rect.adjusted(3, 0, -3, 0);
        if (index.column() == FilesOutlineModel::NameColumn) {
            const FilesTreeItemPtr item = model->itemAtRow(index.row());
            const QImage icon = iconFor(item && item->isFolder());
            if (!icon.isNull()) {
                const QSize size = icon.size().scaled(QSize(20, 20), Qt::KeepAspectRatio);
                const QRect at(QPoint(text.left(), text.top() + (text.height() - size.height()) / 2), size);
                painter->drawImage(at, icon);
                text.setLeft(at.right() + 6);
            }
        }
        painter->setPen(selected ? Qt::white : Qt::black);
        painter->setFont(option.font);
        const int alignment = index.column() == FilesOutlineModel::SizeColumn ? Qt::AlignRight : Qt::AlignLeft;
        const QString shown = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width());
        painter->drawText(text, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), FilesOutlineView::rowHeight);
    }

private:
    static QImage iconFor(bool folder)
    {
        static const QImage folderIcon = imageNamed_2(QStringLiteral("folder_ico"));
        static const QImage fileIcon = imageNamed_2(QStringLiteral("file_ico"));
        return folder ? folderIcon : fileIcon;
    }
};

} // namespace

FilesOutlineView::FilesOutlineView(QWidget* parent)
    : QTreeView(parent), m_model(new FilesOutlineModel(this)), m_header(new PCTableHeaderView(this))
{
    setModel(m_model);
    setHeader(m_header);
    m_header->setFixedHeight(headerHeight);
    m_header->setStretchLastSection(false);
    m_header->setSortIndicatorShown(true);
    m_header->setSectionsClickable(true);
    setItemDelegate(new FilesRowDelegate(this));
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Names open for typing through editName and the second click below;
    // Qt's own selected-click trigger would also fire inside a double-click
    // on a selected row, which opens the item instead.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_secondClick.setSingleShot(true);
    connect(&m_secondClick, &QTimer::timeout, this, [this] {
        const int row = m_pressedSelectedName;
        m_pressedSelectedName = -1;
        if (row >= 0 && selectedRowIndexes() == QList<int>{row})
            editName(row);
    });
    // Rows that change under a waiting second click are other rows.
    const auto forget = [this] {
        m_secondClick.stop();
        m_pressedSelectedName = -1;
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, forget);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, forget);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    viewport()->setAutoFillBackground(true);
}

FilesOutlineView::~FilesOutlineView() = default;

QList<int> FilesOutlineView::selectedRowIndexes() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

FilesTreeItemList FilesOutlineView::allSelectedItems() const
{
    FilesTreeItemList items;
    for (int row : selectedRowIndexes()) {
        if (FilesTreeItemPtr item = m_model->itemAtRow(row))
            items.append(item);
    }
    return items;
}

void FilesOutlineView::selectRowIndexes(const QList<int>& rows, bool byExtendingSelection)
{
    if (!selectionModel())
        return;
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.isValid())
            selection.select(index, m_model->index(row, FilesOutlineModel::ColumnCount - 1));
    }
    selectionModel()->select(selection, (byExtendingSelection ? QItemSelectionModel::Select
                                                              : QItemSelectionModel::ClearAndSelect)
                                            | QItemSelectionModel::Rows);
    if (!rows.isEmpty())
        selectionModel()->setCurrentIndex(m_model->index(rows.constLast(), 0), QItemSelectionModel::NoUpdate);
}

void FilesOutlineView::endEditing()
{
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool FilesOutlineView::editName(int row)
{
    const QModelIndex name = m_model->index(row, FilesOutlineModel::NameColumn);
    if (!name.isValid())
        return false;
    m_secondClick.stop();
    if (isEditing())
        return true;
    selectionModel()->setCurrentIndex(name, QItemSelectionModel::NoUpdate);
    scrollTo(name);
    edit(name);
    return isEditing();
}

void FilesOutlineView::keyPressEvent(QKeyEvent* event)
{
    m_secondClick.stop();
    if (m_outlineDelegate && m_outlineDelegate->keyDown(this, event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FilesOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    // A right-click's event comes through the viewport in its coordinates,
    // the menu key's to the list itself in the list's: the global point
    // places both on the same row.
    const QModelIndex under = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    const int row = under.isValid() ? under.row() : -1;
    const QList<int> selected = selectedRowIndexes();
    if (row >= 0 && (selected.isEmpty() || !selected.contains(row)))
        selectRowIndexes({row}, false);
    // Below the rows the menu is the shown folder's (Paste, New Folder):
    // rows chosen earlier are no longer what it acts on.
    if (row < 0 && !selected.isEmpty())
        clearSelection();
    QMenu* menu = m_outlineDelegate ? m_outlineDelegate->contextMenu(this, row) : nullptr;
    if (menu)
        menu->popup(event->globalPos());
    event->accept();
}

void FilesOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex under = indexAt(event->position().toPoint());
    m_clickedRow = under.isValid() ? under.row() : -1;
    m_secondClick.stop();
    const bool plain = event->button() == Qt::LeftButton && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    m_pressedSelectedName = plain && under.isValid() && under.column() == FilesOutlineModel::NameColumn
                                    && selectedRowIndexes() == QList<int>{under.row()}
                                ? under.row()
                                : -1;
    QTreeView::mousePressEvent(event);
}

void FilesOutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex under = indexAt(event->position().toPoint());
    const bool sameName = under.isValid() && under.row() == m_pressedSelectedName
                          && under.column() == FilesOutlineModel::NameColumn && event->button() == Qt::LeftButton;
    QTreeView::mouseReleaseEvent(event);
    if (sameName && !isEditing())
        m_secondClick.start(QApplication::doubleClickInterval());
    else
        m_pressedSelectedName = -1;
}

void FilesOutlineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex under = indexAt(event->position().toPoint());
    m_clickedRow = under.isValid() ? under.row() : -1;
    // The second click of a double-click opens the item, never its name.
    m_secondClick.stop();
    m_pressedSelectedName = -1;
    event->accept();
    emit doubleClickedRow(m_clickedRow);
}

void FilesOutlineView::setDropHandlers(ValidateDrop validate, AcceptDrop accept)
{
    m_validateDrop = std::move(validate);
    m_acceptDrop = std::move(accept);
}

bool FilesOutlineView::fromThisList(const QDropEvent* event) const
{
    return event->source() == this;
}

void FilesOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void FilesOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    const QModelIndex under = indexAt(event->position().toPoint());
    const DropTarget target = m_validateDrop ? m_validateDrop(event->mimeData(), under.isValid() ? under.row() : -1,
                                                              fromThisList(event))
                                             : DropTarget();
    m_dropRow = target.row;
    if (target.action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(target.action);
    event->accept();
}

void FilesOutlineView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropRow = -1;
    QTreeView::dragLeaveEvent(event);
}

void FilesOutlineView::dropEvent(QDropEvent* event)
{
    const QModelIndex under = indexAt(event->position().toPoint());
    const int proposed = under.isValid() ? under.row() : -1;
    const bool inside = fromThisList(event);
    const DropTarget target =
        m_validateDrop ? m_validateDrop(event->mimeData(), proposed, inside) : DropTarget();
    m_dropRow = -1;
    if (target.action == Qt::IgnoreAction || !m_acceptDrop || !m_acceptDrop(event->mimeData(), target.row, inside)) {
        event->ignore();
        return;
    }
    event->setDropAction(target.action);
    event->accept();
}

void FilesOutlineView::startDrag(Qt::DropActions supportedActions)
{
    m_secondClick.stop();
    m_pressedSelectedName = -1;
    const FilesTreeItemList items = allSelectedItems();
    if (items.isEmpty())
        return;
    QModelIndexList indexes;
    for (int row : selectedRowIndexes())
        indexes.append(m_model->index(row, 0));
    QMimeData* data = m_model->mimeData(indexes);
    if (!data)
        return;
    const std::function<void()> ended = m_stageDragOut ? m_stageDragOut(items, data) : std::function<void()>();
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Copies to other applications, moves inside this list.
    drag->exec(supportedActions & (Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    if (ended)
        ended();
}

void FilesOutlineView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    viewport()->update();
    emit selectionDidChange();
}
