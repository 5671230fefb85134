#include "PCRightMouseDownTextField.h"

#include "PCRightMouseDownView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

PCRightMouseDownTextField::PCRightMouseDownTextField(QWidget* parent) : QLineEdit(parent) {}

void PCRightMouseDownTextField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        PCRightMouseDownView::passRightMouseDown(this, event);
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void PCRightMouseDownTextField::contextMenuEvent(QContextMenuEvent* event)
{
    // The field's own edit menu never shows: the list's menu is the one.
    event->accept();
}
