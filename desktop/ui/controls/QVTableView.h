#pragma once
// A hover table whose row drags take their image from a drag-drop
// delegate; without one a row drag shows no image.
#include "PCHoverTableView.h"

class QDrag;
class QImage;
class QStyleOptionViewItem;
class QVTableViewDragDropDelegate;

class QVTableView : public PCHoverTableView
{
    Q_OBJECT
public:
    explicit QVTableView(QWidget* parent = nullptr);
    ~QVTableView() override;

    QVTableViewDragDropDelegate* dragDropDelegate() const { return m_dragDropDelegate; }
    void setDragDropDelegate(QVTableViewDragDropDelegate* delegate) { m_dragDropDelegate = delegate; }

    // The drag of the selected rows (data and image), not yet run; null
    // when the model gives no data for them. Sets isDragging when the
    // delegate gives the image.
    std::unique_ptr<QDrag> rowDrag(const QEvent* event);

    // A column that shows its own mark (a playing marker, an on-phone
    // indicator): the image alone, centred, no text, and a selected row
    // neither tints nor covers it. A null image leaves the cell empty.
    static void showImageOnly(QStyleOptionViewItem& cell, const QImage& image);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QVTableViewDragDropDelegate* m_dragDropDelegate = nullptr;
    std::unique_ptr<QMouseEvent> m_lastPress;
};
