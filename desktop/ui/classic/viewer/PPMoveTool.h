#pragma once
// Pans the image by dragging: the image follows the pointer.
#include "PPEditingTool.h"

class PPMoveTool : public PPEditingTool
{
public:
    using PPEditingTool::PPEditingTool;

    void mouseDraggedTo(QPointF point, QPointF relative) override;
    std::optional<Qt::CursorShape> cursor() const override;
};
