#include "PPMoveTool.h"

#include "PPImageView.h"

void PPMoveTool::mouseDraggedTo(QPointF, QPointF relative)
{
    if (PPImageView* imageView = view()) {
        const QPoint focus = imageView->focus();
        imageView->setFocus(QPointF(focus.x() - relative.x(), focus.y() - relative.y()));
    }
}

std::optional<Qt::CursorShape> PPMoveTool::cursor() const
{
    return isClicking() ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
}
