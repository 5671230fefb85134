#pragma once
// The Files page's list: a flat outline whose rows are painted white, or in
// the browser's blue when selected, with a folder or file icon before the
// name. Key presses and context-menu clicks go to the outline delegate
// first; drags and drops to the owner's handlers. A name is typed over in
// place (editName, or a second click on the name of the one selected row);
// what is typed reaches the model's owner, which renames.
#include "FilesTreeItem.h"

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <functional>

class FilesOutlineModel;
class FilesOutlineViewDelegate;
class PCTableHeaderView;
class QMimeData;

class FilesOutlineView : public QTreeView
{
    Q_OBJECT
public:
    static QColor selectionColor() { return QColor(40, 175, 225); }
    static constexpr int rowHeight = 30;
    static constexpr int headerHeight = 37;

    explicit FilesOutlineView(QWidget* parent = nullptr);
    ~FilesOutlineView() override;

    FilesOutlineViewDelegate* outlineDelegate() const { return m_outlineDelegate; }
    void setOutlineDelegate(FilesOutlineViewDelegate* delegate) { m_outlineDelegate = delegate; }

    FilesOutlineModel* filesModel() const { return m_model; }
    PCTableHeaderView* filesHeader() const { return m_header; }

    // The items of the selected rows, in row order.
    FilesTreeItemList allSelectedItems() const;
    QList<int> selectedRowIndexes() const;
    void selectRowIndexes(const QList<int>& rows, bool byExtendingSelection);
    int clickedRow() const { return m_clickedRow; }
    // A name is being typed in place.
    bool isEditing() const { return state() == EditingState; }
    // Ends the name being typed, handing what was typed to the model, before
    // the rows change under it.
    void endEditing();
    // Opens the name of the row for typing, its text selected; false when
    // there is no such row.
    bool editName(int row);
    // A second click on a selected name waits out the double-click time
    // before it opens the name: true while it waits.
    bool isNameEditPending() const { return m_secondClick.isActive(); }

    // The owner's drop rules. Validation may retarget the drop (row -1: the
    // whole list) and answers IgnoreAction to refuse it.
    struct DropTarget
    {
        Qt::DropAction action = Qt::IgnoreAction;
        int row = -1;
    };
    using ValidateDrop = std::function<DropTarget(const QMimeData* data, int row, bool fromThisList)>;
    using AcceptDrop = std::function<bool(const QMimeData* data, int row, bool fromThisList)>;
    void setDropHandlers(ValidateDrop validate, AcceptDrop accept);
    // A drag out: the owner adds the computer's copies of the dragged items
    // (text/uri-list) to the drag's data and answers what to clear after it.
    using StageDragOut = std::function<std::function<void()>(const FilesTreeItemList& items, QMimeData* data)>;
    void setStageDragOut(StageDragOut stage) { m_stageDragOut = std::move(stage); }
    // The row a drop is shown onto; -1 for the whole list or none.
    int dropRow() const { return m_dropRow; }

signals:
    void doubleClickedRow(int row);
    void selectionDidChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    bool fromThisList(const QDropEvent* event) const;

    FilesOutlineViewDelegate* m_outlineDelegate = nullptr;
    FilesOutlineModel* m_model = nullptr;
    PCTableHeaderView* m_header = nullptr;
    ValidateDrop m_validateDrop;
    AcceptDrop m_acceptDrop;
    StageDragOut m_stageDragOut;
    int m_clickedRow = -1;
    int m_dropRow = -1;
    // The row whose name a press hit while it was the only one selected:
    // its release is a second click on the name.
    int m_pressedSelectedName = -1;
    QTimer m_secondClick;
};
