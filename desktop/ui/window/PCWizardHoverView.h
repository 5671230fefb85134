#pragma once
// The import wizard's hover view: light grey while the mouse is over it,
// white otherwise.
#include "PCHoverView.h"

class PCWizardHoverView : public PCHoverView
{
    Q_OBJECT
public:
    using PCHoverView::PCHoverView;

protected:
    void paintEvent(QPaintEvent* event) override;
};
