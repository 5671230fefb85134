#include "PPEditingTool.h"

#include "PPImageView.h"

PPEditingTool::PPEditingTool(PPImageView* view)
    : m_view(view)
{
}

PPEditingTool::~PPEditingTool() = default;

void PPEditingTool::mouseDownAt(QPointF)
{
    m_clicking = true;
}

void PPEditingTool::mouseUpAt(QPointF)
{
    m_clicking = false;
}

void PPEditingTool::mouseDoubleClickedAt(QPointF)
{
    m_clicking = true;
}
